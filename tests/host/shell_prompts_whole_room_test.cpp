// The shell's prompts in the whole room: a meeting's join link followed in a browser (the service's web
// join) asks the room to confirm, and the network's proxy asks for credentials; a person answers each
// with a click (and keys) at the prompt. The service's requests and the person's acts come from the
// scenario through the host's stand-ins, on the manual clock; each test fails when the answer does not
// reach the engine.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "platform/appkit/window.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/module/app_objects/pt_events_helper.h"
#include "room/module/loader.h"
#include "room/shell/login_window_controller.h"
#include "room/shell/proxy_authentication_controller.h"
#include "room/shell/web_join_confirm_window_controller.h"
#include "tests/host/signin_roads_fixture.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

constexpr int64_t kMeeting = 81234567890;

class ShellPromptsTest : public SignInRoadsFixture {
 protected:
  JPLoginWindowController& shell() { return *JPLoader::sharedInstance()->loginController(); }
};

// A meeting's join link followed in a browser: the room asks; "Join" joins the meeting, "Cancel"
// declines it, and the service hears either answer.
TEST_F(ShellPromptsTest, AWebJoinIsConfirmedOrDeclinedAtThePrompt) {
  for (const bool join : {true, false}) {
    SCOPED_TRACE(join ? "join" : "cancel");
    if (!join) restart();
    start(std::string(R"([ { "at": 4, "type": "webJoin", "meetingNumber": 81234567890 },
                           { "at": 5, "type": "pointer", "action": "click", "view": ")") +
              (join ? "okButton" : "cancelButton") + R"(", "window": "WebJoinConfirmWindow" },
                           { "at": 10, "type": "webJoin", "meetingNumber": 81234567890 } ])",
          R"("autoLogin": true, "meetings": [ { "number": 81234567890, "topic": "Weekly product sync" } ])");
    runUntil(4.5);
    ASSERT_TRUE(hub().isRoomLoggedOn());
    ASSERT_NE(shell().webJoinController(), nullptr);
    EXPECT_TRUE(shell().webJoinController()->window()->isVisible());
    // Asked while idle, the prompt does not speak of a meeting to end.
    EXPECT_EQ(shell().webJoinController()->messageText().text(), "Do you want to join this meeting?");
    EXPECT_TRUE(engine_.record().webJoinAnswers.empty());
    runUntil(8);
    EXPECT_FALSE(shell().webJoinController()->window()->isVisible());
    EXPECT_EQ(engine_.record().webJoinAnswers, (std::vector<std::pair<int64_t, bool>>{{kMeeting, join}}));
    EXPECT_EQ(log_.contains("[SimEngine] joining meeting 81234567890"), join);
    EXPECT_EQ(engine_.record().callStatus != 0, join);
    // Asked again in the meeting it joined, the prompt says joining ends the meeting in progress.
    runUntil(10.5);
    EXPECT_EQ(shell().webJoinController()->messageText().text(),
              join ? "Joining this meeting will end the current one. Do you want to join it?"
                   : "Do you want to join this meeting?");
  }
}

// The network's proxy asks for a user name and password: typed and signed in, they reach the engine
// (the password never the log); cancelled, the engine hears the refusal.
TEST_F(ShellPromptsTest, TheProxysCredentialsAreTypedAndSentOrThePromptIsCancelled) {
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancel" : "sign in");
    if (cancel) restart();
    const std::string prompt =
        R"({ "at": 3, "type": "proxyCredentials", "host": "proxy.example.net", "port": 3128, "description": "Office" })";
    start(cancel ? "[" + prompt + R"(, { "at": 4, "type": "pointer", "action": "click", "view": "cancelButton",
                                         "window": "JPProxyAuthenticationController" } ])"
                 : "[" + prompt + R"(, { "at": 4, "type": "pointer", "action": "click", "view": "userNameField" },
                                    { "at": 4.5, "type": "keys", "text": "desk" },
                                    { "at": 5, "type": "pointer", "action": "click", "view": "passwordField" },
                                    { "at": 5.5, "type": "keys", "text": "proxy-secret-77" },
                                    { "at": 6, "type": "pointer", "action": "click", "view": "signInButton",
                                      "window": "JPProxyAuthenticationController" } ])",
          R"("autoLogin": true)");
    runUntil(3.5);
    EXPECT_TRUE(engine_.record().proxyAnswers.empty());
    runUntil(7);
    ASSERT_EQ(engine_.record().proxyAnswers.size(), 1u);
    const auto& answer = engine_.record().proxyAnswers[0];
    EXPECT_EQ(answer.host, "proxy.example.net");
    EXPECT_EQ(answer.port, 3128);
    EXPECT_EQ(answer.cancel, cancel);
    if (!cancel) {
      EXPECT_EQ(answer.userName, "desk");
      EXPECT_EQ(answer.password, Kit::CSensitiveString("proxy-secret-77"));
    }
    EXPECT_FALSE(log_.contains("proxy-secret-77"));
  }
}

