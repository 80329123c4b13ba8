#include <arpa/inet.h>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <asio/io_context.hpp>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/baseutil/msg_db.h"
#include "platform/baseutil/ref_count.h"
#include "platform/foundation/main_queue.h"
#include "platform/netio/async_socket.h"
#include "platform/netio/pkg_framing.h"
#include "platform/netio/socket_ctx.h"
#include "tests/support/log_capture.h"
#include "tests/support/loopback_address.h"
#include "tests/support/manual_time.h"
#include "tests/support/raw_framed_peer.h"
#include "tests/support/real_time_wait.h"
#include "tests/support/recording_socket_sink.h"
#include "tests/support/resident_memory.h"

namespace {

using namespace std::chrono_literals;

using room::test::RawFramedPeer;
using RecordingSink = room::test::RecordingSocketSink;

mvx::ref_ptr<mvx::socket_ctx_t> context(const std::string& address, uint32_t role) {
  return mvx::ref_ptr<mvx::socket_ctx_t>::adopt(
      mvx::socket_ctx_t::new_instance(address.c_str(), role, mvx::kCtxNoLimit, nullptr));
}

// Megabytes cross the loopback here; on a machine busy with other work that takes far longer than on
// an idle one, so the bound grows with the machine's load (a wait ends as soon as it holds).
bool waitFor(const std::function<bool()>& done) {
  return platform::mainQueue().runUntil(done, room::test::realTimeLimit(5s));
}

class TcpSocketTest : public room::test::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    listenerSink_ = mvx::ref_ptr<RecordingSink>::adopt(new RecordingSink());
    listenerSink_->listening = true;
    auto ctx = context("tcp|pkg://127.0.0.1:0", mvx::kCtxRoleListen);
    listener_ = mvx::ref_ptr<mvx::async_socket_it>::adopt(mvx::async_socket_it::new_instance(ctx.get(), nullptr));
    ASSERT_EQ(listener_->open(listenerSink_.get(), 16), mvx::kOk);
    EXPECT_EQ(listener_->open(listenerSink_.get(), 16), mvx::kErrAlreadyOpen);
    port_ = listener_->local_ctx()->port();
    ASSERT_NE(port_, 0);
  }
  void TearDown() override {
    if (client_) client_->close(0);
    client_.reset();
    listenerSink_->acceptedSockets.clear();
    listener_->close(0);
    listener_.reset();
    platform::mainQueue().poll();
    ManualTimeTest::TearDown();
  }

  // Connects a transport client and waits until both ends see the connection.
  void connectClient() {
    clientSink_ = mvx::ref_ptr<RecordingSink>::adopt(new RecordingSink());
    auto remote = context("tcp|pkg://127.0.0.1:" + std::to_string(port_), mvx::kCtxRoleConnect);
    auto local = mvx::ref_ptr<mvx::socket_ctx_t>::adopt(mvx::socket_ctx_t::new_instance(
        "127.0.0.1", 0, remote->flags(), mvx::kCtxRoleConnect, mvx::kCtxNoLimit, nullptr));
    client_ = mvx::ref_ptr<mvx::async_socket_it>::adopt(mvx::async_socket_it::new_instance(local.get(), nullptr));
    ASSERT_EQ(client_->connect(remote.get(), clientSink_.get(), 5000), mvx::kOk);
    ASSERT_TRUE(waitFor([&] { return !clientSink_->connects.empty() && !listenerSink_->acceptedSinks.empty(); }));
    ASSERT_EQ(clientSink_->connects, std::vector<int>{0});
  }
  RecordingSink& serverSide() { return *listenerSink_->acceptedSinks.back(); }
  mvx::async_socket_it* serverSocket() { return listenerSink_->acceptedSockets.back().get(); }

  uint16_t port_ = 0;
  mvx::ref_ptr<RecordingSink> listenerSink_;
  mvx::ref_ptr<mvx::async_socket_it> listener_;
  mvx::ref_ptr<RecordingSink> clientSink_;
  mvx::ref_ptr<mvx::async_socket_it> client_;
};

TEST_F(TcpSocketTest, WholeMessagesTravelBothWays) {
  connectClient();
  ASSERT_EQ(room::test::sendSocketText(client_.get(), "hello"), mvx::kOk);
  ASSERT_EQ(room::test::sendSocketText(client_.get(), std::string(100000, 'x')), mvx::kOk);
  ASSERT_TRUE(waitFor([&] { return serverSide().messages.size() == 2; }));
  EXPECT_EQ(serverSide().messages[0], "hello");
  EXPECT_EQ(serverSide().messages[1].size(), 100000u);
  EXPECT_TRUE(serverSide().sawRemote);
  ASSERT_EQ(room::test::sendSocketText(serverSocket(), "world"), mvx::kOk);
  ASSERT_TRUE(waitFor([&] { return clientSink_->messages.size() == 1; }));
  EXPECT_EQ(clientSink_->messages[0], "world");
  EXPECT_EQ(clientSink_->sends, (std::vector<int>{0, 0}));
}

