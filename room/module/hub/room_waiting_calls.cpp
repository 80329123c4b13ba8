#include "room/module/hub/room_waiting_calls.h"

#include "platform/commonkit/logging.h"

namespace {

constexpr const char* kRoomOperations = "room operations";
constexpr const char* kShell = "the shell";
constexpr const char* kNightlyAudio = "nightly maintenance's audio-failure handling";

std::string flag(const char* name, int64_t value) { return std::string(", ") + name + " = " + std::to_string(value); }

}  // namespace

void JMRoomWaitingCalls::log(const char* subsystem, const char* call, const std::string& detail) {
  LOG_INFO_LINE << "[waiting for " << subsystem << "] " << call << detail;
}

const JMRoomWaitingCalls::RoomOperations& JMRoomWaitingCalls::roomOperations() {
  static const RoomOperations operations;
  return operations;
}

void JMRoomWaitingCalls::RoomOperations::reportJRAudioDiagTestResult(int32_t result) const {
  log(kRoomOperations, "reportJRAudioDiagTestResult", flag("result", result));
}

void JMRoomWaitingCalls::RoomOperations::reportJRAudioEchoTest(int32_t level) const {
  log(kRoomOperations, "reportJRAudioEchoTest", flag("level", level));
}

void JMRoomWaitingCalls::RoomOperations::reportAudioDiagTestStatus(bool passed) const {
  log(kRoomOperations, "reportAudioDiagTestStatus", flag("passed", passed));
}

void JMRoomWaitingCalls::RoomOperations::onXmppConnectionStatus(int32_t error) const {
  log(kRoomOperations, "onXmppConnectionStatus", flag("error", error));
}

void JMRoomWaitingCalls::RoomOperations::reportNetworkStatus(int32_t result) const {
  log(kRoomOperations, "reportNetworkStatus", flag("result", result));
}

void JMRoomWaitingCalls::RoomOperations::reportHighCPUUsage() const { log(kRoomOperations, "reportHighCPUUsage"); }

void JMRoomWaitingCalls::RoomOperations::reportOSUpTime(int64_t seconds) const {
  log(kRoomOperations, "reportOSUpTime", ", seconds = " + std::to_string(seconds));
}

void JMRoomWaitingCalls::RoomOperations::reportOSAutoLoginEnable(bool enabled) const {
  log(kRoomOperations, "reportOSAutoLoginEnable", flag("enabled", enabled));
}

void JMRoomWaitingCalls::RoomOperations::reportOSAutoLoginUserName(const std::string& name) const {
  log(kRoomOperations, "reportOSAutoLoginUserName", ", name = " + name);
}

void JMRoomWaitingCalls::RoomOperations::reportOSAutoLoginSupportSet(int32_t support) const {
  log(kRoomOperations, "reportOSAutoLoginSupportSet", flag("support", support));
}

const JMRoomWaitingCalls::DaemonLinkForPortal& JMRoomWaitingCalls::daemonLinkForPortal() {
  static const DaemonLinkForPortal link;
  return link;
}

void JMRoomWaitingCalls::DaemonLinkForPortal::onWebOptionEnableJaapiChange(bool enable) const {
  log(kDaemonLink, "onWebOptionEnableJaapiChange", flag("enable", enable));
}

void JMRoomWaitingCalls::DaemonLinkForPortal::onWebOptionEnableSSHChange() const {
  log(kDaemonLink, "onWebOptionEnableSSHChange");
}

void JMRoomWaitingCalls::DaemonLinkForPortal::onWebOptionJaapiPasscodeChange() const {
  log(kDaemonLink, "onWebOptionJaapiPasscodeChange");
}

const JMRoomWaitingCalls::NightlyMaintenance& JMRoomWaitingCalls::nightlyMaintenance() {
  static const NightlyMaintenance maintenance;
  return maintenance;
}

void JMRoomWaitingCalls::NightlyMaintenance::onAudioTimestampIssue(int32_t type) const {
  log(kNightlyAudio, "onAudioTimestampIssue", flag("type", type));
}

void JMRoomWaitingCalls::NightlyMaintenance::onAudioDiagTestFailed() const {
  log(kNightlyAudio, "onAudioDiagTestFailed");
}

const JMRoomWaitingCalls::Shell& JMRoomWaitingCalls::shell() {
  static const Shell shell;
  return shell;
}

std::string JMRoomWaitingCalls::Shell::soundResourceFolder() const {
  log(kShell, "soundResourceFolder");
  return {};
}

void JMRoomWaitingCalls::RoomOperations::clearAllWarningsNow(bool now) const {
  log(kRoomOperations, "clearAllWarningsNow", flag("now", now));
}

void JMRoomWaitingCalls::RoomOperations::reshowUnhandledWarnings() const {
  log(kRoomOperations, "reshowUnhandledWarnings");
}

void JMRoomWaitingCalls::RoomOperations::refreshWarningsUiOnPageOptionUpdated() const {
  log(kRoomOperations, "refreshWarningsUiOnPageOptionUpdated");
}
