// The room's CEC object against the simulated engine's CEC service, on the manual clock: requests
// kept until the televisions are counted, a load without televisions, a hanging service unfrozen
// after 300 s, and a service that keeps stopping.

#include <gtest/gtest.h>

#include "room/operations/cec_helper.h"
#include "tests/room/operations/operations_fixture.h"

namespace room::test {
namespace {

class CecHelperTest : public OperationsFixture {
 protected:
  void destroyObjects() override {
    if (helper_) helper_->cleanup();
    helper_.reset();
  }
  engine::sim::Scenario scenario() override {
    engine::sim::Scenario s;
    s.cec.televisions = televisions_;
    s.cec.frozen = frozen_;
    return s;
  }
  void start() {
    engine().loadScenario(scenario());
    helper_ = std::make_unique<JRCECHelper>(host_);
    helper_->initCECService();
  }
  // The service reports it started (0.3 s) and the load is due 5 s after that.
  void untilLoaded() { advanceSeconds(6); }

  int32_t televisions_ = 2;
  bool frozen_ = false;
  std::unique_ptr<JRCECHelper> helper_;
};

TEST_F(CecHelperTest, APowerRequestBeforeTheLoadIsCarriedOutOnceTheTelevisionsAreCounted) {
  start();
  EXPECT_FALSE(helper_->standbyAllDevices());
  EXPECT_EQ(helper_->cachedRequest(), 2);
  EXPECT_EQ(cec().standbys(), 0);
  untilLoaded();
  EXPECT_EQ(helper_->cecDeviceCounts(), 2u);
  EXPECT_EQ(cec().standbys(), 1);
  EXPECT_EQ(cec().televisionsOn(), 0);
  EXPECT_EQ(helper_->cachedRequest(), 0);
  // The controllers heard the new count.
  EXPECT_EQ(host_.screenInfoUpdates, 1);
  // Standby leaves the displays alone; a power-on wakes them before the televisions come on.
  EXPECT_EQ(host_.displayWakes, 0);
  EXPECT_TRUE(helper_->powerOnAllDevices());
  EXPECT_EQ(host_.displayWakes, 1);
  advanceSeconds(1);
  EXPECT_EQ(cec().televisionsOn(), 2);
}

TEST_F(CecHelperTest, OnlyTheLatestRequestBeforeTheLoadIsKept) {
  start();
  helper_->powerOnAllDevices();
  helper_->standbyAllDevices();
  untilLoaded();
  EXPECT_EQ(cec().powerOns(), 0);
  EXPECT_EQ(cec().standbys(), 1);
}

TEST_F(CecHelperTest, ALoadWithoutTelevisionsSwitchesCecOffForGood) {
  televisions_ = 0;
  start();
  helper_->powerOnAllDevices();
  untilLoaded();
  EXPECT_FALSE(helper_->devicesSupportCEC());
  EXPECT_EQ(helper_->cachedRequest(), 0);
  EXPECT_EQ(helper_->cecDeviceCounts(), 0u);
  // The service is stopped on the next pass.
  EXPECT_FALSE(cec().running());
  EXPECT_FALSE(helper_->powerOnAllDevices());
  EXPECT_FALSE(helper_->standbyAllDevices());
  EXPECT_EQ(helper_->cachedRequest(), 0);
  EXPECT_EQ(cec().powerOns(), 0);
  EXPECT_EQ(cec().standbys(), 0);
}

TEST_F(CecHelperTest, AHangingServiceIsUnfrozenThreeHundredSecondsAfterTheLatestRequest) {
  start();
  untilLoaded();
  cec().freeze();
  helper_->powerOnAllDevices();
  advanceSeconds(200);
  helper_->powerOnAllDevices();
  advanceSeconds(299);
  EXPECT_EQ(cec().unfreezes(), 0);
  advanceSeconds(2);
  EXPECT_EQ(cec().unfreezes(), 1);
  advanceSeconds(600);
  EXPECT_EQ(cec().unfreezes(), 1);
}

TEST_F(CecHelperTest, AnAnsweredRequestIsNotUnfrozen) {
  start();
  untilLoaded();
  helper_->standbyAllDevices();
  advanceSeconds(400);
  EXPECT_EQ(cec().unfreezes(), 0);
}

TEST_F(CecHelperTest, AServiceThatHangsFromTheStartIsUnfrozenWhenItsLoadGoesUnanswered) {
  frozen_ = true;
  start();
  advanceSeconds(5.5 + 299);
  EXPECT_EQ(cec().unfreezes(), 0);
  advanceSeconds(2);
  EXPECT_EQ(cec().unfreezes(), 1);
}

TEST_F(CecHelperTest, AStopCancelsThePendingLoadAndForgetsTheTelevisions) {
  start();
  advanceSeconds(1);
  ASSERT_TRUE(helper_->isAssistantServiceReady());
  cec().stopByItself(false, 0);
  advanceSeconds(10);
  EXPECT_FALSE(helper_->isAssistantServiceReady());
  EXPECT_EQ(cec().loads(), 0);
  EXPECT_EQ(helper_->crashCount(), 1);
}

TEST_F(CecHelperTest, AfterTwoStopsTheRestartedServiceIsNoLongerAccepted) {
  start();
  untilLoaded();
  cec().stopByItself(true, 1000);
  advanceSeconds(2);
  EXPECT_EQ(helper_->cecDeviceCounts(), 0u);
  // The first restart is accepted and loads again.
  untilLoaded();
  EXPECT_EQ(cec().loads(), 2);
  EXPECT_EQ(helper_->cecDeviceCounts(), 2u);
  cec().stopByItself(true, 1000);
  advanceSeconds(8);
  EXPECT_EQ(helper_->crashCount(), 2);
  EXPECT_FALSE(helper_->isAssistantServiceReady());
  EXPECT_EQ(cec().loads(), 2);
  EXPECT_FALSE(helper_->powerOnAllDevices());
  EXPECT_EQ(helper_->cachedRequest(), 1);
}

TEST_F(CecHelperTest, CleanupStopsTheServiceAndClearsTheListener) {
  start();
  untilLoaded();
  helper_->cleanup();
  EXPECT_FALSE(cec().running());
  EXPECT_FALSE(cec().hasListener());
}

}  // namespace
}  // namespace room::test
