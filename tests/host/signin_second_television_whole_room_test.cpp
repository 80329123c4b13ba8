// The sign-in view of a signed-in room on two displays that loses its way out to the internet, in the
// whole room in process on the manual clock, with the host's played desktop: once the messenger loses
// its connection too, the network check comes up on the main television and every television, the
// second one included, is told to stop showing the room's own screen; the way back tells them all to
// show it again.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/appkit/screen.h"
#include "room/screens/television/aux_video_controller.h"
#include "tests/host/signin_roads_fixture.h"

namespace room::test {
namespace {

class SignInSecondTelevisionTest : public SignInRoadsFixture {
 protected:
  void SetUp() override {
    SignInRoadsFixture::SetUp();
    appkit::Screen::setScreenFrames({appkit::Rect::make(0, 0, 1920, 1080), appkit::Rect::make(1920, 0, 1920, 1080)});
  }
  void TearDown() override {
    SignInRoadsFixture::TearDown();
    appkit::Screen::resetToDefault();
  }
};

TEST_F(SignInSecondTelevisionTest, TheSecondTelevisionIsToldWhenTheNetworkAndMessengerGoAndComeBack) {
  start(R"([ { "at": 5, "type": "networkDown" },
             { "at": 6, "type": "messengerDisconnect" },
             { "at": 20, "type": "networkUp" },
             { "at": 21, "type": "messengerReconnect" } ])",
        R"("autoLogin": true)");
  runUntil(4.9);
  ASSERT_TRUE(hub().isRoomLoggedOn());
  const auto* aux = hub().auxVideoControllers();
  ASSERT_TRUE(aux && aux->size() == 1u) << "a second television";
  EXPECT_EQ(logCount("[JMRoomAuxVideoController wantsToShowPTInfo]"), 0);
  runUntil(19.9);
  EXPECT_TRUE(signIn().isShowingNetworkDiagnostic());
  EXPECT_EQ(logCount("[JMRoomAuxVideoController wantsToShowPTInfo], show = 0"), 1);
  runUntil(25);
  EXPECT_FALSE(signIn().isShowingNetworkDiagnostic());
  EXPECT_EQ(logCount("[JMRoomAuxVideoController wantsToShowPTInfo], show = 1"), 1);
}

}  // namespace
}  // namespace room::test
