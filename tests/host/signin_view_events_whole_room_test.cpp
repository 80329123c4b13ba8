// The sign-in view's answers to what happens around it in the whole room: the messenger's own sign-in
// failing or reconnecting (the service's application events), and the way out to the internet cut and
// restored (the host's played network). Everything comes from the scenario's events through the host's
// stand-ins, on the manual clock; each test fails when the room's answer to its event is cut.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/appkit/layout_check.h"
#include "platform/foundation/user_defaults.h"
#include "room/screens/television/meeting_list_view_controller.h"
#include "room/signin/login_main_view_controller.h"
#include "room/signin/pages/google_login_pages.h"
#include "room/signin/pages/network_diagnostic_controller.h"
#include "room/signin/pages/zeduzad_login_view_ctr.h"
#include "tests/host/signin_roads_fixture.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

class SignInViewEventsTest : public SignInRoadsFixture {
 protected:
  bool signInShows() { return !signIn().view()->isHidden(); }
  static constexpr const char* kStoredToken = "[JMZeduzadLoginViewCtr loginZeduzad:] with the stored token";
};

// The room signed in with the partner account: the messenger's own sign-in failing shows the sign-in
// view; when the messenger's session was refused (reason 3) the room signs in again with the stored
// token, any other reason is kept for the sign-in pages; its success hides the view again, and the
// messenger reconnecting signs in again with the stored token too.
TEST_F(SignInViewEventsTest, TheMessengersSignInFailingOrReconnectingSignsInAgainWithTheStoredToken) {
  platform::UserDefaults::standard().set("LastLoginType", platform::Value("voduzo"));
  start(R"([ { "at": 5, "type": "appEvent", "code": 8, "result": 5 },
             { "at": 8, "type": "appEvent", "code": 8, "result": 0 },
             { "at": 11, "type": "appEvent", "code": 8, "result": 3 },
             { "at": 15, "type": "appEvent", "code": 21, "result": 0 } ])",
        R"("autoLogin": true)");
  runUntil(4.5);
  ASSERT_TRUE(hub().isRoomLoggedOn());
  ASSERT_EQ(signIn().initLoginType(), 2);
  ASSERT_FALSE(signInShows());
  int attempts = engine_.record().signInAttempts;
  const int relogins = logCount(kStoredToken);

  // Reason 5: the view comes up with the failure kept; nothing signs in again.
  runUntil(5.5);
  EXPECT_TRUE(log_.contains("[JMLoginMainViewController onLoginIMFailed:], reason = 5"));
  EXPECT_TRUE(signInShows());
  EXPECT_EQ(signIn().voduzoLoginController()->lastLoginIMFailure(), std::optional<int32_t>(5));
  EXPECT_EQ(engine_.record().signInAttempts, attempts);

  // The messenger signed in: the signed-in room's view goes away.
  runUntil(8.5);
  EXPECT_FALSE(signInShows());

  // Reason 3: the sign-in view signs in again with the stored token (the shell's window starts over
  // too), and the view goes once that sign-in is done.
  runUntil(11.05);
  EXPECT_TRUE(log_.contains("[JMLoginMainViewController onLoginIMFailed:], reason = 3"));
  EXPECT_EQ(logCount(kStoredToken), relogins + 1);
  EXPECT_GT(engine_.record().signInAttempts, attempts);
  EXPECT_EQ(signIn().voduzoLoginController()->lastLoginIMFailure(), std::optional<int32_t>(5));
  runUntil(14);
  EXPECT_TRUE(hub().isRoomLoggedOn());
  EXPECT_FALSE(signInShows());

  // Reconnecting: once more with the stored token.
  attempts = engine_.record().signInAttempts;
  runUntil(15.5);
  EXPECT_TRUE(log_.contains("[JMRoomPTLoginUtilsHelper onIMReconnecting:]"));
  EXPECT_EQ(logCount(kStoredToken), relogins + 2);
  EXPECT_EQ(engine_.record().signInAttempts, attempts + 1);
  runUntil(18);
  EXPECT_TRUE(hub().isRoomLoggedOn());
}

