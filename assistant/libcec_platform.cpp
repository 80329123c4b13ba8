// The machine's HDMI-CEC adapters: USB enumeration and reset through sysfs and usbfs, and the
// adapters' ports through libcec 6, opened once by name and kept for the life of the process.

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <libcec/cec.h>
#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include "assistant/cec_platform.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/files.h"

namespace CECAdapter {

namespace {

constexpr const char* kLibraryName = "libcec.so.6";
constexpr uint32_t kOpenTimeoutMs = 10000;
constexpr int kMaxAdapters = 10;

using InitialiseFn = CEC::ICECAdapter* (*)(CEC::libcec_configuration*);

// The library, opened on first use and never closed: instances may exist until the process ends.
struct Library {
  InitialiseFn initialise = nullptr;
};

const Library& library() {
  static Library lib;
  static std::once_flag once;
  std::call_once(once, [] {
    void* handle = ::dlopen(kLibraryName, RTLD_LAZY);
    if (!handle) {
      const char* error = ::dlerror();
      std::cout << (error ? error : kLibraryName) << std::endl;
      return;
    }
    lib.initialise = reinterpret_cast<InitialiseFn>(::dlsym(handle, "CECInitialise"));
    if (!lib.initialise) std::cout << "cannot find CECInitialise" << std::endl;
  });
  return lib;
}

void logMessage(void*, const CEC::cec_log_message* message) {
  if (!message || logging::GetMinLogLevel() > logging::LOG_INFO) return;
  const char* prefix = "";
  switch (message->level) {
    case CEC::CEC_LOG_ERROR:
      prefix = "ERROR:   ";
      break;
    case CEC::CEC_LOG_WARNING:
      prefix = "WARNING: ";
      break;
    case CEC::CEC_LOG_NOTICE:
      prefix = "NOTICE:  ";
      break;
    case CEC::CEC_LOG_TRAFFIC:
      prefix = "TRAFFIC: ";
      break;
    case CEC::CEC_LOG_DEBUG:
      prefix = "DEBUG:   ";
      break;
    default:
      break;
  }
  char time[32];
  std::snprintf(time, sizeof time, "[%16lld]", static_cast<long long>(message->time));
  LOG_INFO_LINE << prefix << time << "\t" << (message->message ? message->message : "") << " ";
}

void configure(CEC::libcec_configuration& configuration, const char* deviceName) {
  configuration.Clear();
  std::snprintf(configuration.strDeviceName, sizeof configuration.strDeviceName, "%s", deviceName);
  configuration.clientVersion = CEC::LIBCEC_VERSION_CURRENT;
  configuration.bActivateSource = 0;
  if (configuration.deviceTypes.IsEmpty()) configuration.deviceTypes.Add(CEC::CEC_DEVICE_TYPE_RECORDING_DEVICE);
}

// One library instance and the configuration and callbacks it keeps pointers to.
struct Instance {
  std::unique_ptr<CEC::libcec_configuration> configuration;
  std::unique_ptr<CEC::ICECCallbacks> callbacks;
  CEC::ICECAdapter* adapter = nullptr;
};

// Instances are made once and kept: each one starts a detached thread of the library's that reads the
// instance once it runs, so an instance destroyed soon after it was made (a probe that finds no adapter
// does so in milliseconds) leaves that thread reading freed memory, and the process crashes in the
// library's thread handler. An instance no longer in use waits, closed, for the next probe or
// connection instead: there are never more than one per adapter opened plus one probe.
class InstancePool {
 public:
  static InstancePool& shared() {
    static InstancePool* pool = new InstancePool;  // never destroyed: instances live as long as the process
    return *pool;
  }

  // An idle instance, or a new one; null (logged by the caller) when the library cannot make one.
  std::unique_ptr<Instance> take() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!idle_.empty()) {
        auto instance = std::move(idle_.back());
        idle_.pop_back();
        return instance;
      }
    }
    const Library& lib = library();
    if (!lib.initialise) return nullptr;
    auto instance = std::make_unique<Instance>();
    instance->configuration = std::make_unique<CEC::libcec_configuration>();
    instance->callbacks = std::make_unique<CEC::ICECCallbacks>();
    configure(*instance->configuration, "CECTester");
    instance->callbacks->Clear();
    instance->callbacks->logMessage = &logMessage;
    instance->configuration->callbacks = instance->callbacks.get();
    instance->adapter = lib.initialise(instance->configuration.get());
    if (!instance->adapter) return nullptr;
    instance->adapter->InitVideoStandalone();
    return instance;
  }

  // Takes back an instance whose port, if any, is closed.
  void give(std::unique_ptr<Instance> instance) {
    if (!instance) return;
    LOG_INFO_LINE << "LibCec instance kept for the next use";
    std::lock_guard<std::mutex> lock(mutex_);
    idle_.push_back(std::move(instance));
  }

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<Instance>> idle_;
};

