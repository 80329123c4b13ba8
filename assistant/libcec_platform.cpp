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

// This is the versioned name, matching the major version whose header is compiled in. The library
// is loaded at run time, so on a machine without it the process still runs, DevicesComName returns
// an empty list and Connect returns null.
constexpr const char* kLibraryName = "libcec.so.6";
// This limit is handed to libcec's Open, so one Connect call can hold its thread for up to about
// ten seconds.
constexpr uint32_t kOpenTimeoutMs = 10000;
// It is both the length of the descriptor arrays and the buffer size given to DetectAdapters, and
// the two must agree or the library could write past the array. The count comes back as int8_t, so
// keep it at 127 or below.
constexpr int kMaxAdapters = 10;

using InitialiseFn = CEC::ICECAdapter* (*)(CEC::libcec_configuration*);
using DestroyFn = void (*)(CEC::ICECAdapter*);

// The library, opened on first use and never closed: instances may exist until the process ends.
struct Library {
  // Both pointers stay null when the library cannot be opened, so callers test them before each
  // use.
  InitialiseFn initialise = nullptr;
  DestroyFn destroy = nullptr;
};

// The first caller loads the library and concurrent callers wait in call_once. A failed load is
// kept too: the lambda returns normally, so later calls get null pointers without another attempt.
const Library& library() {
  static Library lib;
  static std::once_flag once;
  std::call_once(once, [] {
    void* handle = ::dlopen(kLibraryName, RTLD_LAZY);
    if (!handle) {
      // dlerror can return null, and streaming a null char pointer is undefined, hence the
      // fallback to the library's name.
      const char* error = ::dlerror();
      std::cout << (error ? error : kLibraryName) << std::endl;
      return;
    }
    lib.initialise = reinterpret_cast<InitialiseFn>(::dlsym(handle, "CECInitialise"));
    // CECDestroy is looked up without a message of its own, because destroyInstance tests the
    // pointer before calling it.
    lib.destroy = reinterpret_cast<DestroyFn>(::dlsym(handle, "CECDestroy"));
    if (!lib.initialise) std::cout << "cannot find CECInitialise" << std::endl;
  });
  return lib;
}

void destroyInstance(CEC::ICECAdapter* instance) {
  LOG_INFO_LINE << "Destroy LibCec Instance";
  if (instance && library().destroy) library().destroy(instance);
}

void logMessage(void*, const CEC::cec_log_message* message) {
  // The level test comes before any formatting, so a log threshold above INFO costs almost nothing
  // per library message. libcec's own level becomes just a text prefix; each line is logged at
  // INFO.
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
  // The time is right-aligned to 16 places: 1234 gives an opening bracket, twelve spaces, 1234 and
  // a closing bracket. Even the longest 64-bit value, 20 characters, fits the 32-byte buffer with
  // its brackets and terminator.
  std::snprintf(time, sizeof time, "[%16lld]", static_cast<long long>(message->time));
  LOG_INFO_LINE << prefix << time << "\t" << (message->message ? message->message : "") << " ";
}

void configure(CEC::libcec_configuration& configuration, const char* deviceName) {
  // Clear must come first, because it resets every field and would wipe the values set below.
  configuration.Clear();
  std::snprintf(configuration.strDeviceName, sizeof configuration.strDeviceName, "%s", deviceName);
  configuration.clientVersion = CEC::LIBCEC_VERSION_CURRENT;
  // Zero keeps libcec from making itself the active source on connecting, which could switch the
  // television's input.
  configuration.bActivateSource = 0;
  // libcec needs at least one device type to claim a logical address on the bus, so an empty list
  // gets the recording device.
  if (configuration.deviceTypes.IsEmpty()) configuration.deviceTypes.Add(CEC::CEC_DEVICE_TYPE_RECORDING_DEVICE);
}

// The instance that lists the adapters' ports, made on first use and kept for the life of the
// process (null when the library cannot make one). Every instance starts a thread of the library's
// own; an instance destroyed before that thread has begun leaves it running on freed memory, which
// crashed the assistant about one time in three when a look for adapters found none.
CEC::ICECAdapter* portFinder() {
  // The library may keep a pointer to the configuration for the instance's life.
  static CEC::libcec_configuration configuration;
  // The static is initialised once, even with concurrent callers. A null result is stored like any
  // other, so a failed creation is not tried again.
  static CEC::ICECAdapter* const instance = [] {
    configure(configuration, "CECComName");
    const Library& lib = library();
    return lib.initialise ? lib.initialise(&configuration) : nullptr;
  }();
  return instance;
}

