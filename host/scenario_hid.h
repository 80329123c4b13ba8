#pragma once

// The machine's USB HID devices as the room sees them while a scenario plays a person who plugs
// devices in, presses their buttons and pulls them out ("hidPlugged", "hidInput", "hidUnplugged"):
// the machine's real devices, and beside them the scenario's, which behave as plugged-in devices do
// (found by enumeration, opened, their input reports read by the room's reader threads).
//
//   host::ScenarioHid hid(platform::hid::defaultBackend());
//   platform::hid::setDefaultBackend(&hid);      // before the room module starts
//   engine.setHidFollower([&](const engine::sim::ScenarioEvent& e) { hid.apply(e); });

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/hid/scripted_hid_backend.h"
#include "platform/hid/hid_backend.h"

namespace engine::sim {
struct ScenarioEvent;
}

namespace host {

class ScenarioHid final : public platform::hid::HidBackend {
 public:
  explicit ScenarioHid(platform::hid::HidBackend& machine) : machine_(machine) {}

  // Carries out a person's HID event; one naming an unknown device, or plugging one in twice, is
  // logged and dropped.
  void apply(const engine::sim::ScenarioEvent& event);

  bool available() override { return true; }
  std::vector<platform::hid::DeviceInfo> enumerate(uint16_t vendorId, uint16_t productId) override;
  std::unique_ptr<platform::hid::HidConnection> open(const platform::hid::DeviceInfo& device) override;
  std::vector<uint8_t> reportDescriptor(const platform::hid::DeviceInfo& device) override;

 private:
  bool scripted(const platform::hid::DeviceInfo& device) const;

  platform::hid::HidBackend& machine_;
  platform::hid::ScriptedHidBackend scenario_;
  std::map<std::string, std::shared_ptr<platform::hid::ScriptedHidDevice>> devices_;  // by the scenario's id
};

}  // namespace host
