#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>

#include "daemon/cache_dump_log_helper.h"
#include "daemon/daemon_util_helper.h"
#include "daemon/health_guarder.h"
#include "daemon/msg_handler.h"
#include "jovoroom_daemon.pb.h"
#include "tests/daemon/daemon_test_fixture.h"
#include "tests/support/fake_connect_action.h"
#include "tests/support/log_capture.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace pb = us::dova::jovoroom::daemon;
using Bytes = std::vector<uint8_t>;

class MsgHandlerTest : public room::test::DaemonServicesTest {
 protected:
  void SetUp() override {
    DaemonServicesTest::SetUp();
    peerUid_ = user_.uid;
    peerExecutables_ = {appExecutable()};
    makeHandler();
  }
  void TearDown() override {
    handler_.reset();
    DaemonServicesTest::TearDown();
  }

  void makeHandler() {
    handler_ = roomd::JRMsgHandler::initWithConnectAction(
        &action_, this, services(), [this]() -> std::optional<roomd::PeerIdentity> {
          if (!peerUid_) return std::nullopt;
          roomd::PeerIdentity peer;
          peer.uid = *peerUid_;
          peer.executables = [this] { return peerExecutables_; };
          peer.roots = [this] { return peerRoots_; };
          peer.arguments = [this] { return peerArguments_; };
          return peer;
        });
  }
  void verify() {
    handler_->initConnection(user_.name, "", 77, user_.home);
    ASSERT_TRUE(handler_->isVerified());
    action_.sent.clear();
  }
  pb::DovaRoomDeamonMessage answer(size_t i) const {
    pb::DovaRoomDeamonMessage m;
    EXPECT_TRUE(m.ParseFromArray(action_.sent.at(i).data(), static_cast<int>(action_.sent.at(i).size())));
    return m;
  }
  bool started() const { return !runner_.commandsOf("runuser").empty(); }
  // The room application's executable as a root-owned file that no one else may write.
  void installApplication(mode_t mode = 0755) {
    fs::create_directories(fs::path(appExecutable()).parent_path());
    std::ofstream(appExecutable()) << "#!/bin/sh\n";
    ::chmod(appExecutable().c_str(), mode);
  }

  room::test::FakeConnectAction action_;
  std::optional<uid_t> peerUid_;
  std::vector<std::string> peerExecutables_;
  std::vector<std::string> peerRoots_ = {""};
  std::vector<std::vector<std::string>> peerArguments_ = {{}};
  std::shared_ptr<roomd::JRMsgHandler> handler_;
};

TEST_F(MsgHandlerTest, AVerifiedInitIsAnsweredWithTheTenBytesOfResultZero) {
  handler_->initConnection(user_.name, "", 77, "/somewhere/else");
  ASSERT_EQ(action_.sent.size(), 1u);
  EXPECT_EQ(action_.sent[0], (Bytes{0x08, 0x01, 0x1A, 0x06, 0x08, 0x00, 0x12, 0x02, 0x08, 0x00}));
  EXPECT_EQ(action_.verifyResults, std::vector<bool>{true});
  // The home folder is the password database's, not the request's.
  EXPECT_EQ(handler_->userHomeDirectory(), user_.home);
  EXPECT_EQ(handler_->collectionTarget().home, user_.home);
  EXPECT_TRUE(guarder_->needCheckHealth());
}

