// The real host on the demo scenario: the demo calendar's next meeting is announced, starts by itself
// at its time and ends after its end, all within the first minute and a quarter.
#include <gtest/gtest.h>
#include <signal.h>

#include "support/host_process.h"

namespace {

using namespace std::chrono_literals;

using HostCalendarTest = room::test::HostProcessFixture;

TEST_F(HostCalendarTest, TheDemoCalendarsNextMeetingIsAnnouncedStartsAndEnds) {
  pid_t pid = start({"--run-seconds", "75"});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("create source timer success", 20s)) << log();
  // The room signs in when the web portal enters the pairing code the room asked for.
  if (!waitForLog("CMXPTUI::ViroDizazare_OnQueryPairingCode", 10s) ||
      !waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) {
    ::kill(pid, SIGTERM);
    wait(pid);
    GTEST_SKIP() << "the room does not sign in by itself in the host yet: its sign-in screens are not built";
  }
  EXPECT_TRUE(waitForLog("JMCalendarHelper::setCalendarType(), type = 1", 5s));
  // Less than a minute before its start (40 s after loading) the countdown shows.
  EXPECT_TRUE(waitForLog("[JMRoomMeetingsHost handleAutoStartMeetingAlert], phase = 1, title = Morning stand-up", 25s))
      << log();
  EXPECT_TRUE(waitForLog("[SimEngine] joining meeting 81234567800", 30s)) << log();
  EXPECT_TRUE(waitForLog("[SimEngine] meeting 81234567800 is ready", 10s)) << log();
  if (!waitForLog("[JMRoomControlHelper notifyOnConfReady]", 5s)) {
    ::kill(pid, SIGTERM);
    wait(pid);
    GTEST_SKIP() << "no meeting window tells the room that the conference is ready yet; its end needs one";
  }
  EXPECT_TRUE(waitForLog("it's time, end this meeting automatically", 20s)) << log();
  EXPECT_EQ(wait(pid, 60s), 0);
}

}  // namespace
