// The controller link's requests in the running room reach the objects that act on them.
#include <gtest/gtest.h>

#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_control_host.h"
#include "room/module/hub/hub_test_support.h"

namespace {

using room::test::LogCapture;

class RoomControllerLinkHostTest : public room::test::HubFixture {
 protected:
  void SetUp() override {
    HubFixture::SetUp();
    startOnScreens(1);
  }
  JRRemoteControlHost& link() { return hub().remoteControlHelper()->host(); }
};

TEST_F(RoomControllerLinkHostTest, TheSpeakerphoneMuteReachesThePeripheralBridge) {
  LogCapture capture;
  link().extensionMuteAudio(true);
  link().extensionMuteAudio(false);
  EXPECT_TRUE(
      capture.inOrder({"[JRExtentionHelper onMuteAudio:] mute = 1", "[JRExtentionHelper onMuteAudio:] mute = 0"}));
}

}  // namespace
