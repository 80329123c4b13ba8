#include "platform/commonkit/log_share.h"

#include <algorithm>

namespace logging {

LogShare::LogShare(std::shared_ptr<LogAccount> account, std::string lead, std::string what, std::string tail)
    : account_(std::move(account)), lead_(std::move(lead)), what_(std::move(what)), tail_(std::move(tail)) {}

std::shared_ptr<LogAccount> LogShare::take() {
  sayOwed();
  return account_;
}

void LogShare::sayOwed() {
  const LogAccount::LeftOut left = account_->takeLeftOut();
  owed_.lines += left.lines;
  owed_.warnings += left.warnings;
  if (owed_.lines == 0) return;
  const platform::Duration now = platform::clock().monotonic();
  const bool spaced = !said_ || now - saidAt_ >= kCountSpacing;
  if (spaced && !account_->spent()) {
    const ChargeScope charge(account_);
    // Said at the level of the worst line left out, once for all of them.
    if (owed_.warnings > 0) {
      LOG_WARNING_LINE << lead_ << owed_.lines << " " << what_ << " not logged (" << owed_.warnings << " warnings)"
                       << tail_;
    } else {
      LOG_INFO_LINE << lead_ << owed_.lines << " " << what_ << " not logged" << tail_;
    }
    owed_ = {};
    said_ = true;
    saidAt_ = now;
    later_.cancel();
    return;
  }
  if (later_.active()) return;
  // Once the spacing is up; a share still spent then is asked again a spacing later (it earns its
  // room back at its own pace, and the flood may go on meanwhile).
  const platform::Duration wait = spaced ? kCountSpacing : saidAt_ + kCountSpacing - now;
  later_ = platform::mainQueue().scheduleAfter(wait, [this] { sayOwed(); });
}

}  // namespace logging
