#include "platform/system/socket_owner.h"

#include <fstream>
#include <sstream>

namespace platform::sys {

namespace {

// "0100007F:1F90" -> (address text, port). IPv4 rows print the address as the kernel's 32-bit word in
// host order; IPv6 rows as four such words.
bool parseEndpoint(const std::string& text, std::string* address, uint16_t* port) {
  auto colon = text.find(':');
  if (colon == std::string::npos) return false;
  try {
    *port = static_cast<uint16_t>(std::stoul(text.substr(colon + 1), nullptr, 16));
  } catch (...) {
    return false;
  }
  *address = text.substr(0, colon);
  return true;
}

// Whether the table's address text is a loopback address (127.0.0.0/8, ::1, or ::ffff:127.x.x.x).
bool isLoopback(const std::string& hex) {
  auto wordAt = [&](size_t i) -> uint32_t { return static_cast<uint32_t>(std::stoul(hex.substr(i * 8, 8), nullptr, 16)); };
  auto firstByte = [](uint32_t word) {
    // The word was printed in host order from network-order bytes: on little-endian machines the
    // first address byte is the lowest byte of the word.
    const uint16_t probe = 1;
    bool little = *reinterpret_cast<const uint8_t*>(&probe) == 1;
    return little ? (word & 0xFF) : (word >> 24);
  };
  try {
    if (hex.size() == 8) return firstByte(wordAt(0)) == 127;
    if (hex.size() == 32) {
      uint32_t w0 = wordAt(0), w1 = wordAt(1), w2 = wordAt(2), w3 = wordAt(3);
      const uint16_t probe = 1;
      bool little = *reinterpret_cast<const uint8_t*>(&probe) == 1;
      uint32_t one = little ? 0x01000000u : 1u;
      uint32_t mapped = little ? 0xFFFF0000u : 0x0000FFFFu;
      if (w0 == 0 && w1 == 0 && w2 == 0 && w3 == one) return true;
      if (w0 == 0 && w1 == 0 && w2 == mapped) return firstByte(w3) == 127;
    }
  } catch (...) {
  }
  return false;
}

std::optional<uid_t> searchTable(const std::string& file, uint16_t peerPort, uint16_t ourPort) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits, uid;
    if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid)) continue;
    std::string localAddress, remoteAddress;
    uint16_t localPort = 0, remotePort = 0;
    if (!parseEndpoint(local, &localAddress, &localPort) || !parseEndpoint(remote, &remoteAddress, &remotePort)) {
      continue;
    }
    if (localPort != peerPort || remotePort != ourPort) continue;
    if (!isLoopback(localAddress) || !isLoopback(remoteAddress)) continue;
    if (state == "0A") continue;  // a listening socket is never the peer
    try {
      return static_cast<uid_t>(std::stoul(uid));
    } catch (...) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<uid_t> loopbackPeerUid(uint16_t peerPort, uint16_t ourPort, const std::string& procNet) {
  if (peerPort == 0 || ourPort == 0) return std::nullopt;
  if (auto uid = searchTable(procNet + "/tcp", peerPort, ourPort)) return uid;
  return searchTable(procNet + "/tcp6", peerPort, ourPort);
}

}  // namespace platform::sys
