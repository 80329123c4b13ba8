#pragma once

// What the room's media devices need of the rest of the room module, in one place.
//
// The device manager (JPRoomDeviceHelper) chooses and adjusts the room's microphones, speakers and
// cameras through the engine, and tells others what changed: the controllers, the SIP phone and the
// web portal (through the controller link's composer), the health report, the media event hub's
// warnings, the peripheral bridge and the room profiles. It also asks a few facts of them before it
// lets a device go (is a controller in its settings page, is the room ringing, is a test running).
// The assembly implements this interface over the objects it owns and hands it to the manager:
//
//   class JRDevicesHostImpl : public room::JRDevicesHost {
//     IKitConfMgrAPI* confApi() override { return CMXPTUI::GetInstance() ? ...->GetConfAppApi() : nullptr; }
//     void notifyMediaDeviceUpdate() override { if (auto* c = composer()) c->notifyMediaDeviceUpdate(); }
//     ...
//   };
//   auto devices = std::make_unique<room::JPRoomDeviceHelper>(host);
//
// Every call arrives on the main thread. Each receiver the host reaches may be missing (not created
// yet, or cleaned up): the host then does nothing and answers NO, as a message to nil does. Every
// operation is pure, so the compiler names any link the assembly forgets.

#include <cstdint>
#include <optional>
#include <string>

class IKitConfMgrAPI;

namespace room {

class JPRoomDeviceHelper;
class JRAudioTestsHost;

class JRDevicesHost {
 public:
  virtual ~JRDevicesHost() = default;

  // --- The device manager, which the controller link owns; null before it exists and after ---
  virtual JPRoomDeviceHelper* deviceHelper() = 0;

  // --- The engine ---
  // The engine's conference interface, which hands out the audio, video and capture-card
  // interfaces; null before the engine is bound.
  virtual IKitConfMgrAPI* confApi() = 0;

  // --- Controllers, SIP phone and web portal (the controller link's composer) ---
  // The device state went to controllers, SIP phone and web report (0.1 s later), to the SIP phone and
  // web report only (0.1 s later), or to controllers and web report at once.
  virtual void notifyMediaDeviceUpdate() = 0;
  virtual void notifyAllExceptJRCMediaDeviceUpdate() = 0;
  virtual void notifyAllExceptSipMediaDeviceUpdate() = 0;
  virtual void notifyPeripheralAudioStatus() = 0;
  // The room-level answer to a device-setting request (result 0 for success, 1 for failure).
  virtual void responseAdjustMediaDevice(bool /*success*/) = 0;
  virtual void responseTestDevice(bool /*success*/, int32_t /*deviceType*/, bool /*isStop*/) = 0;
  // A speaker test ended (ended YES, volume 0) or reports its level (ended NO).
  virtual void notifyTestSpeakerEnded(bool /*ended*/, int32_t /*volume*/) = 0;
  virtual void notifyCameraIntelligentDova(bool /*enabled*/) = 0;
  // The level of the microphone under a controller's test.
  virtual void notifyTestMicVolume(int32_t /*level*/) = 0;

  // --- The controller link ---
  virtual bool hasControllerConnected() = 0;
  virtual bool isControllerInSettings() = 0;
  // Capabilities the connected controller announced.
  virtual bool isAECSettingOnJR() = 0;
  virtual bool supportsMicrophoneSAP() = 0;

  // --- The room ---
  virtual bool isMeetingInProgress() = 0;
  virtual bool isRoomLoggedOn() = 0;
  // The screen-share receiver has a client (the host's common-action object).
  virtual bool isAirPlayClientConnected() = 0;
  // The web portal's automatic intelligent-framing option.
  virtual bool isAutoIntelligentDovaEnabled() = 0;
  // The room's account e-mail (the controller link's room data), "" when unknown.
  virtual std::string accountEmail() = 0;
  // The meeting in progress is a phone call-out meeting (the host's meeting data).
  virtual bool isPSTNCalloutMeeting() = 0;

  // --- The media event hub ---
  virtual bool isRunningAudioDiagTest() = 0;
  virtual bool isRinging() = 0;
  virtual bool isTestingMicrophone() = 0;
  virtual bool isTestingSpeaker() = 0;
  virtual void updateMicrophoneWarnings() = 0;
  virtual void updateSpeakerWarnings() = 0;
  virtual void updateCameraWarnings() = 0;
  virtual void checkAndShowWarningForAllDefaultDevices() = 0;

  // --- The room warnings (device types 0 microphone, 1 speaker, 2 camera) ---
  virtual void reportDeviceNotFound(int32_t /*type*/, bool /*notFound*/) = 0;
  virtual void reportDeviceSelectedRemoved(int32_t /*type*/, const std::string& /*defaultName*/) = 0;
  virtual void reportErrorOfDevice(int32_t /*type*/, int32_t /*event*/) = 0;
  virtual void reportNoCallbackOfDevice(int32_t /*type*/) = 0;
  virtual void clearNoCallBackWarning(int32_t /*type*/) = 0;
  virtual void reportDeviceHasBluetoothIssue(int32_t /*type*/, bool /*issue*/) = 0;
  virtual void reportRoboticAudioIssueOfDevice(int32_t /*type*/) = 0;
  virtual void reportAudioDiagTestStatus(bool /*passed*/) = 0;

