/*
 * Derives paths from the running executable or a bundle's name, and a version from the
 * environment.
 */
#include "platform/foundation/workspace.h"

#include <cstdlib>
#include <filesystem>

namespace platform {

std::string Workspace::privateFrameworksPath() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

std::string Workspace::bundleExecutable(const std::string& bundlePath) {
  std::filesystem::path p(bundlePath);
  if (p.extension() != ".app") return {};
  // The executable lies beside the bundle, not inside it: /apps/Room.app gives /apps/Room.
  return (p.parent_path() / p.stem()).string();
}

std::string systemProductVersion() {
  // A variable set but empty counts as unset.
  if (const char* v = std::getenv("ROOM_SYSTEM_VERSION"); v && *v) return v;
  return "10.15.7";
}

}  // namespace platform
