// The room-operations links of the hub in the whole room: the real hub on the simulated engine with
// the host's meeting window, on the manual clock. Each test fails when the hub stops passing its
// call on to the room warnings or the health report.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "engine/sim/scenario.h"
#include "platform/foundation/user_defaults.h"
#include "platform/appkit/window.h"
#include "room/module/whole_room_fixture.h"
#include "room/operations/operations_placeholders.h"
#include "room/screens/overlays/room_unavailable_warning.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

constexpr int64_t kBookedMeeting = 81234567890;

class OperationsLinksTest : public WholeRoomFixture {
 protected:
  // Signed in, with one camera that goes away 10 s after the engine starts.
  static engine::sim::Scenario cameraGoesAway() {
    engine::sim::Scenario s;
    s.autoLogin = true;
    s.roomName = "Aurora Conference Room";
    engine::sim::ScenarioMeeting weekly;
    weekly.number = kBookedMeeting;
    weekly.topic = "Weekly product sync";
    s.meetings = {weekly};
    engine::sim::ScenarioEvent gone;
    gone.atMs = 10000;
    gone.type = "cameraRemoved";
    gone.deviceId = s.video.cameras.front().id;
    s.events = {gone};
    return s;
  }

  void startSignedIn(engine::sim::Scenario s) {
    engine_.loadScenario(std::move(s));
    startRoom();
    ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 30s));
  }

  bool hasWarning(int32_t device, int64_t event) {
    JRRoomWarningsHelper* warnings = hub().roomWarningsHelper();
    if (!warnings) return false;
    const auto& list = warnings->warningList();
    return std::any_of(list.begin(), list.end(), [&](const auto& i) { return i->device == device && i->event == event; });
  }

  size_t visibleUnavailableScreens() {
    size_t n = 0;
    for (const auto& c : hub().roomWarningsHelper()->unavailableWindows()->warningControllers()) {
      if (c->window() && c->window()->isVisible()) ++n;
    }
    return n;
  }

  bool engineHasAlert(int32_t key, int32_t value) const {
    const auto& alerts = engine_.record().alerts;
    return std::any_of(alerts.begin(), alerts.end(), [&](const auto& a) { return a.key == key && a.intValue == value; });
  }
};

// The media layer's camera report reaches the warnings (a room-unavailable screen on the
// television) and the health report (no camera, key 5).
TEST_F(OperationsLinksTest, ALostCameraShowsTheRoomUnavailableScreenAndTellsThePortal) {
  startSignedIn(cameraGoesAway());
  ASSERT_NE(hub().roomWarningsHelper(), nullptr);
  EXPECT_FALSE(hasWarning(2, JRRoomWarningsHelper::kEventNoDevice));
  EXPECT_FALSE(engineHasAlert(JMRHealthReportHelper::kNoCamera, 1));
  ASSERT_TRUE(advanceUntil([&] { return hasWarning(2, JRRoomWarningsHelper::kEventNoDevice); }, 20s));
  EXPECT_TRUE(hub().roomWarningsHelper()->isShowingUnavailableWarnings());
  EXPECT_EQ(visibleUnavailableScreens(), 1u);
  EXPECT_TRUE(advanceUntil([&] { return engineHasAlert(JMRHealthReportHelper::kNoCamera, 1); }, 5s));
}

// The main television window clears the warnings when a meeting is ready and brings the saved ones
// back when it is left (the screens host's links to the warnings).
TEST_F(OperationsLinksTest, AMeetingTakesTheWarningsDownAndLeavingBringsThemBack) {
  startSignedIn(cameraGoesAway());
  ASSERT_TRUE(advanceUntil([&] { return hasWarning(2, JRRoomWarningsHelper::kEventNoDevice); }, 20s));
  int32_t error = 0;
  ASSERT_TRUE(engine_.JoinMeetingByNumber(error, "Aurora", kBookedMeeting, "", 0, 0)) << error;
  ASSERT_TRUE(advanceUntil([&] { return window_.meeting().running() && hub().isMeetingInProgress(); }, 10s));
  EXPECT_TRUE(advanceUntil([&] { return !hasWarning(2, JRRoomWarningsHelper::kEventNoDevice); }, 15s));
  EXPECT_EQ(visibleUnavailableScreens(), 0u);
  engine_.leaveMeeting();
  ASSERT_TRUE(advanceUntil([&] { return !window_.meeting().running(); }, 10s));
  EXPECT_TRUE(advanceUntil([&] { return hasWarning(2, JRRoomWarningsHelper::kEventNoDevice); }, 5s));
  EXPECT_TRUE(advanceUntil([&] { return visibleUnavailableScreens() == 1u; }, 5s));
}

// Sign-in sends the health batch (its running status, key 22) and then the room's inventory.
TEST_F(OperationsLinksTest, SignInSendsTheHealthBatchAndTheInventory) {
  engine::sim::Scenario s;
  s.autoLogin = true;
  const size_t inventories = engine_.record().deviceInfos.size();
  startSignedIn(s);
  EXPECT_TRUE(advanceUntil(
      [&] {
        const auto& alerts = engine_.record().alerts;
        return std::any_of(alerts.begin(), alerts.end(),
                           [](const auto& a) { return a.key == JMRHealthReportHelper::kRunningStatus; });
      },
      10s));
  ASSERT_TRUE(advanceUntil([&] { return engine_.record().deviceInfos.size() > inventories; }, 10s));
  // The room's own inventory: the window layer's displays and the computer's facts.
  const auto& inventory = engine_.record().deviceInfos.back();
  EXPECT_EQ(inventory.deviceName, "Mac Room");
  EXPECT_EQ(inventory.displays_info.rfind("{{0, 0}, {", 0), 0u) << inventory.displays_info;
  EXPECT_TRUE(inventory.has_cpu_cores);
  EXPECT_GT(inventory.cpu_cores, 0);
}

// Sign-in reports the accepted privacy notice, and the portal's confirmation is kept.
TEST_F(OperationsLinksTest, SignInReportsThePrivacyNoticeUntilThePortalConfirmsIt) {
  engine::sim::Scenario s;
  s.autoLogin = true;
  startSignedIn(s);
  EXPECT_EQ(engine_.record().privacyNoticeReports, 1);
  EXPECT_TRUE(advanceUntil([] { return platform::UserDefaults::standard().boolFor("HasNotifyWebPrivacy"); }, 5s));
}

}  // namespace
}  // namespace room::test
