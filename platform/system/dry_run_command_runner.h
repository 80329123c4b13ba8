#pragma once

// The daemon's --dry-run runner: what only reads (the signature check, the package's name and
// version, the installed version, the version comparison) runs for real, so a trial run refuses what a
// real run refuses; what acts (kills, starts, restarts) is only logged, and the package installer runs
// in its own dry-run form (dpkg --dry-run), which checks that the package would install and changes
// nothing.
//
//   platform::sys::DryRunCommandRunner runner(toolsFolder);
//   runner.run({"gpgv", "--keyring", k, sig, pkg});      // runs gpgv
//   runner.run({"kill", "-s", "9", "--", "4242"});  // logs "dry run, command = ..."

#include <memory>
#include <string>
#include <vector>

#include "platform/system/command_runner.h"
#include "platform/system/recording_command_runner.h"

namespace platform::sys {

class DryRunCommandRunner final : public CommandRunner {
 public:
  // real: the runner that runs the read-only programs (the daemon's TaskCommandRunner); keepLast bounds
  // the record of what was only logged (0 keeps everything).
  explicit DryRunCommandRunner(std::unique_ptr<CommandRunner> real, size_t keepLast = 0);

  CommandResult run(const std::vector<std::string>& argv, const CommandOptions& options = {}) override;

  // Whether the command only reads, and so runs for real in a dry run.
  static bool onlyReads(const std::vector<std::string>& argv);
  // The installer's own dry-run form of an installer command, or {} for any other command.
  static std::vector<std::string> installerDryRun(const std::vector<std::string>& argv);

  RecordingCommandRunner& recorder() { return recorder_; }

 private:
  std::unique_ptr<CommandRunner> real_;
  RecordingCommandRunner recorder_;
};

}  // namespace platform::sys
