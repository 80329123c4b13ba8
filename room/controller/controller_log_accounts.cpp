/*
 * Builds the log account a controller's lines are charged to, from its address's own share and its
 * kind's part of the total. accountOf() looks up or makes the share by source, then joins it to
 * the part anew on each call; the book keeps just the share. When the book is full, one idle, full
 * share is dropped to make room, or the address gets its kind's common account.
 */
#include "room/controller/controller_log_accounts.h"

#include "platform/commonkit/logging.h"
#include "room/controller/peer_source.h"

JRCLogAccounts::JRCLogAccounts(uint64_t burstBytes, uint64_t bytesPerSecond, uint64_t totalBurstBytes,
                               uint64_t totalBytesPerSecond)
    : burstBytes_(burstBytes),
      bytesPerSecond_(bytesPerSecond),
      pool_(std::make_shared<logging::LogAccount>(totalBurstBytes / 2, totalBytesPerSecond / 2)) {
  for (size_t kind = 0; kind < kKinds; ++kind) {
    // With a total burst of 8000, the pool holds 4000 and each of the four parts 1000.
    parts_[kind] = logging::LogAccount::PartOf(totalBurstBytes / 2 / kKinds, totalBytesPerSecond / 2 / kKinds, pool_);
    others_[kind] = make();
  }
}

JRCLogAccounts::~JRCLogAccounts() = default;

size_t JRCLogAccounts::kindIndex(JRC_CONNECTION_TYPE kind) {
  return kind >= 0 && static_cast<size_t>(kind) < kKinds ? static_cast<size_t>(kind) : 0;
}

std::shared_ptr<logging::LogAccount> JRCLogAccounts::make() const {
  return std::make_shared<logging::LogAccount>(burstBytes_, bytesPerSecond_);
}

bool JRCLogAccounts::dropOneUnused() {
  for (auto it = accounts_.begin(); it != accounts_.end(); ++it) {
    // A count of 1 means that the book alone holds the share; erasing one still in use would give
    // its address a second, fresh burst.
    if (it->second.use_count() == 1 && it->second->full()) {
      accounts_.erase(it);
      return true;
    }
  }
  return false;
}

std::shared_ptr<logging::LogAccount> JRCLogAccounts::shareOf(std::string_view address, size_t kind) {
  // One share per source, counted as the pending places count it (an IPv6 address by its /64).
  std::string key = controllerSourceOf(address);
  if (auto it = accounts_.find(key); it != accounts_.end()) return it->second;
  // Further addresses share one account of their kind, so that a crowd of one kind fills no other
  // kind's.
  if (accounts_.size() >= kAddressesKept && !dropOneUnused()) return others_[kind];
  return accounts_.emplace(std::move(key), make()).first->second;
}

std::shared_ptr<logging::LogAccount> JRCLogAccounts::accountOf(std::string_view address, JRC_CONNECTION_TYPE kind) {
  const size_t index = kindIndex(kind);
  return logging::LogAccount::Drawing(shareOf(address, index), parts_[index]);
}
