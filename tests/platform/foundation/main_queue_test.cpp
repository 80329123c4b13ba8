#include "platform/foundation/main_queue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/foundation/delayed_calls.h"
#include "support/manual_time.h"

namespace {

using namespace std::chrono_literals;
using room::test::ManualTimeTest;

class MainQueueTest : public ManualTimeTest {};

TEST_F(MainQueueTest, TimersFireInDeadlineOrderAtTheirOwnTime) {
  std::vector<std::string> fired;
  auto& q = platform::mainQueue();
  auto late = q.scheduleAfter(300ms, [&] { fired.push_back("late@" + std::to_string(clock().monotonic() / 1ms)); });
  auto early = q.scheduleAfter(100ms, [&] { fired.push_back("early@" + std::to_string(clock().monotonic() / 1ms)); });
  auto tie = q.scheduleAfter(100ms, [&] { fired.push_back("tie"); });
  advance(99ms);
  EXPECT_TRUE(fired.empty());
  advance(1s);
  EXPECT_EQ(fired, (std::vector<std::string>{"early@100", "tie", "late@300"}));
  EXPECT_FALSE(early.active());
}

TEST_F(MainQueueTest, RepeatingTimerTicksUntilItsHandleGoes) {
  int ticks = 0;
  {
    auto t = platform::mainQueue().scheduleRepeating(100ms, 100ms, 1ms, [&] { ++ticks; });
    advance(99ms);
    EXPECT_EQ(ticks, 0);
    advance(1ms);
    EXPECT_EQ(ticks, 1);
    advance(1s);
    EXPECT_EQ(ticks, 11);
  }
  advance(1s);
  EXPECT_EQ(ticks, 11);
  EXPECT_EQ(platform::mainQueue().pendingTimers(), 0u);
}

TEST_F(MainQueueTest, CallMayCancelItselfAndScheduleOthers) {
  int a = 0, b = 0;
  platform::TimerHandle self;
  platform::TimerHandle other;
  self = platform::mainQueue().scheduleRepeating(10ms, 10ms, 0ms, [&] {
    ++a;
    self.cancel();
    other = platform::mainQueue().scheduleAfter(5ms, [&] { ++b; });
  });
  advance(100ms);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
}

TEST_F(MainQueueTest, PostedWorkRunsDuringAdvance) {
  int n = 0;
  platform::mainQueue().post([&] { ++n; });
  advance(0ms);
  EXPECT_EQ(n, 1);
}

TEST_F(MainQueueTest, DelayedCallsCancelByTargetAndBySelector) {
  auto& calls = platform::DelayedCalls::shared();
  int objectA = 0, objectB = 0;
  std::vector<std::string> ran;
  calls.perform(&objectA, "refresh", 1s, [&] { ran.push_back("A.refresh"); });
  calls.perform(&objectA, "close", 1s, [&] { ran.push_back("A.close"); });
  calls.perform(&objectB, "refresh", 1s, [&] { ran.push_back("B.refresh"); });
  calls.cancelPrevious(&objectA, "refresh");
  EXPECT_EQ(calls.pending(&objectA), 1u);
  calls.cancelPrevious(&objectB);
  advance(2s);
  EXPECT_EQ(ran, std::vector<std::string>{"A.close"});
  EXPECT_EQ(calls.pending(&objectA), 0u);
}

TEST(WallTimeTest, TimesFromOtherComponentsAreClampedNotOverflowed) {
  using namespace std::chrono;
  EXPECT_EQ(platform::wallTimeFromSeconds(86400).time_since_epoch(), seconds(86400));
  EXPECT_EQ(platform::wallTimeFromMilliseconds(1500.0).time_since_epoch(), milliseconds(1500));
  const auto far = platform::wallTimeFromSeconds(20'000'000'000);  // beyond the year 2262
  EXPECT_GT(far, platform::wallTimeFromSeconds(9'000'000'000));
  EXPECT_LT(platform::wallTimeFromSeconds(-20'000'000'000), platform::WallTime{});
  EXPECT_EQ(platform::wallTimeFromMilliseconds(1e300), platform::wallTimeFromSeconds(INT64_MAX));
}

TEST(MainQueueRealClock, RunUntilSeesATimerFireInRealTime) {
  platform::mainQueue().reset();
  bool fired = false;
  auto t = platform::mainQueue().scheduleAfter(5ms, [&] { fired = true; });
  EXPECT_TRUE(platform::mainQueue().runUntil([&] { return fired; }, 5s));
}

TEST(MainQueueRealClock, StopEndsRunFromAPostedCall) {
  platform::mainQueue().reset();
  platform::mainQueue().post([] { platform::mainQueue().stop(); });
  platform::mainQueue().run();
  EXPECT_TRUE(platform::mainQueue().stopped());
  platform::mainQueue().reset();
}

}  // namespace
