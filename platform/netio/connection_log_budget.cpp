#include "platform/netio/connection_log_budget.h"

#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"

namespace mvx {

connection_log_budget::connection_log_budget(std::string what, Limits limits) : what_(std::move(what)), limits_(limits) {}

void connection_log_budget::forget_passed_windows(platform::Duration now) {
  std::erase_if(peers_, [&](const auto& entry) {
    return entry.second.leftOut == 0 && now - entry.second.windowStart >= limits_.window;
  });
}

bool connection_log_budget::admit(std::string_view peer) {
  const platform::Duration now = platform::clock().monotonic();
  auto found = peers_.find(peer);
  if (found == peers_.end()) {
    if (peers_.size() >= limits_.peersTracked) forget_passed_windows(now);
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
  if (p.logged < limits_.connectionsPerWindow) {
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
  for (auto& [peer, p] : peers_) {
    if (p.leftOut == 0) continue;
    LOG_WARNING_LINE << what_ << ", " << p.leftOut << " more connections from " << platform::printableText(peer)
                     << " not logged";
    p.leftOut = 0;
  }
  if (othersLeftOut_ > 0) {
    LOG_WARNING_LINE << what_ << ", " << othersLeftOut_ << " more connections from other peers not logged";
    othersLeftOut_ = 0;
  }
}

}  // namespace mvx
