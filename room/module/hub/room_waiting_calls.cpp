/*
 * Stands in for subsystems the hub calls but which do not exist yet, by writing one log line per
 * call. Each accessor returns a shared constant object with no state, whose methods add the
 * subsystem's name and pass their own to log().
 */
#include "room/module/hub/room_waiting_calls.h"

#include "platform/commonkit/logging.h"

namespace {

constexpr const char* kDaemonLink = "the daemon link's automation-API process";
constexpr const char* kNightlyAudio = "nightly maintenance's audio-failure handling";

// Builds the tail of a log line, comma included; a bool arrives as 1 or 0, so flag("enable", true)
// gives ", enable = 1".
std::string flag(const char* name, int64_t value) { return std::string(", ") + name + " = " + std::to_string(value); }

}  // namespace

void JMRoomWaitingCalls::log(const char* subsystem, const char* call, const std::string& detail) {
  LOG_INFO_LINE << "[waiting for " << subsystem << "] " << call << detail;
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
  // Just the call's name is logged, as no passcode is passed in.
  log(kDaemonLink, "onWebOptionJaapiPasscodeChange");
}

const JMRoomWaitingCalls::NightlyMaintenance& JMRoomWaitingCalls::nightlyMaintenance() {
  static const NightlyMaintenance maintenance;
  return maintenance;
}

void JMRoomWaitingCalls::NightlyMaintenance::onAudioTimestampIssue(int32_t type) const {
  // For type 1 the line ends in "onAudioTimestampIssue, type = 1".
  log(kNightlyAudio, "onAudioTimestampIssue", flag("type", type));
}

void JMRoomWaitingCalls::NightlyMaintenance::onAudioDiagTestFailed() const {
  log(kNightlyAudio, "onAudioDiagTestFailed");
}
