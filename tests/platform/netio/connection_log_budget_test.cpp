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
// second (the peer's address escaped); another peer keeps its own budget; a new window starts over.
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

  // Still within the window: left out again, and counted afresh, every peer in one line.
  EXPECT_EQ(admitted(budget, "10.0.0.1\nforged", 2), 0);
  EXPECT_EQ(admitted(budget, "10.0.0.2", 2), 1);
  advance(1s);
  EXPECT_EQ(capture_.texts().size(), 2u);
  EXPECT_TRUE(capture_.contains(
      "Server::on_connect(), 3 more connections from 2 peers not logged, the most from 10.0.0.1\\nforged (2)"));

  // Nothing left out: no line.
  advance(5s);
  EXPECT_EQ(capture_.texts().size(), 2u);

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

// Strangers from a thousand addresses, each connecting once a second: every address is within its own
// budget, yet the listener logs only a burst and then a few connections a second, and writes one line
// a second for all of them together. The log's growth does not depend on how many addresses there are.
TEST_F(ConnectionLogBudgetTest, ManyPeersGetAFewFullConnectionsASecondAndOneLineTogether) {
  mvx::connection_log_budget::Limits l;  // the listener's own limits
  mvx::connection_log_budget budget("Server::on_connect()", l);
  constexpr int kPeers = 1000;
  constexpr int kSeconds = 10;
  int logged = 0;
  for (int second = 0; second < kSeconds; ++second) {
    for (int peer = 0; peer < kPeers; ++peer) logged += budget.admit("127.0.3." + std::to_string(peer)) ? 1 : 0;
    advance(1s);
  }
  EXPECT_LE(logged, l.overallBurst + l.overallPerSecond * kSeconds);
  EXPECT_GE(logged, l.overallBurst + l.overallPerSecond * (kSeconds - 1));
  ASSERT_EQ(capture_.texts().size(), static_cast<size_t>(kSeconds));
  // Every connection is either logged or counted.
  uint64_t counted = 0;
  for (const auto& line : capture_.texts()) {
    EXPECT_NE(line.find(" peers and others not logged, the most from 127.0.3."), std::string::npos) << line;
    const std::string prefix = "Server::on_connect(), ";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    counted += std::stoull(line.substr(prefix.size()));
  }
  EXPECT_EQ(counted + static_cast<uint64_t>(logged), static_cast<uint64_t>(kPeers * kSeconds));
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
