// The daemon client's state machine against a scripted daemon on a real loopback socket, on the
// manual clock: connecting, verification, heartbeat, back-off and the commands.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>

#include "daemon_link_fixture.h"
#include "platform/foundation/delayed_calls.h"
#include "platform/system/daemon_paths.h"
#include "room/daemonlink/daemon_link_files.h"
#include "room/daemonlink/daemon_socket_client.h"
#include "scripted_daemon_peer.h"
#include "tests/support/log_capture.h"

namespace room {
namespace {

using namespace std::chrono_literals;
using room::test::ScriptedDaemonPeer;
using us::dova::jovoroom::daemon::JRRequestProto;

// Runs the daemon helper against peers listening on loopback ports and compares the request codes
// each peer records with the exact sequence expected. Traffic crosses real sockets, so tests wait
// for it with waitFor, while time-outs, heartbeats and retries fire only when a test calls
// advance. A test therefore first waits until the event that starts a timer has been handled, then
// moves the clock to just before the deadline, and then over it. The fixture supplies the shared
// steps: connecting, answering the init request, proving that nothing was sent, and counting
// connect attempts from the log.
constexpr int kInit = JRRequestProto::JR_INIT_CONNECT;
constexpr int kRestartOS = JRRequestProto::JR_RESTART_OS;
constexpr int kRestartJr = JRRequestProto::JR_RESTART_JR;
constexpr int kKillGuard = JRRequestProto::JR_KILL_JR_HELPER;
constexpr int kHeartbeat = JRRequestProto::JR_HEARTBEAT;

// A loopback port with a bound socket that does not listen: connects to it are refused at once.
class RefusingPort {
 public:
  RefusingPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // The port in addr is still zero here, so the kernel picks a free one and getsockname reads it
    // back. The checks are EXPECT because gtest's ASSERT macros cannot be used in a constructor.
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    port_ = ntohs(addr.sin_port);
  }
  // The socket stays bound for the object's whole life, so the port cannot be handed to another
  // listener while a test relies on it refusing.
  ~RefusingPort() { ::close(fd_); }
  uint16_t port() const { return port_; }

 protected:
  int fd_ = -1;
  uint16_t port_ = 0;
};

// A loopback port whose listener never accepts and whose queue is already full: a connect to it
// neither succeeds nor fails until the client's time-out.
class SilentPort : public RefusingPort {
 public:
  SilentPort() {
    // The base constructor has already bound fd_ and set port_. On Linux a backlog of 0 still
    // leaves room for one completed connection, and filler_ takes that place. Its blocking connect
    // returns although nobody accepts, because the kernel completes the handshake by itself.
    EXPECT_EQ(::listen(fd_, 0), 0);
    filler_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port_);
    EXPECT_EQ(::connect(filler_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  }
  ~SilentPort() { ::close(filler_); }

 private:
  int filler_ = -1;
};

class DaemonHelperTest : public room::test::DaemonLinkTest {
 protected:
  // Connects to the peer and waits for the init-connect request.
  void connectTo(ScriptedDaemonPeer& peer) {
    // The port file has to be in place before connectDaemon, which finds the peer through it. The
    // wait wants exactly one init request, so pass a peer that has not recorded one yet. A failed
    // ASSERT in a helper like this leaves only the helper, and the calling test runs on.
    pointPortFileAt(peer.port());
    ASSERT_TRUE(helper().connectDaemon());
    ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return peer.count(kInit) == 1; }));
  }
  // Connects, has the peer answer the init request with `result`, and waits until the answer
  // arrived (and what the client sends at once, when verified).
  void connectAndAnswer(ScriptedDaemonPeer& peer, int32_t result) {
    // Capturing starts before the answer goes out, so the log line that ends the wait cannot be
    // missed. A test may hold a capture of its own around this call and still see the same lines.
    room::test::LogCapture capture;
    connectTo(peer);
    peer.answer(kInit, result);
    ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return capture.contains("[JRDaemonHelper onDamonInitResponse]"); }));
  }
  // A barrier for "nothing was sent": a marker sent through the client's own socket after the
  // moment in question. Once the peer has it, everything the client sent before it has arrived too.
  void barrier(ScriptedDaemonPeer& peer) {
    ASSERT_NE(helper().client(), nullptr);
    // The marker goes straight through the client, past the helper's check for a verified link, so
    // this also works on an unverified connection. TCP keeps the order of bytes, hence a request
    // sent earlier is recorded before the barrier count rises.
    const int before = peer.barriers();
    const auto marker = ScriptedDaemonPeer::barrierMarker();
    ASSERT_TRUE(helper().client()->sendData(marker.data(), static_cast<uint32_t>(marker.size())));
    ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return peer.barriers() == before + 1; }));
  }
  int connectAttempts(const room::test::LogCapture& capture) const {
    int n = 0;
    // Each exact match adds one. Only lines logged since the capture was opened count, so a
    // capture opened late starts from zero attempts.
    for (const auto& text : capture.texts()) n += text == "[JRClient connect]";
    return n;
  }
  // Counts only the delayed calls queued for this helper under the name connectDaemon, so a
  // waiting heartbeat does not disturb the number.
  size_t pendingReconnects() { return platform::DelayedCalls::shared().pending(&helper(), "connectDaemon"); }
};

