/*
 * Finds the room's time zone name by taking the first source that gives one. The platform clock
 * comes first, then the TZ variable, /etc/timezone and the /etc/localtime link, with UTC as the
 * last resort.
 */
#include "room/core/adapters/room_time_zone.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/foundation/clock.h"

namespace room::adapters {

namespace {

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace

std::string systemTimeZoneName() {
  if (const char* tz = std::getenv("TZ"); tz && *tz) {
    std::string zone = tz;
    // ":Europe/Paris" becomes "Europe/Paris"; a file path is passed over, since it is not a zone
    // name.
    if (zone.front() == ':') zone.erase(0, 1);
    if (!zone.empty() && zone.front() != '/') return zone;
  }
  {
    std::ifstream file("/etc/timezone");
    std::string line;
    if (file && std::getline(file, line) && !trimmed(line).empty()) return trimmed(line);
  }
  std::error_code ec;
  auto target = std::filesystem::read_symlink("/etc/localtime", ec);
  if (!ec) {
    const std::string text = target.string();
    const std::string marker = "zoneinfo/";
    // A link to "/usr/share/zoneinfo/Asia/Tokyo" gives "Asia/Tokyo".
    if (auto at = text.find(marker); at != std::string::npos) return text.substr(at + marker.size());
  }
  return {};
}

std::string roomTimeZoneName() {
  std::string zone = platform::clock().timeZone();
  if (zone.empty()) zone = systemTimeZoneName();
  return zone.empty() ? "UTC" : zone;
}

}  // namespace room::adapters
