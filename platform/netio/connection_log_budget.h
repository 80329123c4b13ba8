#pragma once

// connection_log_budget: how many of the peers' connections are logged in full. A controller connects
// once and stays; one that connects, verifies and closes in a tight loop, or strangers that connect
// from many addresses at once, would write a few kilobytes of log a connection and, at hundreds a
// second, push the log's history out through rotation. So a connection is logged in full only while
// both its peer address and the listener as a whole are within their budgets: the first few
// connections of an address in each window, and a few connections a second over every address
// together (a burst, then a steady rate). Beyond that, the connection's lines below WARNING are left
// out (the caller runs its work in a logging::QuietScope) and one line a second, for every address
// together, says how many were left out:
//
//   const bool logged = budget_.admit(peerAddress);
//   logging::QuietScope quiet(!logged);
//   LOG_INFO_LINE << "JPControlServerSink::on_connect(), ...";
//
// The line reads "<what>, N more connections from <peer> not logged" when one address had them, else
// "<what>, N more connections from M peers not logged, the most from <peer> (K)" (the peer's text escaped).

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/foundation/clock.h"
#include "platform/foundation/main_queue.h"

namespace mvx {

class connection_log_budget {
 public:
  struct Limits {
    // Per address: so many connections logged in full in each window.
    int connectionsPerWindow = 10;
    platform::Duration window = std::chrono::seconds(60);
    // Over every address together: at most `overallBurst` connections logged in full at once, and
    // after that `overallPerSecond` a second.
    int overallBurst = 10;
    int overallPerSecond = 2;
    // Peers remembered at once; connections from further peers count together as "other peers"
    // until a remembered peer's window has passed.
    size_t peersTracked = 256;
  };

  explicit connection_log_budget(std::string what) : connection_log_budget(std::move(what), Limits{}) {}
  connection_log_budget(std::string what, Limits limits);
  connection_log_budget(const connection_log_budget&) = delete;
  connection_log_budget& operator=(const connection_log_budget&) = delete;

  // True when a new connection from `peer` is to be logged in full; false when its lines are to be
  // left out (it is counted for the next summary line, written within a second).
  bool admit(std::string_view peer);
  // Writes the summary line of what has been left out so far.
  void write_summaries();

 private:
  struct Peer {
    platform::Duration windowStart{};
    int logged = 0;
    uint64_t leftOut = 0;
  };
  // Takes one connection from the budget of every address together; false when it is spent.
  bool take_overall(platform::Duration now);
  void leave_out(uint64_t& counter);
  void forget_passed_windows(platform::Duration now);

  std::string what_;
  Limits limits_;
  std::map<std::string, Peer, std::less<>> peers_;
  uint64_t othersLeftOut_ = 0;
  // The overall budget: whole connections left, and when it was last filled up to now.
  int64_t overallLeft_ = 0;
  platform::Duration overallFilledAt_ = platform::Duration::min();
  platform::TimerHandle summaryTimer_;
};

}  // namespace mvx
