// The facade finds the engine's usage log where the room binds the engine: through the engine sink,
// once, when the facade is made. A room module in process on the simulated engine.

#include <gtest/gtest.h>

#include "fake_usage_host.h"
#include "room/core/mx_pt_ui.h"
#include "room/module/room_fixture.h"
#include "room/usage/usage_event_center.h"
#include "room/usage/usage_tracking_helper.h"

namespace room::test {
namespace {

class UsageEngineBindingTest : public RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    engine_.usageLog().setWritesToLog(false);
  }
  FakeUsageHost host_;
};

TEST_F(UsageEngineBindingTest, AFacadeMadeBeforeTheEngineIsBoundStaysSilentForGood) {
  startModule();
  ASSERT_NE(CMXPTUI::GetInstance(), nullptr);
  JRUsageTrackingHelper early;  // the engine sink exists, the engine is not bound yet
  early.setHost(&host_);
  EXPECT_EQ(early.getUsageTrackingAPI(), nullptr);

  ASSERT_EQ(afterInit(), 0);
  ASSERT_NE(CMXPTUI::GetInstance()->GetPTAppApi(), nullptr);
  early.LogConfReady();
  EXPECT_TRUE(engine_.usageLog().events().empty()) << "binding later does not wake it";

  JRUsageTrackingHelper late;
  late.setHost(&host_);
  late.LogConfReady();
  ASSERT_EQ(engine_.usageLog().events().size(), 1u);
  EXPECT_EQ(engine_.usageLog().events()[0].subEvent, "Conf Ready");
  EXPECT_EQ(engine_.usageLog().events()[0].tag(11), "m-81");
}

TEST_F(UsageEngineBindingTest, AFacadeMadeWithoutAnEngineSinkIsSilent) {
  JRUsageTrackingHelper facade;  // no module yet: the engine sink logs its assertion and answers null
  EXPECT_EQ(facade.getUsageTrackingAPI(), nullptr);
}

// The room installs its own host while it exists; the shared facade and centre use whichever host is
// installed.
TEST_F(UsageEngineBindingTest, TheSharedFacadeAndCentreUseTheInstalledHost) {
  startModule();
  ASSERT_EQ(afterInit(), 0);
  ASSERT_NE(JRUsageTrackingHelper::sharedHost(), nullptr) << "the room's own";
  JRUsageTrackingHelper::setSharedHost(&host_);

  JRUsageEventCenter::shareInstance()->transpondDeviceConnectEvent(2);
  ASSERT_EQ(engine_.usageLog().events().size(), 1u);
  EXPECT_EQ(engine_.usageLog().events()[0].subEvent, "JRP Login");
  EXPECT_EQ(JRUsageTrackingHelper::sharedInstance()->host(), &host_);

  JRUsageTrackingHelper::setSharedHost(nullptr);
  JRUsageEventCenter::shareInstance()->transpondDeviceConnectEvent(2);
  EXPECT_EQ(engine_.usageLog().events().size(), 1u) << "without a host the shared facade is silent";
}

// The shared facade goes with the module: a module started again on another engine logs there, and
// nothing reaches the engine the first module was bound to.
TEST_F(UsageEngineBindingTest, TheSharedFacadeGoesWithTheModule) {
  startModule();
  ASSERT_EQ(afterInit(), 0);
  JRUsageTrackingHelper::setSharedHost(&host_);
  JRUsageTrackingHelper::sharedInstance()->LogConfReady();
  ASSERT_EQ(engine_.usageLog().events().size(), 1u);
  client_->DestroyUI(Kit::KitUIType{});
  client_.reset();

  engine::sim::SimEngine second;
  second.usageLog().setWritesToLog(false);
  engine_.unpublish(service_);
  second.publish(service_);
  startModule();
  ASSERT_EQ(afterInit(), 0);
  JRUsageTrackingHelper::setSharedHost(&host_);
  JRUsageTrackingHelper::sharedInstance()->LogConfReady();
  EXPECT_EQ(second.usageLog().events().size(), 1u);
  EXPECT_EQ(engine_.usageLog().events().size(), 1u);
  client_->DestroyUI(Kit::KitUIType{});
  client_.reset();
  second.unpublish(service_);
  engine_.publish(service_);
}

}  // namespace
}  // namespace room::test
