// Network changes read from netlink messages, and the default-route test.

#include <gtest/gtest.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "platform/desktop/network_watcher.h"
#include "platform/foundation/main_queue.h"
#include "support/manual_time.h"

namespace {

// Stands a datagram socket pair in for the netlink socket: the watcher reads fds_[0] and the test
// writes to fds_[1]. Datagrams keep their boundaries, so several messages sent together arrive in
// one read, as netlink delivers them. The callback only counts, and a test must call settle()
// before it looks at changes_.
class NetworkWatcherTest : public room::test::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, fds_), 0);
    watcher_ = platform::NetworkWatcher::watchDescriptor(fds_[0], [this] { ++changes_; });
  }
  void TearDown() override {
    // The watcher goes first, while the state its callback counts in and the base fixture still
    // exist. Only the test's own end is closed here, as fds_[0] was handed to the watcher.
    watcher_.reset();
    ::close(fds_[1]);
    ManualTimeTest::TearDown();
  }
  // Sends one datagram holding netlink messages of the given types.
  void send(const std::vector<uint16_t>& types) {
    std::vector<char> datagram;
    for (uint16_t type : types) {
      nlmsghdr h{};
      h.nlmsg_len = NLMSG_LENGTH(0);
      h.nlmsg_type = type;
      const char* bytes = reinterpret_cast<const char*>(&h);
      // A bare header is 16 bytes and already aligned, so the copy stays inside h; three types
      // make a datagram of 48 bytes.
      datagram.insert(datagram.end(), bytes, bytes + NLMSG_ALIGN(h.nlmsg_len));
    }
    ASSERT_EQ(::send(fds_[1], datagram.data(), datagram.size(), 0), static_cast<ssize_t>(datagram.size()));
  }
  // Runs the main queue until it has nothing ready.
  void settle() { advance(std::chrono::milliseconds(1)); }

  int fds_[2] = {-1, -1};
  std::unique_ptr<platform::NetworkWatcher> watcher_;
  int changes_ = 0;
};

TEST_F(NetworkWatcherTest, AddressAndLinkMessagesAreChangesAndOthersAreNot) {
  struct Case {
    std::vector<uint16_t> types;
    int changes;
  } cases[] = {
      {{RTM_NEWADDR}, 1},
      {{RTM_DELADDR}, 1},
      {{RTM_NEWLINK}, 1},
      {{RTM_DELLINK}, 1},
      {{RTM_NEWROUTE}, 0},
      {{NLMSG_NOOP}, 0},
      {{RTM_NEWROUTE, RTM_NEWADDR, RTM_DELADDR}, 1},
  };
  // Changes are counted per datagram, not per message: the last case carries two address messages
  // after a route message and still expects one call.
  for (const Case& c : cases) {
    changes_ = 0;
    send(c.types);
    settle();
    EXPECT_EQ(changes_, c.changes) << c.types.front();
  }
}

TEST_F(NetworkWatcherTest, BytesThatAreNoMessageAreSkipped) {
  const char garbage[] = {1, 2, 3};
  // Three bytes are fewer than a netlink header. The valid message sent afterwards shows that the
  // watcher goes on reading.
  ASSERT_EQ(::send(fds_[1], garbage, sizeof garbage, 0), 3);
  settle();
  EXPECT_EQ(changes_, 0);
  send({RTM_NEWADDR});
  settle();
  EXPECT_EQ(changes_, 1);
}

TEST_F(NetworkWatcherTest, NothingIsReportedOnceTheWatcherIsGone) {
  watcher_.reset();
  fds_[0] = -1;
  // The send's result is ignored because the other end may be closed by now.
  const char byte = 0;
  (void)::send(fds_[1], &byte, 1, MSG_DONTWAIT);
  settle();
  EXPECT_EQ(changes_, 0);
}

TEST(NetworkWatcherKernelTest, TheKernelWatcherOpens) {
  // Subscribing to the address and link groups needs no privilege.
  EXPECT_NE(platform::NetworkWatcher::watchKernel([] {}), nullptr);
}

TEST(DefaultRouteTest, ReadsTheRouteTables) {
  const std::string header = "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\tMTU\tWindow\tIRTT\n";
  const std::string v4Default = header + "eth0\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
  const std::string v4Local = header + "eth0\t0000A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
  // Differs from v4Default only in its flags, 0002 for 0003: the bit for a route that is up is
  // clear.
  const std::string v4Down = header + "eth0\t00000000\t0100A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n";
  const std::string zero(32, '0');
  const std::string v6Default =
      zero + " 00 " + zero + " 00 fe800000000000000000000000000001 00000400 00000001 " + "00000000 00000003 eth0\n";
  // The destination is all zeros here too, so the flags and the device must tell this reject entry
  // on lo from a real default route.
  const std::string v6Unreachable = zero + " 00 " + zero + " 00 " + zero + " ffffffff 00000001 00000000 00200200 lo\n";
  EXPECT_TRUE(platform::hasDefaultRouteIn(v4Default, ""));
  EXPECT_FALSE(platform::hasDefaultRouteIn(v4Local, ""));
  EXPECT_FALSE(platform::hasDefaultRouteIn(v4Down, ""));
  EXPECT_FALSE(platform::hasDefaultRouteIn(header, ""));
  EXPECT_TRUE(platform::hasDefaultRouteIn(header, v6Default));
  EXPECT_FALSE(platform::hasDefaultRouteIn(header, v6Unreachable));
  EXPECT_FALSE(platform::hasDefaultRouteIn("", ""));
  EXPECT_FALSE(platform::hasDefaultRouteIn("garbage\n\n", "also garbage\n"));
}

}  // namespace
