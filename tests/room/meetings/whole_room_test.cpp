// The whole room in process on the demo scenario, on the manual clock: the room signs in with its
// stored sign-in, its calendar lists the demo's next meeting, the automatic start announces it,
// starts it at its time and ends it after its end. The host's meeting window follows the simulated
// engine: it tells the room that the conference is ready and leaves the meeting when the room asks.
#include <gtest/gtest.h>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_calendar.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_listener.h"
#include "room/core/adapters/objects/google_calendar_item_adapter.h"
#include "room/meetings/calendar_engine.h"
#include "room/meetings/calendar_util_helper.h"
#include "room/meetings/meeting_auto_launcher.h"
#include "room/meetings/meeting_status_helper.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/loader.h"
#include "room/module/whole_room_fixture.h"
#include "room/notifications/room_app_notifications.h"
#include "room/screens/television/main_video_controller.h"
#include "room/screens/television/meeting_list_view_controller.h"
#include "support/controller_requests.h"
#include "tests/room/meetings/calendar_scenarios.h"
#include "tests/room/meetings/paired_controller.h"
#include "tests/support/controller_test_client.h"

namespace {

using namespace std::chrono_literals;
using room::test::LogCapture;
namespace pb = us::dova::virodizazare;

class WholeRoomTest : public room::test::WholeRoomFixture {
 protected:
  // Runs the clock until `seconds` after the scenario was loaded.
  void runTo(double seconds) {
    const auto target =
        loadedAt_ + std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(seconds));
    while (platform::clock().wallNow() < target) advance(100ms);
  }
  platform::WallTime loadedAt_;
};

TEST_F(WholeRoomTest, TheDemosNextMeetingIsAnnouncedStartsByItselfAndEnds) {
  LogCapture capture;
  engine_.loadScenario(demoScenario());
  loadedAt_ = platform::clock().wallNow();
  startRoom();
  runTo(22);
  ASSERT_TRUE(engine_.record().signedIn);
  EXPECT_TRUE(capture.contains("JMCalendarHelper::setCalendarType(), type = 1"));
  JRMeetingAutoLauncher* launcher = hub().meetingAutoLauncher();
  ASSERT_TRUE(launcher->isAutoStartEndMeetingEnabled());
  ASSERT_NE(launcher->nextMeetingForAutoStart(), nullptr);
  EXPECT_EQ(launcher->nextMeetingForAutoStart()->getSummary(), "Morning stand-up");

  // Less than a minute before its start the countdown shows.
  runTo(39);
  EXPECT_TRUE(capture.contains("show last alert"));
  EXPECT_TRUE(
      capture.contains("[JMRoomMeetingsHost handleAutoStartMeetingAlert], phase = 1, title = Morning stand-up"));
  EXPECT_EQ(engine_.record().callStatus, 0u);

  // It starts by itself on the first tick after its start time, and becomes ready.
  runTo(50);
  EXPECT_TRUE(capture.contains("[SimEngine] joining meeting 81234567800"));
  runTo(53);
  EXPECT_EQ(engine_.record().activeMeetingNumber, 81234567800);
  EXPECT_TRUE(hub().isMeetingInProgress());

  // After its end (55 s) the room asks the meeting window to leave, and the meeting ends.
  ASSERT_NE(engine_.calendar().find("demo-standup"), nullptr);
  ASSERT_TRUE(advanceUntil([&] { return engine_.record().callStatus == 0; }, 20s));
  EXPECT_TRUE(capture.contains("it's time, end this meeting automatically"));
  EXPECT_TRUE(capture.contains("[JMRoomMeetingsHost leaveMeeting], onRemoteRequestLeaveMeeting = 1, result = 1"));
  EXPECT_GT(platform::clock().wallNow(), loadedAt_ + 55s);
  EXPECT_EQ(engine_.record().callStatus, 0u);
  EXPECT_FALSE(window_.meeting().running());
  runTo(72);
  EXPECT_FALSE(hub().isEnteringOrEnteredMeeting());
  // The next booked meeting takes over: the automatic start now waits for the weekly sync.
  ASSERT_NE(launcher->nextMeetingForAutoStart(), nullptr);
  EXPECT_EQ(launcher->nextMeetingForAutoStart()->getSummary(), "Weekly product sync");
}

