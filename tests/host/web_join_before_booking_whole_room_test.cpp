// A meeting joined from the web just before a booking's automatic start, in the whole room: the
// service launches the join from the web (its web-join request), a person confirms it at the room's
// prompt with a click, and the booking's start comes on the room's own ten-second check, on the
// manual clock.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/sim/scenario.h"
#include "host/person_input.h"
#include "room/meetings/meeting_status_helper.h"
#include "tests/host/signin_roads_fixture.h"

namespace room::test {
namespace {

constexpr int64_t kBooking = 81234567800;
constexpr int64_t kFromTheWeb = 81234567890;
constexpr double kBookingStart = 80;  // seconds after the room started
constexpr const char* kCheck = "-[JRMeetingAutoLauncher alertAutoStartMeetingWhileRoomIdle] show last alert";

class WebJoinBeforeBookingTest : public SignInRoadsFixture {};

// The person confirms the web's meeting a fraction of a second before the check that would start the
// booking: the room is entering the web's meeting then, so that check starts nothing; the booking is
// not joined over the meeting being connected.
TEST_F(WebJoinBeforeBookingTest, TheAutomaticStartWaitsWhileTheRoomEntersAMeetingJoinedFromTheWeb) {
  start("[]", R"("autoLogin": true,
      "profile": { "accountOptionsB": 844424930131968, "googleCalendar": true },
      "meetings": [ { "number": 81234567800, "topic": "Morning stand-up" },
                    { "number": 81234567890, "topic": "Weekly product sync" } ],
      "calendar": [ { "id": "standup", "summary": "Morning stand-up", "creatorName": "Dana Whitfield",
                      "creatorEmail": "dana@example.com", "meetingNumber": 81234567800,
                      "startsInSeconds": 80, "durationSeconds": 900 } ])");
  // The room's checks in the booking's last minute each log the countdown: the last one before the
  // booking's start tells when the next comes (ten seconds later), the one that would start it.
  int checks = 0;
  double lastCheck = -1;
  for (double at = 0.1; at <= kBookingStart + 0.01; at += 0.1) {
    runUntil(at);
    if (const int n = logCount(kCheck); n != checks) {
      checks = n;
      lastCheck = at;
    }
    if (at > 71.95 && at < 72.05) {
      ASSERT_TRUE(engine_.requestWebJoin(kFromTheWeb));
    }
  }
  ASSERT_GT(lastCheck, kBookingStart - 10.5) << "the room checks the booking every ten seconds";
  const double startingCheck = lastCheck + 10;
  runUntil(startingCheck - 0.2);
  EXPECT_EQ(logCount("[JRMeetingAutoLauncher autoStartMeeting:]"), 0);

  engine::sim::ScenarioEvent ok;
  ok.type = "pointer";
  ok.pointerAction = "click";
  ok.displayNumber = 1;
  ok.view = "okButton";
  ok.window = "WebJoinConfirmWindow";
  ASSERT_TRUE(host::deliverPersonEvent(ok));
  runUntil(startingCheck + 0.5);
  EXPECT_EQ(engine_.record().webJoinAnswers, (std::vector<std::pair<int64_t, bool>>{{kFromTheWeb, true}}));
  EXPECT_TRUE(hub().meetingStatusHelper()->isEnteringMeeting());
  EXPECT_EQ(logCount("-[JRMeetingAutoLauncher autoStartNextMeeting] entering meeting"), 1);
  EXPECT_EQ(logCount("[JRMeetingAutoLauncher autoStartMeeting:]"), 0) << "the booking is not started over it";
  EXPECT_EQ(logCount("[SimEngine] joining meeting " + std::to_string(kBooking)), 0);
  EXPECT_EQ(logCount("[SimEngine] joining meeting " + std::to_string(kFromTheWeb)), 1);
}

}  // namespace
}  // namespace room::test
