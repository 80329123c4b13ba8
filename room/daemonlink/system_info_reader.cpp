#include "room/daemonlink/system_info_reader.h"

#include "platform/foundation/clock.h"
#include "platform/foundation/files.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

namespace room {

namespace {

// Sources here are small text files; a line longer than this is not what the kernel writes.
constexpr size_t kMaxLine = 4096;
// A display manager's settings file is a few kilobytes.
constexpr size_t kMaxSettingsFile = 1 << 20;

std::string trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return "";
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

std::vector<std::string> sortedEntries(const std::string& folder, std::string_view prefix) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.starts_with(prefix)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The value of "key: value" lines (/proc/cpuinfo, /proc/meminfo), each line passed to the visitor.
template <typename Visit>
void forEachKeyValue(const std::string& file, Visit visit) {
  std::ifstream in(file);
  std::string line;
  while (in && std::getline(in, line)) {
    if (line.size() > kMaxLine) continue;
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    if (!visit(trim(std::string_view(line).substr(0, colon)), trim(std::string_view(line).substr(colon + 1)))) return;
  }
}

// os-release values may be quoted ("Debian GNU/Linux 12 (bookworm)").
std::string unquote(std::string value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

}  // namespace

namespace {
std::string withoutTrailingSlash(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}
}  // namespace

SystemInfoReader::SystemInfoReader(std::string root, std::string settingsRoot)
    : root_(withoutTrailingSlash(std::move(root))),
      settingsRoot_(settingsRoot.empty() ? root_ : withoutTrailingSlash(std::move(settingsRoot))) {}

std::string SystemInfoReader::path(const std::string& absolute) const {
  return root_ == "/" ? absolute : root_ + absolute;
}

std::string SystemInfoReader::readLine(const std::string& absolute) const {
  std::ifstream in(path(absolute));
  std::string line;
  if (!in || !std::getline(in, line) || line.size() > kMaxLine) return "";
  return trim(line);
}

std::string SystemInfoReader::macAddress() const {
  for (const std::string& name : sortedEntries(path("/sys/class/net"), "")) {
    if (name == "lo") continue;
    const std::string address = readLine("/sys/class/net/" + name + "/address");
    if (address.empty() || address.find_first_not_of("0:") == std::string::npos) continue;
    return address;
  }
  return "";
}

std::string SystemInfoReader::hardwareModel() const {
  const std::string vendor = readLine("/sys/class/dmi/id/sys_vendor");
  const std::string product = readLine("/sys/class/dmi/id/product_name");
  const std::string model = vendor.empty() ? product : product.empty() ? vendor : vendor + " " + product;
  return model.empty() ? "Unknown" : model;
}

std::string SystemInfoReader::serialNumber() const { return readLine("/sys/class/dmi/id/product_serial"); }

std::string SystemInfoReader::cpuOverview() const {
  std::string brand;
  forEachKeyValue(path("/proc/cpuinfo"), [&](const std::string& key, const std::string& value) {
    if (key != "model name" || value.empty()) return true;
    brand = value;
    return false;
  });
  return brand.empty() ? "Unknown" : brand;
}

uint32_t SystemInfoReader::processorCount() const {
  uint32_t count = 0;
  forEachKeyValue(path("/proc/cpuinfo"), [&](const std::string& key, const std::string&) {
    count += key == "processor";
    return true;
  });
  return count;
}

uint64_t SystemInfoReader::physicalMemoryBytes() const {
  uint64_t bytes = 0;
  forEachKeyValue(path("/proc/meminfo"), [&](const std::string& key, const std::string& value) {
    if (key != "MemTotal") return true;
    // "16318412 kB"; a number too long for 64 bits is not a real machine's.
    const std::string digits = value.substr(0, value.find_first_not_of("0123456789"));
    if (!digits.empty() && digits.size() <= 15) bytes = std::stoull(digits) * 1024;
    return false;
  });
  return bytes;
}

int32_t SystemInfoReader::memoryBankCount() const {
  // The firmware's records first: every machine has them, error-correcting memory or not.
  int32_t records = 0;
  bool readable = false;
  for (const std::string& entry : sortedEntries(path("/sys/firmware/dmi/entries"), "17-")) {
    std::ifstream raw(path("/sys/firmware/dmi/entries/" + entry + "/raw"), std::ios::binary);
    char header[0x0E] = {};
    if (!raw.read(header, sizeof header)) continue;
    readable = true;
    // The size word at offset 0x0C: 0 means an empty slot.
    if (header[0] == 17 && (header[0x0C] != 0 || header[0x0D] != 0)) ++records;
  }
  if (readable) return records;
  int32_t count = 0;
  const std::string controllers = path("/sys/devices/system/edac/mc");
  for (const std::string& mc : sortedEntries(controllers, "mc")) {
    for (const std::string& dimm : sortedEntries(controllers + "/" + mc, "dimm")) {
      // A slot without a module lists a size of 0.
      const std::string size = readLine("/sys/devices/system/edac/mc/" + mc + "/" + dimm + "/size");
      if (!size.empty() && size != "0") ++count;
    }
  }
  return count;
}

std::string SystemInfoReader::operatingSystemVersion() const {
  std::string name;
  for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream in(settingsRoot_ == "/" ? file : settingsRoot_ + file);
    std::string line;
    while (in && std::getline(in, line)) {
      if (line.size() <= kMaxLine && line.starts_with("PRETTY_NAME=")) name = trim(unquote(trim(line.substr(12))));
    }
    if (!name.empty()) break;
  }
  const std::string kernel = readLine("/proc/sys/kernel/osrelease");
  if (name.empty()) return kernel.empty() ? "" : "kernel " + kernel;
  return kernel.empty() ? name : name + ", kernel " + kernel;
}

double SystemInfoReader::uptimeSeconds() const {
  // The process clock's: the boot-time clock the kernel counts (sleep included), or the clock the
  // host plays, whose uptime moves on when the played computer sleeps.
  return std::chrono::duration<double>(platform::clock().uptime()).count();
}

std::string SystemInfoReader::autoLoginUser() const {
  // "key=value" lines of an ini-style file; the last one wins, as the display managers read it.
  auto value = [&](const std::string& file, const std::string& key) {
    // A bounded regular file: a pipe, a folder or a link planted in its place reads as unset rather
    // than holding the room at the open.
    const std::optional<std::string> text =
        platform::readSmallFile(settingsRoot_ == "/" ? file : settingsRoot_ + file, kMaxSettingsFile);
    std::istringstream in(text.value_or(""));
    std::string line, found;
    while (std::getline(in, line)) {
      if (line.size() > kMaxLine) continue;
      const auto equals = line.find('=');
      if (equals == std::string::npos || trim(std::string_view(line).substr(0, equals)) != key) continue;
      found = trim(std::string_view(line).substr(equals + 1));
    }
    return found;
  };
  for (const char* file : {"/etc/lightdm/lightdm.conf.d/50-zeduzad-autologin.conf", "/etc/lightdm/lightdm.conf"}) {
    const std::string user = value(file, "autologin-user");
    if (!user.empty()) return user;
  }
  for (const char* file : {"/etc/gdm3/daemon.conf", "/etc/gdm3/custom.conf"}) {
    if (value(file, "AutomaticLoginEnable") == "true") {
      const std::string user = value(file, "AutomaticLogin");
      if (!user.empty()) return user;
    }
  }
  return "";
}

}  // namespace room
