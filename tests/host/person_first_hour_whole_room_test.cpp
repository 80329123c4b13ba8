// A person's first hour with the room, in the whole room: the real hub on the simulated engine with the
// host's meeting window and the host's stand-in for a person, on the manual clock. Each action comes
// from the scenario's "pointer", "keys" and "menu" events (or the service's own events), as a person
// and the service produce them.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/sim/scenario.h"
#include "platform/appkit/canvas.h"
#include "platform/appkit/window.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/loader.h"
#include "room/operations/digital_signage_manager.h"
#include "room/screens/television/main_video_controller.h"
#include "room/shell/about_window_controller.h"
#include "room/shell/login_window_controller.h"
#include "room/signin/login_main_view_controller.h"
#include "room/signin/pages/zeduzad_login_view_ctr.h"
#include "support/log_capture.h"
#include "tests/host/person_room_fixture.h"

namespace room::test {
namespace {

using Field = JMZeduzadLoginCard::Field;

// With the host's application-context store installed, as the host does: the partner's addresses come
// from it.
class FirstHourFixture : public SettingsRoomFixture {
 protected:
  JMRoomMainVideoController& television() { return *hub().mainVideoController(); }
  JMZeduzadLoginViewCtr& partnerCard() { return *television().loginMainController()->zeduzadLoginController(); }

  LogCapture log_;
};

// ---- The country menu of the partner card ----

// One way a person leaves the open country menu, after the events that open it (the card at 2 s, the
// arrow beside the flag at 3 s).
struct CountryMenuExit {
  const char* name;
  const char* events;  // from 4 s on
  const char* extra;   // scenario members besides the partner account
  // The click that closed the menu went on to the e-mail field, which took the keys typed after it.
  bool typedIntoEmail = false;
  // The room was signed in (by the portal's pairing) while the menu stood open.
  bool signedInMeanwhile = false;
  // What the host's log says of the person's keys, when they closed the menu.
  const char* keysLine = nullptr;
};

void PrintTo(const CountryMenuExit& exit, std::ostream* out) { *out << exit.name; }

class PartnerCountryMenuTest : public FirstHourFixture, public ::testing::WithParamInterface<CountryMenuExit> {};

// The open country menu shows each country's flag beside its name, and goes away as a menu does:
// Escape, a press outside it (which still reaches what it was aimed at), the other form, the card's
// Cancel, and the room signing in while it stood open; none of it brings the menu back with the card.
TEST_P(PartnerCountryMenuTest, TheOpenMenuShowsFlagsAndClosesAsAMenuDoes) {
  const CountryMenuExit& exit = GetParam();
  start(std::string(R"json([ { "at": 2, "type": "pointer", "action": "click", "view": "hvSignInButton" },
             { "at": 3, "type": "pointer", "action": "click", "view": "countrySelectButton" }, )json") +
            exit.events + " ]",
        std::string(R"("autoLogin": false, "partner": { "email": "desk@example.com", "phone": "7700900123",
                       "country": "HK", "password": "partner-pw" })") +
            exit.extra);
  runUntil(3.5);
  ASSERT_TRUE(partnerCard().card().isCountryMenuShown());
  // Each country's flag stands beside its name, as on the country button.
  appkit::Canvas canvas(television().window()->frame().size);
  television().window()->drawInto(canvas);
  int flags = 0;
  for (const auto& c : canvas.commands()) {
    if (c.kind == appkit::DrawKind::Image && c.image.isValid() &&
        (c.image.name() == "HK_Zeduzad" || c.image.name() == "DE_Zeduzad" || c.image.name() == "GB_Zeduzad")) {
      ++flags;
    }
  }
  EXPECT_EQ(flags, 3) << "Hong Kong's, Germany's and the United Kingdom's flags in the menu";

