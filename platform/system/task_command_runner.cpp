#include "platform/system/task_command_runner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <sstream>

#include "platform/commonkit/logging.h"
#include "platform/foundation/task.h"
#include "platform/system/tool_table.h"

namespace platform::sys {

namespace {

bool isExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

TaskCommandRunner::TaskCommandRunner(std::string toolsFolder) : toolsFolder_(std::move(toolsFolder)) {}

std::string TaskCommandRunner::resolveProgram(const std::string& program) const {
  if (program.empty()) return {};
  if (program.front() == '/') return isExecutableFile(program) ? program : std::string();
  if (program.find('/') != std::string::npos) return {};
  if (isShippedScript(program)) {
    std::string path = toolsFolder_ + "/" + program;
    return isExecutableFile(path) ? path : std::string();
  }
  std::stringstream dirs(kSearchPath);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::string candidate = dir + "/" + program;
    if (isExecutableFile(candidate)) return candidate;
  }
  return {};
}

CommandResult TaskCommandRunner::run(const std::vector<std::string>& argv, const CommandOptions& options) {
  CommandResult result;
  if (argv.empty()) return result;
  const std::string path = resolveProgram(argv[0]);
  if (path.empty()) {
    LOG_ERROR_LINE << "TaskCommandRunner::run(), program not found = " << argv[0];
    result.status = 127 << 8;  // what a shell answers for a missing program
    return result;
  }
  std::vector<std::string> args(argv.begin() + 1, argv.end());
  const auto started = std::chrono::steady_clock::now();
  platform::ExitStatus exit = platform::Task::runSync(path, args, options.captureOutput ? &result.output : nullptr,
                                                      options.maxOutput, kTimeLimit);
  if (exit.signal == SIGKILL && std::chrono::steady_clock::now() - started >= kTimeLimit) {
    LOG_ERROR_LINE << "TaskCommandRunner::run(), killed after "
                   << std::chrono::duration_cast<std::chrono::seconds>(kTimeLimit).count()
                   << " s without an end, program = " << path;
  }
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
