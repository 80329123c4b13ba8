/*
 * Resolves a program name to a path, runs it to its end through Task, and packs the outcome into a
 * status laid out like that of wait(). A name that resolves to nothing is logged and starts no
 * process.
 */
#include "platform/system/task_command_runner.h"

#include <chrono>

#include "platform/commonkit/logging.h"
#include "platform/foundation/task.h"
#include "platform/system/tool_table.h"

namespace platform::sys {

TaskCommandRunner::TaskCommandRunner(std::string toolsFolder) : toolsFolder_(std::move(toolsFolder)) {}

std::string TaskCommandRunner::resolveProgram(const std::string& program) const {
  if (program.empty()) return {};
  if (program.front() == '/') return platform::Task::findExecutable(program);
  // A relative path would run whatever the current folder holds.
  if (program.find('/') != std::string::npos) return {};
  // Tested before the search path and with no fallback to it: a shipped script missing from the
  // tools folder gives "", even if a program of that name is installed elsewhere.
  if (isShippedScript(program)) {
    const std::string script = toolsFolder_ + "/" + program;
    return platform::Task::isExecutableFile(script) ? script : std::string();
  }
  return platform::Task::findExecutable(program, kSearchPath);
}

CommandResult TaskCommandRunner::run(const std::vector<std::string>& argv, const CommandOptions& options) {
  CommandResult result;
  // With no argv[0] to resolve, the default result goes back unchanged.
  if (argv.empty()) return result;
  const std::string path = resolveProgram(argv[0]);
  if (path.empty()) {
    LOG_ERROR_LINE << "TaskCommandRunner::run(), program not found = " << argv[0];
    result.status = 127 << 8;  // what a shell answers for a missing program
    return result;
  }
  std::vector<std::string> args(argv.begin() + 1, argv.end());
  const platform::Duration limit = options.timeLimit.value_or(kTimeLimit);
  platform::ExitStatus exit =
      platform::Task::runSync(path, args, options.captureOutput ? &result.output : nullptr, options.maxOutput, limit);
  if (exit.timedOut) {
    result.timedOut = true;
    LOG_ERROR_LINE << "TaskCommandRunner::run(), killed after "
                   << std::chrono::duration_cast<std::chrono::seconds>(limit).count()
                   << " s without an end, program = " << path;
  }
  // A signal goes in the low bits and an exit code in the second byte: signal 9 gives 9, exit code
  // 2 gives 2 << 8 = 512. With neither, the status is -1. A timed-out run passes through here too,
  // so its status is set beside timedOut.
  if (exit.signal != 0) {
    result.status = exit.signal;
  } else if (exit.code >= 0) {
    result.status = (exit.code & 0xFF) << 8;
  } else {
    result.status = -1;
  }
  return result;
}

}  // namespace platform::sys
