#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/system/socket_owner.h"

namespace {

uint16_t portOf(int fd, bool peer) {
  sockaddr_in a{};
  socklen_t n = sizeof a;
  if (peer) {
    ::getpeername(fd, reinterpret_cast<sockaddr*>(&a), &n);
  } else {
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  }
  return ntohs(a.sin_port);
}

TEST(SocketOwner, FindsTheUidOwningTheOtherEndOfALoopbackConnection) {
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(listener, 1), 0);
  const uint16_t serverPort = portOf(listener, false);
  int client = ::socket(AF_INET, SOCK_STREAM, 0);
  a.sin_port = htons(serverPort);
  ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  int accepted = ::accept(listener, nullptr, nullptr);
  ASSERT_GE(accepted, 0);

  // Seen from the accepted end: the peer's port is the remote one.
  const uint16_t peerPort = portOf(accepted, true);
  auto uid = platform::sys::loopbackPeerUid(peerPort, serverPort);
  ASSERT_TRUE(uid.has_value());
  EXPECT_EQ(*uid, ::geteuid());
  EXPECT_FALSE(platform::sys::loopbackPeerUid(peerPort, static_cast<uint16_t>(serverPort + 1)).has_value());
  EXPECT_FALSE(platform::sys::loopbackPeerUid(0, serverPort).has_value());

  ::close(client);
  ::close(accepted);
  ::close(listener);
}

}  // namespace
