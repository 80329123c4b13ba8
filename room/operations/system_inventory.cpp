#include "room/operations/system_inventory.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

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

JRSystemInventory::JRSystemInventory(std::string root) : root_(std::move(root)) {
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

std::string JRSystemInventory::path(const std::string& absolute) const {
  return root_ == "/" ? absolute : root_ + absolute;
}

std::string JRSystemInventory::readLine(const std::string& absolute) const {
  std::ifstream in(path(absolute));
  std::string line;
  std::getline(in, line);
  return trim(line);
}

std::string JRSystemInventory::osReleaseValue(const std::string& key) const {
  std::ifstream in(path("/etc/os-release"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key + "=", 0) != 0) continue;
    return trim(line.substr(key.size() + 1), " \t\r\n\"'");
  }
  return {};
}

std::string JRSystemInventory::hardwareModel() const {
  const std::string vendor = readLine("/sys/class/dmi/id/sys_vendor");
  const std::string product = readLine("/sys/class/dmi/id/product_name");
  std::string model = vendor.empty() ? product : product.empty() ? vendor : vendor + " " + product;
  return model.empty() ? "Unknown" : model;
}

std::string JRSystemInventory::cpuBrand() const {
  for (const auto& [key, value] : cpuinfoFields(path("/proc/cpuinfo"))) {
    if (key == "model name" && !value.empty()) return value;
  }
  return "Unknown";
}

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
  const std::string khz = readLine("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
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
  for (const auto& [key, value] : cpuinfoFields(path("/proc/cpuinfo"))) {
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
  for (const auto& device : entries(path("/sys/bus/pci/devices"))) {
    std::ifstream classFile(device / "class");
    std::string deviceClass;
    std::getline(classFile, deviceClass);
    // Class 0x03xxxx: display controllers.
    if (deviceClass.rfind("0x03", 0) != 0) continue;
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
    if (!out.empty()) out += ", ";
    out += bare(vendor) + ":" + bare(id);
  }
  return out;
}

int32_t JRSystemInventory::memoryGiB() const {
  std::ifstream in(path("/proc/meminfo"));
  std::string key;
  int64_t kib = 0;
  std::string unit;
  while (in >> key >> kib >> unit) {
    if (key == "MemTotal:") return static_cast<int32_t>(kib >> 20);
  }
  return 0;
}

// The firmware's memory-device records (type 17) that describe an installed module.
int32_t JRSystemInventory::memoryBankCount() const {
  int32_t count = 0;
  for (const auto& entry : entries(path("/sys/firmware/dmi/entries"))) {
    if (entry.filename().string().rfind("17-", 0) != 0) continue;
    std::ifstream raw(entry / "raw", std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
    // The size word at offset 0x0C: 0 means an empty slot.
    if (bytes.size() >= 0x0E && (bytes[0x0C] != 0 || bytes[0x0D] != 0)) ++count;
  }
  return count;
}

double JRSystemInventory::diskCapacityGB(const std::string& folder) const {
  struct statvfs fs {};
  if (folder.empty() || ::statvfs(folder.c_str(), &fs) != 0) return 0;
  return static_cast<double>(fs.f_blocks) * static_cast<double>(fs.f_frsize) / 1e9;
}

double JRSystemInventory::diskFreeGB(const std::string& folder) const {
  struct statvfs fs {};
  if (folder.empty() || ::statvfs(folder.c_str(), &fs) != 0) return 0;
  return static_cast<double>(fs.f_bavail) * static_cast<double>(fs.f_frsize) / 1e9;
}

int32_t JRSystemInventory::networkType() const {
  bool wired = false;
  bool wireless = false;
  for (const auto& interface : entries(path("/sys/class/net"))) {
    if (interface.filename() == "lo") continue;
    std::ifstream state(interface / "operstate");
    std::string operstate;
    std::getline(state, operstate);
    if (trim(operstate) != "up") continue;
    std::error_code ec;
    const bool isWireless = std::filesystem::exists(interface / "wireless", ec) ||
                            std::filesystem::exists(interface / "phy80211", ec);
    (isWireless ? wireless : wired) = true;
  }
  if (wired && wireless) return kWiredAndWireless;
  if (wireless) return kWirelessOnly;
  return wired ? kWiredOnly : kNoNetwork;
}

std::string JRSystemInventory::osVersion() const { return osReleaseValue("VERSION_ID"); }

std::string JRSystemInventory::osBuildNumber() const {
  const std::string build = osReleaseValue("BUILD_ID");
  return build.empty() ? readLine("/proc/sys/kernel/osrelease") : build;
}

std::string JRSystemInventory::computerName() const { return readLine("/proc/sys/kernel/hostname"); }

std::string JRSystemInventory::serialNumber() const { return readLine("/sys/class/dmi/id/product_serial"); }
