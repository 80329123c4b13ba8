// Join-only mode in the whole room: a touch controller pairs with the room's pairing code before the
// room is signed in (a real controller on the loopback link), and the sign-in view answers what the
// person at the television does then (its sign-in and cancel button, from the scenario's clicks) and
// what happens to the controller and the network (the host's played network). Each test fails when the
// room's answer is cut.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/display.h"
#include "platform/appkit/screen.h"
#include "platform/foundation/files.h"
#include "platform/foundation/main_queue.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_listener.h"
#include "room/screens/television/code_views.h"
#include "room/screens/television/main_video_controller.h"
#include "room/signin/new_setup_helper.h"
#include "room/signin/pages/network_diagnostic_controller.h"
#include "room/signin/pages/zeduzad_login_view_ctr.h"
#include "tests/host/signin_roads_fixture.h"
#include "tests/support/controller_requests.h"
#include "tests/support/controller_test_client.h"
#include "jovobox_control.pb.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

namespace pb = us::dova::virodizazare;

constexpr const char* kPairingToken = "pairing-token-9876543210";
constexpr const char* kAccountToken = "sim-account-token-4711";

class SignInJoinOnlyTest : public SignInRoadsFixture {
 protected:
  // A room nobody signed in, which hands out a pairing code with kPairingToken.
  void startUnpaired(const std::string& events) {
    start(events, std::string(R"("autoLogin": false, "pairing": { "code": "482913", "token": ")") + kPairingToken +
                      R"(" })");
  }
  // A touch controller pairs with the code: the room enters join-only mode.
  // (A failed pairing, already a failure, leaves an unconnected client for the test to go on with.)
  std::unique_ptr<ControllerTestClient> pairTouchController() {
    auto touch = pairInJoinOnlyMode(kPairingToken);
    return touch ? std::move(touch) : std::make_unique<ControllerTestClient>();
  }
  // The controller goes away; the room hears its connection end.
  void unpair(std::unique_ptr<ControllerTestClient> touch) {
    touch->closeAbruptly();
    touch.reset();
    EXPECT_TRUE(platform::mainQueue().runUntil([&] { return !hub().setupHelper()->isJoinOnlyMode(); }, 5s));
  }
  // Sends the controller's room-level request and returns the room's answer to it (nullopt when none
  // comes) and its notices of `notice` meanwhile.
  struct Heard {
    std::optional<int32_t> answer;
    std::vector<pb::PTNotificationProto> notices;
  };
  Heard ask(ControllerTestClient& touch, const pb::ViroDizazareMessage& request, pb::PTRequestProto::PtEvent notice,
            double untilSeconds) {
    touch.drain();
    EXPECT_TRUE(touch.send(request));
    Heard heard;
    const auto take = [&] {
      touch.poll();
      for (const auto& r : touch.drain()) {
        const auto e = r.envelope();
        if (!e) continue;
        if (e->messagetype() == pb::ViroDizazareMessage::PT_RESPONSE &&
            e->ptresponse().eventtype() == request.ptrequest().eventtype()) {
          heard.answer = e->ptresponse().commonres().result();
        }
        if (e->messagetype() == pb::ViroDizazareMessage::PT_NOTIFICATION && e->ptnotification().eventtype() == notice) {
          heard.notices.push_back(e->ptnotification());
        }
      }
      return heard.answer.has_value();
    };
    EXPECT_TRUE(platform::mainQueue().runUntil(take, 5s));
    while (ran_ < std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(untilSeconds))) {
      runUntil(std::chrono::duration<double>(ran_).count() + 0.1);
      platform::mainQueue().runUntil([&] { take(); return false; }, 1ms);
    }
    take();
    return heard;
  }
  static pb::ViroDizazareMessage joinTestMeeting() {
    pb::ViroDizazareMessage e;
    e.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
    e.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_JOIN_TEST_MEETNG);
    e.mutable_ptrequest()->mutable_jointestmeeting();
    return e;
  }

  bool signInShows() { return !signIn().view()->isHidden(); }
  JMRoomsLoginButton& bottomButton() { return *hub().mainVideoController()->signOutButton(); }
  static std::string text(const char* key) { return JPBundleHelper::sharedInstance()->localizedString(key, ""); }
};