TEST_F(DaemonHelperTest, TheInitRequestNamesTheRoomsUserProcessAndHome) {
  ScriptedDaemonPeer peer;
  connectTo(peer);
  const auto& init = peer.requests().front().initconnect();
  EXPECT_EQ(init.loginuser(), "ann");
  EXPECT_EQ(init.processid(), 4242);
  EXPECT_EQ(init.userhomepath(), "/home/ann");
  // Asks whether the optional field is present at all, which is stricter than finding it empty.
  EXPECT_FALSE(init.has_apppath());
  // The peer has not answered the init request, and being connected is not enough to count as
  // verified.
  EXPECT_FALSE(helper().isConnecionVerified());
}

TEST_F(DaemonHelperTest, OnceVerifiedItKillsTheGuardAtOnceAndBeatsAfter100msThenEvery10s) {
  ScriptedDaemonPeer peer;
  connectAndAnswer(peer, 0);
  EXPECT_EQ(host.connectedCalls, 1);
  // The guard kill is sent in response to verification, without the clock moving. Waiting for it
  // also makes sure the peer's list is complete before the codes are compared.
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return peer.count(kKillGuard) == 1; }));
  EXPECT_EQ(peer.codes(), (std::vector<int>{kInit, kKillGuard}));
  EXPECT_EQ(peer.requests()[1].killjrhelper().reason(), "jr kill jr helper");

  advance(99ms);
  barrier(peer);
  EXPECT_EQ(peer.count(kHeartbeat), 0);
  // Worked out before the clock moves: uptime now stands at 99 ms after verification, so 1 ms more
  // is the moment the beat fires. The heartbeat carries that uptime in seconds.
  const double firstBeatUptime = std::chrono::duration<double>(clock().uptime() + 1ms).count();
  advance(1ms);
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return peer.count(kHeartbeat) == 1; }));
  EXPECT_DOUBLE_EQ(peer.requests().back().jrheartbeat().timestamp(), firstBeatUptime);

  advance(9999ms);
  barrier(peer);
  EXPECT_EQ(peer.count(kHeartbeat), 1);
  advance(1ms);
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return peer.count(kHeartbeat) == 2; }));
  EXPECT_DOUBLE_EQ(peer.requests().back().jrheartbeat().timestamp(), firstBeatUptime + 10.0);

  // The second beat has just gone out, so 30 s more brings beats at 10, 20 and 30 s from here: 2 +
  // 3 = 5. The guard kill is not repeated with them.
  advance(30s);
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return peer.count(kHeartbeat) == 5; }));
  EXPECT_EQ(peer.count(kKillGuard), 1);
}

