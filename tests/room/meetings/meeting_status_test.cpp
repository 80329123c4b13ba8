// The meeting status object, the conference status indicator, the join-conference object and the
// conference window follower, on the simulated engine.
#include <gtest/gtest.h>

#include "platform/appkit/window.h"
#include "room/core/adapters/meeting_helper_adapter.h"
#include "room/core/adapters/meeting_item_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/meetings/conference_status.h"
#include "room/notifications/conference_notifications.h"
#include "tests/room/meetings/meetings_fixture.h"

namespace {

using room::test::LogCapture;
using room::test::MeetingsFixture;
using namespace std::chrono_literals;

// The tests drive the status object by its conference notifications and check two sides: its
// flags, and what reached the engine. The engine does not follow these notifications, so a test
// can put the room in a meeting while the engine has no call.
class MeetingStatusTest : public MeetingsFixture {
 protected:
  // The engine knows one meeting, 81234567890. The other number used below, 85550001111, is not in
  // the scenario.
  void SetUp() override {
    MeetingsFixture::SetUp();
    engine::sim::Scenario s;
    s.meetings.push_back({});
    s.meetings.back().number = 81234567890;
    load(s);
    makeObjects();
  }
  // Counts the log texts that contain the part; a text with several matches counts once.
  int count(const LogCapture& capture, const std::string& part) {
    int n = 0;
    for (const auto& t : capture.texts()) n += t.find(part) != std::string::npos;
    return n;
  }
};

// The first start sets the entering flag, and from then until the leave each start or join is
// turned down, by whatever way it comes. The single join line in the log shows that none of the
// refused ones got through.
TEST_F(MeetingStatusTest, OneStartOrJoinAtATime) {
  LogCapture capture;
  EXPECT_TRUE(status_->startMeetingWithNumber("81234567890", std::nullopt));
  EXPECT_TRUE(status_->isEnteringMeeting());
  EXPECT_EQ(engine().record().lastJoinName, "Aurora");
  // Entering: every start and join is refused and nothing reaches the engine.
  EXPECT_FALSE(status_->joinMeetingWithNumber("85550001111"));
  EXPECT_FALSE(status_->joinMeetingWithNumber(uint64_t{85550001111}, ""));
  EXPECT_FALSE(status_->startInstantMeeting());
  EXPECT_FALSE(status_->startPSTNMeeting());
  EXPECT_FALSE(status_->startVideoMeetingWithIMUsers({"dana@xmpp.example.com"}));
  EXPECT_FALSE(status_->joinTestMeeting("token"));
  EXPECT_EQ(count(capture, "[SimEngine] joining meeting"), 1);
  EXPECT_TRUE(capture.contains("meetingNumber = 85550001111, isNotInAMeeting = 0"));
  // In the meeting it stays so.
  status_->notifyOnConfReady();
  EXPECT_TRUE(status_->isMeetingInProgress());
  EXPECT_FALSE(status_->isEnteringMeeting());
  // Ready moves the room from entering to in progress, and both states block a new start.
  EXPECT_FALSE(status_->startMeetingWithNumber("85550001111", std::nullopt));
  status_->notifyOnConfLeave();
  // The leave clears both flags; if one stayed set, the room could not start another meeting.
  EXPECT_FALSE(status_->isEnteringOrEnteredMeeting());
}

// The entering flag may be set only for a request that was really sent. If a failed one set it, no
// conference would follow to clear it and later starts would be refused.
TEST_F(MeetingStatusTest, ARefusedRequestChangesNoFlag) {
  // The engine knows no meeting behind this personal link.
  EXPECT_FALSE(status_->startMeetingWithNumber("nobody.room", std::nullopt));
  EXPECT_FALSE(status_->isEnteringOrEnteredMeeting());
  // Without a conference utility nothing is sent either.
  auto util = std::move(host_.conferenceUtil);
  EXPECT_FALSE(status_->joinMeetingWithNumber("81234567890"));
  EXPECT_FALSE(status_->isEnteringOrEnteredMeeting());
  host_.conferenceUtil = std::move(util);
  EXPECT_TRUE(status_->startInstantMeeting());
  EXPECT_TRUE(status_->isEnteringMeeting());
}

// After the announcement of a reconnect, the first leave is part of it and the room counts as
// entering. A second leave means that the rejoin has failed, and everything is reset.
TEST_F(MeetingStatusTest, AReconnectRejoinsOnceAndASecondLeaveEndsIt) {
  auto& flags = status_->meetingStatusIndicator();
  status_->notifyOnConfReady();
  // Set before the announcement, because the type is remembered at that moment for the rejoin.
  host_.meetingType = 3;
  status_->notifyOnConfPreReconnecting();
  EXPECT_TRUE(flags.isPreparingReconnecting());
  EXPECT_EQ(flags.reconnectMeetingType(), 3);
  status_->notifyOnConfLeave();
  EXPECT_TRUE(status_->isEnteringMeeting()) << "the room is entering again while it rejoins";
  EXPECT_TRUE(flags.isConfReconnecting());
  EXPECT_FALSE(status_->startInstantMeeting());
  status_->notifyOnConfLeave();
  EXPECT_FALSE(status_->isEnteringOrEnteredMeeting());
  EXPECT_EQ(flags.reconnectingStatus(), 0);
  EXPECT_EQ(flags.reconnectMeetingType(), 0);
  // A rejoin that becomes ready is an ordinary meeting.
  status_->notifyOnConfReady();
  status_->notifyOnConfPreReconnecting();
  status_->notifyOnConfLeave();
  // This time the rejoin succeeds: the reconnecting status returns to 0 while the meeting stays in
  // progress.
  status_->notifyOnConfReady();
  EXPECT_TRUE(status_->isMeetingInProgress());
  EXPECT_EQ(flags.reconnectingStatus(), 0);
  status_->cleanup();
  EXPECT_FALSE(status_->isEnteringOrEnteredMeeting());
}

// A join needs both a number and the result 0. An empty number with result 0 and a number with
// result 1 each end the scheduling without starting anything; the third call has both and joins.
TEST_F(MeetingStatusTest, AShareNowResultWithoutANumberStartsNothing) {
  auto& flags = status_->meetingStatusIndicator();
  flags.setIsSchedulingMeeting(true);
  status_->onLocalSharingScheduleFinishedWithNumber("", 0);
  EXPECT_FALSE(flags.isSchedulingMeeting());
  EXPECT_FALSE(status_->isEnteringMeeting());
  // Raised again, because the call before has cleared it and this case has to show the clearing on
  // its own.
  flags.setIsSchedulingMeeting(true);
  status_->onLocalSharingScheduleFinishedWithNumber("81234567890", 1);
  EXPECT_FALSE(flags.isSchedulingMeeting());
  EXPECT_FALSE(status_->isEnteringMeeting());
  status_->onLocalSharingScheduleFinishedWithNumber("81234567890", 0);
  EXPECT_TRUE(status_->isEnteringMeeting());
  // Status 1 means the engine is still joining; 2 would be in the call.
  EXPECT_EQ(engine().record().callStatus, 1u);
}

// Several changes in quick succession are gathered into one push. The second change comes at 50 ms
// and the first check at 149 ms: a wait counted from the first change would have ended by then, so
// each change starts it anew. At 151 ms the push is out, with the later status, 2.
TEST_F(MeetingStatusTest, CallStatusChangesArePushedOnce01SecondsAfterTheLast) {
  JPConferenceStatusIndicator indicator(host_);
  auto post = [](int32_t status) {
    platform::NotificationCenter::defaultCenter().post(kNoti_IPC_CallStatusChange, nullptr,
                                                       {{"param", platform::Value(status)}});
  };
  post(1);
  advance(50ms);
  post(2);
  advance(99ms);
  EXPECT_TRUE(host_.calls("notifyCall").empty());
  advance(2ms);
  EXPECT_EQ(host_.calls("notifyCall"), (std::vector<std::string>{"notifyCallStatusUpdate", "notifyCallStatusUpdated"}));
  EXPECT_EQ(indicator.conferenceStatus(), 2);
  // After this the indicator must no longer react: the count of 2 is the pair of calls from
  // before.
  indicator.cleanUp();
  post(0);
  advance(1s);
  EXPECT_EQ(host_.calls("notifyCall").size(), 2u) << "no push after clean-up";
}

// The host asks by notification and is answered by another, 1 for can join and 0 for cannot.
TEST_F(MeetingStatusTest, TheHostLearnsWhetherTheRoomCanJoinNow) {
  JPConferenceStatusIndicator indicator(host_);
  std::vector<int64_t> replies;
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kNoti_PTReplyMBConfStatus, [&](const platform::Notification& n) {
        replies.push_back(platform::valueFor(n.userInfo, kParam_PTReplyMBConfStatus).asInt());
      });
  // The answer is given while the request is being posted; the clock does not move in this test.
  // The first request finds the room idle, the second finds it entering.
  platform::NotificationCenter::defaultCenter().post(kNoti_MBRequestPTConfStatus);
  ASSERT_TRUE(status_->startMeetingWithNumber("81234567890", std::nullopt));
  EXPECT_TRUE(indicator.isConnectingToMeeting());
  platform::NotificationCenter::defaultCenter().post(kNoti_MBRequestPTConfStatus);
  EXPECT_EQ(replies, (std::vector<int64_t>{1, 0}));
  EXPECT_FALSE(indicator.canJoinByIDNow());
}