class CloseReasonTest : public TcpSocketTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(CloseReasonTest, TheCloseNoticeCarriesTheReasonToThePeer) {
  connectClient();
  client_->close(GetParam());
  client_.reset();
  ASSERT_TRUE(waitFor([&] { return !serverSide().closes.empty(); }));
  EXPECT_EQ(serverSide().closes, std::vector<int>{static_cast<int>(GetParam())});
  EXPECT_TRUE(clientSink_->closes.empty());  // a local close is not reported back
}

INSTANTIATE_TEST_SUITE_P(Reasons, CloseReasonTest, ::testing::Values(0u, 505u, 999u, 7u));

TEST_F(TcpSocketTest, APeerVanishingWithoutNoticeIsAbnormal) {
  room::test::LogCapture capture;
  RawFramedPeer peer;
  ASSERT_TRUE(peer.connect(port_));
  ASSERT_TRUE(waitFor([&] { return !listenerSink_->acceptedSinks.empty(); }));
  peer.closeAbruptly();
  ASSERT_TRUE(waitFor([&] { return !serverSide().closes.empty(); }));
  EXPECT_EQ(serverSide().closes, std::vector<int>{mvx::kReasonAbnormal});
  EXPECT_TRUE(capture.contains("the peer closed without a close notice"));
}

struct BadFrame {
  const char* name;
  std::vector<uint8_t> bytes;
  const char* logged;
};

class BadFrameTest : public TcpSocketTest, public ::testing::WithParamInterface<BadFrame> {};

TEST_P(BadFrameTest, ClosesWithALogLineAndDeliversNothingOfTheFrame) {
  room::test::LogCapture capture;
  RawFramedPeer peer;
  ASSERT_TRUE(peer.connect(port_));
  ASSERT_TRUE(waitFor([&] { return !listenerSink_->acceptedSinks.empty(); }));
  ASSERT_TRUE(peer.sendRaw(GetParam().bytes));
  ASSERT_TRUE(waitFor([&] { return !serverSide().closes.empty(); }));
  EXPECT_EQ(serverSide().closes, std::vector<int>{mvx::kReasonAbnormal});
  EXPECT_TRUE(serverSide().messages.empty());
  EXPECT_TRUE(capture.contains(GetParam().logged)) << GetParam().logged;
  ASSERT_TRUE(waitFor([&] { return peer.waitForClose(0ms).closed; }));
  EXPECT_TRUE(peer.bytesReceived().empty());  // closed without a word
}

