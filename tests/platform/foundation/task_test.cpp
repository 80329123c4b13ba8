#include "platform/foundation/task.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>

#include "platform/foundation/main_queue.h"

namespace {

using namespace std::chrono_literals;

TEST(TaskTest, LaunchedChildIsReapedWithItsExitCode) {
  platform::mainQueue().reset();
  std::optional<platform::ExitStatus> status;
  auto pid = platform::Task::launch("/bin/sh", {"-c", "exit 3"}, [&](pid_t, platform::ExitStatus s) { status = s; });
  ASSERT_TRUE(pid);
  ASSERT_TRUE(platform::mainQueue().runUntil([&] { return status.has_value(); }, 10s));
  EXPECT_EQ(status->code, 3);
  // Reaped: the process no longer exists, not even as a zombie.
  EXPECT_EQ(::kill(*pid, 0), -1);
}

TEST(TaskTest, SignalledChildReportsTheSignal) {
  platform::mainQueue().reset();
  std::optional<platform::ExitStatus> status;
  auto pid = platform::Task::launch("/bin/sleep", {"30"}, [&](pid_t, platform::ExitStatus s) { status = s; });
  ASSERT_TRUE(pid);
  ::kill(*pid, SIGKILL);
  ASSERT_TRUE(platform::mainQueue().runUntil([&] { return status.has_value(); }, 10s));
  EXPECT_EQ(status->signal, SIGKILL);
  EXPECT_FALSE(status->ok());
}

TEST(TaskTest, ArgumentsReachTheProgramUntouchedByAnyShell) {
  std::string out;
  auto status = platform::Task::runSync("/bin/echo", {"$(id)", "a;b", "*"}, &out);
  EXPECT_TRUE(status.ok());
  EXPECT_EQ(out, "$(id) a;b *\n");
}

TEST(TaskTest, MissingProgramIsAnErrorNotACrash) {
  EXPECT_FALSE(platform::Task::launch("/nonexistent/program", {}));
  EXPECT_EQ(platform::Task::findExecutable("definitely-not-a-program-here"), "");
  EXPECT_NE(platform::Task::findExecutable("sh"), "");
}

}  // namespace
