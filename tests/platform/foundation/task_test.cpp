#include "platform/foundation/task.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "platform/foundation/main_queue.h"
#include "tests/support/real_time_wait.h"
#include "tests/support/temp_folder.h"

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
  ASSERT_TRUE(platform::mainQueue().runUntil([&] { return status.has_value(); }, room::test::realTimeLimit(10s)));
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
  ASSERT_TRUE(platform::mainQueue().runUntil([&] { return status.has_value(); }, room::test::realTimeLimit(10s)));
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
    EXPECT_TRUE(status.timedOut);
    EXPECT_FALSE(status.ok());
    // Reaped: no sleep child of this process is left, not even as a zombie.
    EXPECT_EQ(sleepChildren(), 0);
  }
  // A child that ends within its limit is reported as usual.
  std::string out;
  auto status = platform::Task::runSync("/bin/echo", {"done"}, &out, 1 << 20, room::test::realTimeLimit(10s));
  EXPECT_TRUE(status.ok());
  EXPECT_FALSE(status.timedOut);
  EXPECT_EQ(out, "done\n");
}

// A shell script that names which of the descriptors `fds` it holds, then "done".
std::string reportHeld(const int (&fds)[2]) {
  return "for n in " + std::to_string(fds[0]) + " " + std::to_string(fds[1]) +
         "; do if [ -e /proc/$$/fd/$n ]; then printf 'holds %s ' $n; fi; done; printf done";
}

// A descriptor opened without close-on-exec (by a library, or by another thread at the wrong
// moment) must still not reach a child: children get standard input, output and error only.
TEST(TaskTest, ChildrenGetOnlyTheStandardStreams) {
  int leaky[2] = {-1, -1};
  ASSERT_EQ(::pipe(leaky), 0);  // no O_CLOEXEC on purpose
  std::string out;
  auto status = platform::Task::runSync("/bin/sh", {"-c", reportHeld(leaky)}, &out);
  EXPECT_TRUE(status.ok());
  EXPECT_EQ(out, "done");

  platform::mainQueue().reset();
  room::test::TempFolder folder("task_test");
  const std::string listed = folder.path("held");
  bool ended = false;
  auto pid = platform::Task::launch("/bin/sh", {"-c", "exec > '" + listed + "'; " + reportHeld(leaky)},
                                    [&](pid_t, platform::ExitStatus) { ended = true; });
  ASSERT_TRUE(pid);
  ASSERT_TRUE(platform::mainQueue().runUntil([&] { return ended; }, room::test::realTimeLimit(10s)));
  std::ifstream in(listed);
  std::string launched((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(launched, "done");
  ::close(leaky[0]);
  ::close(leaky[1]);
}

TEST(TaskTest, InputGivenAtLaunchIsTheChildsStandardInputAndThenEnds) {
  platform::mainQueue().reset();
  room::test::TempFolder folder("task_test");
  const std::string copy = folder.path("copy");
  const std::string input = std::string("line one\nsecret \0 with a zero byte\n", 34) + std::string(20000, 'x');
  std::optional<platform::ExitStatus> status;
  // cat ends only when it sees the input's end, so the child cannot hang on an open pipe.
  auto pid = platform::Task::launchWithInput("/bin/sh", {"-c", "cat > '" + copy + "'"}, input,
                                             [&](pid_t, platform::ExitStatus s) { status = s; });
  ASSERT_TRUE(pid);
  ASSERT_TRUE(platform::mainQueue().runUntil([&] { return status.has_value(); }, room::test::realTimeLimit(10s)));
  EXPECT_TRUE(status->ok());
  std::ifstream in(copy, std::ios::binary);
  std::string received((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(received, input);
}

TEST(TaskTest, InputLongerThanThePipeHoldsIsRefusedAndNothingStarts) {
  platform::mainQueue().reset();
  errno = 0;
  EXPECT_FALSE(platform::Task::launchWithInput("/bin/true", {}, std::string(platform::Task::kMaxInputBytes + 1, 'x')));
  EXPECT_EQ(errno, E2BIG);
  EXPECT_FALSE(platform::Task::launchWithInput("/nonexistent/program", {}, "text"));
}

TEST(TaskTest, MissingProgramIsAnErrorNotACrash) {
  EXPECT_FALSE(platform::Task::launch("/nonexistent/program", {}));
  EXPECT_EQ(platform::Task::findExecutable("definitely-not-a-program-here"), "");
  EXPECT_NE(platform::Task::findExecutable("sh"), "");
}

TEST(TaskTest, ProgramsAreFoundOnTheSearchPathGiven) {
  EXPECT_EQ(platform::Task::findExecutable("sh", "/nonexistent:/bin"), "/bin/sh");
  EXPECT_EQ(platform::Task::findExecutable("sh", "/nonexistent"), "");
  EXPECT_EQ(platform::Task::findExecutable("/bin/sh", "/nonexistent"), "/bin/sh");  // a path is taken as it is
  EXPECT_EQ(platform::Task::findExecutable("passwd", "/etc"), "");                  // not executable
  EXPECT_FALSE(platform::Task::isExecutableFile("/bin"));                           // a folder
  EXPECT_TRUE(platform::Task::isExecutableFile("/bin/sh"));
}

}  // namespace
