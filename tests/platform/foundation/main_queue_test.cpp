#include "platform/foundation/main_queue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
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

TEST_F(MainQueueTest, ACancelledTimerLeavesTheQueueAtOnce) {
  auto& q = platform::mainQueue();
  // The pump waits ahead of the watchdog, so nothing behind it is due while it is re-armed.
  auto pump = q.scheduleRepeating(100ms, 100ms, 1ms, [] {});
  platform::TimerHandle watchdog;
  for (int i = 0; i < 1000; ++i) watchdog = q.scheduleAfter(10s, [] {});
  EXPECT_EQ(q.pendingTimers(), 2u);
  watchdog.cancel();
  EXPECT_EQ(q.pendingTimers(), 1u);
  EXPECT_FALSE(watchdog.active());
}

TEST_F(MainQueueTest, DestroyingAHandleFreesWhatItsCallCapturedAtOnce) {
  auto captured = std::make_shared<int>(7);
  {
    auto once = platform::mainQueue().scheduleAfter(10s, [captured] {});
    auto every = platform::mainQueue().scheduleRepeating(1s, 1s, 0ms, [captured] {});
    EXPECT_EQ(captured.use_count(), 3);
  }
  EXPECT_EQ(captured.use_count(), 1);
}

TEST_F(MainQueueTest, ARepeatingCallThatCancelsItselfKeepsItsStateUntilItReturns) {
  auto captured = std::make_shared<int>(7);
  platform::TimerHandle self;
  long seenDuringCall = 0;
  self = platform::mainQueue().scheduleRepeating(10ms, 10ms, 0ms, [&, captured] {
    self.cancel();
    seenDuringCall = captured.use_count();
  });
  advance(10ms);
  EXPECT_EQ(seenDuringCall, 2);
  EXPECT_EQ(captured.use_count(), 1);
  EXPECT_EQ(platform::mainQueue().pendingTimers(), 0u);
}

// Timers whose windows (deadline to deadline + leeway) overlap share one wake-up, at the last
// deadline that is still inside every window; none runs before its deadline or after its window.
struct CoalescingCase {
  const char* name;
  std::vector<std::pair<int, int>> timers;  // deadline and leeway, in ms
  std::vector<int> ranAt;                   // when each timer ran, in ms
  friend void PrintTo(const CoalescingCase& c, std::ostream* os) { *os << c.name; }
};

class MainQueueCoalescingTest : public ManualTimeTest, public ::testing::WithParamInterface<CoalescingCase> {};

