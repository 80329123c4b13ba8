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
#include "platform/commonkit/logging.h"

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
  // The pauses under way (a restart waiting, a start sequence) end here, before anything they would
  // call goes away.
  if (util_) util_->cleanup();
  if (collector_) collector_->waitForWorkers();
}

void rotateDaemonLog(const std::string& path, const std::string& oldPath, std::vector<std::string>* lines) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  // 64-bit: a log past 2 GiB must still count as large, not wrap to a negative size.
  const int64_t size = static_cast<int64_t>(st.st_size);
  lines->push_back("log file size is " + std::to_string(size));
  if (size < kDaemonLogLimit) return;
  lines->push_back("backup log file");
  ::unlink(oldPath.c_str());
  if (::rename(path.c_str(), oldPath.c_str()) != 0) {
    lines->push_back(std::string("backup log file failed: ") + std::strerror(errno));
  }
}

DaemonLogRotation::DaemonLogRotation(std::string path, std::string oldPath, std::function<void()> reopen)
    : path_(std::move(path)), oldPath_(std::move(oldPath)), reopen_(std::move(reopen)) {
  using namespace std::chrono_literals;
  timer_ = platform::mainQueue().scheduleRepeating(1s, 1s, 100ms, [this] { check(); });
}

void DaemonLogRotation::check() {
  struct stat st {};
  if (::lstat(path_.c_str(), &st) != 0 || static_cast<int64_t>(st.st_size) < kDaemonLogLimit) return;
  std::vector<std::string> lines;
  rotateDaemonLog(path_, oldPath_, &lines);
  if (reopen_) reopen_();
  for (const auto& line : lines) LOG_INFO_LINE << line;
}

}  // namespace roomd
