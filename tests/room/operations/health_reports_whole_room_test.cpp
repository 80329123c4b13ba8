// Health reports the room sends the service about its controllers, in the whole room: the real hub on
// the simulated engine with the host's meeting window, on the manual clock, with the engine keeping
// the alerts it was sent. The controller port is taken by another program (a socket of the test's,
// listening) and freed; a scheduling panel connects over loopback and goes away.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/user_defaults.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_listener.h"
#include "room/core/util/pt_util_helper.h"
#include "room/module/whole_room_fixture.h"
#include "room/operations/health_data_helper.h"
#include "room/operations/health_report_helper.h"
#include "room/operations/health_report_holder.h"
#include "support/held_loopback_port.h"
#include "support/log_capture.h"
#include "tests/support/controller_test_client.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

class HealthReportsWholeRoomTest : public WholeRoomFixture {
 protected:
  void TearDown() override {
    WholeRoomFixture::TearDown();
    ::setenv("ROOM_CONTROLLER_PORT", "0", 1);
  }

  // The integer values of the alerts with `key` (and, when given, about that kind of device) the
  // engine was sent, in order.
  std::vector<int32_t> alertValues(int32_t key, std::optional<int32_t> deviceType = std::nullopt) {
    std::vector<int32_t> values;
    for (const auto& a : engine_.record().alerts) {
      if (a.key == key && (!deviceType || a.furtherInt == *deviceType)) values.push_back(a.intValue);
    }
    return values;
  }
  // The alerts with `key`, for a failure message.
  std::string shownAlerts(int32_t key) {
    std::string text;
    for (const auto& a : engine_.record().alerts) {
      if (a.key != key) continue;
      text += "value " + std::to_string(a.intValue) + ", type " + std::to_string(a.furtherInt) + ", device \"" +
              std::string(a.furtherText.c_str()) + "\"\n";
    }
    return text;
  }
  const MX_webservice::IMXWebServiceRoomAPI::DovaRoomAlertItem* lastAlert(int32_t key, int32_t deviceType) {
    const auto& alerts = engine_.record().alerts;
    for (auto it = alerts.rbegin(); it != alerts.rend(); ++it) {
      if (it->key == key && it->furtherInt == deviceType) return &*it;
    }
    return nullptr;
  }
};

// Another program holds the controller port: the room reports the port unavailable once (not on each
// of its tries), and available again once it listens there after the port was freed, when it also
// reports its controller endpoint.
TEST_F(HealthReportsWholeRoomTest, TheControllerPortTakenAndFreedIsReportedToTheService) {
  std::optional<HeldLoopbackPort> squatter(std::in_place, HeldLoopbackPort::kListening);
  ASSERT_GT(squatter->port(), 0);
  const int port = squatter->port();
  ::setenv("ROOM_CONTROLLER_PORT", std::to_string(port).c_str(), 1);
  engine_.loadScenario(signedInWithMeeting(81234567890));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 30s));
  const int32_t key = JMRHealthReportHelper::kControllerPortUnavailable;
  ASSERT_TRUE(advanceUntil([&] { return !alertValues(key).empty(); }, 30s));
  // The change, and the sign-in's batch of reports, which carries the flag too.
  advance(10s);
  const std::vector<int32_t> taken = alertValues(key);
  EXPECT_TRUE(std::all_of(taken.begin(), taken.end(), [](int32_t v) { return v == 1; })) << shownAlerts(key);
  // Many more tries, all failing, and nothing more said.
  advance(60s);
  EXPECT_EQ(alertValues(key), taken) << shownAlerts(key);
  JMRemoteListener* listener = hub().remoteControlHelper()->jpListener();
  ASSERT_NE(listener, nullptr);
  EXPECT_FALSE(listener->isListening());

  room::test::LogCapture log;
  squatter.reset();
  ASSERT_TRUE(advanceUntil([&] { return listener->isListening(); }, 60s));
  // Logged too, although the try that found the port free was one of the quiet ones.
  EXPECT_TRUE(log.contains("reportStatusWithKey:intValue:appType:deviceId:], key = 37, value = 0"));
  EXPECT_EQ(listener->listeningPort(), port);
  // As at a start that listens at once, the signed-in room tells the service where its controllers
  // reach it, and the service answers with the endpoint.
  ASSERT_TRUE(advanceUntil([&] { return log.contains("CMXPTUI::ViroDizazare_OnUpdateAddress(), result = 0"); }, 10s));
  ASSERT_TRUE(advanceUntil([&] { return alertValues(key).size() == taken.size() + 1; }, 10s)) << shownAlerts(key);
  EXPECT_EQ(alertValues(key).back(), 0);
  advance(30s);
  EXPECT_EQ(alertValues(key).size(), taken.size() + 1) << shownAlerts(key);
}

