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

// The one test of this program that makes the process-wide facade: it must outlive nothing it uses.
TEST_F(UsageEngineBindingTest, TheSharedFacadeAndCentreUseTheInstalledHost) {
  JRUsageTrackingHelper::setSharedHost(&host_);
  startModule();
  ASSERT_EQ(afterInit(), 0);

  JRUsageEventCenter::shareInstance()->transpondDeviceConnectEvent(2);
  ASSERT_EQ(engine_.usageLog().events().size(), 1u);
  EXPECT_EQ(engine_.usageLog().events()[0].subEvent, "JRP Login");
  EXPECT_EQ(JRUsageTrackingHelper::sharedInstance()->host(), &host_);

  JRUsageTrackingHelper::setSharedHost(nullptr);
  JRUsageEventCenter::shareInstance()->transpondDeviceConnectEvent(2);
  EXPECT_EQ(engine_.usageLog().events().size(), 1u) << "without a host the shared facade is silent";
  // The shared facade keeps the engine's usage log of this test's engine; nothing may use it after.
  JRUsageTrackingHelper::sharedInstance()->cleanup();
}

}  // namespace
}  // namespace room::test
