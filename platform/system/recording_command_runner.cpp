#include "platform/system/recording_command_runner.h"

#include "platform/commonkit/logging.h"

namespace platform::sys {

std::string describeCommand(const std::vector<std::string>& argv) {
  std::string line;
  for (const auto& arg : argv) {
    if (!line.empty()) line += ' ';
    if (arg.empty() || arg.find(' ') != std::string::npos) {
      line += '"' + arg + '"';
    } else {
      line += arg;
    }
  }
  return line;
}

CommandResult RecordingCommandRunner::run(const std::vector<std::string>& argv, const CommandOptions& options) {
  std::function<void(const std::vector<std::string>&)> observer;
  CommandResult result{0, {}};
  {
    std::lock_guard lock(mutex_);
    commands_.push_back(argv);
    observer = observer_;
    const std::string program = argv.empty() ? std::string() : argv[0];
    if (auto it = once_.find(program); it != once_.end() && !it->second.empty()) {
      result = it->second.front();
      it->second.pop_front();
    } else if (auto lasting = lasting_.find(program); lasting != lasting_.end()) {
      result = lasting->second;
    }
  }
  if (!options.captureOutput) result.output.clear();
  if (log_) {
    LOG_INFO_LINE << "dry run, command = " << describeCommand(argv) << ", result = " << result.status;
  }
  if (observer) observer(argv);
  return result;
}

void RecordingCommandRunner::setResult(const std::string& program, int status, std::string output) {
  std::lock_guard lock(mutex_);
  lasting_[program] = CommandResult{status, std::move(output)};
}

void RecordingCommandRunner::pushResult(const std::string& program, int status, std::string output) {
  std::lock_guard lock(mutex_);
  once_[program].push_back(CommandResult{status, std::move(output)});
}

void RecordingCommandRunner::setObserver(std::function<void(const std::vector<std::string>&)> observer) {
  std::lock_guard lock(mutex_);
  observer_ = std::move(observer);
}

std::vector<std::vector<std::string>> RecordingCommandRunner::commands() const {
  std::lock_guard lock(mutex_);
  return commands_;
}

std::vector<std::vector<std::string>> RecordingCommandRunner::commandsOf(const std::string& program) const {
  std::lock_guard lock(mutex_);
  std::vector<std::vector<std::string>> out;
  for (const auto& c : commands_) {
    if (!c.empty() && c[0] == program) out.push_back(c);
  }
  return out;
}

void RecordingCommandRunner::clear() {
  std::lock_guard lock(mutex_);
  commands_.clear();
}

}  // namespace platform::sys
