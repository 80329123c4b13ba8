#include "room/module/hub/room_waiting_calls.h"

#include "platform/commonkit/logging.h"

namespace {

constexpr const char* kShell = "the shell";

}  // namespace

void JMRoomWaitingCalls::log(const char* subsystem, const char* call, const std::string& detail) {
  LOG_INFO_LINE << "[waiting for " << subsystem << "] " << call << detail;
}

const JMRoomWaitingCalls::Shell& JMRoomWaitingCalls::shell() {
  static const Shell shell;
  return shell;
}

std::string JMRoomWaitingCalls::Shell::soundResourceFolder() const {
  log(kShell, "soundResourceFolder");
  return {};
}

