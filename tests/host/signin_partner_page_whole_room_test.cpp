// The partner's sign-in card and its web pages in the whole room, where they go wrong or off the
// usual road: the card's extension field and forgot-password page, the partner's service failing or
// answering without a text, the country list arriving again, the single sign-on page that never
// answers, and the saved account signing in again from the card. A person's clicks and keys and the
// service's answers come from the scenario through the host's stand-ins, on the manual clock; each
// test fails when the room's answer is cut.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/user_defaults.h"
#include "room/signin/login_main_view_controller.h"
#include "room/signin/pages/room_list_view_controller.h"
#include "room/signin/pages/zeduzad_login_card.h"
#include "room/signin/pages/zeduzad_login_view_ctr.h"
#include "room/signin/pages/zeduzad_web_pages.h"
#include "tests/host/signin_roads_fixture.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

class SignInPartnerPageTest : public SignInRoadsFixture {
 protected:
  JMZeduzadLoginViewCtr& card() { return *signIn().zeduzadLoginController(); }
  std::string fieldText(JMZeduzadLoginCard::Field field) { return card().card().field(field).text(); }
  static constexpr const char* kPartner =
      R"("partner": { "phone": "7700900123", "country": "HK", "password": "partner-pw" })";
};

// On the card: digits typed into the extension field (anything else dropped), the forgot-password
// link's page and its back button; the country list arriving once more leaves the busy overlay alone;
// the service's sign-in failure without a text of the partner's shows the network message.
TEST_F(SignInPartnerPageTest, TheCardsExtensionForgotPasswordPageAndTheServicesBareFailures) {
  // The room signed in with the partner account the last time.
  platform::UserDefaults::standard().set("LastLoginType", platform::Value("voduzo"));
  start(R"([ { "at": 2, "type": "pointer", "action": "click", "view": "hvSignInButton" },
             { "at": 3, "type": "pointer", "action": "click", "view": "extensionNumField" },
             { "at": 3.5, "type": "keys", "text": "12a3" },
             { "at": 4, "type": "pointer", "action": "click", "view": "forgotPasswordButton" },
             { "at": 5, "type": "pointer", "action": "click", "view": "backButton" },
             { "at": 6, "type": "appEvent", "code": 76, "result": 0 },
             { "at": 7, "type": "appEvent", "code": 0, "result": 1000 } ])",
        std::string(R"("autoLogin": false, )") + kPartner);
  runUntil(2.5);
  ASSERT_EQ(signIn().selectedTab(), JMLoginMainViewController::kTabZeduzad);
  ASSERT_TRUE(card().isPhoneLogin());
  runUntil(3.8);
  EXPECT_EQ(fieldText(JMZeduzadLoginCard::Field::Extension), "123");

  runUntil(4.5);
  EXPECT_EQ(signIn().selectedTab(), JMLoginMainViewController::kTabForgetPassword);
  EXPECT_TRUE(log_.contains("[JMRZeduzadForgetPasswordViewController didFinishLoadForFrame:]"));
  runUntil(5.5);
  EXPECT_EQ(signIn().selectedTab(), JMLoginMainViewController::kTabZeduzad);

  const int overlaysEnded = logCount("[JMRoomMainVideoController stopConnectHVView]");
  runUntil(6.5);
  EXPECT_TRUE(log_.contains("ptEvent = 76"));
  EXPECT_EQ(logCount("[JMRoomMainVideoController stopConnectHVView]"), overlaysEnded);

  ASSERT_EQ(card().errorText(), std::nullopt);
  runUntil(7.5);
  EXPECT_EQ(card().errorText(), std::optional<std::string>(JMZeduzadLoginViewCtr::kNetworkError));
  EXPECT_EQ(signIn().selectedTab(), JMLoginMainViewController::kTabZeduzad);
}

