/*
 * Turns the command line and the configuration file's text into one DaemonOptions, or into a
 * refusal that gives the reason. Both parsers write over a base, so main() can read the file first
 * and lay the command line over it. The file parser checks only form and key names; ports, paths
 * and names are checked once on the merged result, at the end of parseDaemonOptions().
 */
#include "daemon/daemon_options.h"

#include <charconv>
#include <sstream>
#include <string_view>

namespace roomd {

namespace {

// The settings that the command line and the configuration file share, by name.
std::string* setting(DaemonOptions& options, std::string_view key) {
  // The pointer leads into the caller's options, so it is valid only as long as they are. Null
  // means an unknown key, which both parsers refuse.
  if (key == "room-user") return &options.roomUser;
  if (key == "app-path") return &options.appPath;
  if (key == "app-name") return &options.appName;
  if (key == "tools") return &options.toolsFolder;
  if (key == "keyring") return &options.keyring;
  if (key == "audio-service") return &options.audioService;
  return nullptr;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// A user or process name: no path, no blank, nothing a log line or a command could misread.
bool isPlainName(const std::string& name) {
  // The limit is 64 bytes. Bytes from 0x80 up pass, so UTF-8 names are accepted.
  if (name.empty() || name.size() > 64) return false;
  for (unsigned char c : name) {
    if (c <= ' ' || c == '/' || c == 0x7F) return false;
  }
  return true;
}

}  // namespace

std::string configOption(int argc, const char* const* argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (argv[i] && std::string_view(argv[i]) == "--config" && argv[i + 1]) return argv[i + 1];
  }
  return {};
}

platform::Result<DaemonOptions> parseDaemonConfig(const std::string& text, DaemonOptions base) {
  DaemonOptions options = std::move(base);
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    std::string_view content = line;
    // The cut is made at the first "#" wherever it stands, so "app-path = /opt/a#b" gives
    // "/opt/a".
    if (auto hash = content.find('#'); hash != std::string_view::npos) content = content.substr(0, hash);
    content = trimmed(content);
    if (content.empty()) continue;
    // Only the first "=" separates key from value, so a value may hold further ones.
    const auto equals = content.find('=');
    std::string* target =
        equals == std::string_view::npos ? nullptr : setting(options, trimmed(content.substr(0, equals)));
    if (!target) {
      return platform::Result<DaemonOptions>::failure("line " + std::to_string(number) +
                                                      " is not \"key = value\" with a known key");
    }
    *target = std::string(trimmed(content.substr(equals + 1)));
  }
  return options;
}

platform::Result<DaemonOptions> parseDaemonOptions(int argc, const char* const* argv, DaemonOptions base) {
  DaemonOptions options = std::move(base);
  auto fail = [](std::string why) { return platform::Result<DaemonOptions>::failure(std::move(why)); };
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
    if (arg == "--watchdog-scale") {
      if (i + 1 >= argc || !argv[i + 1]) return fail("missing value for --watchdog-scale");
      const std::string_view text = argv[++i];
      double scale = 0;
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), scale);
      // The whole text must be a number: "0.5x" stops early and is refused. The range is tested in
      // negated form because a NaN fails every comparison and would slip through "scale <= 0 ||
      // scale > 1".
      if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !(scale > 0 && scale <= 1)) {
        return fail("bad watchdog scale " + std::string(text));
      }
      options.watchdogScale = scale;
      continue;
    }
    std::string* target = nullptr;
    if (arg == "--config") target = &options.config;
    if (arg == "--port") target = &options.port;
    if (arg == "--root") target = &options.root;
    // The shared settings take their names from setting(), so a key added there works here and in
    // the file alike.
    if (!target && arg.substr(0, 2) == "--") target = setting(options, arg.substr(2));
    if (!target) return fail("unknown option " + std::string(arg));
    if (i + 1 >= argc || !argv[i + 1]) return fail("missing value for " + std::string(arg));
    *target = argv[++i];
  }
  unsigned port = 0;
  const std::string& p = options.port;
  auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), port);
  // "80x" and "-1" fail to parse in full, and 65536 parses but is out of range.
  if (p.empty() || ec != std::errc() || end != p.data() + p.size() || port > 65535) {
    return fail("bad port " + p);
  }
  // Stored again from the number, so "0080" becomes "80".
  options.port = std::to_string(port);
  for (const std::string* path :
       {&options.config, &options.root, &options.appPath, &options.toolsFolder, &options.keyring}) {
    if (!path->empty() && path->front() != '/') return fail("paths must be absolute: " + *path);
  }
  if (!isPlainName(options.appName)) return fail("bad application name " + options.appName);
  if (!isPlainName(options.audioService)) return fail("bad audio service name " + options.audioService);
  // An empty room user is allowed, as it stands for the user at seat0.
  if (!options.roomUser.empty() && !isPlainName(options.roomUser)) return fail("bad room user " + options.roomUser);
  return options;
}

}  // namespace roomd
