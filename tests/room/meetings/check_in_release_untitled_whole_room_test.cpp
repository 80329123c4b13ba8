// The whole room in process on the manual clock, with the portal's check-in option on and a booking
// without a title that nobody checks in to: the room releases it and mails its creator, naming the
// meeting after the creator's address (the part before the "@", its dots made spaces, as "<name>'s
// meeting"), since the booking gives no title of its own.
#include <gtest/gtest.h>

#include <string>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_calendar.h"
#include "room/module/whole_room_fixture.h"
#include "tests/room/meetings/calendar_scenarios.h"

namespace {

using namespace std::chrono_literals;

class CheckInReleaseUntitledTest : public room::test::WholeRoomFixture {};

TEST_F(CheckInReleaseUntitledTest, TheReleaseMailNamesAnUntitledBookingAfterItsCreator) {
  engine::sim::Scenario s = room::test::auroraWithCalendar(false);
  engine::sim::ScenarioCheckIn checkIn;
  checkIn.enabled = true;
  checkIn.priorTime = 600;
  checkIn.releaseTime = 120;
  s.checkIn = checkIn;
  engine::sim::ScenarioCalendarEvent untitled;
  untitled.eventId = "untitled";
  untitled.creatorEmail = "ravi.kumar@example.com";
  untitled.meetingNumber = 85550001111;
  untitled.startsInSeconds = 30;
  untitled.durationMinutes = 60;
  s.calendar = {untitled};
  engine_.loadScenario(s);
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return !engine_.record().mails.empty(); }, 200s));
  ASSERT_EQ(engine_.record().mails.size(), 1u);
  const auto& mail = engine_.record().mails.front();
  EXPECT_EQ(mail.to, "ravi.kumar@example.com");
  EXPECT_EQ(mail.subject, "ravi kumar's meeting: the room was released");
  EXPECT_NE(mail.content.find("ravi kumar's meeting"), std::string::npos) << mail.content;
  EXPECT_EQ(engine_.calendar().find("untitled"), nullptr);
}

}  // namespace