// One row holds the flags set before connecting and the traffic they should lead to. With
// AudioDeviceOnly the whole expected sequence is init, guard kill, heartbeat; with BothRestarts it
// is init and the OS restart, and the room restart is not sent as well.
struct PendingCase {
  const char* name;
  bool restartOS;
  bool restartJR;
  bool installAudioDevice;
  std::vector<int> sentAfterInit;  // what the client sends once verified, before any heartbeat
  bool heartbeats;
};

// gtest finds this overload by the argument's type and uses it when it reports a parameter;
// without it a failure would show the struct as raw bytes.
void PrintTo(const PendingCase& c, std::ostream* os) { *os << c.name; }

class DaemonHelperPendingTest : public DaemonHelperTest, public ::testing::WithParamInterface<PendingCase> {};

TEST_P(DaemonHelperPendingTest, APendingRestartComesFirstAndReplacesHeartbeatAndGuardKill) {
  const PendingCase& c = GetParam();
  ScriptedDaemonPeer peer;
  // The flags must be set before the link is verified, because the choice between a restart and
  // the guard kill is made as soon as the answer arrives.
  helper().setNeedRestartOS(c.restartOS);
  helper().setNeedRestartJR(c.restartJR);
  helper().setNeedInstallAudioDevice(c.installAudioDevice);
  connectAndAnswer(peer, 0);
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return peer.requests().size() == 2; }));
  // Long enough for exactly one heartbeat: the first is due at 100 ms and the second only at 10.1
  // s.
  advance(10s);
  barrier(peer);
  std::vector<int> expected = {kInit};
  expected.insert(expected.end(), c.sentAfterInit.begin(), c.sentAfterInit.end());
  if (c.heartbeats) expected.push_back(kHeartbeat);
  EXPECT_EQ(peer.codes(), expected);
  // The restart flags stay set for the rest of the process; the audio flag is used up.
  EXPECT_EQ(helper().needRestartOS(), c.restartOS);
  EXPECT_EQ(helper().needRestartJR(), c.restartJR);
  EXPECT_FALSE(helper().needInstallAudioDevice());
}

INSTANTIATE_TEST_SUITE_P(Flags, DaemonHelperPendingTest,
                         ::testing::Values(PendingCase{"BothRestarts", true, true, false, {kRestartOS}, false},
                                           PendingCase{"RoomRestart", false, true, false, {kRestartJr}, false},
                                           PendingCase{"AudioDeviceOnly", false, false, true, {kKillGuard}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DaemonHelperTest, AnInitAnswerOtherThanZeroLeavesTheLinkUnverifiedUntilItCloses) {
  room::test::LogCapture capture;
  ScriptedDaemonPeer peer;
  connectAndAnswer(peer, -1);
  // Sixty seconds is longer than the 10 s retry after a lost link and the 51 s wait after a first
  // failed connect, so a retry or heartbeat wrongly scheduled after the refusal would show up
  // here.
  advance(60s);
  barrier(peer);
  EXPECT_FALSE(helper().isConnecionVerified());
  EXPECT_EQ(peer.codes(), std::vector<int>{kInit});
  EXPECT_EQ(host.connectedCalls, 0);
  EXPECT_FALSE(helper().killJRByDaemon());
  // A refused init does not make the client hang up or dial again. Only the close below starts the
  // retry.
  EXPECT_EQ(connectAttempts(capture), 1);

  peer.closeConnection(0);
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return host.disconnectedCalls == 1; }));
  advance(10s);
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return peer.accepted() == 2; }));
}

// Pairs the reason the peer gives when closing with the normalClose value the client is expected
// to log. The reason changes the log line only; the retry is the same for each row.
struct CloseCase {
  uint32_t reason;
  bool normal;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << "close reason " << c.reason; }

