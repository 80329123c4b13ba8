#pragma once

#include <string>

// The meeting objects of conference events the room already holds or calls, until they are built:
// the loader's UI support object and the hub's room delegate and waiting-for-the-host object. Each
// answers what a missing object answers and does nothing else; the few values a test steers are
// plain public fields. Building them replaces these declarations with the real classes. Everything
// runs on the main thread.

// ---- Application-level objects (held by the loader) ----

class JPMXPTUIHelper {
 public:
  void showMeetingErrorViewWithString(const std::string&) {}
};

// ---- Feature objects of the room control hub ----

class JMRoomControlDelegate {
 public:
  void cleanup() {}
  void disableOptimizeVideoSharing() {}
  void updateHideMyScreenVideoOption(bool) {}
  void notifyOnConfReady() {}
  void notifyOnConfLeave() {}
  void notifyHasAutoReconnectingMeeting(bool has) { autoReconnecting = has; }
  bool hasAutoReconnectingMeetingInProgress() const { return autoReconnecting; }
  bool autoReconnecting = false;
};

class JRMeetingWaitingHelper {
 public:
  void cleanup() {}
  void notifyOnConfReady() {}
  void relayoutForScreenChange() {}
  void onMainScreenButtonsVisibilityChanged() {}
  void showWaitingForHostStart(bool) {}
  void showWaitingForHostAdmit(bool) {}
};