// Paired on the sign-in's first page, the television leaves the sign-in for the join-only content,
// with its bottom button reading "sign in". The person presses it: the partner card comes up and the
// button reads "cancel"; pressing that goes back to the join-only content. With the network cut the
// controller goes: the network check page comes up, and once the way out is back the sign-in starts
// again as at start.
TEST_F(SignInJoinOnlyTest, ThePersonSignsInFromJoinOnlyModeOrCancelsAndTheNetworkTakesTheControllerAway) {
  startUnpaired(R"([ { "at": 5, "type": "pointer", "action": "move", "x": 900, "y": 500 },
                     { "at": 5.5, "type": "pointer", "action": "click", "view": "signOutViroDizazare" },
                     { "at": 7, "type": "pointer", "action": "move", "x": 910, "y": 510 },
                     { "at": 7.5, "type": "pointer", "action": "click", "view": "signOutViroDizazare" },
                     { "at": 10, "type": "networkDown" },
                     { "at": 20, "type": "networkUp" },
                     { "at": 27, "type": "pointer", "action": "click", "view": "hvSignInButton" } ])");
  runUntil(3);
  ASSERT_FALSE(hub().isRoomLoggedOn());
  ASSERT_TRUE(signInShows());
  auto touch = pairTouchController();
  EXPECT_FALSE(signInShows());
  EXPECT_FALSE(signIn().isSignINJoinMeetingOnlyMode());
  EXPECT_EQ(bottomButton().title(), text("login_DovaRoom_sign_in"));

  runUntil(6);
  EXPECT_TRUE(log_.contains("view \"signOutViroDizazare\", acted"));
  EXPECT_TRUE(signInShows());
  EXPECT_EQ(signIn().selectedTab(), JMLoginMainViewController::kTabZeduzad);
  EXPECT_TRUE(signIn().isSignINJoinMeetingOnlyMode());
  EXPECT_EQ(bottomButton().title(), text("CANCEL"));

  runUntil(8);
  EXPECT_FALSE(signInShows());
  EXPECT_FALSE(signIn().isSignINJoinMeetingOnlyMode());
  EXPECT_EQ(bottomButton().title(), text("login_DovaRoom_sign_in"));

  runUntil(11);
  unpair(std::move(touch));
  EXPECT_TRUE(signIn().isShowingNetworkDiagnostic());
  EXPECT_TRUE(signInShows());
  EXPECT_TRUE(signIn().networkDiagnostic()->isChecking());
  EXPECT_TRUE(bottomButton().isHidden());

  const int starts = logCount("[JMLoginMainViewController initLoginActions]");
  runUntil(25);
  EXPECT_FALSE(signIn().networkDiagnostic()->isChecking());
  EXPECT_TRUE(signIn().networkDiagnostic()->view()->isHidden());
  EXPECT_EQ(logCount("[JMLoginMainViewController initLoginActions]"), starts + 1);

  // Paired again once the network is back, the person's sign-in button brings up the partner card
  // over the join-only content, though the network check was the last page the sign-in selected.
  touch = pairTouchController();
  EXPECT_FALSE(signInShows());
  runUntil(28);
  EXPECT_TRUE(signInShows());
  EXPECT_EQ(signIn().selectedTab(), JMLoginMainViewController::kTabZeduzad);
  EXPECT_TRUE(signIn().isSignINJoinMeetingOnlyMode());
  EXPECT_EQ(bottomButton().title(), text("CANCEL"));
}

