// The room's reactions to conference events: the room delegate's order of work when a conference
// becomes ready or is left, the waiting-for-the-host windows, and the texts the controllers receive
// when a conference fails or ends, on the simulated engine and the manual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conference_events_support.h"
#include "meetings_fixture.h"
#include "platform/appkit/window.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/core/util/pt_util_helper.h"
#include "room/meetings/conference_events_host.h"
#include "room/meetings/meeting_waiting_helper.h"
#include "room/meetings/mx_pt_ui_helper.h"
#include "room/meetings/room_control_delegate.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"
#include "room/screens/alerts/meeting_waiting_view_controller.h"

namespace {

using namespace room::test;
using namespace std::chrono_literals;

// The room as the conference-event objects see it: every call written to a journal.
class FakeConferenceEventsHost : public room::JRConferenceEventsHost {
 public:
  // Each override that acts writes one line: its own name, then its arguments separated by spaces,
  // with a bool as 1 or 0. Tests compare these lines as text, so a changed name or argument order
  // here breaks the expected lists below.
  void deviceNotifyOnConfReady() override { add("deviceNotifyOnConfReady"); }
  void deviceNotifyOnConfLeave() override { add("deviceNotifyOnConfLeave"); }
  void notifyPTGenericSettings() override { add("notifyPTGenericSettings"); }
  void notifyMeetingErrorInfo(int32_t code, const std::string& text) override {
    add("notifyMeetingErrorInfo " + std::to_string(code) + " " + text);
  }
  void notifyMeetingEndInfo(int32_t reason, const std::optional<std::string>& text) override {
    // A missing text is written as "(none)", which keeps a notification sent without a text apart
    // from one sent with an empty text.
    add("notifyMeetingEndInfo " + std::to_string(reason) + " " + text.value_or("(none)"));
  }
  void disableScreenSaver() override { add("disableScreenSaver"); }
  void enableScreenSaver() override { add("enableScreenSaver"); }
  void roomDataNotifyOnConfLeave() override { add("roomDataNotifyOnConfLeave"); }
  void setDeviceCallState(int32_t state) override { add("setDeviceCallState " + std::to_string(state)); }
  void muteCallControlDevice(bool mute) override { add(std::string("muteCallControlDevice ") + (mute ? "1" : "0")); }
  void hdmiNotifyOnConfLeave() override { add("hdmiNotifyOnConfLeave"); }
  // The two questions the room is asked, this one and isJRDigitalSignageOnly, answer from a public
  // flag and leave no journal line, so tests that compare the whole journal see only actions.
  bool isInSIPCall() const override { return sipCall; }
  void hideSelfVideoForMeeting(bool hide) override {
    add(std::string("hideSelfVideoForMeeting ") + (hide ? "1" : "0"));
  }
  bool isJRDigitalSignageOnly() const override { return signageOnly; }
  void imUINotifyOnConfLeave() override { add("imUINotifyOnConfLeave"); }
  void autoLauncherNotifyOnConfLeave() override { add("autoLauncherNotifyOnConfLeave"); }
  void showMeetingListView(bool show) override { add(std::string("showMeetingListView ") + (show ? "1" : "0")); }
  void decideCodeView() override { add("decideCodeView"); }
  // The order here is code, maximum count, error number, while OnConfFail takes the error number
  // before the count. A failure raised as (9, 0, 100) is therefore written as
  // "showTouchMeetingFailure 9 100 0".
  void showTouchMeetingFailure(int32_t code, int32_t maxCount, int32_t errorNumber) override {
    add("showTouchMeetingFailure " + std::to_string(code) + " " + std::to_string(maxCount) + " " +
        std::to_string(errorNumber));
  }

  // Picks the entries that start with the prefix, in the order they were made. Tests use it where
  // other calls may stand in the journal and only one kind matters; an empty result means no such
  // call was made.
  std::vector<std::string> calls(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& c : journal) {
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    }
    return out;
  }

  // A test sets these flags before it triggers the event, since the room's answer is read while
  // the event is being handled.
  bool sipCall = false;
  bool signageOnly = false;
  std::vector<std::string> journal;

 private:
  void add(std::string line) { journal.push_back(std::move(line)); }
};

