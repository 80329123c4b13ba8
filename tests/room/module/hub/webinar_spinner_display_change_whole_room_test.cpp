// The waiting windows of a webinar's role change when the room's displays change under them, in the
// whole room: the real hub on the simulated engine with the host's meeting window and a verified
// controller on loopback, on the manual clock. The role change is the engine's application event 24,
// the displays come and go with the scenario's displayRemoved and displayAdded, carried out as the
// host does, and the controller gives the displays a new order. While the role change runs, the room
// keeps one waiting window per display it had, each moved to the display of its place in the room's
// order (the first one when there are fewer displays), and closes them only when the change is over;
// the meeting's views then follow the displays.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "host/display_plug.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/window.h"
#include "room/module/hub/controller_in_room_fixture.h"
#include "room/module/loader.h"
#include "room/screens/progress_spinner_window_controller.h"
#include "room/screens/room_util_helper.h"

namespace room::test::webinar_spinner_display_change {
namespace {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;

class WebinarSpinnerDisplayChangeTest : public ControllerInRoomFixture {
 protected:
  void TearDown() override {
    engine_.setDisplayPlugFollower(nullptr);
    ControllerInRoomFixture::TearDown();
    appkit::Screen::resetToDefault();
  }
  // One step of the controller arranging the displays; the room's answer.
  std::optional<int> arrange(pb::AdjustScreensREQ::AdjustScreensType action, int32_t shown = 0, int32_t position = 0) {
    return askRoom(PtEvent::PT_ADJUST_SCREENS, [&](PtEvent& r) {
      r.mutable_identifyscreen()->set_action(action);
      r.mutable_identifyscreen()->mutable_data()->set_quantityofscreens(2);
      r.mutable_identifyscreen()->mutable_data()->set_currentscreen(shown);
      r.mutable_identifyscreen()->mutable_data()->set_positionofcurrentscreen(position);
    });
  }

  // Where each waiting window stands, and whether it is shown.
  static std::vector<std::string> spinners() {
    std::vector<std::string> out;
    for (const auto& spinner : JPLoader::sharedInstance()->waitingPromoteWindowList()) {
      appkit::Window* w = spinner->isWindowLoaded() ? spinner->window() : nullptr;
      out.push_back(w ? appkit::toString(w->frame()) + (w->isVisible() ? "" : " hidden") : "not loaded");
    }
    return out;
  }
  // The displays the room shows its windows on, in the system's order.
  static std::vector<std::string> supportedDisplays() {
    std::vector<std::string> out;
    for (const auto& screen : JMRoomUtilHelper::sharedUtilHelper()->getAllSupportedScreens()) {
      out.push_back(appkit::toString(screen.frame()));
    }
    return out;
  }
  // The room's displays in its order, window i's display being the i-th (the first for the windows
  // beyond the number of displays).
  static std::vector<std::string> sortedDisplays(size_t windows) {
    const auto screens = JMRoomUtilHelper::sharedUtilHelper()->getSortedScreens();
    std::vector<std::string> out;
    for (size_t i = 0; i < windows && !screens.empty(); ++i) {
      out.push_back(appkit::toString((i < screens.size() ? screens[i] : screens.front()).frame()));
    }
    return out;
  }
};

TEST_F(WebinarSpinnerDisplayChangeTest, TheWaitingWindowsFollowTheDisplaysUntilTheRoleChangeIsOver) {
  appkit::Screen::setScreenFrames({appkit::Rect::make(0, 0, 1920, 1080), appkit::Rect::make(1920, 0, 1280, 800)});
  engine::sim::Scenario parsed;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(R"({"events": [
      {"at": "00:05", "type": "portalCommand", "request": {"id": "a", "join": {"meetingNumber": 81234567890}}},
      {"at": "00:30", "type": "appEvent", "code": 24, "result": 1},
      {"at": "00:35", "type": "displayRemoved", "displayNumber": 2},
      {"at": "00:40", "type": "displayAdded", "size": "3840x2160"},
      {"at": "00:55", "type": "appEvent", "code": 24, "result": 0}]})",
                                         parsed, &error))
      << error;
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.events = parsed.events;
  engine_.setDisplayPlugFollower(host::plugDisplay);
  const auto loadedAt = platform::clock().wallNow();
  auto touch = startWithController(std::move(s));
  ASSERT_TRUE(touch);
  auto runTo = [&](int seconds) {
    while (platform::clock().wallNow() < loadedAt + std::chrono::seconds(seconds)) advance(100ms);
  };
  runTo(28);
  ASSERT_TRUE(window_.meeting().running());
  ASSERT_TRUE(log_.contains("meeting video views posted"));

  // Promoted: a waiting window over each display.
  runTo(33);
  ASSERT_EQ(spinners().size(), 2u);
  EXPECT_EQ(spinners(), supportedDisplays());

  // One display gone: both windows over the one left.
  runTo(38);
  ASSERT_EQ(appkit::Screen::screens().size(), 1u);
  EXPECT_EQ(spinners(), sortedDisplays(2)) << "the role change still runs";

  // A display plugged in: the windows over the displays of their places again.
  runTo(45);
  ASSERT_EQ(appkit::Screen::screens().size(), 2u);
  EXPECT_EQ(spinners(), sortedDisplays(2)) << "the role change still runs";
  const std::vector<std::string> before = sortedDisplays(2);
  EXPECT_NE(before[0], before[1]);

  // The controller turns the displays' order round: the windows swap displays.
  ASSERT_EQ(arrange(pb::AdjustScreensREQ::ADJUST_SCREENS_START), std::optional<int>(0));
  ASSERT_EQ(arrange(pb::AdjustScreensREQ::ADJUST_SCREENS_IDENTIFY, 1, 2), std::optional<int>(0));
  ASSERT_EQ(arrange(pb::AdjustScreensREQ::ADJUST_SCREENS_CONFIRM), std::optional<int>(0));
  runTo(50);
  ASSERT_EQ(sortedDisplays(2), (std::vector<std::string>{before[1], before[0]}));
  EXPECT_EQ(spinners(), sortedDisplays(2)) << "the role change still runs";

  // The change is over: the windows close, and the meeting's views follow the displays as they are.
  log_.clear();
  runTo(57);
  EXPECT_EQ(spinners(), std::vector<std::string>{});
  EXPECT_TRUE(window_.meeting().running());
  EXPECT_TRUE(log_.contains("meeting video views posted, count = 2"));
}

}  // namespace
}  // namespace room::test::webinar_spinner_display_change
