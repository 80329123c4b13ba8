/*
 * Plays HID devices from memory. Each device keeps its input queue, plugged state, counters and
 * log of writes under one mutex, and one condition variable wakes both a connection's reader and
 * the callers waiting for progress. Opening queues the script's reports and gives the connection a
 * share of the device; reads then drain the queue and writes fill the log. Unplugging takes the
 * device off the backend's list and makes reads and writes on open connections fail.
 */
#include "platform/hid/scripted_hid_backend.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/hid/report_descriptor.h"

namespace platform::hid {

class FakeHidConnection final : public HidConnection {
 public:
  explicit FakeHidConnection(std::shared_ptr<ScriptedHidDevice> device) : device_(std::move(device)) {
    std::lock_guard lock(device_->mutex_);
    // Starting from the present count keeps interruptions meant for an earlier connection from
    // ending this one's first read.
    seenInterruptions_ = device_->interruptions_;
  }
  ~FakeHidConnection() override {
    std::lock_guard lock(device_->mutex_);
    // Balances the increment in ScriptedHidBackend::open; the constructor doesn't count.
    --device_->openConnections_;
    device_->changed_.notify_all();
  }

  int read(uint8_t* buffer, size_t size, std::chrono::milliseconds timeout) override {
    std::unique_lock lock(device_->mutex_);
    // Counted before waiting, so waitForInputTaken can tell that the reader has come back for
    // more.
    ++device_->reads_;
    device_->changed_.notify_all();
    device_->changed_.wait_for(lock, timeout, [&] {
      return !device_->input_.empty() || !device_->plugged_ || device_->interruptions_ != seenInterruptions_;
    });
    seenInterruptions_ = device_->interruptions_;
    // Removal goes before input: reports still queued at unplugging are not delivered. An
    // interruption, by contrast, doesn't hold back a queued report.
    if (!device_->plugged_) return -1;
    if (device_->input_.empty()) return 0;
    std::vector<uint8_t> report = std::move(device_->input_.front());
    device_->input_.pop_front();
    device_->lastReportRead_ = device_->reads_;
    // Bytes beyond the buffer are lost, as the report has already left the queue.
    const size_t n = std::min(size, report.size());
    std::memcpy(buffer, report.data(), n);
    return static_cast<int>(n);
  }

  void interrupt() override {
    std::lock_guard lock(device_->mutex_);
    // A count, unlike a wake-up alone, lasts: an interruption that comes between two reads still
    // ends the next one at once.
    ++device_->interruptions_;
    device_->changed_.notify_all();
  }

  bool write(ReportType type, std::span<const uint8_t> report) override {
    WrittenReport written{type, std::vector<uint8_t>(report.begin(), report.end()), std::this_thread::get_id()};
    std::function<void(const WrittenReport&)> observer;
    {
      std::lock_guard lock(device_->mutex_);
      if (!device_->plugged_ || device_->writeFails_ || type == ReportType::Input || report.empty()) return false;
      device_->written_.push_back(written);
      device_->changed_.notify_all();
      observer = device_->writeObserver_;
    }
    // Called with the mutex released, so the observer may use the device, for instance to answer
    // through sendInput, without deadlock. It runs on the writing thread.
    if (observer) observer(written);
    return true;
  }

