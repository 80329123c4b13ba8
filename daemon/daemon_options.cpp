#include "daemon/daemon_options.h"

#include <charconv>
#include <string_view>

namespace roomd {

std::optional<DaemonOptions> parseDaemonOptions(int argc, const char* const* argv, std::string* error) {
  DaemonOptions options;
  auto fail = [&](std::string why) -> std::optional<DaemonOptions> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i] ? argv[i] : "";
    if (arg == "--dry-run") {
      options.dryRun = true;
      continue;
    }
    if (arg == "--foreground") {
      options.foreground = true;
      continue;
    }
    std::string* target = nullptr;
    if (arg == "--port") target = &options.port;
    if (arg == "--root") target = &options.root;
    if (arg == "--app-path") target = &options.appPath;
    if (arg == "--app-name") target = &options.appName;
    if (arg == "--tools") target = &options.toolsFolder;
    if (arg == "--keyring") target = &options.keyring;
    if (arg == "--audio-service") target = &options.audioService;
    if (!target) return fail("unknown option " + std::string(arg));
    if (i + 1 >= argc || !argv[i + 1]) return fail("missing value for " + std::string(arg));
    *target = argv[++i];
  }
  unsigned port = 0;
  const std::string& p = options.port;
  auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), port);
  if (p.empty() || ec != std::errc() || end != p.data() + p.size() || port > 65535) {
    return fail("bad port " + p);
  }
  options.port = std::to_string(port);
  for (const std::string* path : {&options.root, &options.appPath, &options.toolsFolder, &options.keyring}) {
    if (!path->empty() && path->front() != '/') return fail("paths must be absolute: " + *path);
  }
  if (options.appName.empty() || options.appName.find('/') != std::string::npos) {
    return fail("bad application name " + options.appName);
  }
  return options;
}

}  // namespace roomd
