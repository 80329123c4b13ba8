#pragma once

// The display object: follows the window layer's display reconfigurations and keeps the room's
// television windows in step with them.
//
// When the number of screens really changes (a display added or removed, mirroring switched) it asks
// the hub to add or remove extra television windows, re-lays the windows out, and tells the room
// warnings, the host's meeting window and the screen-order calibration. It applies mirroring as the
// web settings or the selected room profile ask, remembers whether the displays sleep, and, on a
// computer that has no display of its own, reports an unplugged display to the health report 30 s
// after a change. Changes that arrive while a meeting is being entered or runs, or during a room-phone
// call, are not applied then: they are checked again when the conference window is created anew (after
// the meeting, or after a join that came to no meeting) and when the call ends.
//
//   displayHelper_ = std::make_unique<JMPDisplayUtilHelper>(*operationsHost_);
//   displayHelper_->initDisplaySetting();     // from now on every reconfiguration is followed
//   ...
//   displayHelper_->cleanup();
//
// Delayed work is delayed calls on the main run loop, each kind cancelling its pending one first;
// cleanup() cancels them all. Main thread only.

#include <cstdint>
#include <string>
#include "room/core/room_events.h"

// What the display object needs of the rest of the room. Every call arrives on the main thread; an
// object of the room that does not exist answers as a message to nil would.
class JRDisplayUtilHost {
 public:
  virtual ~JRDisplayUtilHost() = default;

  // ---- Whether the windows may follow a change now ----
  // A meeting is being entered or is in progress (the loader's in-a-meeting), the room phone is in a
  // call.
  virtual bool isEnteringOrEnteredMeeting() const = 0;
  virtual bool isInSIPCall() const = 0;
  // A meeting that dropped is being joined again by itself.
  virtual bool hasAutoReconnectingMeetingInProgress() const = 0;

  // ---- The television windows (the hub) ----
  // The hub keeps at most one extra window fewer than the room's screens and ignores a deletion
  // when none is left.
  virtual void addAuxVideoController() = 0;
  virtual void deleteAuxVideoController() = 0;
  virtual void adjust1stScreenWindow() = 0;
  virtual void adjustAuxScreenWindows() = 0;
  virtual void reveal2ndScreenWindow() = 0;
  // Every other window of the room follows the new screens.
  virtual void relayoutOtherWindows() = 0;
  // The screen count changed: the room warnings, the host's meeting window and the calibration.
  virtual void displayScreenChangedOnPT() = 0;
  // The screens changed: outside meetings the controllers are told.
  virtual void onScreenConfigurationChanged() = 0;

  // ---- Mirroring ----
  // Whether the screens should mirror: the selected room profile's wish when one is selected, else
  // the web settings'.
  virtual bool shouldMirrorScreens() const = 0;

  // ---- The unplug report ----
  virtual bool isRoomLoggedOn() const = 0;
  virtual bool isOutOfScheduledOperationTime() const = 0;
  virtual void reportDisplayUnplugged(bool unplugged) = 0;
  // The computer has no display of its own (a desktop or small form-factor machine), so its
  // televisions are its only screens and an unplugged one is worth a report.
  virtual bool hasNoBuiltInDisplay() const = 0;
};

class JMPDisplayUtilHelper final : public room::JRSignOutObserver {
 public:
  static constexpr const char* kScreensDidSleepNotification = "NSWorkspaceScreensDidSleepNotification";
  static constexpr const char* kScreensDidWakeNotification = "NSWorkspaceScreensDidWakeNotification";

  explicit JMPDisplayUtilHelper(JRDisplayUtilHost& host);
  ~JMPDisplayUtilHelper();
  JMPDisplayUtilHelper(const JMPDisplayUtilHelper&) = delete;
  JMPDisplayUtilHelper& operator=(const JMPDisplayUtilHelper&) = delete;

  // Starts following reconfigurations and takes the layout in force as the one the windows fit.
  void initDisplaySetting();
  void cleanup();

  // The window layer's reconfiguration callback: the display's number and its change bits.
  void onDisplayReconfiguration(int displayNumber, uint32_t flags);

  void onConfInstanceDidCreated();
  void notifyOnSipCallTerminated();
  void updateScreensMirrorState();
  void delayToReportDisplayUnplugged();
  void adjustScreensAfterCalibartion();
  void onDovaBoxLogoutFinshed() override;

  bool didScreensSleep() const { return didScreensSleep_; }
  int32_t initialDisplayCount() const { return initialDisplayCount_; }
  bool displayUnplugged() const { return displayUnplugged_; }
  bool displayUnplugReportedValue() const { return displayUnplugReportedValue_; }
  void setDisplayUnplugReportedValue(bool value) { displayUnplugReportedValue_ = value; }
  bool needToReportDisplayUnplug() const { return needToReportDisplayUnplug_; }

 private:
  bool isReadyForDisplayConfigChange() const;
  bool screenCountReallyChanged(uint32_t flags) const;
  bool needChangeWindowForScreenChanged(uint32_t flags) const;
  void changeWindow2FitScreenChange(int32_t count, bool needDelay);
  void updateInitalMultipleScreensChange(uint32_t flags);
  void updateInitalSingleScreenChanges();
  void relayoutOtherWindows(uint32_t flags);
  void checkChangeWindowAfterMeetingOrSipCall();
  void adjust1stScreen();
  void adjustAllScreens();
  void reportDisplayUnplugged();
  void schedule(const std::string& selector, double seconds, void (JMPDisplayUtilHelper::*operation)());
  void scheduleHubRelayout(double seconds);

  JRDisplayUtilHost& host_;
  int32_t initialDisplayCount_ = 0;
  bool displayUnplugged_ = false;
  bool displayUnplugReportedValue_ = false;
  bool needToReportDisplayUnplug_ = false;
  bool didScreensSleep_ = false;
  bool following_ = false;
};