// The messenger's session refused (reason 3) while the service cannot be reached: the sign-in again
// with the stored token fails for the network, a passing failure; once the service answers again the
// engine's own automatic sign-in takes it up, and the partner overlay that sign-in put up goes.
TEST_F(SignInViewEventsTest, ASignInAgainThatAnOutageFailedIsTakenUpWhenTheServiceAnswers) {
  platform::UserDefaults::standard().set("LastLoginType", platform::Value("voduzo"));
  start(R"([ { "at": 12, "type": "appEvent", "code": 8, "result": 3 } ])",
        R"("autoLogin": true, "outages": [ { "fromSeconds": 10, "toSeconds": 20 } ])");
  runUntil(9);
  ASSERT_TRUE(hub().isRoomLoggedOn());
  const int relogins = logCount(kStoredToken);
  runUntil(13);
  ASSERT_EQ(logCount(kStoredToken), relogins + 1);
  EXPECT_TRUE(log_.contains("[JMLoginMainViewController onDovaLoginFailed:], reason = -1"));
  runUntil(26);
  EXPECT_TRUE(log_.contains("[SimEngine] the service answers again: the automatic sign-in tries again"));
  EXPECT_TRUE(hub().isRoomLoggedOn());
  EXPECT_TRUE(hub().mainVideoController()->hvConnectingView()->isHidden()) << "Please wait... stays";
}

// The messenger reconnecting in a room that has nothing left to sign in again with (the service
// revoked the stored token and the partner card holds no credentials): the room signs out to the
// partner card.
TEST_F(SignInViewEventsTest, TheMessengerReconnectingWithNothingToSignInAgainWithSignsTheRoomOut) {
  platform::UserDefaults::standard().set("LastLoginType", platform::Value("voduzo"));
  start(R"([ { "at": 5, "type": "signInTokenRevoked" },
             { "at": 8, "type": "appEvent", "code": 21, "result": 0 } ])",
        R"("autoLogin": true)");
  runUntil(7.5);
  ASSERT_TRUE(hub().isRoomLoggedOn());
  ASSERT_EQ(signIn().initLoginType(), 2);
  const int attempts = engine_.record().signInAttempts;
  runUntil(10);
  EXPECT_TRUE(log_.contains("[JMRoomPTLoginUtilsHelper onIMReconnecting:]"));
  EXPECT_EQ(engine_.record().signInAttempts, attempts);
  EXPECT_FALSE(hub().isRoomLoggedOn());
  EXPECT_TRUE(log_.contains("[JMRoomPTLoginUtilsHelper onSignOutNotification:]"));
  EXPECT_TRUE(signInShows());
}

// The service ending the signed-in partner session for good (a final failure, 1000, without a text of
// the partner's): the room signs out, and the sign-in view comes back on the partner card with the
// network message.
TEST_F(SignInViewEventsTest, TheServiceEndingThePartnerSessionSignsTheRoomOutToTheCard) {
  platform::UserDefaults::standard().set("LastLoginType", platform::Value("voduzo"));
  start(R"([ { "at": 5, "type": "appEvent", "code": 0, "result": 1000 } ])", R"("autoLogin": true)");
  runUntil(4.5);
  ASSERT_TRUE(hub().isRoomLoggedOn());
  ASSERT_TRUE(signIn().hvLoginFinish());
  ASSERT_FALSE(signInShows());
  runUntil(7);
  EXPECT_FALSE(hub().isRoomLoggedOn());
  EXPECT_TRUE(log_.contains("[JMRoomPTLoginUtilsHelper onSignOutNotification:]"));
  EXPECT_FALSE(signIn().hvLoginFinish());
  EXPECT_TRUE(signInShows());
  EXPECT_EQ(signIn().selectedTab(), JMLoginMainViewController::kTabZeduzad);
  EXPECT_TRUE(signIn().zeduzadLoginController()->errorText().has_value());
}