// The verified room application's --root names the room the connection's kills and starts are for;
// only the room application's own arguments tell it.
// The look at the peer may answer later: until it does the request changes nothing (a verified
// connection stays verified), an answer to a request replaced by a newer one or to a handler cleaned
// up meanwhile is dropped, and each request that is answered is answered once.
TEST_F(MsgHandlerTest, ALateLookAnswersOnlyTheRequestStillWaitingForIt) {
  enum class Then { kAnswered, kReplaced, kCleanedUp };
  for (const Then then : {Then::kAnswered, Then::kReplaced, Then::kCleanedUp}) {
    SCOPED_TRACE(static_cast<int>(then));
    std::vector<std::function<void(std::optional<roomd::PeerIdentity>)>> looks;
    auto handler = roomd::JRMsgHandler::initWithConnectAction(
        &action_, this, services(),
        [&](std::weak_ptr<void>, std::function<void(std::optional<roomd::PeerIdentity>)> done) {
          looks.push_back(std::move(done));
        });
    roomd::PeerIdentity peer;
    peer.uid = user_.uid;
    peer.executables = [this] { return peerExecutables_; };
    // Verified once; the next requests wait for their looks.
    handler->initConnection(user_.name, "", 1, user_.home);
    ASSERT_EQ(looks.size(), 1u);
    looks[0](peer);
    ASSERT_TRUE(handler->isVerified());
    handler->initConnection(user_.name, "", 2, user_.home);
    ASSERT_EQ(looks.size(), 2u);
    EXPECT_TRUE(handler->isVerifying());
    EXPECT_TRUE(handler->isVerified());
    EXPECT_EQ(handler->jrProcessID(), 1);
    action_.sent.clear();
    action_.verifyResults.clear();
    if (then == Then::kReplaced) {
      handler->initConnection(user_.name, "", 3, user_.home);
      ASSERT_EQ(looks.size(), 3u);
      looks[1](peer);  // the replaced request's look
      EXPECT_TRUE(action_.sent.empty());
      EXPECT_TRUE(handler->isVerifying());
      looks[2](peer);
      EXPECT_EQ(action_.sent.size(), 1u);
      EXPECT_EQ(action_.verifyResults, std::vector<bool>{true});
      EXPECT_EQ(handler->jrProcessID(), 3);
    } else if (then == Then::kCleanedUp) {
      handler->cleanup();
      looks[1](peer);
      EXPECT_TRUE(action_.sent.empty());
      EXPECT_TRUE(action_.verifyResults.empty());
    } else {
      looks[1](peer);
      EXPECT_EQ(action_.sent.size(), 1u);
      EXPECT_EQ(action_.verifyResults, std::vector<bool>{true});
      EXPECT_EQ(handler->jrProcessID(), 2);
    }
    EXPECT_FALSE(handler->isVerifying());
    action_.sent.clear();
    action_.verifyResults.clear();
  }
}

// The socket table names the peer socket's owner at once: a request for an account the socket
// does not belong to (nor root's) is refused on the spot, without the look at the owner's processes;
// any other owner, or none known, waits for the look as before.
TEST_F(MsgHandlerTest, AnAccountTheSocketDoesNotBelongToIsRefusedBeforeTheLook) {
  constexpr uid_t kStranger = 4321;
  struct Case {
    std::optional<uid_t> owner;
    bool refusedAtOnce;
  };
  for (const Case& c : {Case{kStranger, true}, Case{user_.uid, false}, Case{0, false}, Case{std::nullopt, false}}) {
    SCOPED_TRACE(c.owner ? std::to_string(*c.owner) : std::string("unknown"));
    room::test::LogCapture capture;
    int looks = 0;
    auto handler = roomd::JRMsgHandler::initWithConnectAction(
        &action_, this, services(),
        [&](std::weak_ptr<void>, std::function<void(std::optional<roomd::PeerIdentity>)>) { ++looks; });
    handler->setPeerOwner([&] { return c.owner; });
    handler->initConnection(user_.name, "", 7, user_.home);
    EXPECT_EQ(looks, c.refusedAtOnce ? 0 : 1);
    EXPECT_EQ(handler->isVerifying(), !c.refusedAtOnce);
    if (c.refusedAtOnce) {
      ASSERT_EQ(action_.sent.size(), 1u);
      EXPECT_EQ(action_.verifyResults, std::vector<bool>{false});
      EXPECT_TRUE(
          capture.contains("the peer socket belongs to uid " + std::to_string(kStranger) + ", not to " + user_.name));
    } else {
      EXPECT_TRUE(action_.sent.empty());
    }
    handler->cleanup();
    action_.sent.clear();
    action_.verifyResults.clear();
  }
}

