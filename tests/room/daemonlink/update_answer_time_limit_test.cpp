// The room waits ten minutes for the daemon's answer to its package hand-off, on the update road (the
// whole room on the manual clock, the real daemon in its dry run, the package signed by another key
// than the pinned one, served over local HTTPS). The daemon stops (a stopped process: it takes the
// hand-off but cannot get to it) while the room's clock runs past the wait: the room gives the
// hand-off up and keeps running, and the answer the daemon gives once it goes on changes nothing.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>

#include "support/log_capture.h"
#include "tests/room/daemonlink/update_road_fixture.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

class UpdateAnswerTimeLimitTest : public UpdateRoadFixture {};

TEST_F(UpdateAnswerTimeLimitTest, TheDaemonsAnswerAfterTheRoomsWaitRanOutChangesNothing) {
  LogCapture capture;
  startDaemon();
  ASSERT_TRUE(daemonPid_.has_value());
  const pid_t daemon = *daemonPid_;
  // Whatever happens, the daemon goes on again before the fixture ends it.
  struct GoOn {
    pid_t pid;
    ~GoOn() { ::kill(pid, SIGCONT); }
  } goOn{daemon};
  startRoom(scenario(server_->url("/forged.deb")));
  // The daemon stops while the package is on its way: the hand-off waits in its connection.
  ASSERT_TRUE(runUntil([&] { return capture.contains("[JRUpdateDownloadHelper downloadDidBegin]"); }))
      << updateLines(capture);
  ASSERT_EQ(::kill(daemon, SIGSTOP), 0);
  ASSERT_TRUE(runUntil([&] {
    return capture.contains("[JRUpdateInstallHelper startInstallAction], waiting for the daemon's answer");
  })) << updateLines(capture);

  advance(JRUpdateInstallHelper::kAnswerTimeLimit - 1s);
  EXPECT_FALSE(capture.contains("no answer to the hand-off"));
  advance(2s);
  EXPECT_TRUE(capture.contains("no answer to the hand-off; the room keeps running")) << updateLines(capture);
  EXPECT_FALSE(capture.contains("onDaemonUpdateAnswer"));

  // The daemon goes on, looks at the signature and refuses the package: the room has stopped waiting.
  ASSERT_EQ(::kill(daemon, SIGCONT), 0);
  ASSERT_TRUE(runUntil([&] { return capture.contains("[JRUpdateInstallHelper onDaemonUpdateAnswer], result = -1"); }))
      << updateLines(capture) << daemonLog();
  advance(1s);
  EXPECT_FALSE(capture.contains("the daemon refused the package")) << updateLines(capture);
  EXPECT_EQ(terminated_, 0);
  EXPECT_TRUE(hub().daemonHelper()->isConnecionVerified());
}

}  // namespace
}  // namespace room::test