TEST_P(MainQueueCoalescingTest, TimersRunTogetherWhereTheirWindowsOverlap) {
  const auto& c = GetParam();
  const auto start = clock().monotonic();
  std::vector<int> ranAt(c.timers.size(), -1);
  std::vector<platform::TimerHandle> handles;
  for (size_t i = 0; i < c.timers.size(); ++i) {
    const auto [deadline, leeway] = c.timers[i];
    // A repeating timer is the one that takes a leeway; it is cancelled after its first run.
    handles.push_back(platform::mainQueue().scheduleRepeating(
        std::chrono::milliseconds(deadline), 1h, std::chrono::milliseconds(leeway), [&, i] {
          ranAt[i] = static_cast<int>((clock().monotonic() - start) / 1ms);
          handles[i].cancel();
        }));
  }
  advance(10s);
  EXPECT_EQ(ranAt, c.ranAt);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, MainQueueCoalescingTest,
    ::testing::Values(
        CoalescingCase{"ALoneTimerRunsAtItsDeadline", {{100, 50}}, {100}},
        CoalescingCase{"AnEarlyTimerWaitsForOneInsideItsWindow", {{100, 50}, {120, 0}}, {120, 120}},
        CoalescingCase{"ATimerBeyondTheWindowRunsApart", {{100, 10}, {120, 0}}, {100, 120}},
        CoalescingCase{"TheNarrowestWindowDecides", {{100, 500}, {150, 10}, {170, 0}, {300, 0}}, {150, 150, 170, 300}},
        CoalescingCase{"NoLeewayMeansEachAtItsOwnTime", {{100, 0}, {101, 0}, {102, 0}}, {100, 101, 102}},
        CoalescingCase{"ThreeOverlappingWindowsShareOneWakeUp", {{100, 30}, {120, 30}, {125, 30}}, {125, 125, 125}},
        CoalescingCase{
            "OverlappingOnlyTheSecondWindowIsNotEnough", {{100, 30}, {120, 30}, {140, 30}}, {120, 120, 140}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainQueueTest, ARepeatingTimerKeepsItsBeatWhenItRunsLateInsideItsLeeway) {
  auto& q = platform::mainQueue();
  std::vector<int64_t> pumpRuns;
  // A 100 ms pump with 30 ms of leeway, and a 250 ms timer it can wait for.
  auto pump = q.scheduleRepeating(100ms, 100ms, 30ms, [&] { pumpRuns.push_back(clock().monotonic() / 1ms); });
  auto other = q.scheduleAfter(120ms, [] {});
  advance(400ms);
  EXPECT_EQ(pumpRuns, (std::vector<int64_t>{120, 200, 300, 400}));
}

// A timer that fell due several times while the queue could not run (a long stall, or hours passing at
// once) runs once for them all and then keeps its beat: an hourly timer stays on the hour.
TEST_F(MainQueueTest, ARepeatingTimerThatMissedRunsRunsOnceAndKeepsItsBeat) {
  auto& q = platform::mainQueue();
  std::vector<int64_t> runs;
  auto hourly = q.scheduleRepeating(1000ms, 1000ms, 1ms, [&] { runs.push_back(clock().monotonic() / 1ms); });
  clock().step(2500ms);  // due at 1000 and 2000 meanwhile
  advance(0ms);
  advance(1600ms);
  EXPECT_EQ(runs, (std::vector<int64_t>{2500, 3000, 4000}));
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

// ---- The queue's thread (the sequence check) ----

// Threads hand work to the queue with post(); it runs on the thread that runs the queue, and only that
// thread counts as the queue's. reset() frees the queue for the next thread.
TEST_F(MainQueueTest, PostedWorkFromOtherThreadsRunsOnTheQueuesThread) {
  auto& queue = platform::mainQueue();
  EXPECT_TRUE(queue.calledOnQueueThread());
  std::vector<bool> onQueueThread;
  std::thread poster([&] {
    EXPECT_FALSE(queue.calledOnQueueThread());
    queue.post([&] { onQueueThread.push_back(queue.calledOnQueueThread()); });
  });
  poster.join();
  EXPECT_TRUE(onQueueThread.empty());
  advance(0ms);
  EXPECT_EQ(onQueueThread, std::vector<bool>{true});

  queue.reset();
  bool taken = false;
  std::thread([&] { taken = queue.calledOnQueueThread(); }).join();
  EXPECT_TRUE(taken);
  EXPECT_FALSE(queue.calledOnQueueThread());
  queue.reset();
}

class MainQueueSequenceDeathTest : public ManualTimeTest {};

TEST_F(MainQueueSequenceDeathTest, RunningOrChangingTimersOffTheQueuesThreadFails) {
  struct Case {
    const char* what;
    std::function<void(platform::MainQueue&)> fromOtherThread;
  } cases[] = {
      {"a turn", [](platform::MainQueue& queue) { queue.poll(); }},
      {"a wait for work", [](platform::MainQueue& queue) { queue.runUntil([] { return true; }, 0ms); }},
      {"a new timer", [](platform::MainQueue& queue) { auto handle = queue.scheduleAfter(1s, [] {}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DEBUG_DEATH(
        {
          platform::MainQueue queue;
          queue.poll();  // the test's thread runs it
          std::thread([&] { c.fromOtherThread(queue); }).join();
        },
        "Check failed: impl_->onOwnerThread\\(\\)");
  }
}

TEST_F(MainQueueSequenceDeathTest, ATimerCancelledOffTheQueuesThreadFails) {
  EXPECT_DEBUG_DEATH(
      {
        platform::MainQueue queue;
        auto handle = queue.scheduleAfter(1s, [] {});
        std::thread([&] { handle.cancel(); }).join();
      },
      "Check failed: .*onOwnerThread");
}

TEST_F(MainQueueSequenceDeathTest, ATimerThatFiresWithoutItsCallFails) {
  // A timer whose call was taken (cancelled, ended with its owner) must never reach its deadline: a
  // debug build stops there; a release build drops that timer and the queue goes on with the next.
  EXPECT_DEBUG_DEATH(
      {
        auto handle = platform::mainQueue().scheduleAfter(1s, std::function<void()>());
        bool nextFired = false;
        auto next = platform::mainQueue().scheduleAfter(2s, [&] { nextFired = true; });
        advance(2s);
        EXPECT_TRUE(nextFired);
        EXPECT_FALSE(handle.active());
      },
      "Check failed: entry->fn");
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

TEST(MainQueueRealClock, ACancelledTimerNeverRunsAndAReAimedOneRunsOnTime) {
  platform::mainQueue().reset();
  bool early = false, late = false;
  auto cancelled = platform::mainQueue().scheduleAfter(1ms, [&] { early = true; });
  auto later = platform::mainQueue().scheduleAfter(20ms, [&] { late = true; });
  cancelled.cancel();
  EXPECT_EQ(platform::mainQueue().pendingTimers(), 1u);
  EXPECT_TRUE(platform::mainQueue().runUntil([&] { return late; }, 5s));
  EXPECT_FALSE(early);
}

TEST(MainQueueRealClock, StopEndsRunFromAPostedCall) {
  platform::mainQueue().reset();
  platform::mainQueue().post([] { platform::mainQueue().stop(); });
  platform::mainQueue().run();
  EXPECT_TRUE(platform::mainQueue().stopped());
  platform::mainQueue().reset();
}

}  // namespace
