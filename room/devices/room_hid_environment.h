#pragma once

// The HID library's environment in the running room: the process's HID backend (hidapi) for the
// speakerphones and headsets, and the engine's microphones as the audio devices whose input mute one
// maker's speakerphone works on. The hub installs it for the library before the peripheral bridge
// makes its host, and takes it away at clean-up:
//
//   hidEnvironment_ = std::make_unique<JRRoomHidEnvironment>([this] { return audioApi(); });
//   JJ::SetSharedHostEnvironment(hidEnvironment_.get());
//
// Devices carry small numbers of their own, given the first time a microphone is listed and kept
// for its engine id, so a number stays the device's while the engine's list changes. Main thread
// only.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "room/devices/hid/jj_host_environment.h"

class IKitAudioAPI;

class JRRoomHidEnvironment final : public JJ::IJJHostEnvironment, private JJ::IAudioDeviceSystem {
 public:
  // `audio` answers the engine's audio API, or null while the room has no engine.
  explicit JRRoomHidEnvironment(std::function<IKitAudioAPI*()> audio);

  platform::hid::HidBackend& HidBackend() override;
  JJ::IAudioDeviceSystem& AudioDevices() override { return *this; }

 private:
  // JJ::IAudioDeviceSystem
  std::optional<std::vector<Device>> Devices() override;
  bool HasInputMute(uint32_t id) override;
  bool IsInputMuteSettable(uint32_t id) override;
  bool SetInputMute(uint32_t id, bool mute) override;
  std::optional<bool> InputMute(uint32_t id) override;

  uint32_t numberFor(const std::string& engineId);
  // The engine id of a number given out before; nullopt for an unknown number.
  std::optional<std::string> engineIdOf(uint32_t id) const;

  std::function<IKitAudioAPI*()> audio_;
  std::map<std::string, uint32_t> numbers_;
  uint32_t nextNumber_ = 1;
};
