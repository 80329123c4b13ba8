#pragma once

// The address of a port on 127.0.0.1, for tests that connect plain sockets to a listener.
//
//   const sockaddr_in to = room::test::loopbackAddress(port);
//   ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdint>

namespace room::test {

inline sockaddr_in loopbackAddress(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace room::test
