#pragma once

// The audio tests against the simulated engine's room of devices on the manual clock: a media event
// hub of their own with its diagnostic test, the standard user defaults in a private folder, and a
// host that records what the tests ask of the rest of the room.

#include <memory>
#include <optional>
#include <string>

#include "devices_fixture.h"
#include "engine/sim/scenario.h"
#include "platform/foundation/user_defaults.h"
#include "platform/jcommonui/tick_sources.h"
#include "room/devices/audio_device_tests.h"
#include "room/devices/audio_tests_host.h"
#include "room/devices/media_event_hub.h"

namespace room::test {

class FakeAudioTestsHost : public FakeDevicesHost, public room::JRAudioTestsHost {
 public:
  using FakeDevicesHost::FakeDevicesHost;

  bool idle = true;
  bool autoDisabled = false;
  bool autoLogin = false;
  bool deviceMicMuted = false;
  std::optional<appkit::Rect> screen = appkit::Rect::make(0, 0, 1920, 1080);
  std::optional<appkit::Rect> exitButton;
  int restarts = 0;
  int checkupNotices = 0;
  std::vector<int32_t> results;
  std::vector<int32_t> echoLevels;
  std::vector<bool> warnings;
  std::vector<int32_t> micStatuses;
  // The sign-in button's states the audio test window asked for, in order.
  std::vector<bool> loginButtonStates;

  room::JRAudioTestsHost* audioTestsHost() override { return this; }
  bool isRunningAudioDiagTest() override;
  bool isJRIdleNow() override { return idle; }
  bool isDisableAutomaticallyAudioDiagTest() override { return autoDisabled; }
  bool isOSAutoLoginEnabled() override { return autoLogin; }
  void onAudioDiagTestFailed() override { ++restarts; }
  void notifyAudioCheckupStatus() override { ++checkupNotices; }
  void reportJRAudioDiagTestResult(int32_t result) override { results.push_back(result); }
  void reportJRAudioEchoTest(int32_t level) override { echoLevels.push_back(level); }
  void reportAudioDiagTestStatus(bool passed) override { warnings.push_back(passed); }
  std::optional<appkit::Rect> mainVideoScreenFrame() override { return screen; }
  std::optional<appkit::Rect> visibleExitButtonFrame() override { return exitButton; }
  bool isDeviceMicMuted() override { return deviceMicMuted; }
  void updateLoginButton(bool inAlert) override { loginButtonStates.push_back(inAlert); }
  void unmuteDeviceMic() override {
    deviceMicMuted = false;
    calls.push_back("unmuteDeviceMic");
  }
  // The record-test statuses controllers were sent, in order.
  void notifyTestMicRecordingStatus() override;

  room::JPPTMediaHelper* hub = nullptr;

 public:
  // The rest answers as a room without the objects behind them.
  void logAudioAllTestStarted(int32_t /*trigger*/) override {}
  void logAudioAllTestStopped(int32_t /*echoLevel*/, int32_t /*trigger*/) override {}
  void logAudioSingleTestStarted(int32_t /*caseId*/, const std::string& /*name*/, int32_t /*version*/) override {}
  void logAudioSingleTestStopped(int32_t /*caseId*/, const std::string& /*name*/, int32_t /*version*/) override {}
  void logAudioSingleTestResult(int32_t /*caseId*/, const std::string& /*name*/, int32_t /*result*/,
                                const std::string& /*reason*/, const std::string& /*logFolder*/) override {}
  void dismissScreenSaver() override {}
  std::optional<appkit::Rect> visibleSignOutButtonFrame() override { return std::nullopt; }
};

inline bool FakeAudioTestsHost::isRunningAudioDiagTest() { return hub && hub->isRunningAudioDiagTest(); }

inline void FakeAudioTestsHost::notifyTestMicRecordingStatus() {
  if (devices && devices->micRecordingTestHelper())
    micStatuses.push_back(devices->micRecordingTestHelper()->testMicStatus());
}

class AudioTestsTest : public ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    platform::UserDefaults::setStandardPath(folder_.path("standard.json"));
    JRSecondBasedTimerHelper::initJRSecondBasedTimerHelper();
    Kit::SetDovaAppPropData(&props_);
    load([](engine::sim::Scenario&) {});
    devices_ = std::make_unique<room::JPRoomDeviceHelper>(host_, defaults_);
    host_.devices = devices_.get();
    host_.loggedOn = true;
    hub_ = std::make_unique<room::JPPTMediaHelper>();
    hub_->setHost(&host_);
    host_.hub = hub_.get();
  }
  void TearDown() override {
    hub_->setHost(nullptr);
    hub_.reset();
    devices_.reset();
    Kit::SetDovaAppPropData(nullptr);
    JRSecondBasedTimerHelper::unInitJRSecondBasedTimerHelper();
    ManualTimeTest::TearDown();
  }
  // The shared room of devices, changed by edit before the engine loads it.
  template <typename Edit>
  void load(Edit edit) {
    engine::sim::Scenario s;
    std::string error;
    ASSERT_TRUE(engine::sim::parseScenario(kTwoOfEachDeviceScenario, s, &error)) << error;
    edit(s);
    engine_.loadScenario(s);
  }
  // Time passes as the room runs: the engine's idle processing every 100 ms.
  void run(platform::Duration d) {
    for (platform::Duration t{}; t < d; t += std::chrono::milliseconds(100)) {
      advance(std::chrono::milliseconds(100));
      engine_.IdleProcess();
    }
  }

  TempFolder folder_{"audio-tests"};
  platform::UserDefaults defaults_{folder_.path("defaults.json")};
  Kit::CDovaAppPropData props_{folder_.path("properties.json")};
  engine::sim::SimEngine engine_;
  FakeAudioTestsHost host_{&engine_};
  std::unique_ptr<room::JPRoomDeviceHelper> devices_;
  std::unique_ptr<room::JPPTMediaHelper> hub_;
};

}  // namespace room::test