// Looks the text up in the same strings table the code under test uses, so the tests don't depend
// on its wording. The parameter tables below call it while gtest registers the tests, before a
// fixture's SetUp has run.
std::string text(const char* key) { return JPBundleHelper::sharedInstance()->localizedString(key); }

// Gives each test a room loaded with the shared conference meetings and a reporter wired to the
// journal. The room delegate and the waiting helper are left to the tests that need them, so a
// journal holds only the lines of the objects a test has asked for.
class ConferenceEventsTest : public MeetingsFixture {
 protected:
  void SetUp() override {
    MeetingsFixture::SetUp();
    engine::sim::Scenario s;
    s.meetings = room::test::conferenceEventMeetings();
    load(s);
    // Created last, once the base fixture is up and the scenario is loaded. In tests that build
    // neither a delegate nor a waiting helper, this object is the only link between the engine's
    // events and the journal.
    reporter_ = std::make_unique<JPMXPTUIHelper>(events_);
  }

  void TearDown() override {
    // The helper exists only in the waiting-window tests, hence the null check. It is cleaned up
    // and destroyed, and the reporter after it, while the base fixture still stands; the base is
    // taken down last.
    if (waiting_) waiting_->cleanup();
    waiting_.reset();
    reporter_.reset();
    MeetingsFixture::TearDown();
  }

  // Joins the meeting on the engine and waits until it is ready.
  void join(int64_t number) {
    int32_t error = 0;
    // True means only that the engine accepted the request. A scripted failure still passes this
    // check and shows up during the advance below. A failed assertion leaves this helper but not
    // the calling test.
    ASSERT_TRUE(engine().JoinMeetingByNumber(error, "Aurora", number, "", 0, 0)) << error;
    advance(700ms);
  }

  // Declared before the two pointers so that it is destroyed after them: both objects are given
  // this host and write to it.
  FakeConferenceEventsHost events_;
  std::unique_ptr<JPMXPTUIHelper> reporter_;
  std::unique_ptr<JRMeetingWaitingHelper> waiting_;
};

// ---- The room delegate ----

struct DelegateCase {
  // Becomes the suffix of the gtest name, so it must be unique in its table and hold only letters
  // and digits.
  const char* name;
  bool ready;
  bool sipCall;
  // The complete journal in order, not a selection: an extra, missing or moved call fails the
  // case.
  std::vector<std::string> expected;
};

class RoomDelegateOrder : public ConferenceEventsTest, public ::testing::WithParamInterface<DelegateCase> {};

TEST_P(RoomDelegateOrder, FollowsTheFixedOrder) {
  const DelegateCase& c = GetParam();
  events_.sipCall = c.sipCall;
  JMRoomControlDelegate delegate(events_);
  // Switched on first, so that the check at the end proves the delegate switched it off, on
  // becoming ready as well as on leaving.
  JPPTUtilHelper::sharedHelper()->enableOptimizeVideoSharing(true);
  if (c.ready) {
    // Set beforehand so that the expectation two lines down shows notifyOnConfReady clearing the
    // flag, rather than a flag that was false all along.
    delegate.notifyHasAutoReconnectingMeeting(true);
    delegate.notifyOnConfReady();
    EXPECT_FALSE(delegate.hasAutoReconnectingMeetingInProgress());
  } else {
    delegate.notifyOnConfLeave();
  }
  EXPECT_EQ(events_.journal, c.expected);
  // Optimise-video-sharing lasts at most one meeting.
  EXPECT_FALSE(JPPTUtilHelper::sharedHelper()->isOptimized4VideoSharing());
}

