#include "daemon/log_budget.h"

#include <chrono>

#include "platform/commonkit/logging.h"

namespace roomd {

bool LogBudget::allow() {
  const platform::Duration now = platform::clock().monotonic();
  if (windowStart_ == platform::Duration::min() || now - windowStart_ >= std::chrono::seconds(1)) {
    if (heldBack_ > 0) {
      LOG_WARNING_LINE << "the log lines of " << heldBack_ << " " << what_ << " were left out";
    }
    windowStart_ = now;
    used_ = 0;
    heldBack_ = 0;
  }
  if (used_ < limit_) {
    ++used_;
    return true;
  }
  ++heldBack_;
  return false;
}

}  // namespace roomd
