// A person at the room's displays, in the whole room: the real hub on the simulated engine with the
// host's meeting window and the host's stand-in for a person, on the manual clock. Every action comes
// from a scenario's "pointer" or "keys" event (or the service's "roomList") that the engine plays and
// the host hands to the window system stand-in; each test fails when that producer is cut.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/api/user_profile_api.h"
#include "engine/sim/scenario.h"
#include "host/person_input.h"
#include "platform/appkit/accessibility.h"
#include "platform/appkit/application.h"
#include "platform/appkit/canvas.h"
#include "platform/appkit/events.h"
#include "platform/appkit/window.h"
#include "platform/foundation/user_defaults.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/module/loader.h"
#include "room/module/whole_room_fixture.h"
#include "room/operations/passcode_warning.h"
#include "room/operations/room_idle_status_helper.h"
#include "room/screens/television/main_video_controller.h"
#include "room/screens/television/meeting_list_view_controller.h"
#include "room/shell/about_window_controller.h"
#include "room/shell/login_window_controller.h"
#include "room/shell/setting_window_controller.h"
#include "room/signin/login_main_view_controller.h"
#include "room/signin/pages/room_list_view_controller.h"
#include "room/signin/pages/zeduzad_login_view_ctr.h"
#include "support/log_capture.h"
#include "tests/host/person_room_fixture.h"
#include "tests/room/operations/passcode_prompt_layout.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

class PersonInputTest : public PersonRoomFixture {
 protected:
  void SetUp() override {
    PersonRoomFixture::SetUp();
    appkit::Application::shared().setTerminateHandler([this](const void*) { ++terminations_; });
    appkit::Application::shared().setOpenURLHandler([this](const std::string& url) {
      opened_.push_back(url);
      return true;
    });
  }
  void TearDown() override {
    appkit::Application::shared().setTerminateHandler(nullptr);
    appkit::Application::shared().setOpenURLHandler(nullptr);
    PersonRoomFixture::TearDown();
  }

  JMRoomMainVideoController& television() { return *hub().mainVideoController(); }
  // The main television as the window dump shows it.
  std::string televisionDump() { return television().window()->describe(); }
  static std::string text(const char* key) { return JPBundleHelper::sharedInstance()->localizedString(key, ""); }

  LogCapture log_;
  int terminations_ = 0;
  std::vector<std::string> opened_;
};

// Moving the pointer is use of the mouse: the signed-in room shows its exit and sign-out buttons and
// the cursor; 3 s after the last movement the watcher reports the pause, and the buttons and the cursor
// hide again.
TEST_F(PersonInputTest, MovingThePointerShowsTheButtonsUntilItRestsThreeSeconds) {
  start(R"([ { "at": 5, "type": "pointer", "action": "move", "display": 1, "x": 960, "y": 540 },
             { "at": 6, "type": "pointer", "action": "move", "display": 1, "x": 700, "y": 300 } ])");
  runUntil(4.9);
  ASSERT_TRUE(hub().isRoomLoggedOn());
  // Sign-in hid the cursor; nobody has used the mouse yet.
  EXPECT_TRUE(appkit::Cursor::isHiddenUntilMouseMoves());
  EXPECT_EQ(televisionDump().find("exitViroDizazare"), std::string::npos) << televisionDump();

  runUntil(5.3);
  EXPECT_FALSE(appkit::Cursor::isHiddenUntilMouseMoves());
  EXPECT_EQ(appkit::Cursor::location(), (appkit::Point{960, 540}));
  EXPECT_NE(televisionDump().find("exitViroDizazare {1660, 16, 220, 64} \"Exit\""), std::string::npos)
      << televisionDump();
  EXPECT_NE(televisionDump().find("signOutViroDizazare {40, 16, 220, 64} \"Sign Out\""), std::string::npos)
      << televisionDump();
  EXPECT_TRUE(log_.contains("[ViroDizazare input] move on display 1 at {960, 540}: window \"Main television\""));

  // The second movement starts the pause again: still shown 3 s after the first.
  runUntil(8.5);
  EXPECT_FALSE(log_.contains("[JMPMouseMoveEvnentHelper onMousePaused]"));
  EXPECT_NE(televisionDump().find("exitViroDizazare"), std::string::npos);
  runUntil(9.5);
  EXPECT_TRUE(log_.contains("[JMPMouseMoveEvnentHelper onMousePaused]"));
  EXPECT_EQ(televisionDump().find("exitViroDizazare"), std::string::npos) << televisionDump();
  EXPECT_EQ(televisionDump().find("signOutViroDizazare"), std::string::npos);
  EXPECT_TRUE(appkit::Cursor::isHiddenUntilMouseMoves());
}

// On the sign-in pages the exit button that the mouse brought up stays after the pause, and the
// cursor with it.
TEST_F(PersonInputTest, TheSignInPagesKeepTheExitButtonAfterThePause) {
  start(R"([ { "at": 2, "type": "pointer", "action": "move", "x": 100, "y": 100 } ])", R"("autoLogin": false)");
  runUntil(6);
  EXPECT_TRUE(log_.contains("[JMPMouseMoveEvnentHelper onMousePaused]"));
  EXPECT_NE(televisionDump().find("exitViroDizazare"), std::string::npos) << televisionDump();
  EXPECT_FALSE(appkit::Cursor::isHiddenUntilMouseMoves());
}

