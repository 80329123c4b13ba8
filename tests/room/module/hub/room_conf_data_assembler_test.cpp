// The conference data provider in the running room: its answers come from the hub's objects.
#include <gtest/gtest.h>

#include "room/core/adapters/objects/screen_render_options.h"
#include "room/core/conf_data/pt_data_helper.h"
#include "room/module/hub/hub_test_support.h"

namespace {

using room::test::LogCapture;

// Checks that the conference data helper answers from the hub's live objects. Each test changes or
// notifies one of those objects, or calls the helper itself, then compares the helper's answer,
// the object's state or the captured log. The hub is started on two screens before each test, and
// the tests reach the helper through one accessor.
class RoomConfDataHostTest : public room::test::HubFixture {
 protected:
  void SetUp() override {
    HubFixture::SetUp();
    // Two screens let the tests tell the main video screen from the first one; the base set-up has
    // to run before this.
    startOnScreens(2);
  }
  // Looks the helper up on each call and dereferences it unchecked, so it is usable only once the
  // hub has started.
  JMPTDataHelper& data() { return *hub().ptDataHelper(); }
};

TEST_F(RoomConfDataHostTest, ScreensComeFromTheScreenObject) {
  EXPECT_EQ(data().getLegalScreenCount(), 2);
  EXPECT_EQ(data().getMainVideoScreenPosition(), 2);
  // Positions count from 1, left to right: position 1 starts at x 0, and the main video is at
  // position 2, starting at x 1920.
  EXPECT_EQ(data().getMainVideoScreen()->frame().x(), 1920);
  EXPECT_EQ(data().getSortedScreens().size(), 2u);
  EXPECT_EQ(data().getVideoScreenForGeographicalPostion(1)->frame().x(), 0);
}

TEST_F(RoomConfDataHostTest, CapabilitiesComeFromTheControllerLink) {
  // A fresh list: the dynamic participant list is on, multi-share off.
  EXPECT_FALSE(data().doesJRCSupportMultiShare());
  EXPECT_TRUE(data().doesJRCSupportInitiativeMeetingParticipantList());
  JRCFeatureListHelper* features = hub().remoteControlHelper()->jrcFeatureListHelper();
  // Both flags are turned to the opposite of their starting values, so a fixed answer or a
  // mixed-up pair would fail.
  features->setSupportsMultiShare(true);
  features->setInitiativeMeetingParticipantList(false);
  EXPECT_TRUE(data().doesJRCSupportMultiShare());
  EXPECT_FALSE(data().doesJRCSupportInitiativeMeetingParticipantList());
}

TEST_F(RoomConfDataHostTest, RoomStateHdmiAndProfileComeFromTheirObjects) {
  EXPECT_FALSE(data().isJoinOnlyMode());
  hub().setupHelper()->onControllerConnected();  // paired while not signed in
  EXPECT_TRUE(data().isJoinOnlyMode());
  EXPECT_FALSE(data().isEnteringMeeting());
  hub().meetingStatusHelper()->meetingStatusIndicator().setIsEnteringMeeting(true);
  EXPECT_TRUE(data().isEnteringMeeting());

  EXPECT_TRUE(data().needsStartLocalPresentation4AutoHdmi(true));
  hub().hdmiPluginHelper()->onBlackMagicDataReady(true);
  EXPECT_FALSE(data().needsStartLocalPresentation4AutoHdmi(true));
  // Set through the helper but read from the plugin object as well, which shows that the value
  // reaches its owner.
  data().setIsAutoHdmiLocalSharingMeeting(true);
  EXPECT_TRUE(hub().hdmiPluginHelper()->isAutoHdmiLocalSharingMeeting());
  EXPECT_TRUE(data().isAutoHdmiLocalSharingMeeting());

  // A valid selected profile of the web becomes the current one, whatever its devices do.
  auto profile = std::make_shared<JRRoomsProfilesItem>();
  profile->name = "Boardroom";
  profile->id = "p-1";
  profile->selected = true;
  profile->option = std::make_shared<JRScreenRenderAllOptions>();
  // The loop goes over the members' addresses, since assigning to copies of the pointers would
  // leave the profile's own settings unset.
  for (auto* setting : {&profile->microphoneSetting, &profile->speakerSetting, &profile->cameraSetting}) {
    *setting = std::make_shared<room::JRRoomsMediaDeviceSetting>();
    (*setting)->deviceId = "id";
    (*setting)->deviceName = "name";
  }
  hub().roomsProfilesHelper()->onRoomProfileUpdate(room::JRRoomsProfilesList{profile});
  EXPECT_EQ(data().getWebScreenRenderOptions(), profile->renderOption());
  hub().roomsProfilesHelper()->onDovaBoxLogoutFinshed();
}

TEST_F(RoomConfDataHostTest, DirectPresentationIsRefusedDuringAMeeting) {
  hub().meetingStatusHelper()->meetingStatusIndicator().setIsMeetingInProgress(true);
  // Capturing starts after the meeting state is set, so the log checks cover only the refused
  // request.
  LogCapture capture;
  data().onDirectPresentationDataReady();
  EXPECT_TRUE(capture.contains("[JMPTDataHelper onDirectPresentationDataReady], started = 0"));
  EXPECT_FALSE(capture.contains("notifyOnEnteringMeeting"));
}

TEST_F(RoomConfDataHostTest, WindowEventsReachTheHub) {
  LogCapture capture;
  data().wantsToShowPTInfo(true);
  data().onDirectPresentationPasscodeUpdated();
  // The first call accounts for the first two lines, passing from the control helper to the main
  // video controller; the passcode update adds the third.
  EXPECT_TRUE(capture.inOrder({"[JMRoomControlHelper wantsToShowPTInfo], show = 1",
                               "[JMRoomMainVideoController wantsToShowPTInfo], show = 1",
                               "[JMRoomControlHelper updateDirectPresentationPasscode]"}));
}

}  // namespace
