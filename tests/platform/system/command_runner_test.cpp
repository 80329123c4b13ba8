/*
 * Runs commands given as argument lists, first through a runner that starts real programs, then
 * through one that records each command and answers from a script. Both report a wait status, as
 * system() does, so expected values are not plain exit codes. Shipped scripts are looked up under
 * ROOM_TOOLS_DIR.
 */
#include <gtest/gtest.h>

#include "platform/system/recording_command_runner.h"
#include "platform/system/task_command_runner.h"
#include "tests/support/built_paths.h"
#include "tests/support/log_capture.h"

namespace {

using platform::sys::CommandOptions;

TEST(TaskCommandRunner, AnswersWhatSystemWouldAndNeverUsesAShell) {
  platform::sys::TaskCommandRunner runner(ROOM_TOOLS_DIR);
  EXPECT_EQ(runner.run({"true"}).status, 0);
  // A wait status keeps the exit code in its second byte, so exit code 1 reads as 1 << 8 = 256.
  EXPECT_EQ(runner.run({"false"}).status, 256);
  CommandOptions capture;
  capture.captureOutput = true;
  // The argument reaches the program as it is; no shell expands it.
  auto echoed = runner.run({"echo", "$HOME; `id`"}, capture);
  EXPECT_EQ(echoed.output, "$HOME; `id`\n");
  // Exit code 127 is the shell's answer for a command not found; a relative path gets the same
  // answer.
  EXPECT_EQ(runner.run({"no-such-program-here"}).status, 127 << 8);
  EXPECT_EQ(runner.run({"../bin/true"}).status, 127 << 8);
}

TEST(TaskCommandRunner, TakesShippedScriptsFromTheToolsFolderOnly) {
  platform::sys::TaskCommandRunner runner(ROOM_TOOLS_DIR);
  EXPECT_EQ(runner.resolveProgram("zeduzad-open"), std::string(ROOM_TOOLS_DIR) + "/zeduzad-open");
  platform::sys::TaskCommandRunner elsewhere("/nonexistent");
  EXPECT_EQ(elsewhere.resolveProgram("zeduzad-open"), "");
  EXPECT_EQ(runner.resolveProgram("zeduzad-autologin"), std::string(ROOM_TOOLS_DIR) + "/zeduzad-autologin");
}

TEST(RecordingCommandRunner, RecordsArgvAndAnswersScriptedResults) {
  room::test::LogCapture capture;
  platform::sys::RecordingCommandRunner runner(true);
  runner.setResult("killall", 256);
  // A pushed result serves one run and goes before the standing one: the first killall answers 0,
  // the second 256. The shutdown has no result set and answers 0.
  runner.pushResult("killall", 0);
  EXPECT_EQ(runner.run({"killall", "-e", "x"}).status, 0);
  EXPECT_EQ(runner.run({"killall", "-e", "y"}).status, 256);
  EXPECT_EQ(runner.run({"shutdown", "-r", "now"}).status, 0);
  EXPECT_EQ(runner.commandsOf("killall").size(), 2u);
  EXPECT_EQ(runner.commands().back(), (std::vector<std::string>{"shutdown", "-r", "now"}));
  EXPECT_TRUE(capture.contains("dry run, command = shutdown -r now, result = 0"));
}

// A dry run that answers requests for days keeps a ring of its last commands, not every one.
TEST(RecordingCommandRunner, ABoundedRecordKeepsOnlyTheLatestCommands) {
  platform::sys::RecordingCommandRunner runner(false, 3);
  for (int i = 0; i < 1000; ++i) {
    platform::sys::CommandOptions options;
    options.captureOutput = i % 2 == 0;
    // Odd numbers run killall and even ones shutdown, so the last three are 997, 998 and 999; the
    // one shutdown left, 998, asked for its output.
    runner.run({i % 2 ? "killall" : "shutdown", std::to_string(i)}, options);
  }
  EXPECT_EQ(runner.commands(), (std::vector<std::vector<std::string>>{
                                   {"killall", "997"}, {"shutdown", "998"}, {"killall", "999"}}));
  // The options stay with their commands.
  const auto options = runner.optionsOf("shutdown");
  ASSERT_EQ(options.size(), 1u);
  EXPECT_TRUE(options[0].captureOutput);
  EXPECT_EQ(runner.commandsOf("killall").size(), 2u);
}

}  // namespace
