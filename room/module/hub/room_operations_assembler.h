#pragma once

#include <memory>
#include <vector>

#include "room/operations/operations_host.h"
#include "room/operations/display_util_helper.h"
#include "room/operations/health_report_helper.h"
#include "room/operations/room_warnings_helper.h"

namespace platform {
class ScreenSaver;
}

class JMPPasscodeWarning;
class JRDovaScreensHelper;
class JROperationTimeHelper;
class JRRoomIdleStatusHelper;
class JRGDPRHelper;
class JRFaceCountHelper;
class JMRemoteControlHelper;
class JMRoomMainVideoController;
class JMRoomAuxVideoController;
class JRMeetingAlertHelper;
class JMIncomingCallViewController;
class JRSIPCallHelper;
class JRJAAPIHelper;
class JRRecyclingUseHelper;
namespace room {
class JRDaemonHelper;
class JRRoomsProfilesHelper;
}  // namespace room

struct JMRoomEvents;

// What the room-operations assembler needs of the room: meeting state, the room's steps at the
// start and end of its operation hours and when it changes screens, the television windows, and
// the objects the operations objects ask and tell (the controller link, the meeting alert, the
// incoming-call cards, the room phone, the daemon link, the automation API, nightly maintenance,
// the room profiles). The room control hub is one; a test can give a small one of its own.
// Objects answer null while absent.
class JMRoomOperationsContext {
 public:
  // The room's ordered observer lists: each object this assembler makes is registered in them
  // when made and taken out before it is dropped.
  virtual JMRoomEvents& roomEvents() = 0;
  virtual bool isMeetingInProgress() const = 0;
  virtual bool isEnteringOrEnteredMeeting() const = 0;
  virtual bool hasAutoReconnectingMeetingInProgress() const = 0;
  virtual bool isRoomLoggedOn() const = 0;
  virtual void onOperationTimeStartTime() = 0;
  virtual void onOperationTimeEndTime() = 0;
  virtual void notifyEnteringIdleStatusOutofOperationTime() = 0;
  virtual void notifyLeavingIdleStatusOutofOperationTime() = 0;
  virtual void onScreenConfigurationChanged() = 0;
  virtual void addAuxVideoController() = 0;
  virtual void deleteAuxVideoController() = 0;
  virtual void adjust1stScreenWindow() = 0;
  virtual void adjustAuxScreenWindows() = 0;
  virtual void reveal2ndScreenWindow() = 0;
  virtual void relayoutOtherWindows() = 0;
  virtual void displayScreenChangedOnPT() = 0;
  virtual JMRoomMainVideoController* mainVideoController() const = 0;
  virtual const std::vector<std::unique_ptr<JMRoomAuxVideoController>>* auxVideoControllers() const = 0;
  virtual JRMeetingAlertHelper* meetingAlertHelper() const = 0;
  virtual JMRemoteControlHelper* remoteControlHelper() const = 0;
  virtual JMIncomingCallViewController* incomingCallController() const = 0;
  virtual JRSIPCallHelper* sipCallHelper() const = 0;
  virtual room::JRDaemonHelper* daemonHelper() const = 0;
  virtual JRJAAPIHelper* jaapiHelper() const = 0;
  virtual JRRecyclingUseHelper* recyclingHelper() const = 0;
  virtual room::JRRoomsProfilesHelper* roomsProfilesHelper() const = 0;

 protected:
  ~JMRoomOperationsContext() = default;
};

