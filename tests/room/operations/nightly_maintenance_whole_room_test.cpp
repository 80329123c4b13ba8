// The room's nightly maintenance and restarts of the computer in the whole room: the real hub on the
// simulated engine with the host's meeting window, on the manual clock (its wall clock set to the
// night in question), no daemon (restarts go through the guard, and the room quits). The machine's
// uptime and the display manager's automatic sign-in are files below the room's root; the automatic
// restart option is the portal's (the scenario's profile). A controller asks for restarts over the
// loopback link as controllers do.

#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "engine/sim/scenario.h"
#include "jovobox_control.pb.h"
#include "platform/appkit/application.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/user_defaults.h"
#include "platform/system/path_resolver.h"
#include "platform/system/user_accounts.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_listener.h"
#include "room/daemonlink/recycling_use_helper.h"
#include "room/module/whole_room_fixture.h"
#include "support/log_capture.h"
#include "tests/room/controller/room_listener_controller.h"
#include "tests/room/operations/nightly_restart_fixture.h"
#include "tests/support/controller_test_client.h"
#include "tests/support/text_file.h"

namespace room::test {
namespace {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;

constexpr int64_t kNightlyMeeting = 81234567890;

class NightlyMaintenanceTest : public NightlyRestartFixture {
 protected:
  // The display manager signs the room's account in by itself.
  void enableAutomaticSignIn() {
    const auto account = platform::sys::lookupUser(::geteuid());
    ASSERT_TRUE(account.has_value());
    automaticSignInFor(account->name);
  }

  // The room's answer to a controller's restart request (its result), once it came.
  std::optional<int> restartAnswer(ControllerTestClient& controller) {
    while (auto envelope = controller.tryReceive()) {
      if (envelope->has_ptresponse() &&
          envelope->ptresponse().eventtype() == pb::PTRequestProto::PT_RESTART_OPERATING_SYSTEM) {
        return envelope->ptresponse().commonres().result();
      }
    }
    return std::nullopt;
  }
};

// The recycling check comes 5 to 64 minutes after the start and every three hours. In the night's
// window (1:00 to 6:00) with the automatic restart option on, the automatic sign-in set up and the
// computer up since yesterday, Saturday night restarts the computer (through the guard, the room
// quits) and notes the date; another night runs the nightly jobs instead: among them, the web
// settings are fetched again four minutes later.
TEST_F(NightlyMaintenanceTest, TheNightsWindowRestartsOnSaturdayAndRunsTheNightlyJobsOtherwise) {
  struct Case {
    const char* night;
    int day;
    bool restarts;
  } cases[] = {{"Saturday", 19, true}, {"Wednesday", 16, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.night);
    TearDown();
    SetUp();
    enableAutomaticSignIn();
    clock().setWallNow(std::chrono::system_clock::from_time_t(localTime(c.day, 1, 15)));
    engine::sim::Scenario s = signedInWithMeeting(kNightlyMeeting);
    s.systemAutoRestart = true;
    LogCapture capture;
    engine_.loadScenario(std::move(s));
    startRoom();
    ASSERT_TRUE(advanceUntil([&] { return capture.contains("[JRRecyclingUseHelper checkRecycling], autoRestart = 1"); },
                             70min, 1min));
    advance(1s);
    const time_t midnight = localTime(c.day, 0, 0);
    auto& defaults = platform::UserDefaults::standard();
    if (c.restarts) {
      EXPECT_TRUE(capture.contains("inWindow = 1, restartNight = 1"));
      EXPECT_TRUE(capture.contains("[JRRecyclingUseHelper restartOSAction], through the guard"));
      EXPECT_EQ(terminations_, 1);
      EXPECT_EQ(defaults.intFor(JRRecyclingUseHelper::kRestartDateKey), static_cast<int64_t>(midnight));
    } else {
      EXPECT_TRUE(capture.contains("inWindow = 1, restartNight = 0"));
      EXPECT_FALSE(capture.contains("restartOSAction"));
      EXPECT_EQ(terminations_, 0);
      EXPECT_FALSE(defaults.has(JRRecyclingUseHelper::kRestartDateKey));
      const auto fetches = [&] {
        size_t n = 0;
        for (const auto& text : capture.texts()) n += text.find("-[JPPTAppHelperAdapter getWebOpJRSettings:]") == 0;
        return n;
      };
      ASSERT_TRUE(capture.contains("refresh the web settings in 240 s"));
      const size_t before = fetches();
      advance(230s);
      EXPECT_EQ(fetches(), before);
      advance(15s);
      EXPECT_EQ(fetches(), before + 1);
    }
  }
}

// The computer started on Friday evening and slept into Saturday night: the time it slept counts as
// time it was up (as the kernel counts it), so the night's check knows it was not started by hand
// today and restarts it.
TEST_F(NightlyMaintenanceTest, AComputerThatSleptIntoSaturdayNightIsRestartedAsOneUpSinceFriday) {
  enableAutomaticSignIn();
  clock().setWallNow(std::chrono::system_clock::from_time_t(localTime(18, 22, 30)));
  clock().setUptime(1h);
  engine_.setSystemSleepFollower([this](platform::Duration d) {
    clock().setUptime(clock().uptime() + d);
    clock().setWallNow(clock().wallNow() + d);
  });
  engine::sim::Scenario s = signedInWithMeeting(kNightlyMeeting);
  s.systemAutoRestart = true;
  engine::sim::ScenarioEvent sleep;
  sleep.atMs = 30 * 60 * 1000;  // at 23:00, until 02:30
  sleep.type = "systemSleep";
  sleep.seconds = 12600;
  s.events.push_back(sleep);
  LogCapture capture;
  engine_.loadScenario(std::move(s));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return capture.contains("inWindow = 1"); }, 5h, 1min));
  advance(1s);
  engine_.setSystemSleepFollower(nullptr);
  EXPECT_TRUE(capture.contains("restartNight = 1"));
  EXPECT_TRUE(capture.contains("[JRRecyclingUseHelper restartOSAction], through the guard"));
  EXPECT_EQ(terminations_, 1);
}

