#include "platform/foundation/workspace.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/foundation/files.h"

namespace platform {

std::vector<pid_t> Workspace::processesNamed(const std::string& name) {
  std::vector<pid_t> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string pidText = entry.path().filename();
    if (pidText.empty() || pidText.find_first_not_of("0123456789") != std::string::npos) continue;
    auto cmdline = readSmallFile(entry.path() / "cmdline", 1 << 16);
    if (!cmdline || cmdline->empty()) continue;
    std::string argv0 = cmdline->substr(0, cmdline->find('\0'));
    std::string base = std::filesystem::path(argv0).filename();
    if (base == name) out.push_back(static_cast<pid_t>(std::stol(pidText)));
  }
  return out;
}

std::string Workspace::privateFrameworksPath() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

std::string Workspace::bundleExecutable(const std::string& bundlePath) {
  std::filesystem::path p(bundlePath);
  if (p.extension() != ".app") return {};
  return (p.parent_path() / p.stem()).string();
}

std::string systemProductVersion() {
  if (const char* v = std::getenv("ROOM_SYSTEM_VERSION"); v && *v) return v;
  return "10.15.7";
}

}  // namespace platform
