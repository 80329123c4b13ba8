/*
 * Reduces a peer's address text to the key it is counted under; text without a colon is returned
 * unparsed.
 */
#include "room/controller/peer_source.h"

#include <arpa/inet.h>

#include <cstdio>
#include <string>

std::string controllerSourceOf(std::string_view peer) {
  // Bounded first: a peer address is never longer than this.
  if (peer.size() >= INET6_ADDRSTRLEN) return std::string(peer);
  const std::string text(peer);
  in6_addr v6{};
  if (text.find(':') == std::string::npos || ::inet_pton(AF_INET6, text.c_str(), &v6) != 1) return text;
  const uint8_t* b = v6.s6_addr;
  if (IN6_IS_ADDR_V4MAPPED(&v6)) {
    char v4[INET_ADDRSTRLEN];
    std::snprintf(v4, sizeof v4, "%u.%u.%u.%u", b[12], b[13], b[14], b[15]);
    return v4;
  }
  char prefix[48];
  // Each byte pair forms one group, high byte first and without leading zeros: 0x0d and 0xb8 give
  // "db8".
  std::snprintf(prefix, sizeof prefix, "%x:%x:%x:%x::/64", (b[0] << 8) | b[1], (b[2] << 8) | b[3], (b[4] << 8) | b[5],
                (b[6] << 8) | b[7]);
  return prefix;
}
