// The host's meeting window on the bridge: each operation the room calls changes the simulated
// meeting and comes back to the room as the in-meeting notifications a real window sends; the
// window follows the simulated engine's conference.
#include "host/meeting_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/sim_engine_fixture.h"
#include "host/meeting_test_scenarios.h"
#include "host/meeting_window_fixture.h"
#include "host/recording_meeting_notify.h"
#include "platform/foundation/notification_center.h"
#include "platform/jcommonui/ui_bridge.h"
#include "room/notifications/conference_leave_reasons.h"
#include "room/notifications/conference_notifications.h"
#include "support/log_capture.h"

namespace host {
namespace {

using engine::sim::ScenarioMeeting;
using engine::sim::ScenarioParticipant;
using host::test::RecordingMeetingNotify;
using std::chrono::seconds;
using namespace std::chrono_literals;
using Calls = std::vector<std::string>;

// The room's own participant id. The expected notifications below spell it out as 16778240, so
// changing the constant in MeetingModel means changing those strings too.
constexpr int32_t kRoomUser = MeetingModel::kRoomUserId;
using host::test::kAnn;
using host::test::kBob;
using host::test::kCy;
using host::test::person;

// Each call hands back a fresh scenario by value, so a test can add a script, a password or a wait
// without touching the next test. As the tests below rely on it, the meeting is number 4242 with
// the room as host, Ann (501) and Cy (503) in the meeting, and Bob (502) in the waiting room.
ScenarioMeeting weekly() { return host::test::weeklyMeeting(); }

using MeetingWindowTest = host::test::MeetingWindowFixture;

// Walks one meeting from before it exists to after it ends. The data must be empty at both ends,
// so a controller that asks outside a meeting gets no leftovers from the last one.
TEST_F(MeetingWindowTest, ReadyAndLeftAreReportedAndTheDataFollows) {
  // Before ready the getters answer with an empty optional or an empty list, which is how callers
  // tell that no meeting is running.
  EXPECT_FALSE(data().getMeetingNumber());
  EXPECT_TRUE(data().getParticipantsArray().empty());
  ready(weekly());
  // Ready, then the meeting's audio and its room devices.
  EXPECT_EQ(notify_.take(), (Calls{"notifyOnConfReady()", "notifyOnConfAudioReady()", "notifyConfH323DeviceReady()"}));
  // The number is compared as text, not as an integer.
  EXPECT_EQ(data().getMeetingNumber(), "4242");
  EXPECT_EQ(data().getMyUserID(), kRoomUser);
  EXPECT_TRUE(data().isThisMyUserID(kRoomUser));
  // The array holds the room, Ann, Bob and Cy, four in all, while participantCount() leaves out
  // Bob, who is still in the waiting room, and gives 3. Code that pages through the array must not
  // take its length from the count.
  EXPECT_EQ(data().getParticipantsArray().size(), 4u);
  EXPECT_EQ(data().participantCount(), 3) << "the waiting room does not count";
  // The fatal check comes first because the next line dereferences the optional.
  ASSERT_TRUE(data().getMyUserInfo());
  EXPECT_TRUE(data().getMyUserInfo()->isHost);
  EXPECT_TRUE(data().isOriginalHost());
  ASSERT_TRUE(data().getRawMeetingPassword());
  EXPECT_EQ(data().getRawMeetingPassword()->view(), "pw-4242");

  // Calls the window directly, as though the conference had gone away by itself. This path reports
  // the exit with reason 0 and then the release of the speaker. A leave requested through the
  // action object, tested further down, reports only the exit.
  window_.conferenceLeft();
  // The meeting over, the window lets go of the room's speaker.
  EXPECT_EQ(notify_.take(), (Calls{"notifyExitMeeting(0)", "notifyStoppingAudioDeviceAfterUsing()"}));
  EXPECT_FALSE(data().getMeetingNumber());
  EXPECT_FALSE(data().getMyUserInfo());
}

// Each operation of the three objects: its answer, the notifications the room receives, and what the
// meeting data then says.
TEST_F(MeetingWindowTest, EachOperationChangesTheMeetingAndIsReported) {
  // One row of the table. The lambdas capture nothing and look up the bridge objects when they
  // run, so the table can be built before any meeting is ready; each row then acts on the meeting
  // the loop starts for it.
  struct Case {
    const char* name;
    std::function<bool()> call;
    // The operation's own return value. Operations that return nothing use the comma form, as in
    // "silentModeAction(...), true", so their rows carry a fixed true here and are really judged
    // by the two fields below.
    bool answer;
    // The exact notifications in their exact order. An empty list is a check as well: the floating
    // video, chat list and troubleshooting rows change the data but must report nothing.
    Calls reported;
    // Reads the result back from the meeting data after the notifications were compared. Refused
    // rows check that the old value still stands, or return true where they have no value to read
    // back.
    std::function<bool()> changed;
  };
  // In notifyUserChanged the last number tells what happened, as the rows and the scripted tests
  // show: 0 for a join, 1 for someone gone, 2 for a changed state and 3 for a changed host role.
  // Moving Ann to the waiting room therefore gives 2, since she stays in the list, while removing
  // her gives 1.
  const Case cases[] = {
      {"mute own audio",
       [] { return action().onRemoteRequestUpdateMyAudio(0, 1, 1); },
       true,
       {"notifyUpdateMyAudio()"},
       [] { return data().getMyUserInfo()->audioStatus.isMuted; }},
      {"stop own video",
       [] { return action().onRemoteRequestUpdateMyVideo(1); },
       true,
       {"notifyUpdateMyVideo()"},
       [] { return !data().getMyUserInfo()->videoStatus->isSending; }},
      {"mute Ann",
       [] { return action().onRemoteRequestMuteUserAudio(kAnn, true); },
       true,
       {"notifyMuteUserAudio(501)"},
       [] { return data().getUserInfoForID(kAnn)->audioStatus.isMuted; }},
      {"stop Ann's video",
       [] { return action().onRemoteRequestMuteUserVideo(kAnn, true); },
       true,
       {"notifyMuteUserVideo(501)"},
       [] { return !data().getUserInfoForID(kAnn)->videoStatus->isSending; }},
      {"mute all",
       [] { return action().onRemoteRequestMuteAllAudio(true); },
       true,
       {"notifyMuteUserAudio(501)", "notifyMuteUserAudio(503)"},
       [] {
         // Ann and Cy are the two muted. Bob, in the waiting room, and the room itself get no
         // notification, so the expected list names only 501 and 503.
         return data().getUserInfoForID(kAnn)->audioStatus.isMuted && data().getUserInfoForID(kCy)->audioStatus.isMuted;
       }},
      {"make Ann host",
       [] { return action().onRemoteRequestMakeUserHost(kAnn); },
       true,
       // The new host, then each participant whose host role changed.
       {"notifyHostChanged(501)", "notifyUserChanged(16778240,Room 1,3)", "notifyUserChanged(501,Ann,3)"},
       [] { return data().getUserInfoForID(kAnn)->isHost && !data().getMyUserInfo()->isHost; }},
      {"Ann co-host",
       [] { return action().onRemoteRequestAssignCohost(kAnn, true); },
       true,
       {"notifyUserChanged(501,Ann,2)"},
       [] { return data().getUserInfoForID(kAnn)->isCoHost; }},
      {"Ann captioner",
       [] { return action().onRemoteRequestAssignClosedCaption(kAnn, true); },
       true,
       {"notifyUserChanged(501,Ann,2)", "notifyClosedCaptionUpdate()"},
       [] { return data().getUserInfoForID(kAnn)->canEditClosedCaption; }},
      {"Ann may record",
       [] { return action().onRemoteRequestAllowRecording(kAnn, true); },
       true,
       {"notifyAllowRecordingStatus(501,1,0,0)"},
       [] { return data().getUserInfoForID(kAnn)->canRecord; }},
      {"remove Ann",
       [] { return action().onRemoteRequestExpelMeetingUser(kAnn); },
       true,
       {"notifyUserChanged(501,Ann,1)"},
       [] { return !data().getUserInfoForID(kAnn); }},
      {"raise own hand",
       [] { return action().onRemoteRequestRaiseHand(kRoomUser, true); },
       true,
       {"notifyUserChanged(16778240,Room 1,2)"},
       [] { return data().getMyUserInfo()->isRaiseHand; }},
      {"spotlight Ann",
       [] { return action().onRemoteRequestSetSpotlightActionWithUserID(kAnn, true); },
       true,
       {"notifySpotlightStatusIsLeadMode(1,501)"},
       [] { return data().isLeadMode() && data().getSpotlightVideoUserID() == kAnn; }},
      {"lock",
       [] { return action().onRemoteRequestLockMeeting(true); },
       true,
       {"notifyLockMeeting(1)"},
       [] { return data().isMeetingLocked(); }},
      {"mute on entry",
       [] { return action().onRemoteRequestMuteOnEntry(true); },
       true,
       {"notifyMuteOnEntryUpdate(1)"},
       [] { return data().isMuteOnEntryOn(); }},
      {"gallery view",
       [] { return action().onRemoteRequestUpdateWallView(true, std::nullopt, std::nullopt); },
       true,
       {"notifyWallViewStatusIfNeeded()"},
       [] { return data().isInWallViewMode(); }},
      {"floating video",
       [] { return action().onRemoteRequestAdjustFloatingVideoPosition(3, 2); },
       true,
       {},
       [] { return data().getFloatingVideoPosition() == 3 && data().getFloatingVideoSize() == 2; }},
      {"pin Ann on screen 2",
       [] { return action().onRemoteRequestPinUserActionWithUserID(kAnn, 2, true); },
       true,
       {"notifyMeetingScreenStatusForPin()"},
       [] { return data().getMeetingScreenStatusForPin()[1].pinnedUserId == kAnn; }},
      {"pin Ann on every screen",
       [] { return action().onRemoteRequestPinUserActionWithUserID(kAnn, -1, true); },
       true,
       {"notifyMeetingScreenStatusForPin()", "notifyMeetingScreenStatusForPin()", "notifyMeetingScreenStatusForPin()"},
       [] { return data().getMeetingScreenStatusForPin()[2].pinnedUserId == kAnn; }},
      {"hide audio participants",
       [] { return action().onRemoteRequestShowAudioParticipants(false); },
       true,
       {"notifyShowAudioParticipants(0)"},
       [] { return !data().isShowAudioParticipants(); }},
      {"several shares",
       [] { return action().onRemoteRequestSetMeetingShareSettingType(true); },
       true,
       {"notifyMeetingShareSettingStatus()"},
       [] { return data().isMultiShareMode(); }},
      {"share from the room",
       [] { return action().onRemoteRequestSharingAction(true); },
       true,
       {"notifySharingStatus(1,1,0,0)", "notifyMeetingAllShareSources()", "notifyWallViewStatusIfNeeded()"},
       [] {
         // The data answers 2 while the notification for the same change begins with 1, so the two
         // numbers are not interchangeable. The source list must hold the room and nobody else.
         return data().getSharingStatus() == 2 && data().getAllShareSourceUserIDs() == std::vector<int32_t>{kRoomUser};
       }},
      {"record",
       [] { return action().onRemoteRequestConfRecording(true, true); },
       true,
       {"notifyConfRecordingStatus(1,1,0,1,1)"},
       [] {
         // The details arrive through the argument. The returned bool is tested first, and &&
         // keeps the fields from being read when the call gave no answer.
         JMPRecordingInfo info;
         return data().getRecordingInfo(info) && info.isMeetingRecording && info.myStatus;
       }},
      {"captions",
       [] { return action().onRemoteRequestUpdateClosedCaption(true, 3); },
       true,
       {"notifyClosedCaptionUpdate()"},
       [] {
         // Style 3 must come back unchanged from the request. The "caption font 9" row below shows
         // that the style is checked before it is taken.
         JMPClosedCaptionInfo info;
         return data().getClosedCaptionInfo(info) && info.isVisible && info.fontStyle == 3;
       }},
      // The room tells its controllers of the chat display and the troubleshooting it asked for.
      {"hide the chat list",
       [] { return action().onRemoteRequestChatDisplaySettingsShowChatListOnJR(false); },
       true,
       {},
       [] { return !data().isShowChatListOnJR(); }},
      {"troubleshoot audio",
       [] { return action().onRemoteRequestTroubleshootingInMeeting(true); },
       true,
       {},
       [] { return data().isAudioTroubleshootingRunning(); }},
      {"steer Ann's camera",
       [] { return action().onRequestControlCamera(11, 0, kAnn, ""); },
       true,
       {"notifyRemoteCameraControl(501,Ann,5,1)", "notifyUpdateRemoteCameraControlStatus(501)"},
       [] { return data().isRemoteCameraControllingByMe(kAnn); }},
      {"admit Bob",
       [] { return common().silentModeAction(false, {kBob}), true; },
       true,
       {"notifyUserChanged(502,Bob,2)"},
       [] { return !data().getUserInfoForID(kBob)->isInSilentMode; }},
      {"put Ann in the waiting room",
       [] { return common().silentModeAction(true, {kAnn}), true; },
       true,
       {"notifyUserChanged(501,Ann,2)"},
       [] { return data().getUserInfoForID(kAnn)->isInSilentMode; }},
      {"admit all",
       [] { return common().silentModeAdmitAll(), true; },
       true,
       {"notifyUserChanged(502,Bob,2)"},
       [] { return data().participantCount() == 4; }},
      {"share a camera",
       [] { return common().startShareCamera("cam-2"), true; },
       true,
       {"notifySharingStatus(1,1,0,0)", "notifyMeetingAllShareSources()", "notifyWallViewStatusIfNeeded()",
        "notifyShareCameraStatusUpdate()"},
       [] { return data().isSharingCamera() && data().getSharingCameraID() == "cam-2"; }},
      {"laptop share instructions",
       [] { return common().onRemoteRequestShowShareDesc(true, true); },
       true,
       {"notifyAirPlayBlackMagicInfoUpdated()"},
       [] { return common().getRemoteShareInstructionType() == 1 && common().isShowingSharingInstructionOnJR(); }},
      {"leave",
       [] { return action().onRemoteRequestLeaveMeeting(false); },
       true,
       {"notifyExitMeeting(0)"},
       [] { return !data().getMeetingNumber(); }},
      // Refused: nothing changes and nothing is reported.
      {"screen 0 does not exist",
       [] { return action().onRemoteRequestPinUserActionWithUserID(kAnn, 0, true); },
       false,
       {},
       [] { return data().getMeetingScreenStatusForPin()[0].pinnedUserId == 0; }},
      {"screen 4 does not exist",
       [] { return action().onRemoteRequestPinUserActionWithUserID(kAnn, 4, true); },
       false,
       {},
       [] { return true; }},
      {"floating position 7",
       [] { return action().onRemoteRequestAdjustFloatingVideoPosition(7, 1); },
       false,
       {},
       [] { return data().getFloatingVideoPosition() == 0; }},
      {"audio state 3",
       [] { return action().onRemoteRequestUpdateMyAudio(0, 3, 1); },
       false,
       {},
       [] { return !data().getMyUserInfo()->audioStatus.isMuted; }},
      {"caption font 9",
       [] { return action().onRemoteRequestUpdateClosedCaption(true, 9); },
       false,
       {},
       [] { return true; }},
      {"camera speed 0",
       [] { return action().onRequestSetCameraMovingSpeed(0, "cam"); },
       false,
       {},
       [] { return data().getStoredCamMovingSpeedPercentage(std::nullopt) == 50; }},
      {"camera speed 101",
       [] { return action().onRequestSetCameraMovingSpeed(101, "cam"); },
       false,
       {},
       [] { return data().getStoredCamMovingSpeedPercentage(std::nullopt) == 50; }},
      {"chat from -1",
       [] { return action().onRemoteRequestChatMessageFromIndex(-1, 5); },
       false,
       {},
       [] { return true; }},
      {"no capture card",
       [] { return action().onRemoteRequestShareBlackMagic(true); },
       false,
       {},
       [] { return !common().isSharingBlackMagic(); }},
  };
  // Each row gets a meeting of its own: ready, operate, compare, leave. Without this, muting or
  // removing Ann in one row would change what the later rows find. The checks are non-fatal, so
  // one failing row does not hide the rest.
  for (const auto& c : cases) {
    // Puts the row's name into any failure message, since the line numbers are the same for all
    // rows.
    SCOPED_TRACE(c.name);
    ready(weekly());
    // Throws away the three notifications that ready() causes, so that the next take() holds only
    // what the operation reported.
    notify_.take();
    // The operation runs here, inside the comparison, so this line has to stay ahead of the two
    // checks that look at its effects.
    EXPECT_EQ(c.call(), c.answer);
    EXPECT_EQ(notify_.take(), c.reported);
    EXPECT_TRUE(c.changed());
    // Ends the meeting for the next row. The "leave" row has already ended it by now, and whatever
    // this call reports is discarded by the take() below.
    window_.conferenceLeft();
    notify_.take();
  }
}

// Script entries give the second, the action, the user it concerns, a text and, for a join, the
// new participant. Nothing in the script happens until the test advances the clock.
TEST_F(MeetingWindowTest, ScriptedChangesAreReportedOnTheClock) {
  ScenarioMeeting m = weekly();
  ScenarioParticipant dee = person(504, "Dee");
  // All four entries fall between seconds 5 and 8: the first advance to second 4 must show none of
  // them, and the second advance to second 8 must show all four, the one due exactly at 8
  // included.
  m.script = {{5, "join", 0, "", dee},
              {6, "chat", kAnn, "hello room", {}},
              {7, "leave", kAnn, "", {}},
              {8, "askToUnmute", 0, "", {}}};
  ready(m);
  notify_.take();
  advance(seconds(4));
  EXPECT_TRUE(notify_.take().empty());
  advance(seconds(4));
  // The order follows the script's seconds and not the kind of event. Being asked to unmute names
  // the room itself, though the script entry gives user 0.
  EXPECT_EQ(notify_.take(), (Calls{"notifyUserChanged(504,Dee,0)", "notifyConfChatMessages(1)",
                                   "notifyUserChanged(501,Ann,1)", "notifyHostRequestUnmuteAudio(16778240)"}));
  // The recorder keeps the messages themselves besides the call strings. The size check is fatal
  // because the lines below index the first element.
  ASSERT_EQ(notify_.chat.size(), 1u);
  EXPECT_EQ(notify_.chat[0].messageContent, "hello room");
  // Ann left at second 7, one second after writing, yet her message still carries her name and id.
  EXPECT_EQ(notify_.chat[0].senderDisplayName, "Ann");
  EXPECT_EQ(notify_.chat[0].senderId, kAnn);
  EXPECT_FALSE(notify_.chat[0].isSelfSend);
  EXPECT_EQ(data().getChatMessageCount(), 1);

  // A controller reads the chat again from the start.
  EXPECT_TRUE(action().onRemoteRequestChatMessageFromIndex(0, 10));
  // Ten messages were asked for and one exists: the request is accepted and that one is delivered
  // again, through the same notification as a new message.
  EXPECT_EQ(notify_.take(), Calls{"notifyConfChatMessages(1)"});
}

// The tips the window raises on the room's screens: one for each participant who joins and each new
// chat message from someone else while the room shows chat notifications; reading the chat again
// raises none.
TEST_F(MeetingWindowTest, JoinsAndNewChatMessagesRaiseTipsOnTheRoomsScreens) {
  // Each tip is flattened to "name|message|type", so one comparison covers all three fields and
  // the order of arrival.
  std::vector<std::string> tips;
  // Registered before ready(), so that tips for the people already in the meeting would be caught.
  // The lambda holds references to locals of this test, which is why the observer has to be
  // removed before the test returns.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kNoti_ConfPoppingUpTipRequest, [&](const platform::Notification& n) {
        // A missing key turns into "-" instead of an access past the end of the map, so a tip
        // without a name or message shows up as a readable mismatch.
        auto text = [&](const char* key) {
          auto it = n.userInfo.find(key);
          return it == n.userInfo.end() ? std::string("-") : it->second.asString();
        };
        // A missing type becomes -1 in the text, distinct from the 3 and 4 expected below.
        auto type = n.userInfo.find(kParam_ConfPoppingUpTipType);
        tips.push_back(text(kParam_ConfPoppingUpTipName) + "|" + text(kParam_ConfPoppingUpTipMessage) + "|" +
                       std::to_string(type == n.userInfo.end() ? -1 : type->second.asInt()));
      });
  // Four entries for the different outcomes: Dee's join and Ann's message raise tips, the room's
  // own message at second 7 does not, and Cy's at second 9 falls after the notifications are
  // switched off.
  ScenarioMeeting m = weekly();
  m.script = {{5, "join", 0, "", person(504, "Dee")},
              {6, "chat", kAnn, "hello room", {}},
              {7, "chat", kRoomUser, "from the room", {}},
              {9, "chat", kCy, "not shown", {}}};
  ready(m);
  EXPECT_TRUE(tips.empty()) << "the people already there raise none";
  // Second 7 is included, so the room's own message has been handled by the time the two tips are
  // compared.
  advance(seconds(7));
  EXPECT_EQ(tips, (std::vector<std::string>{"Dee|joined the meeting|4", "Ann|hello room|3"}));
  tips.clear();