// The cases come in pairs that differ only in the phone call. During one, becoming ready loses
// "setDeviceCallState 1", and leaving loses both "muteCallControlDevice 0" and "setDeviceCallState
// 2"; the remaining calls keep their order.
INSTANTIATE_TEST_SUITE_P(
    ConferenceEvents, RoomDelegateOrder,
    ::testing::Values(DelegateCase{"Ready",
                                   true,
                                   false,
                                   {"deviceNotifyOnConfReady", "notifyPTGenericSettings", "setDeviceCallState 1",
                                    "disableScreenSaver"}},
                      // A phone call owns the call-control device.
                      DelegateCase{"ReadyInPhoneCall",
                                   true,
                                   true,
                                   {"deviceNotifyOnConfReady", "notifyPTGenericSettings", "disableScreenSaver"}},
                      DelegateCase{"Left",
                                   false,
                                   false,
                                   {"deviceNotifyOnConfLeave", "hideSelfVideoForMeeting 0",
                                    "muteCallControlDevice 0", "setDeviceCallState 2", "hdmiNotifyOnConfLeave",
                                    "enableScreenSaver", "imUINotifyOnConfLeave", "autoLauncherNotifyOnConfLeave",
                                    "roomDataNotifyOnConfLeave"}},
                      DelegateCase{"LeftInPhoneCall",
                                   false,
                                   true,
                                   {"deviceNotifyOnConfLeave", "hideSelfVideoForMeeting 0",
                                    "hdmiNotifyOnConfLeave", "enableScreenSaver", "imUINotifyOnConfLeave",
                                    "autoLauncherNotifyOnConfLeave", "roomDataNotifyOnConfLeave"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConferenceEventsTest, TheOwnVideoOptionIsAppliedWhenForcedOrChanged) {
  JMRoomControlDelegate delegate(events_);
  delegate.updateHideMyScreenVideoOption(false);  // unchanged since init: nothing to apply
  EXPECT_TRUE(events_.journal.empty());
  // The argument forces the option to be applied; it is not the option's value. That is why true
  // gives "hideSelfVideoForMeeting 0": the unchanged setting, not hidden, is sent again.
  delegate.updateHideMyScreenVideoOption(true);
  EXPECT_EQ(events_.calls("hideSelfVideoForMeeting"), std::vector<std::string>{"hideSelfVideoForMeeting 0"});
}

// ---- Conference failures and ends ----

struct FailureCase {
  int32_t code;
  // Shown in the text for code 1 when it is not zero: 0 gives the plain network text, 5 gives
  // "(error 5)".
  int32_t errorNumber;
  int32_t maxCount;
  // Changes the text for code 29: the signage sentence when true, the general "could not be
  // joined" sentence when false.
  bool signageOnly;
  std::string expected;
};

class FailureText : public ConferenceEventsTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureText, ReachesTheTouchWindowThenTheControllers) {
  const FailureCase& c = GetParam();
  events_.signageOnly = c.signageOnly;
  ui_->OnConfFail(c.code, c.errorNumber, c.maxCount);
  // The controllers receive 0 as the code whatever the failure was; the real code reaches them
  // only where the text mentions it. The touch window gets the raw numbers, and gets them first.
  EXPECT_EQ(events_.journal,
            (std::vector<std::string>{"showTouchMeetingFailure " + std::to_string(c.code) + " " +
                                          std::to_string(c.maxCount) + " " + std::to_string(c.errorNumber),
                                      "notifyMeetingErrorInfo 0 " + c.expected}));
}

// Codes 23 and 65 share one text. Codes without a text of their own, such as 2 and -7, fall back
// to the general sentence with the number filled in, sign included.
INSTANTIATE_TEST_SUITE_P(
    ConferenceEvents, FailureText,
    ::testing::Values(
        FailureCase{1, 0, 0, false, text("CONF_FAIL_NETWORK_ERR")},
        FailureCase{1, 5, 0, false, "The meeting could not be reached (error 5). Please check the network connection."},
        FailureCase{3, 0, 0, false, text("CONF_FAIL_MMR_ERR")},
        FailureCase{6, 0, 0, false, text("CONF_FAIL_MEETING_OVER")},
        FailureCase{8, 0, 0, false, text("CONF_FAIL_MEETING_NOT_EXIST")},
        FailureCase{9, 0, 100, false, "This meeting is full: it has reached its limit of 100 participants."},
        FailureCase{10, 0, 0, false, text("CONF_FAIL_JR_INCOMPATIBLE")},
        FailureCase{11, 0, 0, false, text("CONF_FAIL_NO_MMR")},
        FailureCase{12, 0, 0, false, text("CONF_FAIL_MEETING_LOCKED")},
        FailureCase{13, 0, 0, false, text("CONF_FAIL_IN_ANOTHER_MEETING")},
        FailureCase{14, 0, 0, false, text("CONF_FAIL_HOST_IN_ANOTHER_MEETING")},
        FailureCase{19, 0, 0, false, text("CONF_FAIL_REGISTERWEBINAR_FULL")},
        FailureCase{20, 0, 0, false, text("CONF_FAIL_REGISTERWEBINAR_HOSTREGISTER")},
        FailureCase{21, 0, 0, false, text("CONF_FAIL_REGISTERWEBINAR_PANELISTREGISTER")},
        FailureCase{22, 0, 0, false, text("CONF_FAIL_REGISTERWEBINAR_DENIED_EMAIL")},
        FailureCase{23, 0, 0, false, text("CONF_FAIL_REGISTERWEBINAR_ENFORCE_LOGIN")},
        FailureCase{65, 0, 0, false, text("CONF_FAIL_REGISTERWEBINAR_ENFORCE_LOGIN")},
        FailureCase{27, 0, 0, false, text("CONF_FAIL_VANITY_URL_NOT_EXIST")},
        FailureCase{29, 0, 0, true, "This room is in Digital Signage Only mode. You cannot start instant meetings."},
        FailureCase{29, 0, 0, false, "The meeting could not be joined (error 29)."},
        FailureCase{61, 0, 0, false, text("CONF_FAIL_REMOVED_BY_HOST")},
        FailureCase{3027, 0, 0, false, text("MX_ERROR_WEBINAR_HOST_SHOULD_NOT_REIGISTER")},
        FailureCase{104203, 0, 0, false, text("RESULT_SDK_CERTIFICATE_CHANGED_OF_ALL_JC_PING")},
        FailureCase{2, 0, 0, false, "The meeting could not be joined (error 2)."},
        // A text is a template: the number fills its placeholder, and nothing else is read.
        FailureCase{-7, 0, 0, false, "The meeting could not be joined (error -7)."}));

TEST_F(ConferenceEventsTest, EveryFailureKeyHasItsOwnText) {
  // The table above compares the plain keys with the strings table; each must exist there.
  for (const char* key : {"CONF_FAIL_MMR_ERR", "CONF_FAIL_MEETING_OVER", "CONF_FAIL_REMOVED_BY_HOST",
                          "CONF_END_KICK_BY_HOST", "CONF_END_BY_HOST", "JMROOM_PT_FAIL_JR_INCOMPATIBLE"}) {
    // A lookup that returns the key itself counts as a missing text. Without this check a missing
    // key would go unnoticed above, because both sides of the comparison would hold the same key.
    EXPECT_NE(text(key), key);
  }
}

struct EndCase {
  int32_t reason;
  // Empty for a reason that has no text. The controllers are still told of the end, with the
  // reason number alone.
  std::optional<std::string> expected;
};

class EndText : public ConferenceEventsTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndText, ReachesTheControllers) {
  ui_->OnConfEnd(GetParam().reason);
  EXPECT_EQ(events_.journal, std::vector<std::string>{"notifyMeetingEndInfo " + std::to_string(GetParam().reason) +
                                                      " " + GetParam().expected.value_or("(none)")});
}

// Reasons 1 to 4 have a text; 0 and 7 stand for those that don't, and expect a line such as
// "notifyMeetingEndInfo 7 (none)".
INSTANTIATE_TEST_SUITE_P(ConferenceEvents, EndText,
                         ::testing::Values(EndCase{1, text("CONF_END_KICK_BY_HOST")},
                                           EndCase{2, text("CONF_END_BY_HOST")},
                                           EndCase{3, text("CONF_END_JBH_TIMEOUT")},
                                           EndCase{4, text("CONF_END_FREE_TIMEOUT")}, EndCase{0, std::nullopt},
                                           EndCase{7, std::nullopt}));

TEST_F(ConferenceEventsTest, AFailureOrEndWithoutItsEntriesIsIgnored) {
  auto& center = platform::NotificationCenter::defaultCenter();
  // The code alone is not enough, even a known one: the error number must be present too, although
  // it is often zero.
  center.post(kNoti_Conf_Fail, nullptr, {{kNoti_Conf_Param, platform::Value(9)}});
  center.post(kNoti_Conf_Fail, nullptr, {{kNoti_Conf_ErrorNumber, platform::Value(0)}});
  // Both entries are present, but the code is a string. It is not converted to the number 9; the
  // whole notification is dropped.
  center.post(kNoti_Conf_Fail, nullptr,
              {{kNoti_Conf_Param, platform::Value("9")}, {kNoti_Conf_ErrorNumber, platform::Value(0)}});
  center.post(kNoti_Conf_End, nullptr, {});
  // 2 to the power 40 does not fit the 32-bit reason. Cut down to its low 32 bits it would become
  // 0, which is a reason that does get reported, so the value has to be rejected by range rather
  // than narrowed.
  center.post(kNoti_Conf_End, nullptr, {{kNoti_Conf_Param, platform::Value(int64_t{1} << 40)}});
  EXPECT_TRUE(events_.journal.empty());
}

TEST_F(ConferenceEventsTest, AForcedUpdateIsToldOnceASecondLater) {
  platform::NotificationCenter::defaultCenter().post(kNoti_PT_Need_Force_Update_JR);
  // The two steps, 900 ms and then 100 ms, pin the delay to one second: silent at 900 ms, told by
  // 1000 ms.
  advance(900ms);
  EXPECT_TRUE(events_.journal.empty());
  advance(100ms);
  EXPECT_EQ(events_.journal,
            std::vector<std::string>{"notifyMeetingErrorInfo 0 " + text("JMROOM_PT_FAIL_JR_INCOMPATIBLE")});
}

TEST_F(ConferenceEventsTest, AnIncompatibleRoomFailureReplacesTheForcedUpdateText) {
  platform::NotificationCenter::defaultCenter().post(kNoti_PT_Need_Force_Update_JR);
  advance(500ms);
  // Arrives halfway through the one-second delay. The clock then runs to 2500 ms, well past the
  // moment the forced-update text was due, so the single remaining entry proves that text was
  // dropped and not merely late.
  ui_->OnConfFail(10, 0, 0);
  advance(2s);
  EXPECT_EQ(events_.calls("notifyMeetingErrorInfo"),
            std::vector<std::string>{"notifyMeetingErrorInfo 0 " + text("CONF_FAIL_JR_INCOMPATIBLE")});
}

// ---- The simulated engine's conference events, through the engine sink ----

TEST_F(ConferenceEventsTest, AScriptedJoinFailureEndsTheCallAndIsTold) {
  engine().failNextJoin(9, 0, 100);
  join(kWeekly);
  // The call status is 0 with no meeting and 2 once a meeting is joined, as the second join below
  // shows.
  EXPECT_EQ(engine().record().callStatus, 0);
  EXPECT_EQ(events_.calls("notifyMeetingErrorInfo"),
            std::vector<std::string>{
                "notifyMeetingErrorInfo 0 This meeting is full: it has reached its limit of 100 participants."});
  EXPECT_TRUE(usage("Exit Meeting", "Dropped")) << "the failure is a meeting-dropped usage event";
  // The failure was for one join only.
  join(kWeekly);
  EXPECT_EQ(engine().record().callStatus, 2);
}

TEST_F(ConferenceEventsTest, TheHostEndingOrRemovingTheRoomIsTold) {
  join(kWeekly);
  ASSERT_TRUE(engine().endMeetingByHost());
  advance(200ms);
  EXPECT_EQ(engine().record().callStatus, 0);
  EXPECT_EQ(events_.calls("notifyMeetingEndInfo"),
            std::vector<std::string>{"notifyMeetingEndInfo 2 " + text("CONF_END_BY_HOST")});
  EXPECT_FALSE(engine().endMeetingByHost()) << "no meeting in progress";

  join(kWeekly);
  ASSERT_TRUE(engine().removeRoomByHost());
  advance(200ms);
  // The journal still holds the end of the first meeting, so only the last entry belongs to the
  // removal.
  EXPECT_EQ(events_.calls("notifyMeetingEndInfo").back(), "notifyMeetingEndInfo 1 " + text("CONF_END_KICK_BY_HOST"));
  // The removed room cannot come back into that meeting.
  join(kWeekly);
  // The engine accepts the request, as join asserts, and then refuses the entry: the status falls
  // back to 0 and the failure text follows.
  EXPECT_EQ(engine().record().callStatus, 0);
  EXPECT_EQ(events_.calls("notifyMeetingErrorInfo"),
            std::vector<std::string>{"notifyMeetingErrorInfo 0 " + text("CONF_FAIL_REMOVED_BY_HOST")});
}

// ---- The waiting windows ----

struct WaitingCase {
  const char* name;
  int64_t meeting;
  bool admit;  // the waiting-room prompt rather than the host-start prompt
  // 1 while the host has yet to start the meeting, 2 while the host is in another meeting, 3 in
  // the waiting room. 0 means no waiting window is shown.
  int32_t expectedType;
};

class WaitingWindow : public ConferenceEventsTest, public ::testing::WithParamInterface<WaitingCase> {};

TEST_P(WaitingWindow, AppearsWithItsTypeAndCloses) {
  const WaitingCase& c = GetParam();
  int silentModeChanges = 0;
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kNoti_PT_SilentMode_Changed, [&](const platform::Notification&) { ++silentModeChanges; });
  waiting_ = std::make_unique<JRMeetingWaitingHelper>(events_);
  join(c.meeting);
  // The host-start prompt serves two of the cases. For the meeting whose host is elsewhere the
  // same call must give type 2, so the helper has to choose the type from the meeting's details,
  // not from the method called.
  c.admit ? waiting_->showWaitingForHostAdmit(true) : waiting_->showWaitingForHostStart(true);
  EXPECT_EQ(waiting_->viewType(), c.expectedType);
  ASSERT_NE(waiting_->waitingViewController(), nullptr);
  appkit::Window* window = waiting_->waitingViewController()->window();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(waiting_->waitingViewController()->strTitle(), "Quarterly review");
  // Both calls come from showing the window; joining a meeting that waits adds nothing to this
  // journal.
  EXPECT_EQ(events_.journal, (std::vector<std::string>{"showMeetingListView 1", "decideCodeView"}));
  EXPECT_EQ(silentModeChanges, c.admit ? 1 : 0);

  c.admit ? waiting_->showWaitingForHostAdmit(false) : waiting_->showWaitingForHostStart(false);
  EXPECT_EQ(waiting_->viewType(), 0);
  // The helper lets go of its controller at once, while the window itself stays on screen for the
  // fade checked below.
  EXPECT_EQ(waiting_->waitingViewController(), nullptr);
  // Silent mode changes with the waiting room, also when it is left.
  EXPECT_EQ(silentModeChanges, c.admit ? 2 : 0);
  // The window fades out and is gone once the fade has ended.
  EXPECT_EQ(openWaitingWindows(), 1u);
  advance(1100ms);
  EXPECT_EQ(openWaitingWindows(), 0u);
}

