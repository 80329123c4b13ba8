#pragma once

#include <string>

// The room objects whose subsystems are not built yet. Each keeps its place in the loader's fixed
// creation and tear-down orders as an empty slot: the loader holds a null pointer, and every call
// through it does nothing, as a message to nil does. The subsystem that builds an object replaces
// its declaration here with the real class.

class JPLoginWindowController {
 public:
  void* settingWindowController() const { return nullptr; }
  void* mainWindowController() const { return nullptr; }
  bool isMainWindowLoaded() const { return false; }
  void cleanBeforeShuttingDown() {}
};

class JMRoomControlHelper {
 public:
  void initModule() {}
  void cleanup() {}
  bool isEnteringOrEnteredMeeting() const { return false; }
  bool isEnteringMeeting() const { return false; }
  bool isMeetingInProgress() const { return false; }
  void showUpgradeView() {}
};

class JPModuleInteractionPT {};
class JPPTMainMenuMgr {};
class JPPTSystemHelper {
 public:
  bool isSystemShuttingDown() const { return false; }
};

class JPConferenceStatusIndicator {
 public:
  bool canJoinByIDNow() const { return false; }
};

class JPMXPTUIHelper {
 public:
  void showMeetingErrorViewWithString(const std::string&) {}
};

class JPJoinConfHelper {
 public:
  void cleanup() {}
};

class JPConfWindowFollower {
 public:
  void cleanup() {}
};

class JPPTEventsHelper {
 public:
  void cleanup() {}
};

class JPMeetingListHelper {
 public:
  void cleanup() {}
};

class JMFavoriteHelper {
 public:
  void cleanup() {}
};

class JMPTNavigatorHelper {
 public:
  void cleanup() {}
};

class JMRoomAutoLaunchController {
 public:
  void setLaunchAtLogin(bool) {}
  void cleanUp() {}
};

class JRDeviceAccessAuthorizationHelper {
 public:
  void cleanup() {}
};
