// The host's meeting window watching the simulated engine's HDMI capture card: a scripted capture
// card coming and going reaches the room's conference data object and its HDMI capture monitor,
// which starts a local presentation when the input becomes ready, and an input that keeps
// flapping is no longer watched.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_engine.h"
#include "host/meeting_window.h"
#include "platform/jcommonui/ui_bridge.h"
#include "room/core/conf_data/pt_data_helper.h"
#include "room/devices/hdmi_device_plugin_helper.h"
#include "support/fake_peripherals_host.h"
#include "support/manual_time.h"
#include "tests/support/fake_pt_data_host.h"

namespace host {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

// The hub's part of the conference data object: the HDMI capture monitor.
class MonitorDataHost : public room::test::EmptyRoomDataHost {
 public:
  explicit MonitorDataHost(JRHdmiDevicePluginHelper& hdmi) : hdmi_(hdmi) {}
  bool isHdmiDataReady() const override { return hdmi_.isHdmiDataReady(); }
  void onBlackMagicDataReady(bool ready) override { hdmi_.onBlackMagicDataReady(ready); }
  void startLocalPresentation4AutoHdmi() override { hdmi_.startLocalPresentation4AutoHdmi(); }
  bool shouldStopMonitoringCaptureCard() const override { return hdmi_.shouldStopMonitoringCaptureCard(); }

 private:
  JRHdmiDevicePluginHelper& hdmi_;
};

class CaptureCardWatchTest : public room::test::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    JMUIInterfaceBridge::sharedInstance()->setJmPTData(static_cast<JMPPTDataProtocol*>(&data_));
    window_.follow(engine_);
  }
  void TearDown() override {
    JMUIInterfaceBridge::sharedInstance()->setJmPTData(nullptr);
    ManualTimeTest::TearDown();
  }
  // Loads a scenario whose events plug the capture card in and out every `gap`, `count` times.
  void script(int count, platform::Duration gap) {
    std::string events;
    for (int i = 0; i < count; ++i) {
      const auto at = std::chrono::duration<double>(gap * (i + 1)).count();
      events += std::string(i ? "," : "") + R"({"at": )" + std::to_string(at) + R"(, "type": ")" +
                (i % 2 == 0 ? "cameraAdded" : "cameraRemoved") +
                R"(", "id": "cam-hdmi", "name": "HDMI Capture", "captureCard": true})";
    }
    engine::sim::Scenario scenario;
    std::string error;
    ASSERT_TRUE(engine::sim::parseScenario(R"({"events": [)" + events + "]}", scenario, &error)) << error;
    engine_.loadScenario(scenario);
  }
  // The room's idle pump, every 100 ms.
  void run(platform::Duration d) {
    for (platform::Duration t{}; t < d; t += 100ms) {
      advance(100ms);
      engine_.IdleProcess();
    }
  }

  room::test::FakePeripheralsHost peripherals_;
  JRHdmiDevicePluginHelper hdmi_{peripherals_};
  MonitorDataHost dataHost_{hdmi_};
  JMPTDataHelper data_{dataHost_};
  engine::sim::SimEngine engine_;
  MeetingWindow window_;
};

TEST_F(CaptureCardWatchTest, PluggingALaptopInStartsALocalPresentationOnce) {
  script(2, 10s);
  run(10500ms);
  EXPECT_TRUE(window_.isBlackMagicDataAvailable());
  EXPECT_TRUE(hdmi_.isHdmiDataReady());
  EXPECT_THAT(peripherals_.take(), ElementsAre("startLocalPresentMeeting 30 '' YES YES 1",
                                               "goingToBeLocalShareMeetingAndSwitchUI YES YES YES"));
  EXPECT_TRUE(hdmi_.isAutoHdmiLocalSharingMeeting());

  run(10s);  // taken away
  EXPECT_FALSE(hdmi_.isHdmiDataReady());
  EXPECT_THAT(peripherals_.take(), IsEmpty());
  EXPECT_EQ(hdmi_.hdmiDataReadyTimeList().size(), 2u);
}

TEST_F(CaptureCardWatchTest, AnInputThatKeepsFlappingIsNoLongerWatched) {
  script(70, 2s);  // 60 reports within 120 s
  run(121s);
  EXPECT_FALSE(window_.isWatchingCaptureCard());
  EXPECT_EQ(hdmi_.hdmiDataReadyTimeList().size(), 60u);
  run(20s);
  EXPECT_EQ(hdmi_.hdmiDataReadyTimeList().size(), 60u) << "later reports are not passed on";
}

}  // namespace
}  // namespace host