// Mouse use counts as room activity: outside the operation hours the idle room goes black after 18
// minutes, and a person moving the mouse wakes it.
TEST_F(PersonInputTest, MovingThePointerWakesTheRoomOutsideItsHours) {
  start(R"([ { "at": 1200, "type": "pointer", "action": "move", "x": 960, "y": 540 } ])",
        R"("autoLogin": true, "operationTime": { "start": 0, "end": 86399999, "options": 7, "days": 0 })");
  auto blackScreenShows = [] {
    for (appkit::Window* w : appkit::Window::windows()) {
      if (w->title() == "Black screen" && w->isVisible()) return true;
    }
    return false;
  };
  ASSERT_TRUE(advanceUntil(blackScreenShows, 1190s, 1s)) << "the idle room never went black";
  EXPECT_FALSE(log_.contains("-[JROperationTimeHelper dismissBlackScreen]"));
  ASSERT_TRUE(advanceUntil([&] { return !blackScreenShows(); }, 120s, 1s)) << "the mouse did not wake the room";
  EXPECT_TRUE(log_.contains("-[JROperationTimeHelper dismissBlackScreen]"));
}

// Another application brought to the front just as the room turns idle outside its hours: the room
// does not black out the display under it (the televisions still go to standby).
TEST_F(PersonInputTest, AnotherApplicationInFrontIsNotBlackedOutOutsideTheHours) {
  start(R"([ { "at": 1080, "type": "hostNotice", "notice": "applicationResignsActive" } ])",
        R"("autoLogin": true, "operationTime": { "start": 0, "end": 86399999, "options": 7, "days": 0 })");
  runUntil(1082.9);
  ASSERT_TRUE(log_.contains("-[JROperationTimeHelper drawBlackScreen]")) << "the room never turned idle";
  EXPECT_TRUE(log_.contains("The App is not active, didn't show black screen"));
  for (appkit::Window* w : appkit::Window::windows()) {
    EXPECT_FALSE(w->title() == "Black screen" && w->isVisible()) << "the display was blacked out";
  }
}

// The exit button of a room with a passcode opens the passcode prompt, the right way up, with its
// field taking the keys; the right passcode typed and confirmed with Return quits the room
// application.
TEST_F(PersonInputTest, TheExitButtonAsksForThePasscodeThatQuitsTheRoom) {
  start(R"([ { "at": 5, "type": "pointer", "action": "click", "view": "exitViroDizazare" },
             { "at": 6, "type": "keys", "text": "2468", "key": "return" } ])",
        R"("autoLogin": true, "room": { "name": "Aurora", "passcode": "2468" })");
  runUntil(5.5);
  JMPPasscodeWarning& prompt = *hub().passcodeWarning();
  ASSERT_TRUE(prompt.isWarningWindowOpen());
  EXPECT_EQ(prompt.warningType(), 1);
  EXPECT_TRUE(prompt.window()->isKeyWindow());
  EXPECT_EQ(prompt.window()->firstResponder(), &prompt.passcodeField());
  expectThePromptReadsDownwards(*prompt.window(), false);
  EXPECT_EQ(terminations_, 0);
  EXPECT_TRUE(log_.contains(
      "[ViroDizazare input] click on \"exitViroDizazare\" on display 1 at {1770, 48}: window \"Main television\", "
      "view \"exitViroDizazare\", acted"));

  runUntil(6.5);
  EXPECT_EQ(terminations_, 1);
  EXPECT_TRUE(log_.inOrder({"[JMPPasscodeWarning showTerminateAppWarning]", "[JMPPasscodeWarning onApply:]",
                            "[JMPPasscodeWarning responseExitingApp]"}));
  EXPECT_TRUE(
      log_.contains("[ViroDizazare input] keys 4 characters and return: window \"Passcode\", field \"passcode\""));
  // The passcode itself never reaches the log.
  EXPECT_FALSE(log_.contains("2468"));
  EXPECT_FALSE(prompt.isWarningWindowOpen());
}

