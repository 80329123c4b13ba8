#pragma once

// The records the HID layer hands around: what a device is, how devices are matched, and the kinds
// of reports. See hid_manager.h for the overview of the layer.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::hid {

// A top-level (application) collection of a device: usage page and usage, as in (0x0B, 0x05) for a
// telephony headset.
struct Usage {
  uint16_t page = 0;
  uint16_t usage = 0;
  bool operator==(const Usage&) const = default;
};

// One HID device as enumeration finds it.
struct DeviceInfo {
  // The backend's name for the device ("/dev/hidraw3" with hidapi); unique while it is plugged in,
  // so arrival and removal are told by it.
  std::string path;
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t releaseNumber = 0;
  std::string manufacturer;
  std::string product;
  std::string serialNumber;
  int interfaceNumber = -1;
  // Every top-level collection of the device, in descriptor order.
  std::vector<Usage> usages;

  // True when one of the device's top-level collections has this usage page and usage.
  bool conformsTo(uint16_t usagePage, uint16_t usage) const;
  bool operator==(const DeviceInfo&) const = default;
};

// Which devices a manager takes: every given field must be equal; an empty match takes every device.
// The usage page and usage are tested against the device's top-level collections.
struct DeviceMatch {
  std::optional<uint16_t> vendorId;
  std::optional<uint16_t> productId;
  std::optional<uint16_t> usagePage;
  std::optional<uint16_t> usage;

  bool matches(const DeviceInfo& device) const;
};

enum class ReportType { Input, Output, Feature };

}  // namespace platform::hid
