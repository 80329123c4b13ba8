#include "daemon/log_budget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/log_capture.h"
#include "tests/support/manual_time.h"

namespace {

using namespace std::chrono_literals;

class LogBudgetTest : public room::test::ManualTimeTest {
 protected:
  int allowed(roomd::LogBudget& budget, int n) {
    int logged = 0;
    for (int i = 0; i < n; ++i) logged += budget.allow() ? 1 : 0;
    return logged;
  }
  // The messages the count lines written so far say were left out.
  uint64_t counted() const {
    const std::string prefix = "the log lines of ";
    uint64_t total = 0;
    for (const auto& text : capture_.texts()) {
      if (text.rfind(prefix, 0) != 0) continue;
      total += std::stoull(text.substr(prefix.size()));
    }
    return total;
  }
  room::test::LogCapture capture_;
};

// A flood that stops (no later message of the kind ever comes) is counted by itself a few seconds on,
// in one warning, and nothing more is written after it.
TEST_F(LogBudgetTest, AFloodThatStopsIsCountedByItselfSoonAfter) {
  roomd::LogBudget budget(3, "connections of uid 65534");
  EXPECT_EQ(allowed(budget, 100), 3);
  advance(roomd::LogBudget::kCountAfter - 1ms);
  EXPECT_TRUE(capture_.texts().empty());
  advance(1ms);
  ASSERT_EQ(capture_.texts(), (std::vector<std::string>{"the log lines of 97 connections of uid 65534 were left out"}));
  EXPECT_EQ(capture_.records()[0].severity, logging::LOG_WARNING);
  advance(1min);
  EXPECT_EQ(capture_.texts().size(), 1u);
}

// A flood that lasts: at most one count line every few seconds, the last one written a few seconds
// after the flood's end, and every message either logged or counted once.
TEST_F(LogBudgetTest, ALastingFloodWritesAFewCountLinesThatAddUp) {
  roomd::LogBudget budget;
  int logged = 0;
  constexpr int kMessages = 2000;  // one every 10 ms for 20 s
  for (int i = 0; i < kMessages; ++i) {
    logged += budget.allow() ? 1 : 0;
    advance(10ms);
  }
  EXPECT_EQ(logged, 3 * 20);
  EXPECT_LE(capture_.texts().size(), 20s / roomd::LogBudget::kCountAfter + 1);
  EXPECT_GE(capture_.texts().size(), 20s / roomd::LogBudget::kCountAfter - 1);
  advance(roomd::LogBudget::kCountAfter);
  EXPECT_EQ(counted() + static_cast<uint64_t>(logged), static_cast<uint64_t>(kMessages));
  EXPECT_EQ(budget.owed(), 0u);
}

// Where the owner cannot wait (a connection's close, the daemon's end, a budget that goes), the count
// owed is written at once, and only once; nothing owed writes nothing.
TEST_F(LogBudgetTest, TheCountOwedIsWrittenAtOnceWhenTheOwnerFlushesOrGoes) {
  {
    roomd::LogBudget budget;
    allowed(budget, 3);
    budget.flush();
    EXPECT_TRUE(capture_.texts().empty());
    allowed(budget, 300);
    budget.flush();
    EXPECT_EQ(capture_.texts(),
              (std::vector<std::string>{"the log lines of 300 messages of this connection were left out"}));
    advance(1min);
    EXPECT_EQ(capture_.texts().size(), 1u);
    allowed(budget, 5);
  }
  EXPECT_EQ(capture_.texts().size(), 2u);
  EXPECT_TRUE(capture_.contains("the log lines of 2 messages of this connection were left out"));
  advance(1min);  // the gone budget's timer does not run
  EXPECT_EQ(capture_.texts().size(), 2u);
}

}  // namespace