INSTANTIATE_TEST_SUITE_P(
    Frames, BadFrameTest,
    ::testing::Values(BadFrame{"kind7", {7, 0, 0, 0, 1, 'a'}, "pkg framing error: unknown frame kind 7"},
                      BadFrame{"zero", {0, 0, 0, 0, 0}, "pkg framing error: message length 0"},
                      BadFrame{"oversized", {0, 0, 0x40, 0, 1}, "pkg framing error: message length 4194305"},
                      BadFrame{"notice5", {1, 0, 0, 0, 5}, "pkg framing error: close notice length 5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TcpSocketTest, AFrameThatStallsIsDroppedAfterTheStallTime) {
  room::test::LogCapture capture;
  RawFramedPeer peer;
  ASSERT_TRUE(peer.connect(port_));
  ASSERT_TRUE(waitFor([&] { return !listenerSink_->acceptedSinks.empty(); }));
  // One whole message, then half of the next in the same write.
  ASSERT_TRUE(peer.sendRaw({0, 0, 0, 0, 2, 'o', 'k', 0, 0, 0, 0, 10, 'p', 'a', 'r'}));
  ASSERT_TRUE(waitFor([&] { return serverSide().messages.size() == 1; }));
  advance(9s);
  EXPECT_TRUE(serverSide().closes.empty());
  advance(2s);
  EXPECT_EQ(serverSide().closes, std::vector<int>{mvx::kReasonAbnormal});
  EXPECT_EQ(serverSide().messages, std::vector<std::string>{"ok"});
  EXPECT_TRUE(capture.contains("pkg framing error: the peer stalled in the middle of a frame"));
}

TEST_F(TcpSocketTest, ALocalCloseSendsTheNoticeBeforeTheEnd) {
  RawFramedPeer peer;
  ASSERT_TRUE(peer.connect(port_));
  ASSERT_TRUE(waitFor([&] { return !listenerSink_->acceptedSinks.empty(); }));
  ASSERT_EQ(room::test::sendSocketText(serverSocket(), "bye"), mvx::kOk);
  serverSocket()->close(0);
  listenerSink_->acceptedSockets.clear();
  // The writes go out while the main queue runs; the peer reads until the connection ends.
  ASSERT_TRUE(waitFor([&] { return peer.waitForClose(0ms).closed; }));
  EXPECT_EQ(peer.bytesReceived(), (std::vector<uint8_t>{0, 0, 0, 0, 3, 'b', 'y', 'e', 1, 0, 0, 0, 4, 0, 0, 0, 0}));
}

TEST_F(TcpSocketTest, SendingRefusesWhatTheFramingCannotCarry) {
  connectClient();
  mvx::msg_db_t* big = mvx::msg_db_t::new_instance(mvx::kPkgMaxMessage + 1);
  std::vector<uint8_t> bytes(mvx::kPkgMaxMessage + 1);
  big->write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  EXPECT_EQ(client_->send(big), mvx::kErrTooLarge);
  big->release();
  client_->close(0);
  EXPECT_EQ(room::test::sendSocketText(client_.get(), "late"), mvx::kErrNotConnected);
}

TEST_F(TcpSocketTest, ConnectingToAPortNobodyListensOnFails) {
  auto sink = mvx::ref_ptr<RecordingSink>::adopt(new RecordingSink());
  listener_->close(0);  // free the port
  auto remote = context("tcp|pkg://127.0.0.1:" + std::to_string(port_), mvx::kCtxRoleConnect);
  auto local = mvx::ref_ptr<mvx::socket_ctx_t>::adopt(
      mvx::socket_ctx_t::new_instance("127.0.0.1", 0, remote->flags(), 0, mvx::kCtxNoLimit, nullptr));
  auto socket = mvx::ref_ptr<mvx::async_socket_it>::adopt(mvx::async_socket_it::new_instance(local.get(), nullptr));
  ASSERT_EQ(socket->connect(remote.get(), sink.get(), 5000), mvx::kOk);
  ASSERT_TRUE(waitFor([&] { return !sink->connects.empty(); }));
  EXPECT_EQ(sink->connects, std::vector<int>{mvx::kReasonConnectFailed});
}

TEST_F(TcpSocketTest, ShuttingTheTransportDownClosesWithReason505OnBothEnds) {
  connectClient();
  mvx::tp_uninit();
  EXPECT_EQ(clientSink_->closes, std::vector<int>{mvx::kReasonShutdown});
  ASSERT_TRUE(waitFor([&] { return !serverSide().closes.empty(); }));
  EXPECT_EQ(serverSide().closes, std::vector<int>{mvx::kReasonShutdown});
}

}  // namespace

namespace {

int descriptorOf(mvx::async_socket_it* socket) {
  int fd = -1;
  EXPECT_EQ(socket->get_opt(mvx::kOptNativeHandle, &fd, sizeof fd), mvx::kOk);
  return fd;
}

bool closesOnExec(int fd) {
  const int flags = ::fcntl(fd, F_GETFD);
  return flags >= 0 && (flags & FD_CLOEXEC) != 0;
}

uint64_t queuedBytes(mvx::async_socket_it* socket) {
  uint64_t queued = 0;
  EXPECT_EQ(socket->get_opt(mvx::kOptQueuedBytes, &queued, sizeof queued), mvx::kOk);
  return queued;
}

// A program started by this process must never hold the transport's sockets: the listener (it could
// take connections meant for us, and keeps the port after we are gone) or a peer's connection.
TEST_F(TcpSocketTest, EveryDescriptorOfTheTransportIsCloseOnExec) {
  connectClient();
  const int listening = descriptorOf(listener_.get());
  const int accepted = descriptorOf(serverSocket());
  const int connected = descriptorOf(client_.get());
  ASSERT_GE(listening, 0);
  ASSERT_GE(accepted, 0);
  ASSERT_GE(connected, 0);
  EXPECT_TRUE(closesOnExec(listening));
  EXPECT_TRUE(closesOnExec(accepted));
  EXPECT_TRUE(closesOnExec(connected));
}

TEST_F(TcpSocketTest, TheQueueBoundIsAtMostAFewMegabytes) {
  connectClient();
  uint32_t limit = 0;
  ASSERT_EQ(serverSocket()->get_opt(mvx::kOptSendQueueLimit, &limit, sizeof limit), mvx::kOk);
  EXPECT_EQ(limit, mvx::kMaxSendQueueLimit);
  const uint32_t asked = 0x3100000;  // what the daemon gives tp_init
  ASSERT_EQ(serverSocket()->set_opt(mvx::kOptSendQueueLimit, &asked, sizeof asked), mvx::kOk);
  ASSERT_EQ(serverSocket()->get_opt(mvx::kOptSendQueueLimit, &limit, sizeof limit), mvx::kOk);
  EXPECT_EQ(limit, mvx::kMaxSendQueueLimit);
  ASSERT_EQ(mvx::tp_init(2, 7, asked), mvx::kOk);
  auto later = context("tcp|pkg://127.0.0.1:0", mvx::kCtxRoleListen);
  auto socket = mvx::ref_ptr<mvx::async_socket_it>::adopt(mvx::async_socket_it::new_instance(later.get(), nullptr));
  ASSERT_EQ(socket->get_opt(mvx::kOptSendQueueLimit, &limit, sizeof limit), mvx::kOk);
  EXPECT_EQ(limit, mvx::kMaxSendQueueLimit);
  mvx::tp_uninit();
}

// A peer that leaves everything unread: the answers it is sent pile up until the queue bound, the
// connection then ends as abnormal, and the memory the queue took goes back to the system.
TEST_F(TcpSocketTest, APeerThatDoesNotReadIsClosedAtTheBoundAndTheMemoryReturns) {
  room::test::LogCapture capture(logging::LOG_WARNING);
  RawFramedPeer peer;
  ASSERT_TRUE(peer.connect(port_, 5s, 4096));
  ASSERT_TRUE(waitFor([&] { return !listenerSink_->acceptedSinks.empty(); }));
  ::malloc_trim(0);  // what earlier tests freed does not count
  const long before = room::test::residentBytes();
  const std::string answer(20, 'a');  // about the size of a daemon answer
  int result = mvx::kOk;
  uint64_t peak = 0;
  for (int i = 0; i < 2'000'000 && result == mvx::kOk; ++i) {
    result = room::test::sendSocketText(serverSocket(), answer);
    peak = std::max(peak, queuedBytes(serverSocket()));
    if (i % 1000 == 0) platform::mainQueue().poll();  // the writes the kernel still takes
  }
  ASSERT_EQ(result, mvx::kErrQueueFull);
  const long atPeak = room::test::residentBytes();
  EXPECT_GT(peak, mvx::kMaxSendQueueLimit - 1024u);
  EXPECT_LE(peak, mvx::kMaxSendQueueLimit);
  // The sink hears it from the main queue, not inside the send that passed the bound.
  EXPECT_TRUE(serverSide().closes.empty());
  EXPECT_EQ(room::test::sendSocketText(serverSocket(), answer), mvx::kErrQueueFull);
  ASSERT_TRUE(waitFor([&] { return !serverSide().closes.empty(); }));
  EXPECT_EQ(serverSide().closes, std::vector<int>{mvx::kReasonAbnormal});
  EXPECT_TRUE(capture.contains("the peer does not read"));
  EXPECT_EQ(queuedBytes(serverSocket()), 0u);
  const long after = room::test::residentBytes();
  if (!room::test::kFreedMemoryCanReturn) return;
  // The queue held at least 8 MiB; the process keeps no more than a little of it.
  EXPECT_GT(atPeak - before, 6L << 20) << "before " << before << ", at the peak " << atPeak << ", after " << after;
  EXPECT_LT(after - before, 2L << 20) << "before " << before << ", after " << after;
}

// Large frames (garbage or not) leave no megabytes behind once the sink has had them: their copies'
// memory goes back to the system.
TEST_F(TcpSocketTest, LargeFramesLeaveNoMemoryBehindOnceDelivered) {
  RawFramedPeer peer;
  ASSERT_TRUE(peer.connect(port_));
  ASSERT_TRUE(waitFor([&] { return !listenerSink_->acceptedSinks.empty(); }));
  // The peer's frame is made once, before the count starts: only the room's copies count.
  const uint32_t size = mvx::kPkgMaxMessage;
  std::vector<uint8_t> frame = {0, static_cast<uint8_t>(size >> 24), static_cast<uint8_t>(size >> 16),
                                static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size)};
  frame.resize(frame.size() + size, 0xA5);
  ::malloc_trim(0);  // what earlier tests freed does not count
  const long before = room::test::residentBytes();
  constexpr int kFrames = 15;
  for (int i = 0; i < kFrames; ++i) {
    // Sent from a thread of its own: the kernel takes megabytes only as the room reads them.
    std::atomic<bool> sent{false};
    std::thread sender([&] { sent = peer.sendRaw(frame); });
    const bool delivered = waitFor([&] { return serverSide().messages.size() == static_cast<size_t>(i + 1); });
    sender.join();
    ASSERT_TRUE(sent);
    ASSERT_TRUE(delivered);
    serverSide().messages.clear();
    serverSide().messages.resize(static_cast<size_t>(i + 1));  // keep the count, not the bytes
  }
  const long after = room::test::residentBytes();
  if (!room::test::kFreedMemoryCanReturn) return;
  EXPECT_LT(after - before, 1L << 20) << "before " << before << ", after " << after;
}

// A connection made elsewhere (one end of a socket pair) handed to the listener is taken as one of
// its own: the sink hears it before the call returns, with the peer the caller named, and the
// connection frames both ways like an accepted one.
TEST_F(TcpSocketTest, AListenerTakesAHandedConnectionAsOneItAccepted) {
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends), 0);
  auto peer = context("tcp|pkg://127.0.0.2:4242", mvx::kCtxRoleConnect);
  ASSERT_EQ(listener_->adopt_connection(ends[1], peer.get()), mvx::kOk);
  ASSERT_EQ(listenerSink_->connects, std::vector<int>{0});
  ASSERT_EQ(listenerSink_->acceptedSockets.size(), 1u);
  EXPECT_EQ(serverSocket()->remote_ctx()->host(), "127.0.0.2");
  EXPECT_EQ(serverSocket()->remote_ctx()->port(), 4242);
  EXPECT_TRUE(serverSocket()->local_ctx()->flags() & mvx::kCtxFlagAwaitingFirstMessage);
  EXPECT_FALSE(serverSocket()->local_ctx()->flags() & mvx::kCtxFlagListening);

  const auto hello = mvx::pkg_encode_message(reinterpret_cast<const uint8_t*>("hello"), 5);
  ASSERT_EQ(::send(ends[0], hello.data(), hello.size(), MSG_NOSIGNAL), static_cast<ssize_t>(hello.size()));
  ASSERT_TRUE(waitFor([&] { return serverSide().messages.size() == 1; }));
  EXPECT_EQ(serverSide().messages[0], "hello");

  ASSERT_EQ(room::test::sendSocketText(serverSocket(), "world"), mvx::kOk);
  std::vector<uint8_t> received;
  ASSERT_TRUE(waitFor([&] {
    uint8_t buffer[64];
    const ssize_t n = ::recv(ends[0], buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) received.insert(received.end(), buffer, buffer + n);
    return received.size() >= 10;
  }));
  EXPECT_EQ(received, mvx::pkg_encode_message(reinterpret_cast<const uint8_t*>("world"), 5));

  ::close(ends[0]);
  ASSERT_TRUE(waitFor([&] { return !serverSide().closes.empty(); }));
  EXPECT_EQ(serverSide().closes, std::vector<int>{mvx::kReasonAbnormal});
}