  // Done while chat notifications are still on. If the order of these two requests were swapped,
  // the empty list below would no longer prove that rereading by itself raises no tip.
  EXPECT_TRUE(action().onRemoteRequestChatMessageFromIndex(0, 10));
  EXPECT_TRUE(action().onRemoteRequestChatDisplaySettingsShowChatNotificationOnJR(false));
  // Moves the clock from second 7 to 9, where Cy's message is due.
  advance(seconds(2));
  // Indexing tips[0] is harmless when the list is empty, because gtest evaluates the streamed
  // message only if the check fails.
  EXPECT_TRUE(tips.empty()) << tips[0];
  // Must happen before tips goes out of scope, as the shared notification center would otherwise
  // keep a callback into a dead local.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// A controller reads a long participant list in pages. The snapshot keeps those pages consistent:
// it stays as it was when created, while the live list moves on.
TEST_F(MeetingWindowTest, TheSnapshotServesPagesWhileSomeoneJoins) {
  ScenarioMeeting m;
  m.number = 77;
  // 24 generated people and the room itself make 25, the size of the snapshot. Late's join at
  // second 5 brings the live list to 26.
  m.generatedParticipants = 24;
  m.script = {{5, "join", 0, "", person(900, "Late")}};
  ready(m);
  // Has to come before the clock moves, or the snapshot would already include Late.
  data().createCachedParticipantsArray();
  advance(seconds(5));
  EXPECT_EQ(data().getParticipantsArray().size(), 26u);
  EXPECT_EQ(data().getCachedParticipantsArray().size(), 25u);
  // The snapshot does not go away by itself after the join; the caller drops it, and from then on
  // the cached list reads as empty.
  data().deleteCachedParticipantsArray();
  EXPECT_TRUE(data().getCachedParticipantsArray().empty());
}

// Takes the room through three gates in order: the password, the wait for the host, then the
// waiting room. Each gate must announce its end before or together with the start of the next, so
// the room never shows two prompts.
TEST_F(MeetingWindowTest, ThePasswordPromptAndTheWaitsReachTheRoom) {
  ScenarioMeeting m = weekly();
  m.askPassword = true;
  // Both waits count from the same moment. The host wait ends after 10 seconds and the waiting
  // room after 20, so the room spends 20 - 10 = 10 seconds in the waiting room, which is what the
  // two advances below step through.
  m.waitForHostSeconds = 10;
  m.waitingRoomSeconds = 20;
  // Created before ready() so the log search at the end covers the whole exchange, including the
  // password prompt and both attempts.
  room::test::LogCapture log;
  ready(m);
  EXPECT_EQ(notify_.take(), (Calls{"notifyOnConfReady()", "notifyOnConfAudioReady()", "notifyConfH323DeviceReady()",
                                   "notifyNeedConfPassword(1,0)"}));
  // The window remembers that a controller asked for the password prompt, and the next line reads
  // that back.
  action().onRequestJRCMeetingPassword(true);
  EXPECT_TRUE(window_.controllerAskedForPassword());

  // A wrong password is answered with false and the prompt is raised again, now with 1 as the
  // second value where the first prompt had 0.
  EXPECT_FALSE(action().onRemoteRequestInputConfPassword(Kit::CSensitiveString("guess-1"), "Room 1", false));
  EXPECT_EQ(notify_.take(), Calls{"notifyNeedConfPassword(1,1)"});
  // The right password takes the prompt down first and only then starts the wait for the host.
  EXPECT_TRUE(action().onRemoteRequestInputConfPassword(Kit::CSensitiveString("pw-4242"), "Room 1", false));
  EXPECT_EQ(notify_.take(), (Calls{"notifyNeedConfPassword(0,0)", "notifyJBHWaitingHost(1)"}));
  EXPECT_TRUE(common().isInJBHWaitingStatus());

  advance(seconds(10));
  EXPECT_EQ(notify_.take(), (Calls{"notifyJBHWaitingHost(0)", "notifyInSilentMode(1)"}));
  EXPECT_FALSE(common().isInJBHWaitingStatus());
  EXPECT_TRUE(common().isInSilentModeStatus());
  EXPECT_FALSE(action().onRemoteRequestUpdateMyVideo(2)) << "no video of its own from the waiting room";
  advance(seconds(10));
  EXPECT_EQ(notify_.take(), Calls{"notifyInSilentMode(0)"});

  // The answer and notifications of this request are not compared here. Anything it logs is still
  // part of the search below.
  action().onRemoteRequestConfRecording(false, true);
  notify_.take();
  // Neither the accepted password nor the wrong guess may appear in any captured log line. A
  // mistyped password counts as much as the right one.
  for (const auto& text : log.texts()) {
    EXPECT_EQ(text.find("pw-4242"), std::string::npos) << text;
    EXPECT_EQ(text.find("guess-1"), std::string::npos) << text;
  }
}

// A meeting left while the room waits for its host, or in its waiting room, ends the wait too: the
// room's waiting prompt goes with the meeting.
TEST_F(MeetingWindowTest, AMeetingLeftDuringAWaitEndsTheWait) {
  // The same steps for both kinds of wait. 600 seconds is out of reach because the clock is never
  // advanced, so only the leave can end the wait.
  for (const bool forHost : {true, false}) {
    ScenarioMeeting m = weekly();
    (forHost ? m.waitForHostSeconds : m.waitingRoomSeconds) = 600;
    ready(m);
    // The wait is announced after the ready notifications, so it is the last entry.
    EXPECT_EQ(notify_.take().back(), forHost ? "notifyJBHWaitingHost(1)" : "notifyInSilentMode(1)");
    EXPECT_TRUE(action().onRemoteRequestLeaveMeeting(false));
    // The end of the wait comes before the exit, and nothing follows the exit.
    EXPECT_EQ(notify_.take(),
              (Calls{forHost ? "notifyJBHWaitingHost(0)" : "notifyInSilentMode(0)", "notifyExitMeeting(0)"}))
        << forHost;
  }
}

// View-only covers the room's own audio, video and sharing as well as acting on others. Each
// request must answer false and leave the room without a notification, so the caller learns of the
// refusal from the return value alone.
TEST_F(MeetingWindowTest, ViewOnlyAttendeesAreRefused) {
  ScenarioMeeting m = weekly();
  m.viewOnly = true;
  ready(m);
  notify_.take();
  EXPECT_TRUE(data().isViewOnlyMeeting());
  EXPECT_FALSE(action().onRemoteRequestUpdateMyAudio(0, 2, 1));
  EXPECT_FALSE(action().onRemoteRequestUpdateMyVideo(2));
  EXPECT_FALSE(action().onRemoteRequestSharingAction(true));
  EXPECT_FALSE(action().onRemoteRequestMuteUserAudio(kAnn, true));
  EXPECT_FALSE(common().onRemoteRequestShowShareDesc(true, true));
  EXPECT_TRUE(notify_.take().empty());
  // In the same scenario without viewOnly the room is the host, so the flag also takes that role
  // away.
  EXPECT_FALSE(data().getMyUserInfo()->isHost);
}

// Consent is a state as well as an event: it is announced once when Ann starts recording, can be
// queried while it is open, and closes when the room answers.
TEST_F(MeetingWindowTest, RecordingByAnotherAsksTheRoomForConsent) {
  ScenarioMeeting m = weekly();
  m.script = {{3, "startRecording", kAnn, "", {}}};
  ready(m);
  notify_.take();
  // Nobody records yet, so there is nothing to consent to and the call must not raise a prompt.
  EXPECT_FALSE(common().checkAndTriggerRecordingConsent());
  advance(seconds(3));
  // When the room records by itself the status reads (1,1,0,1,1), as in the table above. With Ann
  // recording, the second and fourth values are 0, and the consent request follows the status.
  EXPECT_EQ(notify_.take(), (Calls{"notifyConfRecordingStatus(1,0,0,0,1)", "notifyConfRecordingConsent(1)"}));
  EXPECT_TRUE(common().checkAndTriggerRecordingConsent()) << "a controller that connects now is asked too";
  // The answer itself is not reported back, but it closes the question: the query after it returns
  // false.
  common().consentRecording(true);
  EXPECT_TRUE(notify_.take().empty()) << "the room takes the prompt down with its answer to the controller";
  EXPECT_FALSE(common().checkAndTriggerRecordingConsent());
}

// The window on the real simulated engine: it starts with the engine's conference, ends with it, and
// leaving through the window ends the engine's call.
class MeetingWindowOnEngineTest : public engine::test::SimEngineTest {
 protected:
  // The engine fixture is set up first because the window is attached to its engine. The recorder
  // is in place before the window registers, so no early notification can be missed.
  void SetUp() override {
    SimEngineTest::SetUp();
    // The cast picks the one protocol interface that the bridge expects from the recorder.
    JMUIInterfaceBridge::sharedInstance()->setJmpRCMTNotify(static_cast<JMPRemoteControlMTNotifyProtocol*>(&notify_));
    window_.follow(engine_);
    window_.registerWithBridge();
  }
  // Undoes the setup in reverse. The bridge is a shared instance that outlives the test, so it
  // must let go of the window and the recorder before these members are destroyed.
  void TearDown() override {
    window_.unregisterFromBridge();
    JMUIInterfaceBridge::sharedInstance()->setJmpRCMTNotify(nullptr);
    SimEngineTest::TearDown();
  }

