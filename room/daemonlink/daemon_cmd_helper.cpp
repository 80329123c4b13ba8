/*
 * Turns each daemon command into one call on the message composer, adding what the caller does not
 * supply, such as a fixed reason text or the current uptime. The constructor builds the composer
 * around the borrowed sender. Once cleanup() has dropped it, commands return false without
 * sending; until then the result is the composer's own.
 */
#include "room/daemonlink/daemon_cmd_helper.h"

#include <chrono>

#include "platform/commonkit/logging.h"
#include "platform/foundation/clock.h"
#include "room/daemonlink/daemon_message_composer.h"

namespace room {

namespace {

// The reason texts the daemon logs with each command.
constexpr const char* kReasonRestartOS = "jr restart os";
constexpr const char* kReasonRestartJr = "jr restart self";
constexpr const char* kReasonKillCoreAudio = "jr kill core audio";
constexpr const char* kReasonKillJRHelper = "jr kill jr helper";
constexpr const char* kReasonKillJR = "jr kill jr";
constexpr const char* kReasonInstallAudioDevice = "jr install audio device";

}  // namespace

JRDeamonCmdHelper::JRDeamonCmdHelper(JRDeamonSendDataProtocol* sender) : sendWrapper_(sender) { initComponents(); }

JRDeamonCmdHelper::~JRDeamonCmdHelper() = default;

// Reads sendWrapper_, so it has to run after that member is set; the constructor's initializer
// list sees to this.
void JRDeamonCmdHelper::initComponents() { msgComposer_ = std::make_unique<JRDaemonMessageComposer>(sendWrapper_); }

// The composer was built with the sender pointer, so it is destroyed before that pointer is
// forgotten. A second call changes nothing.
void JRDeamonCmdHelper::cleanup() {
  msgComposer_.reset();
  sendWrapper_ = nullptr;
}

bool JRDeamonCmdHelper::initConnect(const std::string& loginUser, int32_t processId, const std::string& userHomePath) {
  return msgComposer_ && msgComposer_->sendInitConnectCmd(loginUser, processId, userHomePath);
}

bool JRDeamonCmdHelper::restartOS() { return msgComposer_ && msgComposer_->sendRestartOSCmd(kReasonRestartOS); }

// True reports only the composer's result; whether the daemon took the package comes later as a
// separate answer.
bool JRDeamonCmdHelper::updateJr(const std::string& packagePath) {
  return msgComposer_ && msgComposer_->sendUpdateJrCmd(packagePath);
}

bool JRDeamonCmdHelper::restartJr() { return msgComposer_ && msgComposer_->sendRestartJrCmd(kReasonRestartJr); }

bool JRDeamonCmdHelper::killCoreAudio() {
  return msgComposer_ && msgComposer_->sendKillCoreAudioCmd(kReasonKillCoreAudio);
}

bool JRDeamonCmdHelper::killJRHelper() {
  return msgComposer_ && msgComposer_->sendKillJRHelperCmd(kReasonKillJRHelper);
}

bool JRDeamonCmdHelper::killJR() { return msgComposer_ && msgComposer_->sendKillJRCmd(kReasonKillJR); }

bool JRDeamonCmdHelper::installAudioDevice() {
  return msgComposer_ && msgComposer_->sendInstallAudioDeviceCmd(kReasonInstallAudioDevice);
}

bool JRDeamonCmdHelper::enableAutoLogin(const std::string& userName, const std::string& password,
                                        const std::string& kcpasswordPath) {
  if (!msgComposer_) return false;
  // Only the user name is checked here; the password and path go to the composer as given, and the
  // log line carries none of the three.
  if (userName.empty()) {
    LOG_INFO_LINE << "-[JRDeamonCmdHelper enableAutoLogin:password:kcpasswordPath:] empty username";
    return false;
  }
  return msgComposer_->sendEnableAutoLoginCmd(userName, password, kcpasswordPath);
}

bool JRDeamonCmdHelper::disableAutoLogin() { return msgComposer_ && msgComposer_->sendDisableAutoLoginCmd(); }

bool JRDeamonCmdHelper::jrHeartbeat() {
  if (!msgComposer_) return false;
  // The double-based duration keeps fractions of a second: an uptime of 90500 ms is passed on as
  // 90.5.
  const double uptimeSeconds = std::chrono::duration<double>(platform::clock().uptime()).count();
  return msgComposer_->sendJRHeartbeatCmd(uptimeSeconds);
}

}  // namespace room
