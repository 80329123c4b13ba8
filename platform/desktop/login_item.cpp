/*
 * Turns a login item into a desktop entry file and answers from the file system alone, so nothing
 * is cached between calls. Adding, removing and looking up all pass the same name check before a
 * path is built, and an empty folder makes each of them return false.
 */
#include "platform/desktop/login_item.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/commonkit/logging.h"

namespace platform {

namespace {

// With no slash allowed and "." and ".." refused, the entry stays directly inside the folder; with
// no line break, the Name line cannot spill into another key.
bool validName(const std::string& name) {
  if (name.empty() || name.size() > 128 || name == "." || name == "..") return false;
  for (char c : name) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) return false;
  }
  return true;
}

// The path as one quoted argument of an Exec line: inside double quotes, the characters '"', '`',
// '$' and '\' take a backslash; and in a desktop file a backslash itself is written twice.
std::string quotedExec(const std::string& path) {
  std::string out = "\"";
  for (char c : path) {
    if (c == '"' || c == '`' || c == '$') out += "\\\\";
    if (c == '\\') out += "\\\\\\";
    // A percent sign starts a field code in Exec, so a literal one is doubled: "/opt/50%" becomes
    // "/opt/50%%".
    if (c == '%') {
      out += "%%";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string LoginItems::defaultFolder() {
  // A relative value is passed over and HOME is tried instead.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
    return std::string(config) + "/autostart";
  }
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return std::string(home) + "/.config/autostart";
  return {};
}

bool LoginItems::contains(const std::string& name) const {
  std::error_code ec;
  return validName(name) && !folder_.empty() && std::filesystem::is_regular_file(entryPath(name), ec);
}

bool LoginItems::add(const std::string& name, const std::string& executable) {
  if (!validName(name) || folder_.empty() || executable.empty() || executable.front() != '/' ||
      executable.find_first_of("\r\n") != std::string::npos) {
    LOG_WARNING_LINE << "[LoginItems] refused to add " << name;
    return false;
  }
  std::error_code ec;
  // The error is not checked here: without the folder the stream fails to open, and the flush test
  // below returns false.
  std::filesystem::create_directories(folder_, ec);
  const std::string path = entryPath(name);
  // Being in the same folder keeps the rename within one file system, where it replaces an
  // existing entry in one step.
  const std::string temporary = path + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Name=" << name << "\n"
        << "Exec=" << quotedExec(executable) << "\n"
        << "X-GNOME-Autostart-enabled=true\n";
    if (!out.flush()) {
      std::filesystem::remove(temporary, ec);
      return false;
    }
  }
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}

bool LoginItems::remove(const std::string& name) {
  if (!validName(name) || folder_.empty()) return false;
  std::error_code ec;
  // Also false when there was no such entry.
  return std::filesystem::remove(entryPath(name), ec);
}

}  // namespace platform
