// The partner's sign-in card and its web pages in the whole room, on the roads the other partner
// suites leave: the card's Cancel back to the welcome page and its Google button through the
// machine's browser, the single sign-on page refused by the person (not an invalid request), the
// country list's ready event before the room asked for the list, and the forgot-password page whose
// service never answers (its title bar drawn meanwhile). A person's clicks and the services' answers
// come from the scenario through the host's stand-ins, on the manual clock; each test fails when the
// room's answer is cut.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <utility>
#include <optional>
#include <string>

#include "platform/appkit/canvas.h"
#include "platform/appkit/display.h"
#include "platform/appkit/screen.h"
#include "platform/foundation/files.h"
#include "platform/foundation/played_desktop.h"
#include "room/signin/login_main_view_controller.h"
#include "room/signin/pages/zeduzad_login_card.h"
#include "room/signin/pages/zeduzad_login_view_ctr.h"
#include "room/signin/pages/zeduzad_web_pages.h"
#include "room/signin/zeduzad_background_view.h"
#include "tests/host/signin_roads_fixture.h"

namespace room::test {
namespace {

class SignInPartnerTailTest : public SignInRoadsFixture {
 protected:
  JMZeduzadLoginViewCtr& card() { return *signIn().zeduzadLoginController(); }
  JMZeduzadLoginCard& face() { return card().card(); }
  JMRoomMainVideoController& television() { return *hub().mainVideoController(); }
  // The partner's welcome page: its sign-in button on the television, the card put away.
  bool showsWelcome() {
    return !television().hvSignInButton()->isHidden() && !face().isCardShown() && !card().isLoginState();
  }
  static constexpr const char* kPartner = R"("partner": { "phone": "7700900123", "country": "HK",
                                                          "password": "partner-pw", "authCode": "partner-code-2718" })";
};

// The card's Cancel (with the country menu open) puts the card and its menu away and brings the
// partner's welcome page back, its sign-in button on the television; the sign-in button brings the
// card again. The card's Google button opens the partner's Google entrance in the machine's browser,
// and the code the partner sends back signs the room in as the partner account, the card busy
// meanwhile.
TEST_F(SignInPartnerTailTest, TheCardsCancelGoesBackToTheWelcomeAndItsGoogleButtonSignsInThroughTheBrowser) {
  start(R"json([ { "at": 2, "type": "pointer", "action": "click", "view": "hvSignInButton" },
             { "at": 3, "type": "pointer", "action": "click", "view": "countrySelectButton" },
             { "at": 3.5, "type": "pointer", "action": "click", "view": "countryMenuItem", "title": "Hong Kong (+852)" },
             { "at": 4, "type": "pointer", "action": "click", "view": "countrySelectButton" },
             { "at": 5, "type": "pointer", "action": "click", "view": "backButton", "title": "Cancel" },
             { "at": 7, "type": "pointer", "action": "click", "view": "hvSignInButton" },
             { "at": 8, "type": "pointer", "action": "click", "view": "googleButton" } ])json",
        std::string(R"("autoLogin": false, "timing": { "signInMs": 1500 }, )") + kPartner);
  runUntil(1.5);
  ASSERT_FALSE(hub().isRoomLoggedOn());
  ASSERT_TRUE(showsWelcome());
  runUntil(2.5);
  ASSERT_TRUE(face().isCardShown());
  ASSERT_FALSE(showsWelcome());
  // The three round buttons stand on the card, Google's among them.
  EXPECT_FALSE(face().button("googleButton").isHiddenOrHasHiddenAncestor());
  EXPECT_EQ(face().button("googleButton").name(), "googleButton");

  runUntil(3.8);
  // The partner's five countries, by name and dial code; the chosen one's flag button.
  EXPECT_EQ(card().countryMenu().size(), 5u);
  EXPECT_NE(std::find(card().countryMenu().begin(), card().countryMenu().end(), "Hong Kong (+852)"),
            card().countryMenu().end());
  EXPECT_EQ(face().countryFlagButton().countryCode(), "HK");
  EXPECT_EQ(face().countryFlagButton().title(), "+852");
  runUntil(4.5);
  ASSERT_FALSE(face().countryMenu().isHidden());

  runUntil(5.5);
  EXPECT_TRUE(log_.contains("view \"backButton\", acted"));
  EXPECT_TRUE(showsWelcome());
  EXPECT_TRUE(face().card().isHidden());
  EXPECT_TRUE(face().countryMenu().isHidden());
  EXPECT_EQ(card().errorText(), std::nullopt);
  EXPECT_FALSE(hub().isRoomLoggedOn());

  runUntil(7.5);
  ASSERT_TRUE(face().isCardShown());
  const int attempts = engine_.record().signInAttempts;
  runUntil(8.5);
  const auto& commands = engine_.record().uiCommands;
  const auto google = std::find_if(commands.begin(), commands.end(), [](const std::string& c) {
    return c.rfind("browser:", 0) == 0 && c.find("selected_entrance=google") != std::string::npos;
  });
  EXPECT_NE(google, commands.end());
  EXPECT_TRUE(log_.contains("[SimEngine] the partner's authorisation redirects to vedire://open"));
  EXPECT_TRUE(log_.contains("[JMZeduzadLoginViewCtr loginWithAuthCode], flow = 0"));
  EXPECT_TRUE(card().isConnecting());
  EXPECT_FALSE(card().hasPendingWebFlow());
  runUntil(11);
  EXPECT_TRUE(hub().isRoomLoggedOn());
  EXPECT_EQ(engine_.record().signInAttempts, attempts + 1);
  EXPECT_EQ(engine_.record().loginType, 98);
  EXPECT_FALSE(log_.contains("partner-code-2718"));
}

