// The room application killed while the daemon watches it: the real daemon notices the link broken
// without a close notice and starts the room application again after its wait. Frozen (SIGSTOP), it
// is sampled and then ended by the daemon's watchdog, whose times this test shortens. The daemon runs with
// its dry-run runner below a root of the test's own, so it kills and starts nothing on the machine
// (its family kills go by name and would reach other tests' programs): its log shows the start it
// would run, and when.

#include <signal.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "faults/dry_run_daemon_fixture.h"
#include "faults/private_host_copy.h"
#include "platform/system/process_lookup.h"
#include "platform/system/recording_command_runner.h"
#include "platform/system/tool_table.h"

namespace {

using namespace std::chrono_literals;

class DaemonRestartTest : public room::test::DryRunDaemonFixture {};

// The machine's boot clock in seconds, the clock the daemon's watchdog counts on.
double bootClockSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

TEST_F(DaemonRestartTest, AKilledRoomApplicationIsStartedAgainByTheDaemonAfterItsWait) {
  const std::string port = startDaemon();
  ASSERT_FALSE(port.empty()) << daemonLog();
  // The fixture's own daemon port comes first on the command line; the later one wins.
  const pid_t host = start({"--no-assistant", "--daemon-port", port});
  ASSERT_GT(host, 0);
  ASSERT_TRUE(waitForLog("[JRDaemonHelper onDamonInitResponse], verified = 1", 60s)) << log();

  const auto killed = std::chrono::steady_clock::now();
  ::kill(host, SIGKILL);
  EXPECT_EQ(wait(host), 128 + SIGKILL);
  static const std::string kStart = "dry run, command = runuser -u root -- ";
  ASSERT_TRUE(waitUntil([&] { return daemonLog().find(kStart) != std::string::npos; }, 60s)) << daemonLog();
  const auto waited = std::chrono::steady_clock::now() - killed;
  // Not before its wait; the time after it only bounds how late a loaded machine may be.
  EXPECT_GE(waited, 6s);
  EXPECT_LT(waited, 40s);
  const std::string text = daemonLog();
  EXPECT_NE(text.find("zeduzad-open"), std::string::npos) << text;
}

// The room application the daemon knows (this test's own copy of the host) comes back with the
// command line it ran with: its root, its log folder and its daemon port, not the default room's.
TEST_F(DaemonRestartTest, AKilledRoomApplicationIsStartedAgainWithTheCommandLineItRanWith) {
  const auto copy = room::test::makePrivateHostCopy(folder_);
  hostExecutable_ = copy.executable;
  const std::string port = startDaemon({"--app-path", hostExecutable_});
  ASSERT_FALSE(port.empty()) << daemonLog();
  auto args = copy.arguments;
  args.insert(args.end(), {"--no-assistant", "--daemon-port", port});
  const pid_t host = start(args, nullptr, {copy.libraryPath});
  ASSERT_GT(host, 0);
  ASSERT_TRUE(waitForLog("[JRDaemonHelper onDamonInitResponse], verified = 1", 60s)) << log();
  // What the kernel shows as its command line, the fixture's own options (its root among them) too.
  const std::vector<std::string> ranWith = platform::sys::processArguments(host);
  ASSERT_NE(std::find(ranWith.begin(), ranWith.end(), "--root"), ranWith.end());

  ::kill(host, SIGKILL);
  EXPECT_EQ(wait(host), 128 + SIGKILL);
  static const std::string kStart = "dry run, command = runuser -u root -- ";
  ASSERT_TRUE(waitUntil([&] { return daemonLog().find(kStart) != std::string::npos; }, 60s)) << daemonLog();
  const std::string text = daemonLog();
  const size_t at = text.find(kStart);
  const std::string command = text.substr(at, text.find('\n', at) - at);
  // The daemon's open tool (in the tools folder beside it) comes first, written as the log writes every
  // argument: in double quotes when its path holds a blank, as a checkout's folder may.
  const std::string openTool = (std::filesystem::path(ROOM_DAEMON_EXECUTABLE).parent_path() / "tools" /
                                std::string(platform::sys::findTool("open")->linuxProgram))
                                   .string();
  EXPECT_EQ(command.rfind(kStart + platform::sys::describeCommand({openTool}) + " ", 0), 0u) << command;
  EXPECT_NE(command.find(" " + platform::sys::describeCommand(ranWith) + ", result = 0"), std::string::npos)
      << command << "\n"
      << text;
}

// Frozen, the room application sends no heartbeat: the watchdog samples it at its half time and ends
// the application family at its full time (120 s, here 6 s). The sample goes to this test's own copy
// of the host, which the daemon knows as the room application.
TEST_F(DaemonRestartTest, AFrozenRoomApplicationIsSampledThenEndedByTheWatchdog) {
  const auto copy = room::test::makePrivateHostCopy(folder_);
  hostExecutable_ = copy.executable;
  const std::string port = startDaemon({"--app-path", hostExecutable_, "--watchdog-scale", "0.05"});
  ASSERT_FALSE(port.empty()) << daemonLog();
  auto args = copy.arguments;
  args.insert(args.end(), {"--no-assistant", "--daemon-port", port});
  const double started = bootClockSeconds();
  const pid_t host = start(args, nullptr, {copy.libraryPath});
  ASSERT_GT(host, 0);
  ASSERT_TRUE(waitForLog("[JRDaemonHelper onDamonInitResponse], verified = 1", 60s)) << log();

  const double stopped = bootClockSeconds();
  ::kill(host, SIGSTOP);
  ASSERT_TRUE(waitUntil([&] { return daemonLog().find("it seems JR freezed.") != std::string::npos; }, 60s))
      << daemonLog();
  const std::string text = daemonLog();
  // Not before its wait. The daemon counts from the room's last sign of life (its verification or a
  // heartbeat), which comes before this test reads the verification in the room's log and stops the
  // room, by however long a loaded machine takes for that: so the wait is read from the daemon's own
  // freeze line, whose times are the machine's boot clock, and the last sign of life it names must be
  // one of this room's, between its start and its stop.
  static const std::string kFreeze = "Freeze!!!current systemUptime is ";
  static const std::string kLastAlive = ", last JR alive systemUptime is ";
  const auto freezeLine = text.find(kFreeze);
  ASSERT_NE(freezeLine, std::string::npos) << text;
  const auto lastAliveAt = text.find(kLastAlive, freezeLine);
  ASSERT_NE(lastAliveAt, std::string::npos) << text;
  const double declared = std::stod(text.substr(freezeLine + kFreeze.size()));
  const double lastAlive = std::stod(text.substr(lastAliveAt + kLastAlive.size()));
  EXPECT_GE(declared - lastAlive, 6.0) << text.substr(freezeLine, 200);
  EXPECT_GT(lastAlive, started) << text.substr(freezeLine, 200);
  EXPECT_LE(lastAlive, stopped) << text.substr(freezeLine, 200);
  const auto warning = text.find("Warning!!!JR is not alive for ");
  const auto sample = text.find("generateJRSpindumpFile, command = ");
  const auto freeze = text.find("it seems JR freezed.");
  ASSERT_NE(warning, std::string::npos) << text;
  ASSERT_NE(sample, std::string::npos) << text;
  EXPECT_LT(warning, sample);
  EXPECT_LT(sample, freeze);
  // The sample is of the frozen room application.
  EXPECT_NE(text.find(" " + std::to_string(host) + " ", sample), std::string::npos) << text.substr(sample, 300);
  // Then the family is ended, the room application among it (known by its executable, so by its id).
  EXPECT_TRUE(waitUntil(
      [&] {
        const std::string now = daemonLog();
        return now.find("dry run, command = kill -s 9 -- " + std::to_string(host), freeze) != std::string::npos;
      },
      30s))
      << daemonLog().substr(freeze);

  ::kill(host, SIGCONT);
  ::kill(host, SIGTERM);
  EXPECT_EQ(wait(host), 0);
}

}  // namespace
