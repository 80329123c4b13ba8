/*
 * Decides whether each new connection is logged in full and gathers the others into one summary
 * line. admit() checks the peer's own window, then a budget all peers share; a refusal goes
 * through leave_out(), whose one-second timer on the main queue has write_summaries() report and
 * zero the counts. Nothing here locks, so calls belong on that queue's thread.
 */
#include "platform/netio/connection_log_budget.h"

#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"

namespace mvx {

connection_log_budget::connection_log_budget(std::string what, Limits limits)
    : what_(std::move(what)), limits_(limits), overallLeft_(limits.overallBurst) {}

// A peer with unreported connections stays even after its window has passed, or its count would
// miss the summary.
void connection_log_budget::forget_passed_windows(platform::Duration now) {
  std::erase_if(peers_, [&](const auto& entry) {
    return entry.second.leftOut == 0 && now - entry.second.windowStart >= limits_.window;
  });
}

bool connection_log_budget::take_overall(platform::Duration now) {
  if (overallFilledAt_ == platform::Duration::min()) overallFilledAt_ = now;
  if (limits_.overallPerSecond > 0) {
    // Whole connections earned since the last fill; the remainder of a period carries over.
    const platform::Duration period =
        std::chrono::duration_cast<platform::Duration>(std::chrono::seconds(1)) / limits_.overallPerSecond;
    // At 2 a second the period is 500 ms: after 1300 ms, 2 are earned and the fill time moves on
    // 1000 ms, keeping 300 ms. At a full burst it jumps to now, so idle time earns nothing extra.
    const int64_t earned = (now - overallFilledAt_) / period;
    if (earned > 0) {
      overallLeft_ = std::min<int64_t>(limits_.overallBurst, overallLeft_ + earned);
      overallFilledAt_ = overallLeft_ == limits_.overallBurst ? now : overallFilledAt_ + earned * period;
    }
  }
  if (overallLeft_ <= 0) return false;
  --overallLeft_;
  return true;
}

bool connection_log_budget::admit(std::string_view peer) {
  const platform::Duration now = platform::clock().monotonic();
  auto found = peers_.find(peer);
  if (found == peers_.end()) {
    if (peers_.size() >= limits_.peersTracked) forget_passed_windows(now);
    // Still full: the newcomer is counted without its address and spends no shared budget.
    if (peers_.size() >= limits_.peersTracked) {
      leave_out(othersLeftOut_);
      return false;
    }
    found = peers_.emplace(std::string(peer), Peer{now, 0, 0}).first;
  }
  Peer& p = found->second;
  if (now - p.windowStart >= limits_.window) {
    p.windowStart = now;
    p.logged = 0;
  }
  // The peer's own limit is tested first, so a peer beyond it takes nothing from the shared
  // budget.
  if (p.logged < limits_.connectionsPerWindow && take_overall(now)) {
    ++p.logged;
    return true;
  }
  leave_out(p.leftOut);
  return false;
}

void connection_log_budget::leave_out(uint64_t& counter) {
  ++counter;
  if (!summaryTimer_.active()) {
    summaryTimer_ = platform::mainQueue().scheduleAfter(std::chrono::seconds(1), [this] { write_summaries(); });
  }
}

void connection_log_budget::write_summaries() {
  summaryTimer_.cancel();
  uint64_t total = othersLeftOut_;
  size_t peers = 0;
  const std::string* most = nullptr;
  uint64_t mostLeftOut = 0;
  for (auto& [peer, p] : peers_) {
    if (p.leftOut == 0) continue;
    total += p.leftOut;
    ++peers;
    // Counts here are above 0, so most is set whenever peers is not 0, as the dereferences below
    // need.
    if (p.leftOut > mostLeftOut) {
      most = &peer;
      mostLeftOut = p.leftOut;
    }
  }
  if (total == 0) return;
  if (peers == 1 && othersLeftOut_ == 0) {
    LOG_WARNING_LINE << what_ << ", " << total << " more connections from " << platform::printableText(*most)
                     << " not logged";
  } else if (peers == 0) {
    LOG_WARNING_LINE << what_ << ", " << total << " more connections from other peers not logged";
  } else {
    LOG_WARNING_LINE << what_ << ", " << total << " more connections from " << peers
                     << (othersLeftOut_ > 0 ? " peers and others" : " peers") << " not logged, the most from "
                     << platform::printableText(*most) << " (" << mostLeftOut << ")";
  }
  for (auto& entry : peers_) entry.second.leftOut = 0;
  othersLeftOut_ = 0;
}

}  // namespace mvx
