/*
 * Maps macOS paths to places on this system by prefix. A set root takes precedence: the path is
 * appended to it unchanged and the table of Linux places is not consulted. The machine root is
 * only stored here and plays no part in either mapping.
 */
#include "platform/system/path_resolver.h"

#include <array>
#include <utility>

namespace platform::sys {

namespace {

// macOS root -> Linux place, longest prefixes first.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kLinuxPlaces = {{
    {"/Library/Logs", "/var/log/zeduzad-rooms"},
    {"/Library", "/var/lib/zeduzad-rooms"},
    {"/Applications", "/opt/zeduzad-rooms/Applications"},
    {"/tmp", "/tmp"},
    {"/etc", "/etc"},
    {"/var", "/var"},
    {"/run", "/run"},
    {"/proc", "/proc"},
}};

// The prefix must end at a component boundary: "/Library" covers "/Library/x" but not
// "/LibraryOld".
bool hasRoot(std::string_view path, std::string_view prefix) {
  return path.substr(0, prefix.size()) == prefix && (path.size() == prefix.size() || path[prefix.size()] == '/');
}

std::string trimmedHome(std::string_view home) {
  while (home.size() > 1 && home.back() == '/') home.remove_suffix(1);
  return std::string(home);
}

}  // namespace

PathResolver& PathResolver::shared() {
  // Never deleted, so it can still be used while other static objects are destroyed at exit.
  static PathResolver* instance = new PathResolver();
  return *instance;
}

void PathResolver::setRoot(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  // "/" counts as no root, so the Linux places apply.
  if (root == "/") root.clear();
  root_ = std::move(root);
}

void PathResolver::setMachineRoot(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  machineRoot_ = root.empty() ? "/" : std::move(root);
}

std::string PathResolver::resolve(std::string_view macPath) const {
  if (!root_.empty()) return root_ + std::string(macPath);
  // The first match wins: "/Library/Logs/a.log" becomes "/var/log/zeduzad-rooms/a.log", but would
  // land under "/var/lib/zeduzad-rooms/Logs" if "/Library" came first.
  for (const auto& [mac, place] : kLinuxPlaces) {
    if (hasRoot(macPath, mac)) return std::string(place) + std::string(macPath.substr(mac.size()));
  }
  return std::string(macPath);
}

std::string PathResolver::resolveInHome(std::string_view home, std::string_view homePath) const {
  if (homePath.substr(0, 2) == "~/") homePath.remove_prefix(2);
  const std::string base = trimmedHome(home);
  if (!root_.empty()) return root_ + base + "/" + std::string(homePath);
  if (hasRoot(homePath, "Library")) {
    return base + "/.local/share/zeduzad-rooms" + std::string(homePath.substr(std::string_view("Library").size()));
  }
  return base + "/" + std::string(homePath);
}

}  // namespace platform::sys
