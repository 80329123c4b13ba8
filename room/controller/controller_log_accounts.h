#pragma once

// JRCLogAccounts: the share of the room's log each controller's requests may fill, kept by the
// controller's address across its connections. A controller that closes and reconnects (every few
// seconds, in a loop) finds its account as it left it, spent or not, so a new connection earns it no
// new burst. IPv6 peers count by their /64 prefix, which one host can fill with addresses at will.
//
// The book is bounded: an address's account is dropped once nothing holds it (no connection, no work
// left on the queue) and it is full again, when it is no different from a new one. While the book
// holds kAddressesKept accounts that are in use or not yet full, further addresses share one account.
// A spent account is kept until it has earned its whole burst back, so an address that comes back
// finds it as it left it, however many other addresses came by meanwhile.
//
// Every account draws on one total share besides its own: addresses are cheap on a room's network, and
// a controller that moves from address to address (or many controllers together) would otherwise write
// a burst and a rate per address. The total keeps all of them within what leaves the log its day of
// history, while each address is still held to its own share.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace logging {
class LogAccount;
}

class JRCLogAccounts {
 public:
  static constexpr size_t kAddressesKept = 64;

  // Each address's share holds `burstBytes` and earns `bytesPerSecond`; all of them together draw on a
  // total that holds `totalBurstBytes` and earns `totalBytesPerSecond`.
  JRCLogAccounts(uint64_t burstBytes, uint64_t bytesPerSecond, uint64_t totalBurstBytes,
                 uint64_t totalBytesPerSecond);
  ~JRCLogAccounts();
  JRCLogAccounts(const JRCLogAccounts&) = delete;
  JRCLogAccounts& operator=(const JRCLogAccounts&) = delete;

  // The account of the peer at `address` (as the transport gives it; "" for an unknown peer, which has
  // an account of its own).
  std::shared_ptr<logging::LogAccount> accountOf(std::string_view address);
  // Accounts kept now (the shared one for further addresses not counted).
  size_t size() const { return accounts_.size(); }
  // The total every account draws on.
  const std::shared_ptr<logging::LogAccount>& total() const { return total_; }

 private:
  std::shared_ptr<logging::LogAccount> make() const;
  // Drops one account that nothing holds and that is full; false when there is none.
  bool dropOneUnused();

  uint64_t burstBytes_;
  uint64_t bytesPerSecond_;
  std::shared_ptr<logging::LogAccount> total_;
  std::map<std::string, std::shared_ptr<logging::LogAccount>, std::less<>> accounts_;
  std::shared_ptr<logging::LogAccount> others_;
};
