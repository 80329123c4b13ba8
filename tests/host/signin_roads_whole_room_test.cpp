// Sign-in roads and the menu bar in the whole room: the real hub on the simulated engine, with the
// host's stand-ins for a person (the scenario's pointer and menu events), for the machine's default
// browser and for the application's open-URL events, on the manual clock. What the room waits for
// comes from the services' answers and the person's acts that the scenario sets; each test fails
// when its producer is cut.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "host/default_browser.h"
#include "host/person_input.h"
#include "platform/appkit/application.h"
#include "platform/appkit/events.h"
#include "platform/appkit/window.h"
#include "platform/commonkit/application_context.h"
#include "platform/distnotify/distributed_notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "room/module/whole_room_fixture.h"
#include "room/screens/television/main_video_controller.h"
#include "room/shell/about_window_controller.h"
#include "room/shell/login_window_controller.h"
#include "room/signin/login_main_view_controller.h"
#include "room/signin/pages/zeduzad_login_view_ctr.h"
#include "room/signin/pages/zeduzad_web_pages.h"
#include "support/log_capture.h"
#include "support/private_session_bus.h"
#include "tests/host/signin_roads_fixture.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

class SignInRoadsTest : public SignInRoadsFixture {};

// The room signed in with the partner account before and signs in by itself at start, while the
// service is out of reach: the failure is transient, so the room waits on the engine, whose automatic
// sign-in tries again as the service answers once more, and the room is signed in.
TEST_F(SignInRoadsTest, TheEnginesAutomaticSignInTriesAgainWhenTheOutageEnds) {
  platform::UserDefaults::standard().set("LastLoginType", platform::Value("voduzo"));
  start("[]", R"("autoLogin": true, "outages": [ { "fromSeconds": 0, "toSeconds": 15 } ])");
  runUntil(10);
  EXPECT_TRUE(log_.contains("[JMLoginMainViewController onDovaLoginFailed:], reason = -1")) << "no failed sign-in";
  EXPECT_FALSE(hub().isRoomLoggedOn());
  const int attempts = engine_.record().signInAttempts;
  EXPECT_GE(attempts, 1);
  // Nothing in the room tries again during the outage: the engine does, once it is over.
  runUntil(14.5);
  EXPECT_EQ(engine_.record().signInAttempts, attempts);
  runUntil(20);
  EXPECT_TRUE(log_.contains("[SimEngine] the service answers again: the automatic sign-in tries again"));
  EXPECT_EQ(engine_.record().signInAttempts, attempts + 1);
  EXPECT_TRUE(hub().isRoomLoggedOn());
  EXPECT_TRUE(log_.contains("[JMLoginMainViewController onDovaLoginFinished]"));
}

// Google's sign-in opens in the machine's browser; the person signs in there (or declines), and
// Google sends the browser back to the application with its answer, which the host delivers as the
// application's open-URL event: the engine's Google answer reaches the sign-in view, which returns to
// the partner's sign-in page (with Google's error when the person declined).
TEST_F(SignInRoadsTest, GooglesAnswerComesBackThroughTheApplicationsOpenURLEvent) {
  for (const bool signsIn : {true, false}) {
    SCOPED_TRACE(signsIn ? "signs in at Google" : "declines at Google");
    if (!signsIn) restart();
    // The Google page's button is in the middle of the display.
    start(R"([ { "at": 2, "type": "pointer", "action": "click", "display": 1, "x": 960, "y": 540 } ])",
          signsIn ? R"("autoLogin": false, "account": { "googleAuthCode": "sim-google-code-4711" })"
                  : R"("autoLogin": false)");
    runUntil(1.9);
    ASSERT_EQ(signIn().selectedTab(), JMLoginMainViewController::kTabGoogle);
    runUntil(4);
    EXPECT_TRUE(browsed("https://rooms.example.com/signin/google"));
    // The room steps out of the browser's way, and is back once the browser hands it Google's answer.
    EXPECT_TRUE(log_.contains("[NSApplication hide:]"));
    EXPECT_TRUE(log_.contains("[NSApplication unhide:]"));
    EXPECT_FALSE(appkit::Application::shared().isHidden());
    EXPECT_TRUE(hub().mainVideoController()->window()->isVisible());
    // The start of Google's sign-in counts as a Google sign-in of a room that is not paired.
    EXPECT_TRUE(log_.contains(R"(event="Dova Rooms Login" sub="Login With Google" tags={114:"false"})"));
    EXPECT_TRUE(log_.contains("[ViroDizazare] open-URL event vedire://google-auth"));
    EXPECT_TRUE(log_.contains(std::string("[JMZeduzadLoginViewCtr onAuthFinishedNotification:], logged = ") +
                              (signsIn ? "1" : "0") + ", type = google"));
    EXPECT_EQ(signIn().selectedTab(), JMLoginMainViewController::kTabZeduzad);
    EXPECT_EQ(signIn().zeduzadLoginController()->errorText().has_value(), !signsIn);
    if (!signsIn) {
      EXPECT_NE(signIn().zeduzadLoginController()->errorText()->find("access_denied"), std::string::npos);
    }
    // The code is the room's to use, never the log's.
    EXPECT_FALSE(log_.contains("sim-google-code-4711"));
  }
}

