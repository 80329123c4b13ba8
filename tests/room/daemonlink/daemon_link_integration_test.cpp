// The daemon client against the real ZeduzadRoomsDaemon: started on a free port below a temporary
// root with its dry-run runner, so it kills and starts nothing. The client runs on the manual clock;
// the daemon runs in real time in its own process.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>

#include "daemon_link_fixture.h"
#include "platform/foundation/files.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/task.h"
#include "platform/system/daemon_paths.h"
#include "room/daemonlink/daemon_port_file.h"
#include "tests/support/built_paths.h"
#include "tests/support/log_capture.h"
#include "tests/support/real_time_wait.h"

namespace room {
namespace {

using namespace std::chrono_literals;

bool waitFor(const std::function<bool()>& done) {
  return platform::mainQueue().runUntil(done, room::test::realTimeLimit(std::chrono::seconds(10)));
}

class DaemonLinkIntegrationTest : public room::test::DaemonLinkTest {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "the daemon runs only as root";
    room::test::DaemonLinkTest::SetUp();
    // The daemon checks that the connection belongs to the user the init request names, so the
    // client introduces the process as it really is.
    const JRDaemonClientHost& real = host;
    host.userName = real.JRDaemonClientHost::loginUserName();
    host.homeFolder = real.JRDaemonClientHost::userHomeFolder();
    host.pid = real.JRDaemonClientHost::processId();
  }

  void TearDown() override {
    if (::geteuid() != 0) return;
    helper().cleanup();
    stopDaemon();
    room::test::DaemonLinkTest::TearDown();
  }

  // Starts the daemon and waits until it has written the port it listens on.
  void startDaemon() {
    const std::string before = currentPort();
    exited_ = false;
    auto pid = platform::Task::launch(ROOM_DAEMON_EXECUTABLE, {"--port", "0", "--root", root(), "--dry-run"},
                                      [this](pid_t, platform::ExitStatus) { exited_ = true; });
    ASSERT_TRUE(pid.has_value());
    daemonPid_ = *pid;
    ASSERT_TRUE(waitFor([&] {
      const std::string port = currentPort();
      return !port.empty() && port != before;
    })) << "the daemon wrote no port file";
  }

  // Ends the daemon with the signal (SIGTERM: its orderly end; SIGKILL: a crash) and waits for it.
  void stopDaemon(int signal = SIGTERM) {
    if (!daemonPid_) return;
    ::kill(*daemonPid_, signal);
    EXPECT_TRUE(waitFor([&] { return exited_; }));
    daemonPid_.reset();
  }

  std::string currentPort() const {
    const DaemonPortFileReading reading = readDaemonPortFile(resolved(platform::sys::kDaemonPortFile));
    return reading.status == DaemonPortFileReading::Status::kPort ? reading.port : "";
  }

  // The daemon's own log, below the temporary root.
  bool daemonLogged(const std::string& text) const {
    const auto log = platform::readSmallFile(resolved(platform::sys::kDaemonLogFile), 16 << 20);
    return log && log->find(text) != std::string::npos;
  }

  int connectAttempts(const room::test::LogCapture& capture) const {
    int n = 0;
    for (const auto& text : capture.texts()) n += text == "[JRClient connect]";
    return n;
  }

 private:
  std::optional<pid_t> daemonPid_;
  bool exited_ = false;
};

TEST_F(DaemonLinkIntegrationTest, ConnectsIsVerifiedBeatsAndHasTheGuardKilled) {
  room::test::LogCapture capture;
  startDaemon();
  ASSERT_TRUE(helper().connectDaemon());
  ASSERT_TRUE(waitFor([&] { return helper().isConnecionVerified(); }));
  EXPECT_EQ(host.connectedCalls, 1);
  EXPECT_TRUE(waitFor([&] { return daemonLogged("[JRMsgHandler initConnection], logUser = " + host.userName); }));

  // The kill-guard request went out with the verification; the daemon answers it after the kill.
  ASSERT_TRUE(waitFor([&] { return capture.contains("[JRDaemonMsgHandler onKillJRHelperResponse], result = 0"); }));
  // The daemon writes its log at the end of the turn that answered, so the line may follow the answer.
  EXPECT_TRUE(waitFor([&] { return daemonLogged("[JRMsgHandler killJRHelper], reason is jr kill jr helper"); }));
  EXPECT_TRUE(waitFor([&] { return daemonLogged("processName = ZeduzadRoomsHelper, signal = 9"); }))
      << "the daemon did not go for the guard";

  // The heartbeat 100 ms later. The daemon handles requests in order, so once it has answered a
  // request sent after the heartbeat, the heartbeat has reached its verified connection.
  advance(100ms);
  ASSERT_TRUE(helper().killCoreAudioByDaemon());
  ASSERT_TRUE(waitFor([&] { return capture.contains("[JRDaemonMsgHandler onKillCoreAudioResponse]"); }));
  EXPECT_FALSE(daemonLogged("[JRMsgHandler jrHeartbeat], it's not a verified connection"));
  EXPECT_FALSE(daemonLogged("Warning!!!JR is not alive"));
}

class DaemonRestartTest : public DaemonLinkIntegrationTest, public ::testing::WithParamInterface<int> {};

// Whether the daemon ended in order or was killed, the room notices the lost link, goes on, and
// links up again ten seconds after the loss once a daemon listens again.
TEST_P(DaemonRestartTest, AfterTheDaemonRestartsTheLinkComesBackTenSecondsLater) {
  room::test::LogCapture capture;
  startDaemon();
  ASSERT_TRUE(helper().connectDaemon());
  ASSERT_TRUE(waitFor([&] { return helper().isConnecionVerified(); }));

  stopDaemon(GetParam());
  ASSERT_TRUE(waitFor([&] { return host.disconnectedCalls == 1; }));
  EXPECT_FALSE(helper().isConnecionVerified());
  startDaemon();  // on another free port, written to the port file

  const int attempts = connectAttempts(capture);
  advance(9999ms);
  EXPECT_EQ(connectAttempts(capture), attempts);
  advance(1ms);
  EXPECT_EQ(connectAttempts(capture), attempts + 1);
  ASSERT_TRUE(waitFor([&] { return helper().isConnecionVerified(); }));
  EXPECT_EQ(host.connectedCalls, 2);
}

INSTANTIATE_TEST_SUITE_P(Signals, DaemonRestartTest, ::testing::Values(SIGTERM, SIGKILL),
                         [](const auto& info) { return std::string(info.param == SIGKILL ? "Killed" : "Terminated"); });

}  // namespace
}  // namespace room