// The single sign-on page the person declines at the partner's (the partner sends the room back
// with access_denied): the card comes back without an error and without a flow waiting; only an
// invalid request is worth a message. Nothing signs in.
TEST_F(SignInPartnerTailTest, ASignOnPageThePersonDeclinedReturnsToTheCardWithoutAnError) {
  start(R"([ { "at": 2, "type": "pointer", "action": "click", "view": "hvSignInButton" },
             { "at": 3, "type": "pointer", "action": "click", "view": "ssoButton" } ])",
        R"("autoLogin": false, "partner": { "phone": "7700900123", "country": "HK", "password": "partner-pw" })");
  runUntil(2.9);
  ASSERT_TRUE(face().isCardShown());
  const int attempts = engine_.record().signInAttempts;
  runUntil(5);
  EXPECT_TRUE(log_.contains("[JMRZeduzadSSOLoginViewController didFinishLoadForFrame:]"));
  EXPECT_TRUE(log_.contains("[SimEngine] the partner's authorisation redirects to vedire://open"));
  EXPECT_EQ(signIn().selectedTab(), JMLoginMainViewController::kTabZeduzad);
  EXPECT_TRUE(face().isCardShown());
  EXPECT_EQ(card().errorText(), std::nullopt);
  EXPECT_TRUE(face().errorField().isHidden());
  EXPECT_FALSE(card().hasPendingWebFlow());
  EXPECT_EQ(engine_.record().signInAttempts, attempts);
  EXPECT_FALSE(hub().isRoomLoggedOn());
}

// A room that starts without a way out hears the partner's country list ready before it asked for the
// list (the service's event, with no list behind it): the card keeps an empty menu and the busy
// overlay goes. Once the way out comes the room asks, and the list fills the menu. The card's
// forgot-password page whose service never answers gives up after its 30 s without a message and
// stays for the person to leave; its title bar is drawn as a white bar with rounded upper corners.
TEST_F(SignInPartnerTailTest, AnEarlyCountryEventAndAForgotPasswordPageThatNeverAnswers) {
  platform::PlayedDesktop::shared().playNetwork(false);
  start(R"([ { "at": 3, "type": "appEvent", "code": 76, "result": 1 },
             { "at": 5, "type": "networkUp" },
             { "at": 12, "type": "pointer", "action": "click", "view": "hvSignInButton" },
             { "at": 13, "type": "pointer", "action": "click", "view": "forgotPasswordButton" } ])",
        R"("autoLogin": false, "partner": { "authorizationUnreachable": true })");
  runUntil(2.5);
  ASSERT_TRUE(signIn().isShowingNetworkDiagnostic());
  ASSERT_TRUE(card().countryMenu().empty());
  const int overlaysEnded = logCount("[JMRoomMainVideoController stopConnectHVView]");
  runUntil(3.5);
  EXPECT_TRUE(log_.contains("ptEvent = 76"));
  EXPECT_TRUE(card().countryMenu().empty());
  EXPECT_TRUE(card().zeduzadCodeHelper().countryTable().empty());
  EXPECT_EQ(logCount("[JMRoomMainVideoController stopConnectHVView]"), overlaysEnded + 1);
  runUntil(11);
  EXPECT_TRUE(log_.contains("[JMLoginMainViewController initLoginActions]"));
  EXPECT_EQ(card().countryMenu().size(), 5u);

  runUntil(13.5);
  ASSERT_EQ(signIn().selectedTab(), JMLoginMainViewController::kTabForgetPassword);
  JMRZeduzadForgetPasswordViewController& page = *signIn().forgetPasswordController();
  // The title bar: a white shape as wide and as high as the bar, curved at its two upper corners.
  appkit::Window& window = *television().window();
  appkit::Canvas canvas(window.frame().size);
  window.drawInto(canvas);
  const appkit::Rect bar = page.titleBar().convertRectToRoot(page.titleBar().bounds());
  const auto barShape = std::find_if(canvas.commands().begin(), canvas.commands().end(), [&](const auto& c) {
    return c.kind == appkit::DrawKind::Fill && c.color == appkit::Color::whiteColor() &&
           std::abs(c.rect.x() - bar.x()) < 0.5 && std::abs(c.rect.y() - bar.y()) < 0.5 &&
           std::abs(c.rect.width() - bar.width()) < 0.5 && std::abs(c.rect.height() - bar.height()) < 0.5;
  });
  ASSERT_NE(barShape, canvas.commands().end()) << "no white title bar at " << bar.x() << "," << bar.y();
  const auto& elements = barShape->path.elements();
  EXPECT_EQ(std::count_if(elements.begin(), elements.end(),
                          [](const appkit::Path::Element& e) { return e.op == appkit::Path::Op::CurveTo; }),
            2);
  EXPECT_FALSE(page.titleBar().isHiddenOrHasHiddenAncestor());

  runUntil(42.5);
  EXPECT_FALSE(log_.contains("[JMRZeduzadForgetPasswordViewController didFailProvisionalLoadWithError:]"));
  runUntil(44);
  EXPECT_FALSE(log_.contains("[JMRZeduzadForgetPasswordViewController didFinishLoadForFrame:]"));
  EXPECT_TRUE(log_.contains("[JMRZeduzadForgetPasswordViewController didFailProvisionalLoadWithError:]"));
  EXPECT_EQ(signIn().selectedTab(), JMLoginMainViewController::kTabForgetPassword);
  EXPECT_EQ(card().errorText(), std::nullopt);
  EXPECT_FALSE(hub().isRoomLoggedOn());
}