// Join-only mode entered while the person is at a sign-in page keeps the page: the partner card gets
// the bottom button's "cancel", the room picker keeps its own buttons. When the controller goes (the
// way out still there), the room stays where the person is; from the join-only content it comes back
// to its sign-in.
TEST_F(SignInJoinOnlyTest, PairedWhileAPageOfTheSignInShowsKeepsThePage) {
  struct Case {
    const char* name;
    const char* events;
    const char* tab;
  };
  const Case cases[] = {
      {"the partner card", R"([ { "at": 2, "type": "pointer", "action": "click", "view": "hvSignInButton" } ])",
       JMLoginMainViewController::kTabZeduzad},
      {"the room picker", R"([ { "at": 2, "type": "roomList", "rooms": [
           { "name": "Aurora", "email": "aurora@rooms.example.com" },
           { "name": "Lab", "email": "lab@rooms.example.com" } ] } ])",
       JMLoginMainViewController::kTabRoomList},
      {"no page of the person's", "[]", nullptr}};
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!first) restart();
    first = false;
    startUnpaired(c.events);
    runUntil(4);
    ASSERT_TRUE(signInShows());
    if (c.tab) {
      ASSERT_EQ(signIn().selectedTab(), c.tab);
    }
    auto touch = pairTouchController();
    EXPECT_EQ(signInShows(), c.tab != nullptr);
    EXPECT_EQ(signIn().isSignINJoinMeetingOnlyMode(), c.tab != nullptr);
    if (c.tab) {
      EXPECT_EQ(signIn().selectedTab(), c.tab);
    }
    const bool card = c.tab == JMLoginMainViewController::kTabZeduzad;
    EXPECT_EQ(bottomButton().title(), text(c.tab ? "CANCEL" : "login_DovaRoom_sign_in"));
    EXPECT_EQ(!bottomButton().isHidden(), card);

    runUntil(5);
    unpair(std::move(touch));
    EXPECT_FALSE(signIn().isSignINJoinMeetingOnlyMode());
    EXPECT_TRUE(signInShows());
    EXPECT_TRUE(bottomButton().isHidden());
    if (c.tab) {
      EXPECT_EQ(signIn().selectedTab(), c.tab);
    }
    EXPECT_EQ(log_.contains("[JMLoginMainViewController showPairingCodeView]") &&
                  logCount("[JMLoginMainViewController showPairingCodeView]") > 1,
              c.tab == nullptr);
  }
}

// The network check came and went before anyone paired: its page stays the sign-in's selected one,
// hidden. A controller that pairs and goes again takes the room back to its sign-in, with its sign-in
// button, not to a join-only content that no controller holds.
TEST_F(SignInJoinOnlyTest, AControllerThatLeavesAfterTheNetworkCheckEndedTakesTheRoomBackToItsSignIn) {
  startUnpaired(R"([ { "at": 5, "type": "networkDown" }, { "at": 15, "type": "networkUp" } ])");
  runUntil(12);
  ASSERT_TRUE(signIn().isShowingNetworkDiagnostic());
  runUntil(22);
  ASSERT_TRUE(signIn().networkDiagnostic()->view()->isHidden()) << "the check is over";
  ASSERT_TRUE(signInShows());

  auto touch = pairTouchController();
  EXPECT_FALSE(signInShows());
  runUntil(23);
  unpair(std::move(touch));
  EXPECT_TRUE(signInShows()) << "the join-only content left up after its controller went";
  EXPECT_FALSE(hub().mainVideoController()->hvSignInButton()->isHiddenOrHasHiddenAncestor());
}

