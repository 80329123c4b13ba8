// Values only the outside world hands the room, played in the whole room (the real hub on the
// simulated engine with the host's stand-ins for the desktop, the browser and a person's clicks, on
// the manual clock): a machine that starts without a way out to the internet, a pairing code that
// comes without its token, a service whose web domain is not the default one, and a controller token
// that the account's user options change or drop while the room is signed in. Each test fails when
// the engine's or the host's producer of the value, or the room's answer to it, is cut.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "room/controller/remote_control_helper.h"
#include "room/controller/room_data_helper.h"
#include "room/screens/television/main_video_controller.h"
#include "room/screens/television/room_alert_sheet.h"
#include "room/signin/new_setup_helper.h"
#include "room/signin/pages/network_diagnostic_controller.h"
#include "tests/host/signin_roads_fixture.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

class SignInServiceValuesTest : public SignInRoadsFixture {
 protected:
  JPRoomDataHelper& roomData() { return *hub().remoteControlHelper()->roomDataHelpler(); }
  // A touch controller verifies with `token`: the room's answer (0 verified), nullopt when none came.
  std::optional<int32_t> verify(const std::string& token) {
    auto client = connectToRoomListener(hub(), token);
    if (!client) return std::nullopt;
    std::optional<ControllerTestClient::Envelope> answer;
    platform::mainQueue().runUntil([&] { return (answer = client->tryReceive()).has_value() || !client->poll(); }, 5s);
    if (!answer) return std::nullopt;
    return answer->ptresponse().commonres().result();
  }
};

// The machine has no way out when the room starts: the sign-in opens on the network check, which
// keeps checking, and nothing of the sign-in runs. Once the way out is back the check finds it and
// reports it 3 s later; only then do the login actions run, and the check's page goes.
TEST_F(SignInServiceValuesTest, ARoomStartingWithoutAWayOutChecksTheNetworkAndStartsItsSignInOnlyOnceItIsBack) {
  start(R"([ { "at": 10, "type": "networkUp" } ])", R"("autoLogin": false, "network": { "offlineAtStart": true })");
  runUntil(1);
  EXPECT_TRUE(log_.contains("[SimEngine] desktop networkDown: the machine starts without a way out to the internet"));
  EXPECT_TRUE(signIn().isShowingNetworkDiagnostic());
  EXPECT_FALSE(signIn().view()->isHidden());
  EXPECT_TRUE(signIn().networkDiagnostic()->isChecking());
  EXPECT_EQ(logCount("[JMLoginMainViewController initLoginActions]"), 0);

  // The way out comes back at 10 s: the check reports it no sooner than 3 s after finding it.
  runUntil(12.9);
  EXPECT_EQ(logCount("[JMLoginMainViewController initLoginActions]"), 0);
  EXPECT_TRUE(signIn().isShowingNetworkDiagnostic());
  runUntil(14.5);
  EXPECT_EQ(logCount("[JMLoginMainViewController initLoginActions]"), 1);
  EXPECT_FALSE(signIn().networkDiagnostic()->isChecking());
  EXPECT_TRUE(signIn().networkDiagnostic()->view()->isHidden());
}

// A room that signs in by itself once its way out is back: the network check's page stays the sign-in's
// selected page, hidden, but the room no longer shows the check, so the television's meeting list and
// signage, which give way to the check, come back.
TEST_F(SignInServiceValuesTest, ARoomSignedInOnceItsNetworkCameBackNoLongerShowsTheNetworkCheck) {
  start(R"([ { "at": 10, "type": "networkUp" } ])",
        R"("autoLogin": true, "account": { "token": "aurora-token" }, "network": { "offlineAtStart": true })");
  runUntil(1);
  EXPECT_TRUE(hub().isShowingNetworkDiagnostic());
  runUntil(30);
  ASSERT_TRUE(hub().isRoomLoggedOn());
  EXPECT_TRUE(signIn().isShowingNetworkDiagnostic()) << "the check's page stays selected";
  EXPECT_FALSE(hub().isShowingNetworkDiagnostic());
}

