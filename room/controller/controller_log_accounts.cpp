#include "room/controller/controller_log_accounts.h"

#include "platform/commonkit/logging.h"
#include "room/controller/peer_source.h"

JRCLogAccounts::JRCLogAccounts(uint64_t burstBytes, uint64_t bytesPerSecond, uint64_t totalBurstBytes,
                               uint64_t totalBytesPerSecond)
    : burstBytes_(burstBytes),
      bytesPerSecond_(bytesPerSecond),
      total_(std::make_shared<logging::LogAccount>(totalBurstBytes, totalBytesPerSecond)),
      others_(make()) {}

JRCLogAccounts::~JRCLogAccounts() = default;

std::shared_ptr<logging::LogAccount> JRCLogAccounts::make() const {
  return std::make_shared<logging::LogAccount>(burstBytes_, bytesPerSecond_, total_);
}

bool JRCLogAccounts::dropOneUnused() {
  for (auto it = accounts_.begin(); it != accounts_.end(); ++it) {
    if (it->second.use_count() == 1 && it->second->full()) {
      accounts_.erase(it);
      return true;
    }
  }
  return false;
}

std::shared_ptr<logging::LogAccount> JRCLogAccounts::accountOf(std::string_view address) {
  // One share per source, counted as the pending places count them (an IPv6 address by its /64).
  std::string key = controllerSourceOf(address);
  if (auto it = accounts_.find(key); it != accounts_.end()) return it->second;
  if (accounts_.size() >= kAddressesKept && !dropOneUnused()) return others_;
  return accounts_.emplace(std::move(key), make()).first->second;
}
