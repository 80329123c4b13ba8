// The daemon's object graph in process, on the manual clock, with a test client over real loopback
// TCP: heartbeats, the watchdog's warning, sample and kill, and what a break or a close starts.

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "daemon/cache_dump_log_helper.h"
#include "daemon/daemon_core.h"
#include "daemon/health_guarder.h"
#include "daemon/log_budget.h"
#include "daemon/peer_holder_lookout.h"
#include "daemon/remote_listener.h"
#include "daemon/server_sink.h"
#include "jovoroom_daemon.pb.h"
#include "platform/commonkit/logging.h"
#include "platform/system/daemon_paths.h"
#include "platform/system/process_lookup.h"
#include "tests/daemon/daemon_test_fixture.h"
#include "tests/support/daemon_test_client.h"
#include "tests/support/log_capture.h"
#include "tests/support/loopback_address.h"
#include "tests/support/other_user.h"
#include "tests/support/real_time_wait.h"
#include "tests/support/resident_memory.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

class DaemonInProcessTest : public room::test::DaemonTestFixture {
 protected:
  void SetUp() override {
    DaemonTestFixture::SetUp();
    startCore();
  }
  void TearDown() override {
    stopCore();
    DaemonTestFixture::TearDown();
  }
  // Starts the daemon's objects over env_ (again, after a test changed it).
  void startCore() {
    stopCore();
    core_ = std::make_unique<roomd::DaemonCore>(env_, "0");
    ASSERT_TRUE(core_->start());
    advance(1s);  // the listener reads the port the system chose
    port_ = static_cast<uint16_t>(std::stoi(core_->listener().serverPort()));
    ASSERT_NE(port_, 0);
  }
  void stopCore() {
    if (!core_) return;
    core_->collector().waitForWorkers();
    core_.reset();
    platform::mainQueue().poll();
  }

  // Runs the daemon's main queue until done() holds, within a bound that grows with the machine's load
  // (its sockets and a child peer are real, and a busy machine gives them their turns late).
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
    return platform::mainQueue().runUntil(done, room::test::realTimeLimit(limit));
  }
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

// The real transport's descriptors of the daemon, as a child would see them.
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
  runApplication(4242);
  runProgram(4243, "ZeduzadRoomsLogAssistant");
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
  EXPECT_TRUE(runner_.commandsOf("kill").empty());
  advance(200ms);  // 120.1 s
  EXPECT_TRUE(capture.contains("[JRHealthGurader daemonHeartbeat], it seems JR freezed."));
  EXPECT_EQ(runner_.commandsOf("kill"),
            (std::vector<std::vector<std::string>>{killCommand({4242}, 9), killCommand({4243}, 15)}));
  advance(3s);  // the log assistant's pause
  ASSERT_EQ(runner_.commandsOf("kill").size(), 3u);
  EXPECT_EQ(runner_.commandsOf("kill").back(), killCommand({4243}, 9));
  EXPECT_EQ(runner_.commandsOf("zeduzad-sample-process").size(), 1u);  // one sample per silence

  // The killed application's connection breaks: it is started again 6 s later (the connection had
  // lasted more than a minute), after the log assistant's 3 s and a first pause of 1 s, and its logs
  // are collected.
  processes_.remove(4242);
  client.closeAbruptly();
  ASSERT_TRUE(runUntil([&] { return !core_->guarder().needCheckHealth(); }));
  advance(9'900ms);
  EXPECT_TRUE(runner_.commandsOf("runuser").empty());
  advance(100ms);
  ASSERT_EQ(runner_.commandsOf("runuser").size(), 1u);
  EXPECT_EQ(runner_.commandsOf("runuser")[0], startCommand(defaultApp()));
  EXPECT_TRUE(capture.contains("start saveCacheDumpLog"));
}

