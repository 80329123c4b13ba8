#pragma once

// The HID backend for real devices: hidapi over the kernel's hidraw nodes.
//
// hidapi keeps one error text per open device that every read and write replaces, so two threads
// may not call it on one device at once. A connection therefore runs every call under its own lock;
// the reader waits in short slices (the time-out its reader thread gives) and steps aside while a
// write is waiting, so a write is held up by at most one slice.
//
// Report descriptors come from the device's sysfs node (/sys/class/hidraw/hidrawN/device/
// report_descriptor), which this hidapi version offers no call for.

#include <string>
#include <string_view>

#include "platform/hid/hid_backend.h"

namespace platform::hid {

class HidapiBackend final : public HidBackend {
 public:
  bool available() override;
  std::vector<DeviceInfo> enumerate(uint16_t vendorId, uint16_t productId) override;
  std::unique_ptr<HidConnection> open(const DeviceInfo& device) override;
  std::vector<uint8_t> reportDescriptor(const DeviceInfo& device) override;

  // The sysfs file holding the descriptor of a device at "/dev/hidrawN"; empty for any other path,
  // so nothing else of a device's name reaches the file system.
  static std::string descriptorPathOf(std::string_view devicePath);
};

}  // namespace platform::hid
