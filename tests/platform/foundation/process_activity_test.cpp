#include "platform/foundation/process_activity.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/files.h"
#include "platform/foundation/main_queue.h"
#include "tests/support/child_program.h"
#include "tests/support/fake_login_manager.h"
#include "tests/support/private_session_bus.h"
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
  const std::optional<int> ended = room::test::waitForChild(room);
  ASSERT_TRUE(ended.has_value()) << "the room did not end";
  const int status = *ended;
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

std::mutex g_linesMutex;
std::vector<std::string> g_lines;
void keepLine(const char*, int, const std::string& text) {
  std::lock_guard lock(g_linesMutex);
  g_lines.push_back(text);
}

// Starting a hold says only that it started: one that cannot take what it holds (no inhibitor
// service) ends at once, and that is logged while the process that started it still runs.
TEST(ProcessActivity, AHoldThatEndsAtOnceIsLogged) {
  platform::ProcessActivity::setLineWriter(&keepLine);
  const auto holder = platform::ProcessActivity::holdBeyondProcess("/bin/sh", {"-c", "exit 3"});
  ASSERT_TRUE(holder.has_value());
  const std::string expected = "(pid " + std::to_string(*holder) + ") ended early, status = 3";
  const bool logged = platform::mainQueue().runUntil(
      [&] {
        std::lock_guard lock(g_linesMutex);
        return std::any_of(g_lines.begin(), g_lines.end(),
                           [&](const std::string& line) { return line.find(expected) != std::string::npos; });
      },
      room::test::realTimeLimit(std::chrono::seconds(20)));
  platform::ProcessActivity::setLineWriter(nullptr);
  EXPECT_TRUE(logged) << testing::PrintToString(g_lines);
}

// The test's own bus stands for the system bus while the object lives.
class SystemBusIs {
 public:
  explicit SystemBusIs(const std::string& address) { ::setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1); }
  ~SystemBusIs() { ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS"); }
};

// An activity that keeps the computer from idle sleep holds the login manager's idle and sleep
// inhibitor, named by the activity's reason, until it ends; one that asks only what Linux has no
// counterpart of takes none.
TEST(ProcessActivity, IdleSleepIsHeldOffByTheLoginManagerUntilTheActivityEnds) {
  using Activity = platform::ProcessActivity;
  room::test::PrivateSessionBus bus;
  ASSERT_FALSE(bus.address().empty());
  room::test::FakeLoginManager logind(bus.address());
  ASSERT_TRUE(logind.ready());
  SystemBusIs systemBus(bus.address());

  const uint64_t other = Activity::begin(Activity::kSuddenTerminationDisabled, "saving");
  EXPECT_TRUE(logind.inhibitors().empty());
  Activity::end(other);

  const uint64_t token = Activity::begin(Activity::kIdleSystemSleepDisabled | Activity::kSuddenTerminationDisabled,
                                         "receiving OSC messages");
  const auto taken = logind.inhibitors();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].what, "idle:sleep");
  EXPECT_EQ(taken[0].who, "Zeduzad Rooms");
  EXPECT_EQ(taken[0].why, "receiving OSC messages");
  EXPECT_EQ(taken[0].mode, "block");
  EXPECT_TRUE(logind.held(0));
  Activity::end(token);
  EXPECT_TRUE(room::test::waitInRealTime([&] { return !logind.held(0); }, std::chrono::seconds(5)));
}

// Without a login manager the activity still begins and ends; that the computer may sleep is logged.
TEST(ProcessActivity, WithoutALoginManagerTheActivityGoesOnAndSaysSo) {
  using Activity = platform::ProcessActivity;
  room::test::PrivateSessionBus bus;
  ASSERT_FALSE(bus.address().empty());
  SystemBusIs systemBus(bus.address());
  {
    std::lock_guard lock(g_linesMutex);
    g_lines.clear();
  }
  Activity::setLineWriter(&keepLine);
  const uint64_t token = Activity::begin(Activity::kIdleSystemSleepDisabled, "receiving OSC messages");
  Activity::setLineWriter(nullptr);
  EXPECT_TRUE(Activity::active(token));
  Activity::end(token);
  EXPECT_FALSE(Activity::active(token));
  const std::string said = "the login manager keeps no inhibitor, the computer may idle to sleep";
  std::lock_guard lock(g_linesMutex);
  const auto saysIt = [&](const std::string& line) { return line.find(said) != std::string::npos; };
  EXPECT_TRUE(std::any_of(g_lines.begin(), g_lines.end(), saysIt)) << testing::PrintToString(g_lines);
}

TEST(ProcessActivity, AHoldNeedsAnAbsoluteProgram) {
  EXPECT_FALSE(platform::ProcessActivity::holdBeyondProcess("sleep", {"1"}).has_value());
  EXPECT_FALSE(platform::ProcessActivity::holdBeyondProcess("", {}).has_value());
}

}  // namespace