TEST_F(DaemonInProcessTest, AnEarlyBreakWaitsTwelveSecondsAndAnOrderlyCloseStartsNothing) {
  {
    room::test::DaemonTestClient client;
    ASSERT_TRUE(connectVerified(client).has_value());
    advance(20s);
    client.closeAbruptly();
    ASSERT_TRUE(runUntil([&] { return !core_->guarder().needCheckHealth(); }));
    advance(15'900ms);  // 12 s, then the log assistant's 3 s and the first pause of 1 s
    EXPECT_TRUE(runner_.commandsOf("runuser").empty());
    advance(100ms);
    EXPECT_EQ(runner_.commandsOf("runuser").size(), 1u);
  }
  runner_.clear();
  {
    room::test::DaemonTestClient client;
    ASSERT_TRUE(connectVerified(client).has_value());
    client.closeWithNotice(0, 0ms);
    ASSERT_TRUE(runUntil([&] { return !core_->guarder().needCheckHealth(); }));
    advance(1h);
    EXPECT_TRUE(runner_.commandsOf("runuser").empty());
  }
}

TEST_F(DaemonInProcessTest, ARequestedKillIsNotFollowedByAStart) {
  room::test::LogCapture capture;
  room::test::DaemonTestClient client;
  ASSERT_TRUE(connectVerified(client).has_value());
  ASSERT_TRUE(client.sendKillJr());
  ASSERT_TRUE(runUntil([&] { return capture.contains("[JRMsgHandler killJR], reason is jr kill jr"); }));
  advance(3s);  // the family is gone, the log assistant last: then the answer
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
  advance(1h);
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
  // A barrier: the second connection's heartbeat is handled after everything the first one's close
  // could have started.
  heartbeat(second);
  advance(1min);
  EXPECT_TRUE(runner_.commandsOf("runuser").empty());
  EXPECT_TRUE(core_->guarder().needCheckHealth());
}

// The fixture's process table holds its look for a socket's holders back when told: the slow part of
// a verification, as on a machine whose accounts hold millions of descriptors.
class DaemonSlowVerificationTest : public DaemonInProcessTest {
 protected:
  void TearDown() override {
    processes_.releaseSocketLooks();
    DaemonInProcessTest::TearDown();
  }
  // Sends an init request and runs the daemon until the look for the peer's holders has begun.
  void beginVerification(room::test::DaemonTestClient& client) {
    const int before = processes_.socketLooks();
    ASSERT_TRUE(client.connect(port_));
    ASSERT_TRUE(client.sendInitConnect(user_.name, ::getpid(), user_.home));
    ASSERT_TRUE(runUntil([&] { return processes_.socketLooks() > before; }));
  }
};

// While one connection's verification waits for the process table, the daemon goes on serving: the
// verified connection's heartbeats reach the watchdog, and the waiting one is answered once its look
// is done.
TEST_F(DaemonSlowVerificationTest, TheVerifiedConnectionIsServedWhileAnotherIsVerified) {
  room::test::DaemonTestClient verified;
  ASSERT_TRUE(connectVerified(verified).has_value());
  processes_.holdSocketLooks();
  room::test::DaemonTestClient newcomer;
  beginVerification(newcomer);

  for (int i = 0; i < 3; ++i) {
    advance(10s);
    heartbeat(verified);
  }
  EXPECT_FALSE(newcomer.tryReceive().has_value());
  EXPECT_FALSE(processes_.socketLookOutlasted());

  processes_.releaseSocketLooks();
  std::optional<Bytes> answer;
  ASSERT_TRUE(runUntil([&] { return (answer = newcomer.tryReceive()).has_value(); }));
  EXPECT_EQ(*answer, (Bytes{0x08, 0x01, 0x1A, 0x06, 0x08, 0x00, 0x12, 0x02, 0x08, 0x00}));
  EXPECT_FALSE(processes_.socketLookOutlasted());
}

// What a connection sends while it is verified waits for the answer and is carried out after it, in
// order: a request sent right behind the init request is answered after it.
TEST_F(DaemonSlowVerificationTest, RequestsSentDuringTheVerificationAreCarriedOutAfterItsAnswer) {
  processes_.holdSocketLooks();
  room::test::DaemonTestClient client;
  beginVerification(client);
  ASSERT_TRUE(client.sendInstallAudioDevice());
  ASSERT_TRUE(runUntil([&] { return core_->listener().serverSink()->pendingConnection() != nullptr; }));
  platform::mainQueue().poll();
  EXPECT_TRUE(runner_.commands().empty());

  processes_.releaseSocketLooks();
  std::optional<Bytes> initAnswer;
  ASSERT_TRUE(runUntil([&] { return (initAnswer = client.tryReceive()).has_value(); }));
  EXPECT_EQ(*initAnswer, (Bytes{0x08, 0x01, 0x1A, 0x06, 0x08, 0x00, 0x12, 0x02, 0x08, 0x00}));
  std::optional<Bytes> installAnswer;
  EXPECT_TRUE(runUntil([&] { return (installAnswer = client.tryReceive()).has_value(); }));
  EXPECT_EQ(runner_.commands().size(), 1u);
  EXPECT_FALSE(processes_.socketLookOutlasted());
}

// Connections that go while their looks are under way or wait for a worker, by their own close or
// because a newer connection took their place, leave nothing behind: their answers are dropped, a
// look still waiting is never made, the verified connection stays, and the newest is verified.
TEST_F(DaemonSlowVerificationTest, ConnectionsGoneDuringTheirVerificationsLeaveNothingBehind) {
  ASSERT_EQ(roomd::PeerHolderLookout::kWorkers, 2u);
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "the last replaced by a newer connection" : "the last closed by its peer");
    room::test::LogCapture capture;
    room::test::DaemonTestClient verified;
    ASSERT_TRUE(connectVerified(verified).has_value());
    const int looksBefore = processes_.socketLooks();
    processes_.holdSocketLooks();
    // Two looks hold both workers; each newer connection replaces the pending one.
    room::test::DaemonTestClient first;
    beginVerification(first);
    room::test::DaemonTestClient second;
    beginVerification(second);
    // The third look waits for a worker.
    room::test::DaemonTestClient waiting;
    ASSERT_TRUE(waiting.connect(port_));
    ASSERT_TRUE(waiting.sendInitConnect(user_.name, ::getpid(), user_.home));
    ASSERT_TRUE(runUntil([&] { return core_->lookout().outstanding() == 3; }));
    room::test::DaemonTestClient newest;
    if (replaced) {
      ASSERT_TRUE(newest.connect(port_));
      ASSERT_TRUE(newest.sendInitConnect(user_.name, ::getpid(), user_.home));
      EXPECT_TRUE(runUntil([&] { return waiting.waitForClose(0ms).closed; }));
    } else {
      waiting.closeAbruptly();
      EXPECT_TRUE(runUntil([&] { return core_->listener().serverSink()->pendingConnection() == nullptr; }));
    }
    EXPECT_TRUE(runUntil([&] { return first.waitForClose(0ms).closed && second.waitForClose(0ms).closed; }));

    processes_.releaseSocketLooks();
    EXPECT_TRUE(runUntil([&] { return core_->lookout().outstanding() == 0; }));
    if (replaced) {
      std::optional<Bytes> answer;
      EXPECT_TRUE(runUntil([&] { return (answer = newest.tryReceive()).has_value(); }));
      EXPECT_EQ(answer.value_or(Bytes{}), (Bytes{0x08, 0x01, 0x1A, 0x06, 0x08, 0x00, 0x12, 0x02, 0x08, 0x00}));
      heartbeat(newest);
    } else {
      heartbeat(verified);
      EXPECT_EQ(core_->listener().serverSink()->pendingConnection(), nullptr);
    }
    // The two held looks were made; the waiting one of the gone connection never was.
    EXPECT_EQ(processes_.socketLooks() - looksBefore, replaced ? 3 : 2);
    // Only the verified connections were answered.
    int answered = 0;
    for (const auto& line : capture.texts()) answered += line.rfind("JRServerSink::on_verify_result()", 0) == 0;
    EXPECT_EQ(answered, replaced ? 2 : 1);
    EXPECT_FALSE(processes_.socketLookOutlasted());
    EXPECT_TRUE(runner_.commands().empty());
  }
}

