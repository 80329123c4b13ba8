// The health report on the manual clock with the simulated engine: what reaches the engine's
// web-service room interface (the engine records every alert), when, and with which values.

#include "room/operations/health_report_helper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "operations_fixture.h"
#include "support/fake_health_report_host.h"

namespace room::test {
namespace {

using H = JMRHealthReportHelper;

// An alert as the engine recorded it: key, number (or -1), text, app type and device ID.
struct Alert {
  int32_t key;
  int32_t value;
  std::string text;
  int32_t appType;
  std::string deviceId;
  bool operator==(const Alert&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Alert& a) {
  return os << "{" << a.key << ", " << a.value << ", \"" << a.text << "\", " << a.appType << ", \"" << a.deviceId
            << "\"}";
}

class HealthReportTest : public OperationsFixture {
 protected:
  void SetUp() override {
    OperationsFixture::SetUp();
    seen_ = engine().record().alerts.size();
    inventories_ = engine().record().deviceInfos.size();
    health_ = std::make_unique<JMRHealthReportHelper>(health);
  }
  void destroyObjects() override {
    if (health_) health_->cleanup();
    health_.reset();
  }

  // The alerts the engine received since the last call.
  std::vector<Alert> newAlerts() {
    const auto& all = engine().record().alerts;
    std::vector<Alert> out;
    for (size_t i = seen_; i < all.size(); ++i) {
      const auto& a = all[i];
      out.push_back({a.key, a.intValue, a.textValue, a.furtherInt, a.furtherText});
    }
    seen_ = all.size();
    return out;
  }
  // Only the values of the alerts of one key since the last call.
  std::vector<int32_t> newValuesOf(int32_t key) {
    std::vector<int32_t> out;
    for (const Alert& a : newAlerts()) {
      if (a.key == key) out.push_back(a.value);
    }
    return out;
  }