// A scheduling panel that verifies is reported connected with its device id; when it goes away the
// report waits the hold time (a brief drop is never reported) and then says it is gone.
TEST_F(HealthReportsWholeRoomTest, ASchedulingPanelIsReportedConnectedAndGoneOnlyAfterTheHoldTime) {
  engine_.loadScenario(signedInWithMeeting(81234567890));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 30s));
  // The sign-in's own batch of reports first.
  advance(10s);
  JMRemoteListener* listener = hub().remoteControlHelper()->jpListener();
  ASSERT_TRUE(listener && listener->isListening());
  const int32_t key = JMRHealthReportHelper::kControllerConnection;
  const int32_t panelType = 2;  // the kind of device a scheduling panel is, in these reports
  ASSERT_TRUE(alertValues(key, panelType).empty()) << shownAlerts(key);
  {
    ControllerTestClient panel;
    ASSERT_TRUE(panel.connect(listener->listeningPort()));
    ASSERT_TRUE(panel.sendVerify(engine_.scenario().roomToken, 2, "lobby-panel-7"));
    std::optional<ControllerTestClient::Envelope> answer;
    platform::mainQueue().runUntil([&] { return (answer = panel.tryReceive()).has_value() || !panel.poll(); }, 5s);
    ASSERT_TRUE(answer && answer->ptresponse().commonres().result() == 0);
    ASSERT_TRUE(advanceUntil([&] { return !alertValues(key, panelType).empty(); }, 10s));
    EXPECT_EQ(alertValues(key, panelType), std::vector<int32_t>{0}) << shownAlerts(key);
    EXPECT_EQ(std::string(lastAlert(key, panelType)->furtherText.c_str()), "lobby-panel-7");
  }
  // Gone: nothing is said before the hold time is over.
  const auto hold = std::chrono::seconds(static_cast<int>(JRHealthReportHolder::kDisconnectionHoldSeconds));
  advance(hold - 10s);
  EXPECT_EQ(alertValues(key, panelType), std::vector<int32_t>{0}) << shownAlerts(key);
  ASSERT_TRUE(advanceUntil([&] { return alertValues(key, panelType).size() == 2; }, 20s)) << shownAlerts(key);
  EXPECT_EQ(alertValues(key, panelType), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(std::string(lastAlert(key, panelType)->furtherText.c_str()), "lobby-panel-7");
}

// A controller that pairs with the room before it has signed in is not reported then (the service
// does not know the room yet); the room reports it connected once it has signed in, with the check
// of its controllers that follows the sign-in.
TEST_F(HealthReportsWholeRoomTest, AControllerPairedBeforeSignInIsReportedOnceTheRoomHasSignedIn) {
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.autoLogin = false;
  s.pairingToken = "pairing-token-5";
  s.pairAfterMs = 30000;
  engine_.loadScenario(s);
  startRoom();
  JMRemoteListener* listener = nullptr;
  ASSERT_TRUE(advanceUntil(
      [&] {
        listener = hub().remoteControlHelper() ? hub().remoteControlHelper()->jpListener() : nullptr;
        return listener && listener->isListening();
      },
      20s));
  ASSERT_FALSE(hub().isRoomLoggedOn());
  ControllerTestClient controller;
  ASSERT_TRUE(controller.connect(listener->listeningPort()));
  ASSERT_TRUE(controller.sendVerify("pairing-token-5", 1, "pairing-tablet"));
  std::optional<ControllerTestClient::Envelope> answer;
  platform::mainQueue().runUntil([&] { return (answer = controller.tryReceive()).has_value() || !controller.poll(); },
                                 5s);
  ASSERT_TRUE(answer && answer->ptresponse().commonres().result() == 0);
  ASSERT_TRUE(controller.sendInitConnect(ControllerTestClient::fullFeatureList()));
  advance(5s);
  const int32_t key = JMRHealthReportHelper::kControllerConnection;
  const int32_t controllerType = 1;  // the kind of device a controller is, in these reports
  EXPECT_TRUE(alertValues(key, controllerType).empty()) << shownAlerts(key);

  ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, 60s));
  const auto check = std::chrono::seconds(static_cast<int>(JMRHealthReportHelper::kConnectionCheckDelaySeconds));
  ASSERT_TRUE(advanceUntil([&] { return !alertValues(key, controllerType).empty(); }, check + 30s)) << shownAlerts(key);
  EXPECT_EQ(alertValues(key, controllerType), std::vector<int32_t>{0}) << shownAlerts(key);
  EXPECT_EQ(std::string(lastAlert(key, controllerType)->furtherText.c_str()), "pairing-tablet");
}

// The room signs in after an update that an earlier run handed over (its version then, and whether
// the daemon installed it, kept in the room's settings): the running status it reports says whether
// the update took effect (the version changed) and who installed it, and the note is used once.
TEST_F(HealthReportsWholeRoomTest, TheRunningStatusAfterAnUpdateSaysWhetherItTookEffect) {
  // The status's bits, as the service reads them.
  constexpr int32_t kStarted = 1 << 4, kByDaemon = 1 << 5, kTookEffect = 1 << 6;
  struct Case {
    const char* name;
    bool sameVersion;
    bool byDaemon;
  } cases[] = {{"a newer version, by the daemon", false, true}, {"the same version, by the updater", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    const std::string running = JPPTUtilHelper::sharedHelper()->getDovaVersionNumber().value_or("");
    ASSERT_FALSE(running.empty());
    auto& defaults = platform::UserDefaults::standard();
    // What the earlier run noted when it handed the package over.
    defaults.set(JRHealthDataHelper::kUpdateFromVersionKey, platform::Value(c.sameVersion ? running : "5.1.0"));
    defaults.set(JRHealthDataHelper::kUpdateByDaemonKey, platform::Value(c.byDaemon));
    engine_.loadScenario(signedInWithMeeting(81234567890));
    startRoom();
    const int32_t key = JMRHealthReportHelper::kRunningStatus;
    ASSERT_TRUE(advanceUntil([&] { return !alertValues(key).empty(); }, 30s));
    const int32_t status = alertValues(key).front();
    EXPECT_EQ((status & kTookEffect) != 0, !c.sameVersion) << status;
    EXPECT_EQ((status & kByDaemon) != 0, c.byDaemon) << status;
    EXPECT_EQ(status & kStarted, 0) << status;
    EXPECT_FALSE(defaults.has(JRHealthDataHelper::kUpdateFromVersionKey));
  }
}

}  // namespace
}  // namespace room::test