// The room signs in by itself with the partner account's stored token and the service refuses it:
// a final reason gives the card back and tells the room's setup, with the partner's error or the
// network text by reason; any other reason only shows the card's error (none for an unknown one), and
// the room goes on waiting for the engine's next try, which signs it in.
TEST_F(SignInPartnerPageTest, TheServicesRefusalOfTheAutomaticSignInIsFinalOrPassesByItsReason) {
  struct Case {
    const char* failure;
    bool final;
    std::optional<std::string> error;
  };
  const Case cases[] = {
      {R"({ "result": 1001, "errorKind": 4, "errorCode": "ZE4031" })", true,
       "Only user with Rooms Access permission can log in, please contact IT admin for help.Error Code:ZE4031"},
      {R"({ "result": 5003 })", false, JMZeduzadLoginViewCtr::kNetworkError},
      {R"({ "result": 1003, "retryAfterSeconds": 10 })", false, std::string()},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failure);
    if (!std::exchange(first, false)) restart();
    platform::UserDefaults::standard().set("LastLoginType", platform::Value("voduzo"));
    start("[]", std::string(R"("autoLogin": true, "account": { "signInFailures": [ )") + c.failure + " ] }, " +
                    kPartner);
    runUntil(6);
    EXPECT_TRUE(log_.contains("[SimEngine] the service refuses the sign-in with "));
    EXPECT_FALSE(hub().isRoomLoggedOn());
    EXPECT_EQ(log_.contains("[JRNewSetupHelper onDovaBoxLogInFailed], reason = "), c.final);
    EXPECT_EQ(card().errorText(), c.error);
    // The engine that tries its automatic sign-in again signs the waiting room in.
    runUntil(20);
    EXPECT_EQ(hub().isRoomLoggedOn(), std::string(c.failure).find("retryAfterSeconds") != std::string::npos);
  }
}

// The single sign-on page whose service never answers: left alone it gives up after its 30 s and the
// card shows why; its back button returns to the card at once, without an error, and the page opened
// again drops the load still waiting without showing it as a failure.
TEST_F(SignInPartnerPageTest, TheSignOnPageThatNeverAnswersTimesOutOrIsLeftByItsBackButton) {
  for (const bool back : {false, true}) {
    SCOPED_TRACE(back ? "back button" : "left alone");
    if (back) restart();
    start(back ? R"([ { "at": 2, "type": "pointer", "action": "click", "view": "hvSignInButton" },
                      { "at": 3, "type": "pointer", "action": "click", "view": "ssoButton" },
                      { "at": 6, "type": "pointer", "action": "click", "view": "backButton" },
                      { "at": 7, "type": "pointer", "action": "click", "view": "ssoButton" } ])"
               : R"([ { "at": 2, "type": "pointer", "action": "click", "view": "hvSignInButton" },
                      { "at": 3, "type": "pointer", "action": "click", "view": "ssoButton" } ])",
          R"("autoLogin": false, "partner": { "authorizationUnreachable": true })");
    runUntil(5);
    ASSERT_EQ(signIn().selectedTab(), JMLoginMainViewController::kTabSSO);
    EXPECT_TRUE(card().hasPendingWebFlow());
    if (back) {
      runUntil(6.5);
      EXPECT_EQ(signIn().selectedTab(), JMLoginMainViewController::kTabZeduzad);
      EXPECT_EQ(card().errorText(), std::nullopt);
      // Opened again, the page's new load cancels the one still waiting: that is no failure to show.
      runUntil(8);
      EXPECT_TRUE(log_.contains("code = -999"));
      EXPECT_EQ(signIn().selectedTab(), JMLoginMainViewController::kTabSSO);
      EXPECT_EQ(card().errorText(), std::nullopt);
    } else {
      runUntil(32.5);
      EXPECT_EQ(signIn().selectedTab(), JMLoginMainViewController::kTabSSO);
      runUntil(34);
      EXPECT_TRUE(log_.contains("[JMRZeduzadSSOLoginViewController didFailProvisionalLoadWithError:]"));
      EXPECT_EQ(signIn().selectedTab(), JMLoginMainViewController::kTabZeduzad);
      EXPECT_TRUE(card().errorText().has_value());
      EXPECT_FALSE(card().hasPendingWebFlow());
    }
  }
}

