#pragma once

// The HID layer: finding devices, watching them come and go, and opening them.
//
// A manager holds a device match and answers the matching devices present now. A HID telephony
// control, for example, takes the first device of its vendor:
//
//   platform::hid::HidManager manager;                   // the hidapi backend
//   platform::hid::DeviceMatch match;
//   match.vendorId = 0x0B0E;
//   manager.setDeviceMatching(match);
//   if (!manager.open()) return false;
//   for (const auto& info : manager.copyDevices()) {
//     if (!info.conformsTo(0x0B, 0x05)) continue;
//     device = manager.openDevice(info, this);           // see hid_device.h
//     break;
//   }
//
// Hot-plug: a manager given a sink reports every matching device present at that moment, and then
// each arrival and removal, on the main queue. It finds them by enumerating again on a main-queue
// timer (every second unless told otherwise) and comparing with what it saw before: hidapi has no
// arrival events of its own, and a poll needs no second event source and cannot miss a change that
// a lost event would hide. The poll runs only while a sink is set; two looks are never more than the
// interval apart, and each may come a tenth of it early to share a wake-up with other timers.
//
// Backends: the hidapi backend (defaultBackend(), real devices) unless another is given; tests give
// the scripted devices of scripted_hid_backend.h. A manager lives and is called on the main thread.

#include <chrono>
#include <memory>
#include <vector>

#include "platform/foundation/main_queue.h"
#include "platform/hid/hid_types.h"

namespace platform::hid {

class HidBackend;
class HidDevice;
class HidDeviceSink;

class HidManagerSink {
 public:
  virtual ~HidManagerSink() = default;
  virtual void onDeviceMatched(const DeviceInfo& device) = 0;
  virtual void onDeviceRemoved(const DeviceInfo& device) = 0;
};

class HidManager {
 public:
  static constexpr std::chrono::milliseconds kDefaultPollInterval{1000};

  HidManager();
  explicit HidManager(HidBackend& backend);
  ~HidManager();
  HidManager(const HidManager&) = delete;
  HidManager& operator=(const HidManager&) = delete;

  void setDeviceMatching(DeviceMatch match) { match_ = match; }
  const DeviceMatch& deviceMatching() const { return match_; }

  // Starts the manager: false when the backend cannot work. Closing stops the hot-plug watch.
  bool open();
  void close();
  bool isOpen() const { return open_; }

  // The matching devices present now, in the backend's order; empty while closed.
  std::vector<DeviceInfo> copyDevices();

  // Opens a device found by copyDevices (see HidDevice::open).
  std::unique_ptr<HidDevice> openDevice(const DeviceInfo& device, HidDeviceSink* sink);

  // Starts (sink) or stops (nullptr) the hot-plug watch; the first report comes at once, from the
  // main queue.
  void setHotplugSink(HidManagerSink* sink, Duration interval = kDefaultPollInterval);

  HidBackend& backend() { return backend_; }

 private:
  void startWatch();
  void poll();

  HidBackend& backend_;
  DeviceMatch match_;
  bool open_ = false;
  HidManagerSink* hotplugSink_ = nullptr;
  Duration interval_ = kDefaultPollInterval;
  std::vector<DeviceInfo> present_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  TimerHandle first_;
  TimerHandle timer_;
};

}  // namespace platform::hid
