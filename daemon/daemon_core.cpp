#include "daemon/daemon_core.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "daemon/cache_dump_log_helper.h"
#include "daemon/daemon_util_helper.h"
#include "daemon/health_guarder.h"
#include "daemon/remote_listener.h"

namespace roomd {

DaemonCore::DaemonCore(DaemonEnvironment env, std::string port) : env_(std::move(env)) {
  util_ = std::make_unique<JRDaemonUtilHelper>(env_);
  collector_ = std::make_unique<JRDaemonCacheDumpLogHelper>(env_);
  guarder_ = std::make_unique<JRHealthGurader>(util_.get(), collector_.get());
  listener_ = std::make_unique<JRRemoteListener>(&env_, services(), std::move(port));
}

DaemonCore::~DaemonCore() {
  cleanup();
  // Torn down in reverse order of creation; each has already cleaned up.
  listener_.reset();
  guarder_.reset();
  collector_.reset();
}

DaemonServices DaemonCore::services() const { return DaemonServices{util_.get(), guarder_.get(), collector_.get()}; }

bool DaemonCore::start() {
  guarder_->reinstallJRIfAutoUpdateFailed();
  return listener_->startListen();
}

void DaemonCore::cleanup() {
  if (cleanedUp_) return;
  cleanedUp_ = true;
  if (listener_) listener_->cleanup();
  if (guarder_) guarder_->cleanup();
  if (collector_) collector_->waitForWorkers();
}

void rotateDaemonLog(const std::string& path, const std::string& oldPath, std::vector<std::string>* lines) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  // 64-bit: a log past 2 GiB must still count as large, not wrap to a negative size.
  const int64_t size = static_cast<int64_t>(st.st_size);
  lines->push_back("log file size is " + std::to_string(size));
  if (size < 0x500001) return;
  lines->push_back("backup log file");
  ::unlink(oldPath.c_str());
  if (::rename(path.c_str(), oldPath.c_str()) != 0) {
    lines->push_back(std::string("backup log file failed: ") + std::strerror(errno));
  }
}

}  // namespace roomd