// The room-operations assembler: it makes the operations objects (the idle status, the passcode
// warning, the room warnings, the display object, the screens report, the health report, the
// operation hours, the privacy notice and the face count) with this host, owns them and hands them
// out; the hub makes each at its own step and cleans each up in its own order before it is dropped.
// It answers what those objects need of the room from its context and the host's meeting
// window (through the shared UI bridge) at the moment of each call. An absent object answers as a
// message to nil would.
//
// Links to other subsystems (all read at the moment of the call): screens (the room warnings draw on
// the television windows; the display object lays the windows out), meetings and telephony (the
// meeting and call states), the controller link (controllers, the room data), the daemon link
// (verification, kill and restart), devices (the selected devices) and the engine.
//
//   operations_ = std::make_unique<JMRoomOperationsAssembler>(room);
//   operations_->createPasscodeWarning();     // at the hub's step, and so on for each object
//   ...                                       // the hub passes room-wide events to the objects
//   operations_->releasePasscodeWarning();    // after the hub's clean-up of that object
class JMRoomOperationsAssembler final : public room::operations::JROperationsHost,
                                   public JRRoomWarningsHost,
                                   public JRHealthReportHost,
                                   public JRDisplayUtilHost {
 public:
  explicit JMRoomOperationsAssembler(JMRoomOperationsContext& room);
  ~JMRoomOperationsAssembler() override;
  JMRoomOperationsAssembler(const JMRoomOperationsAssembler&) = delete;
  JMRoomOperationsAssembler& operator=(const JMRoomOperationsAssembler&) = delete;

  // Each object is made once; null before its create and after its release.
  void createRoomIdleStatusHelper();
  void createPasscodeWarning();
  // The room warnings draw on the room's television windows.
  void createRoomWarningsHelper(JMRoomScreensHost& screens);
  // The display object, and the workspace notifications it follows: the desktop blanks its displays
  // when its screen saver starts and lights them when it stops.
  void createDisplayHelper();
  void createDovaScreensHelper();
  void createHealthReportHelper();
  void createOperationTimeHelper();
  void createGDPRHelper();
  void createFaceCountHelper();
  JRRoomIdleStatusHelper* roomIdleStatusHelper() const { return roomIdleStatusHelper_.get(); }
  JMPPasscodeWarning* passcodeWarning() const { return passcodeWarning_.get(); }
  JRRoomWarningsHelper* roomWarningsHelper() const { return roomWarningsHelper_.get(); }
  JMPDisplayUtilHelper* displayHelper() const { return displayHelper_.get(); }
  JRDovaScreensHelper* dovaScreensHelper() const { return dovaScreensHelper_.get(); }
  JMRHealthReportHelper* healthReportHelper() const { return healthReportHelper_.get(); }
  JROperationTimeHelper* operationTimeHelper() const { return operationTimeHelper_.get(); }
  JRGDPRHelper* gdprHelper() const { return gdprHelper_.get(); }
  JRFaceCountHelper* faceCountHelper() const { return faceCountHelper_.get(); }
  // Drop an object the hub has cleaned up.
  void releaseRoomIdleStatusHelper();
  void releasePasscodeWarning();
  void releaseRoomWarningsHelper();
  void releaseDisplayHelper();
  void releaseDovaScreensHelper();
  void releaseHealthReportHelper();
  void releaseOperationTimeHelper();
  void releaseGDPRHelper();
  void releaseFaceCountHelper();

  bool isEnteringOrEnteredMeeting() const override;
  bool isSIPCallingOrInCall() const override;
  bool isAirPlayClientConnected() const override;
  size_t displayingCallCount() const override;
  double idleInterval() override;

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
  void handleAdjustScreenConfirm() override;

  void notifyScreenInfoUpdate() override;
  bool wakeDisplays() override;

  bool isFaceCountEnabled() const override;
  bool isNormalVideoMeeting() const override;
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
  std::optional<std::string> selectedDeviceName(int32_t device) const override;
  std::optional<JRMediaDeviceCounts> deviceCounts() const override;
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
  bool shouldMirrorScreens() const override;
  bool isOutOfScheduledOperationTime() const override;
  void reportDisplayUnplugged(bool unplugged) override;
  bool hasNoBuiltInDisplay() const override;

 private:
  JMRoomOperationsContext& room_;
  std::unique_ptr<JRRoomIdleStatusHelper> roomIdleStatusHelper_;
  std::unique_ptr<JMPPasscodeWarning> passcodeWarning_;
  std::unique_ptr<JRRoomWarningsHelper> roomWarningsHelper_;
  std::unique_ptr<JMPDisplayUtilHelper> displayHelper_;
  // The desktop's screen saver, watched for the workspace's screens-did-sleep and screens-did-wake
  // notifications while the display object lives.
  std::unique_ptr<platform::ScreenSaver> screensSleepWatch_;
  std::unique_ptr<JRDovaScreensHelper> dovaScreensHelper_;
  std::unique_ptr<JMRHealthReportHelper> healthReportHelper_;
  std::unique_ptr<JROperationTimeHelper> operationTimeHelper_;
  std::unique_ptr<JRGDPRHelper> gdprHelper_;
  std::unique_ptr<JRFaceCountHelper> faceCountHelper_;
};
