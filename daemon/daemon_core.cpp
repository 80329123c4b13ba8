/*
 * Builds the daemon's objects over one environment, starts them and ends them again. Creation
 * follows need, because the later objects keep raw pointers to the earlier ones. start() repairs a
 * failed update before it listens; cleanup() ends the listener first, then the watchdog, the
 * pauses, the collector's workers and the lookout.
 */
#include "daemon/daemon_core.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "daemon/cache_dump_log_helper.h"
#include "daemon/daemon_util_helper.h"
#include "daemon/health_guarder.h"
#include "daemon/peer_holder_lookout.h"
#include "daemon/remote_listener.h"
#include "platform/commonkit/logging.h"

namespace roomd {

DaemonCore::DaemonCore(DaemonEnvironment env, std::string port) : env_(std::move(env)) {
  lookout_ = std::make_unique<PeerHolderLookout>(env_.processes);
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
  // util_ and lookout_ follow by member destruction, in that order, since members go in reverse
  // order of declaration.
  collector_.reset();
}

DaemonServices DaemonCore::services() const {
  return DaemonServices{util_.get(), guarder_.get(), collector_.get(), lookout_.get()};
}

bool DaemonCore::start() {
  guarder_->reinstallJRIfAutoUpdateFailed();
  return listener_->startListen();
}

void DaemonCore::cleanup() {
  // main() calls this before it returns and the destructor calls it again, so the flag turns the
  // second pass into nothing.
  if (cleanedUp_) return;
  cleanedUp_ = true;
  if (listener_) listener_->cleanup();
  if (guarder_) guarder_->cleanup();
  // The pauses under way (a restart waiting, a start sequence) end here, before anything they would
  // call goes away.
  if (util_) util_->cleanup();
  if (collector_) collector_->waitForWorkers();
  if (lookout_) lookout_->stop();
}

void rotateDaemonLog(const std::string& path, const std::string& oldPath, std::vector<std::string>* lines) {
  logging::RotateLogFile(path, kDaemonLogLimit, {oldPath}, lines);
}

logging::LogRotation daemonLogRotation(const std::string& oldPath) { return {kDaemonLogLimit, {oldPath}}; }

}  // namespace roomd
