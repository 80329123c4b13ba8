#pragma once

// Who owns the other end of a loopback TCP connection.
//
// For loopback TCP the kernel offers no peer credentials on the socket itself, but its socket table
// records the uid of every socket's creator. The peer's socket is the one whose local port is our
// remote port and whose remote port is our local port; its row in /proc/net/tcp (or tcp6, for
// IPv4-mapped and IPv6 loopback) carries the uid.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace platform::sys {

// The uid owning the loopback socket bound to `peerPort` and connected to `ourPort`; nullopt when
// the table has no such connection (the peer is gone, or is not on this machine).
std::optional<uid_t> loopbackPeerUid(uint16_t peerPort, uint16_t ourPort, const std::string& procNet = "/proc/net");

}  // namespace platform::sys