// The menu's About box goes away the ways a person expects: its close button, Escape, and the room's
// own activity taking the front (a meeting starting), which stops the application being active.
TEST_F(PersonInputTest, TheAboutBoxClosesByItsButtonByEscapeAndWhenAMeetingStarts) {
  start(R"([ { "at": 2, "type": "menu", "item": "About Dova" },
             { "at": 3, "type": "pointer", "action": "click", "view": "closeButton", "window": "AboutWindow" },
             { "at": 4, "type": "menu", "item": "About Dova" },
             { "at": 5, "type": "keys", "key": "escape" },
             { "at": 6, "type": "menu", "item": "About Dova" } ])",
        R"("autoLogin": true, "meetings": [ { "number": 81234567890, "topic": "Weekly product sync" } ])");
  auto about = [] {
    JPLoginWindowController* shell = JPLoader::sharedInstance()->loginController();
    JPAboutWindowController* box = shell ? shell->aboutWindowController() : nullptr;
    return box && box->isWindowLoaded() ? box->window() : nullptr;
  };
  runUntil(2.5);
  ASSERT_NE(about(), nullptr);
  EXPECT_TRUE(about()->isVisible());
  EXPECT_GT(about()->level(), television().window()->level());
  runUntil(3.5);
  EXPECT_FALSE(about()->isVisible()) << "the close button closes it";
  runUntil(4.5);
  EXPECT_TRUE(about()->isVisible());
  runUntil(5.5);
  EXPECT_FALSE(about()->isVisible()) << "Escape closes it";
  runUntil(6.5);
  ASSERT_TRUE(about()->isVisible());
  int32_t error = 0;
  ASSERT_TRUE(engine_.JoinMeetingByNumber(error, "Aurora", 81234567890, "", 0, 0)) << error;
  ASSERT_TRUE(advanceUntil([&] { return window_.meeting().running() && hub().isMeetingInProgress(); }, 10s));
  EXPECT_FALSE(about()->isVisible()) << "the meeting taking the front hides it";
  EXPECT_TRUE(appkit::Application::shared().isActive()) << "the televisions take the front again";
}

// A window a person opens stands above the televisions: the settings window that the meeting
// window's settings button opens takes the click on its speaker test, which plays.
TEST_F(PersonInputTest, TheSettingsWindowsSpeakerTestTakesAPersonsClick) {
  start(R"([ { "at": 3, "type": "hostNotice", "notice": "openSettings", "value": 1 },
             { "at": 4, "type": "pointer", "action": "click", "view": "speakerTestButton" } ])");
  runUntil(3.5);
  JPSettingWindowController* settings = JPLoader::sharedInstance()->loginController()->settingWindowController();
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(settings->window()->isVisible());
  EXPECT_FALSE(settings->isSpeakerTesting());
  runUntil(4.5);
  EXPECT_TRUE(log_.contains("view \"speakerTestButton\", acted")) << "the click reached the settings window";
  EXPECT_TRUE(settings->isSpeakerTesting());
}

// The portal's display-meeting-list setting decides whether the idle main television lists today's
// meetings or shows the user guide instead; the portal turning it off reaches the running room.
TEST_F(PersonInputTest, ThePortalsMeetingListSettingShowsOrHidesTheTelevisionsList) {
  engine::sim::Scenario s = demoScenario();
  s.events.clear();
  // No upcoming-meeting alert takes the list's place on the television, nor starts a meeting.
  s.roomOptions |= uint64_t{1} << 26;
  s.accountOptionsA |= uint64_t{1} << 39;
  s.accountOptionsB &= ~(uint64_t{1} << 48);
  engine::sim::ScenarioEvent off;
  off.atMs = 20000;
  off.type = "settingsChange";
  off.webSettings["jr_display_meeting_list"] = "false";
  s.events.push_back(off);
  engine_.loadScenario(std::move(s));
  startRoom();
  MeetingListViewController* list = television().meetingListViewController();
  ASSERT_NE(list, nullptr);
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "list on" : "list off");
    runUntil(shown ? 15 : 25);
    ASSERT_TRUE(hub().isRoomLoggedOn());
    ASSERT_GT(list->numberOfRowsInTableView(), 0u);
    EXPECT_EQ(!list->listPanel().isHiddenOrHasHiddenAncestor(), shown);
    EXPECT_EQ(!list->userGuide().isHiddenOrHasHiddenAncestor(), !shown);
  }
}

// Without a passcode the exit button quits at once.
TEST_F(PersonInputTest, TheExitButtonOfARoomWithoutPasscodeQuitsAtOnce) {
  start(R"([ { "at": 5, "type": "pointer", "action": "click", "view": "exitViroDizazare" } ])");
  runUntil(5.5);
  EXPECT_EQ(terminations_, 1);
  EXPECT_FALSE(hub().passcodeWarning()->isWarningWindowOpen());
}

// The sign-out button asks for the passcode too: a wrong one shows the error and keeps the prompt
// open with what was typed; deleted and typed right, the OK button signs the room out.
TEST_F(PersonInputTest, TheSignOutButtonSignsOutOnceThePasscodeIsRight) {
  start(R"([ { "at": 5, "type": "pointer", "action": "click", "view": "signOutViroDizazare" },
             { "at": 6, "type": "keys", "text": "1357", "key": "return" },
             { "at": 7, "type": "keys", "key": "delete" }, { "at": 7.1, "type": "keys", "key": "delete" },
             { "at": 7.2, "type": "keys", "key": "delete" }, { "at": 7.3, "type": "keys", "key": "delete" },
             { "at": 8, "type": "keys", "text": "2468" },
             { "at": 9, "type": "pointer", "action": "click", "view": "okBtn", "window": "Passcode" } ])",
        R"("autoLogin": true, "room": { "name": "Aurora", "passcode": "2468" })");
  runUntil(6.5);
  JMPPasscodeWarning& prompt = *hub().passcodeWarning();
  ASSERT_TRUE(prompt.isWarningWindowOpen());
  EXPECT_EQ(prompt.warningType(), 2);
  EXPECT_EQ(prompt.passcodeField().text(), "\u2022\u2022\u2022\u2022");
  EXPECT_NE(prompt.window()->describe().find("errorInfo"), std::string::npos) << prompt.window()->describe();
  EXPECT_EQ(prompt.errorInfo().text(), text("PASSCODE_ERROR_MESSAGE"));
  expectThePromptReadsDownwards(*prompt.window(), true);
  EXPECT_TRUE(hub().isRoomLoggedOn());

  runUntil(7.5);
  EXPECT_EQ(prompt.passcodeField().text(), "");
  runUntil(12);
  EXPECT_FALSE(prompt.isWarningWindowOpen());
  EXPECT_FALSE(hub().isRoomLoggedOn());
  EXPECT_TRUE(log_.inOrder({"[JMPPasscodeWarning showSignOutWarning]", "[JMPPasscodeWarning responseSigningOut]",
                            "[JMRoomMainVideoController onDovaBoxLogoutFinshed]"}));
  EXPECT_EQ(terminations_, 0);
}

