// The simulated meeting behind the host's meeting window: what each request changes and reports,
// what it refuses, and the scenario's script on the manual clock.
#include "host/meeting_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/meeting_test_scenarios.h"
#include "support/log_capture.h"
#include "support/manual_time.h"

namespace host {
namespace {

using engine::sim::ScenarioMeeting;
using engine::sim::ScenarioMeetingStep;
using engine::sim::ScenarioParticipant;
using std::chrono::seconds;

// The room takes part under its own user id, but its events do not always carry it. A change to
// its own audio or video is reported with user 0, while raising its hand or becoming host is
// reported with this id.
constexpr int32_t kRoom = MeetingModel::kRoomUserId;
constexpr int32_t kNobody = 999;  // not in the meeting
using host::test::kAnn;
using host::test::kBob;
using host::test::kCy;
using host::test::person;

// Returned by value, so each test can alter its copy. The tests rely on its contents: Ann is
// participants[0], Bob starts in the waiting room, Cy is on the telephone, and the room is host
// unless Ann's host flag is set.
ScenarioMeeting threePeople() { return host::test::weeklyMeeting(); }

// Runs one MeetingModel on the manual clock. Whatever the model reports lands in events_ in order,
// and script steps and timeouts happen only inside advance(), so a test moves the clock and then
// reads both the model's state and the recorded events.
class MeetingModelTest : public room::test::ManualTimeTest {
 protected:
  // Begins a meeting and hands back the model with an empty event list, so events_[0] is the first
  // thing reported after the beginning. What begin() itself reports is dropped here; a test that
  // needs it must call begin() directly, as the password test does. engineLeaves_ is not reset and
  // keeps counting over several starts within one test.
  MeetingModel& start(const ScenarioMeeting& m) {
    // The model is given a pointer to the scenario, and callers pass temporaries or locals, as in
    // start(threePeople()). Copying into the member keeps the pointed-to scenario alive for the
    // whole test.
    scenario_ = m;
    model_.setLeaveHook([this] { ++engineLeaves_; });
    model_.begin(&scenario_, scenario_.number, "Room 1");
    events_.clear();
    return model_;
  }
  // Reduces the recorded events to their kinds, so that a test can compare the whole sequence,
  // order and length included, in one expectation.
  std::vector<MeetingChange> changes() const {
    std::vector<MeetingChange> out;
    for (const auto& e : events_) out.push_back(e.change);
    return out;
  }

