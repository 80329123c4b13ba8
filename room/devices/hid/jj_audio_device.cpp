/*
 * Finds an audio device by part of its name and reads or sets its input mute through the audio
 * system. The by-name functions look the ID up afresh on each call and use 0 to mean that no
 * device was found.
 */
#include "room/devices/hid/jj_audio_device.h"

#include <string>
#include <string_view>

#include "room/devices/hid/jj_host_environment.h"

namespace JJ {

const char* const RevolabsName = "Revolabs";

namespace {
// Device names are read into a 128-byte buffer, terminator included.
constexpr size_t kMaxNameBytes = 127;
}  // namespace

int GetAudioDeviceIDByName(IAudioDeviceSystem& audio, const char* name, uint32_t* deviceID) {
  const auto devices = audio.Devices();
  if (!devices || devices->empty()) return -1;
  if (!name || !deviceID) return 0;
  for (const auto& device : *devices) {
    const std::string_view deviceName = std::string_view(device.name).substr(0, kMaxNameBytes);
    if (deviceName.find(name) != std::string_view::npos) {
      *deviceID = device.id;
      return 0;
    }
  }
  // No match still answers 0, so callers must start their ID at 0 and test it, as the two
  // functions below do.
  return 0;
}

bool MuteAudioDeviceByID(IAudioDeviceSystem& audio, uint32_t deviceID, bool mute) {
  if (deviceID == 0) return false;
  if (!audio.HasInputMute(deviceID) || !audio.IsInputMuteSettable(deviceID)) return false;
  return audio.SetInputMute(deviceID, mute);
}

bool MuteAudioDevice(IAudioDeviceSystem& audio, const char* name, bool mute) {
  uint32_t id = 0;
  if (GetAudioDeviceIDByName(audio, name, &id) != 0) return false;
  return MuteAudioDeviceByID(audio, id, mute);
}

bool AudioDeviceIsMute(IAudioDeviceSystem& audio, const char* name) {
  uint32_t id = 0;
  // A missing device, a missing mute and a failed read all count as muted.
  if (GetAudioDeviceIDByName(audio, name, &id) != 0 || id == 0) return true;
  if (!audio.HasInputMute(id)) return true;
  return audio.InputMute(id).value_or(true);
}

}  // namespace JJ
