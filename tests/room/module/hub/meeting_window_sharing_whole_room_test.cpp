// What the host's meeting window tells the room while people share to it, in the whole room: the real
// hub on the simulated engine with the host's meeting window, on the manual clock. A person's laptop
// or phone at the room's screen-share receiver is a scenario's shareReceiver event, carried out by the
// meeting window as the host does; the room hands each share to the engine (its local-share state)
// and to its usage log, and a device presenting directly with the room's sharing code starts the
// room's own presentation meeting.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_engine.h"
#include "engine/sim/sim_usage_log.h"
#include "room/module/whole_room_fixture.h"
#include "room/screens/television/code_views.h"
#include "room/screens/television/main_video_controller.h"
#include "support/log_capture.h"

namespace room::test::meeting_window_sharing {
namespace {

using namespace std::chrono_literals;

constexpr int64_t kWeekly = 81234567890;

class MeetingWindowSharingTest : public WholeRoomFixture {
 protected:
  // The room that signs in by itself, with the scripted events `events` (a JSON list's items); its
  // meeting waits that long for its host when `waitForHostSeconds` is given.
  void load(const std::string& events, std::optional<int64_t> waitForHostSeconds = std::nullopt) {
    engine::sim::Scenario parsed;
    std::string error;
    ASSERT_TRUE(engine::sim::parseScenario(R"({"events": [)" + events + "]}", parsed, &error)) << error;
    engine::sim::Scenario s = signedInWithMeeting(kWeekly);
    s.meetings[0].waitForHostSeconds = waitForHostSeconds;
    s.events = parsed.events;
    engine_.loadScenario(std::move(s));
    loadedAt_ = platform::clock().wallNow();
  }
  // Runs the room until `seconds` after the scenario was loaded.
  void runTo(int seconds) {
    while (platform::clock().wallNow() < loadedAt_ + std::chrono::seconds(seconds)) advance(100ms);
  }
  // The usage sub-events of the screen-share kind reported since the log was last cleared.
  std::vector<std::string> shareUsage() const {
    std::vector<std::string> out;
    for (const auto& e : engine_.usageLog().events()) {
      if (e.subEvent.find("Share") != std::string::npos || e.subEvent.find("Airplay") != std::string::npos ||
          e.subEvent.find("AirPlay") != std::string::npos || e.subEvent.find("HDMI") != std::string::npos) {
        out.push_back(e.subEvent);
      }
    }
    return out;
  }
  void TearDown() override {
    if (HasFailure() && std::getenv("ROOM_TEST_DUMP_LOG")) {
      for (const auto& t : log_.texts()) std::fprintf(stderr, "LOG %s\n", t.c_str());
      for (const auto& e : engine_.usageLog().events()) {
        std::fprintf(stderr, "USAGE %s / %s / %s\n", e.location.c_str(), e.event.c_str(), e.subEvent.c_str());
      }
    }
    WholeRoomFixture::TearDown();
  }

