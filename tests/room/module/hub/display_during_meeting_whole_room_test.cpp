// A television plugged in or unplugged while the room runs a meeting, in the whole room:
// the real hub on the simulated engine with the host's meeting window, on the manual clock. The
// display event is a scenario's displayAdded, carried out as the host does. The room does not
// rearrange its windows during the meeting: it only fits its main window to the television it shows
// the meeting on, and gives the new television its window once the meeting is over. The same holds
// while the meeting is being entered, and for a meeting that is over while it rejoins by itself.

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
  // The room that joins the weekly meeting (`meeting`, as startWithEvents takes it) 5 s in through the
  // portal and leaves it at `leaveAt` ("mm:ss"), with the display event `display` (a scenario event's
  // JSON) in between, carried out as the host does.
  void startWithDisplayEvent(const std::string& display, const std::string& leaveAt = "00:50",
                             const std::string& meeting = "{}", int64_t joinMs = 2000) {
    startWithEvents(R"([
        {"at": "00:05", "type": "portalCommand", "request": {"id": "a", "join": {"meetingNumber": 81234567890}}},
        )" + display + R"(,
        {"at": ")" + leaveAt +
                        R"(", "type": "portalCommand", "request": {"id": "b", "leaveMeeting": {}}}])",
                    meeting, joinMs);
  }
  // The signed-in room with the weekly meeting as `meeting` (the meeting's scenario JSON without its
  // number) and the scenario's `events`, display events carried out as the host does.
  void startWithEvents(const std::string& events, const std::string& meeting = "{}", int64_t joinMs = 2000) {
    engine::sim::Scenario parsed;
    std::string error;
    std::string weekly = meeting;
    weekly.insert(1, std::string(R"("number": 81234567890)") + (meeting == "{}" ? "" : ", "));
    ASSERT_TRUE(
        engine::sim::parseScenario(R"({"meetings": [)" + weekly + R"(], "events": )" + events + "}", parsed, &error))
        << error;
    engine::sim::Scenario s = signedInWithMeeting(81234567890);
    s.meetings[0].script = parsed.meetings[0].script;
    s.meetings[0].joinFailure = parsed.meetings[0].joinFailure;
    s.meetings[0].endWhileJoining = parsed.meetings[0].endWhileJoining;
    s.events = parsed.events;
    s.joinMs = joinMs;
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

// The meeting drops and rejoins by itself, and is over before it is back: the host ends it, or the
// room leaves it (the portal asks). No conference becomes ready again, so the host's meeting window
// tells the room that the rejoin is over. A television plugged in during the meeting gets its window
// once the meeting is over, as after any meeting.
struct RejoinCase {
  const char* name;
  const char* script;   // the weekly meeting's script, from its ready on
  const char* leaveAt;  // when the portal makes the room leave
};

class DisplayAfterRejoinTest : public DisplayDuringMeetingTest, public ::testing::WithParamInterface<RejoinCase> {};

TEST_P(DisplayAfterRejoinTest, ATelevisionPluggedInGetsItsWindowAfterAMeetingOverWhileItRejoined) {
  const RejoinCase& c = GetParam();
  LogCapture log;
  appkit::Screen::setScreenFrames({appkit::Rect::make(0, 0, 1920, 1080)});
  // Ready about 7 s in; it drops 20 s later and would be back 15 s after the drop.
  ASSERT_NO_FATAL_FAILURE(startWithDisplayEvent(R"({"at": "00:15", "type": "displayAdded", "size": "1920x1080"})",
                                                c.leaveAt, std::string(R"({"script": )") + c.script + "}"));
  runTo(17);
  ASSERT_TRUE(window_.meeting().running());
  ASSERT_EQ(appkit::Screen::screens().size(), 2u);
  EXPECT_EQ(hub().auxVideoControllers()->size(), 0u) << "not while the meeting lasts";
  ASSERT_TRUE(advanceUntil([&] { return hub().hasAutoReconnectingMeetingInProgress(); }, 20s));
  EXPECT_EQ(hub().auxVideoControllers()->size(), 0u) << "not while the meeting rejoins";

  ASSERT_TRUE(advanceUntil([&] { return !window_.meeting().running(); }, 10s));
  EXPECT_FALSE(hub().hasAutoReconnectingMeetingInProgress()) << "no meeting rejoins any more";
  ASSERT_TRUE(advanceUntil([&] { return hub().auxVideoControllers()->size() == 1u; }, 10s))
      << "the new television has no window after the meeting";
  EXPECT_FALSE(hub().isEnteringOrEnteredMeeting());
  EXPECT_EQ(log.count("[JMRoomControlDelegate notifyOnConfReady] not in a sip call"), 1) << "the meeting was back";
  EXPECT_TRUE(log.inOrder({"hasAutoReconnecting=1", "hasAutoReconnecting=0",
                           "[JMPDisplayUtilHelper checkChangeWindowAfterMeetingOrSipCall], changed = 1",
                           "[JMRoomControlHelper addAuxVideoController]"}));
}

INSTANTIATE_TEST_SUITE_P(
    Rejoins, DisplayAfterRejoinTest,
    ::testing::Values(RejoinCase{"EndedByTheHost",
                                 R"([{"atSeconds": 20, "action": "reconnect"}, {"atSeconds": 25, "action": "end"}])",
                                 "01:30"},
                      RejoinCase{"LeftByTheRoom", R"([{"atSeconds": 20, "action": "reconnect"}])", "00:32"}),
    [](const ::testing::TestParamInfo<RejoinCase>& info) { return info.param.name; });

// A television plugged in while the room is still entering a meeting (the engine takes 15 s to join):
// the windows stay as they are while the meeting is entered, and the new television gets its window
// once the room is no longer in a meeting: after the meeting, after a join that failed, or after a
// meeting the host ended before the room was in it.
struct EnteringCase {
  const char* name;
  const char* meeting;  // the weekly meeting's scenario JSON, without its number
  const char* leaveAt;  // when the portal makes the room leave
  bool becomesReady;
};

class DisplayWhileEnteringTest : public DisplayDuringMeetingTest, public ::testing::WithParamInterface<EnteringCase> {};

TEST_P(DisplayWhileEnteringTest, ATelevisionPluggedInWhileAMeetingIsEnteredGetsItsWindowOnlyAfterIt) {
  const EnteringCase& c = GetParam();
  LogCapture log;
  appkit::Screen::setScreenFrames({appkit::Rect::make(0, 0, 1920, 1080)});
  ASSERT_NO_FATAL_FAILURE(startWithDisplayEvent(R"({"at": "00:10", "type": "displayAdded", "size": "1920x1080"})",
                                                c.leaveAt, c.meeting, 15000));
  runTo(13);
  ASSERT_EQ(appkit::Screen::screens().size(), 2u);
  ASSERT_TRUE(hub().isEnteringMeeting());
  EXPECT_EQ(hub().auxVideoControllers()->size(), 0u) << "not while the meeting is entered";
  EXPECT_FALSE(log.contains("[JMRoomControlHelper addAuxVideoController]"));

  ASSERT_TRUE(advanceUntil([&] { return !hub().isEnteringOrEnteredMeeting(); }, 60s));
  EXPECT_EQ(log.contains("[JMRoomControlDelegate notifyOnConfReady]"), c.becomesReady);
  ASSERT_TRUE(advanceUntil([&] { return hub().auxVideoControllers()->size() == 1u; }, 10s))
      << "the new television has no window once the room is out of the meeting";
}

INSTANTIATE_TEST_SUITE_P(Joins, DisplayWhileEnteringTest,
                         ::testing::Values(EnteringCase{"JoinedThenLeft", "{}", "00:30", true},
                                           EnteringCase{"JoinFails", R"({"joinFailure": {"code": 8}})", "00:50", false},
                                           EnteringCase{"EndedWhileJoining", R"({"endWhileJoining": "end"})", "00:50",
                                                        false}),
                         [](const ::testing::TestParamInfo<EnteringCase>& info) { return info.param.name; });

}  // namespace
}  // namespace room::test::display_during_meeting
