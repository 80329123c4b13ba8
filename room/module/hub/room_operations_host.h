/*
 * Declares the one object that stands between the room-operations helpers and the rest of the
 * room. It implements four host interfaces at once, so a helper can be given this object and see
 * only the interface it needs. Where several interfaces ask the same question, a single override
 * answers for them all, which is why the groups below list only what each one adds. The object
 * works through a reference to the hub and must not outlive it.
 */
#pragma once

#include "room/operations/operations_host.h"
#include "room/operations/display_util_helper.h"
#include "room/operations/health_report_helper.h"
#include "room/operations/room_warnings_helper.h"

// A forward declaration is enough because only a reference is stored, which keeps the hub's own
// header out of the files that include this one.
class JMRoomControlHelper;

// What the room-operations objects need of the room, answered from the hub's objects and the host's
// meeting window (through the shared UI bridge) at the moment of each call. An absent object answers
// as a message to nil would.
class JMRoomOperationsHost final : public room::operations::JROperationsHost,
                                   public JRRoomWarningsHost,
                                   public JRHealthReportHost,
                                   public JRDisplayUtilHost {
 public:
  explicit JMRoomOperationsHost(JMRoomControlHelper& hub) : hub_(hub) {}

  bool isEnteringOrEnteredMeeting() const override;
  bool isSIPCallingOrInCall() const override;
  bool isAirPlayClientConnected() const override;
  size_t displayingCallCount() const override;
  // Not const, unlike the questions around it, so it cannot be asked through a const reference.
  double idleInterval() override;

  // May be null; test it before use.
  std::shared_ptr<JROperationTime> webOperationTime() const override;
  bool isMeetingAlertShowing() const override;
  bool isPTNotificationShowing() const override;
  void onOperationTimeStartTime() override;
  void onOperationTimeEndTime() override;
  void notifyEnteringIdleStatusOutofOperationTime() override;
  void notifyLeavingIdleStatusOutofOperationTime() override;
  void notifyOperationTimeStatusUpdated(bool shouldDimScreen) override;
  void drawBlackScreens() override;
  void dismissBlackScreens() override;
  void delayToReportDisplayUnplugged() override;

  void adjustScreensAfterCalibration() override;

  void notifyScreenInfoUpdate() override;

  bool isFaceCountEnabled() const override;
  bool isNormalVideoMeeting() const override;
  // A fraction from 0 to 1 and not a percentage, or no value when the disk cannot be measured.
  std::optional<double> freeDiskRatio() const override;
  void notifyWebComputeFaceCountResults(const std::string& meetingId, int32_t faceCount) override;

  bool isRoomLoggedOn() const override;
  std::optional<Kit::CSensitiveString> roomPasscode() const override;
  void killRoomByDaemon() override;
  void cleanupAutomationAPI() override;
  void terminateApplication() override;
  void postSignOut() override;
  void accessibilityReadString(const std::string& text) override;

  // The room warnings.
  bool isMeetingInProgress() const override;
  bool isShowingImportantRoomUI() const override;
  bool isInSIPCall() const override;
  bool existsDefaultDeviceByType(int32_t device) const override;
  // Pass true for the speaker and false for the microphone.
  bool isSelectedAudioDeviceHealthy(bool speaker) const override;
  JRDisabledWarningAlerts disabledWarningAlerts() const override;
  std::string contactEmailAddress() const override;
  std::string contactPhoneNumber() const override;
  void onRoomWarningsUpdated() override;
  void dismissScreenSaver() override;
  std::optional<platform::WallTime> lastDateToDismissScreenSaver() const override;

  // The health report.
  bool isDaemonConnectionVerified() const override;
  bool isDaemonRegistered() const override;
  bool isGuardApplicationRunning() const override;
  std::string runningVersion() const override;
  bool isReadyToCheckDevice() const override;
  // Takes 0 for the microphone, 1 for the speaker and 2 for the camera; other numbers give no
  // value.
  std::optional<std::string> selectedDeviceName(int32_t device) const override;
  // No value means that the counting failed, which is different from three counts of zero.
  std::optional<JRMediaDeviceCounts> deviceCounts() const override;
  // Zero when the system cannot be asked.
  int64_t osUptimeSeconds() const override;
  bool isOSAutoLoginEnabled() const override;
  bool isAudioIssueDetected() const override;
  bool displayUnpluggedToReport() const override;
  void setDisplayUnplugReportedValue(bool value) override;
  bool hasControllerConnected() const override;
  bool hasEventBoardConnected() const override;
  std::string controllerDeviceId() const override;
  std::string eventBoardDeviceId() const override;
  std::optional<std::string> jrcPowerAlertLevelSetting() const override;

  // The display object (besides the meeting, call and sign-in states above).
  bool hasAutoReconnectingMeetingInProgress() const override;
  void addAuxVideoController() override;
  void deleteAuxVideoController() override;
  void adjust1stScreenWindow() override;
  void adjustAuxScreenWindows() override;
  void reveal2ndScreenWindow() override;
  void relayoutOtherWindows() override;
  void displayScreenChangedOnPT() override;
  void onScreenConfigurationChanged() override;
  // A current room profile takes precedence over the web setting.
  bool shouldMirrorScreens() const override;
  bool isOutOfScheduledOperationTime() const override;
  void reportDisplayUnplugged(bool unplugged) override;
  bool hasNoBuiltInDisplay() const override;

 private:
  // Not owned. Being a reference, it cannot be pointed at another hub later, and the class cannot
  // be assigned.
  JMRoomControlHelper& hub_;
};
