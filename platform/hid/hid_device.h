#pragma once

// One open HID device: its input reports, its removal, and the reports written to it.
//
//   class Speakerphone : public platform::hid::HidDeviceSink {
//     void onInputReport(HidDevice&, uint8_t reportId, std::span<const uint8_t> report) override { ... }
//     void onDeviceRemoved(HidDevice&) override { ... }
//   };
//   auto device = platform::hid::HidDevice::open(backend, info, &speakerphone);
//   device->setReport(platform::hid::ReportType::Output, std::array<uint8_t, 3>{0x09, 0x01, 0x00});
//   device.reset();   // stops reading and closes
//
// Each open device has a reader thread of its own that waits for input reports and hands each one to
// the main queue; the sink is called there, on the main thread, and never on the reader. When the
// device goes away (unplugged, or reading fails) the sink hears onDeviceRemoved once and no report
// follows. Closing the device (close() or destruction, on the main thread) joins the reader, and
// reports that were still on their way to the main queue are dropped, so the sink is never called
// after close() returns.
//
// setReport may be called from any thread, several at once, while the device is open.

#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <span>
#include <thread>
#include <vector>

#include "platform/hid/hid_types.h"

namespace platform::hid {

class HidBackend;
class HidConnection;
class HidDevice;

class HidDeviceSink {
 public:
  virtual ~HidDeviceSink() = default;
  // One input report. `report` holds the bytes as the device sent them: for a device that numbers
  // its reports the ID comes first and reportId repeats it; otherwise reportId is 0.
  virtual void onInputReport(HidDevice& device, uint8_t reportId, std::span<const uint8_t> report) = 0;
  // The device went away.
  virtual void onDeviceRemoved(HidDevice& device) = 0;
};

class HidDevice {
 public:
  // The size of the buffer input reports are read into; longer reports are cut to it.
  static constexpr size_t kInputBufferSize = 4096;

  // Opens the device and starts reading it. nullptr when the device cannot be opened or its reader
  // cannot start. The sink may be null and given later.
  static std::unique_ptr<HidDevice> open(HidBackend& backend, const DeviceInfo& info, HidDeviceSink* sink);

  ~HidDevice();
  HidDevice(const HidDevice&) = delete;
  HidDevice& operator=(const HidDevice&) = delete;

  void setSink(HidDeviceSink* sink) { sink_ = sink; }
  const DeviceInfo& info() const { return info_; }
  // The report descriptor as the device gives it (empty when it could not be read).
  const std::vector<uint8_t>& reportDescriptor() const { return descriptor_; }
  bool numberedReports() const { return numbered_; }

  // Writes an output or feature report: report[0] is its report ID (0 for a device without
  // numbered reports), the rest its data. False when it could not be written or the device is closed.
  bool setReport(ReportType type, std::span<const uint8_t> report);

  // Stops reading and closes the device; idempotent.
  void close();

 private:
  struct Delivery;
  HidDevice(DeviceInfo info, std::unique_ptr<HidConnection> connection, std::vector<uint8_t> descriptor);
  void readLoop();

  DeviceInfo info_;
  std::vector<uint8_t> descriptor_;
  bool numbered_ = true;
  HidDeviceSink* sink_ = nullptr;
  // Guards connection_ against close() while other threads write; the reader needs no lock, as
  // close() joins it before the connection goes.
  std::shared_mutex connectionMutex_;
  std::unique_ptr<HidConnection> connection_;
  std::shared_ptr<Delivery> delivery_;
  std::thread reader_;
};

}  // namespace platform::hid