// The single sign-on page answered with the partner's code: the page shows that it is signing in, the
// room signs in with the code as the partner account, and the page's overlay goes. A redirect whose
// state is not the one the room asked with (another flow's, or a forged one) is ignored: nothing signs
// in and the page stays. A redirect carrying an error besides the code signs in with the code.
TEST_F(SignInPartnerPageTest, TheSignOnPagesCodeSignsTheRoomInOnlyWithTheRoomsOwnState) {
  bool first = true;
  for (const char* answer : {"code", "wrong_state", "codeAndError"}) {
    SCOPED_TRACE(answer);
    const bool ownState = std::string(answer) != "wrong_state";
    if (!first) restart();
    first = false;
    start(R"([ { "at": 2, "type": "pointer", "action": "click", "view": "hvSignInButton" },
               { "at": 3, "type": "pointer", "action": "click", "view": "ssoButton" } ])",
          std::string(
              R"("autoLogin": false, "timing": { "signInMs": 1500 }, "partner": { "authCode": "partner-code-5150")") +
              R"(, "authorizationAnswer": ")" + answer + R"(" })");
    const int attempts = engine_.record().signInAttempts;
    runUntil(3.8);
    EXPECT_TRUE(log_.contains("[SimEngine] the partner's authorisation redirects to"));
    EXPECT_EQ(log_.contains("[JMZeduzadLoginViewCtr loginWithAuthCode], flow = 1"), ownState);
    EXPECT_EQ(log_.contains("a code without a matching sign-in flow, ignored"), !ownState);
    EXPECT_EQ(!signIn().ssoLoginController()->connectView().isHidden(), ownState);
    EXPECT_FALSE(hub().isRoomLoggedOn());
    runUntil(6);
    EXPECT_EQ(hub().isRoomLoggedOn(), ownState);
    EXPECT_EQ(engine_.record().signInAttempts, attempts + (ownState ? 1 : 0));
    EXPECT_TRUE(signIn().ssoLoginController()->connectView().isHidden());
    if (ownState) {
      EXPECT_EQ(engine_.record().loginType, 98);
      EXPECT_EQ(card().errorText(), std::nullopt);
    } else {
      EXPECT_EQ(signIn().selectedTab(), JMLoginMainViewController::kTabSSO);
      EXPECT_TRUE(card().hasPendingWebFlow());
    }
    EXPECT_FALSE(log_.contains("partner-code-5150"));
  }
}

// A person signs the room in through the card by phone (Hong Kong, 7700900123) and signs it out at 10 s,
// so the card then shows that saved account: the opening of a scenario's event list.
constexpr const char* kSignedInThroughTheCardAndOut =
    R"json([ { "at": 2, "type": "pointer", "action": "click", "view": "hvSignInButton" },
             { "at": 3, "type": "pointer", "action": "click", "view": "countrySelectButton" },
             { "at": 4, "type": "pointer", "action": "click", "view": "countryMenuItem", "title": "Hong Kong (+852)" },
             { "at": 5, "type": "pointer", "action": "click", "view": "phoneNumField" },
             { "at": 5.5, "type": "keys", "text": "7700900123" },
             { "at": 6, "type": "pointer", "action": "click", "view": "phonePasswordField" },
             { "at": 6.5, "type": "keys", "text": "partner-pw" },
             { "at": 7, "type": "pointer", "action": "click", "view": "loginInButton" },
             { "at": 10, "type": "pointer", "action": "click", "view": "signOutViroDizazare" },)json";

