#include "platform/foundation/task.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/foundation/main_queue.h"

namespace {

using namespace std::chrono_literals;

// The children of this process named "sleep", zombies included.
int sleepChildren() {
  int found = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream in(entry.path() / "stat");
    std::string pid, name, state;
    long parent = 0;
    if (in >> pid >> name >> state >> parent && parent == ::getpid() && name == "(sleep)") ++found;
  }
  return found;
}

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

// A child that outlives its limit is killed and reaped, with or without its output being read.
TEST(TaskTest, AChildPastItsLimitIsKilledAndReaped) {
  for (bool capture : {false, true}) {
    SCOPED_TRACE(capture ? "output read" : "output not read");
    std::string out;
    auto status = platform::Task::runSync("/bin/sleep", {"30"}, capture ? &out : nullptr, 1 << 20, 200ms);
    EXPECT_EQ(status.signal, SIGKILL);
    EXPECT_FALSE(status.ok());
    // Reaped: no sleep child of this process is left, not even as a zombie.
    EXPECT_EQ(sleepChildren(), 0);
  }
  // A child that ends within its limit is reported as usual.
  std::string out;
  auto status = platform::Task::runSync("/bin/echo", {"done"}, &out, 1 << 20, 10s);
  EXPECT_TRUE(status.ok());
  EXPECT_EQ(out, "done\n");
}

TEST(TaskTest, MissingProgramIsAnErrorNotACrash) {
  EXPECT_FALSE(platform::Task::launch("/nonexistent/program", {}));
  EXPECT_EQ(platform::Task::findExecutable("definitely-not-a-program-here"), "");
  EXPECT_NE(platform::Task::findExecutable("sh"), "");
}

}  // namespace