// The report is text for the log. It asks the library about each active device in turn, so it
// needs an opened connection.
std::string busReport(CEC::ICECAdapter& cec, const std::string& port) {
  std::ostringstream out;
  out << "requesting CEC bus information ..\nCEC bus information\n===================";
  const CEC::cec_logical_addresses active = cec.GetActiveDevices();
  const CEC::cec_logical_address activeSource = cec.GetActiveSource();
  // CEC has 16 logical addresses, 0 to 15; those not in the active set are skipped.
  for (int i = 0; i < 16; ++i) {
    if (!active[i]) continue;
    const auto address = static_cast<CEC::cec_logical_address>(i);
    const uint16_t physical = cec.GetDevicePhysicalAddress(address);
    char physicalText[16];
    // A physical address packs four hops into 16 bits, one per hex digit from the top: 0x2100
    // prints as 2.1.0.0.
    std::snprintf(physicalText, sizeof physicalText, "%x.%x.%x.%x", (physical >> 12) & 0xF, (physical >> 8) & 0xF,
                  (physical >> 4) & 0xF, physical & 0xF);
    char number[8];
    // The address prints as one hex digit, so device 10 appears as "A".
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
  LibCecConnection(std::unique_ptr<CEC::libcec_configuration> configuration,
                   std::unique_ptr<CEC::ICECCallbacks> callbacks, CEC::ICECAdapter* instance)
      : configuration_(std::move(configuration)), callbacks_(std::move(callbacks)), instance_(instance) {}
  ~LibCecConnection() override {
    // The destructor's body runs before the members are destroyed, so the instance is closed and
    // destroyed while the configuration and callbacks it points to still exist. instance_ must not
    // be null; Connect builds this object only after a successful Open.
    instance_->Close();
    destroyInstance(instance_);
  }
  bool PollDevice(int address) override {
    return instance_->PollDevice(static_cast<CEC::cec_logical_address>(address));
  }
  int GetDevicePowerStatus(int address) override {
    return static_cast<int>(instance_->GetDevicePowerStatus(static_cast<CEC::cec_logical_address>(address)));
  }
  // For libcec the broadcast address means the devices listed in the configuration's wakeDevices,
  // and for standby those in powerOffDevices. configure leaves both lists as Clear sets them.
  bool PowerOnDevices() override { return instance_->PowerOnDevices(CEC::CECDEVICE_BROADCAST); }
  bool StandbyDevices() override { return instance_->StandbyDevices(CEC::CECDEVICE_BROADCAST); }

 private:
  // The library keeps pointers to both for the instance's life.
  std::unique_ptr<CEC::libcec_configuration> configuration_;
  std::unique_ptr<CEC::ICECCallbacks> callbacks_;
  CEC::ICECAdapter* instance_;
};

// sysfs values end in a newline, so "1d6b\n" becomes "1d6b". A file that cannot be read gives an
// empty string, which usbAdapters uses to skip the entry.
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
    // The folder also holds USB interfaces, such as 1-1:1.0, which have no vendor or product file
    // and drop out here.
    if (vendor.empty() || product.empty()) continue;
    // sysfs writes the ids in hex without a 0x prefix, so base 16 must be given: "0010" means 16,
    // not 10 or 8.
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
  // Adapters are counted by their USB ids alone, so the count does not depend on libcec being
  // loaded or a port being opened.
  uint8_t FindCECAdapterAsUSBDevice() override {
    uint8_t count = 0;
    for (size_t i = 0; i < usbAdapters().size(); ++i) {
      LOG_INFO_LINE << "[DovaCECAdapter FindCECAdapterAsUSBDevice] Found a CEC Adapter USB Device";
      ++count;
    }
    return count;
  }

  // One failure does not stop the loop: the remaining adapters are still reset and the result is
  // false at the end. With no adapter found the result is true.
  bool FindCECAdapterAndReset() override {
    bool ok = true;
    for (const auto& folder : usbAdapters()) {
      LOG_INFO_LINE << "[DovaCECAdapter FindCECAdapterAndReset] Find CEC Adapter and ready to reset!";
      const int bus = std::atoi(readTrimmed(folder + "/busnum").c_str());
      const int device = std::atoi(readTrimmed(folder + "/devnum").c_str());
      char node[64];
      // usbfs names its nodes with three-digit numbers, so bus 1, device 7 is
      // /dev/bus/usb/001/007.
      std::snprintf(node, sizeof node, "/dev/bus/usb/%03d/%03d", bus, device);
      // usbfs accepts the reset only on a descriptor opened for writing.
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
    CEC::ICECAdapter* probe = portFinder();
    if (!probe) {
      LOG_INFO_LINE << "[DovaCECAdapter::DevicesComName]Counld not initialise Libcec:";
      return names;
    }
    CEC::cec_adapter_descriptor found[kMaxAdapters];
    // The null path means no filter, and false asks for a full scan instead of a quick one. A
    // negative count, libcec's sign of failure, skips the loop and leaves the list empty.
    const int8_t count = probe->DetectAdapters(found, kMaxAdapters, nullptr, false);
    for (int8_t i = 0; i < count; ++i) {
      LOG_INFO_LINE << "[DovaCECAdapter::DevicesComName]Found CEC Adapter ComName:" << found[i].strComName;
      names.push_back(found[i].strComName);
    }
    return names;
  }

  std::unique_ptr<ICecConnection> Connect(const std::string& port, std::string* opened) override {
    auto configuration = std::make_unique<CEC::libcec_configuration>();
    auto callbacks = std::make_unique<CEC::ICECCallbacks>();
    configure(*configuration, "CECTester");
    callbacks->Clear();
    callbacks->logMessage = &logMessage;
    // The library gets a raw pointer to the callbacks. Moving the unique_ptrs into the connection
    // below does not move the objects they own, so the pointer stays valid.
    configuration->callbacks = callbacks.get();
    // Without a port the first adapter found is opened; the adapters are looked for before an
    // instance is made, so none is made (and at once destroyed) when there is no adapter.
    std::string target = port;
    if (target.empty()) {
      CEC::ICECAdapter* probe = portFinder();
      CEC::cec_adapter_descriptor found[kMaxAdapters];
      if (!probe || probe->DetectAdapters(found, kMaxAdapters, nullptr, false) <= 0) {
        LOG_INFO_LINE << "[DovaCECAdapter ConnectAdapter] FindAdapters failed, no devices were found!";
        return nullptr;
      }
      target = found[0].strComName;
    }
    const Library& lib = library();
    CEC::ICECAdapter* instance = lib.initialise ? lib.initialise(configuration.get()) : nullptr;
    if (!instance) {
      LOG_INFO_LINE << "[DovaCECAdapter ConnectAdapter] CECInitialise failed!";
      return nullptr;
    }
    instance->InitVideoStandalone();
    LOG_INFO_LINE << "[DovaCECAdapter ConnectAdapter] opening a connection to the CEC adapter...";
    if (!instance->Open(target.c_str(), kOpenTimeoutMs)) {
      LOG_INFO_LINE << "[DovaCECAdapter ConnectAdapter] unable to open the device on port: " << target;
      // No LibCecConnection owns the instance yet, so it is destroyed by hand, and before the
      // return frees the configuration and callbacks it refers to.
      destroyInstance(instance);
      return nullptr;
    }
    LOG_INFO_LINE << "[DovaCECAdapter ConnectAdapter] CEC Adapter connect succeed...";
    LOG_INFO_LINE << busReport(*instance, target);
    // The port is reported only on success; after a failure the caller's string is unchanged.
    if (opened) *opened = target;
    return std::make_unique<LibCecConnection>(std::move(configuration), std::move(callbacks), instance);
  }

  void Wait(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }
};

}  // namespace

// Each call makes a new platform object, but they share the process-wide library and port finder.
std::unique_ptr<ICecPlatform> MakeLibCecPlatform() { return std::make_unique<LibCecPlatform>(); }

}  // namespace CECAdapter
