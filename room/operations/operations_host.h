#pragma once

// What the room-operations objects need of the rest of the room module, in one place.
//
// The idle-status object, the operation-hours object with its CEC object, face counting and the
// passcode prompt read the room's state (meetings, calls, alerts, web settings) and act on the
// television windows, the controllers and the daemon through this interface. The room control hub
// implements it and hands it to each object it creates:
//
//   roomIdleStatusHelper_ = std::make_unique<JRRoomIdleStatusHelper>(*operationsHost_);
//   operationTimeHelper_ = std::make_unique<JROperationTimeHelper>(*operationsHost_);
//
// Every call arrives on the main thread. An object of the room that does not exist (yet, or any
// more) answers as a message to nil would: NO, 0, nothing.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/commonkit/sensitive_string.h"

class JROperationTime;

namespace room::operations {

class JROperationsHost {
 public:
  virtual ~JROperationsHost() = default;

  // ---- Whether the room is in use (idle status) ----
  // A meeting is being entered or is in progress.
  virtual bool isEnteringOrEnteredMeeting() const = 0;
  // The room phone is calling out or in a call.
  virtual bool isSIPCallingOrInCall() const = 0;
  // A screen-share client is connected to the room's receiver (the host's common action object).
  virtual bool isAirPlayClientConnected() const = 0;
  // How many incoming calls the incoming-call window shows.
  virtual size_t displayingCallCount() const = 0;
  // The seconds the room has been idle (the idle-status object), 0 while it is in use.
  virtual double idleInterval() = 0;

  // ---- Operation hours ----
  // The operation-time record of the web settings; null when the profile holds none.
  virtual std::shared_ptr<JROperationTime> webOperationTime() const = 0;
  // The upcoming-meeting alert or the main television window's notification window is showing.
  virtual bool isMeetingAlertShowing() const = 0;
  virtual bool isPTNotificationShowing() const = 0;
  // The service hours began or ended (for the signage manager).
  virtual void onOperationTimeStartTime() = 0;
  virtual void onOperationTimeEndTime() = 0;
  // The room became, or stopped being, idle outside its hours (for the host's meeting window).
  virtual void notifyEnteringIdleStatusOutofOperationTime() = 0;
  virtual void notifyLeavingIdleStatusOutofOperationTime() = 0;
  // Tells every paired controller to dim (YES) or brighten its screen.
  virtual void notifyOperationTimeStatusUpdated(bool shouldDimScreen) = 0;
  // The black windows of the main television window and then of each extra one.
  virtual void drawBlackScreens() = 0;
  virtual void dismissBlackScreens() = 0;
  // The televisions were powered on: the display object reports an unplugged display later.
  virtual void delayToReportDisplayUnplugged() = 0;

  // ---- Screen-order calibration ----
  // The saved order changed: the display object re-lays the windows out on it.
  virtual void adjustScreensAfterCalibration() = 0;
  // A calibration was confirmed: the host's meeting window hears it (it lays its own windows out on
  // the new order).
  virtual void handleAdjustScreenConfirm() = 0;

  // ---- Televisions over HDMI-CEC ----
  // Tells the controllers the room's screen count and its CEC-attached screen count.
  virtual void notifyScreenInfoUpdate() = 0;
  // Wakes the displays as a person's activity would, before the televisions are powered on; true
  // when the desktop took it.
  virtual bool wakeDisplays() = 0;

  // ---- Face counting ----
  virtual bool isFaceCountEnabled() const = 0;
  // The meeting in progress is a normal video meeting (the host's meeting data object).
  virtual bool isNormalVideoMeeting() const = 0;
  // Free size and capacity of the file system holding the user's documents; nullopt when unknown.
  virtual std::optional<double> freeDiskRatio() const = 0;
  // Reports the count of people in the room during a meeting to the web portal.
  virtual void notifyWebComputeFaceCountResults(const std::string& meetingId, int32_t faceCount) = 0;

  // ---- The exit and sign-out passcode ----
  // The room is signed in, and its passcode as the web profile gives it (empty or none: no passcode).
  virtual bool isRoomLoggedOn() const = 0;
  virtual std::optional<Kit::CSensitiveString> roomPasscode() const = 0;
  // Asks the daemon to end the room application for good (refused, and logged, without a verified
  // link); stops the automation-API process; terminates the room application.
  virtual void killRoomByDaemon() = 0;
  virtual void cleanupAutomationAPI() = 0;
  virtual void terminateApplication() = 0;
  // Signs the room out ("Noti_SignOut" with NO).
  virtual void postSignOut() = 0;
  // Reads the text to people who use a screen reader.
  virtual void accessibilityReadString(const std::string& text) = 0;
};

}  // namespace room::operations