  if (exit.signedInMeanwhile) {
    ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, std::chrono::seconds(20)));
    // Signed out again, the room shows the card by itself, before anyone touches it.
    ASSERT_TRUE(advanceUntil([&] { return !hub().isRoomLoggedOn() && partnerCard().isLoginState(); },
                             std::chrono::seconds(20)));
  } else {
    runUntil(11);
  }
  EXPECT_TRUE(partnerCard().isLoginState());
  EXPECT_FALSE(partnerCard().card().isCountryMenuShown());
  EXPECT_FALSE(log_.contains("view \"countryMenuItem\"")) << "no click landed on the menu";
  // The key that closed the menu was the menu's, not a key that found no field.
  if (exit.keysLine) {
    EXPECT_TRUE(log_.contains(exit.keysLine));
  }
  EXPECT_FALSE(log_.contains("no field takes keys"));
  if (exit.typedIntoEmail) {
    EXPECT_FALSE(partnerCard().isPhoneLogin());
    EXPECT_EQ(partnerCard().card().field(Field::Email).text(), "desk@example.com");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Exits, PartnerCountryMenuTest,
    ::testing::Values(
        CountryMenuExit{"Escape", R"json({ "at": 4, "type": "keys", "key": "escape" })json", "", false, false,
                        "[ViroDizazare input] keys escape: window \"Main television\", taken by \"countryMenu\""},
        CountryMenuExit{"TheEmailFormAndItsField",
                        R"json({ "at": 4, "type": "pointer", "action": "click", "view": "emailPhoneButton" },
                               { "at": 5, "type": "pointer", "action": "click", "view": "emailField" },
                               { "at": 5.5, "type": "keys", "text": "desk@example.com" })json",
                        "", true},
        CountryMenuExit{"AClickBesideTheCard",
                        R"json({ "at": 4, "type": "pointer", "action": "click", "display": 1, "x": 100, "y": 100 })json",
                        ""},
        CountryMenuExit{"CancelAndTheCardAgain",
                        R"json({ "at": 4, "type": "pointer", "action": "click", "view": "backButton" },
                               { "at": 5, "type": "pointer", "action": "click", "view": "hvSignInButton" })json",
                        ""},
        CountryMenuExit{"ASignInAndASignOut",
                        R"json({ "at": 8, "type": "signOut" })json",
                        R"(, "pairing": { "code": "482915", "pairAfterSeconds": 4 })", false, true}),
    [](const ::testing::TestParamInfo<CountryMenuExit>& info) { return std::string(info.param.name); });

// ---- The forgot-password page ----

// One answer of the partner's service to its password-reset page, and what the page then shows at two
// moments after "Forgot Password?" (clicked at 3 s): its parts as the window dump lists them.
struct ResetPageAnswer {
  const char* name;
  const char* partner;  // more of the scenario's partner account
  std::vector<std::pair<double, std::vector<std::string>>> shows;
};

void PrintTo(const ResetPageAnswer& answer, std::ostream* out) { *out << answer.name; }

class ForgotPasswordPageTest : public FirstHourFixture, public ::testing::WithParamInterface<ResetPageAnswer> {};

// The page tells what it is doing: while it loads, a spinner, whose page it is and how long it is given;
// once the service has answered, what its page says (that resetting a password is not offered here);
// when the service never answers, the time-out.
TEST_P(ForgotPasswordPageTest, ThePageShowsWhatItIsDoing) {
  const ResetPageAnswer& answer = GetParam();
  start(R"json([ { "at": 2, "type": "pointer", "action": "click", "view": "hvSignInButton" },
                 { "at": 3, "type": "pointer", "action": "click", "view": "forgotPasswordButton" } ])json",
        std::string(R"("autoLogin": false, "partner": { "phone": "7700900123", "country": "HK", "password": "pw")") +
            answer.partner + " }");
  for (const auto& [at, parts] : answer.shows) {
    runUntil(at);
    const std::string dump = television().window()->describe();
    for (const std::string& part : parts) EXPECT_NE(dump.find(part), std::string::npos) << at << " s: " << part << "\n" << dump;
    // Said in a room user's words: nothing of how the room is scripted.
    for (const char* developerWord : {"scenario", "simulated", "event"}) {
      EXPECT_EQ(dump.find(developerWord), std::string::npos) << at << " s: " << developerWord << "\n" << dump;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ForgotPasswordPageTest,
    ::testing::Values(
        ResetPageAnswer{"TheServiceAnswers", "",
                        {{4, {"webView {137, 180, 626, 660} \"Reset your password. On the partner's service this page asks "
                              "for the phone number",
                              "Resetting a password is not offered here: go back and sign in with the account's "
                              "password, or ask the room's administrator for it."}}}},
        ResetPageAnswer{"TheServiceNeverAnswers", R"(, "authorizationUnreachable": true)",
                        {{4, {"pageLoadSpinner", "pageLoadText {40, 290, 546, 56} \"Loading the page of api.zeduzad.us\u2026\"",
                              "\"The page has 30 s to answer.\""}},
                         {34, {"\"The page could not be loaded: The request timed out.\"",
                               "\"Go back and try again.\""}}}}),
    [](const ::testing::TestParamInfo<ResetPageAnswer>& info) { return std::string(info.param.name); });

// ---- The partner card after a sign-in ----

class FirstHourTest : public FirstHourFixture {};

// After a sign-in by e-mail and the room's sign-out, the card shows the e-mail account it keeps (its
// address, and the mask that stands for its token), and the phone form nothing that nobody typed: no
// password dots, and its sign-in button off.
TEST_F(FirstHourTest, AfterAnEMailSignInThePhoneFormHoldsNothingNobodyTyped) {
  start(R"json([ { "at": 2, "type": "pointer", "action": "click", "view": "hvSignInButton" },
             { "at": 3, "type": "pointer", "action": "click", "view": "emailPhoneButton" },
             { "at": 4, "type": "pointer", "action": "click", "view": "emailField" },
             { "at": 4.5, "type": "keys", "text": "desk@example.com" },
             { "at": 5, "type": "pointer", "action": "click", "view": "emailPasswordField" },
             { "at": 5.5, "type": "keys", "text": "partner-pw" },
             { "at": 6, "type": "pointer", "action": "click", "view": "loginInButton" },
             { "at": 10, "type": "signOut" },
             { "at": 20, "type": "pointer", "action": "click", "view": "emailPhoneButton" } ])json",
        R"("autoLogin": false, "partner": { "email": "desk@example.com", "phone": "7700900123", "country": "HK",
                                          "password": "partner-pw" })");
  ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn(); }, std::chrono::seconds(10)));
  ASSERT_TRUE(advanceUntil([&] { return !hub().isRoomLoggedOn() && partnerCard().isLoginState(); },
                           std::chrono::seconds(10)));
  ASSERT_FALSE(partnerCard().isPhoneLogin());
  EXPECT_EQ(partnerCard().card().field(Field::Email).text(), "desk@example.com");
  EXPECT_TRUE(partnerCard().isLoginButtonEnabled()) << "the kept e-mail account signs in with its token";
  runUntil(21);
  ASSERT_TRUE(partnerCard().isPhoneLogin());
  EXPECT_EQ(partnerCard().card().field(Field::PhoneNumber).text(), "Phone Number");
  EXPECT_EQ(partnerCard().card().field(Field::PhonePassword).text(), "Password") << "no password dots";
  EXPECT_FALSE(partnerCard().isLoginButtonEnabled());
}

