// The room data provider the host's meeting window reads through the shared UI bridge, on a host
// that stands for the room's feature objects.
#include "room/core/conf_data/pt_data_helper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/jcommonui/ui_bridge.h"
#include "room/core/adapters/objects/screen_render_options.h"
#include "support/log_capture.h"
#include "tests/support/fake_pt_data_host.h"

namespace {

using room::test::LogCapture;

// A room whose answers a test sets and whose events it records, as "operation argument".
class RecordingDataHost : public room::test::EmptyRoomDataHost {
 public:
  std::vector<std::string> calls;
  // Left empty, it stands for a room without a controller; the capability test relies on that
  // before it fills the value in.
  std::optional<ControllerFeatures> features;
  std::optional<RoomProfile> profile;
  bool hdmiReady = false;
  bool autoHdmiSharing = false;
  // Feeds both the count and the list, so the two answers agree. The list is returned in the order
  // the test gave it; nothing is sorted here.
  std::vector<appkit::Screen> screens;

  int32_t screenCount() const override { return static_cast<int32_t>(screens.size()); }
  std::vector<appkit::Screen> sortedScreens() const override { return screens; }
  std::optional<ControllerFeatures> controllerFeatures() const override { return features; }
  std::optional<RoomProfile> currentRoomProfile() const override { return profile; }
  bool isHdmiDataReady() const override { return hdmiReady; }
  bool isAutoHdmiLocalSharingMeeting() const override { return autoHdmiSharing; }
  void setIsAutoHdmiLocalSharingMeeting(bool value) override { autoHdmiSharing = value; }
  void showWaitingForHostStart(bool show) override { record("showWaitingForHostStart", show); }
  void showWaitingForHostAdmit(bool show) override { record("showWaitingForHostAdmit", show); }
  void transpondSharingStartEvent(int32_t kind) override { record("transpondSharingStartEvent", kind); }
  void transpondSharingEndEvent(int32_t kind) override { record("transpondSharingEndEvent", kind); }
  void transpondWallViewSytleUpdatedEvent(int32_t style) override {
    record("transpondWallViewSytleUpdatedEvent", style);
  }
  void cancelAudioDiagTest() override { calls.push_back("cancelAudioDiagTest"); }
  void wantsToShowPTInfo(bool show) override { record("wantsToShowPTInfo", show); }

 private:
  // The bool events come through here too and turn into 0 or 1, so showWaitingForHostAdmit(true)
  // is recorded as "showWaitingForHostAdmit 1".
  void record(const std::string& operation, int32_t value) { calls.push_back(operation + " " + std::to_string(value)); }
};

// The provider under test sits on the recording host: a test sets the host's answers, calls data_,
// then reads what arrived in host_.calls.
class PTDataHelperTest : public ::testing::Test {
 protected:
  void TearDown() override { data_.cleanup(); }