// Typing is use of the room as moving the mouse is: a person who clicks Sign Out and then types the
// passcode slowly keeps the room from counting as idle (which starts signage over the prompt).
TEST_F(PersonInputTest, KeysTypedAfterTheLastClickKeepTheRoomFromBeingIdle) {
  start(R"([ { "at": 5, "type": "pointer", "action": "click", "view": "signOutViroDizazare" },
             { "at": 7, "type": "keys", "text": "2" }, { "at": 9, "type": "keys", "text": "4" },
             { "at": 11, "type": "keys", "text": "6" }, { "at": 13, "type": "keys", "text": "8" } ])",
        R"("autoLogin": true, "room": { "name": "Aurora", "passcode": "2468" })");
  runUntil(5.5);
  ASSERT_TRUE(hub().passcodeWarning()->isWarningWindowOpen());
  runUntil(13.5);
  ASSERT_EQ(hub().passcodeWarning()->passcodeField().text(), "\u2022\u2022\u2022\u2022");
  JRRoomIdleStatusHelper* idle = hub().roomIdleStatusHelper();
  ASSERT_NE(idle, nullptr);
  EXPECT_LT(idle->getJRIdleInterval(), 1.0) << "idle since the click, 8.5 s ago, as if nobody typed";
}

// The Google button of the sign-in page signs in with the stored Google token, or opens Google's
// sign-in in the browser when there is none.
TEST_F(PersonInputTest, TheGoogleButtonSignsInWithTheStoredTokenOrOpensTheBrowser) {
  for (const bool withToken : {true, false}) {
    SCOPED_TRACE(withToken ? "stored token" : "no token");
    if (!withToken) {
      TearDown();
      SetUp();
      ran_ = {};
    }
    // The page's button is in the middle of the display: where a person clicks first.
    start(R"([ { "at": 2, "type": "pointer", "action": "click", "display": 1, "x": 960, "y": 540 } ])",
          withToken ? R"("autoLogin": false, "account": { "googleRefreshToken": "sim-google-refresh" })"
                    : R"("autoLogin": false)");
    runUntil(6);
    EXPECT_TRUE(log_.contains("view \"loginButton\", acted"));
    EXPECT_EQ(hub().isRoomLoggedOn(), withToken);
    EXPECT_EQ(engine_.record().loginType, withToken ? 2 : 100);
    ASSERT_EQ(opened_.size(), withToken ? 0u : 1u);
    if (!withToken) {
      EXPECT_EQ(opened_.front().rfind("https://", 0), 0u) << opened_.front();
    }
  }
}

// The partner sign-in: its button brings up the card, the arrow beside the flag the country menu, a
// click on a country chooses it, and what is typed into the clicked fields signs the room in with the
// account of that country.
TEST_F(PersonInputTest, ThePartnerCardTakesTheCountryAndTheTypedCredentials) {
  start(R"json([ { "at": 2, "type": "pointer", "action": "click", "view": "hvSignInButton" },
             { "at": 3, "type": "pointer", "action": "click", "view": "countrySelectButton" },
             { "at": 4, "type": "pointer", "action": "click", "view": "countryMenuItem", "title": "Hong Kong (+852)" },
             { "at": 5, "type": "pointer", "action": "click", "view": "phoneNumField" },
             { "at": 5.5, "type": "keys", "text": "7700900123" },
             { "at": 6, "type": "pointer", "action": "click", "view": "phonePasswordField" },
             { "at": 6.5, "type": "keys", "text": "partner-pé" },
             { "at": 7, "type": "pointer", "action": "click", "view": "loginInButton" } ])json",
        R"("autoLogin": false, "partner": { "phone": "7700900123", "country": "HK", "password": "partner-pé" })");
  JMLoginMainViewController& signIn = *television().loginMainController();
  runUntil(3.5);
  JMZeduzadLoginViewCtr& card = *signIn.zeduzadLoginController();
  EXPECT_TRUE(card.isLoginState());
  EXPECT_TRUE(card.card().isCountryMenuShown());
  // Whatever the room's locale makes the first choice, it is not the account's country.
  EXPECT_NE(card.selectCountryCode(), "HK");
  runUntil(4.5);
  EXPECT_FALSE(card.card().isCountryMenuShown());
  EXPECT_EQ(card.selectCountryCode(), "HK");
  EXPECT_EQ(card.flagImageName(), "HK_Zeduzad");
  runUntil(6.8);
  EXPECT_EQ(card.card().field(JMZeduzadLoginCard::Field::PhoneNumber).text(), "7700900123");
  // One dot a character of the password (10 of them, 3 bytes each), the accented one too.
  EXPECT_EQ(card.card().field(JMZeduzadLoginCard::Field::PhonePassword).text().size(), 30u);
  EXPECT_TRUE(card.isLoginButtonEnabled());
  // The field being edited has its underline drawn.
  EXPECT_TRUE(card.card().underline(JMZeduzadLoginCard::Field::PhonePassword).isResponder());
  runUntil(10);
  EXPECT_TRUE(hub().isRoomLoggedOn());
  EXPECT_EQ(engine_.record().loginType, 98);
  EXPECT_FALSE(log_.contains("partner-p"));
}

