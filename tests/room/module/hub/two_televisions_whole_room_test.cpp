// A room that starts with two televisions and gets a third, in the whole room: the real hub on the
// simulated engine with the host's meeting window and a verified controller on loopback, on the
// manual clock. The television plugged in is a scenario's displayAdded, carried out as the host does.
// While a controller arranges the screens the room's screen numbers follow the new count; during a
// meeting the room only brings its second television's window to the front and gives the new one its
// window once the meeting is over.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "host/display_plug.h"
#include "platform/appkit/screen.h"
#include "platform/appkit/window.h"
#include "platform/foundation/user_defaults.h"
#include "room/module/hub/controller_in_room_fixture.h"
#include "room/operations/dova_screens_helper.h"
#include "room/screens/television/aux_video_controller.h"

namespace room::test::two_televisions {
namespace {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;

constexpr int64_t kWeekly = 81234567890;

class TwoTelevisionsTest : public ControllerInRoomFixture {
 protected:
  void SetUp() override {
    ControllerInRoomFixture::SetUp();
    appkit::Screen::setScreenFrames({appkit::Rect::make(0, 0, 1920, 1080), appkit::Rect::make(1920, 0, 1920, 1080)});
    engine_.setDisplayPlugFollower(host::plugDisplay);
  }
  void TearDown() override {
    engine_.setDisplayPlugFollower(nullptr);
    ControllerInRoomFixture::TearDown();
    appkit::Screen::resetToDefault();
  }
  // The room that signs in by itself with the weekly meeting and the scripted events `events`.
  engine::sim::Scenario withEvents(const std::string& events) {
    engine::sim::Scenario parsed;
    std::string error;
    EXPECT_TRUE(engine::sim::parseScenario(R"({"events": [)" + events + "]}", parsed, &error)) << error;
    engine::sim::Scenario s = signedInWithMeeting(kWeekly);
    s.events = parsed.events;
    loadedAt_ = platform::clock().wallNow();
    return s;
  }
  void runTo(int seconds) {
    while (platform::clock().wallNow() < loadedAt_ + std::chrono::seconds(seconds)) advance(100ms);
  }
  // One step of a controller arranging the screens: the room's answer (its first number), or nullopt.
  std::optional<int> arrange(pb::AdjustScreensREQ::AdjustScreensType action, int32_t quantity) {
    const auto result = askRoom(PtEvent::PT_ADJUST_SCREENS, [&](PtEvent& r) {
      r.mutable_identifyscreen()->set_action(action);
      r.mutable_identifyscreen()->mutable_data()->set_quantityofscreens(quantity);
    });
    if (!result) return std::nullopt;
    for (const auto& e : heard_) {
      if (e.has_ptresponse() && e.ptresponse().has_adjustscreens()) {
        return e.ptresponse().adjustscreens().data().currentscreen();
      }
    }
    return std::nullopt;
  }
  JRDovaScreensHelper& screens() { return *hub().dovaScreensHelper(); }
  // The aux television window `i` is shown and in front (the key window).
  bool auxWindowInFront(size_t i) {
    const auto* list = hub().auxVideoControllers();
    const appkit::Window* w = list && list->size() > i ? (*list)[i]->window() : nullptr;
    return w && w->isVisible() && w->isKeyWindow();
  }