// The room signed in through the card and signed out again: the card shows the saved account (its
// number, its password masked); the partner's API server failing shows the network message on it,
// and the person's sign-in then uses the token kept for that account, never a password.
TEST_F(SignInPartnerPageTest, AfterTheApiServerFailsTheSavedAccountSignsInAgainWithItsToken) {
  start(std::string(kSignedInThroughTheCardAndOut) + R"json(
             { "at": 13, "type": "appEvent", "code": 75, "result": 0 },
             { "at": 15, "type": "pointer", "action": "click", "view": "loginInButton" } ])json",
        std::string(R"("autoLogin": false, )") + kPartner);
  runUntil(9.5);
  ASSERT_TRUE(hub().isRoomLoggedOn());
  runUntil(12.5);
  ASSERT_FALSE(hub().isRoomLoggedOn());
  EXPECT_EQ(fieldText(JMZeduzadLoginCard::Field::PhoneNumber), "7700900123");
  // One dot a character of the mask (6 of them, 3 bytes each).
  EXPECT_EQ(fieldText(JMZeduzadLoginCard::Field::PhonePassword).size(), 18u);
  EXPECT_EQ(card().errorText(), std::nullopt);

  runUntil(13.5);
  EXPECT_TRUE(log_.contains("ptEvent = 75"));
  EXPECT_EQ(card().errorText(), std::optional<std::string>(JMZeduzadLoginViewCtr::kNetworkError));
  EXPECT_EQ(signIn().selectedTab(), JMLoginMainViewController::kTabZeduzad);
  EXPECT_TRUE(card().isLoginButtonEnabled());
  EXPECT_FALSE(hub().isRoomLoggedOn());

  const int tokenSignIns = logCount("[JMZeduzadLoginViewCtr loginZeduzad:] with the stored token");
  const int phoneSignIns = logCount("[JMZeduzadLoginViewCtr loginZeduzad:] by phone");
  runUntil(15.5);
  EXPECT_EQ(logCount("[JMZeduzadLoginViewCtr loginZeduzad:] with the stored token"), tokenSignIns + 1);
  EXPECT_EQ(logCount("[JMZeduzadLoginViewCtr loginZeduzad:] by phone"), phoneSignIns);
  EXPECT_TRUE(card().isConnecting());
  runUntil(18);
  EXPECT_TRUE(hub().isRoomLoggedOn());
  EXPECT_EQ(engine_.record().loginType, 98);
}

// The saved account shown on the card with its password masked, and the person changes only the
// extension: the press sends the fields as they stand, mask and all, the service refuses them, and the
// card shows the service's answer instead of leaving the press without any.
TEST_F(SignInPartnerPageTest, TheSavedAccountWithAChangedExtensionSendsItsFieldsAndShowsTheRefusal) {
  start(std::string(kSignedInThroughTheCardAndOut) + R"json(
             { "at": 13, "type": "pointer", "action": "click", "view": "extensionNumField" },
             { "at": 13.5, "type": "keys", "text": "5" },
             { "at": 14, "type": "pointer", "action": "click", "view": "loginInButton" } ])json",
        std::string(R"("autoLogin": false, )") + kPartner);
  runUntil(12.5);
  ASSERT_FALSE(hub().isRoomLoggedOn());
  ASSERT_EQ(fieldText(JMZeduzadLoginCard::Field::PhoneNumber), "7700900123");
  ASSERT_EQ(fieldText(JMZeduzadLoginCard::Field::PhonePassword).size(), 18u);
  runUntil(13.8);
  ASSERT_EQ(fieldText(JMZeduzadLoginCard::Field::Extension), "5");

  const int tokenSignIns = logCount("[JMZeduzadLoginViewCtr loginZeduzad:] with the stored token");
  const int phoneSignIns = logCount("[JMZeduzadLoginViewCtr loginZeduzad:] by phone");
  runUntil(14.2);
  EXPECT_EQ(logCount("[JMZeduzadLoginViewCtr loginZeduzad:] by phone"), phoneSignIns + 1);
  EXPECT_EQ(logCount("[JMZeduzadLoginViewCtr loginZeduzad:] with the stored token"), tokenSignIns);
  runUntil(18);
  EXPECT_FALSE(hub().isRoomLoggedOn());
  EXPECT_FALSE(card().isConnecting());
  ASSERT_TRUE(card().errorText().has_value());
  EXPECT_NE(card().errorText()->find("The phone number or password is incorrect."), std::string::npos)
      << *card().errorText();
  EXPECT_EQ(signIn().selectedTab(), JMLoginMainViewController::kTabZeduzad);
  // The mask went out as the password; nothing of the account's real password was sent or logged.
  EXPECT_FALSE(log_.contains("partner-pw"));
}