// A socket that does not listen, or a hand-over without a peer, is refused, and the descriptor is
// closed rather than left open with nobody reading it.
TEST_F(TcpSocketTest, AHandedConnectionIsRefusedAndClosedWhereNobodyListens) {
  auto idleContext = context("tcp|pkg://127.0.0.1:0", mvx::kCtxRoleConnect);
  auto idle = mvx::ref_ptr<mvx::async_socket_it>::adopt(mvx::async_socket_it::new_instance(idleContext.get(), nullptr));
  auto peer = context("tcp|pkg://127.0.0.2:4242", mvx::kCtxRoleConnect);
  struct Case {
    mvx::async_socket_it* socket;
    mvx::socket_ctx_t* remote;
  };
  for (const Case& c : {Case{idle.get(), peer.get()}, Case{listener_.get(), nullptr}}) {
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends), 0);
    EXPECT_EQ(c.socket->adopt_connection(ends[1], c.remote), mvx::kErrFailed);
    uint8_t byte = 0;
    EXPECT_EQ(::recv(ends[0], &byte, 1, MSG_DONTWAIT), 0) << "the handed end is still open";
    ::close(ends[0]);
  }
  EXPECT_TRUE(listenerSink_->connects.empty());
}

// A listener whose accept fails because the process is out of descriptors is not lost: it waits a
// moment, tries again (writing its line at most once a second), and takes the connection once
// descriptors are free again.
// Under a flood of connections a listener that took one connection per wake-up would let its
// backlog fill, and the kernel would then drop new connections (a wanted peer's among them) until
// their handshake is sent again a second later: one wake-up takes every connection waiting.
TEST_F(TcpSocketTest, OneWakeUpOfTheListenerTakesEveryWaitingConnection) {
  constexpr int kWaiting = 10;  // within the listener's backlog of 16
  std::vector<int> peers;
  const sockaddr_in to = room::test::loopbackAddress(port_);
  for (int i = 0; i < kWaiting; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    peers.push_back(fd);
    // The kernel completes the handshake by itself; the connection waits in the backlog.
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to), 0) << std::strerror(errno);
  }
  ASSERT_TRUE(listenerSink_->acceptedSinks.empty());
  // One handler at a time, until the listener has woken up once.
  auto& io = platform::mainQueue().io();
  for (int i = 0; i < 100 && listenerSink_->acceptedSinks.empty(); ++i) io.run_one_for(std::chrono::seconds(5));
  EXPECT_EQ(listenerSink_->acceptedSinks.size(), static_cast<size_t>(kWaiting));
  for (int fd : peers) ::close(fd);
}

