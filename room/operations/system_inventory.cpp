#include "room/operations/system_inventory.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/commonkit/logging.h"

namespace {

std::string trim(std::string s, const char* chars = " \t\r\n") {
  const size_t begin = s.find_first_not_of(chars);
  if (begin == std::string::npos) return {};
  const size_t end = s.find_last_not_of(chars);
  return s.substr(begin, end - begin + 1);
}

// "key : value" lines of /proc/cpuinfo, in order.
std::vector<std::pair<std::string, std::string>> cpuinfoFields(const std::string& file) {
  std::vector<std::pair<std::string, std::string>> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) {
      out.emplace_back("", "");  // a blank line ends one processor's block
      continue;
    }
    out.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
  }
  return out;
}

std::vector<std::filesystem::path> entries(const std::string& folder) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

JRSystemInventory::JRSystemInventory(std::string root) : reader_(std::move(root)) {}

std::string JRSystemInventory::osReleaseValue(const std::string& key) const {
  std::ifstream in(reader_.path("/etc/os-release"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key + "=", 0) != 0) continue;
    return trim(line.substr(key.size() + 1), " \t\r\n\"'");
  }
  return {};
}

std::string JRSystemInventory::hardwareModel() const { return reader_.hardwareModel(); }

std::string JRSystemInventory::cpuBrand() const { return reader_.cpuOverview(); }

std::string JRSystemInventory::cpuModel() const {
  const std::string brand = cpuBrand();
  const std::string model = trim(brand.substr(0, brand.find('@')));
  return model.empty() ? "Unknown" : model;
}