// First-time setup from a touch controller paired with the code: the test meeting joins with the
// pairing token; a Google sign-in without a token is refused at once; a token the service refuses is
// answered to the controller with the service's reason, and the pairing code is asked for again; the
// account's token signs the room in, and once the service's settings are in the controller gets the
// credentials with the account's e-mail (encrypted, as the room's connections are from then on).
TEST_F(SignInJoinOnlyTest, AControllerSetsTheRoomUpFromJoinOnlyMode) {
  start("[]",
        std::string(R"("autoLogin": false, "pairing": { "code": "482913", "token": ")") + kPairingToken +
            R"(" }, "account": { "email": "desk@example.com", "token": ")" + kAccountToken +
            R"(" }, "profile": { "encryptedConnection": { "enabled": true, "key": "web-key", "iv": "web-iv" } })");
  runUntil(3);
  auto touch = pairTouchController();
  // A controller that says it encrypts, as the room's connections are encrypted once it signs in.
  ASSERT_TRUE(touch->sendInitConnect(ControllerTestClient::fullFeatureList()));
  touch->useEncryption(kPairingToken, kPairingToken);

  Heard google = ask(*touch, passCredential(pb::InitConnectREQ::LOGIN_TYPE_GOOGLE, "", "aurora@rooms.example.com"),
                     pb::PTRequestProto::PT_PASS_LOGIN_CREDENTIAL, 7);
  EXPECT_NE(google.answer, std::optional<int32_t>(0));
  EXPECT_TRUE(log_.contains("[JRNewSetupHelper LoginDovaWithGoogle:roomEmail:appID:appSecret:]"));
  EXPECT_FALSE(hub().isRoomLoggedOn());

  const int codeQueries = logCount("[JRNewSetupHelper getPairingCodeWithCurrentAddress]");
  Heard refused = ask(*touch, passCredential(pb::InitConnectREQ::LOGIN_TYPE_WORK_EMAIL, "not-the-token", ""),
                      pb::PTRequestProto::PT_PASS_LOGIN_CREDENTIAL, 12);
  EXPECT_EQ(refused.answer, std::optional<int32_t>(0));
  ASSERT_EQ(refused.notices.size(), 1u);
  EXPECT_NE(refused.notices[0].passlogincredential().loginresult(), 0);
  EXPECT_FALSE(refused.notices[0].passlogincredential().has_logincredential());
  EXPECT_TRUE(log_.contains("[JRNewSetupHelper onDovaBoxLogInFailed], reason = "));
  EXPECT_GT(logCount("[JRNewSetupHelper getPairingCodeWithCurrentAddress]"), codeQueries);
  EXPECT_FALSE(hub().isRoomLoggedOn());

  Heard accepted = ask(*touch, passCredential(pb::InitConnectREQ::LOGIN_TYPE_WORK_EMAIL, kAccountToken, ""),
                       pb::PTRequestProto::PT_PASS_LOGIN_CREDENTIAL, 20);
  EXPECT_EQ(accepted.answer, std::optional<int32_t>(0));
  EXPECT_TRUE(hub().isRoomLoggedOn());
  ASSERT_EQ(accepted.notices.size(), 1u);
  EXPECT_EQ(accepted.notices[0].passlogincredential().loginresult(), 0);
  EXPECT_EQ(accepted.notices[0].passlogincredential().logincredential().roomemail(), "desk@example.com");

  // Another room, paired: the controller starts the test meeting.
  restart();
  startUnpaired("[]");
  runUntil(3);
  touch = pairTouchController();
  Heard test = ask(*touch, joinTestMeeting(), pb::PTRequestProto::PT_JOIN_TEST_MEETNG, 5);
  EXPECT_EQ(test.answer, std::optional<int32_t>(0));
  EXPECT_TRUE(log_.contains("[SimEngine] joining meeting 1000000001"));
  EXPECT_NE(engine_.record().callStatus, 0u);
}