TEST_F(TcpSocketTest, AListenerOutOfDescriptorsAcceptsAgainOnceSomeAreFree) {
  room::test::LogCapture capture;
  // The peer's socket is made before the descriptors run out.
  const int peer = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  ASSERT_GE(peer, 0);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 1024);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> taken;
  for (int fd; (fd = ::dup(peer)) >= 0;) taken.push_back(fd);
  ASSERT_EQ(errno, EMFILE);
  auto freeDescriptors = [&] {
    for (int fd : taken) ::close(fd);
    taken.clear();
    ::setrlimit(RLIMIT_NOFILE, &saved);
  };

  const sockaddr_in to = room::test::loopbackAddress(port_);
  const int connected = ::connect(peer, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  if (connected != 0 && errno != EINPROGRESS) {
    freeDescriptors();
    FAIL() << "connect: " << std::strerror(errno);
  }
  const std::string retry = "tcp_async_socket::accept(), failed, retry in 100 ms";
  auto retryLines = [&] {
    int n = 0;
    for (const auto& t : capture.texts()) n += t.find(retry) != std::string::npos;
    return n;
  };
  const bool failed = waitFor([&] { return retryLines() == 1; });
  // Still out of descriptors: it keeps trying every 100 ms (each try fails and sets the retry timer
  // again), but says so once a second.
  const size_t timers = platform::mainQueue().pendingTimers();
  int retried = 0;
  for (int i = 0; i < 9; ++i) {
    advance(100ms);
    retried += waitFor([&] { return platform::mainQueue().pendingTimers() == timers; });
  }
  const int linesWithinASecond = retryLines();
  advance(100ms);
  const bool saidAgain = waitFor([&] { return retryLines() == 2; });
  freeDescriptors();
  ASSERT_TRUE(failed);
  EXPECT_EQ(retried, 9);
  EXPECT_EQ(linesWithinASecond, 1);
  EXPECT_TRUE(saidAgain);
  EXPECT_TRUE(listenerSink_->acceptedSinks.empty());

  advance(100ms);
  EXPECT_TRUE(waitFor([&] { return !listenerSink_->acceptedSinks.empty(); }));
  EXPECT_EQ(listenerSink_->connects, std::vector<int>{0}) << "no failure reached the listener's sink";
  ::close(peer);
}