  ScenarioMeeting scenario_;
  // Declared before model_, whose callback appends to it, so it is built first and destroyed last.
  std::vector<MeetingEvent> events_;
  MeetingModel model_{[this](const MeetingEvent& e) { events_.push_back(e); }};
  // Counts the calls of the leave hook, by which the model tells the engine to leave. Tests
  // compare it with 0 or 1 to see that leaving happens exactly when it should and not twice.
  int engineLeaves_ = 0;
};

// Each request, made as the host, changes the meeting and reports that change first.
TEST_F(MeetingModelTest, EachRequestChangesTheMeetingAndReportsIt) {
  // One row per request. The reported change and user describe the first event alone, because a
  // request may report more after it; the last function then checks the model's state.
  struct Case {
    const char* name;
    std::function<bool(MeetingModel&)> request;
    MeetingChange reported;
    int32_t reportedUser;
    std::function<bool(const MeetingModel&)> changed;
  };
  // Some rows fix less obvious rules. Muting the room by user id is reported as its own audio with
  // user 0, just like updateMyAudio. Mute all leaves the room itself unmuted and names Ann first.
  // Hiding captions with size 0 is accepted and leaves the size at 2, whereas showing them with
  // size 0 is refused in the next test.
  const Case cases[] = {
      {"mute own audio", [](auto& m) { return m.updateMyAudio(0, 1); }, MeetingChange::kMyAudio, 0,
       [](auto& m) { return m.me()->isMuted; }},
      {"stop own video", [](auto& m) { return m.updateMyVideo(1); }, MeetingChange::kMyVideo, 0,
       [](auto& m) { return !m.me()->isSending; }},
      {"mute Ann", [](auto& m) { return m.muteUserAudio(kAnn, true); }, MeetingChange::kUserAudio, kAnn,
       [](auto& m) { return m.participant(kAnn)->isMuted; }},
      {"mute the room through the user request", [](auto& m) { return m.muteUserAudio(kRoom, true); },
       MeetingChange::kMyAudio, 0, [](auto& m) { return m.me()->isMuted; }},
      {"mute all", [](auto& m) { return m.muteAllAudio(true); }, MeetingChange::kUserAudio, kAnn,
       [](auto& m) { return m.participant(kAnn)->isMuted && m.participant(kCy)->isMuted && !m.me()->isMuted; }},
      {"stop Ann's video", [](auto& m) { return m.muteUserVideo(kAnn, true); }, MeetingChange::kUserVideo, kAnn,
       [](auto& m) { return !m.participant(kAnn)->isSending; }},
      {"make Ann host", [](auto& m) { return m.makeUserHost(kAnn); }, MeetingChange::kHostChanged, kAnn,
       [](auto& m) { return m.hostUserId() == kAnn && !m.amIHost(); }},
      {"Ann co-host", [](auto& m) { return m.assignCohost(kAnn, true); }, MeetingChange::kUserChanged, kAnn,
       [](auto& m) { return m.participant(kAnn)->isCoHost; }},
      {"Ann captioner", [](auto& m) { return m.assignClosedCaption(kAnn, true); }, MeetingChange::kUserChanged, kAnn,
       [](auto& m) { return m.participant(kAnn)->canEditClosedCaption; }},
      {"Ann may record", [](auto& m) { return m.allowRecording(kAnn, true); }, MeetingChange::kAllowRecording, kAnn,
       [](auto& m) { return m.participant(kAnn)->canRecord; }},
      {"remove Ann", [](auto& m) { return m.expelUser(kAnn); }, MeetingChange::kUserChanged, kAnn,
       [](auto& m) { return m.participant(kAnn) == nullptr; }},
      {"raise own hand", [](auto& m) { return m.raiseHand(kRoom, true); }, MeetingChange::kUserChanged, kRoom,
       [](auto& m) { return m.me()->isRaiseHand && m.me()->raiseHandTimeStamp > 0; }},
      {"spotlight Ann", [](auto& m) { return m.setSpotlight(kAnn, true); }, MeetingChange::kSpotlight, kAnn,
       [](auto& m) { return m.isLeadMode() && m.spotlightUserId() == kAnn; }},
      {"lock", [](auto& m) { return m.lockMeeting(true); }, MeetingChange::kLock, 0,
       [](auto& m) { return m.isLocked(); }},
      {"mute on entry", [](auto& m) { return m.setMuteOnEntry(true); }, MeetingChange::kMuteOnEntry, 0,
       [](auto& m) { return m.isMuteOnEntry(); }},
      {"waiting room on entry", [](auto& m) { return m.setWaitingRoomOnEntry(true); },
       MeetingChange::kWaitOnEntry, 0, [](auto& m) { return m.isWaitingRoomOnEntry(); }},
      {"attendees may not unmute", [](auto& m) { return m.setAttendeesMayUnmute(false); },
       MeetingChange::kSelfUnmute, 0, [](auto& m) { return !m.attendeesMayUnmute(); }},
      {"admit Bob", [](auto& m) { return m.waitingRoomAction(false, {kBob}); }, MeetingChange::kUserChanged, kBob,
       [](auto& m) { return !m.participant(kBob)->isInSilentMode; }},
      {"put Ann in the waiting room", [](auto& m) { return m.waitingRoomAction(true, {kAnn}); },
       MeetingChange::kUserChanged, kAnn, [](auto& m) { return m.participant(kAnn)->isInSilentMode; }},
      {"admit all", [](auto& m) { return m.admitAll(); }, MeetingChange::kUserChanged, kBob,
       [](auto& m) { return !m.participant(kBob)->isInSilentMode; }},
      {"gallery view", [](auto& m) { return m.updateWallView(true, std::nullopt, std::nullopt); },
       MeetingChange::kWallView, 0, [](auto& m) { return m.isInWallView(); }},
      {"floating strip", [](auto& m) { return m.updateWallView(std::nullopt, true, std::nullopt); },
       MeetingChange::kWallView, 0, [](auto& m) { return m.isFloatingStrip() && !m.isInWallView(); }},
      {"floating video", [](auto& m) { return m.adjustFloatingVideo(9, 3); }, MeetingChange::kFloatingVideo, 0,
       [](auto& m) { return m.floatingPosition() == 9 && m.floatingSize() == 3; }},
      {"pin Ann on the second screen", [](auto& m) { return m.pinUser(kAnn, 1, true); }, MeetingChange::kScreenPin, 0,
       [](auto& m) { return m.screens()[1].pinnedUserId == kAnn; }},
      {"hide audio participants", [](auto& m) { return m.showAudioParticipants(false); },
       MeetingChange::kShowAudioParticipants, 0, [](auto& m) { return !m.showsAudioParticipants(); }},
      {"several shares", [](auto& m) { return m.setMultiShare(true); }, MeetingChange::kShareSetting, 0,
       [](auto& m) { return m.isMultiShare(); }},
      {"share from the room", [](auto& m) { return m.shareFromRoom(true); }, MeetingChange::kSharing, 0,
       [](auto& m) { return m.amISharing() && m.shareSources() == std::vector<int32_t>{kRoom}; }},
      {"share a camera", [](auto& m) { return m.shareCamera(true, "cam-2"); }, MeetingChange::kSharing, 0,
       [](auto& m) { return m.isSharingCamera() && m.sharedCameraId() == "cam-2" && m.amISharing(); }},
      {"record", [](auto& m) { return m.setRecording(true); }, MeetingChange::kRecording, 0,
       [](auto& m) { return m.isRecording() && m.amIRecording(); }},
      {"captions", [](auto& m) { return m.updateClosedCaption(true, 3); }, MeetingChange::kClosedCaption, 0,
       [](auto& m) { return m.captionsVisible() && m.captionFontSize() == 3; }},
      {"hide captions without a size", [](auto& m) { return m.updateClosedCaption(false, 0); },
       MeetingChange::kClosedCaption, 0, [](auto& m) { return !m.captionsVisible() && m.captionFontSize() == 2; }},
      {"chat", [](auto& m) { return m.chatFrom(kRoom, "hi all"); }, MeetingChange::kChat, 0,
       [](auto& m) { return m.chat().size() == 1 && m.reportedChat()[0].isSelfSend; }},
      {"hide the chat list", [](auto& m) { return m.setShowChatList(false); }, MeetingChange::kChatDisplay, 0,
       [](auto& m) { return !m.showsChatList() && m.showsChatNotification(); }},
      {"hide chat notifications", [](auto& m) { return m.setShowChatNotification(false); }, MeetingChange::kChatDisplay,
       0, [](auto& m) { return !m.showsChatNotification(); }},
      {"steer Ann's camera", [](auto& m) { return m.controlCamera(11, kAnn); }, MeetingChange::kCameraControl, kAnn,
       [](auto& m) { return m.controlledCameraUserId() == kAnn; }},
      {"troubleshoot audio", [](auto& m) { return m.setTroubleshooting(true); }, MeetingChange::kAudioTroubleshooting,
       0, [](auto& m) { return m.troubleshootingRunning() && m.troubleshootingLeftSeconds() == 60; }},
      {"claim host with the key", [](auto& m) { return m.claimHost("778899"); }, MeetingChange::kVerifyHostKey, 0,
       [](auto& m) { return m.amIHost(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every row gets a fresh meeting, since rows spoil each other: after "make Ann host" the room
    // is no longer host, and a later row such as "lock" would be refused.
    MeetingModel& m = start(threePeople());
    EXPECT_TRUE(c.request(m));
    // Must be an ASSERT, because the next lines index events_[0]. It leaves the whole test, so
    // rows after a failing one do not run.
    ASSERT_FALSE(events_.empty());
    EXPECT_EQ(events_[0].change, c.reported);
    EXPECT_EQ(events_[0].userId, c.reportedUser);
    EXPECT_TRUE(c.changed(m));
    // Closes this row's meeting before the next one begins. Anything this reports goes into
    // events_ and is cleared by the next start().
    m.end(0);
  }
}

// What a request may not do: it answers false and reports nothing.
TEST_F(MeetingModelTest, RefusedRequestsChangeAndReportNothing) {
  // The two flags choose who asks: the room as host, the room as an attendee while Ann is host, or
  // the room as a view-only attendee.
  struct Case {
    const char* name;
    bool roomIsHost;
    bool viewOnly;
    std::function<bool(MeetingModel&)> request;
  };
  // The range rows sit next to values accepted elsewhere in these tests: caption size 3 works and
  // 4 does not, screen 2 works and 3 does not, camera code 11 works and 10 does not. The host-only
  // rows use targets that would be valid for a host, so the missing role is what refuses them.
  const Case cases[] = {
      // Out of range or unknown.
      {"audio state 0", true, false, [](auto& m) { return m.updateMyAudio(0, 0); }},
      {"audio type 3", true, false, [](auto& m) { return m.updateMyAudio(3, 1); }},
      {"video state 0", true, false, [](auto& m) { return m.updateMyVideo(0); }},
      {"mute nobody", true, false, [](auto& m) { return m.muteUserAudio(kNobody, true); }},
      {"screen -1", true, false, [](auto& m) { return m.pinUser(kAnn, -1, true); }},
      {"screen 3", true, false, [](auto& m) { return m.pinUser(kAnn, 3, true); }},
      {"pin nobody", true, false, [](auto& m) { return m.pinUser(kNobody, 0, true); }},
      {"unpin who is not pinned", true, false, [](auto& m) { return m.pinUser(kAnn, 0, false); }},
      {"pin a share nobody shares", true, false, [](auto& m) { return m.pinShareSource(kAnn, 0, true); }},
      {"floating position 5", true, false, [](auto& m) { return m.adjustFloatingVideo(5, 1); }},
      {"floating size 5", true, false, [](auto& m) { return m.adjustFloatingVideo(0, 5); }},
      {"caption font 0", true, false, [](auto& m) { return m.updateClosedCaption(true, 0); }},
      {"caption font 4", true, false, [](auto& m) { return m.updateClosedCaption(true, 4); }},
      {"chat from -1", true, false, [](auto& m) { return m.reportChatMessages(-1, 5); }},
      {"chat past the end", true, false, [](auto& m) { return m.reportChatMessages(0, 5); }},
      {"empty chat", true, false, [](auto& m) { return m.chatFrom(kRoom, ""); }},
      {"camera code 10", true, false, [](auto& m) { return m.controlCamera(10, kAnn); }},
      {"camera code 18", true, false, [](auto& m) { return m.controlCamera(18, kAnn); }},
      {"page back from the first page", true, false, [](auto& m) { return m.pageVideos(false, true); }},
      {"gallery page outside gallery view", true, false, [](auto& m) { return m.pageVideos(true, false); }},
      {"share only without a share", true, false,
       [](auto& m) { return m.updateWallView(std::nullopt, std::nullopt, true); }},
      {"floating share without a share", true, false, [](auto& m) { return m.switchFloatingShare(true); }},
      {"stop a share that is not running", true, false, [](auto& m) { return m.shareFromRoom(false); }},
      {"share camera without a device", true, false, [](auto& m) { return m.shareCamera(true, ""); }},
      {"wrong host key", true, false, [](auto& m) { return m.claimHost("000000"); }},
      {"make the telephone user host", true, false, [](auto& m) { return m.makeUserHost(kCy); }},
      {"video of the telephone user", true, false, [](auto& m) { return m.muteUserVideo(kCy, true); }},
      {"raise someone else's hand", true, false, [](auto& m) { return m.raiseHand(kAnn, true); }},
      {"remove the room", true, false, [](auto& m) { return m.expelUser(kRoom); }},
      // Host-only, while Ann is the host.
      {"mute Ann as attendee", false, false, [](auto& m) { return m.muteUserAudio(kAnn, true); }},
      {"mute all as attendee", false, false, [](auto& m) { return m.muteAllAudio(true); }},
      {"lock as attendee", false, false, [](auto& m) { return m.lockMeeting(true); }},
      {"make host as attendee", false, false, [](auto& m) { return m.makeUserHost(kCy); }},
      {"co-host as attendee", false, false, [](auto& m) { return m.assignCohost(kCy, true); }},
      {"allow recording as attendee", false, false, [](auto& m) { return m.allowRecording(kCy, true); }},
      {"remove Cy as attendee", false, false, [](auto& m) { return m.expelUser(kCy); }},
      {"admit as attendee", false, false, [](auto& m) { return m.waitingRoomAction(false, {kBob}); }},
      {"admit all as attendee", false, false, [](auto& m) { return m.admitAll(); }},
      {"several shares as attendee", false, false, [](auto& m) { return m.setMultiShare(true); }},
      {"record as attendee", false, false, [](auto& m) { return m.setRecording(true); }},
      {"end for everyone as attendee", false, false, [](auto& m) { return m.leaveMeeting(true); }},
      {"waiting room on entry as attendee", false, false, [](auto& m) { return m.setWaitingRoomOnEntry(true); }},
      {"attendees' unmuting as attendee", false, false, [](auto& m) { return m.setAttendeesMayUnmute(false); }},
      {"start video later unasked", true, false, [](auto& m) { return m.startVideoLater(kRoom); }},
      // View-only attendees.
      {"view-only mute", false, true, [](auto& m) { return m.updateMyAudio(0, 1); }},
      {"view-only video", false, true, [](auto& m) { return m.updateMyVideo(2); }},
      {"view-only share", false, true, [](auto& m) { return m.shareFromRoom(true); }},
      {"view-only camera share", false, true, [](auto& m) { return m.shareCamera(true, "cam"); }},
      {"view-only host key", false, true, [](auto& m) { return m.claimHost("778899"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScenarioMeeting meeting = threePeople();
    // participants[0] is Ann. Setting her flag takes the host role from the room; clearing it
    // leaves the room as host.
    meeting.participants[0].host = !c.roomIsHost;
    meeting.viewOnly = c.viewOnly;
    MeetingModel& m = start(meeting);
    // A copy of the count, not a reference to the list, so it can be compared after the request.
    // It would reveal a removal that was carried out although the answer was false.
    const auto before = m.participants().size();
    EXPECT_FALSE(c.request(m));
    EXPECT_EQ(m.participants().size(), before);
    // Matters most for "end for everyone as attendee": a refused end must leave the meeting going.
    EXPECT_TRUE(m.running());
    // Passes without a check when nothing was reported, which is the usual case here.
    for (const auto& e : events_) {
      // A wrong host key is reported as refused; nothing else is.
      EXPECT_EQ(e.change, MeetingChange::kVerifyHostKey);
      // A refused key is told apart from an accepted one by this value, since both are reported as
      // the same kind of change.
      EXPECT_EQ(e.value, 3036);
    }
    m.end(0);
  }
}

// Step times count from the beginning of the meeting, not from the step before. The advances of 9,
// 1, 4, 6 and 10 seconds stop at seconds 9, 10, 14, 20 and 30, so each expectation can be tied to
// the steps that have run by then.
TEST_F(MeetingModelTest, TheScriptRunsOnTheClock) {
  ScenarioMeeting meeting = threePeople();
  // Filled field by field because it carries a whole participant. The steps below are written in
  // field order: second, action, user id, text, participant.
  ScenarioMeetingStep join;
  join.atSeconds = 10;
  join.action = "join";
  join.participant = person(600, "Dee");
  ScenarioMeetingStep chat{12, "chat", kAnn, "welcome", {}};
  ScenarioMeetingStep share{14, "startShare", kAnn, "", {}};
  ScenarioMeetingStep leave{20, "leave", kAnn, "", {}};
  ScenarioMeetingStep end{30, "end", 0, "", {}};
  meeting.script = {join, chat, share, leave, end};
  start(meeting);

  // One second short of the join, which shows that a step does not run early.
  advance(seconds(9));
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(model_.participant(600), nullptr);
  advance(seconds(1));
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0].change, MeetingChange::kUserChanged);
  // For a participant change, value says what happened: 0 here for joining, 1 further down for
  // leaving, and 3 for a changed role in the last test.
  EXPECT_EQ(events_[0].value, 0);
  EXPECT_EQ(events_[0].userName, "Dee");
  ASSERT_NE(model_.participant(600), nullptr);

  // Moves from second 10 to 14, so this single advance runs both the chat step at 12 and the share
  // step at 14.
  advance(seconds(4));
  ASSERT_EQ(model_.chat().size(), 1u);
  EXPECT_EQ(model_.chat()[0].senderName, "Ann");
  EXPECT_FALSE(model_.chat()[0].isSelfSend);
  EXPECT_EQ(model_.shareSources(), std::vector<int32_t>{kAnn});
  // True because someone other than the room is sharing.
  EXPECT_TRUE(model_.isReceivingShare());

  // Drops the join, chat and share events, so that the list compared below holds just what Ann's
  // leaving causes.
  events_.clear();
  advance(seconds(6));
  EXPECT_EQ(model_.participant(kAnn), nullptr);
  EXPECT_TRUE(model_.shareSources().empty()) << "a participant who leaves stops sharing";
  // Her share is wound up before her departure is reported: sharing, the list of sources and the
  // view change first, the participant last. A listener that follows the events in order never has
  // a share whose owner it already knows to be gone.
  EXPECT_EQ(changes(), (std::vector<MeetingChange>{MeetingChange::kSharing, MeetingChange::kShareSources,
                                                   MeetingChange::kWallView, MeetingChange::kUserChanged}));
  EXPECT_EQ(events_.back().value, 1);
  // By now the model no longer finds Ann, so the event has to carry her name itself.
  EXPECT_EQ(events_.back().userName, "Ann");

  advance(seconds(10));
  EXPECT_FALSE(model_.running());
  EXPECT_EQ(events_.back().change, MeetingChange::kExit);
  // The exit value tells why the meeting closed: 2 when an "end" step ends it, 1 when the room is
  // removed by a "leave" step for user 0.
  EXPECT_EQ(events_.back().value, 2);
  EXPECT_EQ(engineLeaves_, 1) << "the host ending the meeting makes the engine leave";
}

// The chat step is due at second 5 and the room leaves at second 0. Advancing to second 10 passes
// the due time, so a step left scheduled would show up in the events or the chat.
TEST_F(MeetingModelTest, LeavingStopsTheScript) {
  ScenarioMeeting meeting = threePeople();
  meeting.script = {{5, "chat", kAnn, "late", {}}};
  start(meeting);
  // False means the room leaves alone. True would end the meeting for everyone, which an attendee
  // is refused.
  EXPECT_TRUE(model_.leaveMeeting(false));
  EXPECT_EQ(engineLeaves_, 1);
  events_.clear();
  advance(seconds(10));
  EXPECT_TRUE(events_.empty());
  EXPECT_TRUE(model_.chat().empty());
}

// Follows the prompt from its first showing through a wrong answer to the right one, then checks
// that no secret typed on the way was logged.
TEST_F(MeetingModelTest, ThePasswordPromptLetsTheRoomInOnlyWithThePassword) {
  ScenarioMeeting meeting = threePeople();
  meeting.askPassword = true;
  // Created before the meeting begins, so that it also captures what is logged while the prompt
  // opens.
  room::test::LogCapture log;
  // Does by hand what start() does, but without clearing the events, because the first prompt is
  // reported from within begin() and is checked next.
  scenario_ = meeting;
  model_.setLeaveHook([this] { ++engineLeaves_; });
  model_.begin(&scenario_, meeting.number, "Room 1");
  ASSERT_TRUE(model_.waitingForPassword());
  // For this change, flag says whether the prompt is open and flag2 whether it is a retry. The
  // sequence is open, open as a retry, then closed.
  EXPECT_EQ(events_.back().change, MeetingChange::kNeedPassword);
  EXPECT_TRUE(events_.back().flag);
  EXPECT_FALSE(events_.back().flag2);

  // The second argument is the cancel flag. A wrong password answers false but neither closes the
  // meeting nor ends the wait, so the user can try again.
  EXPECT_FALSE(model_.inputPassword("guess", false));
  EXPECT_TRUE(events_.back().flag && events_.back().flag2) << "asked again, as a retry";
  EXPECT_TRUE(model_.waitingForPassword());

  EXPECT_TRUE(model_.inputPassword("pw-4242", false));
  EXPECT_FALSE(model_.waitingForPassword());
  EXPECT_FALSE(events_.back().flag) << "the prompt closes";
  EXPECT_TRUE(model_.running());
  EXPECT_EQ(engineLeaves_, 0);

  EXPECT_TRUE(model_.claimHost("778899"));
  // A wrong key that shares its first digits with the right one, so that the single search for
  // "7788" below finds either of them in the log.
  EXPECT_FALSE(model_.claimHost("778890"));
  // Searches every captured line for the right password, the wrong guess and both host keys: a
  // mistyped secret must stay out of the log as well.
  for (const auto& text : log.texts()) {
    EXPECT_EQ(text.find("pw-4242"), std::string::npos) << text;
    EXPECT_EQ(text.find("guess"), std::string::npos) << text;
    EXPECT_EQ(text.find("7788"), std::string::npos) << text;
  }
}

TEST_F(MeetingModelTest, CancellingThePasswordLeaves) {
  ScenarioMeeting meeting = threePeople();
  meeting.askPassword = true;
  start(meeting);
  // Cancelling answers true although no password was given, because the request was carried out:
  // the meeting closes and the engine is told to leave.
  EXPECT_TRUE(model_.inputPassword("", true));
  EXPECT_FALSE(model_.running());
  EXPECT_EQ(engineLeaves_, 1);
}

// Both waits are measured from the beginning of the meeting. The wait for the host ends at second
// 20 and the waiting room at second 30, so the room spends 10 seconds in the waiting room, not 30.
TEST_F(MeetingModelTest, TheRoomWaitsForTheHostThenInTheWaitingRoom) {
  ScenarioMeeting meeting = threePeople();
  meeting.waitForHostSeconds = 20;
  meeting.waitingRoomSeconds = 30;
  start(meeting);
  // begin() reported the first wait before the test saw the events; it is still on.
  EXPECT_TRUE(model_.waitingForHost());
  // The two waits do not overlap: the waiting room begins when the wait for the host ends.
  EXPECT_FALSE(model_.inWaitingRoom());
  advance(seconds(19));
  EXPECT_TRUE(events_.empty());
  advance(seconds(1));
  EXPECT_FALSE(model_.waitingForHost());
  EXPECT_TRUE(model_.inWaitingRoom());
  // The room's own entry shows the waiting room through the same field that marks Bob as waiting.
  EXPECT_TRUE(model_.me()->isInSilentMode);
  EXPECT_FALSE(model_.updateMyAudio(0, 2)) << "no own audio from the waiting room";
  EXPECT_FALSE(model_.shareFromRoom(true));
  advance(seconds(10));
  EXPECT_FALSE(model_.inWaitingRoom());
  // Three changes in all: the wait for the host ends, the waiting room is entered, and the waiting
  // room is left. The last two are of the same kind, so a listener has to read more than the kind
  // to tell them apart.
  EXPECT_EQ(changes(), (std::vector<MeetingChange>{MeetingChange::kWaitingForHost, MeetingChange::kInWaitingRoom,
                                                   MeetingChange::kInWaitingRoom}));
  // The same request that was refused in the waiting room is now accepted, so it was the waiting
  // that stood in its way.
  EXPECT_TRUE(model_.updateMyAudio(0, 2));
}

TEST_F(MeetingModelTest, CancellingTheWaitForTheHostLeaves) {
  ScenarioMeeting meeting = threePeople();
  meeting.waitForHostSeconds = 20;
  start(meeting);
  EXPECT_TRUE(model_.cancelWaitingForHost());
  EXPECT_FALSE(model_.running());
  EXPECT_EQ(engineLeaves_, 1);
  // Nothing is left to cancel, so the second call is refused instead of leaving again.
  EXPECT_FALSE(model_.cancelWaitingForHost());
}

// A snapshot is a separate list taken at one moment. Readers fetching it page by page get a steady
// list while people join, until it is created anew or deleted.
TEST_F(MeetingModelTest, TheSnapshotKeepsItsListWhileTheMeetingChanges) {
  ScenarioMeeting meeting;
  meeting.number = 1;
  meeting.generatedParticipants = 24;
  meeting.script = {{5, "join", 0, "", person(700, "Late")}};
  start(meeting);
  // The 24 generated participants and the room itself; the late join at second 5 makes it 26.
  ASSERT_EQ(model_.participants().size(), 25u);
  model_.createSnapshot();
  advance(seconds(5));
  EXPECT_EQ(model_.participants().size(), 26u);
  EXPECT_EQ(model_.snapshot().size(), 25u) << "a join between pages leaves the snapshot alone";
  // Creating a snapshot again replaces the old one; it need not be deleted first.
  model_.createSnapshot();
  EXPECT_EQ(model_.snapshot().size(), 26u);
  model_.deleteSnapshot();
  EXPECT_TRUE(model_.snapshot().empty());
}

TEST_F(MeetingModelTest, SeveralSharesRunTogetherOnlyWhenAllowed) {
  ScenarioMeeting meeting = threePeople();
  // Ann starts sharing twice because the room's share replaces her first one. Her second start, at
  // second 3, falls after several shares have been allowed.
  meeting.script = {{1, "startShare", kAnn, "", {}}, {3, "startShare", kAnn, "", {}}};
  start(meeting);
  advance(seconds(1));
  ASSERT_TRUE(model_.shareFromRoom(true));
  EXPECT_EQ(model_.shareSources(), std::vector<int32_t>{kRoom}) << "one share at a time: the new one takes over";

  ASSERT_TRUE(model_.setMultiShare(true));
  advance(seconds(2));
  // Sources are listed in the order they started, the room before Ann. That order decides which
  // share survives when several are no longer allowed.
  EXPECT_EQ(model_.shareSources(), (std::vector<int32_t>{kRoom, kAnn}));
  // Index 2 is the last screen, and a share can be pinned there because it is running; pinning a
  // source that is not shared is refused.
  ASSERT_TRUE(model_.pinShareSource(kRoom, 2, true));
  EXPECT_EQ(model_.screens()[2].pinnedShareSourceId, kRoom);
  ASSERT_TRUE(model_.setMultiShare(false));
  EXPECT_EQ(model_.shareSources(), std::vector<int32_t>{kAnn}) << "back to one share: the latest stays";
  // 0 means that nothing is pinned. Without this reset the screen would keep pointing at a share
  // that has ended.
  EXPECT_EQ(model_.screens()[2].pinnedShareSourceId, 0) << "a share that stopped is no longer pinned";
}

TEST_F(MeetingModelTest, PagingMovesThroughTheGalleryAndStops) {
  ScenarioMeeting meeting;
  meeting.number = 1;
  meeting.generatedParticipants = 12;  // 13 with the room: two pages of nine
  start(meeting);
  // Needed first, because gallery pages cannot be turned outside gallery view.
  ASSERT_TRUE(model_.updateWallView(true, std::nullopt, std::nullopt));
  EXPECT_TRUE(model_.isFirstGalleryPage());
  // The first argument chooses forward or back, the second the strip instead of the gallery.
  // Thirteen videos fill one page of nine and leave four for the second, so one step forward
  // reaches the last page.
  EXPECT_TRUE(model_.pageVideos(true, false));
  EXPECT_TRUE(model_.isLastGalleryPage());
  EXPECT_FALSE(model_.pageVideos(true, false));
  // The strip keeps its own place: it can still move forward although the gallery has just refused
  // to.
  EXPECT_TRUE(model_.pageVideos(true, true));
  EXPECT_EQ(model_.videosOnStripPage(), 4);
}

// The run lasts 60 seconds, so 15 are left after 45, and the remaining 15 bring it to its end
// without a request.
TEST_F(MeetingModelTest, TroubleshootingEndsByItself) {
  start(threePeople());
  ASSERT_TRUE(model_.setTroubleshooting(true));
  advance(seconds(45));
  EXPECT_EQ(model_.troubleshootingLeftSeconds(), 15);
  // Removes the event from starting the run, so that the single change expected below is the one
  // that reports its end.
  events_.clear();
  advance(seconds(15));
  EXPECT_FALSE(model_.troubleshootingRunning());
  EXPECT_EQ(changes(), std::vector<MeetingChange>{MeetingChange::kAudioTroubleshooting});
}

TEST_F(MeetingModelTest, RecordingByAnotherAsksForConsentOnce) {
  ScenarioMeeting meeting = threePeople();
  // Makes Ann the host, so the recording is started by someone else while the room is an attendee.
  meeting.participants[0].host = true;
  meeting.script = {{1, "startRecording", kAnn, "", {}}};
  start(meeting);
  advance(seconds(1));
  EXPECT_TRUE(model_.isRecording());
  EXPECT_FALSE(model_.amIRecording());
  EXPECT_TRUE(model_.recordingConsentShown());
  // The recording is reported before the consent prompt, so a listener knows what the prompt is
  // about when it arrives.
  EXPECT_EQ(changes(), (std::vector<MeetingChange>{MeetingChange::kRecording, MeetingChange::kRecordingConsent}));
  model_.consentRecording(true);
  EXPECT_FALSE(model_.recordingConsentShown());
}

TEST_F(MeetingModelTest, TheRoomRemovedFromTheMeetingLeavesIt) {
  ScenarioMeeting meeting = threePeople();
  // User 0 in a step stands for the room itself. The same "leave" action that takes Ann out of the
  // list elsewhere therefore closes the whole meeting here.
  meeting.script = {{1, "enterWaitingRoom", 0, "", {}}, {2, "admit", 0, "", {}}, {3, "leave", 0, "", {}}};
  start(meeting);
  advance(seconds(1));
  EXPECT_TRUE(model_.inWaitingRoom());
  advance(seconds(1));
  EXPECT_FALSE(model_.inWaitingRoom());
  advance(seconds(1));
  EXPECT_FALSE(model_.running());
  EXPECT_EQ(events_.back().change, MeetingChange::kExit);
  EXPECT_EQ(events_.back().value, 1);
  EXPECT_EQ(engineLeaves_, 1);
}

// With the meeting service behind it, the script's ends are the service's: the model hands each to
// the service with its reason and runs on until the conference closes with that reason.
TEST_F(MeetingModelTest, TheServiceTakesTheScriptsEndsOverWithTheirReasons) {
  struct Case {
    const char* action;
    int32_t reason;
  } cases[] = {{"end", MeetingModel::kExitEndedByHost},
               {"leave", MeetingModel::kExitRemovedByHost},
               {"joinBeforeHostTimeout", MeetingModel::kExitJoinBeforeHostTimeout},
               {"freeTimeout", MeetingModel::kExitFreeTimeout}};
  std::vector<int32_t> handedOver;
  // Returning true tells the model that the service has taken the end over, so the model must not
  // close the meeting itself. The hook is set once and stays in force for every meeting begun in
  // the loop.
  model_.setServiceEndHook([&](int32_t reason) {
    handedOver.push_back(reason);
    return true;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    ScenarioMeeting meeting = threePeople();
    meeting.script = {{1, c.action, 0, "", {}}};
    start(meeting);
    advance(seconds(1));
    // Comparing the whole list also proves that the service was asked exactly once. The list is
    // emptied at the end of each row for that reason.
    ASSERT_EQ(handedOver, std::vector<int32_t>{c.reason});
    EXPECT_TRUE(model_.running()) << "the meeting lasts until the conference closes";
    EXPECT_TRUE(events_.empty());
    // Plays the service's part, closing the conference with the reason it was handed.
    model_.end(c.reason);
    EXPECT_FALSE(model_.running());
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_.back().change, MeetingChange::kExit);
    EXPECT_EQ(events_.back().value, c.reason);
    // end() reports the exit but does not call the leave hook. As the count is never reset, it
    // must stay 0 through all four rows.
    EXPECT_EQ(engineLeaves_, 0) << "the service closes the conference itself";
    handedOver.clear();
  }
  // A service that cannot end it (no conference of its own): the meeting closes at once.
  model_.setServiceEndHook([](int32_t) { return false; });
  ScenarioMeeting meeting = threePeople();
  meeting.script = {{1, "freeTimeout", 0, "", {}}};
  start(meeting);
  advance(seconds(1));
  EXPECT_FALSE(model_.running());
  EXPECT_EQ(events_.back().value, MeetingModel::kExitFreeTimeout);
  // The fallback goes through the model's own way of leaving, so here the engine is told, unlike
  // in the rows above.
  EXPECT_EQ(engineLeaves_, 1);
}

TEST_F(MeetingModelTest, AnUnlistedMeetingHasTheRoomAloneAsHost) {
  ScenarioMeeting before = threePeople();
  // Due at second 1 of a meeting that is ended before then. It serves as bait: if it survived into
  // the next meeting, its text would appear in the chat.
  before.script = {{1, "chat", 0, "from the last meeting", {}}};
  start(before);
  model_.end(0);
  // Without a scenario the model makes the meeting up from its arguments: the room is the sole
  // participant and host, and the topic is built from the number.
  model_.begin(nullptr, 99, "Room 1");
  EXPECT_TRUE(model_.running());
  EXPECT_EQ(model_.participants().size(), 1u);
  EXPECT_TRUE(model_.amIHost());
  EXPECT_EQ(model_.topic(), "Meeting 99");
  // Reaches the moment at which the old step would have run.
  advance(seconds(1));
  EXPECT_TRUE(model_.chat().empty()) << "the last meeting's script is gone";
}

TEST_F(MeetingModelTest, TheHostLeavingHandsTheRoleToTheRoom) {
  ScenarioMeeting meeting = threePeople();
  // With Ann as host, her leaving leaves the role empty and the room has to take it.
  meeting.participants[0].host = true;
  meeting.script = {{1, "leave", kAnn, "", {}}};
  start(meeting);
  EXPECT_FALSE(model_.amIHost());
  advance(seconds(1));
  EXPECT_TRUE(model_.amIHost());
  // The new host, then the room's own role change as a participant change (Ann is gone).
  ASSERT_GE(events_.size(), 2u);
  // Counted from the end, because Ann's own departure may report events first. The reference holds
  // as long as nothing more is appended to events_, so the clock must not be advanced after this
  // point.
  const MeetingEvent& host = events_[events_.size() - 2];
  EXPECT_EQ(host.change, MeetingChange::kHostChanged);
  EXPECT_EQ(host.userId, kRoom);
  EXPECT_EQ(events_.back().change, MeetingChange::kUserChanged);
  EXPECT_EQ(events_.back().userId, kRoom);
  EXPECT_EQ(events_.back().value, 3);
}

}  // namespace
}  // namespace host
