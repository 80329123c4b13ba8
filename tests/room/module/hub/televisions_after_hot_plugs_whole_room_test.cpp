// Displays plugged in and unplugged one after another, in the whole room: the real hub on the
// simulated engine with the host's meeting window, on the manual clock. The displays come and go
// through the window layer's hot-plug seam, as the system reports them. The room uses at most three
// displays; whatever the order of plugs and unplugs, each display it uses shows a television window
// of its own (the main one or an extra one), and none stays black.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/window.h"
#include "room/module/whole_room_fixture.h"

namespace room::test::televisions_after_hot_plugs {
namespace {

using namespace std::chrono_literals;

constexpr int64_t kWeekly = 81234567890;
constexpr size_t kMostDisplaysUsed = 3;

class TelevisionsAfterHotPlugsTest : public WholeRoomFixture {
 protected:
  void TearDown() override {
    WholeRoomFixture::TearDown();
    appkit::Screen::resetToDefault();
  }
  // The room that joins the weekly meeting 5 s in (through the portal) and leaves it at `leaveAt` s.
  void startWithMeetingUntil(int leaveAt) {
    engine::sim::Scenario parsed;
    std::string error;
    ASSERT_TRUE(
        engine::sim::parseScenario(R"({"events": [
        {"at": "00:05", "type": "portalCommand", "request": {"id": "a", "join": {"meetingNumber": 81234567890}}},
        {"at": "00:)" + std::to_string(leaveAt) +
                                       R"(", "type": "portalCommand", "request": {"id": "b", "leaveMeeting": {}}}]})",
                                   parsed, &error))
        << error;
    engine::sim::Scenario s = signedInWithMeeting(kWeekly);
    s.events = parsed.events;
    engine_.loadScenario(std::move(s));
    loadedAt_ = platform::clock().wallNow();
    startRoom();
  }
  void runTo(int seconds) {
    while (platform::clock().wallNow() < loadedAt_ + std::chrono::seconds(seconds)) advance(100ms);
  }
  static bool isTelevision(const appkit::Window& w) {
    return w.title() == "Main television" || w.title().rfind("Television ", 0) == 0;
  }
  // The used displays (the first three in the system's order) that no shown television window
  // covers; empty when every one of them shows a television.
  static std::vector<int> blackDisplays() {
    const auto displays = appkit::Screen::screens();
    std::vector<int> black;
    for (size_t i = 0; i < std::min(displays.size(), kMostDisplaysUsed); ++i) {
      const auto windows = appkit::Window::windows();
      const bool shown = std::any_of(windows.begin(), windows.end(), [&](const appkit::Window* w) {
        return isTelevision(*w) && w->isVisible() && w->frame() == displays[i].frame();
      });
      if (!shown) black.push_back(displays[i].number());
    }
    return black;
  }
  // The windows settle (an unplug lays them out 5 s later), and stay so.
  void expectEveryUsedDisplayShowsATelevision(const std::string& step) {
    SCOPED_TRACE(step);
    EXPECT_TRUE(advanceUntil([] { return blackDisplays().empty(); }, 10s))
        << "black displays: " << ::testing::PrintToString(blackDisplays()) << "\n"
        << appkit::Window::describeAll();
    advance(30s);
    EXPECT_EQ(blackDisplays(), std::vector<int>{}) << "later\n" << appkit::Window::describeAll();
  }

  platform::WallTime loadedAt_{};
};

// Two displays at the start; two more plugged in during a meeting, so four are attached of which the
// room uses three; then unplugged from the last one plugged in down to one.
TEST_F(TelevisionsAfterHotPlugsTest, EveryUsedDisplayKeepsItsTelevisionThroughPlugsDuringAMeetingAndUnplugs) {
  appkit::Screen::setScreenFrames({appkit::Rect::make(0, 0, 1920, 1080), appkit::Rect::make(1920, 0, 1920, 1080)});
  ASSERT_NO_FATAL_FAILURE(startWithMeetingUntil(40));
  runTo(3);
  ASSERT_FALSE(hub().isEnteringOrEnteredMeeting());
  EXPECT_EQ(blackDisplays(), std::vector<int>{}) << "at the start\n" << appkit::Window::describeAll();
  runTo(20);
  ASSERT_TRUE(hub().isEnteringOrEnteredMeeting());

  const int third = appkit::Screen::attachScreen(1920, 1080);
  advance(3s);
  const int fourth = appkit::Screen::attachScreen(1920, 1080);
  ASSERT_EQ(appkit::Screen::screens().size(), 4u);
  runTo(50);
  ASSERT_FALSE(hub().isEnteringOrEnteredMeeting());
  expectEveryUsedDisplayShowsATelevision("after the meeting, four displays attached");

  const int second = appkit::Screen::screens()[1].number();
  for (const int gone : {fourth, third, second}) {
    ASSERT_TRUE(appkit::Screen::detachScreen(gone));
    expectEveryUsedDisplayShowsATelevision("display " + std::to_string(gone) + " unplugged, " +
                                           std::to_string(appkit::Screen::screens().size()) + " left");
  }
  ASSERT_EQ(appkit::Screen::screens().size(), 1u);
}

// Both displays unplugged before a meeting (the room has none left), three plugged in during it: once
// the meeting is over each of them shows its television again.
TEST_F(TelevisionsAfterHotPlugsTest, ARoomThatLostEveryDisplayGetsATelevisionOnEachOfThoseBack) {
  appkit::Screen::setScreenFrames({appkit::Rect::make(0, 0, 1920, 1080), appkit::Rect::make(1920, 0, 1920, 1080)});
  ASSERT_NO_FATAL_FAILURE(startWithMeetingUntil(40));
  runTo(3);
  ASSERT_FALSE(hub().isEnteringOrEnteredMeeting());
  for (const auto& display : appkit::Screen::screens()) ASSERT_TRUE(appkit::Screen::detachScreen(display.number()));
  ASSERT_TRUE(appkit::Screen::screens().empty());
  runTo(20);
  ASSERT_TRUE(hub().isEnteringOrEnteredMeeting());

  for (int i = 0; i < 3; ++i) {
    appkit::Screen::attachScreen(1920, 1080);
    advance(2s);
  }
  runTo(50);
  ASSERT_FALSE(hub().isEnteringOrEnteredMeeting());
  expectEveryUsedDisplayShowsATelevision("three displays plugged in during the meeting");
}

}  // namespace
}  // namespace room::test::televisions_after_hot_plugs
