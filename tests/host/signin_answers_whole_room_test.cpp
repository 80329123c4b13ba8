// The sign-in answers the simulated engine gives in the whole room: the real hub on the simulated
// engine with the host's stand-ins for a person, for the default browser and the application's open-URL
// events, on the manual clock. Each answer comes from the scenario as the engine gives it (Google's
// answer in tokens, the account's Facebook sign-in a claim of a meeting's host asks for, the older
// release-note callback), and each test fails when that producer is cut.

#include <gtest/gtest.h>

#include <string>

#include "room/shell/login_window_controller.h"
#include "room/signin/pages/zeduzad_login_view_ctr.h"
#include "tests/host/signin_roads_fixture.h"

namespace room::test {
namespace {

class SignInAnswersTest : public SignInRoadsFixture {};

// The engine exchanges Google's code itself and answers in tokens: the sign-in view hears it as a
// Google answer of the newer kind, the partner's sign-in page takes it (with Google's error when the
// person declined there), and neither token reaches the log.
TEST_F(SignInAnswersTest, GooglesAnswerInTokensReachesThePartnersSignInPage) {
  for (const bool signsIn : {true, false}) {
    SCOPED_TRACE(signsIn ? "signs in at Google" : "declines at Google");
    if (!signsIn) restart();
    // The Google page's button is in the middle of the display.
    start(R"([ { "at": 2, "type": "pointer", "action": "click", "display": 1, "x": 960, "y": 540 } ])",
          std::string(R"("autoLogin": false, "account": { "googleAuthAnswer": "tokens")") +
              (signsIn ? R"(, "googleAuthCode": "sim-google-code-4711" })" : " }"));
    runUntil(4);
    EXPECT_TRUE(log_.contains(signsIn ? "JPPTAppSinkWrapper::OnGoogleAuthReturn(), accessToken length:19, "
                                        "refreshToken length:20, errorCode = 0"
                                      : "JPPTAppSinkWrapper::OnGoogleAuthReturn(), accessToken length:0, "
                                        "refreshToken length:0, errorCode = 1"));
    EXPECT_FALSE(log_.contains("JPPTAppSinkWrapper::OnGoogleAuthReturn()errorCode=")) << "the code's answer came";
    EXPECT_TRUE(log_.contains(std::string("[JMZeduzadLoginViewCtr onAuthFinishedNotification:], logged = ") +
                              (signsIn ? "1" : "0") + ", type = google"));
    EXPECT_EQ(signIn().selectedTab(), JMLoginMainViewController::kTabZeduzad);
    EXPECT_EQ(signIn().zeduzadLoginController()->errorText().has_value(), !signsIn);
    EXPECT_FALSE(log_.contains("sim-google-access-"));
    EXPECT_FALSE(log_.contains("sim-google-refresh-"));
    EXPECT_FALSE(log_.contains("sim-google-code-4711"));
  }
}

// The person is still at Google's page when the room signs in otherwise (the web's claim of a host
// signs it in with Facebook): Google's answer that comes afterwards, the code or the tokens the engine
// exchanged it for, is ignored, and the signed-in room keeps its sign-in.
TEST_F(SignInAnswersTest, GooglesAnswerAfterTheRoomSignedInOtherwiseIsIgnored) {
  for (const bool tokens : {true, false}) {
    SCOPED_TRACE(tokens ? "the tokens" : "the code");
    if (!tokens) restart();
    start(
        R"([ { "at": 2, "type": "pointer", "action": "click", "display": 1, "x": 960, "y": 540 },
               { "at": 3, "type": "claimHost", "loginType": 0 } ])",
        std::string(R"("autoLogin": false, "account": { "googleAuthCode": "sim-google-code-4711", "googleAuthMs": 4000,
                                                          "facebookToken": "sim-facebook-token-1234")") +
            (tokens ? R"(, "googleAuthAnswer": "tokens" })" : " }"));
    runUntil(5);
    ASSERT_TRUE(hub().isRoomLoggedOn());
    EXPECT_FALSE(log_.contains("OnGoogleAuthReturn")) << "the person is still at Google's page";
    runUntil(8);
    EXPECT_TRUE(
        log_.inOrder({"OnGoogleAuthReturn", tokens ? "sinkLoginGoogleRefreshToken ignore because room has logged on!"
                                                   : "sinkLoginGoogle ignore because room has logged on!"}));
    EXPECT_FALSE(log_.contains("onAuthFinishedNotification:], logged = 1, type = google"));
    EXPECT_TRUE(hub().isRoomLoggedOn());
    EXPECT_EQ(engine_.record().loginType, 0);
  }
}

// The web asks a room that is not signed in to sign in with Facebook to claim a meeting's host: the
// shell starts the account's Facebook sign-in, which the engine accepts, and the room is signed in of
// that kind; Google's web access failing later shows on the shell's (hidden) main window, as it does
// for a Facebook or Google sign-in.
TEST_F(SignInAnswersTest, AClaimOfTheHostWithTheFacebookKindSignsInWithFacebook) {
  start(R"([ { "at": 3, "type": "claimHost", "loginType": 0 }, { "at": 6, "type": "appEvent", "code": 37 } ])",
        R"("autoLogin": false, "account": { "facebookToken": "sim-facebook-token-1234" })");
  runUntil(5);
  EXPECT_TRUE(log_.inOrder({"[JPLoginWindowController onIPCClaimHost:], loginType = 0",
                            "[JPLoginWindowController loginFB], result = 0"}));
  ASSERT_TRUE(engine_.record().signedIn);
  EXPECT_EQ(engine_.record().loginType, 0);
  EXPECT_TRUE(hub().isRoomLoggedOn());
  ASSERT_NE(JPLoader::sharedInstance()->loginController()->mainWindowController(), nullptr);
  runUntil(7);
  EXPECT_TRUE(log_.inOrder(
      {"[JPLoginWindowController onGoogleWebAccessFail:]", "[JPMainWindowController showContactTabViewError:]"}));
  EXPECT_FALSE(log_.contains("sim-facebook-token-1234"));
}

// An older service announces a newer version of the room through its release-note callback, which
// carries no package: the room logs it and starts no update.
TEST_F(SignInAnswersTest, TheOlderReleaseNoteCallbackIsOnlyLogged) {
  start(R"([ { "at": 3, "type": "releaseNote", "version": "5.18.0", "releaseNote": "Faster joins" } ])",
        R"("autoLogin": true)");
  runUntil(4);
  EXPECT_TRUE(log_.contains("CMXPTUI::NotifyReleaseNoteForLatestVersion(), version = 5.18.0"));
  EXPECT_FALSE(log_.contains("JPPTAuxEventWrapper::NotifyReleaseNoteForLatestVersion"));
}

}  // namespace
}  // namespace room::test
