// The room's two roads to an open listener through the sign-in stand-in: a stored sign-in at start,
// or a pairing code (retried with a growing wait while the engine gives none, refreshed before it
// expires) until the web portal pairs the room and it signs in.

#include <gtest/gtest.h>

#include "room/module/hub/room_controller_link_assembler.h"
#include "room/signin/new_setup_helper.h"
#include "tests/room/controller/controller_link_fixture.h"

namespace room::test {
namespace {

class PairingRoadTest : public ControllerLinkFixture {
 protected:
  static int count(const LogCapture& capture, const std::string& text) {
    int n = 0;
    for (const auto& line : capture.texts()) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
  }
};

TEST_F(PairingRoadTest, AStoredSignInSignsInAtStartAndNeedsNoCode) {
  startRoom(signedInScenario());
  EXPECT_TRUE(hub().isRoomLoggedOn());
  EXPECT_EQ(engine_.record().pairingRequestId, "");
  auto touch = connectController();
  EXPECT_TRUE(verify(*touch, kRoomToken, 1));
}

TEST_F(PairingRoadTest, WithoutACodeTheRoomAsksAgainWithAGrowingWait) {
  auto scenario = pairingScenario();
  scenario.pairingCode.clear();
  engine_.loadScenario(std::move(scenario));
  LogCapture capture;
  startOnScreens(1);
  ASSERT_EQ(afterInit(), 0);
  const std::string failed = "[JRNewSetupHelper onGetPairingCode], failed";
  // The engine answers on its next idle tick, just after the start.
  advance(1s);
  EXPECT_EQ(count(capture, failed), 1);
  advance(5s);  // the first retry, 5 s later
  EXPECT_EQ(count(capture, failed), 2);
  advance(9s);  // not yet the second, 10 s after the first
  EXPECT_EQ(count(capture, failed), 2);
  advance(1s);
  EXPECT_EQ(count(capture, failed), 3);
  advance(20s);  // then 20 s
  EXPECT_EQ(count(capture, failed), 4);
  EXPECT_FALSE(link().jpListener()->isListening());
}

TEST_F(PairingRoadTest, ACodeIsRefreshedFiveMinutesBeforeItExpires) {
  auto scenario = pairingScenario();
  scenario.pairingSecondsToLive = 600;
  startRoom(scenario);
  const std::string first = engine_.record().pairingRequestId;
  ASSERT_FALSE(first.empty());
  advance(290s);
  EXPECT_EQ(engine_.record().pairingRequestId, first);
  advance(20s);
  EXPECT_NE(engine_.record().pairingRequestId, first);
  EXPECT_TRUE(link().jpListener()->isListening());
}

TEST_F(PairingRoadTest, ThePortalPairsTheRoomItSignsInAndTheControllerVerifiesWithTheRoomToken) {
  auto scenario = pairingScenario();
  scenario.pairAfterMs = 2000;
  startRoom(scenario);
  advance(5s);
  ASSERT_TRUE(hub().isRoomLoggedOn());
  EXPECT_TRUE(link().jpListener()->isListening());
  // Signed in, the pairing token no longer verifies; the room token does.
  auto stale = connectController();
  ASSERT_TRUE(stale->sendVerify(kPairingToken, 1));
  EXPECT_TRUE(closedByRoom(*stale));
  auto touch = connectController();
  EXPECT_TRUE(verify(*touch, kRoomToken, 1));
}

}  // namespace
}  // namespace room::test

namespace room::test {
namespace {

// The owner stops listening a second after it is asked; the registry goes with the listener and
// closes every controller; a room signing out listens again on its pairing code.
TEST_F(PairingRoadTest, StoppingTheListenerAfterItsDelayClosesTheControllers) {
  startRoom(signedInScenario());
  auto touch = connectController();
  ASSERT_TRUE(verify(*touch, kRoomToken, 1));
  link().stopListen();
  advance(500ms);
  EXPECT_TRUE(link().jpListener()->isListening());
  advance(600ms);
  EXPECT_FALSE(link().jpListener()->isListening());
  EXPECT_TRUE(closedByRoom(*touch));
  EXPECT_FALSE(link().hasControllerConnected());
}

}  // namespace
}  // namespace room::test

namespace room::test {
namespace {

TEST(ControllerPortTest, TheEnvironmentNamesThePortElse9091) {
  EXPECT_EQ(JMRoomControllerLinkAssembler::portFromText(nullptr), 9091);
  EXPECT_EQ(JMRoomControllerLinkAssembler::portFromText(""), 9091);
  EXPECT_EQ(JMRoomControllerLinkAssembler::portFromText("0"), 0);
  EXPECT_EQ(JMRoomControllerLinkAssembler::portFromText("9100"), 9100);
  EXPECT_EQ(JMRoomControllerLinkAssembler::portFromText("65535"), 65535);
  for (const char* bad : {"65536", "-1", "91a", " 9100", "x"}) {
    EXPECT_EQ(JMRoomControllerLinkAssembler::portFromText(bad), 9091) << bad;
  }
}

}  // namespace
}  // namespace room::test