  // Declared before the window and therefore destroyed after it.
  RecordingMeetingNotify notify_;
  MeetingWindow window_;
};

// Runs two calls on one window: the first is ended by the meeting's script, the second by the
// room. The window is attached only once, in SetUp, and has to pick up the second conference
// without being attached again.
TEST_F(MeetingWindowOnEngineTest, FollowsTheConference) {
  load(R"({"telephony": {"callInNumber": "+1 555 0100", "tollFreeNumber": "+1 800 555 0100"},
           "meetings": [{"number": 4242, "participants": [{"id": 501, "name": "Ann"}],
                         "script": [{"atSeconds": 2, "action": "end"}]}]})");
  int32_t error = 0;
  // A true answer means only that the join has begun. The conference becomes ready after the
  // scenario's joinMs, hence the check that the window is not running yet.
  ASSERT_TRUE(engine_.JoinMeetingByNumber(error, "Room", 4242, "", 0, 0));
  EXPECT_FALSE(window_.meeting().running()) << "not before the conference is ready";
  // The join delay comes from the scenario, with 100 ms on top so the conference is surely ready
  // while the script's end at second 2 is still far off.
  run(engine_.scenario().joinMs * 1ms + 100ms);
  ASSERT_TRUE(window_.meeting().running());
  EXPECT_EQ(notify_.take(), (Calls{"notifyOnConfReady()", "notifyOnConfAudioReady()", "notifyConfH323DeviceReady()"}));
  // Ann from the scenario and the room itself.
  EXPECT_EQ(JRMeetingWindowBridge::meetingData()->getParticipantsArray().size(), 2u);
  EXPECT_EQ(JRMeetingWindowBridge::meetingData()->getDialInNumber(), "+1 555 0100");
  const auto countries = JRMeetingWindowBridge::meetingData()->getCallInCountryList();
  // One entry for the ordinary call-in number and one for the toll-free number. The size is
  // checked fatally before both are indexed.
  ASSERT_EQ(countries.size(), 2u);
  // The number loses its leading "+", while the display number keeps it; the toll-free mark is
  // appended to the number only.
  EXPECT_EQ(countries[0].countryNumber, "1 555 0100");
  EXPECT_EQ(countries[1].countryNumber, "1 800 555 0100 (toll-free)") << "as the service writes it";
  EXPECT_EQ(countries[1].countryDisplayNumber, "+1 800 555 0100");