// The partner's country list arrives five seconds after the room asks for it as it starts: the card
// a person opens meanwhile has no country to choose behind the busy view; once the list is there the
// busy view goes and the menu offers each country the room can name (a code without a name gets no
// item).
TEST_F(PersonInputTest, ThePartnerCardWaitsForTheCountryListBehindTheBusyView) {
  start(R"json([ { "at": 2, "type": "pointer", "action": "click", "view": "hvSignInButton" } ])json",
        R"("autoLogin": false, "partner": { "phone": "7700900123", "country": "GB", "password": "pw",
            "countries": { "US": "1", "GB": "44", "QX": "999" }, "countryInfoMs": 5000 })");
  runUntil(4);
  JMZeduzadLoginViewCtr& card = *television().loginMainController()->zeduzadLoginController();
  EXPECT_TRUE(card.countryMenu().empty());
  EXPECT_TRUE(log_.contains("[JMRoomMainVideoController startConnectHVView]"));
  EXPECT_FALSE(log_.contains("[JMRoomMainVideoController stopConnectHVView]"));
  runUntil(7);
  EXPECT_TRUE(log_.contains("[JMRoomMainVideoController stopConnectHVView]"));
  std::vector<std::string> menu = card.countryMenu();
  std::sort(menu.begin(), menu.end());
  EXPECT_EQ(menu, (std::vector<std::string>{"United Kingdom (+44)", "United States (+1)"}));
}

// A country list without any preferred country (no stored or saved choice, not the locale's, no US)
// offers the first country of the menu, as the card shows it and as the sign-in sends it, never a
// code the room cannot name, which sorts first and has no item.
TEST_F(PersonInputTest, WithoutAPreferredCountryTheCardOffersTheMenusFirstCountry) {
  start(R"json([ { "at": 2, "type": "pointer", "action": "click", "view": "hvSignInButton" } ])json",
        R"("autoLogin": false, "partner": { "countries": { "GB": "44", "DE": "49", "QX": "999" } })");
  runUntil(3);
  JMZeduzadLoginViewCtr& card = *television().loginMainController()->zeduzadLoginController();
  ASSERT_EQ(card.countryMenu().size(), 2u);
  EXPECT_EQ(card.selectCountryCode(), "DE");
  EXPECT_EQ(card.flagImageName(), "DE_Zeduzad");
}

// The demo room, signed out by a person at the sign-out button, is signed in again by hand through
// the sign-in card with the demo scenario's own partner account (the e-mail form), before the demo's
// web portal would sign it in with the new pairing code 20 s after the sign-out.
TEST_F(PersonInputTest, TheDemoScenariosPartnerAccountSignsInThroughTheCard) {
  std::ifstream in(std::string(ROOM_SOURCE_DIR) + "/host/scenarios/demo.json");
  std::stringstream demo;
  demo << in.rdbuf();
  std::string text = demo.str();
  const size_t events = text.find("\"events\": [");
  ASSERT_NE(events, std::string::npos);
  text.insert(events + std::string("\"events\": [").size(), R"json(
      { "at": 5, "type": "pointer", "action": "click", "view": "signOutViroDizazare" },
      { "at": 6, "type": "keys", "text": "2468" },
      { "at": 7, "type": "pointer", "action": "click", "view": "okBtn", "window": "Passcode" },
      { "at": 10, "type": "pointer", "action": "click", "view": "hvSignInButton" },
      { "at": 11, "type": "pointer", "action": "click", "view": "emailPhoneButton" },
      { "at": 12, "type": "pointer", "action": "click", "view": "emailField" },
      { "at": 12.5, "type": "keys", "text": "aurora-room@example.com" },
      { "at": 13, "type": "pointer", "action": "click", "view": "emailPasswordField" },
      { "at": 13.5, "type": "keys", "text": "demo-password" },
      { "at": 14, "type": "pointer", "action": "click", "view": "loginInButton" },)json");
  engine::sim::Scenario s;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(text, s, &error)) << error;
  engine_.loadScenario(std::move(s));
  startRoom();
  runUntil(4.5);
  ASSERT_TRUE(hub().isRoomLoggedOn());
  runUntil(9.5);
  ASSERT_FALSE(hub().isRoomLoggedOn());
  runUntil(13.8);
  JMZeduzadLoginViewCtr& card = *television().loginMainController()->zeduzadLoginController();
  EXPECT_FALSE(card.isPhoneLogin());
  EXPECT_EQ(card.card().field(JMZeduzadLoginCard::Field::Email).text(), "aurora-room@example.com");
  EXPECT_TRUE(card.isLoginButtonEnabled());
  runUntil(18);
  EXPECT_TRUE(hub().isRoomLoggedOn());
  // The partner's sign-in, not the portal's pairing nor the stored token.
  EXPECT_EQ(engine_.record().loginType, 98);
  EXPECT_TRUE(log_.contains("view \"loginInButton\", acted"));
  EXPECT_FALSE(log_.contains("demo-password"));
}