// The service answers the first two queries for a pairing code with the code but without its token:
// the room holds no code and no controller can pair, and it asks again 5 s and then 10 s after each. The
// third answer carries the token: the room holds the code and a controller pairs with that token.
TEST_F(SignInServiceValuesTest, APairingCodeWithoutItsTokenIsAFailedQueryAskedAgainLater) {
  const std::string token = "pairing-token-5566778899";
  start("[]", R"("autoLogin": false, "pairing": { "code": "482913", "token": ")" + token +
                  R"(", "answersWithoutToken": 2 })");
  runUntil(1);
  ASSERT_EQ(engine_.record().pairingQueries, 1);
  EXPECT_TRUE(log_.contains("[SimEngine] the pairing code comes without its token (1 of 2)"));
  EXPECT_FALSE(hub().setupHelper()->pairingCode().has_value());
  EXPECT_FALSE(hub().remoteControlHelper()->jpListener() && hub().remoteControlHelper()->jpListener()->isListening());

  runUntil(4.5);
  EXPECT_EQ(engine_.record().pairingQueries, 1);
  runUntil(6.5);
  EXPECT_EQ(engine_.record().pairingQueries, 2);
  EXPECT_FALSE(hub().setupHelper()->pairingCode().has_value());
  runUntil(14.5);
  EXPECT_EQ(engine_.record().pairingQueries, 2);
  runUntil(16.5);
  EXPECT_EQ(engine_.record().pairingQueries, 3);
  EXPECT_EQ(hub().setupHelper()->pairingCode(), std::optional<std::string>("482913"));
  EXPECT_TRUE(pairInJoinOnlyMode(token));
}

// The account cannot be a room's (the service gave no controller token): the person answers the
// warning with "Exit", and the browser opens the room-account page on the domain the engine works
// with: another service's domain as it is, with its scheme; a subdomain of the default domain the
// default domain's page.
TEST_F(SignInServiceValuesTest, TheInvalidAccountWarningsExitOpensTheAccountPageOnTheEnginesDomain) {
  struct Case {
    const char* domain;
    const char* page;
  };
  // A scheme reads the same in either case; a domain without one gives an address no browser takes,
  // refused with a line of its own.
  const Case cases[] = {{"https://rooms.example.com", "https://rooms.example.com/account/virodizazare"},
                        {"HTTPS://ROOMS.EXAMPLE.COM", "HTTPS://ROOMS.EXAMPLE.COM/account/virodizazare"},
                        {"https://eu.dova.us", "https://dova.us/account/virodizazare"},
                        {"rooms.example.com", ""}};
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.domain);
    if (!first) restart();
    first = false;
    startOn(std::string(R"({ "room": { "name": "Aurora", "controllerToken": "" }, "autoLogin": true,
                             "account": { "domain": ")") +
            c.domain + R"(" }, "events": [
                 { "at": 6, "type": "pointer", "action": "click", "view": "alertButton1", "window": "Alert" } ] })");
    runUntil(5);
    ASSERT_TRUE(hub().isRoomLoggedOn());
    ASSERT_NE(hub().mainVideoController()->invalidRoomAccountAlert(), nullptr);
    EXPECT_TRUE(hub().mainVideoController()->invalidRoomAccountAlert()->isShowing());
    runUntil(8);
    EXPECT_EQ(terminations_, 1);
    if (*c.page == '\0') {
      EXPECT_TRUE(engine_.record().browsedPages.empty());
      EXPECT_TRUE(log_.contains("not a web address, not opened: rooms.example.com/account/virodizazare"));
      continue;
    }
    ASSERT_FALSE(engine_.record().browsedPages.empty());
    EXPECT_EQ(engine_.record().browsedPages.back(), c.page);
  }
}

// The service changes the room's controller token in the account's user options while the room is
// signed in: the room takes the new token as its own (controllers verify with it, no longer with the
// old one) and tells the automation API. When the options then carry no token, the room keeps the one
// it has and tells nobody.
TEST_F(SignInServiceValuesTest, AChangedControllerTokenReplacesTheRoomsTokenAndAnEmptiedOneLeavesIt) {
  const std::string before = "controller-token-first-0123456789";
  const std::string after = "controller-token-second-9876543210";
  startOn(R"({ "room": { "name": "Aurora", "controllerToken": ")" + before + R"(" }, "autoLogin": true,
               "events": [ { "at": 8, "type": "settingsChange", "controllerToken": ")" +
          after + R"(" },
                           { "at": 12, "type": "settingsChange", "controllerToken": "" } ] })");
  runUntil(7);
  ASSERT_TRUE(hub().isRoomLoggedOn());
  EXPECT_EQ(roomData().localToken().view(), before);
  EXPECT_EQ(verify(before), std::optional<int32_t>(0));
  const int changes = logCount("[JRJAAPIHelper onJRTokenChange]");

  runUntil(9);
  EXPECT_EQ(roomData().localToken().view(), after);
  EXPECT_EQ(logCount("[JRJAAPIHelper onJRTokenChange]"), changes + 1);
  EXPECT_EQ(verify(after), std::optional<int32_t>(0));
  EXPECT_NE(verify(before), std::optional<int32_t>(0));

  runUntil(13);
  EXPECT_TRUE(log_.contains("[JPRoomDataHelper updateTokenIfChanged] newToken = ..."));
  EXPECT_EQ(roomData().localToken().view(), after);
  EXPECT_EQ(logCount("[JRJAAPIHelper onJRTokenChange]"), changes + 1);
  EXPECT_EQ(verify(after), std::optional<int32_t>(0));
}

}  // namespace
}  // namespace room::test