std::string busReport(CEC::ICECAdapter& cec, const std::string& port) {
  std::ostringstream out;
  out << "requesting CEC bus information ..\nCEC bus information\n===================";
  const CEC::cec_logical_addresses active = cec.GetActiveDevices();
  const CEC::cec_logical_address activeSource = cec.GetActiveSource();
  for (int i = 0; i < 16; ++i) {
    if (!active[i]) continue;
    const auto address = static_cast<CEC::cec_logical_address>(i);
    const uint16_t physical = cec.GetDevicePhysicalAddress(address);
    char physicalText[16];
    std::snprintf(physicalText, sizeof physicalText, "%x.%x.%x.%x", (physical >> 12) & 0xF, (physical >> 8) & 0xF,
                  (physical >> 4) & 0xF, physical & 0xF);
    char number[8];
    std::snprintf(number, sizeof number, "%X", i);
    out << "com:" << port << "\n";
    out << "device #" << number << ": " << cec.ToString(address) << "\n";
    out << "address:       " << physicalText << "\n";
    out << "active source: " << (cec.IsActiveSource(address) ? "yes" : "no") << "\n";
    out << "vendor:        " << cec.VendorIdToString(cec.GetDeviceVendorId(address)) << "\n";
    out << "osd string:    " << cec.GetDeviceOSDName(address) << "\n";
    out << "CEC version:   " << cec.ToString(cec.GetDeviceCecVersion(address)) << "\n";
    out << "power status:  " << cec.ToString(cec.GetDevicePowerStatus(address)) << "\n";
    const std::string language = cec.GetDeviceMenuLanguage(address);
    if (!language.empty() && language != "???") out << "language:      " << language << "\n";
  }
  out << "currently active source: " << cec.ToString(activeSource) << " (" << static_cast<int>(activeSource) << ")";
  return out.str();
}

class LibCecConnection : public ICecConnection {
 public:
  explicit LibCecConnection(std::unique_ptr<Instance> instance) : instance_(std::move(instance)) {}
  ~LibCecConnection() override {
    instance_->adapter->Close();
    InstancePool::shared().give(std::move(instance_));
  }
  bool PollDevice(int address) override {
    return instance_->adapter->PollDevice(static_cast<CEC::cec_logical_address>(address));
  }
  int GetDevicePowerStatus(int address) override {
    return static_cast<int>(
        instance_->adapter->GetDevicePowerStatus(static_cast<CEC::cec_logical_address>(address)));
  }
  bool PowerOnDevices() override { return instance_->adapter->PowerOnDevices(CEC::CECDEVICE_BROADCAST); }
  bool StandbyDevices() override { return instance_->adapter->StandbyDevices(CEC::CECDEVICE_BROADCAST); }

 private:
  std::unique_ptr<Instance> instance_;
};