  platform::WallTime loadedAt_{};
};

// A controller starts arranging the two televisions; a third is plugged in meanwhile: the arranging
// ends, the room numbers three screens from then on and gives the new television its window, and a
// controller may arrange all three.
TEST_F(TwoTelevisionsTest, ATelevisionPluggedInWhileTheScreensAreArrangedRenumbersThem) {
  auto touch = startWithController(withEvents(R"({"at": "00:20", "type": "displayAdded", "size": "1920x1080"})"));
  ASSERT_TRUE(touch);
  ASSERT_LT(platform::clock().wallNow(), loadedAt_ + 15s);
  ASSERT_EQ(hub().auxVideoControllers()->size(), 1u);
  ASSERT_EQ(screens().shownNumbers().size(), 2u);

  EXPECT_EQ(arrange(pb::AdjustScreensREQ::ADJUST_SCREENS_START, 3), std::optional<int>(-1))
      << "three screens asked of a room with two";
  ASSERT_EQ(arrange(pb::AdjustScreensREQ::ADJUST_SCREENS_START, 2), std::optional<int>(1));
  EXPECT_NE(screens().shownNumbers(), (std::vector<int32_t>{-1, -1})) << "the first screen's number shows";

  runTo(24);
  ASSERT_EQ(appkit::Screen::screens().size(), 3u);
  EXPECT_EQ(screens().shownNumbers(), (std::vector<int32_t>{-1, -1, -1}))
      << "a screen per television, and the arranging ended";
  ASSERT_TRUE(advanceUntil([&] { return hub().auxVideoControllers()->size() == 2u; }, 10s));
  EXPECT_EQ(arrange(pb::AdjustScreensREQ::ADJUST_SCREENS_START, 3), std::optional<int>(1));
}

// A contact's invitation that arrives while a controller arranges the screens ends the arranging,
// unsaved: the numbers go, and the next step of it is refused.
TEST_F(TwoTelevisionsTest, AnInvitationThatArrivesEndsTheArranging) {
  auto touch = startWithController(withEvents(
      R"({"at": "00:20", "type": "invitation", "from": "dana@xmpp.example.com", "fromName": "Dana Whitfield",
          "meetingNumber": 81234567890})"));
  ASSERT_TRUE(touch);
  ASSERT_LT(platform::clock().wallNow(), loadedAt_ + 15s);
  ASSERT_EQ(arrange(pb::AdjustScreensREQ::ADJUST_SCREENS_START, 2), std::optional<int>(1));
  ASSERT_NE(screens().shownNumbers(), (std::vector<int32_t>{-1, -1}));
  runTo(23);
  EXPECT_EQ(screens().shownNumbers(), (std::vector<int32_t>{-1, -1})) << "the arranging went on under the call";
  EXPECT_EQ(arrange(pb::AdjustScreensREQ::ADJUST_SCREENS_IDENTIFY, 2), std::optional<int>(-1));
}

// During a meeting a third television plugged in brings the second television's window to the front
// and gets no window of its own until the meeting is over.
TEST_F(TwoTelevisionsTest, ATelevisionPluggedInDuringAMeetingWaitsForItsEnd) {
  auto touch = startWithController(withEvents(
      R"({"at": "00:15", "type": "portalCommand", "request": {"id": "a", "join": {"meetingNumber": 81234567890}}},
         {"at": "00:30", "type": "displayAdded", "size": "1920x1080"},
         {"at": "00:50", "type": "portalCommand", "request": {"id": "b", "leaveMeeting": {}}})"));
  ASSERT_TRUE(touch);
  runTo(28);
  ASSERT_TRUE(hub().isMeetingInProgress());
  ASSERT_EQ(hub().auxVideoControllers()->size(), 1u);
  ASSERT_FALSE(auxWindowInFront(0));
  log_.clear();

  ASSERT_TRUE(advanceUntil([&] { return appkit::Screen::screens().size() == 3u; }, 5s, 10ms));
  EXPECT_TRUE(log_.contains("[JMRoomControlHelper reveal2ndScreenWindow]"));
  EXPECT_TRUE(auxWindowInFront(0));
  runTo(48);
  EXPECT_EQ(hub().auxVideoControllers()->size(), 1u) << "not while the meeting lasts";
  runTo(70);
  ASSERT_FALSE(hub().isEnteringOrEnteredMeeting());
  EXPECT_EQ(hub().auxVideoControllers()->size(), 2u);
}

// A room with three televisions: a controller arranges them, giving the screens shown first and
// second positions 3 and 1; the room places the last one itself and stores the order once confirmed.
// A step the protocol does not declare is read, as an unset step is, as a start.
class ThreeTelevisionsTest : public TwoTelevisionsTest {
 protected:
  void SetUp() override {
    TwoTelevisionsTest::SetUp();
    appkit::Screen::setScreenFrames({appkit::Rect::make(0, 0, 1920, 1080), appkit::Rect::make(1920, 0, 1920, 1080),
                                     appkit::Rect::make(3840, 0, 1920, 1080)});
  }
  // One arranging step; the room's first number in its answer, or nullopt when none came.
  std::optional<int> step(const std::function<void(pb::AdjustScreensREQ&)>& fill) {
    const auto result = askRoom(PtEvent::PT_ADJUST_SCREENS, [&](PtEvent& r) { fill(*r.mutable_identifyscreen()); });
    if (!result) return std::nullopt;
    for (const auto& e : heard_) {
      if (e.has_ptresponse() && e.ptresponse().has_adjustscreens()) {
        EXPECT_EQ(e.ptresponse().adjustscreens().data().quantityofscreens(), 3);
        return e.ptresponse().adjustscreens().data().currentscreen();
      }
    }
    return std::nullopt;
  }
  std::optional<int> identify(int32_t shown, int32_t position) {
    return step([&](pb::AdjustScreensREQ& r) {
      r.set_action(pb::AdjustScreensREQ::ADJUST_SCREENS_IDENTIFY);
      r.mutable_data()->set_currentscreen(shown);
      r.mutable_data()->set_positionofcurrentscreen(position);
      r.mutable_data()->set_quantityofscreens(3);
    });
  }
};

TEST_F(ThreeTelevisionsTest, TheControllerArrangesThreeScreensAndAnUndeclaredStepStartsIt) {
  auto touch = startWithController(withEvents(""));
  ASSERT_TRUE(touch);
  ASSERT_EQ(screens().shownNumbers().size(), 3u);

  // Step 7: no such step; a start of three screens, the number 1 shown.
  EXPECT_EQ(step([](pb::AdjustScreensREQ& r) {
              r.mutable_data()->set_quantityofscreens(3);
              r.mutable_unknown_fields()->append({0x48, 0x01, 0x08, 0x07});  // field 9 (none), then step 7
            }),
            std::optional<int>(1));
  EXPECT_TRUE(screens().isAdjustingScreens());
  // Cancelled, and started as a declared start.
  EXPECT_EQ(step([](pb::AdjustScreensREQ& r) { r.set_action(pb::AdjustScreensREQ::ADJUST_SCREENS_CANCEL); }),
            std::optional<int>(0));
  EXPECT_FALSE(screens().isAdjustingScreens());

  ASSERT_EQ(arrange(pb::AdjustScreensREQ::ADJUST_SCREENS_START, 3), std::optional<int>(1));
  EXPECT_EQ(identify(1, 3), std::optional<int>(2)) << "the screen showing 1 stands third";
  EXPECT_EQ(identify(2, 4), std::optional<int>(-1)) << "no fourth position";
  EXPECT_EQ(identify(2, 1), std::optional<int>(0)) << "the screen showing 2 stands first; the last is placed";
  EXPECT_EQ(step([](pb::AdjustScreensREQ& r) { r.set_action(pb::AdjustScreensREQ::ADJUST_SCREENS_CONFIRM); }),
            std::optional<int>(0));
  EXPECT_EQ(platform::UserDefaults::standard().stringFor("DovaRoomsScreenOrders"), "3,1,2");
}

}  // namespace
}  // namespace room::test::two_televisions
