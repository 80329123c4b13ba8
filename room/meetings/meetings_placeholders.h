#pragma once

#include <string>

namespace appkit {
class Window;
}

// The meeting objects the room already holds or calls, until meetings and calendars are built: the
// loader's conference status indicator, UI support object, join-conference object and conference
// window follower, and the hub's scheduler, calendars, room delegate, meeting status, automatic
// start, check-in and waiting-for-the-host objects. Each answers what a missing object answers and
// does nothing else; the few values a test steers are plain public fields. Building the subsystem
// replaces these declarations with the real classes. Everything runs on the main thread.

// ---- Application-level objects (held by the loader) ----

class JPConferenceStatusIndicator {
 public:
  bool canJoinByIDNow() const { return canJoinByIDNowForTesting; }
  bool canJoinByIDNowForTesting = false;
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
  appkit::Window* confWindow() const { return confWindowForTesting; }
  appkit::Window* confWindowForTesting = nullptr;
};

// ---- Feature objects of the room control hub ----

class JMMeetingSchedule {
 public:
  void cleanup() {}
};

class JMCalendarEngine {
 public:
  void onLogoutFinished() {}
};

class JMCalendarUtilHelper {
 public:
  void cleanup() {}
  void onDovaBoxLoginFinshed() {}
  void refreshCalendarList() {}
  JMCalendarEngine* calendarEngine() { return &engine_; }

 private:
  JMCalendarEngine engine_;
};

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

class JRMeetingStatusHelper {
 public:
  void cleanup() {}
  void notifyOnConfReady() {}
  void notifyOnConfLeave() {}
  void notifyOnConfPreReconnecting() {}
  bool isMeetingInProgress() const { return meetingInProgress; }
  bool isEnteringMeeting() const { return enteringMeeting; }
  bool isEnteringOrEnteredMeeting() const { return meetingInProgress || enteringMeeting; }
  bool joinMeetingWithNumber(const std::string&) { return false; }
  bool meetingInProgress = false;
  bool enteringMeeting = false;
};

class JRMeetingAutoLauncher {
 public:
  void cleanup() {}
  void onDovaBoxLoginFinshed() {}
  void onDovaBoxLogoutFinshed() {}
  void onUserOptionUpdated() {}
  void onControllerConnected() {}
  void onMeetingListUpdated() {}
};

class JRCheckInHelper {
 public:
  void cleanup() {}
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