// ---- Signage and the menu bar ----

// A menu choice is use of the room, as a key or a pointer move is: signage playing on the idle room
// stops, so the window chosen ("About Dova") is not left under it.
TEST_F(FirstHourTest, AMenuChoiceWhileSignagePlaysStopsTheSignage) {
  start(R"([ { "at": 20, "type": "menu", "item": "About Dova" } ])",
        R"("autoLogin": true, "webSettings": { "digital_signage_settings": { "ai": 5, "do": 3 },
             "digital_signage_playlist": [ { "contentId": "p1", "contentUrl": "https://signage.example.com/a",
                                              "type": 2, "duration": 20 } ] })");
  JRDigitalSignageManager* signage = hub().digitalSignageManager();
  ASSERT_NE(signage, nullptr);
  runUntil(19.5);
  ASSERT_TRUE(signage->isPlaying());
  runUntil(21.5);
  EXPECT_TRUE(log_.contains("[ViroDizazare input] menu \"Dova\", item \"About Dova\": action about:, acted"));
  EXPECT_FALSE(signage->isPlaying());
  JPLoginWindowController* shell = JPLoader::sharedInstance()->loginController();
  JPAboutWindowController* about = shell ? shell->aboutWindowController() : nullptr;
  ASSERT_TRUE(about && about->isWindowLoaded());
  EXPECT_TRUE(about->window()->isVisible());
}

// ---- The About box over the meeting-start countdown ----

// The About box that a person opens while the television shows a booking's countdown stands in front
// of the countdown's dimmed layer, not under it.
TEST_F(FirstHourTest, TheAboutBoxStandsInFrontOfTheMeetingCountdown) {
  std::ifstream in(std::string(ROOM_SOURCE_DIR) + "/host/scenarios/demo.json");
  std::stringstream demo;
  demo << in.rdbuf();
  std::string text = demo.str();
  const size_t events = text.find("\"events\": [");
  ASSERT_NE(events, std::string::npos);
  text.insert(events + std::string("\"events\": [").size(), R"json(
      { "at": 15, "type": "menu", "item": "About Dova" },)json");
  engine::sim::Scenario s;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(text, s, &error)) << error;
  engine_.loadScenario(std::move(s));
  startRoom();
  runUntil(15.5);
  JPLoginWindowController* shell = JPLoader::sharedInstance()->loginController();
  JPAboutWindowController* about = shell ? shell->aboutWindowController() : nullptr;
  ASSERT_TRUE(about && about->isWindowLoaded() && about->window()->isVisible());
  const auto stacked = appkit::Window::windowsInStackingOrder();
  const auto countdown = std::find_if(stacked.begin(), stacked.end(),
                                      [](const appkit::Window* w) { return w->title() == "Meeting alert"; });
  ASSERT_NE(countdown, stacked.end()) << "the booking's countdown shows";
  EXPECT_NE(std::find(countdown, stacked.end(), about->window()), stacked.end()) << "the About box is in front of it";
}

}  // namespace
}  // namespace room::test
