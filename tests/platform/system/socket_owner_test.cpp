#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/system/process_lookup.h"
#include "platform/system/socket_owner.h"
#include "tests/support/child_program.h"
#include "tests/support/temp_folder.h"

namespace {

sockaddr_in loopback(const char* address, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  ::inet_pton(AF_INET, address, &a.sin_addr);
  a.sin_port = htons(port);
  return a;
}

uint16_t portOf(int fd) {
  sockaddr_in a{};
  socklen_t n = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  return ntohs(a.sin_port);
}

// A socket listening on 127.0.0.1 at a port the system chose.
int listenOnLoopback() {
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = loopback("127.0.0.1", 0);
  if (::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener, 1) != 0) {
    ::close(listener);
    return -1;
  }
  return listener;
}

// A client bound to `from` (port `fromPort`, 0 = any) connected to 127.0.0.1:`port`; -1 on failure.
int connectFrom(const char* from, uint16_t fromPort, uint16_t port) {
  int client = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in here = loopback(from, fromPort);
  sockaddr_in there = loopback("127.0.0.1", port);
  if (::bind(client, reinterpret_cast<sockaddr*>(&here), sizeof here) != 0 ||
      ::connect(client, reinterpret_cast<sockaddr*>(&there), sizeof there) != 0) {
    ::close(client);
    return -1;
  }
  return client;
}

TEST(SocketOwner, FindsTheUidOwningTheOtherEndOfALoopbackConnection) {
  int listener = listenOnLoopback();
  ASSERT_GE(listener, 0);
  int client = connectFrom("127.0.0.1", 0, portOf(listener));
  ASSERT_GE(client, 0);
  int accepted = ::accept(listener, nullptr, nullptr);
  ASSERT_GE(accepted, 0);

  // Either end finds the other.
  EXPECT_EQ(platform::sys::loopbackPeerUid(accepted), ::geteuid());
  EXPECT_EQ(platform::sys::loopbackPeerUid(client), ::geteuid());
  // The peer's socket is the client's own: its inode leads to this process.
  auto peer = platform::sys::loopbackPeer(accepted);
  ASSERT_TRUE(peer.has_value());
  struct stat st {};
  ASSERT_EQ(::fstat(client, &st), 0);
  EXPECT_EQ(peer->inode, st.st_ino);
  EXPECT_EQ(platform::sys::processesHoldingSocket(peer->inode, peer->uid), std::vector<pid_t>{::getpid()});
  EXPECT_FALSE(platform::sys::loopbackPeerUid(listener).has_value());  // not connected
  EXPECT_FALSE(platform::sys::loopbackPeerUid(-1).has_value());

  ::close(client);
  ::close(accepted);
  ::close(listener);
}

// Over IPv6 loopback as well.
TEST(SocketOwner, FindsThePeerOverIpv6Loopback) {
  int listener = ::socket(AF_INET6, SOCK_STREAM, 0);
  sockaddr_in6 a{};
  a.sin6_family = AF_INET6;
  a.sin6_addr = in6addr_loopback;
  if (::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener, 1) != 0) {
    ::close(listener);
    GTEST_SKIP() << "no IPv6 loopback";
  }
  socklen_t n = sizeof a;
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &n), 0);
  int client = ::socket(AF_INET6, SOCK_STREAM, 0);
  ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  int accepted = ::accept(listener, nullptr, nullptr);
  ASSERT_GE(accepted, 0);

  auto peer = platform::sys::loopbackPeer(accepted);
  ASSERT_TRUE(peer.has_value());
  struct stat st {};
  ASSERT_EQ(::fstat(client, &st), 0);
  EXPECT_EQ(peer->inode, st.st_ino);
  EXPECT_EQ(peer->uid, ::geteuid());
  ::close(client);
  ::close(accepted);
  ::close(listener);
}

// A peer bound to another loopback address on the listener's own port number: its row and our own
// accepted row then carry the same two ports, and only the addresses tell them apart.
TEST(SocketOwner, APeerOnAnotherLoopbackAddressWithOurPortNumberIsItself) {
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  const uid_t uid = nobody->pw_uid;
  const gid_t gid = nobody->pw_gid;
  int listener = listenOnLoopback();
  ASSERT_GE(listener, 0);
  const uint16_t port = portOf(listener);
  int ready[2];
  int done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);

  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    ::close(done[1]);
    if (::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(10);
    int client = connectFrom("127.0.0.2", port, port);
    if (client < 0) ::_exit(11);
    char c = 'x';
    if (::write(ready[1], &c, 1) != 1) ::_exit(12);
    (void)::read(done[0], &c, 1);  // stay connected until the parent has looked
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(done[0]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1) << "the child could not connect";
  int accepted = ::accept(listener, nullptr, nullptr);
  ASSERT_GE(accepted, 0);

  EXPECT_EQ(platform::sys::loopbackPeerUid(accepted), uid);
  // The process behind the peer's socket is the child, not this process.
  auto peer = platform::sys::loopbackPeer(accepted);
  ASSERT_TRUE(peer.has_value());
  EXPECT_EQ(platform::sys::processesHoldingSocket(peer->inode, peer->uid), std::vector<pid_t>{child});

  ::close(done[1]);
  const int status = room::test::waitForChild(child).value_or(-1);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "10 setuid, 11 connect, 12 report";
  ::close(accepted);
  ::close(ready[0]);
  ::close(listener);
}

