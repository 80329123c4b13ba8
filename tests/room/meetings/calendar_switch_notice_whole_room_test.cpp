// The engine's calendar-switch notice (application event 62) in the whole room on the manual clock: the
// room reads its calendar afresh only when the notice says the account did reach another calendar
// (result 1); another result is no switch and changes nothing. The notice is a scenario's appEvent.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/sim/scenario.h"
#include "room/module/whole_room_fixture.h"

namespace room::test::calendar_switch_notice {
namespace {

using namespace std::chrono_literals;

struct SwitchNoticeCase {
  const char* name;
  int32_t result;
  bool relisted;
};
void PrintTo(const SwitchNoticeCase& c, std::ostream* os) { *os << c.name; }

class CalendarSwitchNoticeTest : public WholeRoomFixture, public ::testing::WithParamInterface<SwitchNoticeCase> {};

TEST_P(CalendarSwitchNoticeTest, OnlyASwitchReadsTheCalendarAfresh) {
  const SwitchNoticeCase& c = GetParam();
  LogCapture log;
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.googleCalendar = true;
  engine::sim::ScenarioCalendarEvent review;
  review.eventId = "review";
  review.summary = "Design review";
  review.meetingNumber = 85550001111;
  review.startsInSeconds = 3600;
  s.calendar = {review};
  engine::sim::ScenarioEvent notice;
  notice.atMs = 20000;
  notice.type = "appEvent";
  notice.code = 62;
  notice.result = c.result;
  s.events = {notice};
  engine_.loadScenario(std::move(s));
  const auto loadedAt = platform::clock().wallNow();
  startRoom();
  while (platform::clock().wallNow() < loadedAt + 19s) advance(100ms);
  ASSERT_TRUE(hub().isRoomLoggedOn());
  const int lists = log.count("[JMCalendarEngine onListCalendarReady], count");

  advance(3s);
  EXPECT_TRUE(log.contains("[SimEngine] scripted event appEvent"));
  EXPECT_EQ(log.contains("[JMCalendarEngine onCalendarAccountSwitch]"), c.relisted);
  EXPECT_EQ(log.count("[JMCalendarEngine onListCalendarReady], count") > lists, c.relisted);
}

INSTANTIATE_TEST_SUITE_P(Results, CalendarSwitchNoticeTest,
                         ::testing::Values(SwitchNoticeCase{"Switched", 1, true},
                                           SwitchNoticeCase{"NotSwitched", 0, false},
                                           SwitchNoticeCase{"OtherResult", 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace room::test::calendar_switch_notice
