// The room's calendar in the whole room on the manual clock, on either kind of calendar (Google or
// Exchange): a booking that names no access role for the room's account is released when nobody
// checks in only if the rights the calendar grants let the room change and delete it; and an instant
// meeting whose booking cannot begin because the calendar fails to list the room's bookings runs on
// unbooked, with no booking written.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_calendar.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/whole_room_fixture.h"
#include "support/controller_requests.h"
#include "tests/room/meetings/calendar_scenarios.h"
#include "tests/room/meetings/paired_controller.h"
#include "tests/support/controller_test_client.h"
#include "tests/support/log_capture.h"

namespace room::test::calendar_rights {
namespace {

using namespace std::chrono_literals;
using engine::sim::SimCalendar;
namespace pb = us::dova::virodizazare;

constexpr int64_t kStartsIn = 30;
constexpr int32_t kReleaseAfter = 120;

struct RightsCase {
  const char* name;
  bool exchange;
  std::vector<std::string> rights;  // granted on the booking, which names no access role
  bool released;
};
void PrintTo(const RightsCase& c, std::ostream* os) { *os << c.name; }

class CalendarRightsTest : public WholeRoomFixture, public ::testing::WithParamInterface<RightsCase> {
 protected:
  void runTo(double seconds) {
    const auto target =
        loadedAt_ + std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(seconds));
    while (platform::clock().wallNow() < target) advance(100ms);
  }
  LogCapture log_;
  platform::WallTime loadedAt_;
};

TEST_P(CalendarRightsTest, ABookingWithoutARoleIsReleasedOnlyWithTheRightsToChangeAndDeleteIt) {
  const RightsCase& c = GetParam();
  engine::sim::Scenario s = auroraWithCalendar(c.exchange);
  engine::sim::ScenarioCheckIn checkIn;
  checkIn.enabled = true;
  checkIn.priorTime = 600;
  checkIn.releaseTime = kReleaseAfter;
  s.checkIn = checkIn;
  engine::sim::ScenarioCalendarEvent review = ravisBooking("review", "Design review", 85550001111, kStartsIn, 3600);
  review.accessRole = "";
  review.effectiveRights = c.rights;
  s.calendar = {review};
  engine_.loadScenario(std::move(s));
  loadedAt_ = platform::clock().wallNow();
  startRoom();
  runTo(kStartsIn + kReleaseAfter - 5);
  ASSERT_TRUE(engine_.record().signedIn);
  ASSERT_NE(engine_.calendar().find("review"), nullptr);
  runTo(kStartsIn + kReleaseAfter + 30);
  EXPECT_EQ(engine_.calendar().find("review") == nullptr, c.released);
  EXPECT_EQ(engine_.calendar().requests(SimCalendar::Operation::Delete), c.released ? 1 : 0);
  EXPECT_EQ(engine_.record().mails.size(), c.released ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Rights, CalendarRightsTest,
    ::testing::Values(RightsCase{"GoogleModifyAndDelete", false, {"Modify", "Delete"}, true},
                      RightsCase{"ExchangeModifyAndDelete", true, {"Delete", "Modify", "Read"}, true},
                      RightsCase{"GoogleModifyOnly", false, {"Modify"}, false},
                      RightsCase{"ExchangeReadOnly", true, {"Read"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The calendar fails to list the bookings the room checks before it books its instant meeting.
class InstantBookingListFailsTest : public WholeRoomFixture, public ::testing::WithParamInterface<bool> {
 protected:
  LogCapture log_;
};

TEST_P(InstantBookingListFailsTest, TheMeetingRunsOnUnbooked) {
  engine_.loadScenario(auroraWithCalendar(GetParam()));
  startRoom();
  advance(20s);
  ASSERT_TRUE(engine_.record().signedIn);
  auto touch = pairedMeetingsController(hub(), engine_.scenario());
  ASSERT_NE(touch, nullptr);
  advance(2s);
  const int listed = engine_.calendar().requests(SimCalendar::Operation::List);
  engine_.calendar().failNext(SimCalendar::Operation::List, 5016);
  ASSERT_TRUE(touch->send(ptRequest(pb::PTRequestProto::PT_START_PMI, [](auto& r) { r.mutable_startpmi()->set_duration(30); })));
  ASSERT_TRUE(advanceUntil(
      [&] {
        while (touch->tryReceive()) {
        }
        return log_.contains("-[JMMeetingSchedule onInsertCalendarReady:] result = 5016");
      },
      30s));
  EXPECT_EQ(engine_.calendar().requests(SimCalendar::Operation::List), listed + 1);
  advance(10s);
  while (touch->tryReceive()) {
  }
  EXPECT_TRUE(hub().isMeetingInProgress());
  EXPECT_EQ(engine_.calendar().requests(SimCalendar::Operation::Insert), 0);
  EXPECT_TRUE(engine_.calendar().events().empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, InstantBookingListFailsTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Exchange" : "Google"); });

}  // namespace
}  // namespace room::test::calendar_rights
