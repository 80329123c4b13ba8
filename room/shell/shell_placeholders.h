#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The desktop-style shell objects the room already holds or calls, until the shell windows are built:
// the loader's login window controller, meeting list and navigator, the engine events object's proxy
// dialog and the recording transcoder launcher. Each answers what a missing object answers and does nothing else.
// Building the subsystem replaces these declarations with the real classes. Everything runs on the main thread.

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

class JPMeetingListHelper {
 public:
  void cleanup() {}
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
