// A pairing code renewed while the room is in join-only mode and the person at the television has
// gone to the sign-in, in the whole room: the real hub on the simulated engine with the host's
// stand-in for a person (the scenario's pointer events) and a touch controller paired on loopback
// with the room's pairing code, on the manual clock.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/foundation/main_queue.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_listener.h"
#include "room/screens/television/code_views.h"
#include "room/signin/new_setup_helper.h"
#include "tests/host/signin_roads_fixture.h"
#include "tests/support/controller_test_client.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kToken = "pairing-token-5550177";

class JoinOnlyRenewedCodeTest : public SignInRoadsFixture {
 protected:
  bool signInShows() { return !signIn().view()->isHidden(); }
  DirectPresentationPasscodeViewController& codeView() {
    return *hub().mainVideoController()->directPresentationPasscodeViewController();
  }
};

// Paired in join-only mode, the television shows the pairing code. The person presses the television's
// "sign in" button: the partner card comes up and the code goes. When the short-lived code is renewed
// meanwhile, the code stays away from the card the person is filling in; cancelled, the join-only
// content comes back with the code.
TEST_F(JoinOnlyRenewedCodeTest, ACodeRenewedWhileThePersonSignsInStaysOffTheSignInCard) {
  start(R"([ { "at": 5, "type": "pointer", "action": "move", "x": 900, "y": 500 },
             { "at": 5.5, "type": "pointer", "action": "click", "view": "signOutViroDizazare" },
             { "at": 80, "type": "pointer", "action": "move", "x": 910, "y": 510 },
             { "at": 80.5, "type": "pointer", "action": "click", "view": "signOutViroDizazare" } ])",
        std::string(R"("autoLogin": false, "pairing": { "code": "482913", "secondsToLive": 240, "token": ")") + kToken +
            R"(" })");
  runUntil(3);
  ASSERT_FALSE(hub().isRoomLoggedOn());
  const int queries = engine_.record().pairingQueries;
  ASSERT_EQ(queries, 1);
  auto touch = pairInJoinOnlyMode(kToken);
  ASSERT_TRUE(touch);
  runUntil(4);
  ASSERT_FALSE(codeView().view()->isHidden());
  EXPECT_EQ(codeView().passcode().text(), "482913");

  runUntil(6);
  ASSERT_TRUE(log_.contains("view \"signOutViroDizazare\", acted"));
  ASSERT_TRUE(signInShows());
  ASSERT_TRUE(signIn().isSignINJoinMeetingOnlyMode());
  EXPECT_TRUE(codeView().view()->isHidden());

  runUntil(75);
  touch->poll();
  touch->drain();
  ASSERT_TRUE(hub().setupHelper()->isJoinOnlyMode());
  ASSERT_EQ(engine_.record().pairingQueries, queries + 1) << "the code was renewed";
  EXPECT_TRUE(signInShows());
  EXPECT_TRUE(codeView().view()->isHidden()) << "the renewed code stays off the sign-in card";

  runUntil(82);
  touch->poll();
  touch->drain();
  EXPECT_FALSE(signInShows());
  EXPECT_FALSE(codeView().view()->isHidden()) << "cancelled, the join-only content shows the code again";
  EXPECT_EQ(codeView().passcode().text(), "482913");
}

}  // namespace
}  // namespace room::test