// Whatever signs the room in, its credentials reach every paired touch controller: here the web portal
// enters the pairing code while a touch controller and an automation controller are paired in
// join-only mode. With encrypted connections on, the touch controller hears the credentials encrypted,
// the room's token among them, and verifies a new connection with that token; the automation
// controller, always talked to in the clear, never hears them, nor does anyone while encryption is off.
// They are handed over once per sign-in: a later report of the server information sends nothing.
TEST_F(SignInJoinOnlyTest, APortalSignInHandsTheCredentialsToThePairedTouchController) {
  constexpr const char* kRoomToken = "room-presence-token-5521";
  struct Case {
    const char* name;
    bool encrypted;
  };
  const Case cases[] = {{"encrypted connections on", true}, {"encrypted connections off", false}};
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!first) restart();
    first = false;
    startOn(
        std::string(R"({ "room": { "name": "Aurora Conference Room", "shortName": "Aurora", "controllerToken": ")") +
        kRoomToken + R"(" }, "autoLogin": false, "account": { "email": "desk@example.com", "token": ")" +
        kAccountToken + R"(" }, "pairing": { "code": "482913", "token": ")" + kPairingToken +
        R"(", "pairAfterSeconds": 6 }, "profile": { "encryptedConnection": { "enabled": )" +
        (c.encrypted ? "true" : "false") +
        R"(, "key": "web-key", "iv": "web-iv" } },
            "events": [ { "at": 15, "type": "localAddress", "address": "127.0.0.9" } ] })");
    runUntil(3);
    ASSERT_FALSE(hub().isRoomLoggedOn());
    auto touch = pairTouchController();
    ASSERT_TRUE(touch->sendInitConnect(ControllerTestClient::fullFeatureList()));
    touch->useEncryption(kPairingToken, kPairingToken);
    ControllerTestClient automation;
    ASSERT_TRUE(automation.connect(hub().remoteControlHelper()->jpListener()->listeningPort()));
    ASSERT_TRUE(automation.sendVerify(kPairingToken, 3));

    std::vector<pb::PassLoginCredentialNOT> touchHeard;
    std::vector<pb::PassLoginCredentialNOT> automationHeard;
    const auto hear = [](ControllerTestClient& client, std::vector<pb::PassLoginCredentialNOT>& heard) {
      client.poll();
      for (const auto& r : client.drain()) {
        const auto e = r.envelope();
        if (e && e->messagetype() == pb::ViroDizazareMessage::PT_NOTIFICATION &&
            e->ptnotification().eventtype() == pb::PTRequestProto::PT_PASS_LOGIN_CREDENTIAL) {
          heard.push_back(e->ptnotification().passlogincredential());
        }
      }
    };
    for (double at = 4; at <= 20; at += 0.5) {
      runUntil(at);
      platform::mainQueue().runUntil([] { return false; }, 1ms);
      hear(*touch, touchHeard);
      hear(automation, automationHeard);
    }
    ASSERT_TRUE(hub().isRoomLoggedOn()) << "the portal entered the code";
    // The new address made the service answer the room's endpoint report a second time; the
    // credentials went out with the first answer after the sign-in only.
    EXPECT_GE(logCount("sinkOnUpdateJPAddress, result = 0"), 2);
    EXPECT_TRUE(automationHeard.empty());
    if (!c.encrypted) {
      EXPECT_TRUE(touchHeard.empty());
      continue;
    }
    ASSERT_EQ(touchHeard.size(), 1u);
    EXPECT_EQ(touchHeard[0].loginresult(), 0);
    EXPECT_EQ(touchHeard[0].logincredential().roomtoken(), kRoomToken);
    EXPECT_EQ(touchHeard[0].logincredential().roomemail(), "desk@example.com");
    for (const auto& line : log_.texts()) EXPECT_EQ(line.find(kRoomToken), std::string::npos) << line;
    // The token the controller learnt verifies its next connection.
    auto again = connectToRoomListener(hub(), kRoomToken);
    ASSERT_TRUE(again);
    std::optional<ControllerTestClient::Envelope> answer;
    platform::mainQueue().runUntil([&] { return (answer = again->tryReceive()).has_value() || !again->poll(); }, 5s);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->ptresponse().commonres().result(), 0);
  }
}

