#include "host/host_options.h"

#include <cstdlib>

namespace host {

std::string hostUsage() {
  return "usage: ViroDizazare [--foreground] [--scenario FILE] [--module FILE] [--log-dir DIR] [--run-seconds N]\n"
         "                   [--dump-screens [DIR]] [--screens DIR] [--controller-port PORT]\n";
}

std::optional<HostOptions> parseHostOptions(const std::vector<std::string>& args, std::string* error) {
  HostOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        *error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    if (a == "--foreground") {
      o.foreground = true;
    } else if (a == "--dump-screens") {
      o.dumpScreens = true;
      // An optional folder for the pictures of the displays.
      if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-') o.dumpScreensFolder = args[++i];
    } else if (a == "--screens") {
      if (!value(o.screensFolder)) return std::nullopt;
    } else if (a == "--scenario") {
      if (!value(o.scenarioPath)) return std::nullopt;
    } else if (a == "--module") {
      if (!value(o.modulePath)) return std::nullopt;
    } else if (a == "--log-dir") {
      if (!value(o.logFolder)) return std::nullopt;
    } else if (a == "--controller-port") {
      std::string text;
      if (!value(text)) return std::nullopt;
      char* end = nullptr;
      const long port = std::strtol(text.c_str(), &end, 10);
      if (text.empty() || text[0] < '0' || text[0] > '9' || !end || *end || port < 0 || port > 65535) {
        *error = "--controller-port takes a port from 0 to 65535";
        return std::nullopt;
      }
      o.controllerPort = static_cast<uint16_t>(port);
    } else if (a == "--run-seconds") {
      std::string text;
      if (!value(text)) return std::nullopt;
      char* end = nullptr;
      o.runSeconds = std::strtod(text.c_str(), &end);
      if (!end || *end || o.runSeconds <= 0 || o.runSeconds > 86400 * 365) {
        *error = "--run-seconds takes a positive number of seconds";
        return std::nullopt;
      }
    } else {
      *error = "unknown argument: " + a;
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace host
