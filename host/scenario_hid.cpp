/*
 * Merges two HID backends into one: the machine's and a scripted one that scenario events drive.
 * apply() changes the scripted side and keeps a handle to each plugged device under its scenario
 * id. Enumeration joins both sides, and the path of a device found that way later decides which
 * backend opens it or describes its reports.
 */
#include "host/scenario_hid.h"

#include <cstdio>

#include "engine/sim/scenario.h"
#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"

namespace host {

namespace {
constexpr const char* kLog = "[ViroDizazare USB] ";
}  // namespace

void ScenarioHid::apply(const engine::sim::ScenarioEvent& event) {
  // For the log only; the map is keyed by the raw id, so two ids that print alike stay two
  // devices.
  const std::string id = platform::printableText(event.deviceId);
  auto known = devices_.find(event.deviceId);
  if (event.type == "hidPlugged") {
    if (known != devices_.end()) {
      LOG_WARNING_LINE << kLog << "device " << id << " is plugged in already";
      return;
    }
    platform::hid::ScriptedDeviceScript script;
    script.info.vendorId = event.hidVendorId;
    script.info.productId = event.hidProductId;
    script.info.product = event.deviceName;
    // A usage page of 0 counts as not given and leaves the script's usages at their default.
    if (event.hidUsagePage != 0) script.info.usages = {{event.hidUsagePage, event.hidUsage}};
    devices_[event.deviceId] = scenario_.plug(script);
    // What the room writes to the device (its lights, its commands), as the device would show it.
    devices_[event.deviceId]->setWriteObserver([id](const platform::hid::WrittenReport& written) {
      std::string bytes;
      for (uint8_t b : written.bytes) {
        // Room for a space, two digits and the closing null: byte 0x0A becomes " 0A".
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", b);
        bytes += hex;
      }
      LOG_INFO_LINE << kLog << "device " << id << " takes a report of " << written.bytes.size() << " bytes:" << bytes;
    });
    LOG_INFO_LINE << kLog << "device " << id << " plugged in";
    return;
  }
  if (known == devices_.end()) {
    LOG_WARNING_LINE << kLog << "no device " << id << " is plugged in: " << event.type << " dropped";
    return;
  }
  if (event.type == "hidInput") {
    LOG_INFO_LINE << kLog << "device " << id << " sends a report of " << event.hidReport.size() << " bytes";
    known->second->sendInput(event.hidReport);
  } else if (event.type == "hidUnplugged") {
    LOG_INFO_LINE << kLog << "device " << id << " pulled out";
    // Unplugged before the erase, which destroys the map entry that known points to.
    scenario_.unplug(known->second);
    devices_.erase(known);
  }
}

bool ScenarioHid::scripted(const platform::hid::DeviceInfo& device) const {
  // The scenario's devices are named "scripted:N" by their backend; the machine's by their device node.
  // Told by name, not by the list of plugged devices, which only the main queue touches.
  return device.path.rfind("scripted:", 0) == 0;
}

std::vector<platform::hid::DeviceInfo> ScenarioHid::enumerate(uint16_t vendorId, uint16_t productId) {
  // A machine backend that is not available adds nothing, and the scenario's devices are still
  // found.
  std::vector<platform::hid::DeviceInfo> found =
      machine_.available() ? machine_.enumerate(vendorId, productId) : std::vector<platform::hid::DeviceInfo>{};
  for (auto& device : scenario_.enumerate(vendorId, productId)) found.push_back(std::move(device));
  return found;
}

std::unique_ptr<platform::hid::HidConnection> ScenarioHid::open(const platform::hid::DeviceInfo& device) {
  return scripted(device) ? scenario_.open(device) : machine_.open(device);
}

std::vector<uint8_t> ScenarioHid::reportDescriptor(const platform::hid::DeviceInfo& device) {
  return scripted(device) ? scenario_.reportDescriptor(device) : machine_.reportDescriptor(device);
}

}  // namespace host