// The looks are bounded: two are made at once, a few more wait, and one more is refused at once; a
// look whose asker has gone makes room and is never answered.
TEST_F(DaemonSlowVerificationTest, TheLooksAreBoundedAndThoseOfGoneAskersAreDropped) {
  roomd::PeerHolderLookout& lookout = core_->lookout();
  processes_.holdSocketLooks();
  std::vector<std::shared_ptr<int>> askers;
  int found = 0;
  int refused = 0;
  auto lookAt = [&] {
    askers.push_back(std::make_shared<int>(0));
    lookout.look(platform::sys::LoopbackPeer{::geteuid(), 0}, askers.back(),
                      [&](std::optional<roomd::PeerHolders> holders) { ++(holders ? found : refused); });
  };
  for (size_t i = 0; i < roomd::PeerHolderLookout::kWorkers; ++i) lookAt();
  ASSERT_TRUE(runUntil([&] { return processes_.socketLooks() == static_cast<int>(roomd::PeerHolderLookout::kWorkers); }));
  for (size_t i = 0; i < roomd::PeerHolderLookout::kMostWaiting; ++i) lookAt();
  EXPECT_EQ(lookout.outstanding(), roomd::PeerHolderLookout::kWorkers + roomd::PeerHolderLookout::kMostWaiting);
  lookAt();
  EXPECT_TRUE(runUntil([&] { return refused == 1; }));
  // A waiting look whose asker goes makes room for a new one.
  askers[roomd::PeerHolderLookout::kWorkers].reset();
  lookAt();
  EXPECT_EQ(lookout.outstanding(), roomd::PeerHolderLookout::kWorkers + roomd::PeerHolderLookout::kMostWaiting);

  processes_.releaseSocketLooks();
  EXPECT_TRUE(runUntil([&] { return lookout.outstanding() == 0; }));
  platform::mainQueue().poll();
  EXPECT_EQ(found, static_cast<int>(roomd::PeerHolderLookout::kWorkers + roomd::PeerHolderLookout::kMostWaiting));
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(processes_.socketLooks(),
            static_cast<int>(roomd::PeerHolderLookout::kWorkers + roomd::PeerHolderLookout::kMostWaiting));
}