std::string readTrimmed(const std::string& path) {
  auto text = platform::readSmallFile(path, 64);
  if (!text) return {};
  std::string s = *text;
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// The sysfs folders of the CEC adapters on USB.
std::vector<std::string> usbAdapters() {
  std::vector<std::string> found;
  const std::string root = "/sys/bus/usb/devices";
  DIR* dir = ::opendir(root.c_str());
  if (!dir) return found;
  while (dirent* entry = ::readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    const std::string folder = root + "/" + entry->d_name;
    const std::string vendor = readTrimmed(folder + "/idVendor");
    const std::string product = readTrimmed(folder + "/idProduct");
    if (vendor.empty() || product.empty()) continue;
    const unsigned long v = std::strtoul(vendor.c_str(), nullptr, 16);
    const unsigned long p = std::strtoul(product.c_str(), nullptr, 16);
    if (v != kAdapterVendor) continue;
    for (uint16_t known : kAdapterProducts) {
      if (p == known) found.push_back(folder);
    }
  }
  ::closedir(dir);
  return found;
}

class LibCecPlatform : public ICecPlatform {
 public:
  uint8_t FindCECAdapterAsUSBDevice() override {
    uint8_t count = 0;
    for (size_t i = 0; i < usbAdapters().size(); ++i) {
      LOG_INFO_LINE << "[DovaCECAdapter FindCECAdapterAsUSBDevice] Found a CEC Adapter USB Device";
      ++count;
    }
    return count;
  }

  bool FindCECAdapterAndReset() override {
    bool ok = true;
    for (const auto& folder : usbAdapters()) {
      LOG_INFO_LINE << "[DovaCECAdapter FindCECAdapterAndReset] Find CEC Adapter and ready to reset!";
      const int bus = std::atoi(readTrimmed(folder + "/busnum").c_str());
      const int device = std::atoi(readTrimmed(folder + "/devnum").c_str());
      char node[64];
      std::snprintf(node, sizeof node, "/dev/bus/usb/%03d/%03d", bus, device);
      const int fd = ::open(node, O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
      if (fd < 0) {
        LOG_INFO_LINE << "[DovaCECAdapter FindCECAdapterAndReset] device open failed!";
        ok = false;
        continue;
      }
      // A reset makes the device enumerate again, so no separate re-enumeration is needed here.
      if (::ioctl(fd, USBDEVFS_RESET, 0) != 0) {
        LOG_INFO_LINE << "[DovaCECAdapter FindCECAdapterAndReset] device reset failed!";
        ok = false;
      }
      if (::close(fd) != 0) {
        LOG_INFO_LINE << "[DovaCECAdapter FindCECAdapterAndReset] Closing failed\n";
        ok = false;
      }
    }
    return ok;
  }

  std::vector<std::string> DevicesComName() override {
    std::vector<std::string> names;
    std::unique_ptr<Instance> probe = InstancePool::shared().take();
    if (!probe) {
      LOG_INFO_LINE << "[DovaCECAdapter::DevicesComName]Counld not initialise Libcec:";
      return names;
    }
    CEC::cec_adapter_descriptor found[kMaxAdapters];
    const int8_t count = probe->adapter->DetectAdapters(found, kMaxAdapters, nullptr, false);
    for (int8_t i = 0; i < count; ++i) {
      LOG_INFO_LINE << "[DovaCECAdapter::DevicesComName]Found CEC Adapter ComName:" << found[i].strComName;
      names.push_back(found[i].strComName);
    }
    InstancePool::shared().give(std::move(probe));
    return names;
  }

  std::unique_ptr<ICecConnection> Connect(const std::string& port, std::string* opened) override {
    std::unique_ptr<Instance> instance = InstancePool::shared().take();
    if (!instance) {
      LOG_INFO_LINE << "[DovaCECAdapter ConnectAdapter] CECInitialise failed!";
      return nullptr;
    }
    std::string target = port;
    if (target.empty()) {
      CEC::cec_adapter_descriptor found[kMaxAdapters];
      if (instance->adapter->DetectAdapters(found, kMaxAdapters, nullptr, false) <= 0) {
        LOG_INFO_LINE << "[DovaCECAdapter ConnectAdapter] FindAdapters failed, no devices were found!";
        InstancePool::shared().give(std::move(instance));
        return nullptr;
      }
      target = found[0].strComName;
    }
    LOG_INFO_LINE << "[DovaCECAdapter ConnectAdapter] opening a connection to the CEC adapter...";
    if (!instance->adapter->Open(target.c_str(), kOpenTimeoutMs)) {
      LOG_INFO_LINE << "[DovaCECAdapter ConnectAdapter] unable to open the device on port: " << target;
      InstancePool::shared().give(std::move(instance));
      return nullptr;
    }
    LOG_INFO_LINE << "[DovaCECAdapter ConnectAdapter] CEC Adapter connect succeed...";
    LOG_INFO_LINE << busReport(*instance->adapter, target);
    if (opened) *opened = target;
    return std::make_unique<LibCecConnection>(std::move(instance));
  }

  void Wait(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }
};

}  // namespace

std::unique_ptr<ICecPlatform> MakeLibCecPlatform() { return std::make_unique<LibCecPlatform>(); }

}  // namespace CECAdapter