// A passing failure (1003) of the signed-in partner session: the room stays signed in and keeps its
// own screen; the partner card keeps the error for a later sign-in.
TEST_F(SignInViewEventsTest, APassingFailureOfTheSignedInPartnerSessionLeavesTheRoomsScreen) {
  platform::UserDefaults::standard().set("LastLoginType", platform::Value("voduzo"));
  start(R"([ { "at": 5, "type": "appEvent", "code": 0, "result": 1003 } ])", R"("autoLogin": true)");
  runUntil(4.5);
  ASSERT_TRUE(hub().isRoomLoggedOn());
  ASSERT_FALSE(signInShows());
  runUntil(7);
  ASSERT_TRUE(log_.contains("[JMLoginMainViewController onDovaLoginFailed:], reason = 1003"));
  EXPECT_TRUE(hub().isRoomLoggedOn());
  EXPECT_FALSE(signInShows()) << "a sign-in page over the signed-in room's screen";
  EXPECT_TRUE(signIn().zeduzadLoginController()->errorText().has_value());
}

// The room signing in with Google: the messenger's session refused (reason 3) signs in again with the
// Google token the engine keeps; without one nothing can, so the room is signed out and the failure is
// kept for the sign-in pages.
TEST_F(SignInViewEventsTest, TheMessengersSessionRefusedSignsAGoogleRoomInAgainWithItsToken) {
  for (const bool token : {true, false}) {
    SCOPED_TRACE(token ? "a Google token kept" : "no Google token");
    if (!token) restart();
    // The person signs in with the television's Google button (in the middle of the display).
    start(R"([ { "at": 2, "type": "pointer", "action": "click", "display": 1, "x": 960, "y": 540 },
               { "at": 5, "type": "appEvent", "code": 8, "result": 3 } ])",
          token ? R"("autoLogin": false, "account": { "googleRefreshToken": "sim-google-refresh" })"
                : R"("autoLogin": false)");
    runUntil(4.9);
    ASSERT_EQ(signIn().initLoginType(), 1);
    ASSERT_EQ(hub().isRoomLoggedOn(), token);
    const int googleSignIns = logCount("[JMRoomPTLoginUtilsHelper loginRoomWithGoogle], result = 0");
    const int signOuts = logCount("[JMRoomPTLoginUtilsHelper onSignOutNotification:]");
    runUntil(8);
    EXPECT_EQ(logCount("[JMRoomPTLoginUtilsHelper loginRoomWithGoogle], result = 0"), googleSignIns + (token ? 1 : 0));
    EXPECT_EQ(logCount(kStoredToken), 0);
    EXPECT_EQ(logCount("[JMRoomPTLoginUtilsHelper onSignOutNotification:]"), signOuts + (token ? 0 : 1));
    EXPECT_EQ(signIn().voduzoLoginController()->lastLoginIMFailure(),
              token ? std::nullopt : std::optional<int32_t>(3));
  }
}

