// The daemon's object graph in process, on the manual clock, with a test client over real loopback
// TCP: heartbeats, the watchdog's warning, sample and kill, and what a break or a close starts.

#include <unistd.h>

#include <gtest/gtest.h>

#include "daemon/cache_dump_log_helper.h"
#include "daemon/daemon_core.h"
#include "daemon/health_guarder.h"
#include "daemon/remote_listener.h"
#include "daemon/server_sink.h"
#include "jovoroom_daemon.pb.h"
#include "tests/daemon/daemon_test_fixture.h"
#include "tests/support/daemon_test_client.h"
#include "tests/support/log_capture.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

class DaemonInProcessTest : public room::test::DaemonTestFixture {
 protected:
  void SetUp() override {
    DaemonTestFixture::SetUp();
    core_ = std::make_unique<roomd::DaemonCore>(env_, "0");
    ASSERT_TRUE(core_->start());
    advance(1s);  // the listener reads the port the system chose
    port_ = static_cast<uint16_t>(std::stoi(core_->listener().serverPort()));
    ASSERT_NE(port_, 0);
  }
  void TearDown() override {
    core_->collector().waitForWorkers();
    core_.reset();
    platform::mainQueue().poll();
    DaemonTestFixture::TearDown();
  }

  bool runUntil(const std::function<bool()>& done) { return platform::mainQueue().runUntil(done, 5s); }
  double now() { return std::chrono::duration<double>(clock().uptime()).count(); }

  // Connects and verifies as the current user; answers the daemon's answer.
  std::optional<Bytes> connectVerified(room::test::DaemonTestClient& client) {
    if (!client.connect(port_)) return std::nullopt;
    client.sendInitConnect(user_.name, ::getpid(), user_.home);
    std::optional<Bytes> answer;
    runUntil([&] { return (answer = client.tryReceive()).has_value(); });
    return answer;
  }
  void heartbeat(room::test::DaemonTestClient& client) {
    ASSERT_TRUE(client.sendHeartbeat(now()));
    ASSERT_TRUE(runUntil([&] { return core_->guarder().lastAliveTime() == now(); }));
  }

  std::unique_ptr<roomd::DaemonCore> core_;
  uint16_t port_ = 0;
};

