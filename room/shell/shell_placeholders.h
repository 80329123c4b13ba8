#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"

// The desktop-style shell objects the room already holds, until the shell windows are built: the
// loader's login window controller, meeting list and navigator, the engine events object's proxy
// dialog and the recording transcoder launcher. Each answers what a missing object answers and does nothing else, except the meeting list,
// which answers the meeting scheduler's two questions from the engine. Building the subsystem
// replaces these declarations with the real classes. Everything runs on the main thread.

class JPLoginWindowController {
 public:
  void* settingWindowController() const { return nullptr; }
  void* mainWindowController() const { return nullptr; }
  bool isMainWindowLoaded() const { return false; }
  bool logged() const { return false; }
  void cleanBeforeShuttingDown() {}
  void handleReopen() {}
  void showAboutDialog() {}
};

// The application-level meeting list: what the meeting scheduler asks of it, from the engine.
class JPMeetingListHelper {
 public:
  void cleanup() {}
  // The engine's active meeting number; none when there is no meeting.
  std::optional<int64_t> getActiveMeetingNumber() const {
    JPPTAppHelperAdapter* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
    const std::optional<int64_t> number = facade ? facade->GetActiveMeetingNo() : std::nullopt;
    if (!number || *number == 0) return std::nullopt;
    return number;
  }
  // The engine's call status says the room is in a meeting.
  bool isInMeeting() const {
    JPPTAppHelperAdapter* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
    return facade && facade->getCallStatus() == 2;
  }
};

class JMPTNavigatorHelper {
 public:
  void cleanup() {}
};

// Starts the outside recording transcoder; reached through its shared accessor, which answers null
// until the shell exists (a test may install an instance).
class PTTranscodeLauncher {
 public:
  static PTTranscodeLauncher* sharedLauncher() { return sharedSlot(); }
  static void setSharedForTesting(PTTranscodeLauncher* launcher) { sharedSlot() = launcher; }
  void launchTranscodeAppWithFilesArray(const std::vector<std::string>&, int64_t, bool) {}

 private:
  static PTTranscodeLauncher*& sharedSlot() {
    static PTTranscodeLauncher* launcher = nullptr;
    return launcher;
  }
};

class JPProxyAuthenticationController {
 public:
  void showAuthentication(const std::string&, uint32_t, const std::string&) {}
  void cleanup() {}
};