class DaemonHelperCloseTest : public DaemonHelperTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(DaemonHelperCloseTest, ALostLinkIsRetriedAfterTenSecondsWhateverTheCloseReason) {
  const CloseCase& c = GetParam();
  room::test::LogCapture capture;
  ScriptedDaemonPeer peer;
  connectAndAnswer(peer, 0);
  // Lets the heartbeat start, so that its absence on the second connection shows it was stopped
  // and not merely never begun.
  advance(100ms);
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return peer.count(kHeartbeat) == 1; }));

  peer.closeConnection(c.reason);
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return host.disconnectedCalls == 1; }));
  EXPECT_TRUE(
      capture.contains(std::string("[JRDaemonHelper onDaemonDisconnected], normalClose = ") + (c.normal ? "1" : "0")));
  EXPECT_FALSE(helper().isConnecionVerified());
  EXPECT_EQ(pendingReconnects(), 1u);

  const int attempts = connectAttempts(capture);
  advance(9999ms);
  EXPECT_EQ(connectAttempts(capture), attempts);  // a connect is made when its timer fires, or not at all
  advance(1ms);
  EXPECT_EQ(connectAttempts(capture), attempts + 1);
  // The peer's record covers the current connection only: the init request from the first link is
  // no longer counted after the second accept.
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return peer.accepted() == 2 && peer.count(kInit) == 1; }));
  // The heartbeat stopped with the link: the new, unverified connection gets none.
  advance(20s);
  // The 20 s just passed would have held two beats at the 10 s interval, had the old timer
  // survived the close.
  barrier(peer);
  EXPECT_EQ(peer.codes(), std::vector<int>{kInit});
  // Losing an established link is not a failed connect, so it leaves the back-off count alone and
  // uses the fixed ten seconds.
  EXPECT_EQ(helper().connectFailedCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Reasons, DaemonHelperCloseTest,
                         ::testing::Values(CloseCase{0, true}, CloseCase{505, true}, CloseCase{999, false}),
                         [](const auto& info) { return "Reason" + std::to_string(info.param.reason); });

TEST_F(DaemonHelperTest, FailedConnectsBackOffByTheSquareOfTheFailuresPlusFiftySeconds) {
  room::test::LogCapture capture;
  RefusingPort refusing;
  pointPortFileAt(refusing.port());
  ASSERT_TRUE(helper().connectDaemon());

  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return helper().connectFailedCount() == n; }));
    // The host hears of a disconnect for each failed connect too, even though no link was ever up.
    EXPECT_EQ(host.disconnectedCalls, n);
    EXPECT_EQ(pendingReconnects(), 1u);
    const auto wait = std::chrono::seconds(n * n + 50);  // 51 s, 54 s, 59 s
    advance(wait - 1ms);
    EXPECT_EQ(connectAttempts(capture), n);
    advance(1ms);
    EXPECT_EQ(connectAttempts(capture), n + 1);
  }

  // A success in between resets the count: the next failure waits 51 s again.
  ScriptedDaemonPeer peer;
  // The fourth attempt was already made against the refusing port at the end of the loop, so the
  // new port takes effect only with the fifth, after 4 * 4 + 50 = 66 s.
  pointPortFileAt(peer.port());
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return helper().connectFailedCount() == 4; }));
  advance(std::chrono::seconds(4 * 4 + 50));
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return peer.count(kInit) == 1; }));
  // The peer has not answered the init request, so it is the connection itself that resets the
  // count, not verification.
  EXPECT_EQ(helper().connectFailedCount(), 0);

  pointPortFileAt(refusing.port());
  peer.closeConnection(999);
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return pendingReconnects() == 1; }));
  const int before = connectAttempts(capture);
  // Ten seconds is the lost-link wait, and the attempt it triggers fails on the refusing port.
  // That is before + 1. The 51 s back-off for one failure then runs from there, so 50 s brings
  // nothing and one second more brings before + 2.
  advance(10s);
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return helper().connectFailedCount() == 1; }));
  advance(50s);
  EXPECT_EQ(connectAttempts(capture), before + 1);
  advance(1s);
  EXPECT_EQ(connectAttempts(capture), before + 2);
}