// A peer that is not root verifies only as the room's account and only from the room application's
// executable, which the daemon finds from the peer's socket through /proc. Here the peer is a
// child of this test running as another user (the room's account "ann" in this test's accounts,
// with nobody's uid), and the room application is this very test program.
TEST_F(DaemonInProcessTest, TheRoomsAccountVerifiesOnlyFromTheRoomApplication) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  const uid_t uid = nobody->pw_uid;
  const gid_t gid = nobody->pw_gid;
  accounts_.add({uid, gid, "ann", "/home/ann", "/bin/bash"});
  env_.settings.roomUser = "ann";
  // Verifies from a child of this program, as ann; answers whether the daemon answered 0.
  auto verifyFromAChild = [&]() -> bool {
    pid_t child = ::fork();
    if (child == 0) {
      if (::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(10);
      room::test::DaemonTestClient client;
      if (!client.connect(port_)) ::_exit(11);
      client.sendInitConnect("ann", ::getpid(), "/home/ann");
      auto answer = client.receivePayload(room::test::realTimeLimit(5s));
      ::_exit(answer ? 0 : 12);
    }
    int status = -1;
    // Longer than the child's own wait for the answer, so the child's end is what this waits for.
    EXPECT_TRUE(runUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 60s));
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };

  room::test::LogCapture capture;
  env_.settings.appPath = platform::sys::resolvedPath("/proc/self/exe");
  startCore();
  EXPECT_TRUE(verifyFromAChild());
  EXPECT_TRUE(capture.contains("[JRHealthGurader startKeepingJRAlive]"));

  capture.clear();
  env_.settings.appPath = platform::sys::resolvedPath("/bin/sleep");  // root's, but not the program the peer runs
  startCore();
  EXPECT_FALSE(verifyFromAChild());
  EXPECT_TRUE(capture.contains("refused: the peer process runs " + platform::sys::resolvedPath("/proc/self/exe")));
}

