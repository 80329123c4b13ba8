#include "platform/jcommonui/tick_sources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/manual_time.h"

namespace {

using namespace std::chrono_literals;

struct RecordingSink : JRCommonTimerSinkProtocol {
  RecordingSink(std::string n, int64_t every, std::vector<std::string>* log)
      : name(std::move(n)), interval(every), calls(log) {}
  void onTimerFired(int64_t tick) override {
    calls->push_back(name + "@" + std::to_string(tick));
    if (onCall) onCall();
  }
  int64_t checkTimeIntervalInSeconds() override { return interval; }
  std::string name;
  int64_t interval;
  std::vector<std::string>* calls;
  std::function<void()> onCall;
};

class SecondTicksTest : public room::test::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    JRSecondBasedTimerHelper::initJRSecondBasedTimerHelper();
  }
  void TearDown() override {
    source()->removeSink(&a_);
    source()->removeSink(&b_);
    source()->removeSink(&c_);
    JRSecondBasedTimerHelper::unInitJRSecondBasedTimerHelper();
    ManualTimeTest::TearDown();
  }
  static JRSecondBasedTimerHelper* source() { return JRSecondBasedTimerHelper::sharedInstance(); }

  std::vector<std::string> calls_;
  RecordingSink a_{"a", 1, &calls_};
  RecordingSink b_{"b", 2, &calls_};
  RecordingSink c_{"c", 1, &calls_};
};

TEST_F(SecondTicksTest, EachReceiverIsCalledOnTheTicksItsIntervalAsksFor) {
  source()->addSink(&a_);
  source()->addSink(&b_);
  source()->addSink(&a_);  // a second registration changes nothing
  EXPECT_EQ(source()->sinkCount(), 2u);
  calls_.clear();
  advance(999ms);
  EXPECT_TRUE(calls_.empty());
  // The tick count runs on from earlier tests, so compare the pattern of the next four ticks.
  advance(4s);
  ASSERT_EQ(calls_.size(), 6u);
  EXPECT_EQ(std::count_if(calls_.begin(), calls_.end(), [](const auto& c) { return c[0] == 'a'; }), 4);
  EXPECT_EQ(std::count_if(calls_.begin(), calls_.end(), [](const auto& c) { return c[0] == 'b'; }), 2);
}

TEST_F(SecondTicksTest, AReceiverMayRemoveItselfAndOthersDuringATick) {
  source()->addSink(&a_);
  source()->addSink(&b_);
  source()->addSink(&c_);
  a_.interval = b_.interval = c_.interval = 1;
  a_.onCall = [&] {
    source()->removeSink(&a_);
    source()->removeSink(&b_);
  };
  advance(1s);
  ASSERT_EQ(calls_.size(), 2u);  // a, then c; b was removed before its turn
  EXPECT_EQ(calls_[0][0], 'a');
  EXPECT_EQ(calls_[1][0], 'c');
  EXPECT_EQ(source()->sinkCount(), 1u);
  calls_.clear();
  advance(1s);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0][0], 'c');
}

// Time that passes while the source cannot tick (a stalled queue, a machine that slept, time made to
// pass at once) counts: at its next tick every receiver whose interval came round on the way is called
// once, with the count of the seconds that passed, and the beat goes on from there.
TEST_F(SecondTicksTest, ASpanWithoutTicksCallsEachReceiverDueOnTheWayOnce) {
  a_.interval = 10;
  b_.interval = 1000;
  source()->addSink(&a_);
  source()->addSink(&b_);
  calls_.clear();
  clock().step(600s);
  advance(1s);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0][0], 'a');
  calls_.clear();
  advance(10s);
  EXPECT_EQ(calls_.size(), 1u);
}

TEST_F(SecondTicksTest, StoppedSourceCallsNobody) {
  source()->addSink(&a_);
  JRSecondBasedTimerHelper::unInitJRSecondBasedTimerHelper();
  EXPECT_FALSE(source()->running());
  advance(5s);
  EXPECT_TRUE(calls_.empty());
}

class MinuteClockTest : public room::test::ManualTimeTest {};

TEST_F(MinuteClockTest, CallsItsReceiversAtTheStartOfEveryWallMinute) {
  std::vector<std::string> calls;
  RecordingSink sink{"m", 1, &calls};
  std::vector<int64_t> secondsIntoMinute;
  sink.onCall = [&] {
    secondsIntoMinute.push_back(
        std::chrono::duration_cast<std::chrono::seconds>(clock().wallNow().time_since_epoch()).count() % 60);
  };
  clock().step(25s);  // 09:00:25
  auto* minutes = JRMinuteClockTimerHelper::sharedInstance();
  minutes->addSink(&sink);
  JRMinuteClockTimerHelper::initJRMinuteClockTimerHelper();
  advance(34s);
  EXPECT_TRUE(calls.empty());
  advance(1s);
  EXPECT_EQ(calls.size(), 1u);
  advance(2min);
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_EQ(secondsIntoMinute, (std::vector<int64_t>{0, 0, 0}));
  minutes->removeSink(&sink);
  advance(1min);
  EXPECT_EQ(calls.size(), 3u);
  JRMinuteClockTimerHelper::unInitJRMinuteClockTimerHelper();
}

}  // namespace
