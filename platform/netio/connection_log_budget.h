#pragma once

// connection_log_budget: how many of a peer's connections are logged in full. A controller connects once and
// stays; one that connects, verifies and closes in a tight loop would write a few kilobytes of log a
// connection and, at hundreds a second, push the log's history out through rotation. The first few
// connections of a peer address in each window are logged as usual; beyond that, the connection's
// lines below WARNING are left out (the caller runs its work in a logging::QuietScope) and one line a
// second says how many were left out:
//
//   const bool logged = budget_.admit(peerAddress);
//   logging::QuietScope quiet(!logged);
//   LOG_INFO_LINE << "JPControlServerSink::on_connect(), ...";
//
// The line reads "<what>, N more connections from <peer> not logged" (the peer's text escaped).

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
    int connectionsPerWindow = 10;
    platform::Duration window = std::chrono::seconds(60);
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
  // Writes the summary lines of what has been left out so far.
  void write_summaries();

 private:
  struct Peer {
    platform::Duration windowStart{};
    int logged = 0;
    uint64_t leftOut = 0;
  };
  void leave_out(uint64_t& counter);
  void forget_passed_windows(platform::Duration now);

  std::string what_;
  Limits limits_;
  std::map<std::string, Peer, std::less<>> peers_;
  uint64_t othersLeftOut_ = 0;
  platform::TimerHandle summaryTimer_;
};

}  // namespace mvx