float JRSystemInventory::cpuFrequencyGHz() const {
  const std::string brand = cpuBrand();
  if (const size_t at = brand.rfind('@'); at != std::string::npos) {
    // " 2.30GHz": the letters go, the number stays.
    std::string part = brand.substr(at + 1);
    while (!part.empty() && !std::isdigit(static_cast<unsigned char>(part.front())) && part.front() != '.') {
      part.erase(0, 1);
    }
    return std::strtof(part.c_str(), nullptr);
  }
  // Brand texts without a frequency: the kernel's highest frequency, in kHz.
  const std::string khz = reader_.readLine("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
  return khz.empty() ? 0.0f : static_cast<float>(std::strtod(khz.c_str(), nullptr) / 1e6);
}

int32_t JRSystemInventory::cpuCores() const {
  // A physical core is one (package, core) pair; threads of one core share it.
  std::set<std::pair<std::string, std::string>> cores;
  std::string package = "0";
  std::string core;
  int32_t processors = 0;
  auto flush = [&] {
    if (!core.empty()) cores.emplace(package, core);
    package = "0";
    core.clear();
  };
  for (const auto& [key, value] : cpuinfoFields(reader_.path("/proc/cpuinfo"))) {
    if (key.empty()) flush();
    if (key == "processor") ++processors;
    if (key == "physical id") package = value;
    if (key == "core id") core = value;
  }
  flush();
  return cores.empty() ? processors : static_cast<int32_t>(cores.size());
}

std::string JRSystemInventory::gpuModels() const {
  std::string out;
  const auto devices = entries(reader_.path("/sys/bus/pci/devices"));
  LOG_INFO_LINE << "-[JRSystemInfoHelper getGPUModel] PCI device count = " << devices.size();
  int displays = 0;
  for (const auto& device : devices) {
    std::ifstream classFile(device / "class");
    std::string deviceClass;
    std::getline(classFile, deviceClass);
    // Class 0x03xxxx: display controllers.
    if (deviceClass.rfind("0x03", 0) != 0) continue;
    ++displays;
    std::ifstream vendorFile(device / "vendor");
    std::ifstream idFile(device / "device");
    std::string vendor;
    std::string id;
    std::getline(vendorFile, vendor);
    std::getline(idFile, id);
    auto bare = [](std::string hex) {
      hex = trim(hex);
      return hex.rfind("0x", 0) == 0 ? hex.substr(2) : hex;
    };
    const std::string name = pciName(bare(vendor), bare(id));
    if (!out.empty()) out += ", ";
    out += name.empty() ? bare(vendor) + ":" + bare(id) : name;
  }
  LOG_INFO_LINE << "-[JRSystemInfoHelper getGPUModel] display device count = " << displays;
  LOG_INFO_LINE << "-[JRSystemInfoHelper getGPUModel] result = " << out;
  return out;
}

// The PCI id list: a vendor line is four hexadecimal digits, two blanks and the name; its devices
// follow, each a tab, four digits, two blanks and the name; subsystem lines have two tabs. Ids are
// compared without regard to case.
std::string JRSystemInventory::pciName(const std::string& vendor, const std::string& device) const {
  if (vendor.size() != 4 || device.size() != 4) return "";
  auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  const std::string wantedVendor = lower(vendor);
  const std::string wantedDevice = lower(device);
  for (const char* list : {"/usr/share/misc/pci.ids", "/usr/share/hwdata/pci.ids"}) {
    std::ifstream in(reader_.path(list));
    if (!in) continue;
    std::string line;
    std::string vendorName;
    bool inVendor = false;
    while (std::getline(in, line)) {
      // The list is a few megabytes of short lines; a longer one is not part of it.
      if (line.size() > 512 || line.empty() || line[0] == '#') continue;
      if (line[0] != '\t') {
        // The device classes at the end of the list ("C 03  Display controller") are not vendors.
        if (line.size() < 6 || line.compare(0, 2, "C ") == 0) {
          if (inVendor) break;
          continue;
        }
        if (inVendor) break;  // the vendor's devices are over: the device is not listed
        inVendor = lower(line.substr(0, 4)) == wantedVendor && line.compare(4, 2, "  ") == 0;
        if (inVendor) vendorName = trim(line.substr(6));
        continue;
      }
      if (!inVendor || line.size() < 8 || line[1] == '\t') continue;
      if (lower(line.substr(1, 4)) == wantedDevice && line.compare(5, 2, "  ") == 0) {
        return vendorName + " " + trim(line.substr(7));
      }
    }
    if (inVendor) return "";
  }
  return "";
}

int32_t JRSystemInventory::memoryGiB() const { return static_cast<int32_t>(reader_.physicalMemoryBytes() >> 30); }

int32_t JRSystemInventory::memoryBankCount() const { return reader_.memoryBankCount(); }

namespace {

// The file system holding the folder, or nothing (the system's reason logged under the query's name).
std::optional<struct statvfs> fileSystemOf(const std::string& folder, const char* query) {
  struct statvfs fs {};
  if (folder.empty() || ::statvfs(folder.c_str(), &fs) != 0) {
    const int error = folder.empty() ? ENOENT : errno;
    LOG_ERROR_LINE << "-[JRSystemInfoHelper " << query << "] cannot read the file system, error = " << error << " ("
                   << std::strerror(error) << "), domain = errno";
    return std::nullopt;
  }
  return fs;
}

}  // namespace

double JRSystemInventory::diskCapacityGB(const std::string& folder) const {
  const auto fs = fileSystemOf(folder, "getDiskCapacityGB");
  const double gb = fs ? static_cast<double>(fs->f_blocks) * static_cast<double>(fs->f_frsize) / 1e9 : 0;
  LOG_INFO_LINE << "-[JRSystemInfoHelper getDiskCapacityGB] capacity = " << gb;
  return gb;
}

double JRSystemInventory::diskFreeGB(const std::string& folder) const {
  const auto fs = fileSystemOf(folder, "getDiskFreeSizeGB");
  const double gb = fs ? static_cast<double>(fs->f_bavail) * static_cast<double>(fs->f_frsize) / 1e9 : 0;
  LOG_INFO_LINE << "-[JRSystemInfoHelper getDiskFreeSizeGB] free size = " << gb;
  return gb;
}

int32_t JRSystemInventory::networkType() const {
  bool wired = false;
  bool wireless = false;
  for (const auto& interface : entries(reader_.path("/sys/class/net"))) {
    if (interface.filename() == "lo") continue;
    std::ifstream state(interface / "operstate");
    std::string operstate;
    std::getline(state, operstate);
    if (trim(operstate) != "up") continue;
    std::error_code ec;
    bool isWireless =
        std::filesystem::exists(interface / "wireless", ec) || std::filesystem::exists(interface / "phy80211", ec);
    // "DEVTYPE=wlan", "DEVTYPE=bluetooth" (a Bluetooth network) or "DEVTYPE=wwan" (mobile
    // broadband) in the uevent; a wired link names no type or a virtual one.
    std::ifstream uevent(interface / "uevent");
    std::string line;
    while (!isWireless && std::getline(uevent, line)) {
      if (line.size() > 256 || line.rfind("DEVTYPE=", 0) != 0) continue;
      const std::string type = trim(line.substr(8));
      isWireless = type == "wlan" || type == "bluetooth" || type == "wwan";
    }
    LOG_INFO_LINE << "-[JRSystemInfoHelper " << (isWireless ? "isWirelessNetworkConnected" : "isWiredNetworkConnected")
                  << "] match interface = " << interface.filename().string();
    (isWireless ? wireless : wired) = true;
  }
  if (wired && wireless) return kWiredAndWireless;
  if (wireless) return kWirelessOnly;
  return wired ? kWiredOnly : kNoNetwork;
}

std::string JRSystemInventory::osVersion() const { return osReleaseValue("VERSION_ID"); }

std::string JRSystemInventory::osBuildNumber() const {
  const std::string build = osReleaseValue("BUILD_ID");
  return build.empty() ? reader_.readLine("/proc/sys/kernel/osrelease") : build;
}

std::string JRSystemInventory::computerName() const { return reader_.readLine("/proc/sys/kernel/hostname"); }

std::string JRSystemInventory::serialNumber() const { return reader_.serialNumber(); }

bool JRSystemInventory::hasNoBuiltInDisplay() const {
  // SMBIOS chassis types: 3 desktop, 4 low-profile desktop, 5 pizza box, 6 mini tower, 7 tower,
  // 15 space-saving, 16 lunch box, 17 main server, 23 rack mount, 24 sealed-case PC, 35 mini PC,
  // 36 stick PC.
  static const std::set<int> kWithoutDisplay = {3, 4, 5, 6, 7, 15, 16, 17, 23, 24, 35, 36};
  const std::string text = reader_.readLine("/sys/class/dmi/id/chassis_type");
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  return kWithoutDisplay.count(std::atoi(text.c_str())) > 0;
}
