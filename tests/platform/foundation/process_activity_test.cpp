#include "platform/foundation/process_activity.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "platform/foundation/files.h"
#include "tests/support/real_time_wait.h"
#include "tests/support/temp_folder.h"

namespace {

// The hold that keeps the computer awake while the room is replaced must outlive the room, which
// quits a moment after starting it: a child process (the room) starts a hold and ends at once; the
// hold still runs afterwards, in a session of its own.
TEST(ProcessActivity, AHoldOutlivesTheProcessThatStartedIt) {
  room::test::TempFolder folder("activity-hold");
  const std::string pidFile = folder.path("holder.pid");
  const pid_t room = ::fork();
  ASSERT_GE(room, 0);
  if (room == 0) {
    const auto holder = platform::ProcessActivity::holdBeyondProcess(
        "/bin/sh", {"-c", "echo $$ > '" + pidFile + ".part' && mv '" + pidFile + ".part' '" + pidFile +
                              "' && exec sleep 30"});
    ::_exit(holder ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(room, &status, 0), room);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the hold could not be started";
  std::string text;
  ASSERT_TRUE(room::test::waitInRealTime(
      [&] {
        text = platform::readSmallFile(pidFile, 64).value_or("");
        return !text.empty();
      },
      std::chrono::seconds(10)));
  const pid_t holder = static_cast<pid_t>(std::stol(text));
  EXPECT_EQ(::kill(holder, 0), 0) << "the hold ended with the process that started it";
  EXPECT_EQ(::getsid(holder), holder) << "the hold is not in a session of its own";
  ::kill(holder, SIGKILL);
}

TEST(ProcessActivity, AHoldNeedsAnAbsoluteProgram) {
  EXPECT_FALSE(platform::ProcessActivity::holdBeyondProcess("sleep", {"1"}).has_value());
  EXPECT_FALSE(platform::ProcessActivity::holdBeyondProcess("", {}).has_value());
}

}  // namespace