  // --- The health report ---
  virtual void reportNoMicrophone(bool /*none*/) = 0;
  virtual void reportNoSpeaker(bool /*none*/) = 0;
  virtual void reportNoCamera(bool /*none*/) = 0;
  virtual void reportMicNoCallBack(bool /*noCallback*/) = 0;
  virtual void reportSelectedMicrophoneName(const std::string& /*name*/) = 0;
  virtual void reportSelectedSpeakerName(const std::string& /*name*/) = 0;
  virtual void reportSelectedCameraName(const std::string& /*name*/) = 0;
  virtual void reportSelectedMicrophoneRemoved(bool /*removed*/) = 0;
  virtual void reportSelectedSpeakerRemoved(bool /*removed*/) = 0;
  virtual void reportSelectedCameraRemoved(bool /*removed*/) = 0;

  // --- The peripheral bridge ---
  virtual void updateDefaultMicName(const std::string& /*name*/) = 0;
  // Restart the USB speakerphone: a device stopped giving callbacks.
  virtual void onRestartDevice() = 0;

  // --- Others the media event hub tells ---
  // The nightly maintenance: the audio timestamps of a device (0 microphone, 1 speaker) went wrong.
  virtual void onAudioTimestampIssue(int32_t /*type*/) = 0;
  // The host's common-action object: the camera status changed.
  virtual void onCameraChangedWithResult(int32_t /*status*/) = 0;
  // The settings window's audio sink: levels and volumes.
  virtual void onMicLevelChanged(int32_t /*level*/) = 0;
  virtual void onSpeakerLevelChanged(int32_t /*level*/) = 0;
  // A sound the engine played changed status (finished): the settings window's speaker test plays
  // its sound again until the person stops it.
  virtual void onSoundStatusChanged(uint32_t /*status*/, uint32_t /*handle*/) = 0;
  // A microphone, speaker or camera came, went or changed (the engine's device commands 1 to 3 with
  // their values): an open settings window rebuilds its lists.
  virtual void onDeviceStatusChanged(uint32_t /*command*/, uint32_t /*value*/) = 0;
  // The room profiles: the device list of a type changed.
  virtual void onDeviceListUpdate(int32_t /*type*/) = 0;

  // --- What the device reports read and tell ---
  // The host's meeting data: whether the room may steer its own camera, and the stored pan-tilt
  // speed when the camera supports setting one.
  virtual bool canControlMyCamera() = 0;
  virtual std::optional<int32_t> cameraMovingSpeedPercentage() = 0;
  // The synchronised self-view mirror option.
  virtual bool isSelfVideoMirrored() = 0;
  // The microphone access state of the device access object (0 granted, 1 refused, 2 not decided).
  virtual int32_t micAuthorizationStatus() = 0;
  virtual int32_t screenCount() = 0;
  // The SIP registration hears that the audio devices changed.
  virtual void onAudioDeviceUpdated() = 0;
  // The room-application adapter builds the web record (updateWebDeviceInfos) and sends it.
  virtual bool updateDovaRoomsDeviceInfos() = 0;

  // --- What the room profiles tell others ---
  // Controllers get the profile list (the composer builds it from the profiles object).
  virtual void notifyRoomProfileList() = 0;
  virtual void notifyTestMicRecordingStatus() = 0;
  // The web portal learns the room's selected profile; false when it could not be sent.
  virtual bool updateDovaRoomsProfileInfos(const std::string& /*profileID*/) = 0;
  // The meeting window re-reads its screen policy; the display manager updates the mirror state.
  virtual void notifyUpdateScreenPolicy() = 0;
  virtual void updateScreensMirrorState() = 0;
  // The usage event of a profile applied (trigger 1 the web, 0 a controller).
  virtual void logRoomProfile(int32_t /*trigger*/, bool /*switchedToDisconnected*/, bool /*inMeeting*/) = 0;

  // --- The special microphone processing object (the hub's) ---
  virtual bool needsSpecialMicrophoneProcess() = 0;
  virtual void onControllerSetMicrophoneVolume(float /*volume*/) = 0;
  virtual void onControllerEnableMicrophoneAGC(bool /*enabled*/) = 0;

  // --- The room profiles (the hub's); called whatever the adjustment's result ---
  virtual void onSpeakerVolumeChanged(float /*volume*/, bool /*persistent*/) = 0;
  virtual void onMicVolumeChanged(float /*volume*/, bool /*persistent*/) = 0;
  virtual void onSelectedDeviceChanged(const std::string& /*id*/, const std::string& /*name*/,
                                       const std::string& /*alias*/, int32_t /*type*/) = 0;
  virtual void onAECChanged(bool /*aecDisabled*/) = 0;
  virtual void onHRRChanged(bool /*on*/) = 0;

  // --- The audio tests (audio_tests_host.h); null where the room has none ---
  virtual JRAudioTestsHost* audioTestsHost() = 0;
  // --- The echo-cancellation choice ---
  // Controllers hear the room's media-device state again: the echo-cancellation decision changed by itself.
  virtual void notifyJRCAECStatusUpdate() = 0;
};

}  // namespace room
