#pragma once

// A HID backend of scripted devices: the tests run the layer on it, and the host plays a scenario's
// USB devices with it (host/scenario_hid.h). A device is plugged in from a script (its
// description, its report descriptor and the input reports it sends once opened); the test then
// sends further input reports, reads back what was written to the device, and unplugs it.
//
//   platform::hid::ScriptedHidBackend backend;
//   auto phone = backend.plug({.info = {.vendorId = 0x0B0E, .productId = 0x0420},
//                              .reportDescriptor = descriptorBytes});
//   platform::hid::HidManager manager(backend);      // or a control built on this backend
//   ...
//   phone->sendInput({0x03, 0x01, 0x00});             // reaches the open device's reader thread
//   ASSERT_TRUE(phone->waitForWrittenReports(2));     // waits for a condition, never a fixed time
//   EXPECT_EQ(phone->outputReports()[1], (Bytes{0x03, 0x04, 0x00}));
//   backend.unplug(phone);                            // reads fail: the open device is removed
//
// Reads and writes come from the layer's own threads, so the device locks its state; the test's
// calls are safe from the main thread while those threads run.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/hid/hid_backend.h"

namespace platform::hid {

struct ScriptedDeviceScript {
  // A device without a path gets "scripted:N"; without usages, those of its report descriptor.
  DeviceInfo info;
  std::vector<uint8_t> reportDescriptor;
  // Sent, in order, each time the device is opened.
  std::vector<std::vector<uint8_t>> inputReports;
};

struct WrittenReport {
  ReportType type = ReportType::Output;
  std::vector<uint8_t> bytes;
  // The thread that wrote it (not compared).
  std::thread::id thread{};
  bool operator==(const WrittenReport& other) const { return type == other.type && bytes == other.bytes; }
};

class ScriptedHidDevice {
 public:
  explicit ScriptedHidDevice(ScriptedDeviceScript script);

  const DeviceInfo& info() const { return script_.info; }
  const ScriptedDeviceScript& script() const { return script_; }

  // Queues one input report for the open device's reader (the report ID first for a numbered device).
  void sendInput(std::vector<uint8_t> report);
  // Waits until every input report sent so far has been read and the reader has come back for the
  // next one, so each has been handed to the main queue (where MainQueue::poll() delivers it).
  // False when the limit passed first.
  bool waitForInputTaken(std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

  // Everything written to the device, in order; and the output reports alone.
  std::vector<WrittenReport> writtenReports() const;
  std::vector<std::vector<uint8_t>> outputReports() const;
  // Waits until at least `count` reports have been written; false when the limit passed first.
  bool waitForWrittenReports(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
  void clearWrittenReports();

  bool isPlugged() const;
  // Connections open now, and opened in all.
  int openConnections() const;
  int timesOpened() const;
  // Makes opening (or writing) fail from now on.
  void setOpenFails(bool fails);
  void setWriteFails(bool fails);
  // Told of each report written to the device, on the writer's thread, after it was kept.
  void setWriteObserver(std::function<void(const WrittenReport&)> observer);

 private:
  friend class ScriptedHidBackend;
  friend class FakeHidConnection;

  ScriptedDeviceScript script_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::deque<std::vector<uint8_t>> input_;
  std::vector<WrittenReport> written_;
  bool plugged_ = true;
  bool openFails_ = false;
  bool writeFails_ = false;
  std::function<void(const WrittenReport&)> writeObserver_;
  int openConnections_ = 0;
  int timesOpened_ = 0;
  uint64_t interruptions_ = 0;
  uint64_t reads_ = 0;           // read calls begun
  uint64_t lastReportRead_ = 0;  // the read call that took the last report
};

class ScriptedHidBackend final : public HidBackend {
 public:
  std::shared_ptr<ScriptedHidDevice> plug(ScriptedDeviceScript script);
  // The device leaves enumeration; reads of its open connections fail, which the layer reports as
  // its removal.
  void unplug(const std::shared_ptr<ScriptedHidDevice>& device);
  // A backend that is not available answers nothing and opens nothing.
  void setAvailable(bool available) { available_ = available; }
  // How often devices were enumerated (each hot-plug poll is one).
  int enumerations() const { return enumerations_; }

  bool available() override { return available_; }
  std::vector<DeviceInfo> enumerate(uint16_t vendorId, uint16_t productId) override;
  std::unique_ptr<HidConnection> open(const DeviceInfo& device) override;
  std::vector<uint8_t> reportDescriptor(const DeviceInfo& device) override;

 private:
  std::shared_ptr<ScriptedHidDevice> find(const std::string& path) const;

  std::vector<std::shared_ptr<ScriptedHidDevice>> devices_;
  bool available_ = true;
  int enumerations_ = 0;
  int nextPath_ = 0;
};

}  // namespace platform::hid
