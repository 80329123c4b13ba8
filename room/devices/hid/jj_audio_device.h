#pragma once

// Muting an audio device's input by its name, for the speakerphone whose mute button works on its
// audio device rather than through a report.

#include <cstdint>

namespace JJ {

class IAudioDeviceSystem;

// The name of that speakerphone's audio device.
extern const char* const RevolabsName;

// Writes the ID of the first audio device whose name contains `name` (case-sensitive). Answers
// non-zero when the device list cannot be read or is empty; zero, with *deviceID untouched, when no
// name matches.
int GetAudioDeviceIDByName(IAudioDeviceSystem& audio, const char* name, uint32_t* deviceID);
// Sets the input mute of a device; false for device 0 or when the mute cannot be set.
bool MuteAudioDeviceByID(IAudioDeviceSystem& audio, uint32_t deviceID, bool mute);
// The two above in turn; true when both succeeded.
bool MuteAudioDevice(IAudioDeviceSystem& audio, const char* name, bool mute);
// The device's input mute; true when the device or its mute is missing.
bool AudioDeviceIsMute(IAudioDeviceSystem& audio, const char* name);

}  // namespace JJ
