// The room application killed while no daemon watches it: its guard starts it again, as it ran
// (same options, so the same room), unless another copy of the room (the same --root) runs, and a
// SIGTERM to the guard ends both. Ended in order, the room application takes its guard with it. The
// real host with the
// real room module and the real guard; the guard's wait is shortened (--relaunch-delay), its 8 s
// are shown on the manual clock in tests/guard, and its grace after a quit request is lengthened
// (--quit-grace), its 10 s shown there too.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/distnotify/distributed_notification_center.h"
#include "platform/system/process_lookup.h"
#include "faults/private_host_copy.h"
#include "support/built_paths.h"
#include "support/host_process.h"
#include "support/private_session_bus.h"
#include "support/text_file.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// What the room application posts when it quits.
constexpr const char* kRequestQuit = "Noti_ViroDizazare_Request_Quit";
// How long the guard leaves a room application that asked to quit before it kills it.
constexpr const char* kQuitGraceSeconds = "600";

class GuardRelaunchTest : public room::test::HostProcessFixture {
 protected:
  void SetUp() override { hostExecutable_ = copy_.executable; }

  void TearDown() override {
    // Whatever the test left: the guard first (so it starts nothing more), then every copy of the room.
    if (guard_ > 0) {
      ::kill(guard_, SIGKILL);
      ::waitpid(guard_, nullptr, 0);
    }
    for (pid_t pid : hosts()) ::kill(pid, SIGKILL);
    HostProcessFixture::TearDown();
  }

  std::vector<std::pair<std::string, std::string>> environment() const {
    return {copy_.libraryPath,
            {"ROOM_LOG_DIR", folder_ + "/logs"},
            // Never the desktop's bus: a bus of the test's own, or none at all.
            {"DBUS_SESSION_BUS_ADDRESS", busAddress_.empty() ? "unix:path=" + folder_ + "/no-bus" : busAddress_}};
  }

  std::vector<std::string> hostArguments() const {
    auto args = copy_.arguments;
    args.push_back("--no-assistant");
    return args;
  }

  // This test's copies of the room application.
  std::vector<pid_t> hosts() const {
    platform::sys::ProcessQuery query;
    query.executable = hostExecutable_;
    query.uid = ::getuid();
    return platform::sys::ProcProcessLookup().find(query);
  }