TEST_F(MsgHandlerTest, TheRoomsRootIsTheVerifiedRoomApplicationsOwn) {
  struct Case {
    const char* name;
    uid_t peer;
    std::vector<std::string> executables;
    std::vector<std::string> roots;
    std::optional<std::string> root;
  };
  const std::vector<Case> cases = {
      {"a room without a root", user_.uid, {appExecutable()}, {""}, ""},
      {"a room with a root", user_.uid, {appExecutable(), appExecutable()}, {"/srv/room1", "/srv/room1"}, "/srv/room1"},
      {"root's room application", 0, {appExecutable()}, {"/srv/room2"}, "/srv/room2"},
      {"a tool speaking for root", 0, {"/usr/bin/python3"}, {""}, std::nullopt},
      {"two roots behind one socket", 0, {appExecutable(), appExecutable()}, {"/srv/room1", ""}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    peerUid_ = c.peer;
    peerExecutables_ = c.executables;
    peerRoots_ = c.roots;
    handler_->initConnection(user_.name, "", 77, user_.home);
    ASSERT_TRUE(handler_->isVerified());
    EXPECT_EQ(handler_->roomScope().root, c.root);
  }
}

// The verified room application's command line is what it is started again with after a break;
// only the room application's own, and only a bounded one, is kept.
TEST_F(MsgHandlerTest, TheRoomIsStartedAgainWithTheCommandLineTheVerifiedRoomApplicationRanWith) {
  using Args = std::vector<std::string>;
  const Args room = {"--root", "/srv/room 1", "--log-dir", "/srv/room 1/logs", "--controller-port", "23202"};
  const Args tooMany(roomd::JRMsgHandler::kMaxRoomArguments + 1, "-v");
  const Args tooLong = {"--settings", std::string(roomd::JRMsgHandler::kMaxRoomArgumentBytes, 'x')};
  struct Case {
    const char* name;
    uid_t peer;
    std::vector<std::string> executables;
    std::vector<Args> arguments;
    std::optional<Args> kept;
  };
  const std::vector<Case> cases = {
      {"the room's account", user_.uid, {appExecutable(), appExecutable()}, {room, room}, room},
      {"root's room application", 0, {appExecutable()}, {room}, room},
      {"a room without arguments", user_.uid, {appExecutable()}, {{}}, Args{}},
      {"a tool speaking for root", 0, {"/usr/bin/python3"}, {room}, std::nullopt},
      {"two command lines behind one socket", 0, {appExecutable(), appExecutable()}, {room, {}}, std::nullopt},
      {"command lines not known", 0, {appExecutable()}, {}, std::nullopt},
      {"too many arguments", user_.uid, {appExecutable()}, {tooMany}, std::nullopt},
      {"too many bytes", user_.uid, {appExecutable()}, {tooLong}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    runner_.clear();
    makeHandler();
    peerUid_ = c.peer;
    peerExecutables_ = c.executables;
    peerRoots_ = std::vector<std::string>(c.executables.size(), "/srv/room 1");
    peerArguments_ = c.arguments;
    verify();
    EXPECT_EQ(handler_->roomArguments(), c.kept);
    handler_->onJRDisconnectedNormally(false);
    advance(12s + 4s);
    auto wanted = startCommand(defaultApp());
    if (c.kept) wanted.insert(wanted.end(), c.kept->begin(), c.kept->end());
    EXPECT_EQ(runner_.commandsOf("runuser"), std::vector<Args>{wanted});
    collector_->waitForWorkers();
    platform::mainQueue().poll();  // the collection's hand-back
  }
}

struct RefusalCase {
  const char* name;
  std::string user;           // "@me" = the current user
  std::optional<uid_t> peer;  // nullopt = the socket table has no owner
  const char* logged;
};

TEST_F(MsgHandlerTest, VerificationNeedsAnExistingUserWhoOwnsThePeerSocket) {
  const uid_t stranger = user_.uid == 0 ? 4242 : user_.uid + 1;
  const RefusalCase cases[] = {
      {"empty user", "", user_.uid, "refused: empty user name"},
      {"unknown user", "no-such-user-zzq", user_.uid, "refused: no local user no-such-user-zzq"},
      {"peer of another user", "@me", stranger, "refused: the peer socket belongs to uid"},
      {"peer unknown", "@me", std::nullopt, "refused: the owner of the peer socket is unknown"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    room::test::LogCapture capture;
    action_ = {};
    // The real listening sink closes a pending connection that fails, which tears its handler down.
    action_.onVerifyResult = [this](bool ok, const void*) {
      if (!ok) handler_->cleanup();
    };
    makeHandler();
    peerUid_ = c.peer;
    handler_->initConnection(c.user == "@me" ? user_.name : c.user, "", 1, "/root");
    EXPECT_FALSE(handler_->isVerified());
    EXPECT_EQ(action_.verifyResults, std::vector<bool>{false});
    EXPECT_TRUE(action_.sent.empty());  // closed without an answer
    EXPECT_TRUE(capture.contains(c.logged)) << c.logged;
  }
}

// Authenticated is not authorised: besides root, only the room's account may verify, never a
// system account, and only from the room application's own executable.
TEST_F(MsgHandlerTest, BesidesRootOnlyTheRoomsAccountMayVerifyFromTheRoomApplication) {
  installApplication();
  accounts_.add({2001, 2001, "ann", "/home/ann", "/bin/bash"});
  accounts_.add({2002, 2002, "bob", "/home/bob", "/bin/bash"});
  accounts_.add({998, 998, "svc", "/var/lib/svc", "/bin/sh"});
  accounts_.add({2003, 2003, "nol", "/home/nol", "/usr/sbin/nologin"});
  const std::string app = appExecutable();
  const std::string other = root_ + "/elsewhere/ViroDizazare";
  struct Case {
    const char* name;
    std::string roomUser;                 // configured; "" = the seat's user
    std::optional<std::string> seatUser;  // the user at seat0
    std::string verifyAs;
    std::optional<uid_t> peer;             // the socket's owner (default: verifyAs's uid)
    std::vector<std::string> executables;  // who holds the peer's socket
    std::string refusal;                   // empty: verified
  };
  const Case cases[] = {
      {"the configured account from the application", "ann", {}, "ann", {}, {app}, ""},
      {"the seat's user when none is configured", "", "bob", "bob", {}, {app}, ""},
      {"another account than the configured one", "ann", "bob", "bob", {}, {app}, "bob is not the room's account ann"},
      {"another account than the seat's", "", "bob", "ann", {}, {app}, "ann is not the room's account bob"},
      {"no room account at all", "", {}, "ann", {}, {app}, "no room account is configured"},
      {"a system account by its uid", "svc", {}, "svc", {}, {app}, "svc is a system account"},
      {"a system account by its shell", "nol", {}, "nol", {}, {app}, "nol is a system account"},
      {"another program", "ann", {}, "ann", {}, {other}, "the peer process runs " + other},
      {"another program beside the application", "ann", {}, "ann", {}, {app, other}, "the peer process runs"},
      {"no process holds the socket", "ann", {}, "ann", {}, {}, "no process holds the peer socket"},
      {"root, for any account", "ann", {}, "bob", 0u, {other}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    room::test::LogCapture capture;
    env_.settings.roomUser = c.roomUser;
    accounts_.setSeatUser(c.seatUser);
    makeServices();
    action_ = {};
    makeHandler();
    peerUid_ = c.peer ? *c.peer : accounts_.byName(c.verifyAs)->uid;
    peerExecutables_ = c.executables;
    handler_->initConnection(c.verifyAs, "", 1, "");
    EXPECT_EQ(handler_->isVerified(), c.refusal.empty());
    if (!c.refusal.empty()) {
      EXPECT_TRUE(capture.contains("refused: " + c.refusal)) << c.refusal;
    }
  }
}

TEST_F(MsgHandlerTest, TheApplicationMustBeARootOwnedFileNoOneElseMayWrite) {
  accounts_.add({2001, 2001, "ann", "/home/ann", "/bin/bash"});
  env_.settings.roomUser = "ann";
  makeServices();
  peerUid_ = 2001;
  for (mode_t mode : {0775u, 0757u, 0755u}) {
    SCOPED_TRACE(mode);
    installApplication(mode);
    action_ = {};
    makeHandler();
    handler_->initConnection("ann", "", 1, "");
    EXPECT_EQ(handler_->isVerified(), mode == 0755u);
  }
}

TEST_F(MsgHandlerTest, RootMayVerifyForAnyExistingUser) {
  auto other = platform::sys::lookupUser("nobody");
  if (!other) GTEST_SKIP() << "no user nobody";
  peerUid_ = 0;
  handler_->initConnection("nobody", "", 1, "");
  EXPECT_TRUE(handler_->isVerified());
  EXPECT_EQ(handler_->userHomeDirectory(), other->home);
  // Nobody is neither root nor the room's account: its collections get no system-wide logs.
  EXPECT_FALSE(handler_->collectionTarget().systemWide);
}

// A peer can put anything in its texts; a line end in a user name must not forge a log line.
TEST_F(MsgHandlerTest, PeerTextIsLoggedWithItsControlCharactersEscaped) {
  room::test::LogCapture capture;
  handler_->initConnection("x\n2024-01-01 00:00:00.000 1 I forged.cpp:1 root verified", "/app\r\x1b[2J", 1,
                           "/home\n");
  for (const auto& line : capture.texts()) {
    EXPECT_EQ(line.find_first_of("\n\r\x1b"), std::string::npos) << line;
  }
  EXPECT_TRUE(capture.contains("logUser = x\\n2024-01-01"));
  EXPECT_TRUE(capture.contains("appPath = /app\\r\\x1b[2J"));
}

TEST_F(MsgHandlerTest, AVerifiedConnectionRepeatingInitWithoutUserIsAnsweredMinusOne) {
  verify();
  handler_->initConnection("", "", 1, "");
  ASSERT_EQ(action_.sent.size(), 1u);
  EXPECT_EQ(answer(0).jrresponse().commonres().result(), -1);
  EXPECT_EQ(action_.sent[0].size(), 19u);
  EXPECT_FALSE(handler_->isVerified());
  EXPECT_FALSE(guarder_->needCheckHealth());
}

TEST_F(MsgHandlerTest, RequestsOfAnUnverifiedConnectionDoNothing) {
  room::test::LogCapture capture;
  const std::vector<std::pair<const char*, std::function<void()>>> requests = {
      {"restartOS", [&] { handler_->restartOS("jr restart os"); }},
      {"updateJR", [&] { handler_->updateJR("/tmp/x.pkg"); }},
      {"restartJr", [&] { handler_->restartJr("jr restart self"); }},
      {"killCoreAudio", [&] { handler_->killCoreAudio("r"); }},
      {"killJRHelper", [&] { handler_->killJRHelper("jr kill jr helper"); }},
      {"killJR", [&] { handler_->killJR("jr kill jr"); }},
      {"jrHeartbeat", [&] { handler_->jrHeartbeat(12.5); }},
      {"installAudioDevice", [&] { handler_->installAudioDevice("r"); }},
      {"enableAutoLogin", [&] { handler_->enableAutoLogin(user_.name, "pw", ""); }},
      {"disableAutoLogin", [&] { handler_->disableAutoLogin(); }},
  };
  for (const auto& [name, request] : requests) {
    request();
    EXPECT_TRUE(capture.contains(std::string("[JRMsgHandler ") + name + "], it's not a verified connection")) << name;
  }
  advance(1h);
  EXPECT_TRUE(runner_.commands().empty());
  EXPECT_TRUE(action_.sent.empty());
  // Quiet (a connection over its log budget): refused just the same, without a line.
  capture.clear();
  handler_->setQuiet(true);
  handler_->killJR("jr kill jr");
  EXPECT_TRUE(capture.texts().empty());
  EXPECT_TRUE(runner_.commands().empty());
}

struct BreakCase {
  const char* name;
  std::chrono::seconds lasted;
  bool normal;
  std::chrono::seconds wait;  // before the start sequence begins
  bool starts;
};

TEST_F(MsgHandlerTest, ABreakOfTheVerifiedConnectionStartsTheApplicationAfterSixOrTwelveSeconds) {
  const BreakCase cases[] = {
      {"broke after 59 s", 59s, false, 12s, true},
      {"broke after 60 s", 60s, false, 6s, true},
      {"closed in order", 300s, true, 0s, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    room::test::LogCapture capture;
    action_ = {};
    runner_.clear();
    makeHandler();  // the connection is accepted now
    verify();
    clock().step(c.lasted);
    handler_->onJRDisconnectedNormally(c.normal);
    EXPECT_FALSE(guarder_->needCheckHealth());
    EXPECT_EQ(action_.closes, std::vector<bool>{true});
    // The wait is a timer: the daemon goes on meanwhile. Then the log assistant's 3 s and the first
    // pause of 1 s before the first start.
    advance(c.wait + 3999ms);
    EXPECT_FALSE(started());
    advance(1ms);
    EXPECT_EQ(started(), c.starts);
    if (c.starts) {
      EXPECT_EQ(runner_.commandsOf("runuser").front(), startCommand(defaultApp()));
    }
    // A crash (not an asked-for restart) also has the logs collected.
    EXPECT_EQ(capture.contains("start saveCacheDumpLog"), c.starts);
    collector_->waitForWorkers();
    platform::mainQueue().poll();  // the collection's hand-back
  }
}

// What a crash collection gathers and where it goes is taken when the connection breaks: the
// account that verifies next, while the daemon waits and collects, changes nothing of it.
TEST_F(MsgHandlerTest, ACollectionGoesWhereItWasMeantToWhenAnotherUserVerifiesMeanwhile) {
  auto nobody = platform::sys::lookupUser("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  std::mutex mutex;
  std::condition_variable released;
  bool zipping = false;
  bool release = false;
  runner_.setObserver([&](const std::vector<std::string>& argv) {
    if (argv[0] != "zip") return;
    std::unique_lock lock(mutex);
    zipping = true;
    released.wait(lock, [&] { return release; });
    std::ofstream(argv[7]) << "bundle";
  });
  verify();
  handler_->onJRDisconnectedNormally(false);
  handler_.reset();
  advance(12s);  // the collection starts, and zips on its worker
  ASSERT_TRUE(platform::mainQueue().runUntil(
      [&] {
        std::lock_guard lock(mutex);
        return zipping;
      },
      5s));
  // Root's room application comes back as another account meanwhile.
  makeHandler();
  peerUid_ = 0;
  handler_->initConnection("nobody", "", 1, "");
  ASSERT_TRUE(handler_->isVerified());
  {
    std::lock_guard lock(mutex);
    release = true;
  }
  released.notify_all();
  ASSERT_TRUE(platform::mainQueue().runUntil([&] { return !collector_->isSavingCacheDumpLog(); }, 5s));
  EXPECT_EQ(collector_->getSortCacheLogFiles(user_.home).size(), 1u);
  EXPECT_TRUE(collector_->getSortCacheLogFiles(nobody->home).empty());
}

// The room asks for its own end as it quits on purpose and then ends in order: its guard is killed at
// once, the room application gets its time (and is killed only when it overstays it), the rest of the
// family follows, and nothing starts the room again.
TEST_F(MsgHandlerTest, AnApplicationThatKilledItselfEndsInOrderAndIsNotStartedAgain) {
  struct Case {
    const char* name;
    std::optional<std::chrono::seconds> endsAfter;  // nullopt: it never ends by itself
  };
  const Case cases[] = {{"ends by itself", 2s}, {"overstays its time", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    makeHandler();
    room::test::LogCapture capture;
    verify();
    runner_.clear();
    std::vector<std::string> order;
    action_.onSend = [&] { order.push_back("answer"); };
    runner_.setObserver([&](const std::vector<std::string>& argv) { order.push_back(argv[0]); });
    runApplication(400);
    runProgram(401, "ZeduzadRoomsHelper");
    runProgram(402, "ZeduzadRoomsLogAssistant");
    handler_->killJR("jr kill jr");
    // The guard goes at once, so it cannot start the room again; the room application is left to end.
    ASSERT_EQ(runner_.commandsOf("kill").size(), 1u);
    EXPECT_EQ(runner_.commandsOf("kill").front(), killCommand({401}, 9));
    processes_.remove(401);
    if (c.endsAfter) {
      advance(*c.endsAfter - 100ms);
      EXPECT_EQ(runner_.commandsOf("kill").size(), 1u);
      processes_.remove(400);
      advance(3s + roomd::JRDaemonUtilHelper::kEndPollInterval);
      for (const auto& kill : runner_.commandsOf("kill")) {
        EXPECT_EQ(std::find(kill.begin(), kill.end(), "400"), kill.end()) << "the room application was killed";
      }
      EXPECT_TRUE(capture.contains("[JRDaemonUtilHelper killJrOnceItEnds], the room application has ended by itself"));
    } else {
      advance(roomd::JRMsgHandler::kOwnEndGrace - 1s);
      EXPECT_EQ(runner_.commandsOf("kill").size(), 1u) << "killed before its time was over";
      advance(1s + 3s + roomd::JRDaemonUtilHelper::kEndPollInterval);
      const auto kills = runner_.commandsOf("kill");
      EXPECT_NE(std::find(kills.begin(), kills.end(), killCommand({400}, 9)), kills.end());
      processes_.remove(400);
    }
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.back(), "answer");  // answered after the whole family is gone
    EXPECT_EQ(runner_.commandsOf("kill").back(), killCommand({402}, 9));
    processes_.remove(402);
    runner_.clear();
    handler_->onJRDisconnectedNormally(false);
    advance(1h);
    EXPECT_FALSE(started());
    EXPECT_TRUE(capture.contains("don't restart JR because JR killed itself"));
    EXPECT_EQ(handler_->killJRType(), roomd::JRMsgHandler::kNone);
    action_.onSend = nullptr;
    runner_.setObserver(nullptr);
    action_.sent.clear();
  }
}

TEST_F(MsgHandlerTest, ARestartIsAnsweredFirstAndStartsAgainWithoutCollectingLogs) {
  room::test::LogCapture capture;
  verify();
  std::vector<std::string> order;
  action_.onSend = [&] { order.push_back("answer"); };
  runner_.setObserver([&](const std::vector<std::string>& argv) { order.push_back(argv[0]); });
  runApplication(4242);
  handler_->restartJr("jr restart self");
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order.front(), "answer");  // answered before the kill
  EXPECT_EQ(answer(0).jrresponse().eventtype(), pb::JRRequestProto::JR_RESTART_JR);
  processes_.remove(4242);
  handler_->onJRDisconnectedNormally(false);
  advance(1min);
  EXPECT_TRUE(started());
  EXPECT_FALSE(capture.contains("start saveCacheDumpLog"));
}

// Every refused update gets the same answer, so a peer cannot tell from it whether a path exists.
TEST_F(MsgHandlerTest, EveryRefusedUpdateIsAnsweredTheSame) {
  room::test::LogCapture capture;
  verify();
  fs::create_directories(root_ + "/pkgs");
  std::ofstream(root_ + "/pkgs/real.pkg") << "package";
  std::ofstream(root_ + "/pkgs/signed.pkg") << "package";
  std::ofstream(root_ + "/pkgs/signed.pkg.sig") << "sig";
  fs::create_symlink(root_ + "/pkgs/real.pkg", root_ + "/pkgs/link.pkg");
  std::vector<Bytes> answers;
  for (const std::string& path : {std::string(), root_ + "/pkgs/missing.pkg", root_ + "/pkgs/link.pkg", root_ + "/pkgs",
                                  root_ + "/pkgs/real.pkg", root_ + "/pkgs/signed.pkg"}) {
    SCOPED_TRACE(path);
    action_.sent.clear();
    handler_->updateJR(path);
    ASSERT_EQ(action_.sent.size(), 1u);
    EXPECT_EQ(answer(0).jrresponse().eventtype(), pb::JRRequestProto::JR_UPDATE_JR);
    EXPECT_EQ(answer(0).jrresponse().commonres().result(), -1);
    answers.push_back(action_.sent[0]);
  }
  for (const auto& a : answers) EXPECT_EQ(a, answers.front());
  // No package signing key is configured: nothing passes, and nothing is killed.
  EXPECT_TRUE(capture.contains("refused: no package signing key configured"));
  advance(1h);
  EXPECT_TRUE(runner_.commands().empty());
}

// A package that passes every check is answered 0 before anything is stopped: the room waits for
// that answer and quits only then, and keeps running on -1. Once the installer has ended the daemon
// starts the room application again itself, once, whether the room had quit in order before the
// kill (its connection closed normally, which starts nothing) or the kill broke its connection.
TEST_F(MsgHandlerTest, ATakenUpdateIsAnsweredBeforeTheRoomIsStoppedAndTheRoomIsStartedAfterTheInstaller) {
  for (const bool quitInOrder : {true, false}) {
    SCOPED_TRACE(quitInOrder ? "the room quit in order first" : "the kill broke the connection");
    // The previous round's observers saw that round's order only.
    action_.onSend = nullptr;
    runner_.setObserver({});
    runner_.clear();
    processes_.clear();
    fs::create_directories(root_ + "/pkgs");
    std::ofstream(root_ + "/pkgs/room.deb") << "package";
    std::ofstream(root_ + "/pkgs/room.deb.sig") << "signature";
    std::ofstream(root_ + "/update-keyring.gpg") << "key";
    env_.settings.packageKeyring = root_ + "/update-keyring.gpg";
    makeServices();
    makeHandler();
    peerArguments_ = {{"--root", "/srv/room 1"}};
    verify();
    runApplication(4242);
    runner_.setResult("dpkg-deb", 0, "Package: zeduzad-rooms\nVersion: 9.0\n");
    runner_.setResult("dpkg-query", 256);  // not installed: anything is newer
    std::vector<std::string> order;
    action_.onSend = [&] { order.push_back("answer"); };
    runner_.setObserver([&](const std::vector<std::string>& argv) {
      order.push_back(argv[0]);
      if (argv[0] == "kill") processes_.remove(4242);
    });
    if (quitInOrder) {
      action_.onSend = [&] {
        order.push_back("answer");
        processes_.remove(4242);
      };
    }
    handler_->updateJR(root_ + "/pkgs/room.deb");
    ASSERT_EQ(action_.sent.size(), 1u);
    EXPECT_EQ(answer(0).jrresponse().eventtype(), pb::JRRequestProto::JR_UPDATE_JR);
    EXPECT_EQ(answer(0).jrresponse().commonres().result(), 0);
    EXPECT_EQ(handler_->killJRType(), roomd::JRMsgHandler::kUpdating);
    handler_->onJRDisconnectedNormally(quitInOrder);
    advance(1h);
    const auto answered = std::find(order.begin(), order.end(), "answer");
    const auto installed = std::find(order.begin(), order.end(), "zeduzad-install-package");
    ASSERT_NE(answered, order.end());
    ASSERT_NE(installed, order.end()) << "nothing was installed";
    EXPECT_LT(std::find(order.begin(), order.end(), "gpgv"), answered);
    if (!quitInOrder) {
      const auto killed = std::find(order.begin(), order.end(), "kill");
      ASSERT_NE(killed, order.end()) << "the room was not stopped";
      EXPECT_LT(answered, killed);
      EXPECT_LT(killed, installed);
    }
    // The room comes back with the command line it ran with.
    auto restart = startCommand(defaultApp());
    restart.insert(restart.end(), {"--root", "/srv/room 1"});
    EXPECT_EQ(runner_.commandsOf("runuser"), std::vector<std::vector<std::string>>{restart});
    EXPECT_LT(installed, std::find(order.begin(), order.end(), "runuser"));
  }
  action_.onSend = nullptr;
  runner_.setObserver({});
}

TEST_F(MsgHandlerTest, AutomaticLoginIsForTheVerifiedUsersOwnAccountUnlessThePeerIsRoot) {
  accounts_.add({2001, 2001, "ann", "/home/ann", "/bin/bash"});
  installApplication();
  env_.settings.roomUser = "ann";
  makeServices();
  if (user_.uid == 0) fs::create_directories(root_ + "/etc");
  struct Case {
    const char* name;
    uid_t peer;
    std::string verifiedAs;
    std::string requested;
    bool allowed;
  };
  const Case cases[] = {
      {"another account", 2001, "ann", user_.name, false},
      {"own account", 2001, "ann", "ann", true},
      {"root asks for another account", 0, user_.name, "ann", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.peer == 0 && user_.uid != 0) continue;  // the test user is not root
    room::test::LogCapture capture;
    action_ = {};
    runner_.clear();
    makeHandler();
    peerUid_ = c.peer;
    handler_->initConnection(c.verifiedAs, "", 1, "");
    ASSERT_TRUE(handler_->isVerified());
    action_.sent.clear();
    handler_->enableAutoLogin(c.requested, "pw", "");
    ASSERT_EQ(action_.sent.size(), 1u);
    EXPECT_EQ(answer(0).jrresponse().eventtype(), pb::JRRequestProto::JR_ENABLE_AUTO_LOGIN);
    EXPECT_EQ(runner_.commandsOf("zeduzad-autologin").size(), c.allowed ? 1u : 0u);
    EXPECT_EQ(capture.contains("may not enable automatic login for"), !c.allowed);
    if (!c.allowed) {
      EXPECT_EQ(answer(0).jrresponse().commonres().result(), 1);
    }
  }
}

TEST_F(MsgHandlerTest, RestartingTheComputerStopsOnlyTheVerifiedUsersLogAssistant) {
  // As the installed daemon, kept below no root.
  env_.settings.restartsTheComputer = true;
  makeServices();
  makeHandler();
  verify();
  runProgram(402, "ZeduzadRoomsLogAssistant");
  processes_.add({403, "ZeduzadRoomsLogAssistant", programExecutable("ZeduzadRoomsLogAssistant"), user_.uid + 4242});
  handler_->restartOS("jr restart os");
  EXPECT_EQ(runner_.commands(), std::vector<std::vector<std::string>>{killCommand({402}, 15)});
  advance(3s);
  EXPECT_EQ(runner_.commands().back(), (std::vector<std::string>{"shutdown", "-r", "now"}));
}

// A daemon below a root restarts the room alone when the room asks for a restart of the computer: its
// programs end, which breaks the room's connection, and the room application is started again once,
// with the command line it ran with, by the restart itself and not a second time by the break (nor
// with a crash-log collection).
TEST_F(MsgHandlerTest, BelowARootTheRoomsRestartStartsTheRoomOnceWithItsCommandLine) {
  peerArguments_ = {{"--root", root_ + "/room", "--controller-port", "23261"}};
  peerRoots_ = {root_ + "/room"};
  verify();
  processes_.add({401, "ViroDizazare", appExecutable(), user_.uid, ::getsid(0), 0, peerArguments_.front()});
  runProgram(402, "ZeduzadRoomsLogAssistant");
  room::test::LogCapture capture;
  handler_->restartOS("jr restart os");
  advance(3s);
  const auto commands = runner_.commands();
  EXPECT_NE(std::find(commands.begin(), commands.end(), killCommand({401}, 9)), commands.end())
      << ::testing::PrintToString(commands);
  // The room application is gone, and with it its connection.
  processes_.clear();
  handler_->onJRDisconnectedNormally(false);
  EXPECT_TRUE(capture.contains("JR is started again by the room's restart under way"));
  advance(60s);
  EXPECT_TRUE(runner_.commandsOf("shutdown").empty());
  auto start = startCommand(defaultApp());
  start.insert(start.end(), peerArguments_.front().begin(), peerArguments_.front().end());
  EXPECT_EQ(runner_.commandsOf("runuser"), std::vector<std::vector<std::string>>{start});
  EXPECT_FALSE(capture.contains("saveCacheDumpLog"));
}

TEST_F(MsgHandlerTest, HeartbeatsReachTheWatchdog) {
  verify();
  clock().step(25s);
  handler_->jrHeartbeat(1234.5);
  EXPECT_DOUBLE_EQ(guarder_->lastAliveTime(), std::chrono::duration<double>(clock().uptime()).count());
}

}  // namespace
