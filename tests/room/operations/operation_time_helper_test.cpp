// The operation-hours object on the manual clock: televisions, black windows and controller dimming
// outside the hours once the room is absolutely idle, and everything undone when it is not.

#include <gtest/gtest.h>

#include "room/operations/cec_helper.h"
#include "room/operations/operation_time_helper.h"
#include "tests/room/operations/operations_fixture.h"

namespace room::test {
namespace {

// Puts a helper on a fake host and fake televisions, changes what the host reports, moves the
// clock so the helper's periodic tick sees it, then reads what was recorded. The tests start by
// signing in at 20:00 with a chosen options value and change idle time, alerts or the record only
// afterwards. The counters on the host and the CEC side are running totals, so an unchanged number
// means that nothing happened again.
constexpr int64_t kHour = 3600 * 1000;
// One bit a day, Sunday in bit 0 to Saturday in bit 6, so no day is out of service and only the
// time of day decides.
constexpr int64_t kAllDays = 0x7F;

class OperationTimeHelperTest : public OperationsFixture {
 protected:
  // The helper exists only after signInOutsideHours, so the null check lets the options loop call
  // this before its first sign-in.
  void destroyObjects() override {
    if (helper_) helper_->cleanup();
    helper_.reset();
  }
  // Hours 09:00 to 17:00 every day with the given options, the clock at 20:00 (outside), signed in,
  // and the CEC service up with its televisions counted.
  void signInOutsideHours(int64_t options) {
    // Hours are milliseconds since midnight. The record and the clock are set before the login
    // call, so the helper finds them in place when it starts.
    host_.operationTime = JROperationTime::operationTimeWithStart(9 * kHour, 17 * kHour, options, kAllDays);
    atLocal(kWednesdayMidnight, 20, 0);
    helper_ = std::make_unique<JROperationTimeHelper>(host_);
    helper_->onDovaBoxLoginFinshed();
    // Service start, the 5 s wait and the load's answer.
    advanceSeconds(6);
  }

