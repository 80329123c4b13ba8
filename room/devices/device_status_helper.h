#pragma once

// The settings window's device status object: it hears the microphone, speaker and camera statuses
// and the sound-status changes that reach the window. Only a failed camera acts: the meeting is told
// to stop the room's video. It also answers the engine's selected speaker and microphone names.
//
//   JPDeviceStatusHelper status([&] { return audio; });
//   status.onCameraStatusChanged(2);  // posts "Noti_Device_cam" with {"Param_Device_Info_Ret": 2}
//
// Everything runs on the main thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class IKitAudioAPI;

namespace room {

class JPDeviceStatusHelper {
 public:
  // audio: the engine's audio interface, asked at each use (null when there is none).
  explicit JPDeviceStatusHelper(std::function<IKitAudioAPI*()> audio) : audio_(std::move(audio)) {}

  void onMicStatusChanged(int32_t status);
  void onSpeakerStatusChanged(int32_t status);
  void onCameraStatusChanged(int32_t status);
  void onAudioChanged(uint32_t status, uint32_t handle);
  void notifyConferenceDeviceChanged(int32_t type, const std::optional<std::string>& deviceID);
  std::optional<std::string> getDefaultSpeakerName();
  std::optional<std::string> getDefaultMicrophoneName();
  void cleanup() {}

  // The settings window's device messages; nothing is shown for them.
  void showNoMicErrorNotification() {}
  void showNewMicFoundNotification() {}
  void showMicErrorNotification() {}
  void showNoVoiceErrorNotification() {}
  void showNoSpeakerErrorNotification() {}
  void showNewSpeakerFoundNotification() {}
  void showSpeakerErrorNotification() {}

 private:
  void notifyConfToStopMyVideo();
  std::optional<std::string> selectedName(bool speaker);

  std::function<IKitAudioAPI*()> audio_;
};

}  // namespace room
