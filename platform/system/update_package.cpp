#include "platform/system/update_package.h"

#include <sstream>

#include "platform/system/command_runner.h"

namespace platform::sys {

std::optional<PackageFields> readPackageFields(CommandRunner& runner, const std::string& package) {
  // These are Linux steps of the package check with no macOS tool behind them, so they are run by name.
  CommandOptions capture;
  capture.captureOutput = true;
  capture.maxOutput = 4096;
  const CommandResult fields = runner.run({"dpkg-deb", "--field", package, "Package", "Version"}, capture);
  PackageFields out;
  std::istringstream lines(fields.output);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Package: ", 0) == 0) out.name = line.substr(9);
    if (line.rfind("Version: ", 0) == 0) out.version = line.substr(9);
  }
  if (!fields.ok() || out.name.empty() || out.version.empty()) return std::nullopt;
  return out;
}

bool isOlderPackageVersion(CommandRunner& runner, const std::string& version, const std::string& than) {
  return runner.run({"dpkg", "--compare-versions", version, "lt", than}).ok();
}

}  // namespace platform::sys
