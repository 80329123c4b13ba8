// The whole room on the manual clock and the simulated engine, from a start without a stored
// sign-in: the pairing code, a service outage, the portal pairing the room, and the next start
// signing in again by itself.

#include <gtest/gtest.h>

#include "platform/foundation/user_defaults.h"
#include "room/controller/controller_link_fixture.h"
#include "room/screens/television/main_video_controller.h"
#include "room/signin/login_main_view_controller.h"
#include "room/signin/new_setup_helper.h"

namespace room::test {
namespace {

class SignInRoadTest : public ControllerLinkFixture {
 protected:
  void startNoWait(engine::sim::Scenario scenario) {
    engine_.loadScenario(std::move(scenario));
    startOnScreens(1);
    ASSERT_EQ(afterInit(), 0);
  }
  // Ends the module as the host does at exit and starts it again, with the engine restarted as a new
  // process and the same settings.
  void restart() {
    client_->DestroyUI(Kit::KitUIType{});
    client_.reset();
    JPLoader::resetForTesting();
    engine_.restartProcess();
    startOnScreens(1);
    ASSERT_EQ(afterInit(), 0);
  }
  JMLoginMainViewController* loginView() { return hub().mainVideoController()->loginMainController(); }
};

TEST_F(SignInRoadTest, APairedRoomSignsInAndSignsInAgainAfterARestart) {
  auto scenario = pairingScenario();
  scenario.pairAfterMs = 2000;
  startNoWait(scenario);
  advance(1s);
  ASSERT_NE(hub().setupHelper(), nullptr);
  EXPECT_EQ(hub().setupHelper()->pairingCode(), "482915");
  EXPECT_FALSE(hub().isRoomLoggedOn());
  advance(1s);  // the listener opens 1 s after the code
  EXPECT_TRUE(link().jpListener()->isListening());
  advance(3s);
  ASSERT_TRUE(hub().isRoomLoggedOn());
  EXPECT_EQ(platform::UserDefaults::standard().stringFor("LastLoginType"), "voduzo");
  EXPECT_FALSE(hub().setupHelper()->pairingCode());

  const int queries = engine_.record().pairingQueries;
  restart();
  EXPECT_EQ(loginView()->initLoginType(), 2);
  EXPECT_FALSE(hub().isRoomLoggedOn());
  advance(3s);
  EXPECT_TRUE(hub().isRoomLoggedOn());
  EXPECT_TRUE(loginView()->isLoggedInWithVoduzo());
  EXPECT_EQ(engine_.record().pairingQueries, queries);
  advance(3s);
  EXPECT_TRUE(link().jpListener()->isListening());
}

TEST_F(SignInRoadTest, DuringAnOutageTheRoomKeepsAskingAndGetsItsCodeAfterwards) {
  auto scenario = pairingScenario();
  scenario.outages = {{0, 30'000}};
  startNoWait(scenario);
  advance(1s);
  EXPECT_FALSE(hub().setupHelper()->pairingCode());
  // Asked at once, then after 5, 10 and 20 s: the fourth query, at 35 s, is after the outage.
  advance(20s);
  EXPECT_EQ(engine_.record().pairingQueries, 3);
  EXPECT_FALSE(link().jpListener()->isListening());
  advance(15s);
  EXPECT_EQ(engine_.record().pairingQueries, 4);
  EXPECT_EQ(hub().setupHelper()->pairingCode(), "482915");
  advance(2s);
  EXPECT_TRUE(link().jpListener()->isListening());
}

}  // namespace
}  // namespace room::test
