#include "host/host_options.h"

#include <cstdlib>

namespace host {

std::string hostUsage() {
  return "usage: ViroDizazare [--foreground] [--scenario FILE] [--module FILE] [--log-dir DIR] [--run-seconds N]\n"
         "                   [--dump-screens]\n";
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
    } else if (a == "--scenario") {
      if (!value(o.scenarioPath)) return std::nullopt;
    } else if (a == "--module") {
      if (!value(o.modulePath)) return std::nullopt;
    } else if (a == "--log-dir") {
      if (!value(o.logFolder)) return std::nullopt;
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