// Today's bookings on the television run from today's midnight to the next one, both included: a
// booking at exactly the next midnight is listed, one a second later is not, and one that began a
// second before today's midnight (and still runs) is yesterday's. The room sits in UTC, at 10:00.
TEST_F(WholeRoomTest, TheTelevisionListsTodaysBookingsFromMidnightToTheNextMidnight) {
  constexpr int64_t kMidnight = 1799107200;  // Tuesday 5 January 2027, 00:00 UTC
  clock().setTimeZone("UTC");
  clock().setWallNow(platform::wallTimeFromSeconds(kMidnight + 10 * 3600));
  engine::sim::Scenario s = room::test::auroraWithCalendar();
  const auto booking = [](const char* summary, int64_t start, int64_t minutes) {
    engine::sim::ScenarioCalendarEvent e;
    e.eventId = summary;
    e.summary = summary;
    e.creatorEmail = "ravi@example.com";
    e.startTime = start;
    e.durationMinutes = minutes;
    return e;
  };
  s.calendar = {booking("From yesterday", kMidnight - 1, 1450), booking("Today later", kMidnight + 11 * 3600, 30),
                booking("At midnight", kMidnight + 86400, 30), booking("Second after", kMidnight + 86401, 30)};
  engine_.loadScenario(s);
  startRoom();
  MeetingListViewController* list = hub().mainVideoController()->meetingListViewController();
  const auto listed = [&] {
    std::vector<std::string> out;
    for (const auto& item : list->displayedMeetingList()) out.push_back(item.summary);
    return out;
  };
  ASSERT_TRUE(advanceUntil([&] { return !listed().empty(); }, 30s));
  EXPECT_EQ(listed(), (std::vector<std::string>{"Today later", "At midnight"}));
}

// A laptop shares its screen to the idle room through the screen-share receiver when the demo's
// stand-up starts by itself: the room stops the receiver's sharing, and the laptop's share ends and
// it leaves the receiver, so the booked meeting is not left under the laptop's picture.
TEST_F(WholeRoomTest, TheAutomaticStartEndsADevicesShareToTheRoom) {
  engine::sim::Scenario s = demoScenario();
  engine::sim::Scenario device;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(R"({"events": [{"at": "00:30", "type": "shareReceiver", "action": "connect"},
                                                        {"at": "00:32", "type": "shareReceiver", "action": "share"}]})",
                                         device, &error))
      << error;
  s.events.insert(s.events.end(), device.events.begin(), device.events.end());
  engine_.loadScenario(s);
  loadedAt_ = platform::clock().wallNow();
  startRoom();
  runTo(34);
  ASSERT_TRUE(window_.shareReceiverClientConnected());
  ASSERT_TRUE(engine_.isLocalSharing());
  ASSERT_EQ(engine_.record().callStatus, 0u);

  ASSERT_TRUE(advanceUntil([&] { return engine_.record().callStatus != 0; }, 30s)) << "the stand-up starts";
  EXPECT_FALSE(window_.shareReceiverClientConnected());
  EXPECT_EQ(window_.shareReceiverSharing(), 0);
  EXPECT_FALSE(engine_.isLocalSharing());
}

// The room's own bookings while automatic start is on: a controller's share-now meeting is booked in
// the room's calendar by the service as it starts, and an instant meeting started while that booking
// is still open. Neither is left for the booking: the running meeting's booking is no next meeting.
class OwnBookingTest : public WholeRoomTest {
 protected:
  // The demo room with nothing booked and no events of its own, so the only bookings are the room's.
  static engine::sim::Scenario demoWithoutBookings() {
    engine::sim::Scenario s = demoScenario();
    s.calendar.clear();
    s.events.clear();
    return s;
  }

  // A touch controller on loopback, verified and initialised as the demo's controller; null when the
  // room did not verify it.
  std::unique_ptr<room::test::ControllerTestClient> pairedController() {
    return room::test::pairedMeetingsController(hub(), engine_.scenario());
  }

  // Runs the room for `span` on its clock, reading (and dropping) what the controller hears.
  void runFor(platform::Duration span, room::test::ControllerTestClient& client) {
    const auto until = platform::clock().wallNow() + span;
    while (platform::clock().wallNow() < until) {
      advance(100ms);
      while (client.tryReceive()) {
      }
    }
  }

  bool booked(const std::string& summary) {
    JMCalendarUtilHelper* facade = hub().calendarUtilHelper();
    JMCalendarEngine* calendar = facade ? facade->calendarEngine() : nullptr;
    if (!calendar) return false;
    for (const auto& item : calendar->getTodayMeetings()) {
      if (item->getSummary().value_or("") == summary) return true;
    }
    return false;
  }
};