// The socket table alone decides that a socket of the room's account is not root's: an init request
// for root from it is refused at once, while the look at the account's processes would still wait.
TEST_F(DaemonSlowVerificationTest, AnAccountTheSocketDoesNotBelongToIsRefusedWithoutWaitingForTheLook) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  const uid_t uid = nobody->pw_uid;
  const gid_t gid = nobody->pw_gid;
  accounts_.add({uid, gid, "ann", "/home/ann", "/bin/bash"});
  env_.settings.roomUser = "ann";
  startCore();
  room::test::LogCapture capture;
  processes_.holdSocketLooks();
  const int looksBefore = processes_.socketLooks();
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(10);
    room::test::DaemonTestClient client;
    if (!client.connect(port_)) ::_exit(11);
    client.sendInitConnect(user_.name, ::getpid(), "/root");
    ::_exit(client.waitForClose(room::test::realTimeLimit(5s)).closed ? 0 : 12);
  }
  const std::string refusal = "the peer socket belongs to uid " + std::to_string(uid) + ", not to " + user_.name;
  EXPECT_TRUE(runUntil([&] { return capture.contains(refusal); }));
  EXPECT_EQ(processes_.socketLooks(), looksBefore);
  int status = -1;
  EXPECT_TRUE(runUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 60s));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A peer of an account that may never verify (not root, not the room's account) is closed as it is
// accepted: it never takes the pending slot, so a flood of its connections cannot delay the room's
// verification, and its connections cost the log a few lines a second whatever their number.
TEST_F(DaemonInProcessTest, AStrangersConnectionsAreClosedAtAcceptAndCostAFewLinesASecond) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  const uid_t uid = nobody->pw_uid;
  const gid_t gid = nobody->pw_gid;
  room::test::LogCapture capture;
  constexpr int kConnections = 30;
  // A child as nobody connects kConnections times; each connection must be closed by the daemon.
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(10);
    for (int i = 0; i < kConnections; ++i) {
      room::test::DaemonTestClient client;
      if (!client.connect(port_)) ::_exit(11);
      client.sendInitConnect("nobody", ::getpid(), "/");
      if (!client.waitForClose(room::test::realTimeLimit(5s)).closed) ::_exit(12);  // it was let in
    }
    ::_exit(0);
  }
  bool tookThePendingSlot = false;
  int status = -1;
  EXPECT_TRUE(runUntil([&] {
    tookThePendingSlot = tookThePendingSlot || core_->listener().serverSink()->pendingConnection() != nullptr;
    return ::waitpid(child, &status, WNOHANG) == child;
  }));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(tookThePendingSlot);
  const std::string refusal = "close a connection of uid " + std::to_string(uid);
  int refusals = 0;
  for (const auto& text : capture.texts()) {
    refusals += text.find(refusal) != std::string::npos;
    EXPECT_EQ(text.find("JRConnectionSink"), std::string::npos) << text;
  }
  EXPECT_EQ(refusals, 3);
  // The rest are counted by themselves once the flood is over, though no later connection comes.
  const std::string count = "the log lines of " + std::to_string(kConnections - 3) + " connections of uid " +
                            std::to_string(uid) + " were left out";
  EXPECT_FALSE(capture.contains(count));
  advance(roomd::LogBudget::kCountAfter);
  EXPECT_TRUE(capture.contains(count));
  // The room's own verification is not disturbed.
  room::test::DaemonTestClient room;
  auto answer = connectVerified(room);
  ASSERT_TRUE(answer.has_value());
  EXPECT_NE(core_->listener().serverSink()->verifiedConnection(), nullptr);
}

