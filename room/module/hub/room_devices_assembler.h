#pragma once

// The devices assembler: it makes the peripheral bridge (with the HID library's environment,
// registered for the library while the bridge lives), the microphone gain rules, the HDMI capture
// monitor and the room profiles, owns them, and answers what they, the device manager and the
// media event hub need of the rest of the room from its context at the moment of each call. The hub
// also hands this host to the process-wide media event hub and to the device objects the controller
// link makes.
//
// Links to other subsystems (all read at the moment of the call): the controller link (its device
// manager, composer and connection state), operations (warnings, the health report, idle state),
// telephony (the SIP call and its registration), meetings and the host's meeting window (meeting
// state, audio mute, local sharing), the screens (the main television, the sign-in button) and the
// engine (the conference's audio API).
//
//   devices_ = std::make_unique<JMRoomDevicesAssembler>(room);
//   devices_->createExtentionHelper();   // and each other object at the hub's step for it
//   ...                                  // the hub passes room-wide events to the objects
//   devices_->releaseExtentionHelper();  // after the hub's clean-up of each object

#include <memory>
#include <optional>

#include "room/devices/audio_tests_host.h"
#include "room/devices/devices_host.h"
#include "room/devices/peripherals_host.h"
#include "room/module/hub/shared_host_registration.h"

class JMRemoteControlHelper;
class JPComposeCmdHelper;
class JMRoomScreensHost;
class JRRoomWarningsHelper;
class JMRHealthReportHelper;
class JMRoomMainVideoController;
class JRSIPCallHelper;
class JMIncomingCallViewController;
class JRRecyclingUseHelper;
class JMPDisplayUtilHelper;
class JRRoomHidEnvironment;
class JRExtentionHelper;
class JRHdmiDevicePluginHelper;
namespace room {
class JRAudioSpecialProcess;
class JRRoomsProfilesHelper;
}  // namespace room

struct JMRoomEvents;

// What the devices assembler needs of the room: room and meeting state, the screens' host (the
// idle state) and the objects device events go to (the controller link, the room warnings, the
// health report, the main television window, the room phone, the incoming-call cards, nightly
// maintenance, the display object). The room control hub is one; a test can give a small one of
// its own. Objects answer null while absent.
class JMRoomDevicesContext {
 public:
  // The room's ordered observer lists: each object this assembler makes is registered in them
  // when made and taken out before it is dropped.
  virtual JMRoomEvents& roomEvents() = 0;
  virtual bool isMeetingInProgress() const = 0;
  virtual bool isRoomLoggedOn() const = 0;
  virtual JMRoomScreensHost& screensHost() const = 0;
  virtual JMRemoteControlHelper* remoteControlHelper() const = 0;
  virtual JRRoomWarningsHelper* roomWarningsHelper() const = 0;
  virtual JMRHealthReportHelper* healthReportHelper() const = 0;
  virtual JMRoomMainVideoController* mainVideoController() const = 0;
  virtual JRSIPCallHelper* sipCallHelper() const = 0;
  virtual JMIncomingCallViewController* incomingCallController() const = 0;
  virtual JRRecyclingUseHelper* recyclingHelper() const = 0;
  virtual JMPDisplayUtilHelper* displayHelper() const = 0;

 protected:
  ~JMRoomDevicesContext() = default;
};

