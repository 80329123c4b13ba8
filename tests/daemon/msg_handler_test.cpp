#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "daemon/cache_dump_log_helper.h"
#include "daemon/daemon_util_helper.h"
#include "daemon/health_guarder.h"
#include "daemon/msg_handler.h"
#include "jovoroom_daemon.pb.h"
#include "tests/daemon/daemon_test_fixture.h"
#include "tests/daemon/fake_connect_action.h"
#include "tests/support/log_capture.h"

namespace {

using namespace std::chrono_literals;
namespace pb = us::dova::jovoroom::daemon;
using Bytes = std::vector<uint8_t>;

class MsgHandlerTest : public room::test::DaemonTestFixture {
 protected:
  void SetUp() override {
    DaemonTestFixture::SetUp();
    util_ = std::make_unique<roomd::JRDaemonUtilHelper>(env_);
    collector_ = std::make_unique<roomd::JRDaemonCacheDumpLogHelper>(env_);
    guarder_ = std::make_unique<roomd::JRHealthGurader>(util_.get(), collector_.get());
    peerUid_ = user_.uid;
    makeHandler();
  }
  void TearDown() override {
    handler_.reset();
    collector_->waitForWorkers();
    guarder_.reset();
    collector_.reset();
    util_.reset();
    DaemonTestFixture::TearDown();
  }

