#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/baseutil/msg_db.h"
#include "platform/baseutil/ref_count.h"
#include "platform/foundation/main_queue.h"
#include "platform/netio/async_socket.h"
#include "platform/netio/pkg_framing.h"
#include "platform/netio/socket_ctx.h"
#include "tests/support/log_capture.h"
#include "tests/support/manual_time.h"

namespace {

using namespace std::chrono_literals;

// Records what a socket reports. On a listening socket it keeps each accepted connection and gives
// it a sink of its own (accepted()).
class RecordingSink final : public mvx::async_socket_sink_it, public mvx::ref_count_t<mvx::null_lock> {
 public:
  long add_ref() override { return increment(); }
  long release() override { return decrement(); }
  long ref_count() const override { return get_count(); }
  void* query_interface(uint64_t iid) override { return iid == mvx::kIidAsyncSocketSink ? this : nullptr; }

  void on_connect(int reason, mvx::async_socket_it* socket, mvx::thread_wrapper_t*) override {
    connects.push_back(reason);
    if (reason == 0 && listening && socket) {
      auto child = mvx::ref_ptr<RecordingSink>::adopt(new RecordingSink());
      socket->set_sink(child.get());
      acceptedSockets.emplace_back(socket);
      acceptedSinks.push_back(child);
    }
  }
  int on_data_indicate(mvx::msg_db_t* msg, mvx::async_socket_it*, mvx::socket_ctx_t* remote) override {
    std::string text(msg->total_length(), '\0');
    msg->read(text.data(), static_cast<uint32_t>(text.size()));
    messages.push_back(text);
    sawRemote = remote != nullptr;
    return 0;
  }
  void on_send(int reason, mvx::async_socket_it*) override { sends.push_back(reason); }
  void on_close(int reason, mvx::async_socket_it*) override { closes.push_back(reason); }

  bool listening = false;
  bool sawRemote = false;
  std::vector<int> connects;
  std::vector<std::string> messages;
  std::vector<int> sends;
  std::vector<int> closes;
  std::vector<mvx::ref_ptr<mvx::async_socket_it>> acceptedSockets;
  std::vector<mvx::ref_ptr<RecordingSink>> acceptedSinks;
};

mvx::ref_ptr<mvx::socket_ctx_t> context(const std::string& address, uint32_t role) {
  return mvx::ref_ptr<mvx::socket_ctx_t>::adopt(
      mvx::socket_ctx_t::new_instance(address.c_str(), role, mvx::kCtxNoLimit, nullptr));
}

int sendText(mvx::async_socket_it* socket, const std::string& text) {
  mvx::msg_db_t* msg = mvx::msg_db_t::new_instance(static_cast<uint32_t>(text.size()));
  msg->write(text.data(), static_cast<uint32_t>(text.size()));
  int result = socket->send(msg);
  msg->release();
  return result;
}

bool waitFor(const std::function<bool()>& done) { return platform::mainQueue().runUntil(done, 5s); }

// A peer outside the transport: a plain blocking socket.
class RawPeer {
 public:
  explicit RawPeer(uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~RawPeer() { close(); }
  bool connected() const { return connected_; }
  void write(const std::vector<uint8_t>& bytes) {
    ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  }
  // Everything until the other side closes (or a second passes).
  std::vector<uint8_t> readToEnd() {
    std::vector<uint8_t> out;
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 1000) != 1) break;
      uint8_t buffer[4096];
      ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      out.insert(out.end(), buffer, buffer + n);
    }
    return out;
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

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
  ASSERT_EQ(sendText(client_.get(), "hello"), mvx::kOk);
  ASSERT_EQ(sendText(client_.get(), std::string(100000, 'x')), mvx::kOk);
  ASSERT_TRUE(waitFor([&] { return serverSide().messages.size() == 2; }));
  EXPECT_EQ(serverSide().messages[0], "hello");
  EXPECT_EQ(serverSide().messages[1].size(), 100000u);
  EXPECT_TRUE(serverSide().sawRemote);
  ASSERT_EQ(sendText(serverSocket(), "world"), mvx::kOk);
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
  RawPeer peer(port_);
  ASSERT_TRUE(peer.connected());
  ASSERT_TRUE(waitFor([&] { return !listenerSink_->acceptedSinks.empty(); }));
  peer.close();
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
  RawPeer peer(port_);
  ASSERT_TRUE(waitFor([&] { return !listenerSink_->acceptedSinks.empty(); }));
  peer.write(GetParam().bytes);
  ASSERT_TRUE(waitFor([&] { return !serverSide().closes.empty(); }));
  EXPECT_EQ(serverSide().closes, std::vector<int>{mvx::kReasonAbnormal});
  EXPECT_TRUE(serverSide().messages.empty());
  EXPECT_TRUE(capture.contains(GetParam().logged)) << GetParam().logged;
  EXPECT_TRUE(peer.readToEnd().empty());  // closed without a word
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
  RawPeer peer(port_);
  ASSERT_TRUE(waitFor([&] { return !listenerSink_->acceptedSinks.empty(); }));
  // One whole message, then half of the next in the same write.
  peer.write({0, 0, 0, 0, 2, 'o', 'k', 0, 0, 0, 0, 10, 'p', 'a', 'r'});
  ASSERT_TRUE(waitFor([&] { return serverSide().messages.size() == 1; }));
  advance(9s);
  EXPECT_TRUE(serverSide().closes.empty());
  advance(2s);
  EXPECT_EQ(serverSide().closes, std::vector<int>{mvx::kReasonAbnormal});
  EXPECT_EQ(serverSide().messages, std::vector<std::string>{"ok"});
  EXPECT_TRUE(capture.contains("pkg framing error: the peer stalled in the middle of a frame"));
}

TEST_F(TcpSocketTest, ALocalCloseSendsTheNoticeBeforeTheEnd) {
  RawPeer peer(port_);
  ASSERT_TRUE(waitFor([&] { return !listenerSink_->acceptedSinks.empty(); }));
  ASSERT_EQ(sendText(serverSocket(), "bye"), mvx::kOk);
  serverSocket()->close(0);
  listenerSink_->acceptedSockets.clear();
  platform::mainQueue().runUntil([] { return false; }, 100ms);  // let the writes go out
  EXPECT_EQ(peer.readToEnd(), (std::vector<uint8_t>{0, 0, 0, 0, 3, 'b', 'y', 'e', 1, 0, 0, 0, 4, 0, 0, 0, 0}));
}

TEST_F(TcpSocketTest, SendingRefusesWhatTheFramingCannotCarry) {
  connectClient();
  mvx::msg_db_t* big = mvx::msg_db_t::new_instance(mvx::kPkgMaxMessage + 1);
  std::vector<uint8_t> bytes(mvx::kPkgMaxMessage + 1);
  big->write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  EXPECT_EQ(client_->send(big), mvx::kErrTooLarge);
  big->release();
  client_->close(0);
  EXPECT_EQ(sendText(client_.get(), "late"), mvx::kErrNotConnected);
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