INSTANTIATE_TEST_SUITE_P(ConferenceEvents, WaitingWindow,
                         ::testing::Values(WaitingCase{"HostToStart", kWaitsForHost, false, 1},
                                           WaitingCase{"HostInAnotherMeeting", kHostElsewhere, false, 2},
                                           WaitingCase{"HostToAdmit", kWaitingRoom, true, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConferenceEventsTest, AtMostOneWaitingWindowExists) {
  waiting_ = std::make_unique<JRMeetingWaitingHelper>(events_);
  join(kWaitsForHost);
  waiting_->showWaitingForHostStart(true);
  // Kept only to compare addresses after the second prompt; it must not be dereferenced, since the
  // helper has replaced that controller by then.
  JRMeetingWaitingViewController* first = waiting_->waitingViewController();
  waiting_->showWaitingForHostEndAnother(true);
  EXPECT_EQ(waiting_->viewType(), 2);
  EXPECT_NE(waiting_->waitingViewController(), first);
  EXPECT_EQ(openWaitingWindows(), 2u) << "the first one fades out";
  advance(1100ms);
  // Only the first window has gone after the fade; the second stays, as nothing has closed it.
  EXPECT_EQ(openWaitingWindows(), 1u);
}

TEST_F(ConferenceEventsTest, NoWindowWithoutTheMeetingsDetails) {
  waiting_ = std::make_unique<JRMeetingWaitingHelper>(events_);
  join(kWeekly);  // the host is there: the conference waits for no meeting
  waiting_->showWaitingForHostStart(true);
  EXPECT_EQ(waiting_->viewType(), 0);
  EXPECT_EQ(waiting_->waitingViewController(), nullptr);
  // Without the details the prompt stops before it touches the room: the meeting list and the code
  // view are left alone too.
  EXPECT_TRUE(events_.journal.empty());
}

}  // namespace
