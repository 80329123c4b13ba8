#pragma once

// A command runner that runs nothing: it records every argv and answers scripted results. Tests
// assert on the recorded argv; the daemon's --dry-run mode uses it with logging switched on, so a
// trial run kills and restarts nothing.
//
//   platform::sys::RecordingCommandRunner runner;
//   runner.setResult("kill", 256);                // every kill "exits" with status 1
//   runner.pushResult("runuser", 0);              // the next runuser answers 0 (then the default)
//   ... code under test ...
//   EXPECT_EQ(runner.commands()[0], (std::vector<std::string>{"shutdown", "-r", "now"}));

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/system/command_runner.h"

namespace platform::sys {

class RecordingCommandRunner final : public CommandRunner {
 public:
  // logEachCommand: write "dry run, command = ..." to the log for each command. keepLast: how many of
  // the latest commands are kept (0 keeps them all, as tests want); a long-running dry run keeps a
  // ring of the last ones, so its memory does not grow with every request it answers.
  explicit RecordingCommandRunner(bool logEachCommand = false, size_t keepLast = 0)
      : log_(logEachCommand), keepLast_(keepLast) {}

  CommandResult run(const std::vector<std::string>& argv, const CommandOptions& options = {}) override;

  // The answer for every later command whose argv[0] is `program` (status 0 unless set).
  void setResult(const std::string& program, int status, std::string output = {});
  void setResult(const std::string& program, CommandResult result);
  // A one-time answer for the next command of `program`, before the lasting one.
  void pushResult(const std::string& program, int status, std::string output = {});
  // Called with each argv before it is answered (a test may change the world, e.g. mark a process
  // as running after a start command).
  void setObserver(std::function<void(const std::vector<std::string>&)> observer);

  std::vector<std::vector<std::string>> commands() const;
  // The commands whose argv[0] is `program`, and the options each was run with.
  std::vector<std::vector<std::string>> commandsOf(const std::string& program) const;
  std::vector<CommandOptions> optionsOf(const std::string& program) const;
  void clear();

 private:
  bool log_;
  size_t keepLast_;
  mutable std::mutex mutex_;
  std::deque<std::vector<std::string>> commands_;
  std::deque<CommandOptions> options_;
  std::map<std::string, CommandResult> lasting_;
  std::map<std::string, std::deque<CommandResult>> once_;
  std::function<void(const std::vector<std::string>&)> observer_;
};

// The argv as one line for logs: arguments separated by blanks, control characters and backslashes
// escaped (platform::printableText), each in double quotes when it is empty or holds a blank or a
// double quote (then written \").
std::string describeCommand(const std::vector<std::string>& argv);

}  // namespace platform::sys
