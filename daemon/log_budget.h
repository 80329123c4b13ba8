#pragma once

// LogBudget: how many of a connection's messages may be logged. An unverified peer can send requests
// as fast as it likes, and every refused request would otherwise add its lines: logging the lines of
// a few messages a second per connection keeps the log's growth bounded whatever the peer does, and
// one line then says how many messages were left out.
//
//   const bool logged = budget.allow();   // once per received message
//   if (logged) LOG_WARNING_LINE << "[JRMsgHandler killJR], it's not a verified connection";
//
// The count is owed from the first message left out and is written by itself, on the main queue,
// kCountAfter later: a flood ends in a count line that soon, however it ends, and a flood that goes on
// adds at most one count line every kCountAfter. The owner writes it at once with flush() where the
// count would otherwise come too late (a connection's close, the daemon's end); a budget that goes
// writes what it still owes.

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/foundation/clock.h"
#include "platform/foundation/main_queue.h"

namespace roomd {

class LogBudget {
 public:
  static constexpr platform::Duration kCountAfter = std::chrono::seconds(3);

  // At most `perSecond` messages logged in each second (of the process clock); `what` names what was
  // left out in the line that counts them.
  explicit LogBudget(int perSecond = 3, std::string what = "messages of this connection")
      : limit_(perSecond), what_(std::move(what)) {}
  ~LogBudget() { flush(); }
  // The count's timer calls back into this budget: it stays where it was made.
  LogBudget(const LogBudget&) = delete;
  LogBudget& operator=(const LogBudget&) = delete;

  // True when one more message may be logged now; false when its lines are to be left out (it is
  // counted for the next count line).
  bool allow();
  // Writes the count of what has been left out so far (one line), if any.
  void flush();
  // Messages left out and not yet counted in a line.
  uint64_t owed() const { return heldBack_; }

 private:
  int limit_;
  std::string what_;
  platform::Duration windowStart_{platform::Duration::min()};
  int used_ = 0;
  uint64_t heldBack_ = 0;
  platform::TimerHandle countTimer_;
};

}  // namespace roomd
