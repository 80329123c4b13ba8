#pragma once

// What the HID host library's tests share: an environment on the scripted HID backend with fake
// audio devices, recording sinks for controls and hosts, and a fixture that plugs devices in and
// waits for a control to finish what it was given, by condition.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/main_queue.h"
#include "platform/hid/scripted_hid_backend.h"
#include "room/devices/hid/device_control.h"
#include "room/devices/hid/jj_host_environment.h"
#include "room/devices/hid/jj_host_interface.h"
#include "support/manual_time.h"

namespace room::test {

using Bytes = std::vector<uint8_t>;

// A parameterised case's name as a test name: letters and digits kept, everything else '_'.
inline std::string CaseName(std::string name) {
  for (auto& ch : name) {
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

// Audio devices whose input mute the test reads back.
class FakeAudioDevices : public JJ::IAudioDeviceSystem {
 public:
  std::optional<std::vector<Device>> Devices() override {
    if (!listReadable) return std::nullopt;
    return devices;
  }
  bool HasInputMute(uint32_t id) override { return hasMute && known(id); }
  bool IsInputMuteSettable(uint32_t id) override { return settable && known(id); }
  bool SetInputMute(uint32_t id, bool mute) override {
    if (!known(id)) return false;
    muted[id] = mute;
    setCalls.push_back({id, mute});
    return true;
  }
  std::optional<bool> InputMute(uint32_t id) override {
    auto it = muted.find(id);
    if (it == muted.end()) return std::nullopt;
    return it->second;
  }

  bool listReadable = true;
  bool hasMute = true;
  bool settable = true;
  std::vector<Device> devices;
  std::map<uint32_t, bool> muted;
  std::vector<std::pair<uint32_t, bool>> setCalls;

 private:
  bool known(uint32_t id) const {
    for (const auto& d : devices) {
      if (d.id == id) return true;
    }
    return false;
  }
};

class FakeHostEnvironment : public JJ::IJJHostEnvironment {
 public:
  platform::hid::HidBackend& HidBackend() override { return backend; }
  JJ::IAudioDeviceSystem& AudioDevices() override { return audio; }

  platform::hid::ScriptedHidBackend backend;
  FakeAudioDevices audio;
};

// A control's host, as the control reports to it.
class RecordingDeviceSink : public JJ::IHostDeviceSink {
 public:
  void OnMute() override { events.push_back("mute"); }
  void OnUnmute() override { events.push_back("unmute"); }
  void OnCallPickup() override { events.push_back("pickup"); }
  void OnCallHangup() override { events.push_back("hangup"); }
  void OnDeviceRemoved() override { events.push_back("removed"); }
  std::vector<std::string> events;
};

// The room, as a host reports to it: "command N" or "state N:B" (B the data byte, "-" for none).
class RecordingHostCallback : public JJ::IJJHostCallback {
 public:
  void OnCommand(JJ::JJCommand command, void* data) override {
    events.push_back("command " + std::to_string(command) + (data ? ":data" : ""));
  }
  void OnStateChange(JJ::JJState state, void* data) override {
    events.push_back("state " + std::to_string(state) + ":" +
                     (data ? std::to_string(*static_cast<uint8_t*>(data)) : std::string("-")));
  }
  void OnDeviceArrived() override { events.push_back("arrived"); }
  std::vector<std::string> events;
};

class HidHostTest : public ManualTimeTest {
 protected:
  // Plugs in a device; a telephony headset unless other usages are given.
  std::shared_ptr<platform::hid::ScriptedHidDevice> plug(uint16_t vendor, uint16_t product,
                                                     std::vector<platform::hid::Usage> usages = {{0x0B, 0x05}}) {
    platform::hid::ScriptedDeviceScript script;
    script.info.vendorId = vendor;
    script.info.productId = product;
    script.info.usages = std::move(usages);
    return environment_.backend.plug(std::move(script));
  }

  // Delivers one input report through the device's reader and the main queue.
  void press(platform::hid::ScriptedHidDevice& device, Bytes report) {
    device.sendInput(std::move(report));
    ASSERT_TRUE(device.waitForInputTaken());
    platform::mainQueue().poll();
  }

  // Waits until the control's writer has shown everything queued and `reports` reports have been
  // written to the device.
  void settle(JJ::IDeviceHidControl* control, platform::hid::ScriptedHidDevice& device, size_t reports) {
    if (auto* c = dynamic_cast<JJ::CDeviceHidControl*>(control)) {
      ASSERT_TRUE(c->WaitForWriterIdle());
    }
    ASSERT_TRUE(device.waitForWrittenReports(reports)) << "waiting for " << reports << " reports";
  }

  FakeHostEnvironment environment_;
};

}  // namespace room::test
