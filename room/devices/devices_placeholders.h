#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/dictionary.h"
#include "room/core/adapters/objects/screen_render_options.h"

// The device objects the room already holds or calls, until media devices and peripherals are
// built: the shared media object, peripherals, audio-processing defaults, HDMI capture, room
// profiles and the loader's camera and microphone access object. Each answers what a missing object
// answers and does nothing else; the few values a test steers are plain public fields. Building the
// subsystem replaces these declarations with the real classes. Everything runs on the main thread.

// The process-wide media object, reached through its shared accessor.
class JPPTMediaHelper {
 public:
  // Null until the devices subsystem exists; tests may install an instance.
  static JPPTMediaHelper* sharedMediaHelper() { return sharedSlot(); }
  static void setSharedForTesting(JPPTMediaHelper* helper) { sharedSlot() = helper; }
  void onDovaBoxLoginFinshed() {}
  void onDovaBoxLogoutFinshed() {}
  void notifyOnConfReady() {}
  void resetHandleEventDeviceNoCallback() {}
  void relayoutForScreenChange() {}
  void onMainScreenButtonsVisibilityChanged() {}
  std::optional<std::string> getExclusiveCameraName4Video() { return std::nullopt; }
  void onDeviceStatusChanged(int32_t, int32_t, int64_t) {}
  void onMicLevelChanged(int32_t) {}
  void onSpeakerLevelChanged(int32_t) {}
  void onSentProblemReport(const std::optional<std::string>&, int32_t) {}
  bool cancelAudioDiagTest() { return false; }
  void checkAndShowWarningForAllDefaultDevices() {}

 private:
  static JPPTMediaHelper*& sharedSlot() {
    static JPPTMediaHelper* helper = nullptr;
    return helper;
  }
};

class JRDeviceAccessAuthorizationHelper {
 public:
  void cleanup() {}
};

class JRExtentionHelper {
 public:
  void cleanup() {}
  bool isDeviceMicMuted() const { return false; }
};

class JRAudioSpecialProcess {
 public:
  void cleanup() {}
  void onDovaBoxLoginFinshed() {}
};

class JRHdmiDevicePluginHelper {
 public:
  void cleanup() {}
  void notifyOnConfReady() {}
  void onBlackMagicDataReady(bool) {}
  bool isHdmiDataReady() const { return hdmiDataReady; }
  void startLocalPresentation4AutoHdmi() {}
  void setIsAutoHdmiLocalSharingMeeting(bool v) { autoHdmiSharing = v; }
  bool isAutoHdmiLocalSharingMeeting() const { return autoHdmiSharing; }
  bool shouldStopMonitoringCaptureCard() const { return false; }
  bool hdmiDataReady = false;
  bool autoHdmiSharing = false;
};

// One room profile of the web portal.
class JRRoomsProfilesItem {
 public:
  std::string profileName() const { return name; }
  std::shared_ptr<JRScreenRenderAllOptions> renderOption() const { return option; }
  std::string name;
  std::shared_ptr<JRScreenRenderAllOptions> option = std::make_shared<JRScreenRenderAllOptions>();
};

class JRRoomsProfilesHelper {
 public:
  void cleanup() {}
  void onDovaBoxLoginFinshed() {}
  void onDovaBoxLogoutFinshed() {}
  void notifyOnConfReady() {}
  void notifyOnConfLeave() {}
  void onRoomProfileUpdate(const platform::Value&) {}
  const JRRoomsProfilesItem* currentRoomsProfile() const { return current; }
  const JRRoomsProfilesItem* current = nullptr;
};