// The partner's single sign-on page, opened by the person from the partner card, ends as the partner's
// service ends it: refusing the request, or sending the person back to the application's own sign-in;
// and its links that open windows: one the person follows goes to the browser, one the page opens by
// itself is let open.
TEST_F(SignInRoadsTest, ThePartnersSignInPageEndsAsThePartnersServiceAnswers) {
  const std::string clicks = R"([ { "at": 2, "type": "pointer", "action": "click", "view": "hvSignInButton" },
                                   { "at": 3, "type": "pointer", "action": "click", "view": "ssoButton" } ])";
  struct Case {
    const char* answer;
    const char* windows;
  };
  const Case cases[] = {{"invalid_request", R"([ { "url": "https://partner.example/privacy" },
                               { "url": "https://partner.example/frame", "byPerson": false } ])"},
                        {"login_restart", "[]"}};
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    if (!first) restart();
    first = false;
    start(clicks, std::string(R"("autoLogin": false, "partner": { "authorizationAnswer": ")") + c.answer +
                      R"(", "pageWindows": )" + c.windows + " }");
    runUntil(2.9);
    ASSERT_EQ(signIn().zeduzadLoginController()->errorText(), std::nullopt);
    const int attempts = engine_.record().signInAttempts;
    const int codeViews = logCount("[JMLoginMainViewController showPairingCodeView]");
    runUntil(5);
    EXPECT_TRUE(log_.contains("[JMRZeduzadSSOLoginViewController didFinishLoadForFrame:]"));
    EXPECT_EQ(signIn().selectedTab(), JMLoginMainViewController::kTabZeduzad);
    if (std::string(c.answer) == "invalid_request") {
      EXPECT_EQ(signIn().zeduzadLoginController()->errorText(), std::optional<std::string>("Invalid Request"));
      EXPECT_EQ(engine_.record().signInAttempts, attempts);
      EXPECT_TRUE(browsed("https://partner.example/privacy"));
      EXPECT_FALSE(browsed("https://partner.example/frame"));
      EXPECT_EQ(signIn().ssoLoginController()->webView().openedWindows(),
                std::vector<std::string>{"https://partner.example/frame"});
    } else {
      // Back on the form, the page signs in again with what the engine keeps; this room's engine
      // keeps no token and the form no credentials, so it asks for a pairing code instead.
      EXPECT_FALSE(log_.contains("[JMZeduzadLoginViewCtr loginZeduzad:] with the stored token"));
      EXPECT_EQ(engine_.record().signInAttempts, attempts);
      EXPECT_EQ(logCount("[JMLoginMainViewController showPairingCodeView]"), codeViews + 1);
    }
  }
}

