#pragma once

// The real command runner: starts argv[0] through platform::Task (posix_spawn, never a shell) and
// waits for it. Shipped scripts are taken from the tools folder; every other program is looked up
// on a fixed system search path, so the caller's PATH never chooses what runs as root.

#include <chrono>
#include <string>

#include "platform/system/command_runner.h"

namespace platform::sys {

class TaskCommandRunner final : public CommandRunner {
 public:
  // How long a program may run before it is killed, unless its options give a limit of their own
  // (a package installation does). It keeps a program that never ends from holding the caller (the
  // daemon's main thread) forever; a program killed for it is logged.
  static constexpr std::chrono::minutes kTimeLimit{10};

  static constexpr const char* kSearchPath = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";

  // `toolsFolder` holds the shipped scripts (tools/).
  explicit TaskCommandRunner(std::string toolsFolder);

  CommandResult run(const std::vector<std::string>& argv, const CommandOptions& options = {}) override;

  // The absolute path argv[0] runs as, or "" when there is none.
  std::string resolveProgram(const std::string& program) const;

 private:
  std::string toolsFolder_;
};

}  // namespace platform::sys
