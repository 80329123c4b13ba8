// A person's first hour with the room, in the whole room: the real hub on the simulated engine with the
// host's meeting window and the host's stand-in for a person, on the manual clock. Each action comes
// from the scenario's "pointer", "keys" and "menu" events (or the service's own events), as a person
// and the service produce them.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/appkit/canvas.h"
#include "platform/appkit/window.h"
#include "room/screens/television/main_video_controller.h"
#include "room/signin/login_main_view_controller.h"
#include "room/signin/pages/zeduzad_login_view_ctr.h"
#include "support/log_capture.h"
#include "tests/host/person_room_fixture.h"

namespace room::test {
namespace {

using Field = JMZeduzadLoginCard::Field;

class FirstHourFixture : public PersonRoomFixture {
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
  if (exit.typedIntoEmail) {
    EXPECT_FALSE(partnerCard().isPhoneLogin());
    EXPECT_EQ(partnerCard().card().field(Field::Email).text(), "desk@example.com");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Exits, PartnerCountryMenuTest,
    ::testing::Values(
        CountryMenuExit{"Escape", R"json({ "at": 4, "type": "keys", "key": "escape" })json", ""},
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

}  // namespace
}  // namespace room::test