TEST_F(DaemonHelperTest, AListenerThatIsNotTheDaemonsUserCountsAsAFailedConnect) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the port file to another user";
  // In this test the daemon's user is uid 1; the listener runs as root, like any impostor would
  // run as someone else.
  const uid_t daemonUid = 1;
  ScriptedDaemonPeer impostor;
  pointPortFileAt(impostor.port());
  const std::filesystem::path file = resolved(platform::sys::kDaemonPortFile);
  // A group of -1 leaves the group unchanged. Directory and file now both belong to the trusted
  // user, which leaves the listener's own user as the only mismatch.
  ASSERT_EQ(::chown(file.parent_path().c_str(), daemonUid, static_cast<gid_t>(-1)), 0);
  ASSERT_EQ(::chown(file.c_str(), daemonUid, static_cast<gid_t>(-1)), 0);
  JRClient::setTrustedDaemonUidForTesting(daemonUid);

  ASSERT_TRUE(helper().connectDaemon());
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return helper().connectFailedCount() == 1; }));
  // The client closed the impostor's connection: once its close is heard, nothing more can come.
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return impostor.closeReasons().size() == 1; }));
  // The TCP connection is accepted before the client turns it down, so the proof lies in the empty
  // request list and not in the number of accepts.
  EXPECT_EQ(impostor.accepted(), 1);
  EXPECT_TRUE(impostor.requests().empty());  // the user's details never reached it
  EXPECT_EQ(pendingReconnects(), 1u);
}

TEST_F(DaemonHelperTest, AConnectThatHangsFailsAfterFiveSeconds) {
  SilentPort silent;
  pointPortFileAt(silent.port());
  ASSERT_TRUE(helper().connectDaemon());
  // The connect time-out runs on the manual clock, so 4999 ms must leave the attempt open and the
  // next millisecond must end it, without the test really waiting.
  advance(4999ms);
  platform::mainQueue().poll();  // whatever the kernel has already reported
  EXPECT_EQ(helper().connectFailedCount(), 0);
  advance(1ms);
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return helper().connectFailedCount() == 1; }));
  EXPECT_EQ(pendingReconnects(), 1u);
}

class DaemonHelperCleanupTest : public DaemonHelperTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DaemonHelperCleanupTest, CleanupClosesWithTheRestartReasonWhileARoomRestartIsPending) {
  const bool restartPending = GetParam();
  ScriptedDaemonPeer peer;
  connectAndAnswer(peer, 0);
  // The restart flag may be set only after the guard kill has arrived. Set before verification, it
  // would make the helper send a restart instead, and this wait would never be met.
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return peer.count(kKillGuard) == 1; }));
  helper().setNeedRestartJR(restartPending);
  helper().cleanup();
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return peer.closeReasons().size() == 1; }));
  // The peer sees 999 when the room is about to restart and 0 for a plain cleanup.
  EXPECT_EQ(peer.closeReasons().front(), restartPending ? 999 : 0);
  // Nothing is left to fire: no reconnect, no heartbeat (the connection is gone, so nothing could
  // carry one).
  room::test::LogCapture capture;
  // Without a name, pending counts each delayed call queued for the helper, heartbeat as well as
  // reconnect.
  EXPECT_EQ(platform::DelayedCalls::shared().pending(&helper()), 0u);
  advance(60s);
  EXPECT_EQ(connectAttempts(capture), 0);
  EXPECT_EQ(peer.count(kHeartbeat), 0);
  // Cleanup is final for the helper: even a direct call to connect is turned down afterwards.
  EXPECT_FALSE(helper().connectDaemon());
}

INSTANTIATE_TEST_SUITE_P(RestartPending, DaemonHelperCleanupTest, ::testing::Bool());

// Describes one command for both tests below: refusal is the log text expected while unverified,
// code the request expected once verified.
struct CommandCase {
  const char* name;
  std::function<bool(JRDaemonHelper&)> run;
  int code;  // -1: nothing is sent
  const char* refusal;
};