// Two effects at different times: the spinners change during the notification, the push follows
// 100 ms later. An action without a spinner, such as 7, is pushed as well.
TEST_F(MeetingStatusTest, AWebinarRoleChangeMovesTheSpinnersAndIsPushed) {
  JPConferenceStatusIndicator indicator(host_);
  struct Case {
    int32_t action;
    std::vector<std::string> now;
  } cases[] = {
      {0, {"closeWaitingPromoteWindow"}},
      {1, {"showWaitingPromoteWindow 1"}},
      {2, {"removeCallingNumber", "showWaitingPromoteWindow 0"}},
      {7, {}},
  };
  for (const auto& c : cases) {
    host_.journal.clear();
    platform::NotificationCenter::defaultCenter().post(kNoti_Webinar_Role_Changed, nullptr,
                                                       {{"param", platform::Value(c.action)}});
    // The whole journal is compared, so an additional call, a different order or a push that comes
    // too early would fail here.
    EXPECT_EQ(host_.journal, c.now) << c.action;
    advance(100ms);
    EXPECT_EQ(host_.calls("notifyWebinarRoleChanged"),
              std::vector<std::string>{"notifyWebinarRoleChanged " + std::to_string(c.action)});
  }
}

// Joining from within a meeting takes three steps: the request is kept and the room is asked to
// leave, the next conference window is awaited, and 100 ms after it the join is made.
TEST_F(MeetingStatusTest, AJoinDuringAMeetingWaitsForTheNextConferenceWindow) {
  JPJoinConfHelper join(host_);
  int forcedLeaves = 0;
  platform::NotificationCenter::defaultCenter().addObserver(this, kNoti_PTForceToLeaveCurConf,
                                                            [&](const platform::Notification&) { ++forcedLeaves; });
  status_->notifyOnConfReady();
  // True here means that the request was taken and is waiting; the engine has not been asked yet.
  EXPECT_TRUE(join.joinMeetingWithNumber(uint64_t{85550001111}, ""));
  EXPECT_TRUE(join.needJoin());
  // A later request replaces the earlier one.
  EXPECT_TRUE(join.joinMeetingWithNumber(uint64_t{81234567890}, ""));
  // Each request asks for the leave, the replacing one too.
  EXPECT_EQ(forcedLeaves, 2);
  EXPECT_EQ(engine().record().callStatus, 0u) << "nothing joined yet";
  // The leave has to come before the window. With the status object still in a meeting, the
  // delayed join would be refused.
  status_->notifyOnConfLeave();
  platform::NotificationCenter::defaultCenter().post(kNoti_ConferenceUIDidCreate);
  advance(99ms);
  EXPECT_EQ(engine().record().callStatus, 0u);
  advance(2ms);
  EXPECT_EQ(engine().record().callStatus, 1u);
  EXPECT_TRUE(status_->isEnteringMeeting());
  EXPECT_FALSE(join.needJoin());
  advance(600ms);
  // It is the later number that was joined, not the first.
  EXPECT_EQ(engine().record().activeMeetingNumber, 81234567890);
  // A conference window while nothing waits runs nothing.
  platform::NotificationCenter::defaultCenter().post(kNoti_ConferenceUIDidCreate);
  advance(1s);
  EXPECT_EQ(engine().record().activeMeetingNumber, 81234567890);
}

