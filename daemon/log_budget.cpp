#include "daemon/log_budget.h"

#include "platform/commonkit/logging.h"

namespace roomd {

bool LogBudget::allow() {
  const platform::Duration now = platform::clock().monotonic();
  if (windowStart_ == platform::Duration::min() || now - windowStart_ >= std::chrono::seconds(1)) {
    windowStart_ = now;
    used_ = 0;
  }
  if (used_ < limit_) {
    ++used_;
    return true;
  }
  ++heldBack_;
  // Nothing may depend on a later message of the same kind to write the count: it may never come.
  if (!countTimer_.active()) countTimer_ = platform::mainQueue().scheduleAfter(kCountAfter, [this] { flush(); });
  return false;
}

void LogBudget::flush() {
  countTimer_.cancel();
  if (heldBack_ == 0) return;
  LOG_WARNING_LINE << "the log lines of " << heldBack_ << " " << what_ << " were left out";
  heldBack_ = 0;
}

}  // namespace roomd