// A password typed into the proxy's prompt shows as dots, and the window dump (SIGUSR1,
// --dump-screens) says no more of it than the dots do: how many characters it holds.
TEST_F(ShellPromptsTest, TheWindowDumpTellsAPasswordsLengthOnly) {
  start(R"([ { "at": 3, "type": "proxyCredentials", "host": "proxy.example.net", "port": 3128 },
             { "at": 4, "type": "pointer", "action": "click", "view": "passwordField" },
             { "at": 4.5, "type": "keys", "text": "s3cret" } ])",
        R"("autoLogin": true)");
  runUntil(5);
  const std::string dump = appkit::Window::describeAll();
  const size_t field = dump.find("passwordField {");
  ASSERT_NE(field, std::string::npos) << dump;
  const std::string line = dump.substr(field, dump.find('\n', field) - field);
  EXPECT_NE(line.find("(hidden, 6 characters)"), std::string::npos) << line;
  EXPECT_EQ(dump.find("s3cret"), std::string::npos) << dump;
}

// A second proxy asks after the first was answered: its prompt opens empty, with Sign In disabled, so
// a click cannot hand the first proxy's user name and password to the second.
TEST_F(ShellPromptsTest, ASecondProxysPromptHoldsNoneOfTheFirstProxysCredentials) {
  start(R"([ { "at": 3, "type": "proxyCredentials", "host": "proxy.example.net", "port": 3128 },
             { "at": 4, "type": "pointer", "action": "click", "view": "userNameField" },
             { "at": 4.5, "type": "keys", "text": "desk" },
             { "at": 5, "type": "pointer", "action": "click", "view": "passwordField" },
             { "at": 5.5, "type": "keys", "text": "proxy-secret-77" },
             { "at": 6, "type": "pointer", "action": "click", "view": "signInButton",
               "window": "JPProxyAuthenticationController" },
             { "at": 8, "type": "proxyCredentials", "host": "gateway.example.org", "port": 8080 },
             { "at": 9, "type": "pointer", "action": "click", "view": "signInButton",
               "window": "JPProxyAuthenticationController" } ])",
        R"("autoLogin": true)");
  runUntil(7);
  ASSERT_EQ(engine_.record().proxyAnswers.size(), 1u);
  runUntil(8.5);
  JPProxyAuthenticationController* dialog = JPLoader::sharedInstance()->ptEventsHelper()->proxyAuth();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->window()->isVisible());
  EXPECT_EQ(dialog->hostAddress(), "gateway.example.org");
  EXPECT_EQ(dialog->userNameField().text(), "");
  EXPECT_EQ(dialog->passwordField().text(), "");
  EXPECT_FALSE(dialog->signInButton().isEnabled());
  runUntil(10);
  ASSERT_EQ(engine_.record().proxyAnswers.size(), 1u) << "the click on the disabled button sends nothing";
  EXPECT_EQ(engine_.record().proxyAnswers[0].host, "proxy.example.net");
}

// The engine's Google web access refused: before the room signed in, the shell's sign-in window shows
// Google's error; signed in with Google, the main window's contact list shows it; signed in with
// another account, nothing shows it.
TEST_F(ShellPromptsTest, TheGoogleWebAccessFailureShowsWhereTheRoomIs) {
  enum class Room { SignedOut, Google, Partner };
  for (const Room room : {Room::SignedOut, Room::Google, Room::Partner}) {
    SCOPED_TRACE(room == Room::SignedOut ? "signed out" : room == Room::Google ? "Google" : "partner");
    if (room != Room::SignedOut) restart();
    // The television's Google button is in the middle of the display.
    const std::string click = room == Room::Google
                                  ? R"({ "at": 2, "type": "pointer", "action": "click", "x": 960, "y": 540 }, )"
                                  : "";
    start("[" + click + R"({ "at": 6, "type": "appEvent", "code": 37, "result": 0 } ])",
          room == Room::Google    ? R"("autoLogin": false, "account": { "googleRefreshToken": "sim-google-refresh" })"
          : room == Room::Partner ? R"("autoLogin": true)"
                                  : R"("autoLogin": false)");
    runUntil(5.5);
    ASSERT_EQ(hub().isRoomLoggedOn(), room != Room::SignedOut);
    ASSERT_EQ(shell().mainWindowController() != nullptr, room != Room::SignedOut);
    runUntil(7);
    EXPECT_TRUE(log_.contains("[JPLoginWindowController onGoogleWebAccessFail:]"));
    const std::string error = JPBundleHelper::sharedInstance()->localizedString("LOGIN_GOOGLE_ERROR");
    ASSERT_FALSE(error.empty());
    EXPECT_EQ(shell().selectedTab() == "error" && shell().errorLabel().text() == error, room == Room::SignedOut);
    EXPECT_EQ(log_.contains("[JPMainWindowController showContactTabViewError:], " + error), room == Room::Google);
  }
}

