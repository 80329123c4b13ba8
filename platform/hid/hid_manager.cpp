#include "platform/hid/hid_manager.h"

#include <algorithm>

#include "platform/hid/hid_backend.h"
#include "platform/hid/hid_device.h"

namespace platform::hid {

namespace {
// The same device: a node name the kernel reused for another device between two polls counts as a
// removal and an arrival.
bool sameDevice(const DeviceInfo& a, const DeviceInfo& b) {
  return a.path == b.path && a.vendorId == b.vendorId && a.productId == b.productId && a.serialNumber == b.serialNumber;
}
}  // namespace

HidManager::HidManager() : HidManager(defaultBackend()) {}

HidManager::HidManager(HidBackend& backend) : backend_(backend) {}

HidManager::~HidManager() {
  *alive_ = false;
  close();
}

bool HidManager::open() {
  if (!backend_.available()) return false;
  open_ = true;
  startWatch();
  return true;
}

void HidManager::close() {
  open_ = false;
  first_.cancel();
  timer_.cancel();
  present_.clear();
}

std::vector<DeviceInfo> HidManager::copyDevices() {
  std::vector<DeviceInfo> out;
  if (!open_) return out;
  for (auto& device : backend_.enumerate(match_.vendorId.value_or(0), match_.productId.value_or(0))) {
    if (match_.matches(device)) out.push_back(std::move(device));
  }
  return out;
}

std::unique_ptr<HidDevice> HidManager::openDevice(const DeviceInfo& device, HidDeviceSink* sink) {
  if (!open_) return nullptr;
  return HidDevice::open(backend_, device, sink);
}

void HidManager::setHotplugSink(HidManagerSink* sink, Duration interval) {
  hotplugSink_ = sink;
  interval_ = interval;
  present_.clear();
  first_.cancel();
  timer_.cancel();
  startWatch();
}

void HidManager::startWatch() {
  if (!open_ || !hotplugSink_) return;
  first_ = mainQueue().scheduleAfter(Duration::zero(), [this] { poll(); });
  // A tenth of the interval as leeway lets each look share a wake-up with the loop's other timers
  // (an idle room's pump), and the period is shortened by as much, so that no two looks are ever
  // more than the interval apart.
  const Duration leeway = interval_ / 10;
  timer_ = mainQueue().scheduleRepeating(interval_ - leeway, interval_ - leeway, leeway, [this] { poll(); });
}

void HidManager::poll() {
  std::vector<DeviceInfo> now = copyDevices();
  std::vector<DeviceInfo> gone;
  for (const auto& old : present_) {
    if (std::none_of(now.begin(), now.end(), [&](const DeviceInfo& d) { return sameDevice(d, old); })) {
      gone.push_back(old);
    }
  }
  std::vector<DeviceInfo> arrived;
  for (const auto& d : now) {
    if (std::none_of(present_.begin(), present_.end(), [&](const DeviceInfo& old) { return sameDevice(d, old); })) {
      arrived.push_back(d);
    }
  }
  present_ = std::move(now);
  // The sink may change the watch, or end the manager, while it is told.
  HidManagerSink* sink = hotplugSink_;
  std::shared_ptr<bool> alive = alive_;
  auto stillWatching = [&] { return *alive && open_ && sink && sink == hotplugSink_; };
  for (const auto& d : gone) {
    if (!stillWatching()) return;
    sink->onDeviceRemoved(d);
  }
  for (const auto& d : arrived) {
    if (!stillWatching()) return;
    sink->onDeviceMatched(d);
  }
}

}  // namespace platform::hid