// A listener's accept filter sees each accepted descriptor before the transport builds anything for
// it: a refused peer is closed at once (it sees the end without a close notice, and the listener's
// sink hears nothing of it), an admitted one reaches the sink as usual.
TEST_F(TcpSocketTest, AnAcceptFilterClosesARefusedPeerBeforeTheSinkHearsOfIt) {
  std::vector<uint16_t> askedPorts;
  bool admit = false;
  const mvx::accept_filter filter = [&](int fd) {
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size);
    askedPorts.push_back(ntohs(peer.sin_port));
    return admit;
  };
  ASSERT_EQ(listener_->set_opt(mvx::kOptAcceptFilter, &filter, sizeof filter), mvx::kOk);

  RawFramedPeer refused;
  ASSERT_TRUE(refused.connect(port_));
  ASSERT_TRUE(waitFor([&] { return askedPorts.size() == 1; }));
  EXPECT_EQ(askedPorts[0], refused.localPort());
  const auto seen = refused.waitForClose(2s);
  EXPECT_TRUE(seen.closed);
  EXPECT_FALSE(seen.noticeReason.has_value());
  EXPECT_TRUE(refused.bytesReceived().empty());
  EXPECT_TRUE(listenerSink_->connects.empty());

  admit = true;
  RawFramedPeer admitted;
  ASSERT_TRUE(admitted.connect(port_));
  ASSERT_TRUE(waitFor([&] { return listenerSink_->acceptedSinks.size() == 1; }));
  EXPECT_EQ(askedPorts.size(), 2u);
  EXPECT_EQ(listenerSink_->connects, std::vector<int>{mvx::kOk});
}

// A socket set quiet writes none of its own lines below WARNING, nor does anything its events run
// (the sink's calls): here the close notice's INFO line; its warnings are still written.
TEST_F(TcpSocketTest, AQuietSocketsEventsWriteNoLineBelowWarning) {
  connectClient();
  const uint32_t on = 1;
  ASSERT_EQ(serverSocket()->set_opt(mvx::kOptQuietLog, &on, sizeof on), mvx::kOk);
  uint32_t read = 0;
  ASSERT_EQ(serverSocket()->get_opt(mvx::kOptQuietLog, &read, sizeof read), mvx::kOk);
  EXPECT_EQ(read, 1u);
  room::test::LogCapture capture;
  client_->close(7);
  client_.reset();
  ASSERT_TRUE(waitFor([&] { return !serverSide().closes.empty(); }));
  EXPECT_FALSE(capture.contains("close notice")) << capture.texts().size();

  // A socket that is not quiet writes the line.
  connectClient();
  ASSERT_TRUE(waitFor([&] { return listenerSink_->acceptedSinks.size() == 2; }));
  client_->close(7);
  client_.reset();
  ASSERT_TRUE(waitFor([&] { return !serverSide().closes.empty(); }));
  EXPECT_TRUE(capture.contains("tcp_async_socket::on_read(), close notice"));
}