// A room signed in with Facebook (the web claiming a meeting's host) whose messenger fails to sign in:
// the sign-in view comes up, and the signed-in room's own screen (the user guide, the meeting list and
// the code corner) steps aside for it rather than showing through it; once the messenger signs in the
// view goes and the room's screen is back.
TEST_F(SignInViewEventsTest, TheSignInViewComesUpAloneWhenTheMessengerOfASignedInRoomFails) {
  start(R"([ { "at": 3, "type": "claimHost", "loginType": 0 },
             { "at": 6, "type": "appEvent", "code": 8, "result": 2 },
             { "at": 9, "type": "appEvent", "code": 8, "result": 0 } ])",
        R"("autoLogin": false, "account": { "facebookToken": "sim-facebook-token-1234" })");
  auto drawingProblems = [&] {
    std::string problems;
    for (const std::string& p : appkit::checkWindow(*hub().mainVideoController()->window())) problems += p + "\n";
    return problems;
  };
  MeetingListViewController& list = *hub().mainVideoController()->meetingListViewController();
  runUntil(5.5);
  ASSERT_TRUE(hub().isRoomLoggedOn());
  ASSERT_FALSE(signInShows());
  ASSERT_FALSE(list.view()->isHiddenOrHasHiddenAncestor());
  ASSERT_FALSE(list.userGuide().isHiddenOrHasHiddenAncestor());

  runUntil(7);
  EXPECT_TRUE(log_.contains("[JMLoginMainViewController onLoginIMFailed:], reason = 2"));
  EXPECT_TRUE(signInShows());
  EXPECT_TRUE(list.view()->isHiddenOrHasHiddenAncestor());
  EXPECT_EQ(drawingProblems(), "");

  runUntil(10);
  EXPECT_TRUE(hub().isRoomLoggedOn());
  EXPECT_FALSE(signInShows());
  EXPECT_FALSE(list.userGuide().isHiddenOrHasHiddenAncestor());
  EXPECT_EQ(drawingProblems(), "");
}

// The way out to the internet cut while nobody signed the room in: the network check page comes up
// and checks each second; once the way out is back (and 3 s more) the room goes back to its sign-in
// as at start. Signed in, the cut shows the page once the messenger loses its connection, and the
// way back hides the view again.
TEST_F(SignInViewEventsTest, TheNetworkCheckPageWaitsForTheWayOutAndTakesTheRoomBack) {
  for (const bool signedIn : {false, true}) {
    SCOPED_TRACE(signedIn ? "signed in" : "signed out");
    if (signedIn) restart();
    start(R"([ { "at": 5, "type": "networkDown" },
               { "at": 6, "type": "messengerDisconnect" },
               { "at": 20, "type": "networkUp" },
               { "at": 21, "type": "messengerReconnect" } ])",
          signedIn ? R"("autoLogin": true)" : R"("autoLogin": false)");
    runUntil(4.9);
    ASSERT_EQ(hub().isRoomLoggedOn(), signedIn);
    ASSERT_FALSE(signIn().isShowingNetworkDiagnostic());
    JMRoomNetworkDiagnosticController& check = *signIn().networkDiagnostic();
    runUntil(19.9);
    EXPECT_TRUE(signIn().isShowingNetworkDiagnostic());
    EXPECT_TRUE(signInShows());
    EXPECT_FALSE(check.view()->isHidden());
    EXPECT_TRUE(check.isChecking());
    EXPECT_TRUE(check.spinner().isAnimating());
    EXPECT_FALSE(check.message().text().empty());
    EXPECT_EQ(logCount("[JMRoomNetworkDiagnosticController startChecking]"), 1);
    // The check finds the way out within a second, and reports it 3 s later.
    runUntil(21.5);
    EXPECT_TRUE(log_.contains("[JMRoomNetworkDiagnosticController handleDiagnosticAction], network is OK now!"));
    EXPECT_TRUE(signIn().isShowingNetworkDiagnostic());
    runUntil(25);
    EXPECT_FALSE(check.isChecking());
    EXPECT_FALSE(check.spinner().isAnimating());
    if (signedIn) {
      // The view goes, back on the partner card, and the signed-in room's own screen shows again.
      EXPECT_EQ(signIn().selectedTab(), JMLoginMainViewController::kTabZeduzad);
      EXPECT_FALSE(signInShows());
      EXPECT_TRUE(log_.contains("[JMRoomMainVideoController wantsToShowPTInfo], show = 1"));
    } else {
      // The sign-in starts as at start, with the television's sign-in button usable again.
      EXPECT_TRUE(check.view()->isHidden());
      EXPECT_TRUE(signInShows());
      EXPECT_EQ(logCount("[JMLoginMainViewController initLoginActions]"), 2);
      EXPECT_TRUE(hub().mainVideoController()->hvSignInButton()->isEnabled());
    }
  }
}

}  // namespace
}  // namespace room::test
