#pragma once

// Who owns the other end of a loopback TCP connection.
//
// For loopback TCP the kernel offers no peer credentials on the socket itself, but its socket table
// records the uid of every socket's creator. The peer's socket is the one whose local address and
// port are our remote ones and whose remote address and port are our local ones; its row in
// /proc/net/tcp (or tcp6, for IPv4-mapped and IPv6 loopback) carries the uid. All four values are
// compared: matching on ports alone lets a peer bound to another loopback address (127.0.0.2) on
// our port number pass for our own end of the connection. The kernel's socket-diagnostics interface
// is asked first for just that one socket; the tables are read only when it cannot answer (or a test
// names a folder of its own tables).

#include <sys/types.h>

#include <optional>
#include <string>

namespace platform::sys {

// The peer's socket: the uid that created it, and its inode number, by which the processes holding
// it are found (processesHoldingSocket in process_lookup.h).
struct LoopbackPeer {
  uid_t uid = 0;
  ino_t inode = 0;
};

// The peer socket of the connected loopback TCP socket `connectedFd` (both ends are taken from the
// descriptor); nullopt when the descriptor is not a connected TCP socket, either end is not a
// loopback address, or the table has no such connection (the peer is gone).
std::optional<LoopbackPeer> loopbackPeer(int connectedFd, const std::string& procNet = "/proc/net");
// Only its uid.
std::optional<uid_t> loopbackPeerUid(int connectedFd, const std::string& procNet = "/proc/net");

}  // namespace platform::sys