// The computer about to power off: an idle room tells the daemon to stop watching it and quits; a room
// in a meeting stays. A click on the application's dock icon brings the main window back once the room
// is signed in, or the sign-in window before.
TEST_F(ShellPromptsTest, TheComputerPoweringOffQuitsAnIdleRoomAndTheDockIconReopensItsWindow) {
  for (const bool inMeeting : {false, true}) {
    SCOPED_TRACE(inMeeting ? "in a meeting" : "idle");
    if (inMeeting) restart();
    start(inMeeting ? R"([ { "at": 3, "type": "webJoin", "meetingNumber": 81234567890 },
                           { "at": 4, "type": "pointer", "action": "click", "view": "okButton",
                             "window": "WebJoinConfirmWindow" },
                           { "at": 9, "type": "hostNotice", "notice": "systemPowerOff" } ])"
                    : R"([ { "at": 4, "type": "hostNotice", "notice": "dockClick" },
                           { "at": 9, "type": "hostNotice", "notice": "systemPowerOff" } ])",
          R"("autoLogin": true, "meetings": [ { "number": 81234567890, "topic": "Weekly product sync" } ])");
    runUntil(8.5);
    ASSERT_TRUE(hub().isRoomLoggedOn());
    ASSERT_EQ(JPLoader::sharedInstance()->isInMeeting(), inMeeting);
    if (!inMeeting) {
      EXPECT_TRUE(log_.contains("[JPLoginWindowController handleReopen], show the main window"));
    }
    runUntil(10);
    EXPECT_EQ(log_.contains("[JPPTSystemHelper onSystemWillShutDown]"), !inMeeting);
    EXPECT_EQ(log_.contains("[JRDaemonHelper killJRByDaemon]"), !inMeeting);
    EXPECT_EQ(terminations_, inMeeting ? 0 : 1);
  }
  // Before the room signs in there is no main window: the dock icon brings the sign-in window up.
  restart();
  start(R"([ { "at": 4, "type": "hostNotice", "notice": "dockClick" } ])", R"("autoLogin": false)");
  runUntil(5);
  EXPECT_TRUE(log_.contains("[JPLoginWindowController handleReopen], no main window"));
}

// The web asks the room to sign in (to claim a meeting's host, or to start a meeting from its start
// link): a signed-in room signs out first to take the account the web asks for; a signed-out room
// goes to the kind of sign-in asked for.
TEST_F(ShellPromptsTest, TheWebAskingTheRoomToSignInSignsASignedInRoomOut) {
  struct Case {
    const char* name;
    const char* event;
    bool signedIn;
    const char* logged;
  };
  const Case cases[] = {
      {"claim host, signed in", R"({ "at": 5, "type": "claimHost", "loginType": 100 })", true,
       "[JPLoginWindowController onIPCClaimHost:], canAccessDovaWebservice = 1"},
      {"web start, signed in", R"({ "at": 5, "type": "webStart", "meetingNumber": 81234567890 })", true,
       "[JPLoginWindowController onIPCWebStartAutoLogin:], canAccessDovaWebservice = 1"},
      {"claim host with Google, signed out", R"({ "at": 5, "type": "claimHost", "loginType": 2 })", false,
       "[JPLoginWindowController onIPCClaimHost:], loginType = 2"}};
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!first) restart();
    first = false;
    start(std::string("[") + c.event + "]",
          std::string(R"("autoLogin": )") + (c.signedIn ? "true" : "false") +
              R"(, "meetings": [ { "number": 81234567890, "topic": "Weekly product sync" } ])");
    runUntil(4.5);
    ASSERT_EQ(hub().isRoomLoggedOn(), c.signedIn);
    const int signOuts = logCount("[JMRoomPTLoginUtilsHelper onSignOutNotification:]");
    runUntil(7);
    EXPECT_TRUE(log_.contains(c.logged));
    EXPECT_FALSE(hub().isRoomLoggedOn());
    EXPECT_EQ(logCount("[JMRoomPTLoginUtilsHelper onSignOutNotification:]"), signOuts + (c.signedIn ? 1 : 0));
    EXPECT_EQ(log_.contains("[JPLoginWindowController loginGoogle]"), !c.signedIn);
  }
}

}  // namespace
}  // namespace room::test
