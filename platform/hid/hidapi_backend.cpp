/*
 * Reaches real devices through hidapi. Enumeration folds hidapi's list into one record per path;
 * that path later opens the device and is turned into the sysfs name its descriptor is read from.
 * A connection's reader and writers share one handle behind a mutex, and a count of waiting
 * writers holds back the next read. The library is started once, by whichever of enumerating,
 * opening or asking for availability comes first.
 */
#include "platform/hid/hidapi_backend.h"

#include <hidapi/hidapi.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string_view>

#include "platform/commonkit/logging.h"

namespace platform::hid {

namespace {

// hidapi's strings are wide (UTF-32 here); the layer passes UTF-8.
std::string utf8(const wchar_t* text) {
  std::string out;
  if (!text) return out;
  for (; *text; ++text) {
    const auto c = static_cast<uint32_t>(*text);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // U+00E9 becomes 0xC3 0xA9: 0xE9 >> 6 is 3, and its low six bits are 0x29.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      // Surrogates have no UTF-8 form and are left out, as are values from 0x110000 up, which
      // match no branch.
      if (c >= 0xD800 && c <= 0xDFFF) continue;
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// "/dev/hidraw12" -> "hidraw12"; empty for anything else, so no other path reaches the sysfs name.
std::string hidrawNodeName(std::string_view path) {
  constexpr std::string_view prefix = "/dev/";
  if (!path.starts_with(prefix)) return {};
  std::string_view name = path.substr(prefix.size());
  constexpr std::string_view stem = "hidraw";
  // One to six characters must follow the stem; the loop below then refuses non-digits, so
  // "hidraw1/../x" fails there although its length passes.
  if (!name.starts_with(stem) || name.size() == stem.size() || name.size() > stem.size() + 6) return {};
  for (char c : name.substr(stem.size())) {
    if (c < '0' || c > '9') return {};
  }
  return std::string(name);
}

class HidapiConnection final : public HidConnection {
 public:
  // Takes over the handle, which the destructor closes.
  explicit HidapiConnection(hid_device* device) : device_(device) {}
  ~HidapiConnection() override {
    std::lock_guard io(io_);
    hid_close(device_);
  }

  int read(uint8_t* buffer, size_t size, std::chrono::milliseconds timeout) override {
    {
      // Waits here before asking for io_: a mutex promises no fairness, so a reader that releases
      // it and locks again at once could keep writers out. The time-out covers only the read
      // below, not this wait.
      std::unique_lock gate(gateMutex_);
      gate_.wait(gate, [&] { return waitingWriters_.load() == 0; });
    }
    std::lock_guard io(io_);
    const int n = hid_read_timeout(device_, buffer, size, static_cast<int>(timeout.count()));
    return n < 0 ? -1 : n;
  }

  bool write(ReportType type, std::span<const uint8_t> report) override {
    if (report.empty() || type == ReportType::Input) return false;
    // Announced before io_ is requested, so a reader finishing its slice finds the count raised
    // and stops at the gate.
    waitingWriters_.fetch_add(1);
    int result;
    {
      std::lock_guard io(io_);
      result = type == ReportType::Output ? hid_write(device_, report.data(), report.size())
                                          : hid_send_feature_report(device_, report.data(), report.size());
    }
    // fetch_sub answers the old value, so 1 means the last waiting writer. Locking gateMutex_
    // before notifying keeps the wake-up from falling between the reader's check of the count and
    // its going to sleep.
    if (waitingWriters_.fetch_sub(1) == 1) {
      std::lock_guard gate(gateMutex_);
      gate_.notify_all();
    }
    return result >= 0;
  }

 private:
  hid_device* device_;
  std::mutex io_;  // every hidapi call on device_
  // Writers announce themselves so the reader lets them in between two reads.
  std::atomic<int> waitingWriters_{0};
  std::mutex gateMutex_;
  std::condition_variable gate_;
};

}  // namespace

bool HidapiBackend::available() {
  // Runs once per process; a failed start is remembered and not tried again.
  static const bool started = [] {
    if (hid_init() == 0) return true;
    LOG_ERROR_LINE << "HidapiBackend::available(), hid_init failed";
    return false;
  }();
  return started;
}

std::vector<DeviceInfo> HidapiBackend::enumerate(uint16_t vendorId, uint16_t productId) {
  std::vector<DeviceInfo> out;
  if (!available()) return out;
  hid_device_info* list = hid_enumerate(vendorId, productId);
  // hidapi lists a device once per top-level collection; the layer lists it once with all of them.
  for (hid_device_info* d = list; d; d = d->next) {
    if (!d->path) continue;
    // Looked up afresh for each entry, since emplace_back may move the elements and leave an older
    // pointer dangling.
    DeviceInfo* device = nullptr;
    for (auto& known : out) {
      if (known.path == d->path) device = &known;
    }
    if (!device) {
      device = &out.emplace_back();
      device->path = d->path;
      device->vendorId = d->vendor_id;
      device->productId = d->product_id;
      device->releaseNumber = d->release_number;
      device->manufacturer = utf8(d->manufacturer_string);
      device->product = utf8(d->product_string);
      device->serialNumber = utf8(d->serial_number);
      device->interfaceNumber = d->interface_number;
    }
    // An entry with page and usage both 0 adds no collection, but its device is still listed.
    if (d->usage_page != 0 || d->usage != 0) device->usages.push_back({d->usage_page, d->usage});
  }
  hid_free_enumeration(list);
  return out;
}

std::unique_ptr<HidConnection> HidapiBackend::open(const DeviceInfo& device) {
  if (!available()) return nullptr;
  hid_device* handle = hid_open_path(device.path.c_str());
  if (!handle) {
    // There is no handle to ask after a failed open, so the library's global error text is read.
    LOG_WARNING_LINE << "HidapiBackend::open(), cannot open " << device.path << ": " << utf8(hid_error(nullptr));
    return nullptr;
  }
  return std::make_unique<HidapiConnection>(handle);
}

std::string HidapiBackend::descriptorPathOf(std::string_view devicePath) {
  const std::string node = hidrawNodeName(devicePath);
  return node.empty() ? std::string() : "/sys/class/hidraw/" + node + "/device/report_descriptor";
}

std::vector<uint8_t> HidapiBackend::reportDescriptor(const DeviceInfo& device) {
  const std::string path = descriptorPathOf(device.path);
  if (path.empty()) return {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  // The kernel's own limit for a descriptor.
  constexpr size_t kMaxDescriptor = 4096;
  std::vector<uint8_t> bytes(kMaxDescriptor);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A shorter descriptor ends the read early and sets the stream's fail state; gcount still tells
  // how many bytes arrived.
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

namespace {
HidBackend* g_defaultBackend = nullptr;
}  // namespace

HidBackend& defaultBackend() {
  if (g_defaultBackend) return *g_defaultBackend;
  // Never deleted, so references handed out stay valid until the process ends.
  static HidapiBackend* backend = new HidapiBackend;
  return *backend;
}

// Affects later defaultBackend() calls only: a HidManager built earlier keeps the backend it took.
// Ownership stays with the caller.
void setDefaultBackend(HidBackend* backend) { g_defaultBackend = backend; }

}  // namespace platform::hid
