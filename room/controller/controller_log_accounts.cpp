#include "room/controller/controller_log_accounts.h"

#include <arpa/inet.h>

#include "platform/commonkit/logging.h"

namespace {

// The part of an address that names its peer: an IPv4 address whole, an IPv6 address by its /64
// prefix (an IPv4 address mapped into IPv6 as the IPv4 address).
std::string peerKey(std::string_view address) {
  if (address.size() > INET6_ADDRSTRLEN) return std::string(address.substr(0, INET6_ADDRSTRLEN));
  const std::string text(address);
  in6_addr v6{};
  if (::inet_pton(AF_INET6, text.c_str(), &v6) != 1) return text;
  if (IN6_IS_ADDR_V4MAPPED(&v6)) {
    char v4[INET_ADDRSTRLEN] = "";
    if (::inet_ntop(AF_INET, &v6.s6_addr[12], v4, sizeof v4)) return v4;
    return text;
  }
  for (int i = 8; i < 16; ++i) v6.s6_addr[i] = 0;
  char prefix[INET6_ADDRSTRLEN] = "";
  if (!::inet_ntop(AF_INET6, &v6, prefix, sizeof prefix)) return text;
  return std::string(prefix) + "/64";
}

}  // namespace

JRCLogAccounts::JRCLogAccounts(uint64_t burstBytes, uint64_t bytesPerSecond)
    : burstBytes_(burstBytes), bytesPerSecond_(bytesPerSecond), others_(make()) {}

JRCLogAccounts::~JRCLogAccounts() = default;

std::shared_ptr<logging::LogAccount> JRCLogAccounts::make() const {
  return std::make_shared<logging::LogAccount>(burstBytes_, bytesPerSecond_);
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
  std::string key = peerKey(address);
  if (auto it = accounts_.find(key); it != accounts_.end()) return it->second;
  if (accounts_.size() >= kAddressesKept && !dropOneUnused()) return others_;
  return accounts_.emplace(std::move(key), make()).first->second;
}