// A connection that floods requests before its verification is logged for a few of them; the rest are
// counted as it closes, without waiting for a later message or the clock.
TEST_F(DaemonInProcessTest, WhatAConnectionLeftOutIsCountedAtItsClose) {
  room::test::LogCapture capture;
  room::test::DaemonTestClient client;
  ASSERT_TRUE(client.connect(port_));
  ASSERT_TRUE(runUntil([&] { return core_->listener().serverSink()->pendingConnection() != nullptr; }));
  constexpr int kRequests = 300;
  for (int i = 0; i < kRequests; ++i) ASSERT_TRUE(client.sendRestartJr());
  client.closeWithNotice(0, 0ms);
  const std::string count =
      "the log lines of " + std::to_string(kRequests - 3) + " messages of this connection were left out";
  EXPECT_TRUE(runUntil([&] { return capture.contains(count); }));
  EXPECT_EQ(core_->listener().serverSink()->pendingConnection(), nullptr);
}

// The daemon's orderly end writes the counts still owed.
TEST_F(DaemonInProcessTest, TheCountsOwedAreWrittenAtTheDaemonsEnd) {
  room::test::LogCapture capture;
  room::test::DaemonTestClient client;
  ASSERT_TRUE(client.connect(port_));
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(client.sendRestartJr());
  // The answer to the init comes after the requests before it were handled; the init is the 11th
  // message, left out as well.
  client.sendInitConnect(user_.name, ::getpid(), user_.home);
  std::optional<Bytes> answer;
  ASSERT_TRUE(runUntil([&] { return (answer = client.tryReceive()).has_value(); }));
  // And refusals of peers that may not connect at all (here ones the socket table does not know).
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(core_->listener().serverSink()->admitDescriptor(-1));
  EXPECT_FALSE(capture.contains("were left out"));
  core_->listener().cleanup();
  EXPECT_TRUE(capture.contains("the log lines of 8 messages of this connection were left out"));
  EXPECT_TRUE(capture.contains("the log lines of 7 connections of unknown peers were left out"));
}

// A peer that has closed before the daemon accepts its connection shows in the kernel's socket
// table without a socket, where it reads as uid 0; it is no one, not root, and is closed like a
// stranger rather than taking the pending slot.
TEST_F(DaemonInProcessTest, APeerGoneBeforeItIsAcceptedIsNotTakenForRoot) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  room::test::LogCapture capture;
  // The daemon's queue does not run until the child is gone: every connection is closed by then.
  const int status = room::test::runAs(nobody->pw_uid, nobody->pw_gid, [&] {
    for (int i = 0; i < 5; ++i) {
      room::test::DaemonTestClient client;
      if (!client.connect(port_)) return 11;
    }  // closed in order as it goes
    return 0;
  });
  ASSERT_EQ(status, 0);
  bool tookThePendingSlot = false;
  EXPECT_TRUE(runUntil([&] {
    tookThePendingSlot = tookThePendingSlot || core_->listener().serverSink()->pendingConnection() != nullptr;
    return capture.contains("close a connection of an unknown peer");
  }));
  EXPECT_FALSE(tookThePendingSlot);
  EXPECT_FALSE(capture.contains("JRConnectionSink"));
}

namespace {

// A runner that keeps nothing of what it runs, so the daemon's own memory is what is measured.
class QuietRunner final : public platform::sys::CommandRunner {
 public:
  platform::sys::CommandResult run(const std::vector<std::string>&, const platform::sys::CommandOptions&) override {
    return {0, {}};
  }
};

}  // namespace