TEST_F(OwnBookingTest, AShareNowMeetingAndAnInstantMeetingInItsBookingRunOn) {
  LogCapture capture;
  engine_.loadScenario(demoWithoutBookings());
  loadedAt_ = platform::clock().wallNow();
  startRoom();
  runTo(22);
  ASSERT_TRUE(engine_.record().signedIn);
  ASSERT_TRUE(hub().meetingAutoLauncher()->isAutoStartMeetingEnabled());
  auto touch = pairedController();
  ASSERT_NE(touch, nullptr);

  // The controller shares a laptop for 15 minutes: the service books "Share Now" and the room is in it.
  ASSERT_TRUE(touch->send(room::test::ptRequest(pb::PTRequestProto::PT_START_LOCAL_PRESENT_MEETING, [](auto& r) {
    r.mutable_sharenow()->set_duration(15);
    r.mutable_sharenow()->set_forsharelaptop(true);
  })));
  ASSERT_TRUE(advanceUntil(
      [&] {
        while (touch->tryReceive()) {
        }
        return hub().isMeetingInProgress() && booked("Share Now");
      },
      3min));
  const int64_t shareNumber = engine_.record().activeMeetingNumber;
  ASSERT_NE(shareNumber, 0);

  // Several automatic-start ticks later the room is still in its share meeting, joined once.
  runFor(90s, *touch);
  EXPECT_EQ(engine_.record().activeMeetingNumber, shareNumber);
  EXPECT_TRUE(hub().isMeetingInProgress());
  EXPECT_FALSE(capture.contains("meeting in progress, stop it firstly"));
  EXPECT_EQ(capture.count("[SimEngine] joining meeting " + std::to_string(shareNumber)), 1);

  // The share ends; an instant meeting starts while the share's booking is still open, and runs on.
  engine_.leaveMeeting();
  ASSERT_TRUE(advanceUntil([&] { return !hub().isEnteringOrEnteredMeeting(); }, 20s));
  ASSERT_TRUE(touch->send(room::test::ptRequest(pb::PTRequestProto::PT_START_PMI,
                                                [](auto& r) { r.mutable_startpmi()->set_duration(30); })));
  ASSERT_TRUE(advanceUntil(
      [&] {
        while (touch->tryReceive()) {
        }
        return hub().isMeetingInProgress();
      },
      30s));
  const int64_t instantNumber = engine_.record().activeMeetingNumber;
  ASSERT_NE(instantNumber, shareNumber);
  runFor(90s, *touch);
  EXPECT_EQ(engine_.record().activeMeetingNumber, instantNumber);
  EXPECT_FALSE(capture.contains("meeting in progress, stop it firstly"));
  EXPECT_EQ(capture.count("[SimEngine] joining meeting " + std::to_string(shareNumber)), 1);
}

// A controller's share-now that names no length is booked for the half hour a presentation runs:
// booked to end as it starts, the automatic end of booked meetings would close it at once.
TEST_F(OwnBookingTest, AShareNowWithoutALengthIsBookedForHalfAnHourAndRunsOn) {
  engine_.loadScenario(demoWithoutBookings());
  loadedAt_ = platform::clock().wallNow();
  startRoom();
  runTo(22);
  ASSERT_TRUE(engine_.record().signedIn);
  ASSERT_TRUE(hub().meetingAutoLauncher()->isAutoStartEndMeetingEnabled());
  auto touch = pairedController();
  ASSERT_NE(touch, nullptr);

  ASSERT_TRUE(touch->send(room::test::ptRequest(pb::PTRequestProto::PT_START_LOCAL_PRESENT_MEETING,
                                                [](auto& r) { r.mutable_sharenow()->set_forsharelaptop(true); })));
  ASSERT_TRUE(advanceUntil(
      [&] {
        while (touch->tryReceive()) {
        }
        return hub().isMeetingInProgress() && booked("Share Now");
      },
      3min));
  const int64_t shareNumber = engine_.record().activeMeetingNumber;
  int64_t bookedSeconds = 0;
  for (const auto& booking : engine_.calendar().events()) {
    if (booking.record._meetNo == shareNumber) bookedSeconds = booking.end - booking.start;
  }
  EXPECT_EQ(bookedSeconds, 30 * 60);
  runFor(90s, *touch);
  EXPECT_EQ(engine_.record().activeMeetingNumber, shareNumber);
  EXPECT_TRUE(hub().isMeetingInProgress());
}

}  // namespace