// The same situation read from a written table, with our own row ahead of the peer's so that a
// match on ports alone would answer our uid.
TEST(SocketOwner, OnlyTheRowWithAllFourValuesCounts) {
  // The client's port is named, not chosen by the system, so another program's socket may hold it on
  // 127.0.0.2 already: then the test takes a fresh listener and so a fresh port number.
  int listener = -1;
  int client = -1;
  uint16_t port = 0;
  for (int attempt = 0; attempt < 10 && client < 0; ++attempt) {
    if (listener >= 0) ::close(listener);
    listener = listenOnLoopback();
    ASSERT_GE(listener, 0);
    port = portOf(listener);
    client = connectFrom("127.0.0.2", port, port);
  }
  ASSERT_GE(client, 0);
  int accepted = ::accept(listener, nullptr, nullptr);
  ASSERT_GE(accepted, 0);

  room::test::TempFolder temp("socket_owner");
  const std::filesystem::path folder = temp.root();
  // Addresses as the kernel prints them: the network-order word read in host order.
  auto hex = [](const char* address) {
    in_addr a{};
    ::inet_pton(AF_INET, address, &a);
    char text[9];
    std::snprintf(text, sizeof text, "%08X", a.s_addr);
    return std::string(text);
  };
  char portText[5];
  std::snprintf(portText, sizeof portText, "%04X", port);
  const std::string one = hex("127.0.0.1") + ":" + portText;
  const std::string two = hex("127.0.0.2") + ":" + portText;
  std::ofstream(folder / "tcp")
      << "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
      << "   0: " << one << " 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 1\n"
      << "   1: " << one << " " << two << " 01 00000000:00000000 00:00000000 00000000     0        0 2\n"
      << "   2: " << two << " " << one << " 01 00000000:00000000 00:00000000 00000000  4321        0 3\n";

  EXPECT_EQ(platform::sys::loopbackPeerUid(accepted, folder.string()), 4321u);
  EXPECT_EQ(platform::sys::loopbackPeerUid(client, folder.string()), 0u);
  EXPECT_EQ(platform::sys::loopbackPeer(accepted, folder.string()).value_or(platform::sys::LoopbackPeer{}).inode, 3u);
  ::close(client);
  ::close(accepted);
  ::close(listener);
}

// What other accounts hold is not read: a process of another account with many descriptors, one of
// them the very socket (inherited across its change of user), is neither read nor named as a holder,
// whether it runs as that account or as root for it (a setuid-root program: its folder shows root).
TEST(SocketOwner, TheHoldersAreLookedForOnlyAmongTheOwnersAndRootsProcesses) {
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  // As many as this process may hold, up to 20,000.
  const rlim_t held = std::min<rlim_t>(20000, limit.rlim_max) - 64;
  int listener = listenOnLoopback();
  ASSERT_GE(listener, 0);
  int client = connectFrom("127.0.0.1", 0, portOf(listener));
  ASSERT_GE(client, 0);
  int accepted = ::accept(listener, nullptr, nullptr);
  ASSERT_GE(accepted, 0);
  auto peer = platform::sys::loopbackPeer(accepted);
  ASSERT_TRUE(peer.has_value());
  ASSERT_EQ(peer->uid, 0u);

  for (const bool effectiveRoot : {false, true}) {
    SCOPED_TRACE(effectiveRoot ? "as root for nobody" : "as nobody");
    int ready[2];
    int done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      ::close(done[1]);
      const rlimit many{held + 32, limit.rlim_max};
      if (::setrlimit(RLIMIT_NOFILE, &many) != 0) ::_exit(10);
      if (::setgid(nobody->pw_gid) != 0) ::_exit(11);
      if (effectiveRoot ? ::setresuid(nobody->pw_uid, 0, 0) != 0 : ::setuid(nobody->pw_uid) != 0) ::_exit(11);
      for (rlim_t i = 0; i < held; ++i) {
        if (::dup(done[0]) < 0) ::_exit(12);
      }
      char c = 'x';
      if (::write(ready[1], &c, 1) != 1) ::_exit(13);
      (void)::read(done[0], &c, 1);  // hold them until the parent has looked
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(done[0]);
    char c = 0;
    EXPECT_EQ(::read(ready[0], &c, 1), 1) << "the child could not take its descriptors";
    struct stat folder {};
    EXPECT_EQ(::stat(("/proc/" + std::to_string(child)).c_str(), &folder), 0);
    EXPECT_EQ(folder.st_uid, effectiveRoot ? 0u : nobody->pw_uid);

    const auto search = platform::sys::searchSocketHolders(peer->inode, peer->uid);
    EXPECT_EQ(search.holders, std::vector<pid_t>{::getpid()});
    EXPECT_TRUE(std::binary_search(search.read.begin(), search.read.end(), ::getpid()));
    EXPECT_FALSE(std::binary_search(search.read.begin(), search.read.end(), child));

    ::close(done[1]);
    const int status = room::test::waitForChild(child).value_or(-1);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "status " << status << ": 10 limit, 11 user, 12 descriptors, 13 report";
    ::close(ready[0]);
  }
  ::close(client);
  ::close(accepted);
  ::close(listener);
}

}  // namespace
