/*
 * Declares one object that stands behind three host interfaces, so the device manager, the audio
 * tests and the peripheral code all reach the same room through it. A call comes in through an
 * interface and is answered from whatever the hub can reach at that moment. Pointers handed out
 * are borrowed and may be null, and missing room objects give neutral answers instead of errors.
 * Callers therefore have to treat false, 0 and an empty optional as possibly meaning that nobody
 * was there to ask.
 */
#pragma once

// The room's side of the media devices: what the device manager, the media event hub and the room
// profiles need of the rest of the room, answered from the room control hub's objects. The hub owns
// one and hands it to the devices objects it creates and to the process-wide media event hub.

#include "room/devices/audio_tests_host.h"
#include "room/devices/devices_host.h"
#include "room/devices/peripherals_host.h"

// Pointers and references are all this header needs of these types, so declaring them is enough
// and users of the header don't pull in their full definitions.
class JMRoomControlHelper;
class JMRemoteControlHelper;
class JPComposeCmdHelper;

// With three bases, a pointer to one interface may differ in address from a pointer to another.
// Convert through the class or use audioTestsHost(), not a raw cast between the interfaces.
class JMRoomDevicesHost final : public room::JRDevicesHost,
                                public room::JRAudioTestsHost,
                                public room::JRPeripheralsHost {
 public:
  explicit JMRoomDevicesHost(JMRoomControlHelper& hub) : hub_(hub) {}

  // Null without a controller link, so what the devices code can do with it depends on the link
  // being there at that moment.
  room::JPRoomDeviceHelper* deviceHelper() override;
  // Null until the engine's sink can supply it. Ask again for each use, as a kept pointer would
  // miss a change.
  IKitConfMgrAPI* confApi() override;
  // The controller link's composer and state.
  void notifyMediaDeviceUpdate() override;
  void notifyAllExceptJRCMediaDeviceUpdate() override;
  void notifyAllExceptSipMediaDeviceUpdate() override;
  void notifyPeripheralAudioStatus() override;
  // The response methods carry the outcome of a request back to the controller side, whereas the
  // notify methods send news nobody asked for.
  void responseAdjustMediaDevice(bool success) override;
  void responseTestDevice(bool success, int32_t deviceType, bool isStop) override;
  void notifyTestSpeakerEnded(bool ended, int32_t volume) override;
  void notifyTestMicVolume(int32_t level) override;
  void notifyCameraIntelligentDova(bool enabled) override;
  void notifyRoomProfileList() override;
  void notifyTestMicRecordingStatus() override;
  bool hasControllerConnected() override;
  // False when there is no link at all, so it doesn't imply that a controller is connected and
  // showing something else.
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
  // Level and volume are different things here: the level goes to the settings sink, the volume
  // below to the room profiles.
  void onSpeakerLevelChanged(int32_t level) override;
  void onSpeakerVolumeChanged(float volume, bool persistent) override;
  void onMicVolumeChanged(float volume, bool persistent) override;
  void onSelectedDeviceChanged(const std::string& id, const std::string& name, const std::string& alias,
                               int32_t type) override;
  // The flag is true for disabled, so switching echo cancellation on is reported as false.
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
  // May be 0 for want of an access object, so don't read 0 as an answer from the system without
  // knowing that the object exists.
  int32_t micAuthorizationStatus() override;
  // What the peripheral bridge, the HDMI capture monitor and the access object need of the room.
  bool isInSIPCall() override;
  bool isSIPCallMuted() override;
  void muteSIPCall(bool mute) override;
  bool isNormalVideoMeeting() override;
  bool isMeetingAudioMuted() override;
  // Returns the action object's own answer, or false when there is none; the caller must not
  // assume that the mute state has changed.
  bool requestUpdateMyAudioFromPeripheral(int32_t status) override;
  void acceptsFirstCall() override;
  void declinesFirstCall() override;
  int32_t remoteShareInstructionType() override;
  bool startLocalPresentMeeting(int32_t minutes, const std::string& password, bool forShareLaptop,
                                bool supportPresetShareInstructionType, int32_t shareInstructionType) override;
  void goingToBeLocalShareMeetingAndSwitchUI(bool switchUI, bool notifyJRC, bool isStarting) override;

  // The room warnings and the health report (room_devices_host_reports.cpp).
  void reportDeviceNotFound(int32_t type, bool notFound) override;
  void reportDeviceSelectedRemoved(int32_t type, const std::string& defaultName) override;
  void reportErrorOfDevice(int32_t type, int32_t event) override;
  void reportNoCallbackOfDevice(int32_t type) override;
  // Takes back what reportNoCallbackOfDevice raised, so it must be given the same type.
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
  // The parameter name gives the sense, not the method name: true is refused access.
  void reportCameraAuthorization(bool unauthorized) override;
  void reportMicrophoneAuthorization(bool unauthorized) override;

  // The audio tests (room_devices_host_audio_tests.cpp).
  room::JRAudioTestsHost* audioTestsHost() override { return this; }
  bool isJRIdleNow() override;
  bool isDisableAutomaticallyAudioDiagTest() override;
  void notifyAudioCheckupStatus() override;
  // This numeric result is for the health report, while reportAudioDiagTestStatus below takes a
  // bool for the room warnings.
  void reportJRAudioDiagTestResult(int32_t result) override;
  void reportJRAudioEchoTest(int32_t echoLevel) override;
  void reportAudioDiagTestStatus(bool passed) override;
  void logAudioAllTestStarted(int32_t trigger) override;
  void logAudioAllTestStopped(int32_t echoLevel, int32_t trigger) override;
  void logAudioSingleTestStarted(int32_t caseId, const std::string& name, int32_t version) override;
  void logAudioSingleTestStopped(int32_t caseId, const std::string& name, int32_t version) override;
  void logAudioSingleTestResult(int32_t caseId, const std::string& name, int32_t result, const std::string& reason,
                                const std::string& logFolder) override;
  // The three frame methods return an empty optional when there is nothing to point at, so an
  // overlay can be left out instead of drawn at a wrong place.
  std::optional<appkit::Rect> mainVideoScreenFrame() override;
  void dismissScreenSaver() override;
  void updateLoginButton(bool inAlert) override;
  std::optional<appkit::Rect> visibleExitButtonFrame() override;
  std::optional<appkit::Rect> visibleSignOutButtonFrame() override;
  // Answers for the peripheral's own microphone, which is separate from the SIP call's and the
  // meeting's mute states above.
  bool isDeviceMicMuted() override;

 private:
  // Looks up the link through the hub each time; the result is borrowed, can be null and shouldn't
  // be stored.
  JMRemoteControlHelper* link() const;
  JPComposeCmdHelper* composer() const;

  // A reference can't be empty or pointed elsewhere, so the hub has to outlive this object, and
  // the methods use it without a null test.
  JMRoomControlHelper& hub_;

 public:
  bool isAirPlayClientConnected() override;
  bool isAutoIntelligentDovaEnabled() override;
  std::string accountEmail() override;
  bool isPSTNCalloutMeeting() override;
  void onAudioTimestampIssue(int32_t /*type*/) override;
  void onCameraChangedWithResult(int32_t /*status*/) override;
  bool canControlMyCamera() override;
  // Empty when there is no meeting or the camera can't set its speed; a percentage is returned
  // only when both conditions hold.
  std::optional<int32_t> cameraMovingSpeedPercentage() override;
  void notifyUpdateScreenPolicy() override;
  void updateScreensMirrorState() override;
  void logRoomProfile(int32_t /*trigger*/, bool /*switchedToDisconnected*/, bool /*inMeeting*/) override;

 public:
  bool isOSAutoLoginEnabled() override;
  void onAudioDiagTestFailed() override;
  // Works on the peripheral alone and leaves the call's and the meeting's mute states to their own
  // methods.
  void unmuteDeviceMic() override;

 public:
};