  // With the 100 ms already spent, this passes the scripted end at second 2.
  run(2s);
  EXPECT_FALSE(window_.meeting().running());
  EXPECT_EQ(engine_.GetCallStatus(), 0u) << "the host ended the meeting: the engine left";
  // Exit value 2 stands for the host's end, against 0 for the room's own leave further down. As in
  // the first test, the speaker is released after the exit.
  EXPECT_EQ(notify_.take(), (Calls{"notifyExitMeeting(2)", "notifyStoppingAudioDeviceAfterUsing()"}));

  ASSERT_TRUE(engine_.JoinMeetingByNumber(error, "Room", 4242, "", 0, 0));
  run(engine_.scenario().joinMs * 1ms + 100ms);
  ASSERT_TRUE(window_.meeting().running());
  // Here the control runs the other way: the room leaves through the window, and the engine's call
  // must be over as soon as the request returns.
  EXPECT_TRUE(JRMeetingWindowBridge::confAction()->onRemoteRequestLeaveMeeting(false));
  EXPECT_EQ(engine_.GetCallStatus(), 0u);
  // The call has already ended, so this second leave must add nothing. The take() below covers the
  // entire second call, from ready to exit, and would show a duplicate exit.
  engine_.leaveMeeting();
  EXPECT_EQ(notify_.take(), (Calls{"notifyOnConfReady()", "notifyOnConfAudioReady()", "notifyConfH323DeviceReady()",
                                   "notifyExitMeeting(0)"}))
      << "the engine's own leave afterwards reports nothing more";
}

