#pragma once

// The seam between the HID layer and whatever reaches the devices. Two backends implement it:
// hidapi over the kernel's hidraw nodes (hidapi_backend.h, the default) and one of scripted devices
// (scripted_hid_backend.h: the tests', and the host's for a scenario's devices). Everything above it (the manager, open devices, their reader threads and
// the hand-off to the main queue) is the same for both, so tests run the real threading.
//
// A backend is called from the main thread, except HidConnection::read (the device's reader thread)
// and HidConnection::write (any thread, several at once).

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/hid/hid_types.h"

namespace platform::hid {

// One open device.
class HidConnection {
 public:
  // Closes the device.
  virtual ~HidConnection() = default;

  // Waits up to `timeout` for one input report and copies it into buffer: for a device that numbers
  // its reports, the report ID comes first. Answers the number of bytes, 0 when none came in time,
  // or -1 when the device is gone or failed (reading stops then).
  virtual int read(uint8_t* buffer, size_t size, std::chrono::milliseconds timeout) = 0;
  // Makes a read that is waiting return soon; a backend that cannot relies on the read's time-out.
  virtual void interrupt() {}

  // Writes one output or feature report. report[0] is the report ID (0 for a device without
  // numbered reports) and the rest its data. Safe while another thread reads.
  virtual bool write(ReportType type, std::span<const uint8_t> report) = 0;
};

class HidBackend {
 public:
  virtual ~HidBackend() = default;

  // False when the backend cannot work at all (the library failed to start).
  virtual bool available() = 0;
  // The devices present now, one entry per device; 0 for a vendor or product means any.
  virtual std::vector<DeviceInfo> enumerate(uint16_t vendorId, uint16_t productId) = 0;
  // Opens a device found by enumerate; nullptr when it is gone or cannot be opened.
  virtual std::unique_ptr<HidConnection> open(const DeviceInfo& device) = 0;
  // The device's report descriptor; empty when it cannot be read.
  virtual std::vector<uint8_t> reportDescriptor(const DeviceInfo& device) = 0;
};

// The process's backend: hidapi's real devices, unless one was set in its place.
HidBackend& defaultBackend();
// Puts another backend in hidapi's place for the whole process (a test's scripted devices, set before
// anything opens the HID layer and outliving it); nullptr gives hidapi back.
void setDefaultBackend(HidBackend* backend);

}  // namespace platform::hid
