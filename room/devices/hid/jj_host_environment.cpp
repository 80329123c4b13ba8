#include "room/devices/hid/jj_host_environment.h"

#include "platform/hid/hid_backend.h"

namespace JJ {

namespace {

// No audio devices can be listed: the one vendor that mutes its audio input then changes only its
// own mute state.
class NoAudioDevices final : public IAudioDeviceSystem {
 public:
  std::optional<std::vector<Device>> Devices() override { return std::nullopt; }
  bool HasInputMute(uint32_t) override { return false; }
  bool IsInputMuteSettable(uint32_t) override { return false; }
  bool SetInputMute(uint32_t, bool) override { return false; }
  std::optional<bool> InputMute(uint32_t) override { return std::nullopt; }
};

class DefaultEnvironment final : public IJJHostEnvironment {
 public:
  platform::hid::HidBackend& HidBackend() override { return platform::hid::defaultBackend(); }
  IAudioDeviceSystem& AudioDevices() override { return audio_; }

 private:
  NoAudioDevices audio_;
};

IJJHostEnvironment* g_shared = nullptr;

}  // namespace

IJJHostEnvironment& SharedHostEnvironment() {
  static DefaultEnvironment* fallback = new DefaultEnvironment;
  return g_shared ? *g_shared : *fallback;
}

void SetSharedHostEnvironment(IJJHostEnvironment* environment) { g_shared = environment; }

}  // namespace JJ
