#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/dictionary.h"
#include "room/core/adapters/objects/screen_render_options.h"

namespace us::dova::virodizazare {
class PTSettingsDeviceInfos;
}

// The device objects the room already holds or calls, until media devices and peripherals are
// built: the shared media object with its audio self-test, the controller link's device manager,
// peripherals, audio-processing defaults, HDMI capture, room profiles and the loader's camera and
// microphone access object. Each answers what a missing object answers and does nothing else; the
// few values a test steers are plain public fields. Building the subsystem replaces these
// declarations with the real classes. Everything runs on the main thread.

// The audio self-test as controllers see it: idle, never run.
class JRAudioDiagTestHelper {
 public:
  int32_t getAudioDiagTestUIStatus() const { return uiStatus; }
  int32_t getAudioDiagTestOperationCountdown() const { return 0; }
  int32_t getAudioDiagTestProgressPercentage() const { return 0; }
  bool canRestartSystemOnAudioDiagTestFailed() const { return false; }
  int32_t lastAECLevel() const { return 0; }
  std::string lastTestTime() const { return ""; }
  int32_t uiStatus = 0;
};

// The microphone recording test: never recording (TestMicStatus MIC_RECORD_TEST_STATUS_NONE).
class JRMicRecordingTestHelper {
 public:
  int32_t testMicStatus() const { return 1; }
};

// The controller link's device manager, created and cleaned up by the link's utility object.
class JPRoomDeviceHelper {
 public:
  void cleanup() {}
  void updateMicrophoneSettings2Device() {}
  void updateSpeakerVolumeSetting() {}
  // Fills the device lists and selections; with no device manager the lists stay empty.
  bool verifyAndUpdateDeviceInfos(us::dova::virodizazare::PTSettingsDeviceInfos*) { return true; }
  bool updateDeviceInfos(us::dova::virodizazare::PTSettingsDeviceInfos*, bool /*useCachedData*/) { return true; }
  // 0 ends the microphone recording test, 1 the speaker test.
  void stopTestDevice(int32_t) {}
  void cleanupSelectedSpeaker() {}
  void notifySipDeviceUpdate() {}
  void notifyWebDeviceUpdate() {}
  void onDovaBoxLoginFinshed() {}
  JRMicRecordingTestHelper* micRecordingTestHelper() { return &micRecordingTest_; }
  std::optional<std::string> getSelectedCameraID() const { return std::nullopt; }
  bool getCameraIntelligentDoduSupported(bool*, bool*) const { return false; }

 private:
  JRMicRecordingTestHelper micRecordingTest_;
};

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
  bool cancelAudioDiagTest() { return false; }
  void checkAndShowWarningForAllDefaultDevices() {}
  JRAudioDiagTestHelper* audioDiagTestHelper() { return &audioDiagTest; }
  // Whether the room rings while phone call-out numbers are being called.
  bool ringInPSTNCall() const { return false; }
  JRAudioDiagTestHelper audioDiagTest;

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

// One room profile as controllers are told of it.
struct JRRoomsProfileEntry {
  bool isValid = true;
  std::string profileID;
  std::string profileName;
  bool isSelected = false;
  std::vector<int32_t> issueList;  // device types with an issue: 0 microphone, 1 speaker, 2 camera
};

class JRRoomsProfilesHelper {
 public:
  std::vector<JRRoomsProfileEntry> roomsProfilesList() const { return profiles; }
  std::vector<JRRoomsProfileEntry> profiles;
  void cleanup() {}
  void onDovaBoxLoginFinshed() {}
  void onDovaBoxLogoutFinshed() {}
  void notifyOnConfReady() {}
  void notifyOnConfLeave() {}
  void onRoomProfileUpdate(const platform::Value&) {}
  const JRRoomsProfilesItem* currentRoomsProfile() const { return current; }
  const JRRoomsProfilesItem* current = nullptr;
};