// A patient peer (a frame begun, then nothing) on a socket set quiet: the stall ends the connection
// as on any socket, but without the failure's line; its peer's logging budget counts it instead.
TEST_F(TcpSocketTest, AQuietSocketFailsWithoutALine) {
  room::test::LogCapture capture;
  RawFramedPeer peer;
  ASSERT_TRUE(peer.connect(port_));
  ASSERT_TRUE(waitFor([&] { return !listenerSink_->acceptedSinks.empty(); }));
  const uint32_t on = 1;
  ASSERT_EQ(serverSocket()->set_opt(mvx::kOptQuietLog, &on, sizeof on), mvx::kOk);
  // A whole message shows the bytes read; the byte after it starts a frame that never ends.
  ASSERT_TRUE(peer.sendRaw({0, 0, 0, 0, 1, 'x', 0xff}));
  ASSERT_TRUE(waitFor([&] { return serverSide().messages.size() == 1; }));
  advance(11s);
  ASSERT_TRUE(waitFor([&] { return !serverSide().closes.empty(); }));
  EXPECT_EQ(serverSide().closes, std::vector<int>{mvx::kReasonAbnormal});
  EXPECT_FALSE(capture.contains("tcp_async_socket::fail()"));
}

// A socket given a receive limit takes frames up to it, and ends the connection at the header of a
// larger one: at once, not when the frame stalls, before any of its payload is kept. The sink hears
// why (on_error, kErrTooLarge) and the transport writes no line of its own: the owner that set the
// limit says it. Raised again, the limit lets large frames through.
TEST_F(TcpSocketTest, AFrameOverTheReceiveLimitIsRefusedAtItsHeader) {
  room::test::LogCapture capture;
  RawFramedPeer peer;
  ASSERT_TRUE(peer.connect(port_));
  ASSERT_TRUE(waitFor([&] { return !listenerSink_->acceptedSinks.empty(); }));
  const uint32_t limit = 64 * 1024;
  ASSERT_EQ(serverSocket()->set_opt(mvx::kOptReceiveLimit, &limit, sizeof limit), mvx::kOk);
  uint32_t read = 0;
  ASSERT_EQ(serverSocket()->get_opt(mvx::kOptReceiveLimit, &read, sizeof read), mvx::kOk);
  EXPECT_EQ(read, limit);

  ASSERT_TRUE(peer.sendPayload(std::vector<uint8_t>(limit, 'a')));
  ASSERT_TRUE(waitFor([&] { return serverSide().messages.size() == 1; }));
  // A header that announces 1 MiB and the first kilobyte of it.
  std::vector<uint8_t> large = {0, 0, 0x10, 0, 0};
  large.resize(large.size() + 1024, 'b');
  ASSERT_TRUE(peer.sendRaw(large));
  ASSERT_TRUE(waitFor([&] { return !serverSide().closes.empty(); }));
  EXPECT_EQ(serverSide().closes, std::vector<int>{mvx::kReasonAbnormal});
  EXPECT_EQ(serverSide().errors, std::vector<int>{mvx::kErrTooLarge});
  EXPECT_EQ(serverSide().messages.size(), 1u);
  EXPECT_FALSE(capture.contains("tcp_async_socket::fail()"));
  ASSERT_TRUE(waitFor([&] { return peer.waitForClose(0ms).closed; }));

  // The same limit, raised to the framing's own before the large frame comes.
  RawFramedPeer trusted;
  ASSERT_TRUE(trusted.connect(port_));
  ASSERT_TRUE(waitFor([&] { return listenerSink_->acceptedSinks.size() == 2; }));
  ASSERT_EQ(serverSocket()->set_opt(mvx::kOptReceiveLimit, &limit, sizeof limit), mvx::kOk);
  const uint32_t raised = mvx::kPkgMaxMessage;
  ASSERT_EQ(serverSocket()->set_opt(mvx::kOptReceiveLimit, &raised, sizeof raised), mvx::kOk);
  ASSERT_TRUE(trusted.sendPayload(std::vector<uint8_t>(1024 * 1024, 'c')));
  ASSERT_TRUE(waitFor([&] { return serverSide().messages.size() == 1; }));
  EXPECT_EQ(serverSide().messages[0].size(), 1024u * 1024);
  EXPECT_TRUE(serverSide().closes.empty());
  EXPECT_TRUE(serverSide().errors.empty());
}

// A whole frame that has arrived is reported as waiting until the sink has been given it; half a
// frame is not.
TEST_F(TcpSocketTest, AWholeFrameIsReportedAsWaitingUntilTheSinkHasIt) {
  RawFramedPeer peer;
  ASSERT_TRUE(peer.connect(port_));
  ASSERT_TRUE(waitFor([&] { return !listenerSink_->acceptedSinks.empty(); }));
  const auto waiting = [&] {
    uint32_t value = 7;
    EXPECT_EQ(serverSocket()->get_opt(mvx::kOptFrameWaiting, &value, sizeof value), mvx::kOk);
    return value;
  };
  EXPECT_EQ(waiting(), 0u);
  // Loopback delivers a write before it returns; the room's loop has not run since.
  ASSERT_TRUE(peer.sendRaw({0, 0, 0, 0, 2, 'o'}));
  EXPECT_EQ(waiting(), 0u) << "half a frame";
  ASSERT_TRUE(peer.sendRaw({'k', 0, 0}));
  EXPECT_EQ(waiting(), 1u) << "a whole frame and the start of the next";
  ASSERT_TRUE(waitFor([&] { return serverSide().messages.size() == 1; }));
  EXPECT_EQ(waiting(), 0u) << "handed to the sink";
}