 private:
  std::shared_ptr<ScriptedHidDevice> device_;
  uint64_t seenInterruptions_ = 0;
};

ScriptedHidDevice::ScriptedHidDevice(ScriptedDeviceScript script) : script_(std::move(script)) {
  // Usages given in the script win over those its descriptor declares.
  if (script_.info.usages.empty()) script_.info.usages = topLevelUsages(script_.reportDescriptor);
}

void ScriptedHidDevice::sendInput(std::vector<uint8_t> report) {
  std::lock_guard lock(mutex_);
  input_.push_back(std::move(report));
  changed_.notify_all();
}

bool ScriptedHidDevice::waitForInputTaken(std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  // An empty queue isn't enough. If read 5 took the last report, this waits for read 6 to begin;
  // HidDevice posts a report before reading again, so by then it is on the main queue.
  return changed_.wait_for(lock, limit, [&] { return input_.empty() && reads_ > lastReportRead_; });
}

std::vector<WrittenReport> ScriptedHidDevice::writtenReports() const {
  std::lock_guard lock(mutex_);
  return written_;
}

std::vector<std::vector<uint8_t>> ScriptedHidDevice::outputReports() const {
  std::lock_guard lock(mutex_);
  std::vector<std::vector<uint8_t>> out;
  for (const auto& w : written_) {
    if (w.type == ReportType::Output) out.push_back(w.bytes);
  }
  return out;
}

bool ScriptedHidDevice::waitForWrittenReports(size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  // Counts output and feature reports alike, from the last clearWrittenReports.
  return changed_.wait_for(lock, limit, [&] { return written_.size() >= count; });
}

void ScriptedHidDevice::clearWrittenReports() {
  std::lock_guard lock(mutex_);
  written_.clear();
}

bool ScriptedHidDevice::isPlugged() const {
  std::lock_guard lock(mutex_);
  return plugged_;
}

int ScriptedHidDevice::openConnections() const {
  std::lock_guard lock(mutex_);
  return openConnections_;
}

int ScriptedHidDevice::timesOpened() const {
  std::lock_guard lock(mutex_);
  return timesOpened_;
}

void ScriptedHidDevice::setOpenFails(bool fails) {
  std::lock_guard lock(mutex_);
  openFails_ = fails;
}

void ScriptedHidDevice::setWriteFails(bool fails) {
  std::lock_guard lock(mutex_);
  writeFails_ = fails;
}

void ScriptedHidDevice::setWriteObserver(std::function<void(const WrittenReport&)> observer) {
  std::lock_guard lock(mutex_);
  // A write already past its copy of the old observer may still call that one after this returns.
  writeObserver_ = std::move(observer);
}

std::shared_ptr<ScriptedHidDevice> ScriptedHidBackend::plug(ScriptedDeviceScript script) {
  if (script.info.path.empty()) script.info.path = "scripted:" + std::to_string(nextPath_++);
  auto device = std::make_shared<ScriptedHidDevice>(std::move(script));
  devices_.push_back(device);
  return device;
}

void ScriptedHidBackend::unplug(const std::shared_ptr<ScriptedHidDevice>& device) {
  // Off the list first, so it can't be found or opened again; open connections hold their own
  // share and learn of the removal from plugged_.
  std::erase(devices_, device);
  std::lock_guard lock(device->mutex_);
  device->plugged_ = false;
  device->changed_.notify_all();
}

std::vector<DeviceInfo> ScriptedHidBackend::enumerate(uint16_t vendorId, uint16_t productId) {
  // Counted even while the backend is unavailable.
  ++enumerations_;
  std::vector<DeviceInfo> out;
  if (!available_) return out;
  for (const auto& d : devices_) {
    if ((vendorId == 0 || d->info().vendorId == vendorId) && (productId == 0 || d->info().productId == productId)) {
      out.push_back(d->info());
    }
  }
  return out;
}

std::unique_ptr<HidConnection> ScriptedHidBackend::open(const DeviceInfo& info) {
  auto device = available_ ? find(info.path) : nullptr;
  if (!device) return nullptr;
  {
    std::lock_guard lock(device->mutex_);
    // A refused open changes no counter and queues nothing.
    if (device->openFails_) return nullptr;
    ++device->openConnections_;
    ++device->timesOpened_;
    // Queued at every open, behind input still waiting: a device opened twice plays its script
    // twice.
    for (const auto& report : device->script_.inputReports) device->input_.push_back(report);
  }
  return std::make_unique<FakeHidConnection>(device);
}

std::vector<uint8_t> ScriptedHidBackend::reportDescriptor(const DeviceInfo& info) {
  auto device = find(info.path);
  return device ? device->script().reportDescriptor : std::vector<uint8_t>{};
}

std::shared_ptr<ScriptedHidDevice> ScriptedHidBackend::find(const std::string& path) const {
  // With two devices on one path, the one plugged first is found.
  for (const auto& d : devices_) {
    if (d->info().path == path) return d;
  }
  return nullptr;
}

}  // namespace platform::hid
