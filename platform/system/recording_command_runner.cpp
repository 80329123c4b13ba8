/*
 * Answers commands from scripted results instead of running them, and keeps each argv with its
 * options for later inspection. A run records the command, picks its answer by argv[0] (a queued
 * one-time result first, then the lasting one, else status 0 without output), and then logs and
 * calls the observer. One mutex guards the records, the scripts and the observer, while logging
 * and the observer's call happen outside it.
 */
#include "platform/system/recording_command_runner.h"

#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"

namespace platform::sys {

std::string describeCommand(const std::vector<std::string>& argv) {
  std::string line;
  for (const auto& given : argv) {
    if (!line.empty()) line += ' ';
    // Arguments may carry a peer's text (a package path, a user name): never a raw line end. One
    // with a blank or a double quote is put in double quotes, its own double quotes escaped (its
    // backslashes already are), so that no two command lines read the same.
    const std::string arg = platform::printableText(given, 4096);
    // An empty argument has to show as "" or it would vanish from the line: {"kill", "", "a b"}
    // gives kill "" "a b".
    if (arg.empty() || arg.find_first_of(" \"") != std::string::npos) {
      line += '"';
      for (char c : arg) {
        if (c == '"') line += '\\';
        line += c;
      }
      line += '"';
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
    options_.push_back(options);
    // Both deques are trimmed together, so that the same index keeps meaning the same command;
    // optionsOf relies on it. With keepLast_ 2, the third command pushes out the first.
    if (keepLast_ > 0 && commands_.size() > keepLast_) {
      commands_.pop_front();
      options_.pop_front();
    }
    observer = observer_;
    const std::string program = argv.empty() ? std::string() : argv[0];
    // A used-up queue stays in the map, hence the check for empty before front(). After pushes of
    // 1 and 0 and a lasting 256, the runs answer 1, 0, 256, 256.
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
  // Called on a copy and without the lock, so the observer may call back into this runner without
  // deadlock. The answer is already chosen by now: a result it sets counts from the next command
  // on.
  if (observer) observer(argv);
  return result;
}

void RecordingCommandRunner::setResult(const std::string& program, int status, std::string output) {
  setResult(program, CommandResult{status, std::move(output)});
}

void RecordingCommandRunner::setResult(const std::string& program, CommandResult result) {
  std::lock_guard lock(mutex_);
  lasting_[program] = std::move(result);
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
  return {commands_.begin(), commands_.end()};
}

std::vector<std::vector<std::string>> RecordingCommandRunner::commandsOf(const std::string& program) const {
  std::lock_guard lock(mutex_);
  std::vector<std::vector<std::string>> out;
  for (const auto& c : commands_) {
    if (!c.empty() && c[0] == program) out.push_back(c);
  }
  return out;
}

std::vector<CommandOptions> RecordingCommandRunner::optionsOf(const std::string& program) const {
  std::lock_guard lock(mutex_);
  std::vector<CommandOptions> out;
  for (size_t i = 0; i < commands_.size(); ++i) {
    if (!commands_[i].empty() && commands_[i][0] == program) out.push_back(options_[i]);
  }
  return out;
}

// Forgets only the records; scripted results and the observer stay in force.
void RecordingCommandRunner::clear() {
  std::lock_guard lock(mutex_);
  commands_.clear();
  options_.clear();
}

}  // namespace platform::sys
