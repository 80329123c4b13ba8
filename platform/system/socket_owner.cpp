#include "platform/system/socket_owner.h"

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cerrno>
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

constexpr const char* kProcNet = "/proc/net";
constexpr uint8_t kListenState = 10;  // TCP_LISTEN

bool isMapped(const Endpoint& e) { return e.words[0] == 0 && e.words[1] == 0 && e.words[2] == mappedPrefixWord(); }

// Asks the kernel's socket-diagnostics interface for the one socket whose local end is `peer` and
// whose remote end is `ours`: a single lookup, where reading the tables costs a pass over every
// socket of the machine (a flood of connections makes that slow for each new one). The outer
// nullopt means the interface could not be asked; the inner one that it has no such connection.
std::optional<std::optional<LoopbackPeer>> askKernel(const Endpoint& peer, const Endpoint& ours) {
  const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
  if (fd < 0) return std::nullopt;
  struct {
    nlmsghdr header;
    inet_diag_req_v2 request;
  } message{};
  message.header.nlmsg_len = sizeof message;
  message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  message.header.nlmsg_flags = NLM_F_REQUEST;
  auto& request = message.request;
  request.sdiag_protocol = IPPROTO_TCP;
  request.idiag_states = ~0u;
  request.id.idiag_sport = htons(peer.port);
  request.id.idiag_dport = htons(ours.port);
  request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
  request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
  const bool v4 = isMapped(peer) && isMapped(ours);
  request.sdiag_family = v4 ? AF_INET : AF_INET6;
  if (v4) {
    request.id.idiag_src[0] = peer.words[3];
    request.id.idiag_dst[0] = ours.words[3];
  } else {
    std::memcpy(request.id.idiag_src, peer.words.data(), sizeof request.id.idiag_src);
    std::memcpy(request.id.idiag_dst, ours.words.data(), sizeof request.id.idiag_dst);
  }
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  if (::sendto(fd, &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) !=
      static_cast<ssize_t>(sizeof message)) {
    ::close(fd);
    return std::nullopt;
  }
  alignas(nlmsghdr) char answer[8192];
  ssize_t size = 0;
  do {
    size = ::recv(fd, answer, sizeof answer, 0);
  } while (size < 0 && errno == EINTR);
  ::close(fd);
  if (size < 0) return std::nullopt;
  for (auto* header = reinterpret_cast<nlmsghdr*>(answer); NLMSG_OK(header, static_cast<unsigned>(size));
       header = NLMSG_NEXT(header, size)) {
    if (header->nlmsg_type == NLMSG_ERROR) {
      const auto* error = static_cast<const nlmsgerr*>(NLMSG_DATA(header));
      if (header->nlmsg_len < NLMSG_LENGTH(sizeof *error)) return std::nullopt;
      // No such socket: the peer is gone. Any other refusal: let the tables answer.
      if (error->error == -ENOENT) return std::optional<LoopbackPeer>();
      return std::nullopt;
    }
    if (header->nlmsg_type != SOCK_DIAG_BY_FAMILY || header->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg))) {
      continue;
    }
    const auto* found = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
    // The lookup falls back to a listening socket on the peer's port when the connection is gone;
    // a listener is never the peer, and the ends must be the ones asked for.
    if (found->idiag_state == kListenState || found->id.idiag_sport != request.id.idiag_sport ||
        found->id.idiag_dport != request.id.idiag_dport ||
        std::memcmp(found->id.idiag_src, request.id.idiag_src, v4 ? 4 : 16) != 0 ||
        std::memcmp(found->id.idiag_dst, request.id.idiag_dst, v4 ? 4 : 16) != 0) {
      return std::optional<LoopbackPeer>();
    }
    return std::optional<LoopbackPeer>(LoopbackPeer{found->idiag_uid, static_cast<ino_t>(found->idiag_inode)});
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
  if (procNet == kProcNet) {
    if (auto answered = askKernel(*peer, *ours)) return *answered;
  }
  if (auto found = searchTable(procNet + "/tcp", *peer, *ours)) return found;
  return searchTable(procNet + "/tcp6", *peer, *ours);
}

std::optional<uid_t> loopbackPeerUid(int connectedFd, const std::string& procNet) {
  auto peer = loopbackPeer(connectedFd, procNet);
  return peer ? std::optional<uid_t>(peer->uid) : std::nullopt;
}

}  // namespace platform::sys