TEST_F(DaemonInProcessTest, HeartbeatsKeepTheWatchdogQuietAndSilenceEndsInAKill) {
  room::test::LogCapture capture;
  room::test::DaemonTestClient client;
  auto answer = connectVerified(client);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, (Bytes{0x08, 0x01, 0x1A, 0x06, 0x08, 0x00, 0x12, 0x02, 0x08, 0x00}));
  ASSERT_TRUE(core_->guarder().needCheckHealth());

  for (int i = 0; i < 20; ++i) {
    heartbeat(client);
    advance(10s);
  }
  EXPECT_FALSE(capture.contains("Warning!!!JR is not alive"));
  EXPECT_TRUE(runner_.commands().empty());

  // Silence, checked a tenth of a second before and after each limit.
  heartbeat(client);
  processes_.setRunning("ViroDizazare", 4242);
  advance(29'900ms);
  EXPECT_FALSE(capture.contains("Warning!!!JR is not alive"));
  advance(200ms);  // 30.1 s
  EXPECT_TRUE(capture.contains("Warning!!!JR is not alive for 30.1"));

  advance(29'800ms);  // 59.9 s
  core_->collector().waitForWorkers();
  EXPECT_TRUE(runner_.commandsOf("zeduzad-sample-process").empty());
  advance(200ms);  // 60.1 s
  core_->collector().waitForWorkers();
  ASSERT_EQ(runner_.commandsOf("zeduzad-sample-process").size(), 1u);
  EXPECT_EQ(runner_.commandsOf("zeduzad-sample-process")[0][1], "4242");

  advance(59'800ms);  // 119.9 s
  EXPECT_TRUE(runner_.commandsOf("killall").empty());
  advance(200ms);  // 120.1 s
  EXPECT_TRUE(capture.contains("[JRHealthGurader daemonHeartbeat], it seems JR freezed."));
  ASSERT_EQ(runner_.commandsOf("killall").size(), 8u);
  EXPECT_EQ(runner_.commandsOf("killall")[2], killCommand("ViroDizazare", 9));
  EXPECT_EQ(runner_.commandsOf("zeduzad-sample-process").size(), 1u);  // one sample per silence

  // The killed application's connection breaks: it is started again 6 s later (the connection had
  // lasted more than a minute), and its logs are collected.
  processes_.setStopped("ViroDizazare");
  sleeper_.clear();
  client.closeAbruptly();
  ASSERT_TRUE(runUntil([&] { return !runner_.commandsOf("runuser").empty(); }));
  EXPECT_EQ(sleeper_.pausesInSeconds(), (std::vector<long>{6, 3, 1}));
  EXPECT_EQ(runner_.commandsOf("runuser")[0], startCommand(defaultApp()));
  EXPECT_FALSE(core_->guarder().needCheckHealth());
  EXPECT_TRUE(capture.contains("start saveCacheDumpLog"));
}

TEST_F(DaemonInProcessTest, AnEarlyBreakWaitsTwelveSecondsAndAnOrderlyCloseStartsNothing) {
  {
    room::test::DaemonTestClient client;
    ASSERT_TRUE(connectVerified(client).has_value());
    advance(20s);
    client.closeAbruptly();
    ASSERT_TRUE(runUntil([&] { return !runner_.commandsOf("runuser").empty(); }));
    EXPECT_EQ(sleeper_.pausesInSeconds().front(), 12);
  }
  runner_.clear();
  {
    room::test::DaemonTestClient client;
    ASSERT_TRUE(connectVerified(client).has_value());
    client.closeWithNotice(0);
    ASSERT_TRUE(runUntil([&] { return !core_->guarder().needCheckHealth(); }));
    EXPECT_TRUE(runner_.commandsOf("runuser").empty());
  }
}

TEST_F(DaemonInProcessTest, ARequestedKillIsNotFollowedByAStart) {
  room::test::LogCapture capture;
  room::test::DaemonTestClient client;
  ASSERT_TRUE(connectVerified(client).has_value());
  ASSERT_TRUE(client.sendKillJr());
  std::optional<us::dova::jovoroom::daemon::DovaRoomDeamonMessage> answer;
  ASSERT_TRUE(runUntil([&] {
    auto bytes = client.tryReceive();
    if (bytes) {
      answer.emplace();
      answer->ParseFromArray(bytes->data(), static_cast<int>(bytes->size()));
    }
    return answer.has_value();
  }));
  EXPECT_EQ(answer->jrresponse().eventtype(), us::dova::jovoroom::daemon::JRRequestProto::JR_KILL_JR);
  EXPECT_EQ(answer->jrresponse().commonres().result(), 0);
  client.closeAbruptly();
  ASSERT_TRUE(runUntil([&] { return capture.contains("don't restart JR because JR killed itself"); }));
  EXPECT_TRUE(runner_.commandsOf("runuser").empty());
}

TEST_F(DaemonInProcessTest, AFrameWhoseEnvelopeDoesNotParseIsNotActedOn) {
  room::test::LogCapture capture;
  room::test::DaemonTestClient client;
  ASSERT_TRUE(connectVerified(client).has_value());
  us::dova::jovoroom::daemon::DovaRoomDeamonMessage kill;
  kill.set_messagetype(us::dova::jovoroom::daemon::DovaRoomDeamonMessage::JR_REQUEST);
  kill.mutable_jrrequest()->set_eventtype(us::dova::jovoroom::daemon::JRRequestProto::JR_KILL_JR);
  kill.mutable_jrrequest()->mutable_killjr()->set_reason("jr kill jr");
  std::string text = kill.SerializeAsString();
  Bytes frame(text.begin(), text.end());
  frame.push_back(0xFF);  // a field key cut off after its first byte
  ASSERT_TRUE(client.sendPayload(frame));
  ASSERT_TRUE(runUntil([&] { return capture.contains("drop a message that does not parse"); }));
  // Frames are taken in order: once a heartbeat after it has arrived, the broken one is done with.
  heartbeat(client);
  EXPECT_TRUE(runner_.commands().empty());
  EXPECT_FALSE(client.tryReceive().has_value());
}

TEST_F(DaemonInProcessTest, ANewConnectionReplacesThePendingOneWhoseCloseThenDoesNothing) {
  room::test::LogCapture capture;
  room::test::DaemonTestClient first;
  ASSERT_TRUE(first.connect(port_));
  auto accepted = [&] {
    int n = 0;
    for (const auto& line : capture.texts()) n += line == "JRConnectionSink::JRConnectionSink()";
    return n;
  };
  ASSERT_TRUE(runUntil([&] { return accepted() == 1; }));
  room::test::DaemonTestClient second;
  ASSERT_TRUE(second.connect(port_));
  ASSERT_TRUE(runUntil([&] { return accepted() == 2; }));
  room::test::DaemonTestClient::CloseSeen seen;
  ASSERT_TRUE(runUntil([&] { return (seen = first.waitForClose(0ms)).closed; }));
  EXPECT_EQ(seen.noticeReason, std::optional<uint32_t>(0));
  EXPECT_FALSE(capture.contains("[JRMsgHandler startJrIfCrashed]"));
}

TEST_F(DaemonInProcessTest, OnlyTheVerifiedConnectionsCloseStopsTheWatchdog) {
  room::test::DaemonTestClient verified;
  ASSERT_TRUE(connectVerified(verified).has_value());
  room::test::DaemonTestClient stranger;
  ASSERT_TRUE(stranger.connect(port_));
  ASSERT_TRUE(runUntil([&] { return core_->listener().serverSink()->pendingConnection() != nullptr; }));
  stranger.closeAbruptly();
  ASSERT_TRUE(runUntil([&] { return core_->listener().serverSink()->pendingConnection() == nullptr; }));
  EXPECT_TRUE(core_->guarder().needCheckHealth());
  EXPECT_TRUE(runner_.commands().empty());
}

TEST_F(DaemonInProcessTest, ASecondVerifiedClientTakesOverAndTheFirstsCloseStartsNothing) {
  room::test::DaemonTestClient first;
  ASSERT_TRUE(connectVerified(first).has_value());
  room::test::DaemonTestClient second;
  ASSERT_TRUE(connectVerified(second).has_value());
  room::test::DaemonTestClient::CloseSeen seen;
  ASSERT_TRUE(runUntil([&] { return (seen = first.waitForClose(0ms)).closed; }));
  EXPECT_EQ(seen.noticeReason, std::optional<uint32_t>(0));
  platform::mainQueue().runUntil([] { return false; }, 50ms);
  EXPECT_TRUE(runner_.commands().empty());
  EXPECT_TRUE(core_->guarder().needCheckHealth());
}

}  // namespace
