// Meetings the web portal schedules in the room's calendar or cancels from it, in the whole room: the
// real hub on the simulated engine with the host's meeting window, on the manual clock, with a calendar
// of either kind (Google or Exchange). The portal's request is a scenario's portalCommand event; the
// meeting service and the room's calendar (the simulated engine's) answer, and may refuse; the room's
// answer to the portal is what the engine keeps, and the calendar shows what the room changed.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include "engine/api/engine_records.h"
#include "engine/sim/scenario.h"
#include "engine/sim/sim_calendar.h"
#include "room/module/whole_room_fixture.h"

namespace room::test::web_meetings {
namespace {

using namespace std::chrono_literals;

constexpr int64_t kMeeting = 81234567890;
constexpr int64_t kBooked = 85550001111;
constexpr const char* kTitle = "Board review";

struct WebMeetingCase {
  const char* name;
  const char* command;        // "schedule" or "cancel"
  bool booked;                // the calendar holds "Board review" (kBooked) before the request
  int32_t scheduleResult;     // the meeting service's answer to a schedule request (0: done)
  const char* calendarFault;  // the calendar fails the room's first request of this operation, if any
  int32_t faultResult;        // with this result
  // The answer the portal gets and what the calendar holds afterwards.
  int32_t resultCode;
  const char* message;
  int32_t errorCode;
  bool bookedAfter;            // the calendar holds a "Board review"
  bool exchange = false;       // the room's calendar is of the Exchange kind (Google otherwise)
  bool withoutNumber = false;  // the meeting service schedules with success but gives no meeting number
};
void PrintTo(const WebMeetingCase& c, std::ostream* os) { *os << c.name; }

class WebMeetingRequestsTest : public WholeRoomFixture, public ::testing::WithParamInterface<WebMeetingCase> {
 protected:
  const MX_webservice::RemoteControlResponse_s* answer(const std::string& requestID) {
    for (const auto& a : engine_.record().remoteResponses) {
      if (a.requestId == requestID) return &a;
    }
    return nullptr;
  }
  bool calendarHoldsTheReview() {
    const auto& events = engine_.calendar().events();
    return std::any_of(events.begin(), events.end(), [](const auto& e) { return e.record._summary == kTitle; });
  }
};

TEST_P(WebMeetingRequestsTest, ThePortalHearsTheOutcomeAndTheCalendarShowsIt) {
  const WebMeetingCase& c = GetParam();
  // An hour after the manual clock's start, on a whole minute, 30 minutes long.
  const int64_t start =
      (std::chrono::duration_cast<std::chrono::seconds>(clock().wallNow().time_since_epoch()).count() + 3600) / 60 * 60;
  engine::sim::Scenario parsed;
  std::string error;
  const std::string event = R"({"events": [{"at": "00:20", "type": "portalCommand",
      "request": {"id": "portal-meeting", "answer": true, ")" +
                            std::string(c.command) + R"(": {"name": ")" + kTitle + R"(", "meetingNumber": ")" +
                            std::to_string(kBooked) + R"(", "startMs": )" + std::to_string(start * 1000) +
                            R"(, "duration": 30}}}]})";
  ASSERT_TRUE(engine::sim::parseScenario(event, parsed, &error)) << error;
  engine::sim::Scenario s = signedInWithMeeting(kMeeting);
  s.googleCalendar = !c.exchange;
  s.outlookCalendar = c.exchange;
  s.scheduleResult = c.scheduleResult;
  s.scheduleWithoutNumber = c.withoutNumber;
  if (c.booked) {
    engine::sim::ScenarioCalendarEvent review;
    review.eventId = "review";
    review.summary = kTitle;
    review.creatorName = "Ravi";
    review.creatorEmail = "ravi@example.com";
    review.meetingNumber = kBooked;
    review.startTime = start;
    review.durationMinutes = 30;
    s.calendar = {review};
  }
  if (c.calendarFault) s.calendarFaults = {{c.calendarFault, c.faultResult, false, 1}};
  s.events = parsed.events;
  engine_.loadScenario(std::move(s));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 10s));
  EXPECT_EQ(calendarHoldsTheReview(), c.booked);

  ASSERT_TRUE(advanceUntil([&] { return answer("portal-meeting") != nullptr; }, 40s));
  const auto* a = answer("portal-meeting");
  EXPECT_EQ(a->resultCode, c.resultCode) << a->message;
  EXPECT_EQ(std::string(a->message.c_str()), c.message);
  EXPECT_EQ(a->errorCode, c.errorCode);
  advance(3s);
  EXPECT_EQ(calendarHoldsTheReview(), c.bookedAfter);
}

// 5015: the meeting could not be scheduled; 5016: the calendar refused the room's account.
INSTANTIATE_TEST_SUITE_P(
    Requests, WebMeetingRequestsTest,
    ::testing::Values(WebMeetingCase{"ScheduleRefusedByTheMeetingService", "schedule", false, 3001, nullptr, 0, 500,
                                     "schedule meeting failed", 5015, false},
                      WebMeetingCase{"ScheduledButTheBookingRefused", "schedule", false, 0, "insert", 5016, 500,
                                     "schedule meeting failed", 5016, false},
                      WebMeetingCase{"CancelReleasesTheBooking", "cancel", true, 0, nullptr, 0, 200, "success", 0,
                                     false},
                      WebMeetingCase{"CancelRefusedByTheCalendar", "cancel", true, 0, "delete", 5016, 500,
                                     "cancel meeting failed", 5016, true},
                      WebMeetingCase{"ScheduledButTheExchangeBookingRefused", "schedule", false, 0, "insert", 5016, 500,
                                     "schedule meeting failed", 5016, false, true},
                      WebMeetingCase{"CancelReleasesTheExchangeBooking", "cancel", true, 0, nullptr, 0, 200, "success",
                                     0, false, true},
                      WebMeetingCase{"CancelOfAMeetingNotBooked", "cancel", false, 0, nullptr, 0, 500,
                                     "cancel calendar meeting failed", 0, false},
                      WebMeetingCase{"ScheduledWithoutAMeetingNumber", "schedule", false, 0, nullptr, 0, 500,
                                     "schedule meeting failed", 5015, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace room::test::web_meetings