// A signed-in room keeps its sign-in while its service is out of reach, and a touch controller that
// verifies then with the room's own token is that room's controller, not one pairing with a room that
// has no sign-in: it hears its answers under the web key, and when it goes the room stays in its
// meeting. Here the tablet's connection drops during the outage and it connects again at once.
TEST_F(SignInJoinOnlyTest, AControllerOfASignedInRoomOutOfReachIsNoPairing) {
  start("[]", R"("autoLogin": true, "outages": [ { "fromSeconds": 6, "toSeconds": 120 } ],
                 "profile": { "encryptedConnection": { "enabled": true, "key": "web-key", "iv": "web-iv" } })");
  runUntil(3);
  ASSERT_TRUE(hub().isRoomLoggedOn());
  const std::string token = engine_.scenario().roomToken;
  const auto verified = [&](ControllerTestClient& touch) {
    std::optional<ControllerTestClient::Envelope> answer;
    platform::mainQueue().runUntil([&] { return (answer = touch.tryReceive()).has_value() || !touch.poll(); }, 5s);
    return answer && answer->messagetype() == pb::ViroDizazareMessage::PT_RESPONSE &&
           answer->ptresponse().eventtype() == pb::PTRequestProto::PT_VERIFY_CONNECT &&
           answer->ptresponse().commonres().result() == 0;
  };
  auto first = std::make_unique<ControllerTestClient>();
  ASSERT_TRUE(first->connect(hub().remoteControlHelper()->jpListener()->listeningPort()));
  first->useEncryption("web-key", "web-iv");
  ASSERT_TRUE(first->sendVerify(token, 1));
  ASSERT_TRUE(verified(*first));
  ASSERT_TRUE(first->sendInitConnect(ControllerTestClient::fullFeatureList()));
  pb::ViroDizazareMessage join;
  join.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
  join.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_JOIN_MEETING);
  join.mutable_ptrequest()->mutable_joinmeeting()->set_meetingnumber("81234567890");
  EXPECT_EQ(ask(*first, join, pb::PTRequestProto::PT_CALL_STATUS, 10).answer, std::optional<int32_t>(0));
  ASSERT_EQ(engine_.record().callStatus, 2u) << "in the meeting";
  ASSERT_FALSE(hub().isRoomLoggedOn()) << "the service is out of reach";

  first->closeAbruptly();
  first.reset();
  runUntil(11);
  auto again = std::make_unique<ControllerTestClient>();
  ASSERT_TRUE(again->connect(hub().remoteControlHelper()->jpListener()->listeningPort()));
  again->useEncryption("web-key", "web-iv");
  ASSERT_TRUE(again->sendVerify(token, 1));
  EXPECT_TRUE(verified(*again)) << "no verify answer under the web key";
  EXPECT_FALSE(hub().setupHelper()->isJoinOnlyMode());
  again->closeAbruptly();
  again.reset();
  runUntil(14);
  EXPECT_EQ(engine_.record().callStatus, 2u) << "the room left its meeting as the controller went";
}

using SignInSetupTest = SignInJoinOnlyTest;

// The pairing code asked for while the service is out of reach fails: the room asks again 5 s later,
// then 10 s later, and shows the code the service gives once it answers. A new local address (the
// controller's address to pair with) asks for a new code, no sooner than 61 s after the last query;
// the same address again asks for nothing.
TEST_F(SignInSetupTest, ThePairingCodeIsAskedForAgainAfterAnOutageAndForANewAddress) {
  start(R"([ { "at": 40, "type": "localAddress", "address": "127.0.0.9" },
             { "at": 120, "type": "localAddress", "address": "127.0.0.9" } ])",
        R"("autoLogin": false, "pairing": { "code": "482913" }, "outages": [ { "fromSeconds": 0, "toSeconds": 12 } ])");
  const std::string failed = "[JRNewSetupHelper onGetPairingCode], failed";
  runUntil(5);
  EXPECT_EQ(logCount(failed), 1);
  EXPECT_FALSE(hub().remoteControlHelper()->jpListener()->isListening());
  runUntil(10);
  EXPECT_EQ(logCount(failed), 2);
  runUntil(20);
  EXPECT_EQ(logCount(failed), 2);
  EXPECT_TRUE(log_.contains("[JRNewSetupHelper onGetPairingCode], pairingCode = 48****"));
  EXPECT_TRUE(hub().remoteControlHelper()->jpListener()->isListening());
  const int queries = engine_.record().pairingQueries;
  EXPECT_EQ(queries, 3);

  // The new address: asked 25 s after the last query, so the room waits until 61 s after it.
  runUntil(41);
  EXPECT_TRUE(log_.contains("[JRNewSetupHelper onLocalAddressChangedFrom:newAddress:], new = 127.0.0.9"));
  EXPECT_EQ(engine_.record().pairingQueries, queries);
  runUntil(80);
  EXPECT_EQ(engine_.record().pairingQueries, queries + 1);

  runUntil(125);
  EXPECT_TRUE(log_.contains("NotifyLocalAddressChanged(), old_ip = 127.0.0.9, new_ip = 127.0.0.9"));
  EXPECT_EQ(logCount("[JRNewSetupHelper onLocalAddressChangedFrom:newAddress:], new = 127.0.0.9"), 1);
  EXPECT_EQ(engine_.record().pairingQueries, queries + 1);
}

