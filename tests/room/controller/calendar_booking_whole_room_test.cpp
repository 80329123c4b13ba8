// A scheduling controller books a meeting from a calendar event of its own, in the whole room on real
// loopback sockets: an event with its title, start and end (and where it takes place) is scheduled
// with the service for as long as the event lasts; an event without an end is refused and nothing is
// scheduled.

#include <gtest/gtest.h>

#include <string>

#include "engine/api/meeting_helper_api.h"
#include "tests/room/controller/whole_room_controller_fixture.h"

namespace room::test {
namespace {

using R = pb::PTRequestProto;

class ControllerCalendarBookingTest : public WholeRoomControllerFixture {
 protected:
  static pb::ViroDizazareMessage booking(const std::string& title, const std::string& end) {
    return ptRequest(R::PT_SCHEDULE_CALENDAR_EVENT, [&](R& r) {
      auto* item = r.mutable_schedulecalendar()->mutable_eventitem();
      item->set_meetingname(title);
      item->set_starttime("2030-01-02T10:00:00Z");
      if (!end.empty()) item->set_endtime(end);
      item->set_location("Aurora, 3rd floor");
      item->set_creatoremail("dana@example.com");
    });
  }
  // The scheduled meeting of that title: its length in minutes, or -1 when there is none.
  int scheduledMinutes(const std::string& title) {
    IMXPTMeetingHelper* meetings = engine_.GetMeetingHelper();
    for (int32_t i = 0; meetings && i < meetings->GetMeetingCount(); ++i) {
      IMXMeetingItem* item = meetings->GetMeetingItemByIndex(i);
      if (item && std::string(item->GetMeetingTopic()) == title) return static_cast<int>(item->GetDurationInMinutes());
    }
    return -1;
  }
};

TEST_F(ControllerCalendarBookingTest, ACompleteEventIsScheduledForItsLengthAndOneWithoutAnEndIsRefused) {
  startRoom(signedInScenario());
  auto touch = verifiedController();
  EXPECT_EQ(answerBeforeBarrier(*touch, booking("Open-ended", "")), 1);
  EXPECT_EQ(scheduledMinutes("Open-ended"), -1);
  EXPECT_EQ(answerBeforeBarrier(*touch, booking("Design crit", "2030-01-02T10:45:00Z")), 0);
  EXPECT_EQ(scheduledMinutes("Design crit"), 45);
}

}  // namespace
}  // namespace room::test