  // Starts the guard with the test's environment; it watches this test's host copy `host`.
  void startGuard(pid_t host) {
    guard_ = ::fork();
    if (guard_ == 0) {
      for (const auto& [name, value] : environment()) ::setenv(name.c_str(), value.c_str(), 1);
      ::setenv("HOME", (folder_ + "/home").c_str(), 1);
      ::setenv("XDG_DATA_HOME", (folder_ + "/home/.local/share").c_str(), 1);
      ::setenv("XDG_CONFIG_HOME", (folder_ + "/home/.config").c_str(), 1);
      ::setenv("XDG_STATE_HOME", (folder_ + "/home/.local/state").c_str(), 1);
      ::setenv("ROOM_DEFAULTS_DIR", (folder_ + "/defaults").c_str(), 1);
      ::setenv("ROOM_CONTROLLER_PORT", "0", 1);
      // The room application's tear-down after a quit request gets far more than its usual 10 s: a
      // sanitizer's build or a loaded machine takes longer, and the guard must not kill it meanwhile.
      std::vector<std::string> args = {GUARD_EXECUTABLE,     "--host",           hostExecutable_, "--room-pid",
                                       std::to_string(host), "--relaunch-delay", "0.2",           "--quit-grace",
                                       kQuitGraceSeconds};
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
  }

  std::string guardLog() const { return room::test::readTextFile(folder_ + "/logs/ZeduzadRoomsHelper.log"); }

  // Starts this test's room application, then its guard, and waits until the guard watches it; the
  // room application's process id, or 0 (with a failure added).
  pid_t startRoomAndGuard() {
    const pid_t host = start(hostArguments(), nullptr, environment());
    if (host <= 0 || !waitForLog("[ViroDizazare] starting", 30s)) {
      ADD_FAILURE() << "the room application did not start\n" << log();
      return 0;
    }
    startGuard(host);
    if (guard_ <= 0 ||
        !waitUntil([&] { return guardLog().find("watching, room applications = 1") != std::string::npos; }, 30s)) {
      ADD_FAILURE() << "the guard does not watch the room application\n" << guardLog();
      return 0;
    }
    return host;
  }

  // Waits for the guard to end: its exit code, 128 + the signal that ended it, or -1 when it runs on.
  int guardExit() {
    int status = 0;
    if (!waitUntil([&] { return ::waitpid(guard_, &status, WNOHANG) == guard_; }, 30s)) return -1;
    guard_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  const room::test::PrivateHostCopy copy_ = room::test::makePrivateHostCopy(folder_);
  pid_t guard_ = 0;
  std::string busAddress_;
};

TEST_F(GuardRelaunchTest, AKilledRoomApplicationIsStartedAgainAsItRanAndSigtermEndsGuardAndRoom) {
  const pid_t first = startRoomAndGuard();
  ASSERT_GT(first, 0);
  const auto arguments = platform::sys::processArguments(first);
  ASSERT_FALSE(arguments.empty());

  ::kill(first, SIGKILL);
  EXPECT_EQ(wait(first), 128 + SIGKILL);

  // A new copy of the room application comes up with the options of the one that was killed.
  pid_t second = 0;
  ASSERT_TRUE(waitUntil(
      [&] {
        auto now = hosts();
        second = now.size() == 1 ? now.front() : 0;
        return second != 0 && hostStarts() == 2;
      },
      30s))
      << guardLog();
  EXPECT_NE(second, first);
  EXPECT_EQ(platform::sys::processArguments(second), arguments) << guardLog();
  // The host the guard started may run before the guard's line of that start reaches its log.
  EXPECT_TRUE(waitUntil(
      [&] {
        return guardLog().find("[JMProcessHelper launchViroDizazare], jpPath = " + hostExecutable_) != std::string::npos;
      },
      30s))
      << guardLog();

  // SIGTERM: the guard kills the one running copy and exits 0.
  ::kill(guard_, SIGTERM);
  EXPECT_EQ(guardExit(), 0) << guardLog();
  EXPECT_TRUE(waitUntil([&] { return hosts().empty(); }, 30s));
}

// A second copy of the same room (the same --root) started by hand with another log folder and
// controller port works on the room's folders: the guard takes it for its room. When the copy it
// watched is killed, its relaunch attempt finds the room running and starts nothing; when the
// second copy is killed too, the room comes back as that copy ran.
TEST_F(GuardRelaunchTest, ACopyOfTheSameRoomWithAnotherLogFolderIsCountedAndNothingIsStarted) {
  const pid_t first = startRoomAndGuard();
  ASSERT_GT(first, 0);
  const std::string otherLogs = folder_ + "/other-logs";
  auto arguments = hostArguments();
  arguments.insert(arguments.end(), {"--log-dir", otherLogs, "--controller-port", "0"});
  const pid_t second = start(arguments, nullptr, environment());
  ASSERT_GT(second, 0);
  // How often a copy started with the other log folder.
  const auto otherStarts = [&] {
    const std::string log = room::test::readTextFile(otherLogs + "/ViroDizazare.log");
    size_t count = 0;
    for (auto at = log.find("[ViroDizazare] starting"); at != std::string::npos;
         at = log.find("[ViroDizazare] starting", at + 1))
      ++count;
    return count;
  };
  ASSERT_TRUE(waitUntil([&] { return otherStarts() == 1; }, 30s)) << "the second copy did not start";

  ::kill(first, SIGKILL);
  EXPECT_EQ(wait(first), 128 + SIGKILL);

  // The attempt after the end looks for the room and finds the second copy.
  static const std::string kAttempt = "[JMProcessHelper launchViroDizazare]";
  static const std::string kCount = "[JMProcessHelper getRunningViroDizazareInstanceCount], count = ";
  std::string text;
  ASSERT_TRUE(waitUntil(
      [&] {
        text = guardLog();
        const auto ended = text.find("appTerminated ViroDizazare (pid " + std::to_string(first) + ")");
        const auto attempt = ended == std::string::npos ? ended : text.find(kAttempt, ended);
        const auto count = attempt == std::string::npos ? attempt : text.find(kCount, attempt);
        return count != std::string::npos && text.find('\n', count) != std::string::npos;
      },
      30s))
      << guardLog();
  const auto attempt = text.find(kAttempt, text.find("appTerminated ViroDizazare (pid " + std::to_string(first)));
  EXPECT_EQ(text.substr(text.find(kCount, attempt) + kCount.size(), 2), "1\n") << text;
  EXPECT_EQ(text.find("launchViroDizazare], jpPath"), std::string::npos) << text;
  EXPECT_EQ(hosts(), std::vector<pid_t>{second});
  EXPECT_EQ(hostStarts(), 1u);

  // The guard's room is the second copy now: killed, it comes back as it ran (with its log folder).
  const auto secondArguments = platform::sys::processArguments(second);
  ::kill(second, SIGKILL);
  EXPECT_EQ(wait(second), 128 + SIGKILL);
  pid_t third = 0;
  ASSERT_TRUE(waitUntil(
      [&] {
        auto now = hosts();
        third = now.size() == 1 ? now.front() : 0;
        return third != 0 && otherStarts() == 2;
      },
      30s))
      << guardLog();
  EXPECT_EQ(platform::sys::processArguments(third), secondArguments);
  EXPECT_EQ(hostStarts(), 1u);

  // SIGTERM ends the guard and the room's single copy.
  ::kill(guard_, SIGTERM);
  EXPECT_EQ(guardExit(), 0) << guardLog();
  EXPECT_TRUE(waitUntil([&] { return hosts().empty(); }, 30s));
}

// The room application ended in order (as scripts/run-room ends it) asks its companions to quit: the
// guard lets it finish its tear-down and end with its own status 0, starts nothing, and exits 0.
TEST_F(GuardRelaunchTest, TheGuardQuitsWithTheRoomApplicationWhichEndsWithItsOwnStatus) {
  room::test::PrivateSessionBus bus;
  if (bus.address().empty()) GTEST_SKIP() << "no dbus-daemon";
  busAddress_ = bus.address();
  const pid_t host = startRoomAndGuard();
  ASSERT_GT(host, 0);

  ::kill(host, SIGTERM);
  EXPECT_EQ(wait(host), 0);
  EXPECT_EQ(guardExit(), 0) << guardLog();
  const std::string text = guardLog();
  EXPECT_NE(text.find("[JMProcessHelper onNotificationJRRequestQuit], _isFastRecoveryRequired = 0"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("launchViroDizazare]"), std::string::npos) << text;
  EXPECT_TRUE(hosts().empty());
}

// The guard gives a room application that asked its companions to quit the time to end by itself: it
// looks for it at its pace and leaves it alone, and the room application still ends with its own
// status.
TEST_F(GuardRelaunchTest, AfterAQuitRequestTheGuardLeavesTheRoomApplicationItsTimeToEnd) {
  room::test::PrivateSessionBus bus;
  if (bus.address().empty()) GTEST_SKIP() << "no dbus-daemon";
  busAddress_ = bus.address();
  const pid_t host = startRoomAndGuard();
  ASSERT_GT(host, 0);

  // The request comes while the room application is still busy: it has not ended a round later.
  auto center = platform::DistributedNotificationCenter::connect(bus.address());
  ASSERT_TRUE(center->post(kRequestQuit));
  static const std::string kRequest = "[JMProcessHelper onNotificationJRRequestQuit]";
  ASSERT_TRUE(waitUntil(
      [&] {
        const std::string text = guardLog();
        const auto at = text.find(kRequest);
        return at != std::string::npos &&
               text.find("[JMProcessHelper getRunningViroDizazareInstanceCount], count = 1", at) != std::string::npos;
      },
      30s))
      << guardLog();
  EXPECT_EQ(::waitpid(host, nullptr, WNOHANG), 0) << "the room application was ended";

  ::kill(host, SIGTERM);
  EXPECT_EQ(wait(host), 0);
  EXPECT_EQ(guardExit(), 0) << guardLog();
}

}  // namespace