  LogCapture log_;
  platform::WallTime loadedAt_{};
};

// A laptop shares its screen to the idle room and stops; then a phone mirrors to it and leaves, which
// ends its share. Each share's start and end reach the engine's local-share state and the usage log
// with the kind of share it was.
TEST_F(MeetingWindowSharingTest, EachShareToTheIdleRoomReachesTheEngineAndTheUsageLog) {
  load(R"({"at": "00:10", "type": "shareReceiver", "action": "connect"},
          {"at": "00:12", "type": "shareReceiver", "action": "share"},
          {"at": "00:16", "type": "shareReceiver", "action": "stopShare"},
          {"at": "00:18", "type": "shareReceiver", "action": "disconnect"},
          {"at": "00:20", "type": "shareReceiver", "action": "connect", "kind": "airplay"},
          {"at": "00:22", "type": "shareReceiver", "action": "share", "kind": "airplay"},
          {"at": "00:26", "type": "shareReceiver", "action": "disconnect"})");
  startRoom();
  runTo(9);
  ASSERT_TRUE(hub().isRoomLoggedOn());
  ASSERT_TRUE(window_.screenShareReceiverEnabled());
  engine_.usageLog().clear();

  struct Step {
    int at;                          // seconds after the scenario was loaded
    bool sharing;                    // the engine's local-share state then
    std::vector<std::string> usage;  // the share usage reported up to then
  };
  const Step steps[] = {
      {11, false, {}},
      {14, true, {"Direct Share Start"}},
      {17, false, {"Direct Share Start", "Direct Share End"}},
      {21, false, {"Direct Share Start", "Direct Share End"}},
      {24, true, {"Direct Share Start", "Direct Share End", "Airplay Start"}},
      {28, false, {"Direct Share Start", "Direct Share End", "Airplay Start", "Airplay End"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.at);
    runTo(step.at);
    EXPECT_EQ(engine_.isLocalSharing(), step.sharing);
    EXPECT_EQ(shareUsage(), step.usage);
  }
}

// A device presenting directly with the room's sharing code starts the room's presentation meeting;
// a second device presenting while that meeting runs starts nothing more.
TEST_F(MeetingWindowSharingTest, ADirectPresentationStartsTheRoomsPresentationMeetingOnce) {
  load(R"({"at": "00:10", "type": "shareReceiver", "action": "present"},
          {"at": "00:25", "type": "shareReceiver", "action": "present"})");
  startRoom();
  runTo(9);
  ASSERT_TRUE(hub().isRoomLoggedOn());
  ASSERT_FALSE(window_.meeting().running());

  ASSERT_TRUE(advanceUntil([&] { return window_.meeting().running(); }, 15s));
  EXPECT_TRUE(log_.contains("[JMPTDataHelper onDirectPresentationDataReady], started = 1"));
  EXPECT_TRUE(log_.contains("the room starts its meeting for a device presenting directly"));
  runTo(28);
  EXPECT_TRUE(window_.meeting().running());
  EXPECT_EQ(log_.count("[JMPTDataHelper onDirectPresentationDataReady], started = 1"), 1);
  EXPECT_TRUE(log_.contains("[JMPTDataHelper onDirectPresentationDataReady], started = 0"));
  EXPECT_EQ(log_.count("the room starts its meeting for a device presenting directly"), 1);
}

// The service renews the room's sharing code: the meeting window tells the room, whose main television
// shows the new code at once, in place of the one it showed.
TEST_F(MeetingWindowSharingTest, ASharingCodeTheServiceRenewsShowsOnTheMainTelevision) {
  load(R"({"at": "00:12", "type": "sharingCode", "newCode": "551907"})");
  startRoom();
  runTo(9);
  ASSERT_TRUE(hub().isRoomLoggedOn());
  ASSERT_NE(hub().mainVideoController(), nullptr);
  auto* code = hub().mainVideoController()->directPresentationPasscodeViewController();
  ASSERT_NE(code, nullptr);
  ASSERT_TRUE(advanceUntil([&] { return !code->view()->isHidden(); }, 10s));
  EXPECT_EQ(code->passcode().text(), "834 216");

  runTo(14);
  EXPECT_TRUE(log_.contains("[JMPTDataHelper onDirectPresentationPasscodeUpdated]"));
  EXPECT_FALSE(code->view()->isHidden());
  EXPECT_EQ(code->passcode().text(), "551 907");
}

// While the room waits in a meeting for its host, the meeting has nothing on the main television: a
// sharing code the service renews then shows there, as while joining.
TEST_F(MeetingWindowSharingTest, ASharingCodeRenewedWhileTheRoomWaitsForTheHostShows) {
  load(R"({"at": "00:10", "type": "portalCommand", "request": {"id": "j", "join": {"meetingNumber": 81234567890}}},
          {"at": "00:25", "type": "sharingCode", "newCode": "551907"})",
       600);
  startRoom();
  runTo(20);
  ASSERT_TRUE(window_.meeting().waitingForHost());
  runTo(27);
  auto* code = hub().mainVideoController()->directPresentationPasscodeViewController();
  ASSERT_NE(code, nullptr);
  EXPECT_FALSE(code->view()->isHidden());
  EXPECT_EQ(code->passcode().text(), "551 907");
}

// The code view is decided again as a wait begins and as it ends: a room that waits for its host with
// the code it had shows that code over the empty main television, and hides it once the host starts the
// meeting and its video fills the television.
TEST_F(MeetingWindowSharingTest, TheCodeShowsWhileTheRoomWaitsForTheHostAndGoesWhenTheMeetingBegins) {
  load(R"({"at": "00:10", "type": "portalCommand", "request": {"id": "j", "join": {"meetingNumber": 81234567890}}})",
       20);
  startRoom();
  runTo(20);
  ASSERT_TRUE(window_.meeting().waitingForHost());
  auto* code = hub().mainVideoController()->directPresentationPasscodeViewController();
  ASSERT_NE(code, nullptr);
  EXPECT_FALSE(code->view()->isHidden());
  EXPECT_EQ(code->passcode().text(), "834 216");

  ASSERT_TRUE(advanceUntil([&] { return !window_.meeting().waitingForHost(); }, 40s));
  EXPECT_TRUE(advanceUntil([&] { return code->view()->isHidden(); }, 5s));
}

// The service holds no valid sharing code for the signed-in room (a sharingCode event with no code):
// the host reports the code not valid, and the main television hides its code view until the service
// hands a code again.
TEST_F(MeetingWindowSharingTest, ASignedInRoomWhoseServiceHoldsNoValidCodeHidesTheCodeView) {
  load(R"({"at": "00:12", "type": "sharingCode", "newCode": ""},
          {"at": "00:16", "type": "sharingCode", "newCode": "551907"})");
  startRoom();
  runTo(9);
  ASSERT_TRUE(hub().isRoomLoggedOn());
  ASSERT_NE(hub().mainVideoController(), nullptr);
  auto* code = hub().mainVideoController()->directPresentationPasscodeViewController();
  ASSERT_NE(code, nullptr);
  ASSERT_TRUE(advanceUntil([&] { return !code->view()->isHidden(); }, 10s));
  EXPECT_EQ(code->passcode().text(), "834 216");

  runTo(14);
  EXPECT_TRUE(hub().isRoomLoggedOn());
  EXPECT_TRUE(code->view()->isHidden());
  EXPECT_EQ(hub().getDisplayingSharingCode(), "");
  EXPECT_TRUE(log_.contains("[DirectPresentationPasscodeViewController wantsToShow], sharingCode = , pairingCode = "));
  EXPECT_TRUE(log_.contains("decision = 0"));

  runTo(18);
  EXPECT_FALSE(code->view()->isHidden());
  EXPECT_EQ(code->passcode().text(), "551 907");
}

}  // namespace
}  // namespace room::test::meeting_window_sharing
