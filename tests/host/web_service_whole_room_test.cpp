// The web service's answers in the whole room: the real hub on the simulated engine with the host's
// meeting window and the host's stand-in for a person, on the manual clock. Each answer comes from the
// scenario as the simulated service gives it (an outage, the portal's check-in options, the service's
// answer to the room's endpoint report), and each test fails when that producer is cut.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "engine/sim/sim_calendar.h"
#include "platform/appkit/application.h"
#include "platform/appkit/window.h"
#include "platform/foundation/user_defaults.h"
#include "room/operations/passcode_warning.h"
#include "room/screens/television/room_alert_sheet.h"
#include "room/screens/television/main_video_controller.h"
#include "support/log_capture.h"
#include "tests/host/person_room_fixture.h"
#include "tests/room/meetings/calendar_scenarios.h"

namespace room::test {
namespace {

class WebServiceOutOfReachTest : public PersonRoomFixture {
 protected:
  void SetUp() override {
    PersonRoomFixture::SetUp();
    appkit::Application::shared().setTerminateHandler([this](const void*) { ++terminations_; });
  }
  void TearDown() override {
    appkit::Application::shared().setTerminateHandler(nullptr);
    PersonRoomFixture::TearDown();
  }
  int manualLogouts() const {
    const auto& events = engine_.usageLog().events();
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [](const auto& e) { return e.subEvent == "Manual Logout"; }));
  }

  LogCapture log_;
  int terminations_ = 0;
};

// A signed-in room whose service goes out of reach (10 s to 30 s) stays signed in: the person's
// sign-out, pressed while the buttons are still up from a movement just before, shows nothing and
// does not sign out (only the usage event says a person asked); the exit button still asks for the
// room's passcode, which the room keeps while the service is away. Once the service answers again the
// room can reach it.
TEST_F(WebServiceOutOfReachTest, ASignedInRoomOutOfReachKeepsItsSignInAndItsExitPasscode) {
  start(R"([ { "at": 9.5, "type": "pointer", "action": "move", "display": 1, "x": 960, "y": 540 },
             { "at": 11, "type": "pointer", "action": "click", "view": "signOutViroDizazare" },
             { "at": 13, "type": "pointer", "action": "click", "view": "exitViroDizazare" } ])",
        R"("autoLogin": true, "room": { "name": "Aurora", "passcode": "2468" },
           "outages": [ { "fromSeconds": 10, "toSeconds": 30 } ])");
  runUntil(9);
  ASSERT_TRUE(hub().isRoomLoggedOn());

  runUntil(11.5);
  EXPECT_FALSE(hub().isRoomLoggedOn()) << "the service is out of reach";
  EXPECT_TRUE(engine_.record().signedIn);
  EXPECT_TRUE(log_.contains("[JMRoomMainVideoController onSignOutViroDizazare], isLoggedOn = 0, hasPasscode = 1"));
  EXPECT_FALSE(hub().passcodeWarning()->isWarningWindowOpen());
  EXPECT_EQ(manualLogouts(), 1);

  runUntil(13.5);
  JMPPasscodeWarning& prompt = *hub().passcodeWarning();
  EXPECT_TRUE(prompt.isWarningWindowOpen());
  EXPECT_EQ(prompt.warningType(), 1);
  EXPECT_EQ(terminations_, 0) << "quit without the passcode";

  runUntil(31);
  EXPECT_TRUE(hub().isRoomLoggedOn());
  EXPECT_FALSE(log_.contains("[JMRoomMainVideoController onDovaBoxLogoutFinshed]"));
}

// The service's answer to the room's report of its controller endpoint, which a signed-in room makes
// as its listener opens.
struct ServerInfoCase {
  const char* name;
  const char* extra;       // the scenario's own part
  bool accepted;        // the room takes the endpoint and the token the service sees
  bool tokenReady;      // the automation API hears that the room's token is ready
  bool invalidAccount;  // the main television shows the invalid-room-account sheet
  const char* logged;   // a line the room logs of the answer
};

void PrintTo(const ServerInfoCase& c, std::ostream* os) { *os << c.name; }

class ServerInfoAnswerTest : public PersonRoomFixture, public ::testing::WithParamInterface<ServerInfoCase> {
 protected:
  LogCapture log_;
};