  FakeHealthReportHost health;
  std::unique_ptr<JMRHealthReportHelper> health_;
  size_t seen_ = 0;
  size_t inventories_ = 0;
};

TEST_F(HealthReportTest, ABriefControllerDropNeverReachesThePortalAndALongOneIsReportedOnce) {
  // The very first value goes at once, even a disconnection.
  health_->onControllerDisconnected();
  EXPECT_EQ(newAlerts(), (std::vector<Alert>{{H::kControllerConnection, 1, "", 1, "controller-1"}}));
  health.controllerConnected = true;
  health_->onControllerConnected();
  health_->onControllerConnected();
  // Connections are never held back or suppressed.
  EXPECT_EQ(newValuesOf(H::kControllerConnection), (std::vector<int32_t>{0, 0}));

  // Away for less than 180 s: nothing.
  health_->onControllerDisconnected();
  advanceSeconds(179);
  health_->onControllerConnected();
  advanceSeconds(200);
  EXPECT_TRUE(newAlerts().empty());

  // Away for 180 s: one report, with the ID the controller had when it left; a second drop while
  // the first is pending changes nothing.
  health_->onControllerDisconnected();
  health.controllerId = "controller-2";
  advanceSeconds(100);
  health_->onControllerDisconnected();
  advanceSeconds(79);
  EXPECT_TRUE(newAlerts().empty());
  advanceSeconds(1.1);
  EXPECT_EQ(newAlerts(), (std::vector<Alert>{{H::kControllerConnection, 1, "", 1, "controller-1"}}));
  // Repeated disconnections after the reported one are suppressed.
  health_->onControllerDisconnected();
  advanceSeconds(200);
  EXPECT_TRUE(newAlerts().empty());
}

TEST_F(HealthReportTest, EachControllerKindHasItsOwnHolderAndSignInRule) {
  health.loggedOn = false;
  health.controllerConnected = true;
  health.eventBoardConnected = true;
  health_->onControllerConnected();
  health_->onControllerDisconnected();
  health_->onEventBoardConnected();
  // The automation controller counts as offline until it is online, with no device ID.
  health_->onAutomationControllerConnected();
  health_->onAutomationControllerOnline();
  EXPECT_EQ(newAlerts(), (std::vector<Alert>{{H::kControllerConnection, 0, "", 2, "panel-1"},
                                             {H::kControllerConnection, 1, "", 3, ""},
                                             {H::kControllerConnection, 0, "", 3, ""}}));
}

TEST_F(HealthReportTest, ASilentMicrophoneIsReportedOnlyOnChangeAndAgainAfterTheSignInBatch) {
  health_->reportMicNoCallBack(true);
  health_->reportMicNoCallBack(true);
  EXPECT_EQ(newValuesOf(H::kMicNoCallback), (std::vector<int32_t>{1}));
  health_->onDovaBoxLoginFinshed();
  EXPECT_EQ(newValuesOf(H::kMicNoCallback), (std::vector<int32_t>{0}));
  health_->reportMicNoCallBack(true);
  EXPECT_EQ(newValuesOf(H::kMicNoCallback), (std::vector<int32_t>{1}));
}

TEST_F(HealthReportTest, AControllerBatteryIsLowAtOrBelowTheWebThresholdWithinTenToNinety) {
  struct Case {
    std::optional<std::string> setting;
    int32_t level;
    bool charging;
    int32_t low;
  };
  const std::vector<Case> cases{
      {std::nullopt, 20, false, 1}, {std::nullopt, 21, false, 0}, {"", 20, false, 1},   {std::nullopt, 5, true, 0},
      {"5", 10, false, 1},          {"5", 11, false, 0},          {"95", 90, false, 1}, {"95", 91, false, 0},
      {"abc", 10, false, 1},        {"40", 35, false, 1},
  };
  for (const Case& c : cases) {
    health.powerAlertLevel = c.setting;
    health_->reportControllerPowerLevel(c.level, c.charging, 2, "panel-7");
    EXPECT_EQ(newAlerts(), (std::vector<Alert>{{H::kControllerBatteryLevel, c.level, "", 2, "panel-7"},
                                               {H::kControllerBatteryLow, c.low, "", 2, "panel-7"},
                                               {H::kControllerNotCharging, c.charging ? 0 : 1, "", 2, "panel-7"}}))
        << c.setting.value_or("none") << " at " << c.level;
  }
}

TEST_F(HealthReportTest, TheAudioFailureNeedsAddUp) {
  health_->onSysteAudioFailedReportNeedsSetAutoRestart(true, true, true);
  health_->onSysteAudioFailedReportNeedsSetAutoRestart(false, false, false);
  health_->onSysteAudioFailedReportNeedsSetAutoRestart(false, true, true);
  EXPECT_EQ(newValuesOf(H::kSystemAudioFailed), (std::vector<int32_t>{14, 0, 12}));
}

TEST_F(HealthReportTest, TheSignInBatchGivesTheWholePictureAndTheConnectionCheckFollows) {
  health.unpluggedToReport = true;
  health.daemonRegistered = true;
  health_->onDovaBoxLoginFinshed();
  EXPECT_EQ(newAlerts(), (std::vector<Alert>{
                             {H::kSelectedCameraName, -1, "Front Camera", -1, ""},
                             {H::kSelectedSpeakerName, -1, "Ceiling Speaker", -1, ""},
                             {H::kSelectedMicrophoneName, -1, "Table Mic", -1, ""},
                             {H::kNoMicrophone, 0, "", -1, ""},
                             {H::kNoSpeaker, 0, "", -1, ""},
                             {H::kNoCamera, 0, "", -1, ""},
                             {H::kMicNoCallback, 0, "", -1, ""},
                             {H::kOSUpTime, 3600, "", -1, ""},
                             {H::kOSAutoLoginEnabled, 0, "", -1, ""},
                             // evaluated (1), registered (4), the last update took effect (64)
                             {H::kRunningStatus, 69, "", -1, ""},
                             {H::kOSAudioInErrorStatus, 0, "", -1, ""},
                             {H::kDisplayUnplugged, 1, "", -1, ""},
                             {H::kControllerPortUnavailable, 0, "", -1, ""},
                         }));
  EXPECT_EQ(health.unplugReported, (std::vector<bool>{true}));
  EXPECT_EQ(engine().record().deviceInfos.size(), inventories_ + 1);

  // 150 s later the connection check: no controller and no scheduling display.
  advanceSeconds(149);
  EXPECT_TRUE(newAlerts().empty());
  advanceSeconds(1.1);
  EXPECT_EQ(newAlerts(), (std::vector<Alert>{{H::kControllerConnection, 1, "", 1, "controller-1"},
                                             {H::kControllerConnection, 1, "", 2, "panel-1"}}));
}

TEST_F(HealthReportTest, WithoutDeviceCountsOrAReadyMediaLayerTheBatchWaitsAndLeavesTheCountsOut) {
  health.readyToCheckDevice = false;
  health.counts.reset();
  health.names[1].reset();
  health_->onDovaBoxLoginFinshed();
  advanceSeconds(4.9);
  EXPECT_TRUE(newAlerts().empty());
  advanceSeconds(0.2);
  std::vector<int32_t> keys;
  std::string speakerName = "unset";
  for (const Alert& a : newAlerts()) {
    keys.push_back(a.key);
    if (a.key == H::kSelectedSpeakerName) speakerName = a.text;
  }
  EXPECT_EQ(keys, (std::vector<int32_t>{21, 20, 19, 18, 17, 22, 16, 32, 37}));
  EXPECT_EQ(speakerName, "");
}

// The controller port that the listener cannot open: a status when that changes, and in the batch.
TEST_F(HealthReportTest, AnUnavailableControllerPortIsReportedOnChangeAndInTheBatch) {
  health_->reportControllerPortUnavailable(true);
  health_->reportControllerPortUnavailable(true);
  EXPECT_EQ(newAlerts(), (std::vector<Alert>{{H::kControllerPortUnavailable, 1, "", -1, ""}}));
  health_->onDovaBoxLoginFinshed();
  EXPECT_EQ(newValuesOf(H::kControllerPortUnavailable), (std::vector<int32_t>{1}));
  health_->reportControllerPortUnavailable(false);
  EXPECT_EQ(newAlerts(), (std::vector<Alert>{{H::kControllerPortUnavailable, 0, "", -1, ""}}));
}

TEST_F(HealthReportTest, TheRunningStatusCarriesTheUpdateOutcomeOverTheRestart) {
  struct Case {
    std::string runningAfterRestart;
    int32_t expected;
  };
  // Started by the daemon from 6.2.0: 16 + 32 at the start; after the restart 32 stays, 16 goes, and
  // 64 tells whether the version changed. The daemon link is verified throughout (2), sign-in sets 1.
  for (const Case& c : {Case{"6.2.0", 1 + 2 + 32}, Case{"6.3.0", 1 + 2 + 32 + 64}}) {
    health_ = std::make_unique<JMRHealthReportHelper>(health);
    health.version = "6.2.0";
    health.daemonVerified = true;
    health_->onDaemonConnected();
    health_->onUpdateStartedWithDaemon(true);
    EXPECT_EQ(newValuesOf(H::kRunningStatus), (std::vector<int32_t>{2, 2 + 16 + 32}));

    health_ = std::make_unique<JMRHealthReportHelper>(health);
    health.version = c.runningAfterRestart;
    health_->onDovaBoxLoginFinshed();
    EXPECT_EQ(newValuesOf(H::kRunningStatus), (std::vector<int32_t>{c.expected})) << c.runningAfterRestart;
    // The from-version is used once.
    EXPECT_FALSE(platform::UserDefaults::standard().has(JRHealthDataHelper::kUpdateFromVersionKey));
  }
}

TEST_F(HealthReportTest, TheRunningStatusIsDroppedSignedOutAndEvaluatesTheGuardWhenSent) {
  health.loggedOn = false;
  health_->onDaemonConnected();
  EXPECT_TRUE(newAlerts().empty());
  health.loggedOn = true;
  health.daemonVerified = true;
  health.guardRunning = true;
  health_->onDovaBoxLoginFinshed();
  // The batch shows the guard flag as last evaluated (never): 1 + 2 + 64.
  EXPECT_EQ(newValuesOf(H::kRunningStatus), (std::vector<int32_t>{67}));
  health_->onDaemonDisconnected();
  EXPECT_EQ(newValuesOf(H::kRunningStatus), (std::vector<int32_t>{1 + 8 + 64}));
}

TEST_F(HealthReportTest, EachDeviceReportGoesOutUnderItsKeyAndKind) {
  struct Case {
    std::function<void(JMRHealthReportHelper&)> report;
    Alert alert;
  };
  const std::vector<Case> cases{
      {[](H& h) { h.reportNoMicrophone(true); }, {3, 1, "", -1, ""}},
      {[](H& h) { h.reportNoSpeaker(false); }, {4, 0, "", -1, ""}},
      {[](H& h) { h.reportNoCamera(true); }, {5, 1, "", -1, ""}},
      {[](H& h) { h.reportNetworkStatus(3); }, {9, 1, "", -1, ""}},
      {[](H& h) { h.reportSelectedCameraRemoved(true); }, {12, 1, "", -1, ""}},
      {[](H& h) { h.ReportHighCPUUsage(); }, {13, 1, "", -1, ""}},
      {[](H& h) { h.reportSelectedSpeakerName("USB Speaker"); }, {20, -1, "USB Speaker", -1, ""}},
      {[](H& h) { h.reportJRAudioDiagTestResult(1); }, {25, 1, "", -1, ""}},
      {[](H& h) { h.reportJRAudioEchoTest(42); }, {29, 42, "", -1, ""}},
      {[](H& h) { h.reportCameraAuthorization(true); }, {31, 1, "", -1, ""}},
      {[](H& h) { h.reportDisplayUnplugged(true); }, {32, 1, "", -1, ""}},
  };
  for (const Case& c : cases) {
    c.report(*health_);
    EXPECT_EQ(newAlerts(), (std::vector<Alert>{c.alert})) << c.alert;
  }
}

}  // namespace
}  // namespace room::test
