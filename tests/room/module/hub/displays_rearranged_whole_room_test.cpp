// A person rearranges a room's two televisions in the system's display settings, in the whole room: the
// real hub on the simulated engine with the host's meeting window, on the manual clock. Each change is
// a scenario's displayMoved, displayMode or displayMain, carried out as the host does, so the room
// hears it through the window layer's display list and its reconfiguration callbacks as from a real
// computer. The room logs each change by name, keeps its windows (no television is added or gone),
// and a fifth of a second later puts each television window on its display again and lays its other
// windows out anew.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "host/display_plug.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/window.h"
#include "room/module/whole_room_fixture.h"
#include "room/screens/television/aux_video_controller.h"
#include "room/screens/television/main_video_controller.h"

namespace room::test::displays_rearranged {
namespace {

using namespace std::chrono_literals;
using appkit::Rect;

class DisplaysRearrangedTest : public WholeRoomFixture {
 protected:
  void TearDown() override {
    engine_.setDisplayPlugFollower(nullptr);
    WholeRoomFixture::TearDown();
    appkit::Screen::resetToDefault();
  }
  // The attached displays' numbers and frames in the system's order.
  static std::vector<std::pair<int, Rect>> displays() {
    std::vector<std::pair<int, Rect>> out;
    for (const auto& s : appkit::Screen::screens()) out.emplace_back(s.number(), s.frame());
    return out;
  }
  static Rect frameOf(int number) {
    for (const auto& s : appkit::Screen::screens()) {
      if (s.number() == number) return s.frame();
    }
    return {};
  }
  Rect mainWindowFrame() { return hub().mainVideoController()->window()->frame(); }
  Rect auxWindowFrame() { return (*hub().auxVideoControllers())[0]->window()->frame(); }
};

TEST_F(DisplaysRearrangedTest, ARearrangedDisplayKeepsTheWindowsAndTheyFollowItAFifthOfASecondLater) {
  LogCapture log;
  // Television 1 on the left, television 2 on the right; with two televisions the main window is on
  // the second system display and the other television's window on the first.
  appkit::Screen::setScreenFrames({Rect::make(0, 0, 1920, 1080), Rect::make(1920, 0, 1920, 1080)});
  engine::sim::Scenario parsed;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(R"({"events": [
      {"at": "00:20", "type": "displayMoved", "displayNumber": 2, "toLeftOf": 1},
      {"at": "00:30", "type": "displayMode", "displayNumber": 2, "size": "1280x720"},
      {"at": "00:40", "type": "displayMain", "displayNumber": 2}]})",
                                         parsed, &error))
      << error;
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.events = parsed.events;
  engine_.setDisplayPlugFollower(host::plugDisplay);
  engine_.loadScenario(std::move(s));
  const auto loadedAt = platform::clock().wallNow();
  startRoom();
  while (platform::clock().wallNow() < loadedAt + 18s) advance(100ms);
  ASSERT_EQ(hub().auxVideoControllers()->size(), 1u);
  ASSERT_EQ(mainWindowFrame(), frameOf(2));
  ASSERT_EQ(auxWindowFrame(), frameOf(1));

  struct Step {
    const char* what;
    // The displays in the system's order once the change is in place.
    std::vector<std::pair<int, Rect>> after;
    // The change flags the room logs by name, and those it must not see.
    std::vector<std::string> flags;
    std::vector<std::string> notFlags;
    // The displays of the main window and of the other television's window after the change.
    int mainOn;
    int auxOn;
  };
  const std::vector<Step> steps = {
      {"television 2 moved to the left of television 1",
       {{1, Rect::make(0, 0, 1920, 1080)}, {2, Rect::make(-1920, 0, 1920, 1080)}},
       {"kCGDisplayMovedFlag", "kCGDisplayDesktopShapeChangedFlag"},
       {"kCGDisplaySetModeFlag", "kCGDisplaySetMainFlag", "kCGDisplayAddFlag", "kCGDisplayRemoveFlag"},
       2,
       1},
      {"television 2 set to 1280 x 720",
       {{1, Rect::make(0, 0, 1920, 1080)}, {2, Rect::make(-1280, 0, 1280, 720)}},
       {"kCGDisplaySetModeFlag", "kCGDisplayMovedFlag", "kCGDisplayDesktopShapeChangedFlag"},
       {"kCGDisplaySetMainFlag", "kCGDisplayAddFlag", "kCGDisplayRemoveFlag"},
       2,
       1},
      {"television 2 made the main display",
       {{2, Rect::make(0, 0, 1280, 720)}, {1, Rect::make(1280, 0, 1920, 1080)}},
       {"kCGDisplaySetMainFlag", "kCGDisplayMovedFlag", "kCGDisplayDesktopShapeChangedFlag"},
       {"kCGDisplaySetModeFlag", "kCGDisplayAddFlag", "kCGDisplayRemoveFlag"},
       1,
       2},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    log.clear();
    const Rect mainBefore = mainWindowFrame();
    ASSERT_TRUE(advanceUntil([&] { return displays() == step.after; }, 12s, 10ms));
    for (const auto& flag : step.flags) EXPECT_TRUE(log.contains("JMPDisplayUtilHelper " + flag)) << flag;
    for (const auto& flag : step.notFlags) EXPECT_FALSE(log.contains("JMPDisplayUtilHelper " + flag)) << flag;
    EXPECT_FALSE(log.contains("[JMRoomControlHelper addAuxVideoController]"));
    EXPECT_FALSE(log.contains("[JMRoomControlHelper deleteAuxVideoController]"));
    EXPECT_FALSE(log.contains("[JMRoomControlHelper displayScreenChangedOnPT]")) << "the count did not change";
    // The windows are put on their displays again a fifth of a second later, not at once.
    EXPECT_EQ(mainWindowFrame(), mainBefore);
    EXPECT_FALSE(log.contains("[JMRoomControlHelper relayoutOtherWindows]"));
    advance(150ms);
    EXPECT_EQ(mainWindowFrame(), mainBefore);
    advance(100ms);
    EXPECT_EQ(mainWindowFrame(), frameOf(step.mainOn));
    EXPECT_EQ(auxWindowFrame(), frameOf(step.auxOn));
    EXPECT_TRUE(log.contains("[JMRoomControlHelper relayoutOtherWindows]"));
    EXPECT_EQ(hub().auxVideoControllers()->size(), 1u);
  }
}

}  // namespace
}  // namespace room::test::displays_rearranged