class JMRoomDevicesAssembler final : public room::JRDevicesHost,
                                public room::JRAudioTestsHost,
                                public room::JRPeripheralsHost {
 public:
  explicit JMRoomDevicesAssembler(JMRoomDevicesContext& room);
  ~JMRoomDevicesAssembler() override;
  JMRoomDevicesAssembler(const JMRoomDevicesAssembler&) = delete;
  JMRoomDevicesAssembler& operator=(const JMRoomDevicesAssembler&) = delete;

  // ---- The objects this assembler makes ----
  // Each is made once; null before its create* call and after its release* call, which drops an
  // object the hub has cleaned up.
  // The HID library works on the room's environment from here until the release.
  void createExtentionHelper();
  JRExtentionHelper* extentionHelper() const { return extentionHelper_.get(); }
  // Drops the bridge, then takes the environment back from the HID library and drops it.
  void releaseExtentionHelper();
  void createAudioSpecialProcess();
  room::JRAudioSpecialProcess* audioSpecialProcess() const { return audioSpecialProcess_.get(); }
  void releaseAudioSpecialProcess();
  void createHdmiPluginHelper();
  JRHdmiDevicePluginHelper* hdmiPluginHelper() const { return hdmiPluginHelper_.get(); }
  void releaseHdmiPluginHelper();
  void createRoomsProfilesHelper();
  room::JRRoomsProfilesHelper* roomsProfilesHelper() const { return roomsProfilesHelper_.get(); }
  void releaseRoomsProfilesHelper();
  // Drops whatever is left, in the reverse order of making.
  void releaseAll();

  room::JPRoomDeviceHelper* deviceHelper() override;
  IKitConfMgrAPI* confApi() override;
  // The controller link's composer and state.
  void notifyMediaDeviceUpdate() override;
  void notifyAllExceptJRCMediaDeviceUpdate() override;
  void notifyAllExceptSipMediaDeviceUpdate() override;
  void notifyPeripheralAudioStatus() override;
  void responseAdjustMediaDevice(bool success) override;
  void responseTestDevice(bool success, int32_t deviceType, bool isStop) override;
  void notifyTestSpeakerEnded(bool ended, int32_t volume) override;
  void notifyTestMicVolume(int32_t level) override;
  void notifyCameraIntelligentDova(bool enabled) override;
  void notifyRoomProfileList() override;
  void notifyTestMicRecordingStatus() override;
  bool hasControllerConnected() override;
  bool isControllerInSettings() override;
  bool isAECSettingOnJR() override;
  bool supportsMicrophoneSAP() override;
  // What the device reports read and tell.
  bool isSelfVideoMirrored() override;
  int32_t screenCount() override;
  void onAudioDeviceUpdated() override;
  bool updateDovaRoomsDeviceInfos() override;
  bool isMeetingInProgress() override;
  bool isRoomLoggedOn() override;
  bool isRunningAudioDiagTest() override;
  bool isRinging() override;
  bool isTestingMicrophone() override;
  bool isTestingSpeaker() override;
  void updateMicrophoneWarnings() override;
  void updateSpeakerWarnings() override;
  void updateCameraWarnings() override;
  void checkAndShowWarningForAllDefaultDevices() override;
  void onDeviceListUpdate(int32_t type) override;
  // The settings window's audio sink.
  void onMicLevelChanged(int32_t level) override;
  void onSpeakerLevelChanged(int32_t level) override;
  void onSoundStatusChanged(uint32_t status, uint32_t handle) override;
  void onDeviceStatusChanged(uint32_t command, uint32_t value) override;
  void onSpeakerVolumeChanged(float volume, bool persistent) override;
  void onMicVolumeChanged(float volume, bool persistent) override;
  void onSelectedDeviceChanged(const std::string& id, const std::string& name, const std::string& alias,
                               int32_t type) override;
  void onAECChanged(bool aecDisabled) override;
  void onHRRChanged(bool on) override;
  bool updateDovaRoomsProfileInfos(const std::string& profileID) override;
  bool needsSpecialMicrophoneProcess() override;
  void onControllerSetMicrophoneVolume(float volume) override;
  void onControllerEnableMicrophoneAGC(bool enabled) override;
  // The echo-cancellation choice.
  void notifyJRCAECStatusUpdate() override;
  // The peripheral bridge, as the device manager and the media event hub reach it.
  void updateDefaultMicName(const std::string& name) override;
  void onRestartDevice() override;
  int32_t micAuthorizationStatus() override;
  // What the peripheral bridge, the HDMI capture monitor and the access object need of the room.
  bool isInSIPCall() override;
  bool isSIPCallMuted() override;
  void muteSIPCall(bool mute) override;
  bool isNormalVideoMeeting() override;
  bool isMeetingAudioMuted() override;
  bool requestUpdateMyAudioFromPeripheral(int32_t status) override;
  void acceptsFirstCall() override;
  void declinesFirstCall() override;
  int32_t remoteShareInstructionType() override;
  bool startLocalPresentMeeting(int32_t minutes, const std::string& password, bool forShareLaptop,
                                bool supportPresetShareInstructionType, int32_t shareInstructionType) override;
  void goingToBeLocalShareMeetingAndSwitchUI(bool switchUI, bool notifyJRC, bool isStarting) override;

  // The room warnings and the health report (room_devices_assembler_reports.cpp).
  void reportDeviceNotFound(int32_t type, bool notFound) override;
  void reportDeviceSelectedRemoved(int32_t type, const std::string& defaultName) override;
  void reportErrorOfDevice(int32_t type, int32_t event) override;
  void reportNoCallbackOfDevice(int32_t type) override;
  void clearNoCallBackWarning(int32_t type) override;
  void reportDeviceHasBluetoothIssue(int32_t type, bool issue) override;
  void reportRoboticAudioIssueOfDevice(int32_t type) override;
  void reportWarningUnauthorized(int32_t type) override;
  void reportNoMicrophone(bool none) override;
  void reportNoSpeaker(bool none) override;
  void reportNoCamera(bool none) override;
  void reportMicNoCallBack(bool noCallback) override;
  void reportSelectedMicrophoneName(const std::string& name) override;
  void reportSelectedSpeakerName(const std::string& name) override;
  void reportSelectedCameraName(const std::string& name) override;
  void reportSelectedMicrophoneRemoved(bool removed) override;
  void reportSelectedSpeakerRemoved(bool removed) override;
  void reportSelectedCameraRemoved(bool removed) override;
  void reportCameraAuthorization(bool unauthorized) override;
  void reportMicrophoneAuthorization(bool unauthorized) override;

  // The audio tests (room_devices_assembler_audio_tests.cpp).
  room::JRAudioTestsHost* audioTestsHost() override { return this; }
  bool isJRIdleNow() override;
  bool isDisableAutomaticallyAudioDiagTest() override;
  void notifyAudioCheckupStatus() override;
  void reportJRAudioDiagTestResult(int32_t result) override;
  void reportJRAudioEchoTest(int32_t echoLevel) override;
  void reportAudioDiagTestStatus(bool passed) override;
  void logAudioAllTestStarted(int32_t trigger) override;
  void logAudioAllTestStopped(int32_t echoLevel, int32_t trigger) override;
  void logAudioSingleTestStarted(int32_t caseId, const std::string& name, int32_t version) override;
  void logAudioSingleTestStopped(int32_t caseId, const std::string& name, int32_t version) override;
  void logAudioSingleTestResult(int32_t caseId, const std::string& name, int32_t result, const std::string& reason,
                                const std::string& logFolder) override;
  std::optional<appkit::Rect> mainVideoScreenFrame() override;
  void dismissScreenSaver() override;
  void updateLoginButton(bool inAlert) override;
  std::optional<appkit::Rect> visibleExitButtonFrame() override;
  std::optional<appkit::Rect> visibleSignOutButtonFrame() override;
  bool isDeviceMicMuted() override;

 private:
  JMRemoteControlHelper* link() const;
  JPComposeCmdHelper* composer() const;

  JMRoomDevicesContext& room_;
  // Declared in the order they are made; they go in the reverse order (the environment last, after
  // the HID library has been given its own back).
  std::unique_ptr<JRRoomHidEnvironment> hidEnvironment_;
  std::optional<JMRoomSharedHostRegistration> hidEnvironmentHost_;
  std::unique_ptr<JRExtentionHelper> extentionHelper_;
  std::unique_ptr<room::JRAudioSpecialProcess> audioSpecialProcess_;
  std::unique_ptr<JRHdmiDevicePluginHelper> hdmiPluginHelper_;
  std::unique_ptr<room::JRRoomsProfilesHelper> roomsProfilesHelper_;

 public:
  bool isAirPlayClientConnected() override;
  bool isAutoIntelligentDovaEnabled() override;
  std::string accountEmail() override;
  bool isPSTNCalloutMeeting() override;
  void onAudioTimestampIssue(int32_t /*type*/) override;
  void onCameraChangedWithResult(int32_t /*status*/) override;
  bool canControlMyCamera() override;
  std::optional<int32_t> cameraMovingSpeedPercentage() override;
  void notifyUpdateScreenPolicy() override;
  void updateScreensMirrorState() override;
  void logRoomProfile(int32_t /*trigger*/, bool /*switchedToDisconnected*/, bool /*inMeeting*/) override;

 public:
  bool isOSAutoLoginEnabled() override;
  void onAudioDiagTestFailed() override;
  void unmuteDeviceMic() override;

 public:
};