using SignInRoomPickerTest = SignInPartnerPageTest;

// The room picker: a click on the list below its rows or between two rows selects nothing, and NEXT
// without a selection does nothing; the room chosen stays chosen when the service offers its rooms
// again in another order, and NEXT then tells the service that room.
TEST_F(SignInRoomPickerTest, ClicksOutsideTheRowsChooseNothingAndTheChoiceOutlivesANewList) {
  start(R"([ { "at": 2, "type": "roomList", "rooms": [
               { "name": "Boardroom", "email": "board@rooms.example.com", "displayName": "Boardroom 4F" },
               { "name": "Aurora", "email": "aurora@rooms.example.com", "displayName": "Aurora" } ] },
             { "at": 3, "type": "pointer", "action": "click", "view": "tableView" },
             { "at": 3.2, "type": "pointer", "action": "click", "display": 1, "x": 960, "y": 734 },
             { "at": 3.5, "type": "pointer", "action": "click", "view": "okButton" },
             { "at": 4, "type": "pointer", "action": "click", "view": "title", "title": "Boardroom 4F" },
             { "at": 5, "type": "roomList", "rooms": [
               { "name": "Annex", "email": "annex@rooms.example.com", "displayName": "Annex" },
               { "name": "Aurora", "email": "aurora@rooms.example.com", "displayName": "Aurora" },
               { "name": "Boardroom", "email": "board@rooms.example.com", "displayName": "Boardroom 4F" } ] },
             { "at": 6, "type": "pointer", "action": "click", "view": "okButton" } ])",
        R"("autoLogin": false)");
  runUntil(2.5);
  ASSERT_TRUE(signIn().isShowingRoomList());
  JMRLoginRoomListViewController& picker = *signIn().roomListController();
  runUntil(3.8);
  // The second click lands in the 16 points between the two rows: on a 1080-point display the list's
  // top is at 820 points, the first row 16 points below it, each row 62 points high.
  EXPECT_EQ(logCount("view \"tableView\", acted"), 2);
  EXPECT_EQ(picker.selectedRow(), std::nullopt);
  EXPECT_FALSE(picker.isNextEnabled());
  EXPECT_TRUE(engine_.record().selectedRooms.empty());

  runUntil(4.5);
  EXPECT_EQ(picker.selectedRow(), std::optional<size_t>(1));
  ASSERT_TRUE(picker.selectedRoomItem().has_value());
  EXPECT_EQ(picker.selectedRoomItem()->roomEmail, "board@rooms.example.com");

  runUntil(5.5);
  ASSERT_EQ(picker.roomListForShow().size(), 3u);
  EXPECT_EQ(picker.selectedRow(), std::optional<size_t>(2));
  EXPECT_TRUE(picker.isNextEnabled());
  runUntil(6.5);
  EXPECT_EQ(engine_.record().selectedRooms, (std::vector<std::string>{"board@rooms.example.com"}));

  // A room already signed in has nothing to choose: the rooms offered leave its screen alone.
  restart();
  start(R"([ { "at": 5, "type": "roomList", "rooms": [
               { "name": "Aurora", "email": "aurora@rooms.example.com", "displayName": "Aurora" } ] } ])",
        R"("autoLogin": true)");
  runUntil(4.5);
  ASSERT_TRUE(hub().isRoomLoggedOn());
  ASSERT_TRUE(signIn().view()->isHidden());
  runUntil(6);
  EXPECT_TRUE(log_.contains("[JMRoomPTLoginUtilsHelper onRoomListReady4Login:], rooms = 1"));
  EXPECT_FALSE(signIn().isShowingRoomList());
  EXPECT_TRUE(signIn().roomListController()->roomList().empty());
  EXPECT_TRUE(signIn().view()->isHidden());
  EXPECT_TRUE(hub().isRoomLoggedOn());
}

}  // namespace
}  // namespace room::test