// A sign-in that runs a long while (the service answers after a minute here) behind each busy overlay:
// the single sign-on page's once the partner's sign-on hands back its code, the partner card's after
// its own Sign In, and the television's after a room is chosen in the room picker. The window's
// controls are disabled meanwhile, yet each overlay's "Please wait..." stays white on its dark panel,
// not dimmed as a disabled control. The television as drawn is kept in the test's output folder,
// signin-busy-<case>.png.
TEST_F(SignInPartnerTailTest, EveryBusyOverlaySaysPleaseWaitInWhiteWhileTheWindowIsDisabled) {
  struct Case {
    const char* name;
    const char* events;
    std::function<const appkit::TextField*()> label;
  };
  const Case cases[] = {
      {"sso",
       R"([ { "at": 2, "type": "pointer", "action": "click", "view": "hvSignInButton" },
            { "at": 3, "type": "pointer", "action": "click", "view": "ssoButton" } ])",
       [this] { return &signIn().ssoLoginController()->connectLabel(); }},
      {"card",
       R"([ { "at": 2, "type": "pointer", "action": "click", "view": "hvSignInButton" },
            { "at": 2.5, "type": "pointer", "action": "click", "view": "phoneNumField" },
            { "at": 2.6, "type": "keys", "text": "7700900123" },
            { "at": 2.7, "type": "pointer", "action": "click", "view": "phonePasswordField" },
            { "at": 2.8, "type": "keys", "text": "partner-pw" },
            { "at": 3, "type": "pointer", "action": "click", "view": "loginInButton" } ])",
       [this] { return &face().connectingLabel(); }},
      {"television",
       R"([ { "at": 2, "type": "roomList", "rooms": [
                { "name": "Aurora", "email": "aurora@rooms.example.com", "displayName": "Aurora" },
                { "name": "Lab", "email": "lab@rooms.example.com", "displayName": "Lab" } ] },
            { "at": 3, "type": "pointer", "action": "click", "view": "title", "title": "Lab" },
            { "at": 3.5, "type": "pointer", "action": "click", "view": "okButton" } ])",
       [this] { return static_cast<const appkit::TextField*>(television().hvLabel()); }}};
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!std::exchange(first, false)) restart();
    start(c.events, std::string(R"("autoLogin": false, "timing": { "signInMs": 60000 }, )") + kPartner);
    runUntil(4);
    const appkit::TextField& label = *c.label();
    ASSERT_EQ(label.text(), "Please wait...");
    ASSERT_FALSE(label.isHiddenOrHasHiddenAncestor()) << "the overlay is up while the sign-in runs";
    ASSERT_FALSE(label.isEnabled()) << "the window disables its controls while the sign-in runs";

    const appkit::Screen display = appkit::Screen::screens().at(0);
    const appkit::Image picture = appkit::renderScreen(display);
    platform::writeFileAtomically(
        (std::filesystem::current_path() / ("signin-busy-" + std::string(c.name) + ".png")).string(),
        picture.pngData(), 0644);
    const appkit::Bitmap bitmap = picture.bitmap();
    const double scale = bitmap.width / display.frame().width();
    // The brightest pixel of the label: the middle of its letters, drawn in its own colour.
    const appkit::Rect area = label.convertRectToRoot(label.bounds());
    const double height = display.frame().height();
    int brightest = 0;
    for (int y = static_cast<int>((height - area.maxY()) * scale); y < (height - area.y()) * scale; ++y) {
      for (int x = static_cast<int>(area.x() * scale); x < area.maxX() * scale; ++x) {
        const uint8_t* p = &bitmap.rgba[(static_cast<size_t>(y) * bitmap.width + static_cast<size_t>(x)) * 4];
        brightest = std::max(brightest, static_cast<int>(std::min({p[0], p[1], p[2]})));
      }
    }
    EXPECT_GE(brightest, 250) << "\"Please wait...\" is drawn grey, not white";
  }
}

}  // namespace
}  // namespace room::test
