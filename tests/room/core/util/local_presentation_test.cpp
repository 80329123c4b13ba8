// Local presentations: the "Share Now" item the utility object builds in the engine and hands to the
// meeting status object, and the direct presentation of the conference data provider on top of it.
#include <gtest/gtest.h>

#include "platform/jcommonui/ui_bridge.h"
#include "room/core/adapters/meeting_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/conf_data/pt_data_helper.h"
#include "room/core/engine_bound_fixture.h"
#include "room/core/util/fake_util_host.h"
#include "room/core/util/pt_util_helper.h"
#include "support/log_capture.h"
#include "tests/support/fake_pt_data_host.h"

namespace {

using room::test::LogCapture;

constexpr int64_t kLaptopShareOption = int64_t{1} << 33;

using LocalPresentationTest = room::test::UtilOnEngineTest;

TEST_F(LocalPresentationTest, TheShareNowItemIsALocalPresentationAndOnlyALaptopShareTurnsTheHostVideoOff) {
  struct Case {
    bool laptop;
    int64_t optionsBefore;
    int64_t optionsAfter;
    bool hostVideoOff;
  } cases[] = {{true, 0x5, 0x5 | kLaptopShareOption, true}, {false, 0x5, 0x5, false}};
  auto* meetings = JPPTAppInterfaceAdapter::sharedMeetingHelperInstance();
  for (const auto& c : cases) {
    auto item = meetings->createMeetingItem();
    ASSERT_TRUE(item && item->getMeetingItem());
    item->setScheduleOption(c.optionsBefore);
    item->setCanJoinBeforeHost(true);
    JPPTUtilHelper::initShareNowMeetingItem(*item, 30, "4711", c.laptop);
    EXPECT_EQ(item->getMeetingTopic(), "Share Now");
    EXPECT_TRUE(item->hasPassword());
    EXPECT_EQ(item->getMeetingPassword(), "4711");
    EXPECT_EQ(item->getDurationInMinutes(), 30u);
    EXPECT_FALSE(item->canJoinBeforeHost());
    EXPECT_EQ(item->getScheduleType(), 2);
    EXPECT_EQ(item->isHostVideoOff(), c.hostVideoOff) << c.laptop;
    EXPECT_EQ(item->getScheduleOption(), c.optionsAfter) << c.laptop;
    meetings->destroyMeetingItem(item.get());
  }
}

TEST_F(LocalPresentationTest, TheMeetingStatusObjectGetsTheFilledItemAndDecides) {
  EXPECT_TRUE(util().startLocalPresentMeeting(45, "", true, true, 1));
  ASSERT_EQ(room_.presentations.size(), 1u);
  const auto& asked = room_.presentations[0];
  EXPECT_EQ(asked.topic, "Share Now");
  EXPECT_EQ(asked.minutes, 45u);
  EXPECT_EQ(asked.scheduleType, 2);
  EXPECT_TRUE(asked.hostVideoOff);
  EXPECT_EQ(asked.scheduleOption & kLaptopShareOption, kLaptopShareOption);

  room_.startsPresentation = false;
  EXPECT_FALSE(util().startLocalPresentMeeting(45, "", true, true, 1));
  EXPECT_EQ(room_.presentations.size(), 2u) << "the meeting status object is asked and refuses";
}

TEST_F(LocalPresentationTest, WithoutTheEngineNoItemIsBuiltAndNothingStarts) {
  ui_.reset();
  LogCapture capture;
  EXPECT_FALSE(util().startLocalPresentMeeting(30, "", true, true, 1));
  EXPECT_TRUE(room_.presentations.empty());
  EXPECT_TRUE(capture.contains("[JPPTUtilHelper startLocalPresentMeeting], no meeting item"));
}

// The meeting window as the conference data provider meets it: the share instructions it shows, and
// the news that a meeting was started by direct presentation.
class RecordingWindowDataHost : public room::test::EmptyRoomDataHost {
 public:
  int32_t instructions = 0;
  int started = 0;
  int32_t remoteShareInstructionType() const override { return instructions; }
  void meetingStartedByDirectPresentation() override { ++started; }
};

// A direct presentation from the host's meeting window starts a 30-minute laptop share with the
// share instructions the window shows (the laptop's when it shows none) and, once it started, tells
// the window, prepares the room and tells the controllers; refused, it does none of that.
TEST_F(LocalPresentationTest, ADirectPresentationPreparesTheRoomOnlyWhenItStarted) {
  struct Case {
    int32_t instructions;
    const char* preset;
  } cases[] = {{0, "onRemoteRequestPresetShareInstructionType(1,1)"},
               {2, "onRemoteRequestPresetShareInstructionType(1,2)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.instructions);
    room_.presentations.clear();
    room_.switches.clear();
    room_.windowCalls.clear();
    room_.meetingInProgress = false;
    RecordingWindowDataHost window;
    window.instructions = c.instructions;
    JMPTDataHelper data(window);
    LogCapture capture;
    data.onDirectPresentationDataReady();
    ASSERT_EQ(room_.presentations.size(), 1u);
    EXPECT_EQ(room_.presentations[0].minutes, 30u);
    EXPECT_TRUE(room_.presentations[0].hostVideoOff);
    EXPECT_TRUE(capture.contains("[JMPTDataHelper onDirectPresentationDataReady], started = 1"));
    EXPECT_EQ(window.started, 1);
    EXPECT_EQ(room_.switches, std::vector<std::string>{"notifyOnEnteringMeeting"});
    EXPECT_EQ(room_.windowCalls, (std::vector<std::string>{c.preset, "notifyGoingToBeInMeetingWithType(1,1)"}));

    room_.switches.clear();
    room_.windowCalls.clear();
    room_.meetingInProgress = true;
    capture.clear();
    data.onDirectPresentationDataReady();
    EXPECT_EQ(room_.presentations.size(), 2u);
    EXPECT_TRUE(capture.contains("[JMPTDataHelper onDirectPresentationDataReady], started = 0"));
    EXPECT_TRUE(room_.switches.empty()) << "no meeting switch without a started meeting";
    EXPECT_TRUE(room_.windowCalls.empty()) << room_.windowCalls[0];
    EXPECT_EQ(window.started, 1);
    data.cleanup();
  }
}

// The utility object's calls of the meeting window, and its answers from it.
TEST_F(LocalPresentationTest, TheMeetingWindowHearsOfMirroringAndAcceptedCallsAndNamesTheCalendarMeeting) {
  EXPECT_TRUE(util().mirrorSelfSharingVideo(true, "cam-front"));
  util().notifyPTWillAcceptCall();
  EXPECT_EQ(room_.windowCalls,
            (std::vector<std::string>{"mirrorMySharingVideo(1,cam-front)", "notifyPTWillAcceptCall"}));

  EXPECT_FALSE(util().getCalendarItemToBeStart());
  room_.calendarMeeting =
      JPPTUtilHelperCalendarMeeting{"81234567890", "Weekly product sync", std::nullopt, std::nullopt, ""};
  LogCapture capture;
  auto calendar = util().getCalendarItemToBeStart();
  ASSERT_TRUE(calendar);
  EXPECT_EQ(calendar->meetingNumber, "81234567890");
  EXPECT_TRUE(capture.contains("[JPPTUtilHelper getCalendarItemToBeStart], summary = Weekly product sync"));
}

}  // namespace