// An account of the person's organisation that signs in by single sign-on: the partner's sign-on page,
// opened from the partner card, hands the room the account's single sign-on token through its script,
// and the room signs its own account in with it (sign-in type 101); without a token for the account
// the page's refusal comes back on the card; a sign-on the person cancels there only gives the card
// back, with no error. The token is never logged.
TEST_F(SignInRoadsTest, ASingleSignOnAccountsTokenFromTheSignOnPageSignsTheRoomsOwnAccountIn) {
  const std::string clicks = R"([ { "at": 2, "type": "pointer", "action": "click", "view": "hvSignInButton" },
                                   { "at": 3, "type": "pointer", "action": "click", "view": "ssoButton" } ])";
  for (const char* how : {"token", "none", "cancelled"}) {
    SCOPED_TRACE(how);
    const bool hasToken = std::string(how) == "token";
    const bool cancelled = std::string(how) == "cancelled";
    if (!hasToken) restart();
    start(clicks, std::string(R"("autoLogin": false, "partner": { "authorizationAnswer": ")") +
                      (cancelled ? "ssoCancelled" : "ssoToken") + R"(" })" +
                      (hasToken ? R"(, "account": { "ssoToken": "sim-sso-token-5521" })" : ""));
    runUntil(2.9);
    ASSERT_FALSE(hub().isRoomLoggedOn());
    const int attempts = engine_.record().signInAttempts;
    runUntil(8);
    EXPECT_TRUE(log_.contains("[JMRZeduzadSSOLoginViewController didFinishLoadForFrame:]"));
    EXPECT_TRUE(log_.contains(std::string("[JMZeduzadLoginViewCtr onAuthFinishedNotification:], logged = ") +
                              (hasToken ? "1" : "0") + ", type = sso"));
    if (hasToken) {
      EXPECT_EQ(engine_.record().signInAttempts, attempts + 1);
      EXPECT_TRUE(hub().isRoomLoggedOn());
      EXPECT_EQ(engine_.record().loginType, 101);
    } else {
      EXPECT_EQ(engine_.record().signInAttempts, attempts);
      EXPECT_FALSE(hub().isRoomLoggedOn());
      EXPECT_EQ(signIn().selectedTab(), JMLoginMainViewController::kTabZeduzad);
      EXPECT_EQ(
          signIn().zeduzadLoginController()->errorText(),
          cancelled ? std::nullopt : std::optional<std::string>("This account does not sign in by single sign-on."));
    }
    EXPECT_FALSE(log_.contains("sim-sso-token-5521"));
  }
}

// A person chooses items of the room's menu bar: About shows the about window, Help opens the
// partner's support page in the browser, Settings is disabled while the room is not signed in, Stop
// Guarding tells the guard over the session bus, and Quit asks the application to quit.
TEST_F(SignInRoadsTest, APersonChoosesItemsOfTheMenuBar) {
  // A bus of the test's own: the room posts to the session bus it finds in the environment.
  room::test::PrivateSessionBus bus;
  ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
  const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  struct RestoreBus {
    std::optional<std::string> before;
    ~RestoreBus() {
      if (before) {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", before->c_str(), 1);
      } else {
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
      }
    }
  } restore{saved ? std::optional<std::string>(saved) : std::nullopt};
  ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
  auto guard = platform::DistributedNotificationCenter::connect(bus.address());
  ASSERT_NE(guard, nullptr);
  std::vector<platform::DistributedNotification> heard;
  ASSERT_TRUE(guard->addObserver(&heard, "Noti_JMPStopGuardingViroDizazare",
                                 [&](const platform::DistributedNotification& n) { heard.push_back(n); }));

  start(R"([ { "at": 2, "type": "menu", "menu": "Dova", "item": "About Dova" },
             { "at": 3, "type": "menu", "item": "Help" },
             { "at": 4, "type": "menu", "item": "Settings" },
             { "at": 5, "type": "menu", "item": "Stop Guarding" },
             { "at": 6, "type": "menu", "item": "Quit Dova" } ])",
        R"("autoLogin": false)");
  JPLoginWindowController& shell = *JPLoader::sharedInstance()->loginController();
  runUntil(1.9);
  ASSERT_EQ(shell.aboutWindowController(), nullptr);
  runUntil(2.5);
  ASSERT_NE(shell.aboutWindowController(), nullptr);
  EXPECT_TRUE(shell.aboutWindowController()->window()->isVisible());
  EXPECT_TRUE(log_.contains("[ViroDizazare input] menu \"Dova\", item \"About Dova\": action about:, acted"));

  runUntil(3.5);
  EXPECT_TRUE(browsed("https://support.zeduzad.us"));

  runUntil(4.5);
  EXPECT_TRUE(log_.contains("[ViroDizazare input] menu \"Dova\", item \"Settings\" refused: the item is disabled"));

  runUntil(5.5);
  EXPECT_TRUE(platform::mainQueue().runUntil([&] { return !heard.empty(); }, std::chrono::seconds(10)));
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(platform::valueFor(heard[0].userInfo, platform::kNotificationPosterPid).asInt(), ::getpid());
  guard->removeObserver(&heard);

  EXPECT_EQ(terminations_, 0);
  runUntil(6.5);
  EXPECT_EQ(terminations_, 1);
}

}  // namespace
}  // namespace room::test
