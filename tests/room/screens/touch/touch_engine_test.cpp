// The touch pages on the simulated engine: the keypad joins through the room's conference utility,
// the engine's call status drives the connecting page, and the meet-now page shows the signed-in
// room's name and personal meeting number. The engine is published as the host publishes it and its
// idle processing pumped every 100 ms on the manual clock.

#include <gtest/gtest.h>

#include "engine/sim/sim_engine.h"
#include "platform/commonkit/message_queue.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter_host.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/mx_pt_ui.h"
#include "room/usage/fake_usage_host.h"
#include "room/usage/usage_tracking_helper.h"
#include "support/recording_adapter_host.h"
#include "touch_test_support.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

class TouchEngineTest : public TouchWindowTest {
 protected:
  // One engine for the whole program: the usage-tracking facade keeps the engine it first met.
  static engine::sim::SimEngine& engine() {
    static auto* instance = new engine::sim::SimEngine();
    return *instance;
  }

  void SetUp() override {
    TouchWindowTest::SetUp();
    KitMQ_SetService(&service_);
    engine().publish(service_);
    engine::sim::Scenario scenario;
    scenario.signInMs = 0;
    scenario.joinMs = 500;
    scenario.roomName = "Aurora";
    scenario.roomMeetingId = 1234567890;
    engine().loadScenario(scenario);
    ui_ = std::make_unique<CMXPTUI>();
    ui_->InitModule();
    if (auto* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance()) facade->setHost(&adapterHost_);
    JRUsageTrackingHelper::setSharedHost(&usageHost_);
    pump_ = platform::mainQueue().scheduleRepeating(100ms, 100ms, 1ms, [] { engine().IdleProcess(); });
    engine().LoginWithToken(Kit::CSensitiveString(engine().scenario().token), "", 100);
    advance(300ms);
  }

  void TearDown() override {
    pump_.cancel();
    if (engine().record().callStatus != 0) engine().leaveMeeting();
    JRUsageTrackingHelper::setSharedHost(nullptr);
    if (auto* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance()) facade->setHost(nullptr);
    ui_.reset();
    engine().unpublish(service_);
    KitMQ_SetService(nullptr);
    TouchWindowTest::TearDown();
  }

  void type(const std::string& digits) {
    JMJoinMeetingViewController& keypad = *contents().joinMeetingViewController();
    for (char d : digits) keypad.keyFor(std::string(1, d))->performClick();
  }

  Kit::CKitMessageQueueService service_;
  std::unique_ptr<CMXPTUI> ui_;
  FakeUsageHost usageHost_;
  RecordingAdapterHost adapterHost_;
  platform::TimerHandle pump_;
};

TEST_F(TouchEngineTest, TheKeypadJoinsTheTypedNumberAndTheCallStatusDrivesTheConnectingPage) {
  touch_->onDovaBoxLoginFinshed();
  advance(JMRoomPTContentsMgr::kPostLoginDelay);
  toolbar().itemOfType(JMPTControllerToolbar::kItemJoin)->mouseDown();
  type("987654321");
  contents().joinMeetingViewController()->joinMeetingButton().performClick();
  advance(100ms);  // the engine reports that it connects
  EXPECT_EQ(engine().record().lastJoinName, "Dova");
  EXPECT_EQ(pages().selectedIdentifier(), JMRoomPTContentsMgr::kMeetingConnecting);
  EXPECT_EQ(connecting().meetingInfo().text(), "Connecting to meeting 987654321...");
  EXPECT_TRUE(connecting().connectingIndicator().isAnimating());
  EXPECT_TRUE(drewText(drawn(*touch_->window()), "Connecting to meeting 987654321..."));

  advance(600ms);  // ready in the meeting
  EXPECT_EQ(engine().record().activeMeetingNumber, 987654321);
  EXPECT_FALSE(connecting().connectingIndicator().isAnimating());
  EXPECT_TRUE(toolbar().itemOfType(JMPTControllerToolbar::kItemJoin)->isSelected());

  engine().leaveMeeting();
  advance(200ms);
  EXPECT_TRUE(toolbar().itemOfType(JMPTControllerToolbar::kItemMeetingList)->isSelected());
}

TEST_F(TouchEngineTest, AKeypadNumberTooLargeFor64BitsReachesNoMeeting) {
  type("99999999999999999999");
  contents().joinMeetingViewController()->joinMeetingButton().performClick();
  advance(1s);
  EXPECT_EQ(engine().record().callStatus, 0);
  EXPECT_NE(pages().selectedIdentifier(), JMRoomPTContentsMgr::kMeetingConnecting);
}

TEST_F(TouchEngineTest, SignInFillsTheMeetNowPageFromTheRoomsProfile) {
  JMRoomMeetNowViewController& meetNow = *contents().meetNowViewController();
  EXPECT_EQ(meetNow.roomName().text(), "");
  touch_->onDovaBoxLoginFinshed();
  EXPECT_EQ(meetNow.roomName().text(), "Device Name:        Aurora");
  EXPECT_EQ(meetNow.meetingID().text(), "Meeting Number:   123 456 7890");

  // Meet now starts an instant meeting: its number is not known, so the generic text.
  meetNow.meetNowButton().performClick();
  advance(100ms);
  EXPECT_EQ(pages().selectedIdentifier(), JMRoomPTContentsMgr::kMeetingConnecting);
  EXPECT_EQ(connecting().meetingInfo().text(), "Connecting to the meeting...");
  EXPECT_NE(engine().record().callStatus, 0);
}

}  // namespace
}  // namespace room::test
