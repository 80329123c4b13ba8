// A person's windows beside what the room puts on its screens by itself, in the whole room: the real
// hub on the simulated engine with the host's meeting window and the host's stand-in for a person, on
// the manual clock. The person's actions are the scenario's "pointer", "keys" and "menu" events, the
// contact's call the scenario's "invitation", as a person and the service produce them.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>

#include "platform/appkit/application.h"
#include "platform/appkit/events.h"
#include "platform/appkit/window.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/loader.h"
#include "room/operations/digital_signage_manager.h"
#include "room/operations/passcode_warning.h"
#include "room/screens/television/main_video_controller.h"
#include "room/shell/about_window_controller.h"
#include "room/shell/login_window_controller.h"
#include "room/telephony/incoming_call_controller.h"
#include "support/log_capture.h"
#include "tests/host/person_room_fixture.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

// Signage on after 3 s of idleness, with one page to play.
constexpr const char* kSignage =
    R"("webSettings": { "digital_signage_settings": { "ai": 5, "do": 3 },
         "digital_signage_playlist": [ { "contentId": "p1", "contentUrl": "https://signage.example.com/a",
                                         "type": 2, "duration": 20 } ] })";

class PersonBesideRoomScreensTest : public PersonRoomFixture {
 protected:
  void SetUp() override {
    PersonRoomFixture::SetUp();
    appkit::Application::shared().setTerminateHandler([this](const void*) { ++terminations_; });
  }
  void TearDown() override {
    appkit::Application::shared().setTerminateHandler(nullptr);
    PersonRoomFixture::TearDown();
  }

  JMRoomMainVideoController& television() { return *hub().mainVideoController(); }
  // The middle of a view of the main television, on the screen.
  appkit::Point onScreen(const appkit::Rect& frame) {
    const appkit::Rect window = television().window()->frame();
    return {window.x() + frame.x() + frame.width() / 2, window.y() + frame.y() + frame.height() / 2};
  }

  LogCapture log_;
  int terminations_ = 0;
};

// ---- Signage and the windows a person opens ----

// A window a person opens while signage plays (signage stops as the person uses the room), and how
// the person closes it again.
struct PersonWindow {
  const char* name;
  const char* opens;   // the events at 20 s
  const char* closes;  // the events at 41 s
  const char* extra;   // scenario members besides the signage settings
  std::function<bool(PersonBesideRoomScreensTest&)> shows;
};

void PrintTo(const PersonWindow& window, std::ostream* out) { *out << window.name; }

class PersonWindowUnderSignageTest : public PersonBesideRoomScreensTest,
                                     public ::testing::WithParamInterface<PersonWindow> {};

// The window stays in sight, signage off, for as long as it is open, far beyond signage's own start
// delay; once the person closes it, signage comes back after that delay.
TEST_P(PersonWindowUnderSignageTest, SignageWaitsUntilTheWindowCloses) {
  const PersonWindow& window = GetParam();
  start(std::string("[ ") + window.opens + ", " + window.closes + " ]",
        std::string(R"("autoLogin": true, )") + kSignage + window.extra);
  JRDigitalSignageManager* signage = hub().digitalSignageManager();
  ASSERT_NE(signage, nullptr);
  runUntil(19.5);
  ASSERT_TRUE(signage->isPlaying());
  runUntil(21);
  ASSERT_TRUE(window.shows(*this));
  EXPECT_FALSE(signage->isPlaying());
  for (double at : {25.0, 30.0, 40.0}) {
    runUntil(at);
    EXPECT_FALSE(signage->isPlaying()) << at << " s: signage came back over the window";
    EXPECT_TRUE(window.shows(*this)) << at << " s";
  }
  runUntil(42);
  EXPECT_FALSE(window.shows(*this)) << "the person closed it";
  EXPECT_FALSE(signage->isPlaying());
  EXPECT_TRUE(advanceUntil([&] { return signage->isPlaying(); }, 15s)) << "signage comes back once it is closed";
}

INSTANTIATE_TEST_SUITE_P(
    Windows, PersonWindowUnderSignageTest,
    ::testing::Values(
        PersonWindow{
            "TheAboutBox", R"({ "at": 20, "type": "menu", "item": "About Dova" })",
            R"({ "at": 41, "type": "pointer", "action": "click", "view": "closeButton", "window": "AboutWindow" })", "",
            [](PersonBesideRoomScreensTest&) {
              const appkit::Window* box = PersonRoomFixture::aboutBox();
              return box && box->isVisible();
            }},
        PersonWindow{"ThePasscodePrompt",
                     R"({ "at": 20, "type": "pointer", "action": "click", "view": "exitViroDizazare" })",
                     R"({ "at": 41, "type": "pointer", "action": "click", "view": "cancelBtn", "window": "Passcode" })",
                     R"(, "room": { "name": "Aurora", "passcode": "2468" })",
                     [](PersonBesideRoomScreensTest&) {
                       JMRoomControlHelper* room = JPLoader::sharedInstance()->roomControlHelper();
                       return room && room->passcodeWarning() && room->passcodeWarning()->isWarningWindowOpen();
                     }}),
    [](const ::testing::TestParamInfo<PersonWindow>& info) { return std::string(info.param.name); });

