// The whole room in process on the demo scenario, on the manual clock: the room signs in with its
// stored sign-in, its calendar lists the demo's next meeting, the automatic start announces it,
// starts it at its time and ends it after its end. The host's meeting window follows the simulated
// engine: it tells the room that the conference is ready and leaves the meeting when the room asks.
#include <gtest/gtest.h>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_calendar.h"
#include "room/core/adapters/objects/google_calendar_item_adapter.h"
#include "room/meetings/calendar_util_helper.h"
#include "room/meetings/meeting_auto_launcher.h"
#include "room/meetings/meeting_status_helper.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/loader.h"
#include "room/module/whole_room_fixture.h"
#include "room/notifications/room_app_notifications.h"

namespace {

using namespace std::chrono_literals;
using room::test::LogCapture;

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

}  // namespace
