// The last sign-in and shell roads in the whole room: what the shell's prompts show, the service's
// application events for the legacy main window and the browser's sign-out, the television's buttons
// with the screen reader on and while a meeting runs, the setup's answers to local address changes
// and to a pairing code renewed in join-only mode, and the sign-in view's answers to the messenger
// signing in on a signed-out room and to a machine that starts without a way out. Everything comes
// from the scenario's events through the host's stand-ins (and a loopback controller and HTTPS
// server), on the manual clock; each test fails when the room's answer is cut.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/appkit/accessibility.h"
#include "platform/appkit/image.h"
#include "platform/foundation/played_desktop.h"
#include "platform/foundation/task.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_listener.h"
#include "room/core/adapters/meeting_item_adapter.h"
#include "room/meetings/conference_status.h"
#include "room/module/app_objects/pt_events_helper.h"
#include "room/module/loader.h"
#include "room/operations/digital_signage_manager.h"
#include "room/screens/screen_texts.h"
#include "room/screens/television/code_views.h"
#include "room/shell/about_window_controller.h"
#include "room/shell/login_window_controller.h"
#include "room/shell/main_window_controller.h"
#include "room/shell/meeting_list_window.h"
#include "room/shell/proxy_authentication_controller.h"
#include "room/shell/web_join_confirm_window_controller.h"
#include "room/signin/new_setup_helper.h"
#include "room/signin/pages/network_diagnostic_controller.h"
#include "tests/host/signin_roads_fixture.h"
#include "tests/support/controller_test_client.h"
#include "tests/support/local_https_server.h"
#include "tests/support/machine_clock_waits.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kMeetings = R"("meetings": [ { "number": 81234567890, "topic": "Weekly product sync" } ])";

class SignInLastRoadsTest : public SignInRoadsFixture {
 protected:
  void TearDown() override {
    ::unsetenv("ROOM_UPDATE_CA_FILE");
    SignInRoadsFixture::TearDown();
  }
  JPLoginWindowController& shell() { return *JPLoader::sharedInstance()->loginController(); }
  JMRoomMainVideoController& television() { return *hub().mainVideoController(); }
  bool signInShows() { return !signIn().view()->isHidden(); }
};

// The shell's prompts show what they ask about: the web join's prompt holds the meeting the link
// named, with its two buttons, and once joined the conference status is "in a meeting" with nothing
// left to join; the proxy's prompt names the proxy and what it says, and keeps what the person types
// until cancelled; the About box shows the product's logo.
TEST_F(SignInLastRoadsTest, TheShellsPromptsShowWhatTheyAskAbout) {
  start(R"([ { "at": 3, "type": "menu", "menu": "Dova", "item": "About Dova" },
             { "at": 4, "type": "webJoin", "meetingNumber": 81234567890 },
             { "at": 5, "type": "pointer", "action": "click", "view": "okButton", "window": "WebJoinConfirmWindow" },
             { "at": 9, "type": "proxyCredentials", "host": "proxy.example.net", "port": 3128, "description": "Office" },
             { "at": 10, "type": "pointer", "action": "click", "view": "userNameField" },
             { "at": 10.5, "type": "keys", "text": "desk" },
             { "at": 11, "type": "pointer", "action": "click", "view": "passwordField" },
             { "at": 11.5, "type": "keys", "text": "proxy-secret-77" },
             { "at": 13, "type": "pointer", "action": "click", "view": "cancelButton",
               "window": "JPProxyAuthenticationController" } ])",
        std::string(R"("autoLogin": true, )") + kMeetings);
  runUntil(3.5);
  ASSERT_TRUE(hub().isRoomLoggedOn());
  ASSERT_NE(shell().aboutWindowController(), nullptr);
  const appkit::Image& logo = shell().aboutWindowController()->logoImage().image();
  EXPECT_GT(logo.size().width, 0);
  EXPECT_GT(logo.size().height, 0);

  JPConferenceStatusIndicator& status = *JPLoader::sharedInstance()->confStatus();
  JPJoinConfHelper& joining = *JPLoader::sharedInstance()->joinConfHelper();
  EXPECT_EQ(status.conferenceStatus(), 0);
  runUntil(4.5);
  JPWebJoinConfirmWindowController* prompt = shell().webJoinController();
  ASSERT_NE(prompt, nullptr);
  ASSERT_NE(prompt->meetingItem(), nullptr);
  EXPECT_EQ(prompt->meetingItem()->getMeetingNumber(), 81234567890);
  EXPECT_FALSE(prompt->messageText().text().empty());
  EXPECT_FALSE(prompt->okButton().isHiddenOrHasHiddenAncestor());
  EXPECT_FALSE(prompt->cancelButton().isHiddenOrHasHiddenAncestor());
  EXPECT_NE(prompt->okButton().title(), prompt->cancelButton().title());
  runUntil(8);
  EXPECT_EQ(status.conferenceStatus(), 2);
  EXPECT_FALSE(joining.needJoin());

  runUntil(12);
  JPProxyAuthenticationController* proxy = JPLoader::sharedInstance()->ptEventsHelper()->proxyAuth();
  ASSERT_NE(proxy, nullptr);
  const std::string info = proxy->infoLabel().text();
  EXPECT_NE(info.find("proxy.example.net:3128"), std::string::npos) << info;
  EXPECT_NE(info.find("Office"), std::string::npos) << info;
  EXPECT_EQ(proxy->userNameField().text(), "desk");
  EXPECT_EQ(proxy->passwordField().text(), "proxy-secret-77");
  EXPECT_TRUE(proxy->cancelButton().isEnabled());
  runUntil(14);
  ASSERT_EQ(engine_.record().proxyAnswers.size(), 1u);
  EXPECT_TRUE(engine_.record().proxyAnswers[0].cancel);
}