// The pairing code in the main television's corner reads against what the television draws there:
// on the dark background of a room that never signed in, the caption and the code are light. Drawn on
// a 1280 x 800, a 1920 x 1080 and a 3840 x 2160 (scale 2) display; the pictures are kept in the test's
// output folder, join-only-code/<display>.png.
TEST_F(SignInJoinOnlyTest, ThePairingCodeReadsAgainstTheBackgroundOfARoomThatNeverSignedIn) {
  struct Display {
    const char* name;
    double width, height, scale;
  };
  struct ResetDisplays {
    ~ResetDisplays() { appkit::Screen::resetToDefault(); }
  } resetDisplays;
  const Display displays[] = {{"1280x800", 1280, 800, 1}, {"1920x1080", 1920, 1080, 1}, {"3840x2160", 1920, 1080, 2}};
  bool first = true;
  for (const Display& d : displays) {
    SCOPED_TRACE(d.name);
    if (!first) restart();
    first = false;
    appkit::Screen::setScreenModes({{appkit::Rect::make(0, 0, d.width, d.height), d.scale}});
    startUnpaired("[]");
    runUntil(3);
    ASSERT_FALSE(hub().isRoomLoggedOn());
    auto touch = pairTouchController();
    runUntil(5);
    DirectPresentationPasscodeViewController* code =
        hub().mainVideoController()->directPresentationPasscodeViewController();
    ASSERT_NE(code, nullptr);
    ASSERT_FALSE(code->view()->isHiddenOrHasHiddenAncestor());
    ASSERT_EQ(code->passcode().text(), "482913");

    const appkit::Screen display = appkit::Screen::screens().at(0);
    const appkit::Image picture = appkit::renderScreen(display);
    const auto to = std::filesystem::current_path() / "join-only-code";
    std::filesystem::create_directories(to);
    platform::writeFileAtomically((to / (std::string(d.name) + ".png")).string(), picture.pngData(), 0644);
    const appkit::Bitmap bitmap = picture.bitmap();
    // The mean brightness (0 to 255) of a rectangle of the display, in points from its lower left.
    const auto brightness = [&](const appkit::Rect& area) {
      double sum = 0;
      int n = 0;
      for (int y = static_cast<int>((d.height - area.maxY()) * d.scale); y < (d.height - area.y()) * d.scale; ++y) {
        for (int x = static_cast<int>(area.x() * d.scale); x < area.maxX() * d.scale; ++x) {
          const uint8_t* p = &bitmap.rgba[(static_cast<size_t>(y) * bitmap.width + x) * 4];
          sum += (p[0] + p[1] + p[2]) / 3.0;
          ++n;
        }
      }
      return n ? sum / n : -1;
    };
    // Behind the code: its field left of the text, which the text (right-aligned) does not reach.
    appkit::TextField& field = code->passcode();
    const appkit::Rect inWindow = field.convertRectToRoot(field.bounds());
    const appkit::Rect window = hub().mainVideoController()->window()->frame();
    const double textWidth = field.fittingSize().width;
    const appkit::Rect behind = appkit::Rect::make(window.x() + inWindow.x(), window.y() + inWindow.y(),
                                                   std::max(1.0, inWindow.width() - textWidth - 8), inWindow.height());
    const double background = brightness(behind);
    ASSERT_GE(background, 0);
    // The code's colour over that background, as it is drawn.
    const appkit::Color c = field.style().color;
    const double drawn = (c.red + c.green + c.blue) / 3 * 255 * c.alpha + background * (1 - c.alpha);
    EXPECT_GE(std::abs(drawn - background), 90) << "code " << drawn << " on background " << background;
    const appkit::Color caption = code->tip().style().color;
    EXPECT_EQ(caption.red, c.red) << "the caption takes the code's colour";
    touch.reset();
  }
}

}  // namespace
}  // namespace room::test
