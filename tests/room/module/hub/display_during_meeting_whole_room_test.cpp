// A television plugged in or unplugged while the room runs a meeting, in the whole room:
// the real hub on the simulated engine with the host's meeting window, on the manual clock. The
// display event is a scenario's displayAdded, carried out as the host does. The room does not
// rearrange its windows during the meeting: it only fits its main window to the television it shows
// the meeting on, and gives the new television its window once the meeting is over.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/sim/scenario.h"
#include "host/display_plug.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/window.h"
#include "room/module/whole_room_fixture.h"
#include "room/screens/room_util_helper.h"
#include "room/screens/television/main_video_controller.h"

namespace room::test::display_during_meeting {
namespace {

using namespace std::chrono_literals;

class DisplayDuringMeetingTest : public WholeRoomFixture {
 protected:
  void TearDown() override {
    engine_.setDisplayPlugFollower(nullptr);
    WholeRoomFixture::TearDown();
    appkit::Screen::resetToDefault();
  }
  // The room that joins the weekly meeting 5 s in (through the portal) and leaves it at 50 s, with the
  // display event `display` (a scenario event's JSON) in between, carried out as the host does.
  void startWithDisplayEvent(const std::string& display) {
    engine::sim::Scenario parsed;
    std::string error;
    ASSERT_TRUE(engine::sim::parseScenario(R"({"events": [
        {"at": "00:05", "type": "portalCommand", "request": {"id": "a", "join": {"meetingNumber": 81234567890}}},
        )" + display + R"(,
        {"at": "00:50", "type": "portalCommand", "request": {"id": "b", "leaveMeeting": {}}}]})",
                                           parsed, &error))
        << error;
    engine::sim::Scenario s = signedInWithMeeting(81234567890);
    s.events = parsed.events;
    engine_.setDisplayPlugFollower(host::plugDisplay);
    engine_.loadScenario(std::move(s));
    loadedAt_ = platform::clock().wallNow();
    startRoom();
  }
  // Runs the room until `seconds` after the scenario was loaded.
  void runTo(int seconds) {
    while (platform::clock().wallNow() < loadedAt_ + std::chrono::seconds(seconds)) advance(100ms);
  }

  platform::WallTime loadedAt_{};
};

TEST_F(DisplayDuringMeetingTest, ATelevisionPluggedInDuringAMeetingGetsItsWindowAfterIt) {
  LogCapture log;
  appkit::Screen::setScreenFrames({appkit::Rect::make(0, 0, 1920, 1080)});
  ASSERT_NO_FATAL_FAILURE(startWithDisplayEvent(R"({"at": "00:30", "type": "displayAdded", "size": "1920x1080"})"));
  runTo(28);
  ASSERT_TRUE(hub().isEnteringOrEnteredMeeting());
  ASSERT_EQ(hub().auxVideoControllers()->size(), 0u);

  // Plugged in during the meeting: the main window is fitted to the television the meeting shows on,
  // and the new one gets no window yet.
  runTo(32);
  ASSERT_EQ(appkit::Screen::screens().size(), 2u);
  EXPECT_TRUE(log.contains("[JMRoomControlHelper adjust1stScreenWindow]"));
  EXPECT_EQ(hub().auxVideoControllers()->size(), 0u);
  const auto main = JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen();
  ASSERT_TRUE(main.has_value());
  EXPECT_EQ(hub().mainVideoController()->window()->frame(), main->frame());
  runTo(48);
  EXPECT_EQ(hub().auxVideoControllers()->size(), 0u) << "not while the meeting lasts";
  // After the meeting the second television has its window.
  runTo(70);
  ASSERT_FALSE(hub().isEnteringOrEnteredMeeting());
  EXPECT_EQ(hub().auxVideoControllers()->size(), 1u);
}

// The television showing the meeting stays; the other one is unplugged during the meeting. The
// room keeps its windows until the meeting is over, so the window of the unplugged television is still
// there, now for the position the main television has: the meeting stays on the main television.
TEST_F(DisplayDuringMeetingTest, ATelevisionUnpluggedDuringAMeetingLeavesTheMeetingOnTheMainOne) {
  appkit::Screen::setScreenFrames({appkit::Rect::make(0, 0, 1920, 1080), appkit::Rect::make(1920, 0, 1920, 1080)});
  ASSERT_NO_FATAL_FAILURE(startWithDisplayEvent(R"({"at": "00:30", "type": "displayRemoved", "displayNumber": 2})"));
  runTo(28);
  ASSERT_TRUE(window_.meeting().running());
  ASSERT_EQ(hub().auxVideoControllers()->size(), 1u);
  ASSERT_NE(hub().mainVideoController()->videoView(), nullptr);

  runTo(34);
  ASSERT_EQ(appkit::Screen::screens().size(), 1u);
  ASSERT_TRUE(window_.meeting().running());
  appkit::View* shown = hub().mainVideoController()->videoView();
  ASSERT_NE(shown, nullptr) << "the main television lost the meeting";
  EXPECT_EQ(shown->window(), hub().mainVideoController()->window());
  EXPECT_EQ((*hub().auxVideoControllers())[0]->videoView(), nullptr);

  runTo(70);
  ASSERT_FALSE(hub().isEnteringOrEnteredMeeting());
  EXPECT_EQ(hub().auxVideoControllers()->size(), 0u);
}

}  // namespace
}  // namespace room::test::display_during_meeting
