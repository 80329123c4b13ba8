#pragma once

// The engine's device sink as the engine sink passes it on: straight to a media event hub.

#include <cstdint>

#include "engine/api/pt_app_sink.h"
#include "room/devices/media_event_hub.h"

namespace room::test {

class HubSink : public IKitDeviceUIAPI {
 public:
  explicit HubSink(JPPTMediaHelper& hub) : hub_(hub) {}
  int32_t OnDeviceStatusChanged(DEVICE_CMD cmd, int32_t value, int64_t handle) override {
    hub_.onDeviceStatusChanged(static_cast<uint32_t>(cmd), static_cast<uint32_t>(value), static_cast<uint32_t>(handle));
    return 1;
  }
  int32_t ShowMyAudioLevel(int32_t level, int32_t, int32_t kind) override {
    hub_.showMyAudioLevel(level, kind);
    return 1;
  }

 private:
  JPPTMediaHelper& hub_;
};

}  // namespace room::test