  // Must stay declared before data_, which takes a reference to it: members are built in this
  // order and destroyed in reverse, so the host outlives the provider.
  RecordingDataHost host_;
  JMPTDataHelper data_{host_};
};

TEST_F(PTDataHelperTest, RegistrationFollowsTheLatestProviderAndEndsWithItsCleanup) {
  auto* bridge = JMUIInterfaceBridge::sharedInstance();
  // The test has made no call on data_ yet, so its construction alone did the registration. The
  // cast gives both sides the same pointer type for the comparison.
  EXPECT_EQ(bridge->jmPTData(), static_cast<JMPPTDataProtocol*>(&data_));
  room::test::EmptyRoomDataHost emptyRoom;
  {
    // Building a second provider replaces the first in the bridge. When the block ends the bridge
    // holds null: it does not fall back to data_, although that object is still alive.
    JMPTDataHelper second(emptyRoom);
    EXPECT_EQ(bridge->jmPTData(), static_cast<JMPPTDataProtocol*>(&second));
  }
  // A provider that goes without its clean-up takes its registration with it.
  EXPECT_EQ(bridge->jmPTData(), nullptr);
  // Shows the other way out: cleanup() ends the registration while the object still exists.
  // TearDown() later calls cleanup() on data_, which by then is no longer the registered provider,
  // so that call has to cope with this.
  JMPTDataHelper third(emptyRoom);
  third.cleanup();
  EXPECT_EQ(bridge->jmPTData(), nullptr);
}

TEST_F(PTDataHelperTest, CapabilitiesAreNoWithoutAControllerAndMultiShareNeedsOne) {
  EXPECT_FALSE(data_.doesJRCSupportMultiShare());
  EXPECT_FALSE(data_.doesJRCSupportInitiativeMeetingParticipantList());
  EXPECT_FALSE(data_.shouldMeetingStartWithMultiShareSwitchedOn());
  // Two capabilities are switched on and the closed caption one is left at its default. Its answer
  // stays false below, which shows that each of these queries reads its own flag and not merely
  // whether a controller is there.
  JMPTDataHost::ControllerFeatures features;
  features.multiShare = true;
  features.initiativeMeetingParticipantList = true;
  host_.features = features;
  EXPECT_TRUE(data_.doesJRCSupportMultiShare());
  EXPECT_TRUE(data_.doesJRCSupportInitiativeMeetingParticipantList());
  EXPECT_FALSE(data_.doesJRCSupportClosedCaption());
}

// The argument is the new state of the capture data and host_.hdmiReady is the state the host
// already knows. Only the step from not ready to ready asks for a start: true against false gives
// true, while false against false and true against true give false.
TEST_F(PTDataHelperTest, AutoHdmiStartsOnlyWhenCaptureDataHasJustBecomeReady) {
  EXPECT_TRUE(data_.needsStartLocalPresentation4AutoHdmi(true));
  EXPECT_FALSE(data_.needsStartLocalPresentation4AutoHdmi(false));
  host_.hdmiReady = true;
  EXPECT_FALSE(data_.needsStartLocalPresentation4AutoHdmi(true));
  // The value travels through the host's setter and is read back from the host's field, so the
  // provider needs no copy of its own.
  data_.setIsAutoHdmiLocalSharingMeeting(true);
  EXPECT_TRUE(data_.isAutoHdmiLocalSharingMeeting());
}

// Prompt 0 goes to the host-start call and prompt 1 to the host-admit call, while prompt 2 is
// logged but reaches no host call. Sharing start passes 3 on and drops 0 and 5; the wall view
// passes style 1 on and drops 4. The log has three lines because only the prompts write one.
TEST_F(PTDataHelperTest, PromptsAndUsageEventsOfKnownKindsOnly) {
  LogCapture capture;
  data_.showWaitingPrompt(2, true);
  data_.showWaitingPrompt(0, false);
  data_.showWaitingPrompt(1, true);
  data_.onSharingStart(0);
  data_.onSharingStart(5);
  data_.onSharingStart(3);
  data_.onSharingEnd(4);
  data_.onWallViewStyleUpdate(4);
  data_.onWallViewStyleUpdate(1);
  EXPECT_EQ(capture.texts(), (std::vector<std::string>{
                                 "[JMPTDataHelper showWaitingPrompt], type = 2, display = 1",
                                 "[JMPTDataHelper showWaitingPrompt], type = 0, display = 0",
                                 "[JMPTDataHelper showWaitingPrompt], type = 1, display = 1",
                             }));
  EXPECT_EQ(host_.calls, (std::vector<std::string>{
                             "showWaitingForHostStart 0",
                             "showWaitingForHostAdmit 1",
                             "transpondSharingStartEvent 3",
                             "transpondSharingEndEvent 4",
                             "transpondWallViewSytleUpdatedEvent 1",
                         }));
}

TEST_F(PTDataHelperTest, ARoomProfileRenderOptionWins) {
  auto option = std::make_shared<JRScreenRenderAllOptions>();
  host_.profile = JMPTDataHost::RoomProfile{"Boardroom", option};
  LogCapture capture;
  // Comparing shared pointers compares addresses, so the very object stored in the profile must
  // come back, not an equal copy.
  EXPECT_EQ(data_.getWebScreenRenderOptions(), option);
  EXPECT_TRUE(capture.contains("[JMPTDataHelper getWebScreenRenderOptions], profileName = Boardroom"));
}

TEST_F(PTDataHelperTest, ScreensAndEventsGoToTheHost) {
  host_.screens = {appkit::Screen(1, appkit::Rect::make(1920, 0, 1920, 1080)),
                   appkit::Screen(0, appkit::Rect::make(0, 0, 1920, 1080))};
  EXPECT_EQ(data_.getLegalScreenCount(), 2);
  EXPECT_EQ(data_.getSortedScreens().size(), 2u);
  // Reaches the host under another name: the recorded call is cancelAudioDiagTest.
  data_.onDirazarConnected();
  data_.wantsToShowPTInfo(true);
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"cancelAudioDiagTest", "wantsToShowPTInfo 1"}));
}

}  // namespace