// An e-mail address far longer than any real one, typed into the partner card, and then a keystroke in
// the password field: the address is refused (the sign-in button stays off) and the room goes on.
TEST_F(PersonInputTest, APageLongEMailTypedOnThePartnerCardIsRefusedWithoutHarm) {
  // Typed (or pasted) as thirty lines of a thousand letters, then the domain.
  std::string typing;
  for (int i = 0; i < 30; ++i) {
    typing += R"json({ "at": 4.)json" + std::to_string(10 + i) + R"json(, "type": "keys", "text": ")json" +
              std::string(1000, 'a') + R"json(" },)json";
  }
  const std::string address = std::string(30000, 'a') + "@example.com";
  start(R"json([ { "at": 2, "type": "pointer", "action": "click", "view": "hvSignInButton" },
             { "at": 3, "type": "pointer", "action": "click", "view": "emailPhoneButton" },
             { "at": 4, "type": "pointer", "action": "click", "view": "emailField" },
             )json" +
            typing + R"json(
             { "at": 4.5, "type": "keys", "text": "@example.com" },
             { "at": 5, "type": "pointer", "action": "click", "view": "emailPasswordField" },
             { "at": 5.5, "type": "keys", "text": "p" } ])json",
        R"("autoLogin": false, "partner": { "email": "desk@example.com", "password": "partner-pw" })");
  JMLoginMainViewController& signIn = *television().loginMainController();
  runUntil(6);
  JMZeduzadLoginViewCtr& card = *signIn.zeduzadLoginController();
  ASSERT_FALSE(card.isPhoneLogin());
  EXPECT_EQ(card.card().field(JMZeduzadLoginCard::Field::Email).text(), address);
  EXPECT_EQ(card.card().field(JMZeduzadLoginCard::Field::EmailPassword).text().size(), 3u);
  EXPECT_FALSE(card.isLoginButtonEnabled());
  EXPECT_FALSE(hub().isRoomLoggedOn());
}

// The service offers the account's rooms while the room signs in: the picker comes up and is
// announced; BACK cancels the choice, and a row clicked and NEXT choose this room, which signs in.
TEST_F(PersonInputTest, TheOfferedRoomsComeUpInThePickerWhoseButtonsTellTheService) {
  const std::string rooms = R"({ "at": 2, "type": "roomList", "rooms": [
      { "name": "Boardroom", "email": "board@rooms.example.com", "displayName": "Boardroom 4F" },
      { "name": "Aurora Conference Room", "email": "aurora@rooms.example.com", "displayName": "Aurora" } ] })";
  start("[" + rooms + R"(, { "at": 3, "type": "pointer", "action": "click", "view": "cancelButton" },
             { "at": 4, "type": "pointer", "action": "click", "view": "title", "title": "Aurora" },
             { "at": 5, "type": "pointer", "action": "click", "view": "okButton" } ])",
        R"("autoLogin": false)");
  JMLoginMainViewController& signIn = *television().loginMainController();
  runUntil(2.5);
  ASSERT_TRUE(signIn.isShowingRoomList());
  EXPECT_NE(televisionDump().find("title {30, "), std::string::npos) << televisionDump();
  EXPECT_NE(televisionDump().find("\"Boardroom 4F\""), std::string::npos) << televisionDump();
  EXPECT_EQ(appkit::AccessibilityAnnouncements::shared().last().text, text("SELECT_ROOM_DIALOG_TITLE"));

  runUntil(3.5);
  EXPECT_EQ(engine_.record().selectedRooms, (std::vector<std::string>{"(cancel)"}));
  runUntil(4.5);
  EXPECT_TRUE(signIn.roomListController()->isNextEnabled());
  runUntil(8);
  EXPECT_EQ(engine_.record().selectedRooms, (std::vector<std::string>{"(cancel)", "aurora@rooms.example.com"}));
  EXPECT_TRUE(hub().isRoomLoggedOn());
}