// With no meeting to leave, the request goes straight to the status object and its answer is
// passed back, so nothing is kept.
TEST_F(MeetingStatusTest, AJoinOutsideAMeetingRunsAtOnce) {
  JPJoinConfHelper join(host_);
  EXPECT_TRUE(join.startInstantMeeting());
  EXPECT_FALSE(join.needJoin());
  EXPECT_EQ(engine().record().callStatus, 1u);
  // A join that the status object refuses is answered NO at once.
  status_->meetingStatusIndicator().cleanup();
  auto util = std::move(host_.conferenceUtil);
  EXPECT_FALSE(join.joinMeetingWithNumber(uint64_t{85550001111}, ""));
  host_.conferenceUtil = std::move(util);
  join.cleanup();
  EXPECT_FALSE(join.needJoin());
}

// The follower takes its window from the notification alone, and an empty value clears it.
TEST_F(MeetingStatusTest, TheConferenceWindowIsFollowed) {
  JPConfWindowFollower follower;
  appkit::Window window("conference", appkit::Rect::make(0, 0, 100, 100));
  platform::NotificationCenter::defaultCenter().post(
      kNoti_ConfWindowHandleChanged, nullptr,
      {{kParam_ConfWindowHandleChanged, platform::Value::object(static_cast<appkit::Window*>(&window))}});
  EXPECT_EQ(follower.confWindow(), &window);
  platform::NotificationCenter::defaultCenter().post(kNoti_ConfWindowHandleChanged, nullptr,
                                                     {{kParam_ConfWindowHandleChanged, platform::Value()}});
  EXPECT_EQ(follower.confWindow(), nullptr);
  // The window is set once more so that cleanup() has something to drop; after the empty value the
  // check below would pass by itself.
  platform::NotificationCenter::defaultCenter().post(
      kNoti_ConfWindowHandleChanged, nullptr,
      {{kParam_ConfWindowHandleChanged, platform::Value::object(static_cast<appkit::Window*>(&window))}});
  follower.cleanup();
  EXPECT_EQ(follower.confWindow(), nullptr);
}

}  // namespace
