/*
 * Keeps the room's link to the daemon up and lets commands through only once the daemon has
 * accepted it. connectDaemon() starts a connect, the client reports back through the delegate
 * callbacks, a successful connect sends the init-connect request, and a positive verdict starts
 * either a pending restart or the heartbeat. A failed or lost link stops the heartbeat, tells the
 * host and books another connect with DelayedCalls. Commands go through runCommand, which refuses
 * them while isConnecionVerified_ is false. The delayed call and the timer capture a raw this, so
 * cleanup() has to end both before the object goes.
 */
#include "room/daemonlink/daemon_helper.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/commonkit/logging.h"
#include "platform/foundation/delayed_calls.h"
#include "room/daemonlink/daemon_client_host.h"
#include "room/daemonlink/daemon_cmd_helper.h"
#include "room/daemonlink/daemon_link_files.h"
#include "room/daemonlink/daemon_socket_client.h"

namespace room {

namespace {

constexpr const char* kConnectDaemonSelector = "connectDaemon";

// The shape every command shares: its own line, the refusal while not verified, else the send.
template <class Send>
bool runCommand(bool verified, const char* name, const char* refusal, Send send) {
  // A null name means the caller has logged its own line with arguments, as updateJrByDaemon does,
  // or wants none, as disableAutoLoginByDeamon does.
  if (name != nullptr) {
    LOG_INFO_LINE << name;
  }
  if (!verified) {
    LOG_WARNING_LINE << refusal;
    return false;
  }
  return send();
}

}  // namespace

JRDaemonHelper::JRDaemonHelper(JRDaemonClientHost& host) : host_(&host) {
  LOG_INFO_LINE << "[JRDaemonHelper init]";
  initComponents();
}

JRDaemonHelper::~JRDaemonHelper() { cleanup(); }

void JRDaemonHelper::initComponents() {
  // The client comes first because the command object takes a plain pointer to it as its sender.
  client_ = std::make_unique<JRClient>(this, host_);
  cmdHelper_ = std::make_unique<JRDeamonCmdHelper>(client_.get());
  connectFailedCount_ = 0;
  needRestartJR_ = false;
  needRestartOS_ = false;
  needInstallAudioDevice_ = false;
  isConnecionVerified_ = false;
  verificationPending_ = false;
}

void JRDaemonHelper::cleanup() {
  LOG_INFO_LINE << "[JRDaemonHelper cleanup]";
  // The destructor calls this again after an explicit cleanup(); the flag reduces the second run
  // to a log line.
  if (cleanedUp_) return;
  cleanedUp_ = true;
  platform::DelayedCalls::shared().cancelPrevious(this);
  if (client_) {
    client_->cleanup();
    client_.reset();
  }
  // No command may run between the two steps: until its own cleanup the command object still
  // points at the client destroyed just above.
  if (cmdHelper_) {
    cmdHelper_->cleanup();
    cmdHelper_.reset();
  }
  stopTimer();
  verificationPending_ = false;
}

void JRDaemonHelper::clearUpdateRecord() {
  LOG_INFO_LINE << "[JRDaemonHelper clearUpdateRecord]";
  const std::string path = roomUpdateRecordPath();
  // unlink() removes a symbolic link planted under the record's name, never what it points to.
  struct stat st {};
  // A missing record is the normal case and ends here without a log line, so the error below
  // concerns a record that was there but could not be removed.
  if (::lstat(path.c_str(), &st) != 0) return;
  if (::unlink(path.c_str()) != 0) {
    LOG_ERROR_LINE << "-[JRDaemonHelper clearUpdateRecord] Delete file error: " << std::strerror(errno);
  }
}

bool JRDaemonHelper::connectDaemon() {
  LOG_INFO_LINE << "[JRDaemonHelper connectDaemon]";
  return client_ && client_->connect();
}

platform::Duration JRDaemonHelper::reconnectDelayAfterFailures(int32_t failures) {
  // 64-bit, so the square cannot overflow however long the daemon stays away.
  const int64_t n = failures;
  // The wait grows with the square of the failures and has no upper limit here: 1 failure gives 51
  // s, 2 give 54 s, 10 give 150 s and 60 give 3650 s.
  return std::chrono::seconds(n * n + 50);
}

void JRDaemonHelper::scheduleConnectDaemon(platform::Duration delay) {
  auto& calls = platform::DelayedCalls::shared();
  // At most one reconnect is pending: a newer request replaces the older one and its delay.
  calls.cancelPrevious(this, kConnectDaemonSelector);
  calls.perform(this, kConnectDaemonSelector, delay, [this] { connectDaemon(); });
}

void JRDaemonHelper::tellHostDisconnected() {
  if (host_) host_->onDaemonDisconnected();
}

void JRDaemonHelper::onDaemonConnected(bool success) {
  LOG_INFO_LINE << "[JRDaemonHelper onDaemonConnected], success = " << success;
  if (success) {
    // A reconnect still waiting from an earlier failure would otherwise start a second connect
    // over the link that has just come up.
    platform::DelayedCalls::shared().cancelPrevious(this);
    connectFailedCount_ = 0;
    if (cmdHelper_) {
      // The flag takes the result of the send, so no verdict is awaited when the request did not
      // go out. Commands are not opened here; that waits for onDamonInitResponse.
      verificationPending_ =
          cmdHelper_->initConnect(host_->loginUserName(), host_->processId(), host_->userHomeFolder());
    }
    return;
  }
  // The count rises before the delay is computed, so the first failure waits 51 s, not 50 s. It
  // stops at the maximum because overflowing a signed integer is undefined.
  if (connectFailedCount_ < std::numeric_limits<int32_t>::max()) ++connectFailedCount_;
  const platform::Duration delay = reconnectDelayAfterFailures(connectFailedCount_);
  LOG_INFO_LINE << "[JRDaemonHelper onDaemonConnected], reconnect after "
                << std::chrono::duration_cast<std::chrono::seconds>(delay).count() << " s";
  scheduleConnectDaemon(delay);
  isConnecionVerified_ = false;
  verificationPending_ = false;
  stopTimer();
  // The host hears of it last, when the flags are already cleared, so a command it issues from its
  // callback is refused instead of being sent on a dead link.
  tellHostDisconnected();
}

void JRDaemonHelper::onDaemonDisconnected(bool normalClose) {
  LOG_INFO_LINE << "[JRDaemonHelper onDaemonDisconnected], normalClose = " << normalClose;
  // Either way the room wants its link back; the daemon is what treats the two kinds differently.
  isConnecionVerified_ = false;
  verificationPending_ = false;
  stopTimer();
  tellHostDisconnected();
  // This wait is fixed and not counted as a failure. The successful connect had reset
  // connectFailedCount_ to 0, so if this retry fails the next wait is 51 s.
  scheduleConnectDaemon(kReconnectAfterCloseDelay);
}

void JRDaemonHelper::onDamonInitResponse(bool verified) {
  LOG_INFO_LINE << "[JRDaemonHelper onDamonInitResponse], verified = " << verified;
  isConnecionVerified_ = verified;
  verificationPending_ = false;
  if (!verified) return;
  // The host is told before the restart flags are read, so a restart it requests inside this
  // callback is carried out just below.
  if (host_) host_->onDaemonConnected();
  // A restart asked for while the link was down comes first; the restart ends this process, so
  // neither the heartbeat nor the guard's kill is worth starting. The flags stay set.
  if (needRestartOS_) {
    restartOSByDaemon();
    return;
  }
  if (needRestartJR_) {
    restartJrByDaemon();
    return;
  }
  startTimer();
  if (needInstallAudioDevice_) {
    // Unlike the restart flags, this one is cleared, so the next verification does not repeat the
    // request.
    needInstallAudioDevice_ = false;
    installAudioDeviceByDaemon();
  }
  // The daemon watches the room from now on, so the guard application must go.
  killJRHelperByDaemon();
}

void JRDaemonHelper::startTimer() {
  // A link may be verified many times in the life of this object; stopping first keeps a single
  // heartbeat running.
  stopTimer();
  LOG_INFO_LINE << "[JRDaemonHelper startTimer], create source timer";
  timer_ = platform::mainQueue().scheduleRepeating(kHeartbeatFirstDelay, kHeartbeatInterval,
                                                   std::chrono::milliseconds(1), [this] { onTimer(); });
  LOG_INFO_LINE << "[JRDaemonHelper startTimer], create source timer success";
}

void JRDaemonHelper::stopTimer() {
  LOG_INFO_LINE << "[JRDaemonHelper stopTimer], destroy timer source";
  timer_.cancel();
}

void JRDaemonHelper::onTimer() {
  // The flag is checked on each beat because setIsConnecionVerified(false) closes the commands
  // without stopping the timer.
  if (isConnecionVerified_ && cmdHelper_) cmdHelper_->jrHeartbeat();
}

bool JRDaemonHelper::restartOSByDaemon() {
  return runCommand(isConnecionVerified_, "[JRDaemonHelper restartOSByDaemon]",
                    "[JRDaemonHelper restartOSByDaemon], connection is not verified",
                    [this] { return cmdHelper_ && cmdHelper_->restartOS(); });
}

bool JRDaemonHelper::updateJrByDaemon(const std::string& packagePath) {
  LOG_INFO_LINE << "[JRDaemonHelper updateJrByDaemon], packagePath = " << packagePath;
  return runCommand(isConnecionVerified_, nullptr, "[JRDaemonHelper updateJrByDaemon], connection is not verified",
                    [&] { return cmdHelper_ && cmdHelper_->updateJr(packagePath); });
}

bool JRDaemonHelper::restartJrByDaemon() {
  return runCommand(isConnecionVerified_, "[JRDaemonHelper restartJrByDaemon]",
                    "[JRDaemonHelper restartJrByDaemon], connection is not verified",
                    [this] { return cmdHelper_ && cmdHelper_->restartJr(); });
}

bool JRDaemonHelper::killCoreAudioByDaemon() {
  return runCommand(isConnecionVerified_, "[JRDaemonHelper killCoreAudioByDaemon]",
                    "[JRDaemonHelper killCoreAudioByDaemon], connection is not verified",
                    [this] { return cmdHelper_ && cmdHelper_->killCoreAudio(); });
}

bool JRDaemonHelper::killJRHelperByDaemon() {
  return runCommand(isConnecionVerified_, "[JRDaemonHelper killJRHelperByDaemon]",
                    "[JRDaemonHelper killJRHelperByDaemon], connection is not verified",
                    [this] { return cmdHelper_ && cmdHelper_->killJRHelper(); });
}

bool JRDaemonHelper::killJRByDaemon() {
  return runCommand(isConnecionVerified_, "[JRDaemonHelper killJRByDaemon]",
                    "[JRDaemonHelper killJRByDaemon], connection is not verified",
                    [this] { return cmdHelper_ && cmdHelper_->killJR(); });
}

bool JRDaemonHelper::installAudioDeviceByDaemon() {
  // The daemon installs the device on its own; a verified link is all the room needs to know.
  return runCommand(isConnecionVerified_, "[JRDaemonHelper installAudioDeviceByDaemon]",
                    "[JRDaemonHelper installAudioDeviceByDaemon], connection is not verified", [] { return true; });
}

bool JRDaemonHelper::disableAutoLoginByDeamon() {
  return runCommand(isConnecionVerified_, nullptr,
                    "-[JRDaemonHelper disableAutoLoginByDeamon] connection is not verified",
                    [this] { return cmdHelper_ && cmdHelper_->disableAutoLogin(); });
}

bool JRDaemonHelper::enableAutoLoginByDaemon(const std::string& userName, const std::string& password,
                                             const std::string& kcpasswordPath) {
  LOG_INFO_LINE << "-[JRDaemonHelper enableAutoLoginByDaemon:password:kcpasswordPath:], userName=" << userName;
  return runCommand(isConnecionVerified_, nullptr,
                    "-[JRDaemonHelper enableAutoLoginByDaemon:password:kcpasswordPath:] connection is not verified",
                    [&] { return cmdHelper_ && cmdHelper_->enableAutoLogin(userName, password, kcpasswordPath); });
}

bool JRDaemonHelper::isDaemonRegistered() const {
  struct stat st {};
  // lstat() does not follow links, so a symbolic link or a folder under this name does not count
  // as registered; only a regular file does.
  return ::lstat(daemonLaunchJobPath().c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace room