// A verified peer that sends requests and never reads the answers: the answers pile up to the
// transport's bound, the daemon then closes the connection, and the memory they took goes back.
TEST_F(DaemonInProcessTest, APeerThatDoesNotReadIsClosedAndTheDaemonsMemoryReturns) {
  QuietRunner quiet;
  env_.runner = &quiet;
  startCore();
  room::test::DaemonTestClient client;
  ASSERT_TRUE(client.connect(port_, 5s, 4096));
  client.sendInitConnect(user_.name, ::getpid(), user_.home);
  ASSERT_TRUE(runUntil([&] { return core_->listener().serverSink()->verifiedConnection() != nullptr; }));
  room::test::LogCapture capture(logging::LOG_WARNING);  // the daemon's info lines would only slow this down

  ::malloc_trim(0);
  const long before = room::test::residentBytes();
  long peak = before;
  bool sending = true;
  for (int batch = 0; batch < 20'000 && core_->listener().serverSink()->verifiedConnection(); ++batch) {
    for (int i = 0; i < 100 && sending; ++i) sending = client.sendKillJrHelper();
    while (platform::mainQueue().poll() > 0) {
    }
    if (batch % 100 == 0) peak = std::max(peak, room::test::residentBytes());
  }
  EXPECT_EQ(core_->listener().serverSink()->verifiedConnection(), nullptr);
  EXPECT_TRUE(capture.contains("the peer does not read"));
  const long after = room::test::residentBytes();
  if (!room::test::kFreedMemoryCanReturn) return;
  EXPECT_GT(peak - before, 6L << 20) << "before " << before << ", at the peak " << peak;
  EXPECT_LT(after - before, 2L << 20) << "before " << before << ", after " << after;
}

// The port file names the port the system chose for the room to dial; while it cannot be written (here
// a file stands where its folder goes) it is tried again each second, and a daemon that still cannot
// name its port 5 s on ends with 255, as one that cannot listen does: nobody could reach it.
TEST_F(DaemonInProcessTest, APortFileStillUnwrittenFiveSecondsOnEndsTheDaemonWith255) {
  struct Case {
    const char* name;
    // When the folder's place is cleared after the first try; never when none.
    std::optional<std::chrono::milliseconds> clearedAfter;
  };
  for (const Case c : {Case{"the folder comes back within the tries", 3'000ms}, Case{"it never does", std::nullopt}}) {
    SCOPED_TRACE(c.name);
    stopCore();
    const std::string folder = paths_.resolve(platform::sys::kDaemonRecordFolder);
    const std::string portFile = paths_.resolve(platform::sys::kDaemonPortFile);
    std::filesystem::remove_all(folder);
    std::ofstream(folder) << "in the folder's place";
    room::test::LogCapture capture;
    core_ = std::make_unique<roomd::DaemonCore>(env_, "0");
    std::vector<int> exits;
    core_->listener().setExitHandler([&](int status) { exits.push_back(status); });
    ASSERT_TRUE(core_->start());
    advance(1s);  // the listener reads the port the system chose, and cannot write it down
    const std::string port = core_->listener().serverPort();
    ASSERT_NE(port, "0");
    ASSERT_TRUE(capture.contains("Write file error")) << "the first try wrote the file";
    if (c.clearedAfter) {
      advance(*c.clearedAfter);
      std::filesystem::remove(folder);
      advance(1'100ms);
      std::ifstream in(portFile);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), port);
      advance(1min);
      EXPECT_TRUE(exits.empty());
      continue;
    }
    // The tries come on the listener's 100 ms beat: the fifth within a tick of 5 s after the first.
    advance(4'500ms);
    EXPECT_TRUE(exits.empty()) << "ended before its fifth try";
    advance(1s);
    EXPECT_EQ(exits, std::vector<int>{-1});
    EXPECT_TRUE(capture.contains("[JRRemoteListener] the port file cannot name port " + port + " after 5 s of tries"))
        << "no line says why it ends";
    advance(1min);
    EXPECT_EQ(exits.size(), 1u) << "asked to end more than once";
    stopCore();
    std::filesystem::remove(folder);
  }
}

}  // namespace