// The service's application events for the legacy shell: "bring the main window to the front" shows
// the (hidden) main window of a signed-in room; "sign out in the browser" fetches the sign-out page
// of the kind of sign-in it names (Google 2, Facebook 0) from the account's service, and for any other
// kind (the account's own, not a single sign-on) fetches nothing.
TEST_F(SignInLastRoadsTest, TheServicesShellEventsShowTheMainWindowAndSignOutInTheBrowser) {
  LocalHttpsServer server(folder_ + "/service");
  ASSERT_TRUE(server.running());
  ::setenv("ROOM_UPDATE_CA_FILE", server.caFile().c_str(), 1);
  const std::string domain = server.url("");
  start(R"([ { "at": 5, "type": "appEvent", "code": 38, "result": 0 },
             { "at": 6, "type": "appEvent", "code": 39, "result": 2 },
             { "at": 8, "type": "appEvent", "code": 39, "result": 0 },
             { "at": 10, "type": "appEvent", "code": 39, "result": 100 } ])",
        R"("autoLogin": true, "account": { "domain": ")" + domain + R"(" })");
  runUntil(4.5);
  ASSERT_TRUE(hub().isRoomLoggedOn());
  ASSERT_NE(shell().mainWindowController(), nullptr);
  const int shown = logCount("[JPMainWindowController showWindow:]");
  runUntil(5.5);
  EXPECT_EQ(logCount("[JPMainWindowController showWindow:]"), shown + 1);

  // Each fetch ends, as the service answers it, on the room's main queue.
  const auto fetched = [&](int n) {
    return platform::mainQueue().runUntil(
        [&] {
          return logCount("[JPLoginWindowController didFailWithError:]") +
                     logCount("[JPLoginWindowController connectionDidFinishLoading:], logout with browser succeeded") >=
                 n;
        },
        20s);
  };
  runUntil(6.5);
  EXPECT_TRUE(log_.contains("[JPLoginWindowController ptLogoutWithBrowserNotification:], kind = 2, has address = 1"));
  EXPECT_TRUE(fetched(1));
  runUntil(8.5);
  EXPECT_TRUE(log_.contains("[JPLoginWindowController ptLogoutWithBrowserNotification:], kind = 0, has address = 1"));
  EXPECT_TRUE(fetched(2));
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].rfind("GET /signout/google", 0), 0u) << requests[0];
  EXPECT_EQ(requests[1].rfind("GET /signout/facebook", 0), 0u) << requests[1];
  runUntil(10.5);
  EXPECT_TRUE(log_.contains("[JPLoginWindowController ptLogoutWithBrowserNotification:], kind = 100, has address = 0"));
  EXPECT_EQ(server.requests().size(), 2u);
}