  void makeHandler() {
    handler_ = roomd::JRMsgHandler::initWithConnectAction(
        &action_, this, roomd::DaemonServices{util_.get(), guarder_.get(), collector_.get()},
        [this] { return peerUid_; });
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

  std::unique_ptr<roomd::JRDaemonUtilHelper> util_;
  std::unique_ptr<roomd::JRDaemonCacheDumpLogHelper> collector_;
  std::unique_ptr<roomd::JRHealthGurader> guarder_;
  room::test::FakeConnectAction action_;
  std::optional<uid_t> peerUid_;
  std::shared_ptr<roomd::JRMsgHandler> handler_;
};

TEST_F(MsgHandlerTest, AVerifiedInitIsAnsweredWithTheTenBytesOfResultZero) {
  handler_->initConnection(user_.name, "", 77, "/somewhere/else");
  ASSERT_EQ(action_.sent.size(), 1u);
  EXPECT_EQ(action_.sent[0], (Bytes{0x08, 0x01, 0x1A, 0x06, 0x08, 0x00, 0x12, 0x02, 0x08, 0x00}));
  EXPECT_EQ(action_.verifyResults, std::vector<bool>{true});
  // The home folder is the password database's, not the request's.
  EXPECT_EQ(handler_->userHomeDirectory(), user_.home);
  EXPECT_EQ(collector_->userHomeDirectory(), user_.home);
  EXPECT_TRUE(guarder_->needCheckHealth());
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

TEST_F(MsgHandlerTest, RootMayVerifyForAnyExistingUser) {
  auto other = platform::sys::lookupUser("nobody");
  if (!other) GTEST_SKIP() << "no user nobody";
  peerUid_ = 0;
  handler_->initConnection("nobody", "", 1, "");
  EXPECT_TRUE(handler_->isVerified());
  EXPECT_EQ(handler_->userHomeDirectory(), other->home);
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
  EXPECT_TRUE(runner_.commands().empty());
  EXPECT_TRUE(action_.sent.empty());
  EXPECT_TRUE(sleeper_.pauses().empty());
}

struct BreakCase {
  const char* name;
  std::chrono::seconds lasted;
  bool normal;
  std::vector<long> pauses;  // after the close
  bool starts;
};

TEST_F(MsgHandlerTest, ABreakOfTheVerifiedConnectionStartsTheApplicationAfterSixOrTwelveSeconds) {
  const BreakCase cases[] = {
      {"broke after 59 s", 59s, false, {12, 3, 1}, true},
      {"broke after 60 s", 60s, false, {6, 3, 1}, true},
      {"closed in order", 300s, true, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    room::test::LogCapture capture;
    action_ = {};
    runner_.clear();
    makeHandler();  // the connection is accepted now
    verify();
    clock().step(c.lasted);
    sleeper_.clear();
    handler_->onJRDisconnectedNormally(c.normal);
    EXPECT_EQ(sleeper_.pausesInSeconds(), c.pauses);
    EXPECT_EQ(started(), c.starts);
    if (c.starts) {
      EXPECT_EQ(runner_.commandsOf("runuser").front(), startCommand(defaultApp()));
    }
    // A crash (not an asked-for restart) also has the logs collected.
    EXPECT_EQ(capture.contains("start saveCacheDumpLog"), c.starts);
    EXPECT_FALSE(guarder_->needCheckHealth());
    EXPECT_EQ(action_.closes, std::vector<bool>{true});
    collector_->waitForWorkers();
    platform::mainQueue().poll();  // the collection's hand-back
  }
}

TEST_F(MsgHandlerTest, AnApplicationThatKilledItselfIsNotStartedAgain) {
  room::test::LogCapture capture;
  verify();
  std::vector<std::string> order;
  action_.onSend = [&] { order.push_back("answer"); };
  runner_.setObserver([&](const std::vector<std::string>& argv) { order.push_back(argv[0]); });
  handler_->killJR("jr kill jr");
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.back(), "answer");  // answered after the kill
  EXPECT_EQ(runner_.commandsOf("killall").front(), killCommand("ZeduzadRoomsHelper", 9));
  EXPECT_EQ(runner_.commandsOf("killall").back(), killCommand("ZeduzadRoomsLogAssistant", 9));
  runner_.clear();
  handler_->onJRDisconnectedNormally(false);
  EXPECT_FALSE(started());
  EXPECT_TRUE(capture.contains("don't restart JR because JR killed itself"));
  EXPECT_EQ(handler_->killJRType(), roomd::JRMsgHandler::kNone);
}

TEST_F(MsgHandlerTest, ARestartIsAnsweredFirstAndStartsAgainWithoutCollectingLogs) {
  room::test::LogCapture capture;
  verify();
  std::vector<std::string> order;
  action_.onSend = [&] { order.push_back("answer"); };
  runner_.setObserver([&](const std::vector<std::string>& argv) { order.push_back(argv[0]); });
  handler_->restartJr("jr restart self");
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order.front(), "answer");  // answered before the kill
  EXPECT_EQ(answer(0).jrresponse().eventtype(), pb::JRRequestProto::JR_RESTART_JR);
  handler_->onJRDisconnectedNormally(false);
  EXPECT_TRUE(started());
  EXPECT_FALSE(capture.contains("start saveCacheDumpLog"));
}

TEST_F(MsgHandlerTest, UpdateRequestsWithoutAUsablePackageAreAnsweredMinusOne) {
  verify();
  std::filesystem::create_directories(root_ + "/pkgs");
  std::ofstream(root_ + "/pkgs/real.pkg") << "package";
  std::filesystem::create_symlink(root_ + "/pkgs/real.pkg", root_ + "/pkgs/link.pkg");
  for (const std::string& path : {std::string(), root_ + "/pkgs/missing.pkg", root_ + "/pkgs/link.pkg"}) {
    SCOPED_TRACE(path);
    action_.sent.clear();
    handler_->updateJR(path);
    ASSERT_EQ(action_.sent.size(), 1u);
    EXPECT_EQ(answer(0).jrresponse().eventtype(), pb::JRRequestProto::JR_UPDATE_JR);
    EXPECT_EQ(answer(0).jrresponse().commonres().result(), -1);
  }
  EXPECT_TRUE(runner_.commands().empty());
}

TEST_F(MsgHandlerTest, APackageIsRefusedWithoutAConfiguredKeyAndNothingIsKilled) {
  room::test::LogCapture capture;
  verify();
  std::filesystem::create_directories(root_ + "/pkgs");
  std::ofstream(root_ + "/pkgs/real.pkg") << "package";
  std::ofstream(root_ + "/pkgs/real.pkg.sig") << "sig";
  handler_->updateJR(root_ + "/pkgs/real.pkg");
  EXPECT_TRUE(action_.sent.empty());
  EXPECT_TRUE(capture.contains("refused: no package signing key configured"));
  EXPECT_TRUE(capture.contains("[JRMsgHandler updateJR], Package doesn't pass verification"));
  EXPECT_TRUE(runner_.commands().empty());
}

TEST_F(MsgHandlerTest, AutomaticLoginIsForTheVerifiedUsersOwnAccountUnlessThePeerIsRoot) {
  auto nobody = platform::sys::lookupUser("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  if (user_.uid == 0) std::filesystem::create_directories(root_ + "/etc");
  struct Case {
    const char* name;
    uid_t peer;
    std::string verifiedAs;
    std::string requested;
    bool allowed;
  };
  const Case cases[] = {
      {"another account", nobody->uid, "nobody", user_.name, false},
      {"own account", nobody->uid, "nobody", "nobody", true},
      {"root asks for another account", 0, user_.name, "nobody", true},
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

TEST_F(MsgHandlerTest, HeartbeatsReachTheWatchdog) {
  verify();
  clock().step(25s);
  handler_->jrHeartbeat(1234.5);
  EXPECT_DOUBLE_EQ(guarder_->lastAliveTime(), std::chrono::duration<double>(clock().uptime()).count());
}

}  // namespace
