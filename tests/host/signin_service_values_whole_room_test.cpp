// Values only the outside world hands the room, played in the whole room (the real hub on the
// simulated engine with the host's stand-ins for the desktop, the browser and a person's clicks, on
// the manual clock): a service whose web domain is not the default one. Each test fails when the
// room's answer to the value is cut.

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

// The account cannot be a room's (the service gave no controller token): the person answers the
// warning with "Exit", and the browser opens the room-account page on the domain the engine works
// with: another service's domain as it is, with its scheme; a subdomain of the default domain the
// default domain's page.
TEST_F(SignInServiceValuesTest, TheInvalidAccountWarningsExitOpensTheAccountPageOnTheEnginesDomain) {
  struct Case {
    const char* domain;
    const char* page;
  };
  const Case cases[] = {{"https://rooms.example.com", "https://rooms.example.com/account/virodizazare"},
                        {"https://eu.dova.us", "https://dova.us/account/virodizazare"}};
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
    ASSERT_FALSE(engine_.record().browsedPages.empty());
    EXPECT_EQ(engine_.record().browsedPages.back(), c.page);
  }
}

}  // namespace
}  // namespace room::test
