// The idle-status object on the manual clock: what makes the room busy, and from when the idle
// interval counts.

#include <gtest/gtest.h>

#include "room/operations/room_idle_status_helper.h"
#include "tests/room/operations/operations_fixture.h"

namespace room::test {
namespace {

class IdleStatusTest : public OperationsFixture {
 protected:
  void destroyObjects() override {
    if (idle_) idle_->cleanup();
    idle_.reset();
  }
  void SetUp() override {
    OperationsFixture::SetUp();
    idle_ = std::make_unique<JRRoomIdleStatusHelper>(host_);
  }
  std::unique_ptr<JRRoomIdleStatusHelper> idle_;
};

struct IdleBusyCase {
  const char* name;
  void (*makeBusy)(FakeOperationsHost&);
};

class IdleStatusBusy : public IdleStatusTest, public ::testing::WithParamInterface<IdleBusyCase> {};

TEST_P(IdleStatusBusy, IsNotIdleAndTheCountRestarts) {
  idle_->onDovaBoxLoginFinshed();
  advanceSeconds(100);
  EXPECT_TRUE(idle_->isJRIdleNow());
  EXPECT_NEAR(idle_->getJRIdleInterval(), 100, 0.01);
  GetParam().makeBusy(host_);
  EXPECT_FALSE(idle_->isJRIdleNow());
  EXPECT_EQ(idle_->getJRIdleInterval(), 0);
  advanceSeconds(30);
  host_ = FakeOperationsHost{};
  // The last tick that found the room busy came at most a second ago.
  EXPECT_TRUE(idle_->isJRIdleNow());
  EXPECT_LE(idle_->getJRIdleInterval(), 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IdleStatusBusy,
    ::testing::Values(IdleBusyCase{"meeting", [](FakeOperationsHost& h) { h.enteringOrInMeeting = true; }},
                      IdleBusyCase{"phone", [](FakeOperationsHost& h) { h.sipCalling = true; }},
                      IdleBusyCase{"screenShare", [](FakeOperationsHost& h) { h.screenShareClient = true; }},
                      IdleBusyCase{"incomingCall", [](FakeOperationsHost& h) { h.incomingCalls = 1; }}),
    [](const ::testing::TestParamInfo<IdleBusyCase>& info) { return std::string(info.param.name); });

TEST_F(IdleStatusTest, AControllerCommandOrTheMouseRestartsTheCount) {
  idle_->onDovaBoxLoginFinshed();
  advanceSeconds(2000);
  idle_->onCommandReceived();
  advanceSeconds(5);
  EXPECT_NEAR(idle_->getJRIdleInterval(), 5, 0.01);
  idle_->onMouseStartMoving();
  EXPECT_NEAR(idle_->getJRIdleInterval(), 0, 0.01);
}

TEST_F(IdleStatusTest, AfterSignOutNoTickMovesTheCount) {
  idle_->onDovaBoxLoginFinshed();
  advanceSeconds(10);
  idle_->onDovaBoxLogoutFinshed();
  host_.enteringOrInMeeting = true;
  advanceSeconds(50);
  // No tick saw the meeting: once it is over, the count still runs from sign-out.
  host_.enteringOrInMeeting = false;
  EXPECT_NEAR(idle_->getJRIdleInterval(), 50, 0.01);
}

}  // namespace
}  // namespace room::test
