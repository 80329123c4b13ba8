#pragma once

// The room's media event hub: one process-wide object that receives the engine's device events
// (devices coming, going and failing, sounds ending, voice heard, audio levels, problem reports) and
// routes each to its receivers in a fixed order: room warnings and health report, controllers,
// room profiles, the saved-volume stores and the microphone tests. It is also the one door through
// which the room rings and runs its audio tests, and it answers a few device questions from the
// device manager.
//
// Three rules are its own: a device that gives no callbacks asks the speakerphone to restart once per
// episode; a burst of microphone and speaker events gives one Bluetooth pairing check 0.5 s after
// the last; and the default-device warnings.
//
//   JPPTMediaHelper* hub = JPPTMediaHelper::sharedMediaHelper();
//   hub->setHost(&devicesHost);          // the assembly, once the room's objects exist
//   hub->onDeviceStatusChanged(1, 3, 0);  // from the engine sink
//   hub->startRinging();
//
// Everything runs on the main thread. Receivers come through the host (devices_host.h); without a
// host, or where the host has no receiver, the step is skipped.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/main_queue.h"

namespace room {

class JRDevicesHost;
class JPRoomDeviceHelper;
class JPPTAudioRingHelper;
class JRAudioIssueTestingHelper;
class JRAudioDiagTestHelper;

class JPPTMediaHelper {
 public:
  // Engine device commands the hub acts on.
  static constexpr uint32_t kSoundStatus = 0;
  static constexpr uint32_t kMicStatus = 1;
  static constexpr uint32_t kSpeakerStatus = 2;
  static constexpr uint32_t kCameraStatus = 3;
  static constexpr uint32_t kNoCallback = 4;
  static constexpr uint32_t kCallbackBack = 5;
  static constexpr uint32_t kSelectedMicChanged = 11;
  static constexpr uint32_t kSpeakerVolumeChanged = 12;
  static constexpr uint32_t kVoiceDetected = 14;
  static constexpr auto kBluetoothCheckDelay = std::chrono::milliseconds(500);

  // The hub, created on the first call and never released. A test may install its own.
  static JPPTMediaHelper* sharedMediaHelper();
  static void setSharedForTesting(JPPTMediaHelper* helper);

  JPPTMediaHelper();
  ~JPPTMediaHelper();
  JPPTMediaHelper(const JPPTMediaHelper&) = delete;
  JPPTMediaHelper& operator=(const JPPTMediaHelper&) = delete;

  // The room's receivers; null detaches them (the room is being torn down).
  void setHost(JRDevicesHost* host);
  JRDevicesHost* host() const { return host_; }

  // --- Hooks ---
  void notifyOnConfReady();
  void resetHandleEventDeviceNoCallback() { handleEventDeviceNoCallback_ = 0; }
  void onDovaBoxLoginFinshed();
  void onDovaBoxLogoutFinshed();
  void onMainScreenButtonsVisibilityChanged();
  void relayoutForScreenChange();
  void cleanUp();

  // --- Engine events ---
  void onDeviceStatusChanged(uint32_t command, uint32_t value, uint32_t handle);
  // ShowMyAudioLevel: kind not 0 is the microphone.
  void showMyAudioLevel(int32_t level, int32_t kind);
  void onMicLevelChanged(int32_t level);
  void onSpeakerLevelChanged(int32_t level);
  void onSentProblemReport(const std::optional<std::string>& report, int32_t result);

  // --- Ringing ---
  void startRinging();
  void startPSTNRinging();
  void stopRinging();
  bool isRinging() const;
  void onAudioDiagTestStopped();
  bool ringInPSTNCall() const { return ringInPSTNCall_; }
  void setRingInPSTNCall(bool ring) { ringInPSTNCall_ = ring; }
  JPPTAudioRingHelper* ringHelper() const { return ringHelper_.get(); }

  // --- Audio tests ---
  bool isTestingMicrophone() const;
  bool isTestingSpeaker() const;
  bool isManualTestMicrophone();
  bool isRunningAudioDiagTest() const;
  bool cancelAudioDiagTest();
  JRAudioDiagTestHelper* audioDiagTestHelper() const { return audioDiagTestHelper_.get(); }
  // The diagnostic test's requests (a controller's restart only acts on a failed result that allows
  // it) and the system check's device detection.
  bool automaticallyStartAudioDiagTest();
  bool manuallyStartAudioDiagTest();
  bool restartOnAudioDiagTestRequest(const std::string& requester);
  bool isShowingAudioDiagTestUI() const;
  void startTestingMicrophone();
  void stopTestingMicrophone();
  void startTestingSpeaker();
  void stopTestingSpeaker();

  // --- Device questions ---
  std::optional<std::string> getSelectedMicrophoneName();
  std::optional<std::string> getSelectedSpeakerName();
  std::optional<std::string> getSelectedCameraName();
  bool getMicCount(int32_t* micCount, int32_t* speakerCount, int32_t* cameraCount);
  bool isReadyToCheckDevice();
  std::optional<std::string> getExclusiveCameraName4Video();

  // --- Warnings ---
  void checkAndShowWarningForAllDefaultDevices();
  void updateMicrophoneWarnings();
  void updateSpeakerWarnings();
  void updateCameraWarnings();
  void checkForBluetoothAudioDevice();

  uint64_t handleEventDeviceNoCallback() const { return handleEventDeviceNoCallback_; }
  bool bluetoothCheckPending() const { return bluetoothCheck_.active(); }

 private:
  JPRoomDeviceHelper* devices() const;
  void onDefaultDeviceChanged(uint32_t command, uint32_t value);
  void onMicStatusChanged(uint32_t value);
  void onSpeakerStatusChanged(uint32_t value);
  void onCameraStatusChanged(uint32_t value);
  void shouldKillAudioForDevice(int32_t type);
  void reportNameOf(int32_t type);
  void defaultCheckOf(int32_t type);
  void updateWarnings(int32_t type);
  void scheduleBluetoothCheck();

  JRDevicesHost* host_ = nullptr;
  std::unique_ptr<JPPTAudioRingHelper> ringHelper_;
  std::unique_ptr<JRAudioIssueTestingHelper> audioIssueHelper_;
  std::unique_ptr<JRAudioDiagTestHelper> audioDiagTestHelper_;
  uint64_t handleEventDeviceNoCallback_ = 0;
  bool ringInPSTNCall_ = false;
  platform::TimerHandle bluetoothCheck_;
  // The controller and profile updates queued after an engine event; cancelled with the hub.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace room

// The room's objects outside the devices subsystem name the hub without its namespace.
using room::JPPTMediaHelper;
