#pragma once

// Whether the engine's echo cancellation is on for the selected microphone and speaker.
//
// The device manager owns one and tells it of default-device changes, device-status changes and
// sign-in; each time it decides again and applies the decision to the engine. A controller's own
// choice for a microphone and speaker pair is remembered and wins over everything else; then, for
// the room's default pair, the value saved when a default was last set; then a saved choice for a
// pair of names; then the HID library's recommendation (devices that cancel echo themselves get it
// off). Controllers hear of a decision that changed by itself.
//
//   JRAudioAECStatusHelper aec(devices, defaults);
//   devices.setDefaultDevice(0, "mic-jabra", "Jabra SPEAK 510", "");   // calls onSetDefaultMicrophone
//   aec.enableMicrophoneAEC(true);                                   // the controller's choice, saved
//
// Everything runs on the main thread.

#include <optional>
#include <string>

namespace platform {
class UserDefaults;
}

namespace room {

class JPRoomDeviceHelper;

class JRAudioAECStatusHelper {
 public:
  // Keys of the standard user defaults.
  static constexpr const char* kSavedAECSettings = "SavedAECSettings";
  static constexpr const char* kDefaultDeviceAECStatusKey = "JMRoomDefaultDeviceAECStatusKey";
  static constexpr const char* kNonDefaultMicrophoneNameKey = "JMRoomNonDefaultDeviceAECMicrophoneNameKey";
  static constexpr const char* kNonDefaultSpeakerNameKey = "JMRoomNonDefaultDeviceAECSpeakerNameKey";
  static constexpr const char* kNonDefaultStatusKey = "JMRoomNonDefaultDeviceAECStatusKey";

  JRAudioAECStatusHelper(JPRoomDeviceHelper& devices, platform::UserDefaults& defaults);
  ~JRAudioAECStatusHelper();
  JRAudioAECStatusHelper(const JRAudioAECStatusHelper&) = delete;
  JRAudioAECStatusHelper& operator=(const JRAudioAECStatusHelper&) = delete;

  void cleanup();
  // The controller's choice: recorded, applied and saved for the selected pair; the engine's answer.
  bool enableMicrophoneAEC(bool enabled);
  bool isAECEnabled() const { return isAECEnabled_; }
  void updateMicrophoneSettings2Device();
  void onSetDefaultMicrophone() { onSetDefaultDevice(); }
  void onSetDefaultSpeaker() { onSetDefaultDevice(); }
  void onMicStatusChanged(int32_t /*status*/) { onDeviceChanged(); }
  void onSpeakerStatusChanged(int32_t /*status*/) { onDeviceChanged(); }
  void onConfUIDidCreateNotification() { onStart(); }
  void onDovaBoxLoginFinshed() { onStart(); }
  void onDovaBoxLogoutFinshed();
  // Remembers the value for the selected pair of names while they are not both the defaults.
  void saveNonDefaultAECValues2DB(bool enabled);

 private:
  struct SelectedPair {
    std::string micID, speakerID, micName, speakerName;
  };
  SelectedPair selected() const;
  bool enableAECOnDevice(bool enabled);
  std::optional<bool> savedPairValue(const SelectedPair& pair) const;
  bool isSelectedDeviceDefaultAECEnabled(const SelectedPair& pair) const;
  bool areSelectedAllAudioDevicesDefault() const;
  bool deviceChangeValue(const SelectedPair& pair) const;
  void onSetDefaultDevice();
  void onDeviceChanged();
  void onStart();
  void write(const char* key, bool value);

  JPRoomDeviceHelper& devices_;
  platform::UserDefaults& defaults_;
  bool isAECEnabled_ = true;
  bool observing_ = false;
};

}  // namespace room