// A meeting started from the web that the service finds this room too old for only when the room,
// once signed in, launches it: the launch answers that the room must update first, and the room
// shows its update view instead of joining.
TEST_F(SignInLastRoadsTest, AWebStartRefusedAtItsLaunchShowsTheUpdateView) {
  start(R"([ { "at": 1, "type": "webStart", "meetingNumber": 81234567890, "launchNeedsUpdate": true } ])",
        std::string(R"("autoLogin": false, "pairing": { "code": "482915", "pairAfterSeconds": 3 }, )") + kMeetings);
  runUntil(2);
  ASSERT_FALSE(hub().isRoomLoggedOn());
  EXPECT_TRUE(log_.contains("[JPLoginWindowController onIPCWebStartAutoLogin:], canAccessDovaWebservice = 0"));
  EXPECT_FALSE(log_.contains("[JMTouchWindowController showUpgradeView]"));
  runUntil(10);
  ASSERT_TRUE(hub().isRoomLoggedOn());
  EXPECT_TRUE(log_.contains("[JPLoginWindowController onIPCWebStartLaunchCall:], needDoWebStart = 1"));
  EXPECT_TRUE(log_.contains("[JMTouchWindowController showUpgradeView]"));
  EXPECT_FALSE(log_.contains("[SimEngine] joining meeting 81234567890"));
  EXPECT_EQ(engine_.record().callStatus, 0);
}

// The service fails to list the account's meetings (a time-out): the desktop meeting list, which the
// legacy main window holds while the room is signed in, turns to its error page.
TEST_F(SignInLastRoadsTest, AMeetingListTheServiceFailsToGiveTurnsTheDesktopListToItsErrorPage) {
  start(R"([ { "at": 5, "type": "meetingListChanged", "result": 5003 } ])",
        std::string(R"("autoLogin": true, )") + kMeetings);
  runUntil(4.5);
  ASSERT_TRUE(hub().isRoomLoggedOn());
  ASSERT_NE(shell().mainWindowController(), nullptr);
  JPMeetingListMainController* list = shell().mainWindowController()->meetingListPage();
  ASSERT_NE(list, nullptr);
  EXPECT_NE(list->selectedPage(), "Error");
  runUntil(7);
  EXPECT_TRUE(log_.contains("[JPMeetingListHelper onListMeeting], result = 5003"));
  EXPECT_EQ(list->selectedPage(), "Error");
}

// With the screen reader on, the signed-in television puts its sign-out and exit buttons up at once
// and keeps them when the pointer stops (a screen reader's user has no pointer to bring them back);
// with it off they come with the pointer and go when it stops.
TEST_F(SignInLastRoadsTest, TheScreenReaderKeepsTheTelevisionsButtonsUp) {
  for (const bool reader : {true, false}) {
    SCOPED_TRACE(reader ? "screen reader on" : "screen reader off");
    if (!reader) restart();
    appkit::setVoiceOverRunning(reader);
    start(R"([ { "at": 6, "type": "pointer", "action": "move", "x": 300, "y": 300 } ])", R"("autoLogin": true)");
    runUntil(5.5);
    ASSERT_TRUE(hub().isRoomLoggedOn());
    EXPECT_EQ(television().isSignOutViroDizazareHidden(), !reader);
    EXPECT_EQ(television().isExitViroDizazareHidden(), !reader);
    runUntil(6.5);
    EXPECT_FALSE(television().isSignOutViroDizazareHidden());
    EXPECT_FALSE(television().isExitViroDizazareHidden());
    // The pointer rests.
    runUntil(20);
    EXPECT_TRUE(log_.contains("[JMPMouseMoveEvnentHelper onMousePaused]"));
    EXPECT_EQ(television().isSignOutViroDizazareHidden(), !reader);
    EXPECT_EQ(television().isExitViroDizazareHidden(), !reader);
    appkit::setVoiceOverRunning(false);
  }
}

// The pointer moved while the room is in a meeting leaves the television's sign-out and exit buttons
// hidden (the meeting's video covers the television); before the meeting it brought them up.
TEST_F(SignInLastRoadsTest, APointerMovedInAMeetingLeavesTheTelevisionsButtonsHidden) {
  start(R"([ { "at": 3, "type": "pointer", "action": "move", "x": 300, "y": 300 },
             { "at": 20, "type": "webJoin", "meetingNumber": 81234567890 },
             { "at": 21, "type": "pointer", "action": "click", "view": "okButton", "window": "WebJoinConfirmWindow" },
             { "at": 26, "type": "pointer", "action": "move", "x": 320, "y": 310 } ])",
        std::string(R"("autoLogin": true, )") + kMeetings);
  runUntil(3.5);
  ASSERT_TRUE(hub().isRoomLoggedOn());
  EXPECT_FALSE(television().isSignOutViroDizazareHidden());
  EXPECT_FALSE(television().isExitViroDizazareHidden());
  runUntil(25.5);
  ASSERT_TRUE(JPLoader::sharedInstance()->isInMeeting());
  EXPECT_TRUE(television().isSignOutViroDizazareHidden());
  EXPECT_TRUE(television().isExitViroDizazareHidden());
  runUntil(26.5);
  EXPECT_TRUE(television().isSignOutViroDizazareHidden());
  EXPECT_TRUE(television().isExitViroDizazareHidden());
}

