// The room data provider the host's meeting window reads through the shared UI bridge.
#include "room/core/conf_data/pt_data_helper.h"

#include <gtest/gtest.h>

#include "platform/jcommonui/ui_bridge.h"
#include "room/core/hub/hub_test_support.h"

namespace {

using room::test::LogCapture;

class PTDataHelperTest : public room::test::HubFixture {
 protected:
  // The order matters: the two screens are set before the module starts, so it starts with both in
  // place, and the slots are filled last because that reaches into the hub.
  void SetUp() override {
    HubFixture::SetUp();
    useScreens(sideBySide(2));
    startModule();
    fillPendingSlots();
  }
  JMPTDataHelper& data() { return *hub().ptDataHelper(); }
};

// Constructing a provider is enough to register it, so the second one takes the place of any
// earlier one. When it goes, the bridge holds null and does not fall back to the provider before
// it.
TEST_F(PTDataHelperTest, RegistrationFollowsTheLatestProviderAndEndsWithItsCleanup) {
  auto* bridge = JMUIInterfaceBridge::sharedInstance();
  {
    JMPTDataHelper second;
    EXPECT_EQ(bridge->jmPTData(), static_cast<JMPPTDataProtocol*>(&second));
  }
  // A provider that goes without its clean-up takes its registration with it.
  EXPECT_EQ(bridge->jmPTData(), nullptr);
  // Here the object is still alive when the bridge is asked, so the null comes from cleanup() and
  // not from the destructor.
  JMPTDataHelper third;
  third.cleanup();
  EXPECT_EQ(bridge->jmPTData(), nullptr);
}

// With no feature list behind the remote control helper, the capability queries answer false.
TEST_F(PTDataHelperTest, CapabilitiesAreNoWithoutAControllerAndMultiShareNeedsOne) {
  EXPECT_FALSE(data().doesJRCSupportMultiShare());
  EXPECT_FALSE(data().shouldMeetingStartWithMultiShareSwitchedOn());
  JRCFeatureListHelper features;
  features.supportsMultiShareForTesting = true;
  hub().remoteControlHelper()->featureListForTesting = &features;
  EXPECT_TRUE(data().doesJRCSupportMultiShare());
  EXPECT_TRUE(data().doesJRCSupportInitiativeMeetingParticipantList());
  // The list is a local of this test body and TearDown runs after it is gone, so the pointer is
  // taken back here.
  hub().remoteControlHelper()->featureListForTesting = nullptr;
}

// The answer is yes only for an argument of true while the plug-in helper's hdmiDataReady is not
// yet set. With the flag already set, the same true gives no, so a repeated report does not start
// a second presentation.
TEST_F(PTDataHelperTest, AutoHdmiStartsOnlyWhenCaptureDataHasJustBecomeReady) {
  EXPECT_TRUE(data().needsStartLocalPresentation4AutoHdmi(true));
  EXPECT_FALSE(data().needsStartLocalPresentation4AutoHdmi(false));
  hub().hdmiPluginHelper()->hdmiDataReady = true;
  EXPECT_FALSE(data().needsStartLocalPresentation4AutoHdmi(true));
  data().setIsAutoHdmiLocalSharingMeeting(true);
  EXPECT_TRUE(data().isAutoHdmiLocalSharingMeeting());
}

// Type 0 goes to the host-start prompt and type 1 to the host-admit prompt, while type 2 leaves
// only the provider's own line. Sharing kinds 0 and 5 and wall view style 4 are dropped without a
// line. The whole list is compared, so an extra line fails the test as well as a missing one.
TEST_F(PTDataHelperTest, PromptsAndUsageEventsOfKnownKindsOnly) {
  LogCapture capture;
  data().showWaitingPrompt(2, true);
  data().showWaitingPrompt(0, false);
  data().showWaitingPrompt(1, true);
  data().onSharingStart(0);
  data().onSharingStart(5);
  data().onSharingStart(3);
  data().onWallViewStyleUpdate(4);
  data().onWallViewStyleUpdate(1);
  EXPECT_EQ(capture.texts(), (std::vector<std::string>{
                                 "[JMPTDataHelper showWaitingPrompt], type = 2, display = 1",
                                 "[JMPTDataHelper showWaitingPrompt], type = 0, display = 0",
                                 "[JRMeetingWaitingHelper showWaitingForHostStart] 0",
                                 "[JMPTDataHelper showWaitingPrompt], type = 1, display = 1",
                                 "[JRMeetingWaitingHelper showWaitingForHostAdmit] 1",
                                 "[JRUsageEventCenter transpondSharingStartEvent] 3",
                                 "[JRUsageEventCenter transpondWallViewSytleUpdatedEvent] 1",
                             }));
}

TEST_F(PTDataHelperTest, ARoomProfileRenderOptionWins) {
  JRRoomsProfilesItem profile;
  profile.name = "Boardroom";
  hub().roomsProfilesHelper()->current = &profile;
  EXPECT_EQ(data().getWebScreenRenderOptions(), profile.renderOption());
  // The profile lives on this test's stack, so the helper must let go of it before the body ends.
  hub().roomsProfilesHelper()->current = nullptr;
}

TEST_F(PTDataHelperTest, DirectPresentationIsRefusedDuringAMeeting) {
  hub().meetingStatusHelper()->meetingInProgress = true;
  LogCapture capture;
  data().onDirectPresentationDataReady();
  EXPECT_TRUE(capture.contains("[JMPTDataHelper onDirectPresentationDataReady], started = 0"));
  EXPECT_FALSE(capture.contains("notifyOnEnteringMeeting"));
  // The running meeting blocks the start, but it does not hide the presentation code.
  EXPECT_TRUE(data().isDirectPresentationCodeAllowedToShow());
}

// With two frames side by side, position 2 is the frame at x = 1920, so positions count from one.
TEST_F(PTDataHelperTest, ScreensComeFromTheScreenObject) {
  EXPECT_EQ(data().getLegalScreenCount(), 2);
  EXPECT_EQ(data().getMainVideoScreenPosition(), 2);
  EXPECT_EQ(data().getMainVideoScreen()->frame().x(), 1920);
  EXPECT_EQ(data().getSortedScreens().size(), 2u);
}

}  // namespace