  std::unique_ptr<JROperationTimeHelper> helper_;
};

// The power status reads 1 while nothing is managed, 2 with the televisions on and 3 in standby.
// Options 7 is the feature bit 1 plus televisions 2 plus dimming 4.
TEST_F(OperationTimeHelperTest, AbsolutelyIdleOutsideTheHoursPutsTheRoomToSleepAndAControllerCommandWakesIt) {
  signInOutsideHours(7);
  // Not idle long enough yet: the first tick powers the televisions on (they were not managed).
  EXPECT_EQ(helper_->tvPowerStatus(), 2);
  EXPECT_EQ(cec().televisionsOn(), 2);
  EXPECT_EQ(cec().powerOns(), 1);
  EXPECT_TRUE(helper_->isOutOfScheduledOperationTime());
  EXPECT_FALSE(helper_->isJRIdleOutOfOperationTime());

  // 18 minutes times 60 is 1080 s, and the limit itself already counts as absolutely idle.
  host_.idleSeconds = 1080;
  advanceSeconds(1.5);
  EXPECT_TRUE(helper_->isJRIdleOutOfOperationTime());
  EXPECT_EQ(helper_->tvPowerStatus(), 3);
  EXPECT_EQ(cec().standbys(), 1);
  EXPECT_EQ(cec().televisionsOn(), 0);
  EXPECT_EQ(host_.blackScreensDrawn, 1);
  EXPECT_EQ(host_.dimNotifications, std::vector<bool>{true});

  // Staying asleep repeats nothing.
  advanceSeconds(10);
  EXPECT_EQ(cec().standbys(), 1);
  EXPECT_EQ(host_.blackScreensDrawn, 1);

  // A controller command restarts the idle count: the next tick wakes everything.
  host_.idleSeconds = 0;
  advanceSeconds(1);
  EXPECT_FALSE(helper_->isJRIdleOutOfOperationTime());
  EXPECT_EQ(helper_->tvPowerStatus(), 2);
  EXPECT_EQ(cec().televisionsOn(), 2);
  EXPECT_EQ(host_.blackScreensDismissed, 1);
  EXPECT_EQ(host_.dimNotifications, (std::vector<bool>{true, false}));
  // Comparing the whole list fixes the order and also shows that no call came twice during the ten
  // seconds asleep.
  EXPECT_EQ(host_.calls,
            (std::vector<std::string>{"onOperationTimeEndTime", "enteringIdleOutOfHours", "leavingIdleOutOfHours"}));
}

// The reported idle time has to stay put while the clock moves: growing with these five seconds it
// would reach 1084 and pass the limit.
TEST_F(OperationTimeHelperTest, IdleOneSecondShortOfEighteenMinutesIsNotAbsolutelyIdle) {
  signInOutsideHours(7);
  host_.idleSeconds = 1079;
  advanceSeconds(5);
  EXPECT_EQ(helper_->tvPowerStatus(), 2);
  EXPECT_EQ(host_.blackScreensDrawn, 0);
  EXPECT_TRUE(host_.dimNotifications.empty());
}

// Each case sets exactly one of the flags, so a failure points at the one condition that no longer
// keeps the room awake.
struct BlockingCase {
  const char* name;
  bool alert;
  bool notification;
  bool withinHours;
};

class OperationTimeNotAbsolutelyIdle : public OperationTimeHelperTest,
                                       public ::testing::WithParamInterface<BlockingCase> {};

TEST_P(OperationTimeNotAbsolutelyIdle, KeepsTheRoomAwake) {
  const BlockingCase& c = GetParam();
  signInOutsideHours(7);
  host_.meetingAlertShowing = c.alert;
  host_.notificationShowing = c.notification;
  if (c.withinHours) atLocal(kWednesdayMidnight, 12, 0);
  // Far beyond the 1080 s limit, so idle time cannot be what keeps the room awake here.
  host_.idleSeconds = 5000;
  advanceSeconds(3);
  EXPECT_EQ(helper_->tvPowerStatus(), 2) << c.name;
  EXPECT_EQ(cec().standbys(), 0) << c.name;
  EXPECT_EQ(host_.blackScreensDrawn, 0) << c.name;
  EXPECT_TRUE(host_.dimNotifications.empty()) << c.name;
  // An alert or a notification blocks the sleep without changing the schedule: the room still
  // counts as outside its hours.
  EXPECT_EQ(helper_->isOutOfScheduledOperationTime(), !c.withinHours) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, OperationTimeNotAbsolutelyIdle,
                         ::testing::Values(BlockingCase{"meeting alert", true, false, false},
                                           BlockingCase{"notification window", false, true, false},
                                           BlockingCase{"within the hours", false, false, true}));

// Options 5 is the feature bit 1 plus dimming 4. One power-on is expected even without the
// television bit, the same count the first test sees after sign-in; the missing bit shows in the
// absent standby and black windows.
TEST_F(OperationTimeHelperTest, DimmingOnlyNeverTouchesTheTelevisionsOrTheBlackWindows) {
  signInOutsideHours(5);
  host_.idleSeconds = 2000;
  advanceSeconds(3);
  EXPECT_EQ(cec().powerOns(), 1);
  EXPECT_EQ(cec().standbys(), 0);
  EXPECT_EQ(host_.blackScreensDrawn, 0);
  EXPECT_EQ(host_.dimNotifications, std::vector<bool>{true});
}

TEST_F(OperationTimeHelperTest, OptionsWithoutBothActionsOrWithoutTheFeatureCheckNothing) {
  // 1 is the feature with no action; 2, 4 and 6 are actions without the feature bit.
  for (int64_t options : {1, 2, 4, 6}) {
    SCOPED_TRACE(options);
    destroyObjects();
    signInOutsideHours(options);
    host_.idleSeconds = 2000;
    advanceSeconds(3);
    EXPECT_FALSE(helper_->isChecking());
    EXPECT_EQ(helper_->tvPowerStatus(), 1);
    EXPECT_EQ(host_.blackScreensDrawn, 0);
  }
  // Read after the loop, so the zeros cover all four sign-ins.
  EXPECT_EQ(cec().powerOns(), 0);
  EXPECT_EQ(cec().standbys(), 0);
}

TEST_F(OperationTimeHelperTest, SignOutWhileAsleepUndoesEverything) {
  signInOutsideHours(7);
  host_.idleSeconds = 1080;
  advanceSeconds(2);
  ASSERT_EQ(helper_->tvPowerStatus(), 3);
  helper_->onDovaBoxLogoutFinshed();
  advanceSeconds(1);
  EXPECT_FALSE(helper_->isChecking());
  // Signing out ends in 1, not 2: the televisions are switched back on, but are no longer managed.
  EXPECT_EQ(helper_->tvPowerStatus(), 1);
  EXPECT_EQ(cec().televisionsOn(), 2);
  EXPECT_EQ(host_.blackScreensDismissed, 1);
  EXPECT_EQ(host_.dimNotifications, (std::vector<bool>{true, false}));
  // The clock still stands past 17:00, so this false comes from the sign-out and not from the
  // time.
  EXPECT_FALSE(helper_->isOutOfScheduledOperationTime());
  EXPECT_FALSE(helper_->isJRIdleOutOfOperationTime());
  EXPECT_EQ(host_.calls.back(), "leavingIdleOutOfHours");
}

TEST_F(OperationTimeHelperTest, TheSameRecordAgainKeepsCheckingAndANewOneThatNeedsNoCheckStopsIt) {
  signInOutsideHours(7);
  helper_->onUserOptionUpdated();
  EXPECT_TRUE(helper_->isChecking());
  // Only the options differ from the record before, 1 instead of 7; hours and days stay the same.
  // The check stops within the update call, with no tick needed.
  host_.operationTime = JROperationTime::operationTimeWithStart(9 * kHour, 17 * kHour, 1, kAllDays);
  helper_->onUserOptionUpdated();
  EXPECT_FALSE(helper_->isChecking());
  EXPECT_EQ(helper_->tvPowerStatus(), 1);
}

TEST_F(OperationTimeHelperTest, AReconnectedControllerHearsTheDimStateAgain) {
  signInOutsideHours(7);
  helper_->onControllerReconnected();
  EXPECT_EQ(host_.dimNotifications, std::vector<bool>{false});
  host_.idleSeconds = 1080;
  advanceSeconds(1);
  helper_->onControllerReconnected();
  // The first and last entries come from the two reconnects, each repeating the current state; the
  // middle one is the tick that put the room to sleep.
  EXPECT_EQ(host_.dimNotifications, (std::vector<bool>{false, true, true}));
}

TEST_F(OperationTimeHelperTest, AScreenChangeRedrawsTheBlackWindowsWhileAsleep) {
  signInOutsideHours(7);
  host_.idleSeconds = 1080;
  advanceSeconds(1);
  ASSERT_EQ(host_.blackScreensDrawn, 1);
  helper_->relayoutForScreenChange();
  EXPECT_EQ(host_.blackScreensDrawn, 2);
  // The clock does not move after this, so the dismissal comes from the relayout call itself,
  // which looks at the idle time again instead of just redrawing.
  host_.idleSeconds = 0;
  helper_->relayoutForScreenChange();
  EXPECT_EQ(host_.blackScreensDismissed, 1);
}

}  // namespace
}  // namespace room::test