// A local address change that is empty, or names the address the room already has, asks for no new
// pairing code; a new address asks for one (no sooner than 61 s after the last query).
TEST_F(SignInLastRoadsTest, OnlyANewLocalAddressAsksForAPairingCode) {
  start(R"([ { "at": 10, "type": "localAddress", "address": "" },
             { "at": 12, "type": "localAddress", "address": "192.168.7.20" },
             { "at": 14, "type": "localAddress", "address": "192.168.7.20" },
             { "at": 16, "type": "localAddress", "address": "192.168.7.21" } ])",
        R"("autoLogin": false, "network": { "localAddress": "192.168.7.20" }, "pairing": { "secondsToLive": 3600 })");
  runUntil(9.5);
  ASSERT_FALSE(hub().isRoomLoggedOn());
  const int queries = engine_.record().pairingQueries;
  ASSERT_GE(queries, 1);
  const int changes = logCount("[JRNewSetupHelper onLocalAddressChangedFrom:newAddress:]");
  runUntil(15);
  EXPECT_EQ(engine_.record().pairingQueries, queries);
  EXPECT_EQ(logCount("[JRNewSetupHelper onLocalAddressChangedFrom:newAddress:]"), changes);
  runUntil(17);
  EXPECT_TRUE(log_.contains("[JRNewSetupHelper onLocalAddressChangedFrom:newAddress:], new = 192.168.7.21"));
  runUntil(65);
  EXPECT_EQ(engine_.record().pairingQueries, queries + 1);
}

// A short-lived pairing code is renewed a minute after it came (never sooner than 61 s after the last
// query); while a controller is paired on it (join-only mode) the television shows the renewed code.
TEST_F(SignInLastRoadsTest, ARenewedPairingCodeShowsOnTheTelevisionInJoinOnlyMode) {
  constexpr const char* kToken = "pairing-token-5550123";
  start("[]", std::string(R"("autoLogin": false, "pairing": { "code": "482913", "secondsToLive": 240, "token": ")") +
                  kToken + R"(" })");
  runUntil(50);
  ASSERT_FALSE(hub().isRoomLoggedOn());
  const int queries = engine_.record().pairingQueries;
  ASSERT_EQ(queries, 1);
  auto touch = pairInJoinOnlyMode(kToken);
  ASSERT_TRUE(touch);
  DirectPresentationPasscodeViewController& code = *television().directPresentationPasscodeViewController();
  runUntil(51);
  ASSERT_FALSE(code.view()->isHidden());
  EXPECT_EQ(code.passcode().text(), "482913");
  EXPECT_FALSE(code.tip().text().empty());
  const int shown = logCount("[DirectPresentationPasscodeViewController wantsToShow], sharingCode = ");
  runUntil(70);
  touch->poll();
  touch->drain();
  ASSERT_TRUE(hub().setupHelper()->isJoinOnlyMode());
  EXPECT_EQ(engine_.record().pairingQueries, queries + 1);
  EXPECT_GT(logCount("[DirectPresentationPasscodeViewController wantsToShow], sharingCode = "), shown);
  EXPECT_FALSE(code.view()->isHidden());
  EXPECT_EQ(code.passcode().text(), "482913");
}

