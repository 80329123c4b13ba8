// The computer about to power off while the real daemon watches the room: the host plays the system's
// notice (a scripted hostNotice), and the room, out of a meeting, asks the daemon to end it (the end is
// wanted: not a crash to recover from). The daemon runs its dry run below a
// root of the test's own, so it ends nothing on the machine: its log shows what it would do.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/system/daemon_paths.h"
#include "platform/system/path_resolver.h"
#include "support/built_paths.h"
#include "support/host_process.h"
#include "support/text_file.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class DaemonPowerOffTest : public room::test::HostProcessFixture {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "the daemon runs only as root";
    paths_.setRoot(folder_ + "/daemon-root");
    fs::create_directories(paths_.resolve("/run/user/0"));
  }

  void TearDown() override {
    if (daemon_ > 0) {
      ::kill(daemon_, SIGTERM);
      ::waitpid(daemon_, nullptr, 0);
    }
    HostProcessFixture::TearDown();
  }

  // The daemon on a port the system chooses; that port ("" when it did not come up).
  std::string startDaemon() {
    std::vector<std::string> args = {ROOM_DAEMON_EXECUTABLE, "--port", "0", "--root", paths_.resolve("/"), "--dry-run"};
    daemon_ = ::fork();
    if (daemon_ == 0) {
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    std::string port;
    waitUntil(
        [&] {
          port = room::test::readTextFile(paths_.resolve(platform::sys::kDaemonPortFile));
          return !port.empty();
        },
        30s);
    return port;
  }

  std::string daemonLog() const { return room::test::readTextFile(paths_.resolve(platform::sys::kDaemonLogFile)); }
  bool daemonSaid(const std::string& text) const { return daemonLog().find(text) != std::string::npos; }

  platform::sys::PathResolver paths_;
  pid_t daemon_ = 0;
};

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
  EXPECT_TRUE(daemonSaid("[JRDaemonUtilHelper killJrOnceItEnds]")) << daemonLog();

  // The room goes on until the system ends it; here the test does.
  ::kill(host, SIGTERM);
  EXPECT_EQ(wait(host), 0);
}

}  // namespace
