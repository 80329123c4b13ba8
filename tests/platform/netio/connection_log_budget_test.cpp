#include "platform/netio/connection_log_budget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/log_capture.h"
#include "tests/support/manual_time.h"

namespace {

using namespace std::chrono_literals;

class ConnectionLogBudgetTest : public room::test::ManualTimeTest {
 protected:
  static mvx::connection_log_budget::Limits limits() {
    mvx::connection_log_budget::Limits l;
    l.connectionsPerWindow = 3;
    l.window = 60s;
    l.peersTracked = 2;
    return l;
  }
  // How many of `n` connections from `peer` are to be logged.
  int admitted(mvx::connection_log_budget& budget, const std::string& peer, int n) {
    int logged = 0;
    for (int i = 0; i < n; ++i) logged += budget.admit(peer) ? 1 : 0;
    return logged;
  }
  room::test::LogCapture capture_;
};

// A peer's first connections in a window are logged; the rest are left out, counted in one line a
// second per peer (its address escaped); another peer keeps its own budget; a new window starts over.
TEST_F(ConnectionLogBudgetTest, APeerPastItsBudgetIsCountedInOneLineASecond) {
  mvx::connection_log_budget budget("Server::on_connect()", limits());
  EXPECT_EQ(admitted(budget, "10.0.0.1\nforged", 10), 3);
  EXPECT_EQ(admitted(budget, "10.0.0.2", 2), 2);
  EXPECT_TRUE(capture_.texts().empty());
  advance(999ms);
  EXPECT_TRUE(capture_.texts().empty());
  advance(1ms);
  EXPECT_EQ(capture_.texts(),
            (std::vector<std::string>{"Server::on_connect(), 7 more connections from 10.0.0.1\\nforged not logged"}));
  EXPECT_EQ(capture_.records()[0].severity, logging::LOG_WARNING);

  // Still within the window: left out again, and counted afresh.
  EXPECT_EQ(admitted(budget, "10.0.0.1\nforged", 2), 0);
  EXPECT_EQ(admitted(budget, "10.0.0.2", 2), 1);
  advance(1s);
  EXPECT_EQ(capture_.texts().size(), 3u);
  EXPECT_TRUE(capture_.contains("2 more connections from 10.0.0.1\\nforged not logged"));
  EXPECT_TRUE(capture_.contains("1 more connections from 10.0.0.2 not logged"));

  // Nothing left out: no line.
  advance(5s);
  EXPECT_EQ(capture_.texts().size(), 3u);

  // A new window: logged in full again.
  advance(60s);
  EXPECT_EQ(admitted(budget, "10.0.0.1\nforged", 3), 3);
}

// The peers remembered are bounded: a further peer, while every remembered one is within its window,
// is left out and counted with the other peers; once a window has passed its place is free.
TEST_F(ConnectionLogBudgetTest, PeersBeyondTheTrackedOnesCountTogether) {
  mvx::connection_log_budget budget("Server::on_connect()", limits());
  EXPECT_TRUE(budget.admit("a"));
  EXPECT_TRUE(budget.admit("b"));
  EXPECT_FALSE(budget.admit("c"));
  EXPECT_FALSE(budget.admit("d"));
  advance(1s);
  EXPECT_EQ(capture_.texts(),
            (std::vector<std::string>{"Server::on_connect(), 2 more connections from other peers not logged"}));
  advance(60s);
  EXPECT_TRUE(budget.admit("c"));
}

// The budget's pending line does not outlive it.
TEST_F(ConnectionLogBudgetTest, ABudgetGoneBeforeItsLineIsDueWritesNothing) {
  {
    mvx::connection_log_budget budget("Server::on_connect()", limits());
    admitted(budget, "10.0.0.1", 5);
  }
  advance(2s);
  EXPECT_TRUE(capture_.texts().empty());
}

}  // namespace