// The person hides the room's application from its menu while signage plays: signage stops as the
// person uses the room and does not come back while the application stays hidden.
TEST_F(PersonBesideRoomScreensTest, SignageStaysOffWhileThePersonHidesTheRoom) {
  start(R"([ { "at": 20, "type": "menu", "item": "Hide Dova" } ])", std::string(R"("autoLogin": true, )") + kSignage);
  JRDigitalSignageManager* signage = hub().digitalSignageManager();
  ASSERT_NE(signage, nullptr);
  runUntil(19.5);
  ASSERT_TRUE(signage->isPlaying());
  for (double at : {21.0, 25.0, 30.0, 40.0}) {
    runUntil(at);
    EXPECT_TRUE(appkit::Application::shared().isHidden()) << at << " s";
    EXPECT_FALSE(signage->isPlaying()) << at << " s: signage came back over the hidden room";
  }
  appkit::Application::shared().activateIgnoringOtherApps();  // the windows come back for the teardown
}

// ---- The exit while a call rings ----

// While a contact's invitation rings on the main television's full-screen card, the person still
// reaches the room's exit: moving the pointer brings up Exit and Sign Out in sight and within reach
// in front of the card, a click on Exit opens the passcode prompt in front of the card, and the
// passcode typed there quits the room.
TEST_F(PersonBesideRoomScreensTest, TheExitReachesTheRoomWhileAnInvitationRings) {
  start(R"([ { "at": 3, "type": "invitation", "from": "dana@xmpp.example.com", "fromName": "Dana Whitfield",
               "meetingNumber": 81234567890 },
             { "at": 5, "type": "pointer", "action": "move", "display": 1, "x": 960, "y": 540 },
             { "at": 6, "type": "pointer", "action": "click", "view": "exitViroDizazare" },
             { "at": 7, "type": "keys", "text": "2468", "key": "return" } ])",
        R"("autoLogin": true, "room": { "name": "Aurora", "passcode": "2468" },
           "meetings": [ { "number": 81234567890, "topic": "Weekly product sync" } ])");
  runUntil(4.5);
  JMIncomingCallViewController& cards = *hub().incomingCallController();
  ASSERT_NE(cards.mainCardCall(), nullptr) << "Dana's call rings on the full-screen card";
  const appkit::Window* cardWindow = appkit::PersonInput::windowAt({960, 540});
  ASSERT_NE(cardWindow, nullptr);
  ASSERT_NE(cardWindow, television().window()) << "the card covers the television";

  runUntil(5.5);
  ASSERT_FALSE(television().isExitViroDizazareHidden());
  ASSERT_FALSE(television().isSignOutViroDizazareHidden());
  EXPECT_EQ(appkit::PersonInput::windowAt(onScreen(television().frameOfExitButton())), television().window())
      << "the card leaves the Exit button in sight and within reach";
  EXPECT_EQ(appkit::PersonInput::windowAt(onScreen(television().frameOfSignOutButton())), television().window())
      << "and the Sign Out button";
  EXPECT_EQ(appkit::PersonInput::windowAt({960, 540}), cardWindow) << "the card still stands around them";

  runUntil(6.5);
  EXPECT_TRUE(log_.contains("window \"Main television\", view \"exitViroDizazare\", acted"));
  JMPPasscodeWarning& prompt = *hub().passcodeWarning();
  ASSERT_TRUE(prompt.isWarningWindowOpen());
  EXPECT_GT(prompt.window()->level(), cardWindow->level()) << "the prompt stands in front of the card";
  EXPECT_TRUE(prompt.window()->isKeyWindow());
  EXPECT_NE(cards.mainCardCall(), nullptr) << "the call still rings";

  runUntil(7.5);
  EXPECT_TRUE(
      log_.contains("[ViroDizazare input] keys 4 characters and return: window \"Passcode\", field \"passcode\""));
  EXPECT_EQ(terminations_, 1) << "the passcode quit the room";
}

}  // namespace
}  // namespace room::test
