#pragma once

// JRCLogAccounts: the share of the room's log each controller's requests may fill, kept by the
// controller's address across its connections. A controller that closes and reconnects (every few
// seconds, in a loop) finds its account as it left it, spent or not, so a new connection earns it no
// new burst. IPv6 peers count by their /64 prefix, which one host can fill with addresses at will.
//
// The book is bounded: an address's account is dropped once nothing holds it (no connection, no work
// left on the queue) and it is full again, when it is no different from a new one. While the book
// holds kAddressesKept accounts that are in use or not yet full, further addresses share one account of
// the kind they are accounted as. A spent account is kept until it has earned its whole burst back, so an address
// that comes back finds it as it left it, however many other addresses came by meanwhile.
//
// Every account draws on a total besides its own share: addresses are cheap on a room's network, and a
// controller that moves from address to address (or many controllers together) would otherwise write a
// burst and a rate per address. The total is kept in parts: each kind of verified connection (touch
// controller, scheduling panel, automation controller, and one of no kind) has a part of its own, and
// all kinds share the rest of it as a pool. The accounts of one kind draw on their kind's part, then on
// the pool (logging::LogAccount::PartOf). So one token holder that moves across seventy addresses as a
// touch controller spends its own kind's part and the pool, never the scheduling panel's part: the
// panel's lines are written while its own share has room. All parts and the pool together keep every
// controller within what leaves the log its day of history, while each address is still held to its
// own share.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "room/controller/connection_types.h"

namespace logging {
class LogAccount;
}

class JRCLogAccounts {
 public:
  static constexpr size_t kAddressesKept = 64;
  // Kinds with a part of the total of their own: the connection types 0 to 3.
  static constexpr size_t kKinds = 4;

  // Each address's share holds `burstBytes` and earns `bytesPerSecond`; all of them together draw on a
  // total that holds `totalBurstBytes` and earns `totalBytesPerSecond`: half of it as the kinds' parts
  // (an equal part each), half as the pool they share.
  JRCLogAccounts(uint64_t burstBytes, uint64_t bytesPerSecond, uint64_t totalBurstBytes,
                 uint64_t totalBytesPerSecond);
  ~JRCLogAccounts();
  JRCLogAccounts(const JRCLogAccounts&) = delete;
  JRCLogAccounts& operator=(const JRCLogAccounts&) = delete;

  // The account of the peer at `address` (as the transport gives it; "" for an unknown peer, which has
  // an account of its own) verified as `kind` (a connection type; any other value counts as none): the
  // address's one share, whatever the kind, drawing on the kind's part of the total.
  std::shared_ptr<logging::LogAccount> accountOf(std::string_view address,
                                                 JRC_CONNECTION_TYPE kind = kJRCConnectionNone);
  // Accounts kept now (the shared ones for further addresses not counted).
  size_t size() const { return accounts_.size(); }

 private:
  static size_t kindIndex(JRC_CONNECTION_TYPE kind);
  std::shared_ptr<logging::LogAccount> make() const;
  // The address's own share, whatever its kind.
  std::shared_ptr<logging::LogAccount> shareOf(std::string_view address, size_t kind);
  // Drops one account that nothing holds and that is full; false when there is none.
  bool dropOneUnused();

  uint64_t burstBytes_;
  uint64_t bytesPerSecond_;
  std::shared_ptr<logging::LogAccount> pool_;
  std::array<std::shared_ptr<logging::LogAccount>, kKinds> parts_;
  // By source.
  std::map<std::string, std::shared_ptr<logging::LogAccount>, std::less<>> accounts_;
  std::array<std::shared_ptr<logging::LogAccount>, kKinds> others_;
};
