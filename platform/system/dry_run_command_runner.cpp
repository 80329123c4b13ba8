/*
 * Sends each command down one of three routes, tried in order: commands known to read go to the
 * real runner, installer commands go there with a dry-run flag added, and the rest goes to the
 * recorder. Because the recorder comes last, a command that neither test recognises is not handed
 * to the real runner.
 */
#include "platform/system/dry_run_command_runner.h"

#include <algorithm>

#include "platform/commonkit/logging.h"
#include "platform/system/tool_table.h"

namespace platform::sys {

DryRunCommandRunner::DryRunCommandRunner(std::unique_ptr<CommandRunner> real, size_t keepLast)
    : real_(std::move(real)), recorder_(true, keepLast) {}

bool DryRunCommandRunner::onlyReads(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  const std::string& program = argv[0];
  if (program == "gpgv" || program == "dpkg-deb" || program == "dpkg-query") {
    // dpkg-deb and dpkg-query only read when asked for fields or for what is installed.
    if (program == "gpgv") return true;
    return std::any_of(argv.begin() + 1, argv.end(),
                       [](const std::string& a) { return a == "--field" || a == "--show" || a == "-W"; });
  }
  // The shape must match exactly: {"dpkg", "--compare-versions", "1.2", "lt", "1.3"} has five
  // elements and passes, while other uses of dpkg do not.
  return program == "dpkg" && argv.size() == 5 && argv[1] == "--compare-versions";
}

// An empty answer makes run() go on to the recorder. Only the program name is compared, as the
// tool table gives it.
std::vector<std::string> DryRunCommandRunner::installerDryRun(const std::vector<std::string>& argv) {
  const std::vector<std::string> installer = toolCommand("installer", {});
  if (argv.empty() || installer.empty() || argv[0] != installer[0]) return {};
  std::vector<std::string> dry = argv;
  dry.push_back("-dry-run");
  return dry;
}

CommandResult DryRunCommandRunner::run(const std::vector<std::string>& argv, const CommandOptions& options) {
  if (onlyReads(argv)) {
    CommandResult result = real_->run(argv, options);
    LOG_INFO_LINE << "dry run, checked for real: " << describeCommand(argv) << ", result = " << result.status;
    return result;
  }
  if (auto dry = installerDryRun(argv); !dry.empty()) {
    CommandResult result = real_->run(dry, options);
    LOG_INFO_LINE << "dry run, installer without changes: " << describeCommand(dry) << ", result = " << result.status;
    return result;
  }
  return recorder_.run(argv, options);
}

}  // namespace platform::sys
