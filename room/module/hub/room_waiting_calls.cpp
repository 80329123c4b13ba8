#include "room/module/hub/room_waiting_calls.h"

#include "platform/commonkit/logging.h"

namespace {

constexpr const char* kDaemonLink = "the daemon link's automation-API process";
constexpr const char* kShell = "the shell";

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
  log(kDaemonLink, "onWebOptionJaapiPasscodeChange");
}

const JMRoomWaitingCalls::Shell& JMRoomWaitingCalls::shell() {
  static const Shell shell;
  return shell;
}

std::string JMRoomWaitingCalls::Shell::soundResourceFolder() const {
  log(kShell, "soundResourceFolder");
  return {};
}