// Keep enableAutoLogin last, because the test on a verified link reads the password from the final
// request after the loop. The refusal texts are matched as logged, odd spelling included. A row
// with code -1 still has to return true once verified, though no request goes out.
const CommandCase kCommands[] = {
    {"restartOS", [](auto& h) { return h.restartOSByDaemon(); }, JRRequestProto::JR_RESTART_OS,
     "[JRDaemonHelper restartOSByDaemon], connection is not verified"},
    {"updateJr", [](auto& h) { return h.updateJrByDaemon("/home/ann/room.pkg"); }, JRRequestProto::JR_UPDATE_JR,
     "[JRDaemonHelper updateJrByDaemon], connection is not verified"},
    {"restartJr", [](auto& h) { return h.restartJrByDaemon(); }, JRRequestProto::JR_RESTART_JR,
     "[JRDaemonHelper restartJrByDaemon], connection is not verified"},
    {"killCoreAudio", [](auto& h) { return h.killCoreAudioByDaemon(); }, JRRequestProto::JR_KILL_CORE_AUDIO,
     "[JRDaemonHelper killCoreAudioByDaemon], connection is not verified"},
    {"killJRHelper", [](auto& h) { return h.killJRHelperByDaemon(); }, JRRequestProto::JR_KILL_JR_HELPER,
     "[JRDaemonHelper killJRHelperByDaemon], connection is not verified"},
    {"killJR", [](auto& h) { return h.killJRByDaemon(); }, JRRequestProto::JR_KILL_JR,
     "[JRDaemonHelper killJRByDaemon], connection is not verified"},
    {"installAudioDevice", [](auto& h) { return h.installAudioDeviceByDaemon(); }, -1,
     "[JRDaemonHelper installAudioDeviceByDaemon], connection is not verified"},
    {"disableAutoLogin", [](auto& h) { return h.disableAutoLoginByDeamon(); }, JRRequestProto::JR_DISABLE_AUTO_LOGIN,
     "-[JRDaemonHelper disableAutoLoginByDeamon] connection is not verified"},
    {"enableAutoLogin", [](auto& h) { return h.enableAutoLoginByDaemon("ann", "s3cret-Pa55", ""); },
     JRRequestProto::JR_ENABLE_AUTO_LOGIN,
     "-[JRDaemonHelper enableAutoLoginByDaemon:password:kcpasswordPath:] connection is not "
     "verified"},
};

TEST_F(DaemonHelperTest, EveryCommandIsRefusedWhileTheLinkIsNotVerified) {
  for (const auto& c : kCommands) {
    SCOPED_TRACE(c.name);
    // A new capture for each command ties the refusal line to that command and not to an earlier
    // one.
    room::test::LogCapture capture;
    EXPECT_FALSE(c.run(helper()));
    EXPECT_TRUE(capture.contains(c.refusal));
    EXPECT_FALSE(capture.contains("s3cret"));
  }
}

TEST_F(DaemonHelperTest, EveryCommandGoesToTheDaemonOnceVerified) {
  ScriptedDaemonPeer peer;
  connectAndAnswer(peer, 0);
  // The guard kill must be in before the loop starts, or it could arrive late and be taken for the
  // first command's request. Heartbeats cannot interfere, as the clock stands still throughout.
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return peer.count(kKillGuard) == 1; }));
  room::test::LogCapture capture;
  for (const auto& c : kCommands) {
    SCOPED_TRACE(c.name);
    const size_t before = peer.requests().size();
    EXPECT_TRUE(c.run(helper()));
    if (c.code < 0) {
      // The barrier marker is not recorded as a request, so the size can be compared directly with
      // the earlier one.
      barrier(peer);
      EXPECT_EQ(peer.requests().size(), before);
    } else {
      ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return peer.requests().size() == before + 1; }));
      EXPECT_EQ(peer.requests().back().eventtype(), c.code);
    }
  }
  EXPECT_EQ(peer.requests().back().enableautologin().password(), "s3cret-Pa55");
  // The password travels in the request but must not appear in the log, on this path as on the
  // refused one.
  EXPECT_FALSE(capture.contains("s3cret"));
}

