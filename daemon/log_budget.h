#pragma once

// LogBudget: how many of a connection's messages may be logged. An unverified peer can send requests
// as fast as it likes, and every refused request would otherwise add its lines: logging the lines of
// a few messages a second per connection keeps the log's growth bounded whatever the peer does, and
// one line then says how many messages were left out.
//
//   const bool logged = budget.allow();   // once per received message
//   if (logged) LOG_WARNING_LINE << "[JRMsgHandler killJR], it's not a verified connection";

#include <cstdint>
#include <string>

#include "platform/foundation/clock.h"

namespace roomd {

class LogBudget {
 public:
  // At most `perSecond` messages logged in each second (of the process clock); `what` names what was
  // left out in the line that counts them.
  explicit LogBudget(int perSecond = 3, std::string what = "messages of this connection")
      : limit_(perSecond), what_(std::move(what)) {}

  // True when one more message may be logged now. When a new second begins after messages were
  // left out, says how many (one line).
  bool allow();

 private:
  int limit_;
  std::string what_;
  platform::Duration windowStart_{platform::Duration::min()};
  int used_ = 0;
  uint64_t heldBack_ = 0;
};

}  // namespace roomd
