// The computer about to power off while the real daemon watches the room: the host plays the system's
// notice (a scripted hostNotice), and the room, out of a meeting, asks the daemon to end it (the end is
// wanted: not a crash to recover from). The daemon runs its dry run below a
// root of the test's own, so it ends nothing on the machine: its log shows what it would do.

#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>

#include "faults/dry_run_daemon_fixture.h"

namespace {

using namespace std::chrono_literals;

class DaemonPowerOffTest : public room::test::DryRunDaemonFixture {};

TEST_F(DaemonPowerOffTest, TheComputerAboutToPowerOffHasTheRoomAskTheDaemonToEndIt) {
  const std::string port = startDaemon();
  ASSERT_FALSE(port.empty()) << daemonLog();
  // A room that signs in by itself; the system's notice comes 8 s in, out of any meeting.
  const std::string scenario = folder_ + "/power-off.json";
  std::ofstream(scenario) << R"({"autoLogin": true, "roomName": "Aurora Conference Room",
      "events": [{"at": "00:08", "type": "hostNotice", "notice": "systemPowerOff"}]})";
  // The fixture's own daemon port comes first on the command line; the later one wins.
  const pid_t host = start({"--no-assistant", "--scenario", scenario, "--daemon-port", port});
  ASSERT_GT(host, 0);
  ASSERT_TRUE(waitForLog("[JRDaemonHelper onDamonInitResponse], verified = 1", 60s)) << log();

  ASSERT_TRUE(waitForLog("[JPPTSystemHelper onSystemWillShutDown]", 60s)) << log();
  ASSERT_TRUE(waitForLog("[JRDaemonHelper killJRByDaemon]", 10s)) << log();
  ASSERT_TRUE(waitUntil([&] { return daemonSaid("[JRMsgHandler killJR]"); }, 30s)) << daemonLog();
  EXPECT_TRUE(waitUntil([&] { return daemonSaid("[JRDaemonUtilHelper killJrOnceItEnds]"); }, 30s)) << daemonLog();

  // The system ends the room; here the test does. An idle room may already be on its own way out
  // after the notice, its signal handling given back, so the signal's default end counts too.
  ::kill(host, SIGTERM);
  const int status = wait(host);
  EXPECT_TRUE(status == 0 || status == 128 + SIGTERM) << status;
}

}  // namespace
