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
// operation has that answer as its default, so a host overrides only what it has.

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
  virtual JPRoomDeviceHelper* deviceHelper() { return nullptr; }

  // --- The engine ---
  // The engine's conference interface, which hands out the audio, video and capture-card
  // interfaces; null before the engine is bound.
  virtual IKitConfMgrAPI* confApi() { return nullptr; }

  // --- Controllers, SIP phone and web portal (the controller link's composer) ---
  // The device state went to controllers, SIP phone and web report (0.1 s later), to the SIP phone and
  // web report only (0.1 s later), or to controllers and web report at once.
  virtual void notifyMediaDeviceUpdate() {}
  virtual void notifyAllExceptJRCMediaDeviceUpdate() {}
  virtual void notifyAllExceptSipMediaDeviceUpdate() {}
  virtual void notifyPeripheralAudioStatus() {}
  // The room-level answer to a device-setting request (result 0 for success, 1 for failure).
  virtual void responseAdjustMediaDevice(bool /*success*/) {}
  virtual void responseTestDevice(bool /*success*/, int32_t /*deviceType*/, bool /*isStop*/) {}
  // A speaker test ended (ended YES, volume 0) or reports its level (ended NO).
  virtual void notifyTestSpeakerEnded(bool /*ended*/, int32_t /*volume*/) {}
  virtual void notifyCameraIntelligentDova(bool /*enabled*/) {}
  // The level of the microphone under a controller's test.
  virtual void notifyTestMicVolume(int32_t /*level*/) {}

  // --- The controller link ---
  virtual bool hasControllerConnected() { return false; }
  virtual bool isControllerInSettings() { return false; }
  // Capabilities the connected controller announced.
  virtual bool isAECSettingOnJR() { return false; }
  virtual bool supportsMicrophoneSAP() { return false; }

  // --- The room ---
  virtual bool isMeetingInProgress() { return false; }
  virtual bool isRoomLoggedOn() { return false; }
  // The screen-share receiver has a client (the host's common-action object).
  virtual bool isAirPlayClientConnected() { return false; }
  // The web portal's automatic intelligent-framing option.
  virtual bool isAutoIntelligentDovaEnabled() { return false; }
  // The room's account e-mail (the controller link's room data), "" when unknown.
  virtual std::string accountEmail() { return {}; }
  // The meeting in progress is a phone call-out meeting (the host's meeting data).
  virtual bool isPSTNCalloutMeeting() { return false; }

  // --- The media event hub ---
  virtual bool isRunningAudioDiagTest() { return false; }
  virtual bool isRinging() { return false; }
  virtual bool isTestingMicrophone() { return false; }
  virtual bool isTestingSpeaker() { return false; }
  virtual void updateMicrophoneWarnings() {}
  virtual void updateSpeakerWarnings() {}
  virtual void updateCameraWarnings() {}
  virtual void checkAndShowWarningForAllDefaultDevices() {}

  // --- The room warnings (device types 0 microphone, 1 speaker, 2 camera) ---
  virtual void reportDeviceNotFound(int32_t /*type*/, bool /*notFound*/) {}
  virtual void reportDeviceSelectedRemoved(int32_t /*type*/, const std::string& /*defaultName*/) {}
  virtual void reportErrorOfDevice(int32_t /*type*/, int32_t /*event*/) {}
  virtual void reportNoCallbackOfDevice(int32_t /*type*/) {}
  virtual void clearNoCallBackWarning(int32_t /*type*/) {}
  virtual void reportDeviceHasBluetoothIssue(int32_t /*type*/, bool /*issue*/) {}
  virtual void reportRoboticAudioIssueOfDevice(int32_t /*type*/) {}
  virtual void reportAudioDiagTestStatus(bool /*passed*/) {}

  // --- The health report ---
  virtual void reportNoMicrophone(bool /*none*/) {}
  virtual void reportNoSpeaker(bool /*none*/) {}
  virtual void reportNoCamera(bool /*none*/) {}
  virtual void reportMicNoCallBack(bool /*noCallback*/) {}
  virtual void reportSelectedMicrophoneName(const std::string& /*name*/) {}
  virtual void reportSelectedSpeakerName(const std::string& /*name*/) {}
  virtual void reportSelectedCameraName(const std::string& /*name*/) {}
  virtual void reportSelectedMicrophoneRemoved(bool /*removed*/) {}
  virtual void reportSelectedSpeakerRemoved(bool /*removed*/) {}
  virtual void reportSelectedCameraRemoved(bool /*removed*/) {}

  // --- The peripheral bridge ---
  virtual void updateDefaultMicName(const std::string& /*name*/) {}
  // Restart the USB speakerphone: a device stopped giving callbacks.
  virtual void onRestartDevice() {}

  // --- Others the media event hub tells ---
  // The nightly maintenance: the audio timestamps of a device (0 microphone, 1 speaker) went wrong.
  virtual void onAudioTimestampIssue(int32_t /*type*/) {}
  // The host's common-action object: the camera status changed.
  virtual void onCameraChangedWithResult(int32_t /*status*/) {}
  // The settings window's audio sink: levels and volumes.
  virtual void onMicLevelChanged(int32_t /*level*/) {}
  virtual void onSpeakerLevelChanged(int32_t /*level*/) {}
  // The room profiles: the device list of a type changed.
  virtual void onDeviceListUpdate(int32_t /*type*/) {}

  // --- What the device reports read and tell ---
  // The host's meeting data: whether the room may steer its own camera, and the stored pan-tilt
  // speed when the camera supports setting one.
  virtual bool canControlMyCamera() { return false; }
  virtual std::optional<int32_t> cameraMovingSpeedPercentage() { return std::nullopt; }
  // The synchronised self-view mirror option.
  virtual bool isSelfVideoMirrored() { return false; }
  // The microphone access state of the device access object (0 granted, 1 refused, 2 not decided).
  virtual int32_t micAuthorizationStatus() { return 0; }
  virtual int32_t screenCount() { return 0; }
  // The SIP registration hears that the audio devices changed.
  virtual void onAudioDeviceUpdated() {}
  // The room-application adapter builds the web record (updateWebDeviceInfos) and sends it.
  virtual bool updateDovaRoomsDeviceInfos() { return false; }

  // --- What the room profiles tell others ---
  // Controllers get the profile list (the composer builds it from the profiles object).
  virtual void notifyRoomProfileList() {}
  virtual void notifyTestMicRecordingStatus() {}
  // The web portal learns the room's selected profile; false when it could not be sent.
  virtual bool updateDovaRoomsProfileInfos(const std::string& /*profileID*/) { return false; }
  // The meeting window re-reads its screen policy; the display manager updates the mirror state.
  virtual void notifyUpdateScreenPolicy() {}
  virtual void updateScreensMirrorState() {}
  // The usage event of a profile applied (trigger 1 the web, 0 a controller).
  virtual void logRoomProfile(int32_t /*trigger*/, bool /*switchedToDisconnected*/, bool /*inMeeting*/) {}

  // --- The special microphone processing object (the hub's) ---
  virtual bool needsSpecialMicrophoneProcess() { return false; }
  virtual void onControllerSetMicrophoneVolume(float /*volume*/) {}
  virtual void onControllerEnableMicrophoneAGC(bool /*enabled*/) {}

  // --- The room profiles (the hub's); called whatever the adjustment's result ---
  virtual void onSpeakerVolumeChanged(float /*volume*/, bool /*persistent*/) {}
  virtual void onMicVolumeChanged(float /*volume*/, bool /*persistent*/) {}
  virtual void onSelectedDeviceChanged(const std::string& /*id*/, const std::string& /*name*/,
                                       const std::string& /*alias*/, int32_t /*type*/) {}
  virtual void onAECChanged(bool /*aecDisabled*/) {}
  virtual void onHRRChanged(bool /*on*/) {}

  // --- The audio tests (audio_tests_host.h); null where the room has none ---
  virtual JRAudioTestsHost* audioTestsHost() { return nullptr; }
  // --- The echo-cancellation choice ---
  // Controllers hear the room's media-device state again: the echo-cancellation decision changed by itself.
  virtual void notifyJRCAECStatusUpdate() {}
};

}  // namespace room