// A controller asks to restart the computer during a meeting. Without the automatic sign-in it is
// refused; told not to restart after all, it is answered and nothing happens; told to restart, the
// room leaves the meeting and quits for the restart, keeping the meeting to join again only when
// asked to.
TEST_F(NightlyMaintenanceTest, AControllersRestartRequestIsAnsweredAndRestartsOnlyWithTheAutomaticSignIn) {
  struct Case {
    const char* name;
    bool autoSignIn;
    bool restart;
    bool rejoin;
    bool accepted;
    bool quits;
    bool meetingKept;
  } cases[] = {
      {"without the automatic sign-in", false, true, true, false, false, false},
      {"not to restart after all", true, false, true, true, false, false},
      {"restart and rejoin", true, true, true, true, true, true},
      {"restart without rejoining", true, true, false, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (c.autoSignIn) enableAutomaticSignIn();
    // The portal has the room join its meeting.
    engine::sim::Scenario joins;
    std::string error;
    ASSERT_TRUE(engine::sim::parseScenario(R"({"events": [{"at": "00:05", "type": "portalCommand",
        "request": {"id": "portal-join", "join": {"meetingNumber": 81234567890}}}]})",
                                           joins, &error))
        << error;
    engine::sim::Scenario s = signedInWithMeeting(kNightlyMeeting);
    s.events = joins.events;
    engine_.loadScenario(std::move(s));
    startRoom();
    ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 30s));
    auto controller = connectVerifiedController(hub(), engine_.scenario());
    ASSERT_TRUE(controller);
    ASSERT_TRUE(advanceUntil([&] { return window_.meeting().running(); }, 30s));
    advance(20s);

    ControllerTestClient::Envelope request;
    request.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
    request.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_RESTART_OPERATING_SYSTEM);
    request.mutable_ptrequest()->mutable_restartos()->set_restartos(c.restart);
    request.mutable_ptrequest()->mutable_restartos()->set_rejoinmeeting(c.rejoin);
    ASSERT_TRUE(controller->send(request));
    std::optional<int> answer;
    ASSERT_TRUE(advanceUntil([&] { return (answer = restartAnswer(*controller)).has_value(); }, 10s));
    advance(5s);
    EXPECT_EQ(*answer == 0, c.accepted) << *answer;
    EXPECT_EQ(terminations_ > 0, c.quits);
    EXPECT_EQ(window_.meeting().running(), !c.quits);
    auto& defaults = platform::UserDefaults::standard();
    EXPECT_EQ(defaults.has(JRRecyclingUseHelper::kSavedMeetingKey), c.meetingKept);
    if (c.meetingKept) {
      EXPECT_EQ(defaults.intFor(JRRecyclingUseHelper::kSavedMeetingKey), kNightlyMeeting);
    }
  }
}

// The portal asks to restart the computer during a meeting, but the computer would not sign the room
// in again by itself: the room stays in its meeting and keeps running.
TEST_F(NightlyMaintenanceTest, APortalRestartWithoutTheAutomaticSignInLeavesTheRoomInItsMeeting) {
  engine::sim::Scenario events;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(R"({"events": [{"at": "00:05", "type": "portalCommand",
      "request": {"id": "portal-join", "join": {"meetingNumber": 81234567890}}},
      {"at": "00:40", "type": "portalCommand", "request": {"id": "portal-restart", "restartOS": true}}]})",
                                         events, &error))
      << error;
  engine::sim::Scenario s = signedInWithMeeting(kNightlyMeeting);
  s.events = events.events;
  LogCapture capture;
  engine_.loadScenario(std::move(s));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return window_.meeting().running(); }, 30s));
  ASSERT_TRUE(advanceUntil([&] { return capture.contains("[JRRecyclingUseHelper onWebRestartOS], rejoin = 1"); }, 60s));
  advance(10s);
  EXPECT_EQ(terminations_, 0);
  EXPECT_TRUE(window_.meeting().running());
  EXPECT_FALSE(platform::UserDefaults::standard().has(JRRecyclingUseHelper::kSavedMeetingKey));
  EXPECT_FALSE(capture.contains("restartOSAction"));
}

// After a restart that kept the meeting, the room joins it again once it has signed in, and forgets it.
TEST_F(NightlyMaintenanceTest, AfterTheRestartTheRoomJoinsTheMeetingItKept) {
  // What the room's restart for the night left behind.
  platform::UserDefaults::standard().set(JRRecyclingUseHelper::kSavedMeetingKey, platform::Value(kNightlyMeeting));
  engine_.loadScenario(signedInWithMeeting(kNightlyMeeting));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return window_.meeting().running(); }, 60s));
  EXPECT_EQ(window_.meeting().number(), kNightlyMeeting);
  EXPECT_FALSE(platform::UserDefaults::standard().has(JRRecyclingUseHelper::kSavedMeetingKey));
}

}  // namespace
}  // namespace room::test