// A service that holds the room's sharing code good without a sign-in: paired in join-only mode, the
// television's code box tells laptops the sharing code rather than the pairing code.
TEST_F(SignInLastRoadsTest, InJoinOnlyModeTheSharingCodeTheServiceHoldsGoodWinsOverThePairingCode) {
  constexpr const char* kToken = "pairing-token-5550124";
  start("[]", std::string(R"("autoLogin": false, "network": { "sharingCodeWithoutSignIn": true },
                             "pairing": { "code": "482913", "token": ")") +
                  kToken + R"(" })");
  runUntil(5);
  ASSERT_FALSE(hub().isRoomLoggedOn());
  auto touch = pairInJoinOnlyMode(kToken);
  ASSERT_TRUE(touch);
  runUntil(6);
  DirectPresentationPasscodeViewController& code = *television().directPresentationPasscodeViewController();
  const std::string sharing = window_.getFormattedDirectPresentationCode().value_or("");
  ASSERT_FALSE(sharing.empty());
  ASSERT_FALSE(code.view()->isHidden());
  EXPECT_EQ(code.passcode().text(), sharing);
  EXPECT_NE(code.passcode().text(), "482913");
  EXPECT_EQ(code.tip().text(), room::screens::localized("share_laptop_direct_presentation_passcode"));
}

// The scenario's machine has its clock set, then its time zone changed, while signage is on: the room
// hears each as it hears the system's clock watch, and signage evaluates its schedules again at once.
// The room runs on the test's clock, so the real machine's clock and zone reach it in no other way.
TEST_F(SignInLastRoadsTest, TheMachinesClockSetOrZoneChangedReachesTheRoomsSignage) {
  start(R"([ { "at": 5, "type": "clockSet" }, { "at": 6, "type": "timeZoneChanged" } ])",
        R"("autoLogin": true, "webSettings": {
             "digital_signage_settings": { "ai": 600, "bmst": 5, "do": 3, "pr": false, "mute": true },
             "digital_signage_playlist": [ { "contentId": "welcome", "contentUrl": "https://rooms.example.com/w",
                                             "type": 2, "duration": 20 } ] })");
  runUntil(4.5);
  ASSERT_TRUE(hub().isRoomLoggedOn());
  ASSERT_NE(hub().digitalSignageManager(), nullptr);
  EXPECT_TRUE(hub().digitalSignageManager()->timerRegistered()) << "signage is on and checks its margins";
  EXPECT_EQ(logCount("-[JRDigitalSignageManager onSystemClockChanged]"), 0);
  // The room hears only its own clock: a set of the machine's clock meanwhile is not the scenario's.
  const MachineClockWaits waits = machineClockWaits();
  EXPECT_EQ(waits.clockSetTimers, 0) << "the room waits on a set of the machine's clock";
  EXPECT_EQ(waits.zoneFolderWatches, 0) << "the room watches the machine's zone file";
  runUntil(5.5);
  EXPECT_EQ(logCount("-[JRDigitalSignageManager onSystemClockChanged]"), 1) << "the clock set";
  runUntil(6.5);
  EXPECT_EQ(logCount("-[JRDigitalSignageManager onSystemClockChanged]"), 2) << "the zone changed";
}

// The messenger signing in while the room itself is signed out leaves the sign-in view up; signed in,
// the room's view goes.
TEST_F(SignInLastRoadsTest, TheMessengerSigningInHidesTheSignInViewOnlyForASignedInRoom) {
  start(R"([ { "at": 5, "type": "appEvent", "code": 8, "result": 0 } ])", R"("autoLogin": false)");
  runUntil(4.5);
  ASSERT_FALSE(hub().isRoomLoggedOn());
  ASSERT_TRUE(signInShows());
  runUntil(6);
  EXPECT_TRUE(signInShows());
  EXPECT_FALSE(hub().isRoomLoggedOn());
}

// A machine that starts without a way out to the internet: the sign-in view opens on the network
// check page, with the partner's sign-in button off, and once the way out comes the sign-in starts.
TEST_F(SignInLastRoadsTest, ARoomStartedWithoutAWayOutOpensOnTheNetworkCheck) {
  platform::PlayedDesktop::shared().playNetwork(false);
  start(R"([ { "at": 10, "type": "networkUp" } ])", R"("autoLogin": false)");
  runUntil(9.5);
  EXPECT_TRUE(signIn().isShowingNetworkDiagnostic());
  EXPECT_TRUE(signInShows());
  EXPECT_TRUE(signIn().networkDiagnostic()->isChecking());
  EXPECT_FALSE(television().hvSignInButton()->isEnabled());
  EXPECT_FALSE(log_.contains("[JMLoginMainViewController initLoginActions]"));
  runUntil(16);
  EXPECT_TRUE(log_.contains("[JMLoginMainViewController initLoginActions]"));
  EXPECT_TRUE(television().hvSignInButton()->isEnabled());
}

}  // namespace
}  // namespace room::test
