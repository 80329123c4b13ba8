#pragma once

// Runs the system's command-line tools for the daemon and the room.
//
// Commands are argument vectors, never shell text: argv[0] is the Linux program as the tool table
// names it (tool_table.h), the rest are its arguments, each passed as one argument whatever it holds.
//
//   platform::sys::CommandResult r = runner.run(platform::sys::toolCommand("kill", {"-s", "9", "--", pid}));
//   LOG_INFO_LINE << "result = " << r.status;
//
// The real runner (TaskCommandRunner) starts the program through platform::Task; tests use the
// RecordingCommandRunner and assert on the argv; the daemon's --dry-run mode logs each command
// instead of running it.

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/clock.h"

namespace platform::sys {

struct CommandResult {
  // The value the C library's system() would answer: 0 for success, the exit status times 256,
  // or the number of the signal that ended the program. -1 when the program could not be started.
  int status = -1;
  // The program's standard output, when asked for.
  std::string output;
  // The program outlived its time limit and was killed (status is then the signal's number).
  bool timedOut = false;

  bool ok() const { return status == 0; }
  // The exit status (status / 256), or -1 when the program did not exit normally.
  int exitCode() const { return status >= 0 && (status & 0x7F) == 0 ? status >> 8 : -1; }
};

struct CommandOptions {
  bool captureOutput = false;
  // Standard output beyond this many bytes is dropped.
  size_t maxOutput = 1 << 20;
  // How long the program may run before it is killed; the runner's own limit when not given.
  std::optional<platform::Duration> timeLimit;
};

class CommandRunner {
 public:
  virtual ~CommandRunner() = default;
  // Runs argv to completion on the calling thread. Safe to call from any thread.
  virtual CommandResult run(const std::vector<std::string>& argv, const CommandOptions& options = {}) = 0;
};

}  // namespace platform::sys