TEST_F(DaemonHelperTest, AutoLoginAnswersReachTheRoom) {
  ScriptedDaemonPeer peer;
  connectAndAnswer(peer, 0);
  // These answers come without the client having sent the matching requests; it passes them on by
  // event type alone. Waiting for the second result is enough for both, since answers arrive in
  // the order they were sent.
  peer.answer(JRRequestProto::JR_ENABLE_AUTO_LOGIN, -2);
  peer.answer(JRRequestProto::JR_DISABLE_AUTO_LOGIN, 0);
  peer.answer(JRRequestProto::JR_RESTART_JR, 0);  // dropped
  ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return host.disableAutoLoginResults.size() == 1; }));
  EXPECT_EQ(host.setAutoLoginResults, std::vector<int32_t>{-2});
  EXPECT_EQ(host.disableAutoLoginResults, std::vector<int32_t>{0});
}

TEST_F(DaemonHelperTest, TheRegisteredTestFollowsTheServiceDefinitionFile) {
  EXPECT_FALSE(helper().isDaemonRegistered());
  const std::filesystem::path job = resolved(kDaemonLaunchJobFile);
  std::filesystem::create_directories(job.parent_path());
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // helper looks for it.
  std::ofstream(job) << "<plist/>";
  EXPECT_TRUE(helper().isDaemonRegistered());
}

TEST_F(DaemonHelperTest, ClearUpdateRecordDeletesTheRecordButNeverWhatALinkPointsAt) {
  const std::filesystem::path record = resolved(kRoomUpdateRecord);
  std::filesystem::create_directories(record.parent_path());
  helper().clearUpdateRecord();  // none there: nothing happens

  std::ofstream(record) << "";
  helper().clearUpdateRecord();
  // symlink_status looks at the entry itself and does not follow it, so a leftover link would be
  // noticed even if its target were gone.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(record)));

  const std::filesystem::path precious = std::filesystem::path(root()) / "precious";
  std::ofstream(precious) << "keep";
  // The link can be created only because the previous step removed the record; an existing entry
  // would make create_symlink throw. Clearing must then remove the link and leave its target.
  std::filesystem::create_symlink(precious, record);
  helper().clearUpdateRecord();
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(record)));
  EXPECT_TRUE(std::filesystem::exists(precious));
}

// The port a test host gives through the environment wins over the port file; anything that is
// not a port number is ignored with a warning and the port file decides.
TEST_F(DaemonHelperTest, ThePortGivenInTheEnvironmentIsDialledAndNonsenseIsIgnored) {
  struct Case {
    std::string value;  // with "PORT" standing for the other peer's port
    bool dialsEnvironment;
  };
  // 65536 is one above the largest port number, 65535, and 12a begins with digits but does not end
  // with them, so a parser that stops at the first bad character would wrongly accept it.
  const Case cases[] = {{"PORT", true}, {"0", false}, {"65536", false}, {"12a", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Both peers listen in each row, so the test tells which one was dialled by where the init
    // request arrives.
    ScriptedDaemonPeer fromEnvironment;
    ScriptedDaemonPeer fromFile;
    pointPortFileAt(fromFile.port());
    room::test::LogCapture capture;
    const std::string value = c.value == "PORT" ? std::to_string(fromEnvironment.port()) : c.value;
    ::setenv(platform::sys::kDaemonPortVariable, value.c_str(), 1);
    ASSERT_TRUE(helper().connectDaemon());
    ScriptedDaemonPeer& dialled = c.dialsEnvironment ? fromEnvironment : fromFile;
    ASSERT_TRUE(ScriptedDaemonPeer::waitFor([&] { return dialled.count(kInit) == 1; }));
    EXPECT_EQ(capture.contains("ignored a daemon port setting"), !c.dialsEnvironment);
    // Drops the link while its peer still exists, so the next row can dial afresh. The clock does
    // not move in this test, so no retry timer comes due between rows.
    helper().client()->disconnect();
  }
  ::unsetenv(platform::sys::kDaemonPortVariable);
}

}  // namespace
}  // namespace room