// The meeting service's ends reach the room through the engine's end report; the window then tells
// the room the meeting is over with the end's reason and the shell why the conference left. A join
// that fails closes a conference that was never ready: the room still hears that its meeting is over.
TEST_F(MeetingWindowOnEngineTest, TheServicesEndsAndAFailedJoinTellTheRoomWhyItLeft) {
  // Four meetings that run and are ended by the service after one second, and one whose join fails
  // with code 8. All are loaded together so a single window goes through them in turn.
  load(R"({"meetings": [{"number": 4201, "script": [{"atSeconds": 1, "action": "end"}]},
                        {"number": 4202, "script": [{"atSeconds": 1, "action": "leave"}]},
                        {"number": 4203, "script": [{"atSeconds": 1, "action": "joinBeforeHostTimeout"}]},
                        {"number": 4204, "script": [{"atSeconds": 1, "action": "freeTimeout"}]},
                        {"number": 4205, "joinFailure": {"code": 8}}]})");
  // Filled by the observer below, which refers to this local and is removed at the end of the
  // test.
  std::vector<int64_t> leaveReasons;
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kNoti_ConfLeavingReasonForPT, [&](const platform::Notification& n) {
        // at() throws when the reason is missing, so a notification without one cannot pass
        // unnoticed.
        leaveReasons.push_back(n.userInfo.at(room::kConfLeaveReasonKey).asInt());
      });
  // The room and the shell are told with different numbers: exit is the string the room receives,
  // leaveReason the value posted for the shell. The failed join gives the room 0, the same as an
  // ordinary leave, so only the shell's reason tells them apart.
  struct Case {
    int64_t meeting;
    std::string exit;
    int64_t leaveReason;
  } cases[] = {{4201, "notifyExitMeeting(2)", room::kConfLeaveEndedByHost},
               {4202, "notifyExitMeeting(1)", room::kConfLeaveExpelled},
               {4203, "notifyExitMeeting(3)", room::kConfLeaveNoHost},
               {4204, "notifyExitMeeting(4)", room::kConfLeaveFreeMeetingEnd},
               {4205, "notifyExitMeeting(0)", room::kConfLeaveUpdateStatus}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meeting);
    int32_t error = 0;
    // Holds for 4205 too: the join is accepted here and fails later, while the clock runs.
    ASSERT_TRUE(engine_.JoinMeetingByNumber(error, "Room", c.meeting, "", 0, 0));
    // joinMs for the join, 1000 ms to reach the scripted end and 100 ms to spare.
    run(engine_.scenario().joinMs * 1ms + 1100ms);
    EXPECT_EQ(engine_.GetCallStatus(), 0u);
    Calls told = notify_.take();
    // A meeting that ran lets go of the room's speaker after its exit.
    if (!told.empty() && told.back() == "notifyStoppingAudioDeviceAfterUsing()") told.pop_back();
    // Keeps back() from being called on an empty list.
    ASSERT_FALSE(told.empty());
    // Only the last entry is compared, because the calls before it differ: a meeting that ran
    // reports ready first, and a failed join was never ready.
    EXPECT_EQ(told.back(), c.exit);
    // Comparing with a list of one also proves that the reason is posted exactly once for each
    // meeting.
    EXPECT_EQ(leaveReasons, std::vector<int64_t>{c.leaveReason});
    leaveReasons.clear();
    // This take() comes from the engine fixture and is separate from the recorder's, which was
    // emptied above.
    take();
  }
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

}  // namespace
}  // namespace host
