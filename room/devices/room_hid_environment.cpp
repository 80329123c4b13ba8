/*
 * Maps the HID library's audio-device calls onto the engine's microphone API, while the HID
 * backend is the platform's default one. Devices() gives out the numbers, and the input-mute calls
 * turn them back into engine ids. The audio API is asked for anew on each call, so an engine that
 * comes or goes is noticed.
 */
#include "room/devices/room_hid_environment.h"

#include "engine/api/conf_api.h"
#include "platform/hid/hid_backend.h"

JRRoomHidEnvironment::JRRoomHidEnvironment(std::function<IKitAudioAPI*()> audio) : audio_(std::move(audio)) {}

platform::hid::HidBackend& JRRoomHidEnvironment::HidBackend() { return platform::hid::defaultBackend(); }

uint32_t JRRoomHidEnvironment::numberFor(const std::string& engineId) {
  // try_emplace leaves a known id's number alone: "a" gets 1, "b" gets 2, and "a" listed again
  // still gets 1 while nextNumber_ stays 3.
  auto [at, added] = numbers_.try_emplace(engineId, nextNumber_);
  if (added) ++nextNumber_;
  return at->second;
}

std::optional<std::string> JRRoomHidEnvironment::engineIdOf(uint32_t id) const {
  for (const auto& [engineId, number] : numbers_) {
    if (number == id) return engineId;
  }
  return std::nullopt;
}

std::optional<std::vector<JJ::IAudioDeviceSystem::Device>> JRRoomHidEnvironment::Devices() {
  IKitAudioAPI* audio = audio_ ? audio_() : nullptr;
  std::vector<MediaDevice> microphones;
  // nullopt means the list could not be read; an engine without microphones gives an empty list.
  if (!audio || !audio->GetMicrophoneList(microphones)) return std::nullopt;
  std::vector<Device> devices;
  for (const auto& microphone : microphones) {
    devices.push_back({numberFor(microphone.deviceId), microphone.deviceName});
  }
  return devices;
}

bool JRRoomHidEnvironment::HasInputMute(uint32_t id) { return InputMute(id).has_value(); }

bool JRRoomHidEnvironment::IsInputMuteSettable(uint32_t id) { return HasInputMute(id); }

bool JRRoomHidEnvironment::SetInputMute(uint32_t id, bool mute) {
  IKitAudioAPI* audio = audio_ ? audio_() : nullptr;
  const auto engineId = engineIdOf(id);
  return audio && engineId && audio->SetMicrophoneInputMute(*engineId, mute) != 0;
}

std::optional<bool> JRRoomHidEnvironment::InputMute(uint32_t id) {
  IKitAudioAPI* audio = audio_ ? audio_() : nullptr;
  const auto engineId = engineIdOf(id);
  bool muted = false;
  if (!audio || !engineId || audio->GetMicrophoneInputMute(*engineId, muted) == 0) return std::nullopt;
  return muted;
}