// Answers every message with a large one of its own, numbered, on the socket it came from.
class AnsweringSink final : public mvx::socket_sink_base {
 public:
  static constexpr size_t kAnswerSize = 64 * 1024;
  void on_connect(int, mvx::async_socket_it*, mvx::thread_wrapper_t*) override {}
  int on_data_indicate(mvx::msg_db_t*, mvx::async_socket_it* socket, mvx::socket_ctx_t*) override {
    std::string answer = std::to_string(taken++);
    answer.resize(kAnswerSize, '.');
    EXPECT_EQ(room::test::sendSocketText(socket, answer), mvx::kOk);
    return 0;
  }
  void on_send(int, mvx::async_socket_it*) override {}
  void on_close(int reason, mvx::async_socket_it*) override { closes.push_back(reason); }
  size_t taken = 0;
  std::vector<int> closes;

 private:
  ~AnsweringSink() override = default;
};

// A peer that sends many requests at once and reads their answers slowly: while more than the bound
// waits to be written to it, it is given none of its further requests; once it has read, the rest are
// given and answered, in order, and nothing ends the connection.
TEST_F(TcpSocketTest, APeerIsGivenNoMoreRequestsWhileItsAnswersWaitAboveTheBound) {
  RawFramedPeer peer;
  ASSERT_TRUE(peer.connect(port_, 5s, 4096));
  ASSERT_TRUE(waitFor([&] { return !listenerSink_->acceptedSinks.empty(); }));
  mvx::async_socket_it* server = serverSocket();
  // The kernel keeps little of the answers itself: they wait in the socket's own queue.
  int fd = -1;
  ASSERT_EQ(server->get_opt(mvx::kOptNativeHandle, &fd, sizeof fd), mvx::kOk);
  const int sendBuffer = 16 * 1024;
  ASSERT_EQ(::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer), 0);
  const uint32_t perTurn = 1;
  const uint32_t bound = 256 * 1024;
  ASSERT_EQ(server->set_opt(mvx::kOptMessagesPerTurn, &perTurn, sizeof perTurn), mvx::kOk);
  ASSERT_EQ(server->set_opt(mvx::kOptReceivePauseAbove, &bound, sizeof bound), mvx::kOk);
  uint32_t read = 0;
  ASSERT_EQ(server->get_opt(mvx::kOptReceivePauseAbove, &read, sizeof read), mvx::kOk);
  EXPECT_EQ(read, bound);
  auto answering = mvx::ref_ptr<AnsweringSink>::adopt(new AnsweringSink());
  ASSERT_EQ(server->set_sink(answering.get()), mvx::kOk);

  // 64 requests in one write: 4 MiB of answers, within the send queue's bound of 8 MiB.
  constexpr size_t kRequests = 64;
  std::vector<uint8_t> requests;
  for (size_t i = 0; i < kRequests; ++i) {
    const std::vector<uint8_t> frame = mvx::pkg_encode_message(reinterpret_cast<const uint8_t*>("q"), 1);
    requests.insert(requests.end(), frame.begin(), frame.end());
  }
  ASSERT_TRUE(peer.sendRaw(requests));
  ASSERT_TRUE(waitFor([&] { return queuedBytes(server) > bound; }));
  // Past the bound nothing more is given: without the bound every request would be in a few turns.
  EXPECT_FALSE(platform::mainQueue().runUntil([&] { return answering->taken == kRequests; }, 300ms))
      << answering->taken << " requests given";
  EXPECT_LE(answering->taken * AnsweringSink::kAnswerSize, bound + AnsweringSink::kAnswerSize + 256 * 1024)
      << answering->taken << " requests given";
  uint32_t waiting = 0;
  ASSERT_EQ(server->get_opt(mvx::kOptFrameWaiting, &waiting, sizeof waiting), mvx::kOk);
  EXPECT_EQ(waiting, 1u);

  // The peer reads: every answer comes, in order, and the connection stays.
  std::vector<std::string> answers;
  const bool all = platform::mainQueue().runUntil(
      [&] {
        while (auto payload = peer.tryReceive()) answers.emplace_back(payload->begin(), payload->end());
        return answers.size() == kRequests || peer.closeSeen().closed;
      },
      room::test::realTimeLimit(10s));
  ASSERT_TRUE(all) << answers.size() << " answers";
  ASSERT_EQ(answers.size(), kRequests);
  for (size_t i = 0; i < kRequests; ++i) EXPECT_EQ(answers[i].substr(0, answers[i].find('.')), std::to_string(i));
  EXPECT_TRUE(answering->closes.empty());
  EXPECT_TRUE(server->is_open());
}

}  // namespace
