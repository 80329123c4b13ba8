#include "room/module/hub/room_waiting_calls.h"

#include "platform/commonkit/logging.h"

namespace {

constexpr const char* kRoomOperations = "room operations";
constexpr const char* kDaemonLink = "the daemon link";
constexpr const char* kShell = "the shell";

std::string flag(const char* name, int64_t value) { return std::string(", ") + name + " = " + std::to_string(value); }

}  // namespace

void JMRoomWaitingCalls::log(const char* subsystem, const char* call, const std::string& detail) {
  LOG_INFO_LINE << "[waiting for " << subsystem << "] " << call << detail;
}

const JMRoomWaitingCalls::RoomOperations& JMRoomWaitingCalls::roomOperations() {
  static const RoomOperations operations;
  return operations;
}

void JMRoomWaitingCalls::RoomOperations::hideSelfVideoForMeeting(bool hide) const {
  log(kRoomOperations, "hideSelfVideoForMeeting", flag("hide", hide));
}

void JMRoomWaitingCalls::RoomOperations::onScheduleMeetingResult(int32_t result) const {
  log(kRoomOperations, "onScheduleMeetingResult", flag("result", result));
}

void JMRoomWaitingCalls::RoomOperations::onScheduleMeetingNumberReady(const std::string& meetingNumber) const {
  log(kRoomOperations, "onScheduleMeetingNumberReady", ", meetingNumber = " + meetingNumber);
}

void JMRoomWaitingCalls::RoomOperations::onCancelMeetingResult(int32_t result) const {
  log(kRoomOperations, "onCancelMeetingResult", flag("result", result));
}

const JMRoomWaitingCalls::DaemonLink& JMRoomWaitingCalls::daemonLink() {
  static const DaemonLink link;
  return link;
}

std::string JMRoomWaitingCalls::DaemonLink::serialNumber() const {
  log(kDaemonLink, "serialNumber");
  return {};
}

const JMRoomWaitingCalls::Shell& JMRoomWaitingCalls::shell() {
  static const Shell shell;
  return shell;
}

std::string JMRoomWaitingCalls::Shell::soundResourceFolder() const {
  log(kShell, "soundResourceFolder");
  return {};
}