// The service offers a room without a name and one without an e-mail beside a whole one: the picker
// lists only the whole room.
TEST_F(PersonInputTest, TheOfferedRoomsWithoutANameOrAnEmailAreLeftOutOfThePicker) {
  const std::string rooms = R"({ "at": 2, "type": "roomList", "rooms": [
      { "name": "", "email": "noname@rooms.example.com", "displayName": "" },
      { "name": "Hazel Room", "email": "hazel@rooms.example.com", "displayName": "Hazel" },
      { "name": "No Mail", "email": "", "displayName": "No Mail" } ] })";
  start("[" + rooms + "]", R"("autoLogin": false)");
  JMLoginMainViewController& signIn = *television().loginMainController();
  runUntil(2.5);
  ASSERT_TRUE(signIn.isShowingRoomList());
  const JMRLoginRoomListViewController& picker = *signIn.roomListController();
  ASSERT_EQ(picker.roomListForShow().size(), 1u);
  EXPECT_EQ(picker.roomListForShow().front().roomName, "Hazel Room");
}

// Twelve rooms: more than the picker's list shows on a 1080-point television, so its search field
// shows.
std::string manyRooms(const std::string& at) {
  std::string rooms;
  for (const char* name : {"Alder", "Birch", "Cedar", "Dogwood", "Elm", "Fir", "Ginkgo", "Hazel", "Ironwood", "Juniper",
                           "Kauri", "Larch"}) {
    if (!rooms.empty()) rooms += ", ";
    rooms += std::string(R"({ "name": ")") + name + R"( Room", "email": ")" + name + R"(@rooms.example.com" })";
  }
  return R"({ "at": )" + at + R"(, "type": "roomList", "rooms": [ )" + rooms + " ] }";
}

// The picker's BACK is the blue back arrow with its 28-point blue title 12 points to its right, as
// wide as the two and the gap, with the pointing hand over it: read from what the television draws.
TEST_F(PersonInputTest, ThePickersBackButtonIsTheBlueArrowWithItsTitle) {
  start("[" + manyRooms("2") + "]", R"("autoLogin": false)");
  runUntil(2.5);
  JMLoginMainViewController& signIn = *television().loginMainController();
  ASSERT_TRUE(signIn.isShowingRoomList());
  const JRImageButton& back = signIn.roomListController()->backButton();
  EXPECT_EQ(back.cursor(), std::optional<std::string>(JRImageButton::kPointingHandCursor));

  appkit::Window& window = *television().window();
  appkit::Canvas canvas(window.frame().size);
  window.drawInto(canvas);
  const appkit::DrawCommand* arrow = nullptr;
  const appkit::DrawCommand* title = nullptr;
  for (const auto& c : canvas.commands()) {
    if (c.kind == appkit::DrawKind::Image && c.image.name() == "backButton") arrow = &c;
    if (c.kind == appkit::DrawKind::Text && c.text.plainText() == text("BACK")) title = &c;
  }
  ASSERT_NE(arrow, nullptr) << "no back arrow is drawn";
  ASSERT_NE(title, nullptr) << "BACK has no title";
  EXPECT_TRUE(arrow->image.isValid());
  const appkit::Rect frame = back.convertRectToRoot(back.bounds());
  // The arrow at its own size at the button's left, centred in height (a point lower).
  EXPECT_EQ(arrow->rect, appkit::Rect::make(frame.x(), frame.y() + (60 - 28) / 2 - 1, 28, 28));
  const appkit::TextStyle style = title->text.paragraphStyle();
  EXPECT_EQ(style.font.size, 28);
  EXPECT_EQ(style.color, appkit::Color::rgb255(6, 132, 189));
  EXPECT_EQ(title->rect.x(), arrow->rect.maxX() + 12);
  const double titleWidth = appkit::measureText(title->text).width;
  EXPECT_EQ(frame.width(), 28 + 12 + titleWidth);
  EXPECT_EQ(frame.height(), 60);
}

// Keys typed as the picker comes up reach its search field at once, which narrows the list; Return
// chooses the room found, as NEXT does. The field is drawn with its text centred in its height.
TEST_F(PersonInputTest, KeysTypedAsThePickerAppearsReachItsSearchField) {
  start("[" + manyRooms("2") + R"(, { "at": 2.3, "type": "keys", "text": "hAz" },
                                    { "at": 2.6, "type": "keys", "key": "return" } ])",
        R"("autoLogin": false)");
  runUntil(2.2);
  JMLoginMainViewController& signIn = *television().loginMainController();
  ASSERT_TRUE(signIn.isShowingRoomList());
  JMRLoginRoomListViewController& picker = *signIn.roomListController();
  ASSERT_FALSE(picker.searchField().isHidden());
  EXPECT_EQ(television().window()->firstResponder(), &picker.searchField());

  runUntil(2.5);
  EXPECT_TRUE(
      log_.contains("[ViroDizazare input] keys 3 characters: window \"Main television\", field \"searchField\""));
  EXPECT_EQ(picker.searchText(), "hAz");
  ASSERT_EQ(picker.roomListForShow().size(), 1u);
  EXPECT_EQ(picker.roomListForShow().front().roomName, "Hazel Room");
  EXPECT_TRUE(picker.isNextEnabled());
  // What was typed stands in the field, in its 18-point face, centred in the field's height.
  appkit::Canvas canvas(television().window()->frame().size);
  television().window()->drawInto(canvas);
  const appkit::Rect field = picker.searchField().convertRectToRoot(picker.searchField().bounds());
  const appkit::DrawCommand* typed = nullptr;
  for (const auto& c : canvas.commands()) {
    if (c.kind == appkit::DrawKind::Text && c.text.plainText() == "hAz") typed = &c;
  }
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->text.paragraphStyle().font.size, 18);
  EXPECT_NEAR(typed->rect.y() + typed->rect.height() / 2, field.y() + field.height() / 2, 0.5);
  EXPECT_EQ(typed->rect.x(), field.x() + 8);

  runUntil(3.5);
  EXPECT_EQ(engine_.record().selectedRooms, std::vector<std::string>{"Hazel@rooms.example.com"});
}

