// The main television's check-in reminder when the room's displays change while it shows, in the
// whole room: the real hub on the simulated engine with the host's meeting window and its display
// layer, and a verified controller on loopback, on the manual clock. The television plugged in is a
// scenario's displayAdded, carried out as the host does.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_engine.h"
#include "host/display_plug.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/window.h"
#include "room/module/hub/controller_in_room_fixture.h"
#include "room/screens/alerts/check_in_reminder.h"
#include "room/screens/room_util_helper.h"
#include "room/screens/television/main_video_controller.h"

namespace room::test {
// Named, not anonymous: the test program compiles its files in shared units.
namespace check_in_reminder_display_change {

using namespace std::chrono_literals;

class CheckInReminderDisplayChangeTest : public ControllerInRoomFixture {
 protected:
  void TearDown() override {
    engine_.setDisplayPlugFollower(nullptr);
    ControllerInRoomFixture::TearDown();
    appkit::Screen::resetToDefault();
  }
};

// The booking (60 s after loading, released 120 s after its start) wants its check-in from 120 s on,
// and the reminder comes up at the top centre of the television. A larger television plugged in at
// 135 s takes the room's video; the reminder goes with it, to the top centre of the new main screen.
TEST_F(CheckInReminderDisplayChangeTest, TheReminderMovesToTheTopOfTheNewMainScreen) {
  appkit::Screen::setScreenFrames({appkit::Rect::make(0, 0, 1920, 1080)});
  engine::sim::Scenario s =
      uncheckedBookingWithLine(R"([{"at": 135, "type": "displayAdded", "size": "3840x2160"}])", 60, 120);
  engine_.setDisplayPlugFollower(host::plugDisplay);
  const auto loadedAt = platform::clock().wallNow();
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  JRPTNotificationCenterWindowController* centre = hub().mainVideoController()->ptNotificationCenterWindowController();
  ASSERT_NE(centre, nullptr);
  ASSERT_TRUE(advanceUntil([&] { return centre->isPTNotificationShowing(); }, 140s));
  ASSERT_LT(platform::clock().wallNow(), loadedAt + 134s);
  const appkit::Rect before = centre->window()->frame();

  // The room lays its windows out again a few seconds after the television came.
  while (platform::clock().wallNow() < loadedAt + 150s) advance(100ms);
  ASSERT_EQ(appkit::Screen::screens().size(), 2u);
  const auto main = JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen();
  ASSERT_TRUE(main.has_value());
  const appkit::Rect screen = main->frame();
  ASSERT_TRUE(centre->isPTNotificationShowing());
  const appkit::Rect after = centre->window()->frame();
  EXPECT_NE(after, before);
  EXPECT_EQ(after.x(), screen.x() + (screen.width() - after.width()) * 0.5);
  EXPECT_EQ(after.y(), screen.y() + screen.height() - after.height());
}

}  // namespace check_in_reminder_display_change
}  // namespace room::test
