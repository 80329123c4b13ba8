// The whole room in process on the demo scenario, on the manual clock: the room signs in with its
// stored sign-in, its calendar lists the demo's next meeting, the automatic start announces it,
// starts it at its time and ends it after its end. The test stands in for the piece of the host not
// built yet: the host's meeting window (it tells the hub and the calendar that the conference is
// ready, and leaves the meeting when asked).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_calendar.h"
#include "platform/foundation/notification_center.h"
#include "room/core/adapters/objects/google_calendar_item_adapter.h"
#include "room/meetings/calendar_util_helper.h"
#include "room/meetings/meeting_auto_launcher.h"
#include "room/meetings/meeting_status_helper.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/loader.h"
#include "room/module/room_fixture.h"
#include "room/notifications/room_app_notifications.h"

namespace {

using namespace std::chrono_literals;
using room::test::LogCapture;

class WholeRoomTest : public room::test::RoomFixture {
 protected:
  engine::sim::Scenario demo() { return room::test::demoScenario(ROOM_SOURCE_DIR); }
  JMRoomControlHelper& hub() { return *JPLoader::sharedInstance()->roomControlHelper(); }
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
  engine_.loadScenario(demo());
  loadedAt_ = platform::clock().wallNow();
  startModule();
  ASSERT_EQ(afterInit(), 0);
  auto& center = platform::NotificationCenter::defaultCenter();
  // The host's meeting window: ready when the engine is in the meeting, left when it is not.
  center.addObserver(this, kNoti_IPC_CallStatusChange, [this](const platform::Notification& n) {
    const int64_t status = platform::valueFor(n.userInfo, "param").asInt();
    if (status == 2) {
      hub().notifyOnConfReady();
      hub().calendarUtilHelper()->notifyOnConfReady();
    } else if (status == 0 && hub().isEnteringOrEnteredMeeting()) {
      hub().notifyOnConfLeave();
    }
  });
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

  // After its end (55 s) the room asks the meeting window to leave.
  auto& calendar = engine_.calendar();
  ASSERT_NE(calendar.find("demo-standup"), nullptr);
  while (!capture.contains("[JMRoomMeetingsHost leaveMeeting]") && platform::clock().wallNow() < loadedAt_ + 70s) {
    advance(100ms);
  }
  ASSERT_TRUE(capture.contains("it's time, end this meeting automatically"));
  EXPECT_GT(platform::clock().wallNow(), loadedAt_ + 55s);
  engine_.leaveMeeting();
  runTo(72);
  EXPECT_EQ(engine_.record().callStatus, 0u);
  EXPECT_FALSE(hub().isEnteringOrEnteredMeeting());
  center.removeObserver(this);
}

}  // namespace