// Another room chosen is answered as the scenario says: a room marked to sign in signs this computer
// in as that room; any other is refused, and a room signing in with the partner account shows the
// refusal on the partner's sign-in page with its error code (a kind of error the room has no text for
// shows the code alone, and one with no code either has an empty error). The window takes input again
// either way.
TEST_F(PersonInputTest, AnotherRoomChosenSignsInAsThatRoomOrIsRefusedWithItsError) {
  const std::string rooms = R"({ "at": 2, "type": "roomList", "rooms": [
      { "name": "Boardroom", "email": "board@rooms.example.com", "displayName": "Boardroom 4F", "signIn": true },
      { "name": "Lab", "email": "lab@rooms.example.com", "displayName": "Lab", "errorKind": 4, "errorCode": "ZE4031" },
      { "name": "Annex", "email": "annex@rooms.example.com", "displayName": "Annex", "errorKind": 9, "errorCode": "ZE9001" },
      { "name": "Kind7", "email": "k7@rooms.example.com", "displayName": "K7", "errorKind": 7, "errorCode": "" },
      { "name": "Aurora Conference Room", "email": "aurora@rooms.example.com", "displayName": "Aurora" } ] })";
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"Lab", "Only user with Rooms Access permission can log in, please contact IT admin for help.Error Code:ZE4031"},
      {"Annex", "Error Code:ZE9001"},
      // No text for the kind and an empty code: the partner's error is empty, so the network hint shows.
      {"K7", "Please check your network connection and try again."},
      {"Boardroom 4F", std::nullopt},
  };
  bool first = true;
  for (const auto& [title, refusal] : cases) {
    SCOPED_TRACE(title);
    if (!std::exchange(first, false)) {
      TearDown();
      SetUp();
      ran_ = {};
    }
    const bool refused = refusal.has_value();
    // The room signed in with the partner account before.
    platform::UserDefaults::standard().set("LastLoginType", platform::Value("voduzo"));
    start("[" + rooms + R"(, { "at": 3, "type": "pointer", "action": "click", "view": "title", "title": ")" + title +
              R"(" },
               { "at": 4, "type": "pointer", "action": "click", "view": "okButton" } ])",
          R"("autoLogin": false)");
    JMLoginMainViewController& signIn = *television().loginMainController();
    runUntil(4.05);
    EXPECT_FALSE(television().hvConnectingView()->isHidden()) << "Please wait... while the service answers";
    runUntil(8);
    EXPECT_TRUE(television().hvConnectingView()->isHidden()) << "the service answered";
    EXPECT_EQ(engine_.record().selectedRooms.size(), 1u);
    EXPECT_EQ(hub().isRoomLoggedOn(), !refused);
    if (refused) {
      EXPECT_EQ(signIn.selectedTab(), JMLoginMainViewController::kTabZeduzad);
      EXPECT_EQ(signIn.zeduzadLoginController()->errorText(), refusal);
      EXPECT_NE(televisionDump().find(*refusal), std::string::npos) << televisionDump();
    } else {
      EXPECT_EQ(engine_.GetUserProfile()->GetRoomName(), "Boardroom");
      EXPECT_NE(televisionDump().find("\"Boardroom 4F\""), std::string::npos) << televisionDump();
    }
  }
}

// What no view of the room takes is refused in the log: a view that is not on screen, a point
// outside the display, and keys with no field to take them.
TEST_F(PersonInputTest, WhatReachesNothingIsLoggedAndChangesNothing) {
  start(R"([ { "at": 5, "type": "pointer", "action": "click", "view": "noSuchView" },
             { "at": 5, "type": "pointer", "action": "click", "display": 1, "x": 1920, "y": 10 },
             { "at": 5, "type": "pointer", "action": "click", "display": 2, "x": 10, "y": 10 },
             { "at": 5, "type": "keys", "text": "abc" } ])");
  runUntil(6);
  EXPECT_TRUE(log_.contains("[ViroDizazare input] click refused: no view \"noSuchView\" is on screen"));
  EXPECT_TRUE(log_.contains("[ViroDizazare input] click refused: {1920, 10} lies outside display 1 {1920, 1080}"));
  EXPECT_TRUE(log_.contains("[ViroDizazare input] click refused: no display 2"));
  EXPECT_TRUE(
      log_.contains("[ViroDizazare input] keys 3 characters: no field takes keys in window \"Main television\""));
  EXPECT_EQ(terminations_, 0);
}

}  // namespace
}  // namespace room::test
