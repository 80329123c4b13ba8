#include "platform/system/socket_owner.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "platform/foundation/files.h"

namespace platform::sys {

namespace {

// An address and port, IPv4 addresses held in their IPv4-mapped IPv6 form so that a row of either
// table compares with a socket of either family. The address words are kept as the kernel prints
// them: each 32-bit word of the network-order address read in host order.
struct Endpoint {
  std::array<uint32_t, 4> words{};
  uint16_t port = 0;
  bool operator==(const Endpoint&) const = default;
};

uint32_t mappedPrefixWord() {
  // The bytes 00 00 FF FF read as one host-order word.
  const uint8_t bytes[4] = {0, 0, 0xFF, 0xFF};
  uint32_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

Endpoint fromIpv4Word(uint32_t word, uint16_t port) {
  Endpoint e;
  e.words = {0, 0, mappedPrefixWord(), word};
  e.port = port;
  return e;
}

std::optional<Endpoint> fromSockaddr(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) {
    const auto& in4 = reinterpret_cast<const sockaddr_in&>(address);
    return fromIpv4Word(in4.sin_addr.s_addr, ntohs(in4.sin_port));
  }
  if (address.ss_family == AF_INET6) {
    const auto& in6 = reinterpret_cast<const sockaddr_in6&>(address);
    Endpoint e;
    std::memcpy(e.words.data(), in6.sin6_addr.s6_addr, sizeof e.words);
    e.port = ntohs(in6.sin6_port);
    return e;
  }
  return std::nullopt;
}

// 127.0.0.0/8 (as an IPv4-mapped address) or ::1.
bool isLoopback(const Endpoint& e) {
  uint8_t bytes[16];
  std::memcpy(bytes, e.words.data(), sizeof bytes);
  static const uint8_t kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  if (std::memcmp(bytes, kMapped, sizeof kMapped) == 0) return bytes[12] == 127;
  static const uint8_t kLoopback6[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  return std::memcmp(bytes, kLoopback6, sizeof kLoopback6) == 0;
}

uint32_t hexWord(const std::string& text) {
  if (text.size() != 8 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
    throw std::invalid_argument("not a word");
  }
  return static_cast<uint32_t>(std::stoul(text, nullptr, 16));
}

// "0100007F:1F90" (IPv4) or 32 hex digits and a port (IPv6).
std::optional<Endpoint> parseEndpoint(const std::string& text) {
  auto colon = text.find(':');
  if (colon == std::string::npos || colon + 5 != text.size()) return std::nullopt;
  try {
    auto port = static_cast<uint16_t>(std::stoul(text.substr(colon + 1), nullptr, 16));
    if (colon == 8) return fromIpv4Word(hexWord(text.substr(0, 8)), port);
    if (colon == 32) {
      Endpoint e;
      for (size_t i = 0; i < 4; ++i) e.words[i] = hexWord(text.substr(i * 8, 8));
      e.port = port;
      return e;
    }
  } catch (...) {
  }
  return std::nullopt;
}

std::optional<LoopbackPeer> searchTable(const std::string& file, const Endpoint& peer, const Endpoint& ours) {
  // /proc files report a size of 0; the table is read whole (close-on-exec, like every descriptor).
  auto text = platform::readSmallFile(file, 64u << 20);
  if (!text) return std::nullopt;
  std::istringstream in(*text);
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
    if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode)) {
      continue;
    }
    if (state == "0A") continue;  // a listening socket is never the peer
    auto localEnd = parseEndpoint(local);
    auto remoteEnd = parseEndpoint(remote);
    if (!localEnd || !remoteEnd || *localEnd != peer || *remoteEnd != ours) continue;
    try {
      return LoopbackPeer{static_cast<uid_t>(std::stoul(uid)), static_cast<ino_t>(std::stoull(inode))};
    } catch (...) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<LoopbackPeer> loopbackPeer(int connectedFd, const std::string& procNet) {
  if (connectedFd < 0) return std::nullopt;
  sockaddr_storage here{}, there{};
  socklen_t hereSize = sizeof here, thereSize = sizeof there;
  if (::getsockname(connectedFd, reinterpret_cast<sockaddr*>(&here), &hereSize) != 0) return std::nullopt;
  if (::getpeername(connectedFd, reinterpret_cast<sockaddr*>(&there), &thereSize) != 0) return std::nullopt;
  auto ours = fromSockaddr(here);
  auto peer = fromSockaddr(there);
  if (!ours || !peer || ours->port == 0 || peer->port == 0) return std::nullopt;
  if (!isLoopback(*ours) || !isLoopback(*peer)) return std::nullopt;
  if (auto found = searchTable(procNet + "/tcp", *peer, *ours)) return found;
  return searchTable(procNet + "/tcp6", *peer, *ours);
}

std::optional<uid_t> loopbackPeerUid(int connectedFd, const std::string& procNet) {
  auto peer = loopbackPeer(connectedFd, procNet);
  return peer ? std::optional<uid_t>(peer->uid) : std::nullopt;
}

}  // namespace platform::sys
