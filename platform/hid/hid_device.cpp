#include "platform/hid/hid_device.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <system_error>

#include "platform/commonkit/logging.h"
#include "platform/foundation/check.h"
#include "platform/foundation/main_queue.h"
#include "platform/hid/hid_backend.h"
#include "platform/hid/report_descriptor.h"

namespace platform::hid {

namespace {
// How long one read waits; it bounds how long closing waits for the reader with a backend that
// cannot interrupt a read.
constexpr std::chrono::milliseconds kReadSlice{20};
}  // namespace

// What the reader thread and the calls it posts share. `device` is read and cleared only on the main
// thread, so a posted report finds out there whether its device is still open.
struct HidDevice::Delivery {
  HidDevice* device = nullptr;
  std::atomic<bool> stop{false};
};

std::unique_ptr<HidDevice> HidDevice::open(HidBackend& backend, const DeviceInfo& info, HidDeviceSink* sink) {
  std::unique_ptr<HidConnection> connection = backend.open(info);
  if (!connection) return nullptr;
  std::unique_ptr<HidDevice> device(new HidDevice(info, std::move(connection), backend.reportDescriptor(info)));
  device->sink_ = sink;
  try {
    device->reader_ = std::thread([d = device.get()] { d->readLoop(); });
  } catch (const std::system_error& e) {
    LOG_ERROR_LINE << "HidDevice::open(), no reader thread for " << info.path << ": " << e.what();
    return nullptr;
  }
  return device;
}

HidDevice::HidDevice(DeviceInfo info, std::unique_ptr<HidConnection> connection, std::vector<uint8_t> descriptor)
    : info_(std::move(info)),
      descriptor_(std::move(descriptor)),
      // Without a descriptor the first byte is taken as the report ID, as telephony devices number
      // their reports.
      numbered_(descriptor_.empty() || usesNumberedReports(descriptor_)),
      connection_(std::move(connection)),
      delivery_(std::make_shared<Delivery>()) {
  delivery_->device = this;
}

HidDevice::~HidDevice() { close(); }

void HidDevice::close() {
  // The reports posted from the reader read `device` on the main thread; clearing it elsewhere races.
  ROOM_DCHECK(mainQueue().calledOnQueueThread());
  delivery_->device = nullptr;
  delivery_->stop = true;
  if (reader_.joinable()) {
    if (connection_) connection_->interrupt();
    reader_.join();
  }
  std::unique_lock lock(connectionMutex_);
  connection_.reset();
}

bool HidDevice::setReport(ReportType type, std::span<const uint8_t> report) {
  std::shared_lock lock(connectionMutex_);
  if (!connection_ || report.empty()) return false;
  return connection_->write(type, report);
}

void HidDevice::readLoop() {
  std::vector<uint8_t> buffer(kInputBufferSize);
  auto delivery = delivery_;
  while (!delivery->stop) {
    const int n = connection_->read(buffer.data(), buffer.size(), kReadSlice);
    if (n < 0) {
      mainQueue().post([delivery] {
        ROOM_DCHECK(mainQueue().calledOnQueueThread());
        HidDevice* device = delivery->device;
        if (device && device->sink_) device->sink_->onDeviceRemoved(*device);
      });
      return;
    }
    if (n == 0) continue;
    std::vector<uint8_t> report(buffer.begin(), buffer.begin() + n);
    mainQueue().post([delivery, report = std::move(report)] {
      ROOM_DCHECK(mainQueue().calledOnQueueThread());
      HidDevice* device = delivery->device;
      if (!device || !device->sink_) return;
      const uint8_t reportId = device->numbered_ ? report[0] : 0;
      device->sink_->onInputReport(*device, reportId, report);
    });
  }
}

}  // namespace platform::hid
