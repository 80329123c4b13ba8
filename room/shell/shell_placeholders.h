#pragma once

#include <cstdint>
#include <string>

// The desktop-style shell objects the room already holds, until the shell windows are built: the
// loader's login window controller, meeting list and navigator, and the engine events object's proxy
// dialog. Each answers what a missing object answers and does nothing else. Building the subsystem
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

class JPMeetingListHelper {
 public:
  void cleanup() {}
};

class JMPTNavigatorHelper {
 public:
  void cleanup() {}
};

class JPProxyAuthenticationController {
 public:
  void showAuthentication(const std::string&, uint32_t, const std::string&) {}
  void cleanup() {}
};
