#pragma once

// What the HID host library needs from outside itself, in one place: the HID devices (the platform
// HID layer's backend) and the system's audio devices (one vendor's mute button mutes the device's
// audio input rather than a light). A host and every device control receive it when they are made;
// the library reaches nothing else of the room.
//
// The exported C functions (jj_host_api.h) make hosts and controls with the shared environment: the
// hidapi backend and no audio devices, until the room's assembly installs its own, for example one
// whose audio devices come from the engine:
//
//   class RoomHidEnvironment : public JJ::IJJHostEnvironment {
//     platform::hid::HidBackend& HidBackend() override { return platform::hid::defaultBackend(); }
//     JJ::IAudioDeviceSystem& AudioDevices() override { return engineAudioDevices_; }
//     ...
//   };
//   JJ::SetSharedHostEnvironment(&environment);   // before the first CreateJJHost; outlives the hosts
//
// Tests build hosts and controls on an environment with the scripted HID backend.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::hid {
class HidBackend;
}

namespace JJ {

// The system's audio devices as the library reads and sets them. Called on the main thread.
class IAudioDeviceSystem {
 public:
  struct Device {
    uint32_t id = 0;  // never 0 for a real device
    std::string name;
  };
  virtual ~IAudioDeviceSystem() = default;
  // Every audio device; nullopt when the list cannot be read.
  virtual std::optional<std::vector<Device>> Devices() = 0;
  // The mute of the device's audio input: whether it exists, whether it can be set, setting it and
  // reading it (nullopt when it cannot be read).
  virtual bool HasInputMute(uint32_t id) = 0;
  virtual bool IsInputMuteSettable(uint32_t id) = 0;
  virtual bool SetInputMute(uint32_t id, bool mute) = 0;
  virtual std::optional<bool> InputMute(uint32_t id) = 0;
};

class IJJHostEnvironment {
 public:
  virtual ~IJJHostEnvironment() = default;
  virtual platform::hid::HidBackend& HidBackend() = 0;
  virtual IAudioDeviceSystem& AudioDevices() = 0;
};

// The environment of the exported functions. Set it (nullptr restores the default) before hosts or
// controls are made through them; it must outlive them.
IJJHostEnvironment& SharedHostEnvironment();
void SetSharedHostEnvironment(IJJHostEnvironment* environment);

}  // namespace JJ
