// First-time setup's last roads in the whole room: a controller that signs the signed-in room out
// and goes at once (the room hears it go signed out but outside join-only mode), and a sign-in
// started from join-only mode that the partner's service cuts short while its web service is out of
// reach (the room keeps the pairing its controller is on). A person's clicks and keys, the service's
// events and its outage come from the scenario through the host's stand-ins, with a loopback
// controller, on the manual clock; each test fails when the setup's answer is cut.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/foundation/task.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_listener.h"
#include "room/signin/new_setup_helper.h"
#include "tests/host/signin_roads_fixture.h"
#include "tests/support/controller_requests.h"
#include "tests/support/controller_test_client.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;
namespace pb = us::dova::virodizazare;

class SignInSetupTailTest : public SignInRoadsFixture {
 protected:
  static constexpr const char* kPairingToken = "pairing-token-1122334455";
  // A touch controller on the room's listener, verified with `token`.
  std::unique_ptr<ControllerTestClient> connectVerified(const std::string& token) {
    JMRemoteListener* listener = hub().remoteControlHelper()->jpListener();
    EXPECT_TRUE(listener->isListening());
    auto touch = std::make_unique<ControllerTestClient>();
    EXPECT_TRUE(touch->connect(listener->listeningPort(), 5s));
    EXPECT_TRUE(touch->sendVerify(token, 1));
    return touch;
  }
  JRNewSetupHelper& setup() { return *hub().setupHelper(); }
};

// A controller paired with the signed-in room asks the room to sign out and closes its connection at
// once: the room hears it go while it is already signed out but outside join-only mode, so it has no
// join-only mode to end and tells nobody the controller went; the sign-out then finishes as asked.
TEST_F(SignInSetupTailTest, AControllerThatSignsTheRoomOutAndGoesEndsNoJoinOnlyMode) {
  start("[]",
        std::string(R"("autoLogin": true, "pairing": { "code": "482913", "token": ")") + kPairingToken + R"(" })");
  runUntil(3);
  ASSERT_TRUE(hub().isRoomLoggedOn());
  auto touch = connectVerified(engine_.scenario().roomToken);
  ASSERT_TRUE(platform::mainQueue().runUntil(
      [&] { return log_.contains("JRCControllerConnectionDelegate::onNewConnectionDidConnect()"); }, 5s));
  ASSERT_FALSE(setup().isJoinOnlyMode());
  ASSERT_TRUE(
      touch->send(ptRequest(pb::PTRequestProto::PT_LOGOUT, [](pb::PTRequestProto& r) { r.mutable_logoutout(); })));
  touch->closeAbruptly();
  touch.reset();
  runUntil(5);
  EXPECT_TRUE(log_.contains("JRCControllerConnectionDelegate::onConnectedConnectionClosed()"));
  EXPECT_TRUE(log_.contains("[JRNewSetupHelper onDovaBoxLogoutFinshed], join-only = 0"));
  EXPECT_FALSE(log_.contains("[JRNewSetupHelper onControllerDisconnected], join-only mode off"));
  EXPECT_FALSE(setup().isJoinOnlyMode());
  EXPECT_FALSE(hub().isRoomLoggedOn());
  EXPECT_FALSE(engine_.record().signedIn);
}

// In join-only mode the person signs in on the partner card; while that sign-in runs, the service's
// web side goes out of reach and the partner's API server fails: the room signs the unfinished
// sign-in out. Its controller stays paired, and the room keeps the pairing code and token the
// controller is on while it asks the service (out of reach) for a new one at once.
TEST_F(SignInSetupTailTest, ASignInFromJoinOnlyModeCutShortKeepsThePairing) {
  start(R"([ { "at": 5, "type": "pointer", "action": "move", "x": 900, "y": 500 },
             { "at": 5.5, "type": "pointer", "action": "click", "view": "signOutViroDizazare" },
             { "at": 6, "type": "pointer", "action": "click", "view": "phoneNumField" },
             { "at": 6.5, "type": "keys", "text": "7700900123" },
             { "at": 7, "type": "pointer", "action": "click", "view": "phonePasswordField" },
             { "at": 7.5, "type": "keys", "text": "partner-pw" },
             { "at": 8, "type": "pointer", "action": "click", "view": "loginInButton" },
             { "at": 10, "type": "appEvent", "code": 75, "result": 0 } ])",
        std::string(
            R"("autoLogin": false, "timing": { "signInMs": 5000 }, "outages": [ { "fromSeconds": 9, "toSeconds": 60 } ],
                       "partner": { "phone": "7700900123", "country": "US", "password": "partner-pw" },
                       "pairing": { "code": "482913", "token": ")") +
            kPairingToken + R"(" })");
  runUntil(3);
  ASSERT_FALSE(hub().isRoomLoggedOn());
  auto touch = connectVerified(kPairingToken);
  ASSERT_TRUE(platform::mainQueue().runUntil([&] { return setup().isJoinOnlyMode(); }, 5s));

  runUntil(9.5);
  EXPECT_TRUE(log_.contains("[JMZeduzadLoginViewCtr loginZeduzad:] by phone"));
  ASSERT_TRUE(engine_.record().signingIn);
  const int queries = engine_.record().pairingQueries;
  runUntil(11);
  EXPECT_TRUE(log_.contains("ptEvent = 75"));
  EXPECT_FALSE(engine_.record().signingIn);
  EXPECT_TRUE(log_.contains("[JRNewSetupHelper onDovaBoxLogoutFinshed], join-only = 1"));
  EXPECT_FALSE(hub().isRoomLoggedOn());
  touch->poll();
  EXPECT_TRUE(setup().isJoinOnlyMode());
  EXPECT_EQ(engine_.record().pairingQueries, queries + 1);
  EXPECT_TRUE(log_.contains("[JRNewSetupHelper onGetPairingCode], failed"));
  ASSERT_TRUE(setup().pairingToken().has_value());
  EXPECT_EQ(setup().pairingToken()->view(), kPairingToken);
  EXPECT_EQ(setup().pairingCode(), std::optional<std::string>("482913"));
  runUntil(16);
  EXPECT_FALSE(hub().isRoomLoggedOn());
}

}  // namespace
}  // namespace room::test