// A failed answer changes nothing (no endpoint, no token, no warning); an account without a room name
// or without a token is one the room cannot be: the television offers to switch the account or exit,
// and only a token it was given goes to the automation API.
TEST_P(ServerInfoAnswerTest, TheRoomTakesTheServicesAnswerToItsEndpoint) {
  const ServerInfoCase& c = GetParam();
  start("[]", c.extra);
  runUntil(5);
  ASSERT_TRUE(engine_.record().signedIn);
  ASSERT_TRUE(log_.contains("[JPRoomDataHelper onUpdateServerInfoReady], result = ")) << "no answer reached the room";
  EXPECT_TRUE(log_.contains(c.logged)) << c.name;
  EXPECT_EQ(log_.contains("[JPRoomDataHelper onUpdateServerInfoReady], serverIP = "), c.accepted) << c.name;
  EXPECT_EQ(log_.contains("[JRJAAPIHelper onJRTokenReady]"), c.tokenReady) << c.name;
  EXPECT_EQ(hub().mainVideoController()->invalidRoomAccountAlert() != nullptr, c.invalidAccount) << c.name;
}

const ServerInfoCase kServerInfoCases[] = {
    {"Accepted", R"("autoLogin": true)", true, true, false, "serverIP = tcp://"},
    {"Failed", R"("autoLogin": true, "service": { "serverInfoResult": 7 })", false, false, false,
     "[JPRoomDataHelper onUpdateServerInfoReady], result = 7, isLoggedIn = 1"},
    {"WithoutToken", R"("autoLogin": true, "room": { "name": "Aurora", "controllerToken": "" })", true, false, true,
     "[JMRoomMainVideoController showInvalidRoomAccountWarning], canAccessWeb = 1"},
    {"WithoutRoomName", R"("autoLogin": true, "room": { "name": "" })", true, true, true,
     "[JMRoomMainVideoController showInvalidRoomAccountWarning], canAccessWeb = 1"},
};

INSTANTIATE_TEST_SUITE_P(Answers, ServerInfoAnswerTest, ::testing::ValuesIn(kServerInfoCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The portal's answer to the room's report that its privacy notice was accepted, as the scenario's
// service gives it: confirmed, the room keeps that and reports it no more; refused, the room reports it
// again after the next sign-out, when it asks for a pairing code.
struct PrivacyAnswerCase {
  const char* name;
  const char* service;
  bool confirmed;
  int reportsAfterSignOut;
};

class PrivacyNoticeAnswerTest : public PersonRoomFixture, public ::testing::WithParamInterface<PrivacyAnswerCase> {};

TEST_P(PrivacyNoticeAnswerTest, TheRoomReportsThePrivacyNoticeUntilThePortalConfirmsIt) {
  const PrivacyAnswerCase& c = GetParam();
  start(R"([ { "at": 6, "type": "messengerKickOut" } ])",
        std::string(R"("autoLogin": true, "network": { "localAddress": "192.168.1.42" }, "service": )") + c.service);
  runUntil(5);
  ASSERT_TRUE(engine_.record().signedIn);
  EXPECT_EQ(engine_.record().privacyNoticeReports, 1);
  EXPECT_EQ(platform::UserDefaults::standard().boolFor("HasNotifyWebPrivacy"), c.confirmed);
  runUntil(20);
  ASSERT_FALSE(hub().isRoomLoggedOn());
  ASSERT_FALSE(engine_.record().pairingCode.empty()) << "no pairing code was asked for after the sign-out";
  EXPECT_EQ(engine_.record().privacyNoticeReports, c.reportsAfterSignOut);
}

const PrivacyAnswerCase kPrivacyAnswerCases[] = {
    {"Confirmed", R"({ "privacyNoticeResult": 0 })", true, 1},
    {"Refused", R"({ "privacyNoticeResult": 3 })", false, 2},
};

INSTANTIATE_TEST_SUITE_P(Answers, PrivacyNoticeAnswerTest, ::testing::ValuesIn(kPrivacyAnswerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The portal's check-in options with a field left out are no check-in rule at all: a booking nobody
// checks into stays booked past its release time, and the room logs the options as invalid.
class IncompleteCheckInTest : public WholeRoomFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  LogCapture log_;
};

TEST_P(IncompleteCheckInTest, ABookingNobodyChecksIntoStaysBooked) {
  engine::sim::Scenario s = auroraWithCalendar();
  engine::sim::ScenarioCheckIn checkIn;
  checkIn.enabled = true;
  checkIn.releaseTime = 60;
  checkIn.absent = {GetParam()};
  s.checkIn = checkIn;
  s.calendar = {ravisBooking("review", "Design review", 85550001111, 20, 3600)};
  engine_.loadScenario(std::move(s));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return engine_.record().signedIn; }, std::chrono::seconds(10)));
  advance(std::chrono::seconds(120));
  EXPECT_NE(engine_.calendar().find("review"), nullptr) << "released without a check-in rule";
  EXPECT_TRUE(engine_.record().mails.empty());
  EXPECT_TRUE(log_.contains("Invaild Check In Web Options"));
}

INSTANTIATE_TEST_SUITE_P(Fields, IncompleteCheckInTest, ::testing::Values("enabled", "releaseTime", "notify"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace room::test
