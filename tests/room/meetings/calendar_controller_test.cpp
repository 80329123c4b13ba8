// The room's calendar reaches its controllers on real loopback sockets: a verified touch controller
// hears the meeting list the calendar holds, and the list again when the calendar changed and the
// room refreshed it.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/sim/sim_calendar.h"
#include "tests/room/controller/controller_link_fixture.h"

namespace room::test {
namespace {

class CalendarControllerTest : public ControllerLinkFixture {
 protected:
  static engine::sim::Scenario calendarScenario() {
    auto s = signedInScenario();
    s.googleCalendar = true;
    engine::sim::ScenarioCalendarEvent sync;
    sync.eventId = "sync";
    sync.summary = "Weekly sync";
    sync.meetingNumber = 81234567890;
    sync.startsInSeconds = 3600;
    s.calendar.push_back(sync);
    return s;
  }

  // Runs the room `steps` times `step` on its clock, letting it reach the controller after each step,
  // until the controller has heard a meeting list; the topics of the last list heard, nullopt when none.
  std::optional<std::vector<std::string>> heardMeetingList(ControllerTestClient& client, int steps,
                                                           platform::Duration step) {
    std::optional<std::vector<std::string>> topics;
    auto look = [&] {
      while (auto e = client.tryReceive()) {
        if (e->messagetype() != pb::ViroDizazareMessage::PT_NOTIFICATION ||
            e->ptnotification().eventtype() != pb::PTRequestProto::PT_LIST_MEETING) {
          continue;
        }
        topics.emplace();
        for (const auto& item : e->ptnotification().listmeeting().list().meetingitem()) {
          topics->push_back(item.meetingname());
        }
      }
      return topics.has_value();
    };
    for (int i = 0; i < steps && !topics; ++i) {
      advance(step);
      platform::mainQueue().runUntil(look, 50ms);
    }
    return topics;
  }

  static bool contains(const std::vector<std::string>& topics, const std::string& topic) {
    return std::find(topics.begin(), topics.end(), topic) != topics.end();
  }
};

TEST_F(CalendarControllerTest, AVerifiedControllerHearsTheMeetingListAndItsChanges) {
  startRoom(calendarScenario());
  advance(2s);  // the calendar's first list
  auto touch = connectController();
  ASSERT_TRUE(verify(*touch, kRoomToken, 1));

  // Initialising asks the calendar for a fresh list, which the controller then hears.
  ASSERT_TRUE(touch->sendInitConnect(ControllerTestClient::fullFeatureList()));
  auto topics = heardMeetingList(*touch, 50, 100ms);
  ASSERT_TRUE(topics.has_value());
  EXPECT_TRUE(contains(*topics, "Weekly sync"));
  EXPECT_FALSE(contains(*topics, "Walk-in"));

  // The service books a meeting in the room's calendar; the next refresh brings it to the controller.
  const int64_t now =
      std::chrono::duration_cast<std::chrono::seconds>(platform::clock().wallNow().time_since_epoch()).count();
  engine_.calendar().book("Walk-in", now + 1800, now + 3600, 0, false);
  heardMeetingList(*touch, 10, 100ms);  // what the initialisation still sends
  EXPECT_FALSE(heardMeetingList(*touch, 5, 1min).has_value()) << "the list is not refreshed at once";
  auto changed = heardMeetingList(*touch, 12, 1min);
  ASSERT_TRUE(changed.has_value());
  EXPECT_TRUE(contains(*changed, "Walk-in"));
  EXPECT_TRUE(contains(*changed, "Weekly sync"));
}

}  // namespace
}  // namespace room::test
