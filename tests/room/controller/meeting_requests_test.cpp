// In-meeting requests on the real receive path: a verified test controller on loopback sends each
// in-meeting command code to the room in process, in a meeting of the host's simulated meeting
// window, and reads the answer and the notifications the meeting's change brings, up to a barrier
// request; the meeting window's state shows what was carried out.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "tests/host/meeting_test_scenarios.h"
#include "tests/room/controller/whole_room_controller_fixture.h"
#include "tests/support/controller_requests.h"
#include "tests/support/log_capture.h"

namespace room::test {
namespace {

using Request = pb::MeetingRequestProto;
using engine::sim::ScenarioMeeting;
using host::MeetingModel;
using host::test::person;

// The room's own participant id in the simulated meeting. Rows look the room up with it to see its
// microphone and camera state, and list checks use it to recognise the room's entry.
constexpr int32_t kRoom = MeetingModel::kRoomUserId;
using host::test::kAnn;  // sends video
using host::test::kBob;  // waits in the waiting room
using host::test::kCy;   // on the telephone
using host::test::weeklyMeeting;
// A marker of this test, kept apart from the Results 0 and 1 that the cases expect, so a data
// answer can be compared through the same int as a common result.
constexpr int kDataAnswer = 100;  // answered with a data body, no common result

// What a controller saw for one request: the Result of the answer to the request's code (kNoAnswer
// when none came before the barrier) and the in-meeting notifications, in order.
struct Seen {
  // Starts as "nothing came" and is set once, by the first matching answer; drain reads this value
  // to tell whether that answer has been seen.
  int result = kNoAnswer;
  // Codes only, in the order of arrival, so a case can compare the whole sequence at once.
  std::vector<int> notifications;
  // Every message read, the barrier's answer included. notificationsOf and responseOf search it
  // when a test needs the bodies rather than the codes.
  std::vector<pb::ViroDizazareMessage> envelopes;
};

// Fixture for requests inside a meeting. A test opens a meeting, sends a request with exchange,
// gets back what the controller saw up to the barrier, and then reads the window's model to see
// what the request really did. Messages left unread would be counted with the next request, so
// tests drain after changes they cause by other means.
class MeetingRequestsTest : public WholeRoomControllerFixture {
 protected:
  // The room signed in, a verified controller, and the meeting ready; the conference-ready
  // notification has been read.
  std::unique_ptr<ControllerTestClient> inMeeting(const ScenarioMeeting& meeting, int displays = 3) {
    // Three displays by default, because rows of the big table pin to the second screen and name
    // the third; the test for missing displays passes 1.
    startRoom(signedInScenario(), displays);
    auto touch = verifiedController();
    startMeeting(meeting);
    // Read here so that the meeting's opening messages are not taken for the effect of a test's
    // first request. The code is matched against answers only, so the result of this call says
    // nothing and the notifications are checked instead.
    const Seen ready = drain(*touch, Request::MT_ON_CONF_READY);
    // EXPECT and not ASSERT: a fatal gtest assertion returns without a value, which a function
    // that returns the controller cannot do.
    EXPECT_NE(std::find(ready.notifications.begin(), ready.notifications.end(), Request::MT_ON_CONF_READY),
              ready.notifications.end());
    // The controller owns its connection, so the caller must keep it for as long as it wants to
    // send or read.
    return touch;
  }

  // Reads until the barrier (an extend request, answered with Result 0 and changing nothing) is
  // answered; `code`'s answer and every in-meeting notification on the way are kept.
  Seen drain(ControllerTestClient& client, int code) {
    // The barrier goes out on the same connection behind the request under test, so whatever that
    // request brought is read before the barrier's answer. Extending by 0 minutes suits this, as
    // it leaves no trace in the meeting.
    EXPECT_TRUE(client.send(meetingRequest(Request::MT_EXTEND_CONF_DURATION,
                                           [](Request& r) { r.mutable_extendconfduration()->set_minutes(0); })));
    Seen seen;
    // An extension under test is answered with the barrier's own code, so two such answers must be
    // read. For 30 minutes, the first answer sets the result and lowers the count from 2 to 1; the
    // second, the barrier's, brings it to 0 and ends the loop.
    int barrierAnswers = code == Request::MT_EXTEND_CONF_DURATION ? 2 : 1;
    // A bound on the messages read, so that a room that keeps sending cannot hold the test here
    // for good.
    for (int i = 0; i < 200; ++i) {
      auto e = next(client);
      // Nothing more came; what was read so far is returned as it is.
      if (!e) break;
      seen.envelopes.push_back(*e);
      // Sorted by message type before the code is looked at, because a notification often carries
      // the same code as the request that caused it. Muting the room, for one, brings both an
      // answer and a notification under MT_UPDATE_MY_AUDIO.
      if (e->messagetype() == pb::ViroDizazareMessage::MEETING_NOTIFICATION) {
        seen.notifications.push_back(e->meetingnotification().meetingevent());
        continue;
      }
      // Other kinds of message stay in envelopes but take no part in the result or the barrier
      // count.
      if (e->messagetype() != pb::ViroDizazareMessage::MEETING_RESPONSE) continue;
      const int event = e->meetingresponse().meetingevent();
      // Only the first answer to the code counts. For an extension this keeps the barrier's answer
      // from replacing that of the request.
      if (event == code && seen.result == kNoAnswer) {
        const auto& response = e->meetingresponse();
        // An answer with a common result gives its number; one without it carries its data in
        // another field and is recorded as kDataAnswer.
        seen.result = response.has_commonres() ? response.commonres().result() : kDataAnswer;
      }
      // The count falls only for extension answers, since the right side is not evaluated for
      // other codes.
      if (event == Request::MT_EXTEND_CONF_DURATION && --barrierAnswers == 0) break;
    }
    return seen;
  }

  // Sends one request and collects its effects. Notifications still unread from earlier changes
  // would land in this result too, which is why tests drain first when something other than a
  // request has changed the meeting.
  Seen exchange(ControllerTestClient& client, Request::MeetingEventEnum code,
                const std::function<void(Request&)>& fill) {
    EXPECT_TRUE(client.send(meetingRequest(code, fill)));
    return drain(client, code);
  }

  // The live meeting of the window, not a copy: a check made after exchange sees the state the
  // request left behind.
  MeetingModel& model() { return window_.meeting(); }
  const host::MeetingParticipant& who(int32_t id) { return *model().participant(id); }

  ScenarioMeeting meeting_;
};

// One row of the table: a request, and the three things expected of it, which are the answer, the
// notifications and the state of the meeting afterwards.
struct Case {
  const char* name;
  Request::MeetingEventEnum code;
  // Fills the body that belongs to the code; the message type and the code itself are set by
  // meetingRequest and exchange.
  std::function<void(Request&)> fill;
  int result;                      // the answer's Result, or kNoAnswer
  // Compared as a whole, so an extra, missing or reordered notification fails the row.
  std::vector<int> notifications;  // in order
  // Looks at the model once the barrier has been answered. Rows whose effect is not looked up in
  // the model return true and rest on the answer and the notifications.
  std::function<bool(const MeetingModel&)> state;
};

// All rows run one after another in a single meeting, so their order matters. Ann is admitted to a
// role, Bob let in and everyone muted for the rows that follow, and the refused unlock near the
// end relies on the lock set near the start. A new row must fit the state left by those above it
// and leave the state those below it need.
TEST_F(MeetingRequestsTest, EveryInMeetingCodeActsOnTheMeetingAndIsAnswered) {
  auto touch = inMeeting(weeklyMeeting());
  using R = Request;
  const Case cases[] = {
      {"mute the room",
       R::MT_UPDATE_MY_AUDIO,
       [](R& r) { r.mutable_updatemyaudio()->mutable_status()->set_state(pb::MeetingAudioStatus::AUDIO_MUTED); },
       0,
       {R::MT_UPDATE_MY_AUDIO},
       [](const MeetingModel& m) { return m.participant(kRoom)->isMuted; }},
      {"start the room's video",
       R::MT_UPDATE_MY_VIDEO,
       [](R& r) {
         // All three flags are set because the room ignores a video request that lacks
         // isReceiving, as the next row shows.
         auto* s = r.mutable_updatemyvideo()->mutable_status();
         s->set_hassource(true);
         s->set_issending(true);
         s->set_isreceiving(true);
       },
       0,
       {R::MT_UPDATE_MY_VIDEO},
       [](const MeetingModel& m) { return m.participant(kRoom)->isSending; }},
      {"video request without IsReceiving is ignored",
       R::MT_UPDATE_MY_VIDEO,
       [](R& r) {
         // isReceiving is left out on purpose. The request asks to stop sending, so if the room
         // acted on it the video started by the row above would be off; the state check sees it
         // still on.
         auto* s = r.mutable_updatemyvideo()->mutable_status();
         s->set_hassource(true);
         s->set_issending(false);
       },
       kNoAnswer,
       {},
       [](const MeetingModel& m) { return m.participant(kRoom)->isSending; }},
      {"gallery view",
       R::MT_UPDATE_WALLVIEW_STYLE,
       [](R& r) { r.mutable_updatewallviewstyle()->set_iswallview(true); },
       0,
       {R::MT_UPDATE_WALLVIEW_STYLE},
       [](const MeetingModel& m) { return m.isInWallView(); }},
      {"lock",
       R::MT_LOCK_MEETING,
       [](R& r) { r.mutable_lockmeeting()->set_islock(true); },
       0,
       {R::MT_LOCK_MEETING},
       [](const MeetingModel& m) { return m.isLocked(); }},
      {"mute Ann",
       R::MT_MUTE_USER_AUDIO,
       [](R& r) {
         // Muting somebody else needs the host role, which the room holds until the row that hands
         // it to Ann.
         r.mutable_muteuseraudio()->set_userid(kAnn);
         r.mutable_muteuseraudio()->set_ismute(true);
       },
       0,
       {R::MT_MUTE_USER_AUDIO},
       [](const MeetingModel& m) { return m.participant(kAnn)->isMuted; }},
      {"mute a stranger",
       R::MT_MUTE_USER_AUDIO,
       [](R& r) {
         // No participant has the id 999. The request is refused with Result 1 and no controller
         // hears of a change, unlike malformed requests, which get no answer at all.
         r.mutable_muteuseraudio()->set_userid(999);
         r.mutable_muteuseraudio()->set_ismute(true);
       },
       1,
       {},
       [](const MeetingModel&) { return true; }},
      {"stop Ann's video",
       R::MT_MUTE_USER_VIDEO,
       [](R& r) {
         // Ann is the participant who sends video, so her sending flag has something to lose.
         r.mutable_muteuservideo()->set_userid(kAnn);
         r.mutable_muteuservideo()->set_ismute(true);
       },
       0,
       {R::MT_MUTE_USER_VIDEO},
       [](const MeetingModel& m) { return !m.participant(kAnn)->isSending; }},
      {"allow Ann to record",
       R::MT_ALLOW_RECORDING,
       [](R& r) {
         r.mutable_allowuserrecording()->set_userid(kAnn);
         r.mutable_allowuserrecording()->set_isallowed(true);
       },
       0,
       {R::MT_ALLOW_RECORDING},
       [](const MeetingModel& m) { return m.participant(kAnn)->canRecord; }},
      {"spotlight Ann",
       R::MT_SET_SPOTLIGHT,
       [](R& r) { r.mutable_setspotlight()->set_userid(kAnn); },
       0,
       {R::MT_SPOTLIGHT_STATUS},
       [](const MeetingModel& m) { return m.spotlightUserId() == kAnn; }},
      {"mute on entry",
       R::MT_MUTE_ON_ENTRY,
       [](R& r) { r.mutable_muteonentry()->set_ismute(true); },
       0,
       {R::MT_MUTE_ON_ENTRY},
       [](const MeetingModel& m) { return m.isMuteOnEntry(); }},
      {"pin Ann on the second screen",
       R::MT_PIN_VIDEO_ON_SCREEN,
       [](R& r) {
         // The second screen is index 1 in the model's screen list, which is where the state check
         // looks for Ann's id.
         auto* b = r.mutable_pinvideoonscreen();
         b->set_action(pb::PinVideoOnScreenREQ::PIN_VIDEO_ACTION_PIN);
         b->set_screenindex(pb::MEETING_SCREEN_SECOND);
         b->set_userid(kAnn);
       },
       0,
       {R::MT_UPDATE_SCREEN_STATUS_FOR_PIN},
       [](const MeetingModel& m) { return m.screens().at(1).pinnedUserId == kAnn; }},
      {"pin user 0 is ignored",
       R::MT_PIN_VIDEO_ON_SCREEN,
       [](R& r) {
         // User 0 stands for "nobody pinned" in the model, so a pin of 0 names no one. The room
         // neither answers nor changes the first screen.
         auto* b = r.mutable_pinvideoonscreen();
         b->set_action(pb::PinVideoOnScreenREQ::PIN_VIDEO_ACTION_PIN);
         b->set_screenindex(pb::MEETING_SCREEN_FIRST);
         b->set_userid(0);
       },
       kNoAnswer,
       {},
       [](const MeetingModel& m) { return m.screens().at(0).pinnedUserId == 0; }},
      {"multi-share on",
       R::MT_SET_SHARE_SETTING,
       [](R& r) { r.mutable_setmeetingsharesetting()->mutable_meetingsharesetting()->set_ismultishare(true); },
       0,
       {},
       [](const MeetingModel& m) { return m.isMultiShare(); }},
      {"room shares",
       R::MT_SHARING_ACTION,
       [](R& r) { r.mutable_sharingaction()->set_issending(true); },
       0,
       {R::MT_SHARING_ACTION},
       [](const MeetingModel& m) { return m.amISharing(); }},
      {"floating share",
       R::MT_SWITCH_FLOATING_SHARE,
       [](R& r) { r.mutable_switchfloatingshare()->set_isfloatingsharecontent(true); },
       1,
       {},
       [](const MeetingModel&) { return true; }},
      {"next gallery page",
       R::MT_PAGE_USER_VIDEOS,
       [](R& r) { r.mutable_pageuservideos()->set_isforward(true); },
       1,
       {},
       [](const MeetingModel& m) { return m.isFirstGalleryPage(); }},
      {"make Ann co-host",
       R::MT_ASSIGN_COHOST,
       [](R& r) {
         // The change is reported as a change of the user, not under the request's own code.
         r.mutable_assigncohost()->set_userid(kAnn);
         r.mutable_assigncohost()->set_isassign(true);
       },
       0,
       {R::MT_ON_USER_CHANGED},
       [](const MeetingModel& m) { return m.participant(kAnn)->isCoHost; }},
      {"Ann may edit captions",
       R::MT_ASSIGN_CLOSED_CAPTION,
       [](R& r) {
         // Two notifications are expected, in this order: Ann's entry changed, and the caption
         // status follows it.
         r.mutable_assignclosedcaption()->set_userid(kAnn);
         r.mutable_assignclosedcaption()->set_isassign(true);
       },
       0,
       {R::MT_ON_USER_CHANGED, R::MT_CLOSED_CAPTION},
       [](const MeetingModel& m) { return m.participant(kAnn)->canEditClosedCaption; }},
      {"lower Ann's hand",
       R::MT_RAISE_HAND,
       [](R& r) {
         r.mutable_raisehand()->set_userid(kAnn);
         r.mutable_raisehand()->set_israisehand(false);
       },
       0,
       {R::MT_ON_USER_CHANGED},
       [](const MeetingModel& m) { return !m.participant(kAnn)->isRaiseHand; }},
      {"admit Bob",
       R::MT_SILENT_MODE_ACTION,
       [](R& r) {
         // Admission has no answer; only the user change shows it. Since Bob is let in here, the
         // row below that admits everyone finds him inside already and expects no notification.
         r.mutable_silentmodeaction()->add_userid(kBob);
         r.mutable_silentmodeaction()->set_isputout(false);
       },
       kNoAnswer,
       {R::MT_ON_USER_CHANGED},
       [](const MeetingModel& m) { return !m.participant(kBob)->isInSilentMode; }},
      {"admit everyone",
       R::MT_SILENT_MODE_ADMIT_ALL,
       [](R& r) { r.mutable_silentmodeadmitall(); },
       kNoAnswer,
       {},
       [](const MeetingModel& m) { return !m.participant(kBob)->isInSilentMode; }},
      {"show audio participants",
       R::MT_SHOW_AUDIO_PARTICIPANTS,
       [](R& r) { r.mutable_showaudioparticipants()->set_showaudioparticipants(true); },
       kNoAnswer,
       {R::MT_SHOW_AUDIO_PARTICIPANTS},
       [](const MeetingModel& m) { return m.showsAudioParticipants(); }},
      {"start recording",
       R::MT_CONF_RECORDING,
       [](R& r) { r.mutable_recordconf()->set_isstart(true); },
       0,
       {R::MT_CONF_RECORDING},
       [](const MeetingModel& m) { return m.isRecording(); }},
      {"stop recording",
       R::MT_CONF_RECORDING,
       [](R& r) { r.mutable_recordconf()->set_isstart(false); },
       0,
       {R::MT_CONF_RECORDING},
       [](const MeetingModel& m) { return !m.isRecording(); }},
      {"captions on, large",
       R::MT_CLOSED_CAPTION,
       [](R& r) {
         // Size and visibility travel in one request. The large size is 3 in the model, which the
         // state check compares as a number.
         r.mutable_closedcaptionctrl()->set_show(true);
         r.mutable_closedcaptionctrl()->set_fontsize(pb::ClosedCaptionControlREQ::CLOSED_CAPTION_FONT_SIZE_LARGE);
       },
       0,
       {R::MT_CLOSED_CAPTION},
       [](const MeetingModel& m) { return m.captionsVisible() && m.captionFontSize() == 3; }},
      {"chat list on the room",
       R::MT_CHAT_DISPLAY_SETTINGS,
       [](R& r) {
         // The two switches differ on purpose, so that mixing them up would show in the state
         // check.
         r.mutable_chatdisplaysettings()->set_isshowchatlistonjr(true);
         r.mutable_chatdisplaysettings()->set_isshowchatnotificationonjr(false);
       },
       0,
       {R::MT_CHAT_DISPLAY_SETTINGS},
       [](const MeetingModel& m) { return m.showsChatList(); }},
      {"audio check",
       R::MT_AUDIO_TROUBLESHOOTING,
       [](R& r) { r.mutable_audiotroubleshooting()->set_isstart(true); },
       0,
       {R::MT_AUDIO_TROUBLESHOOTING},
       [](const MeetingModel& m) { return m.troubleshootingRunning(); }},
      {"extend: success without change",
       R::MT_EXTEND_CONF_DURATION,
       [](R& r) { r.mutable_extendconfduration()->set_minutes(30); },
       0,
       {},
       [](const MeetingModel&) { return true; }},
      {"share instructions",
       R::MT_TOGGLE_SHARE_INSTRUCTION,
       [](R& r) {
         // The effect is reported through the sharing status notification and not under the
         // request's code.
         r.mutable_toggleshareinstruction()->set_isshowinstruction(true);
         r.mutable_toggleshareinstruction()->set_islaptopinstruction(true);
       },
       0,
       {R::MT_AIRPLAY_BLACKMGIC_STATUS},
       [](const MeetingModel&) { return true; }},
      {"camera: pan left",
       R::MT_CAMERA_CONTROL,
       [](R& r) { r.mutable_cameracontrolaction()->set_type(pb::CameraControlActionReq::CONTROL_START); },
       0,
       {},
       [](const MeetingModel&) { return true; }},
      {"camera speed above 100 is ignored",
       R::MT_CAMERA_CONTROL,
       [](R& r) {
         // The speed is a percentage, and 101 is the first value past its upper end. The request
         // is dropped without an answer rather than cut down to 100.
         r.mutable_cameracontrolaction()->set_type(pb::CameraControlActionReq::CONTROL_MOVING_SPEED);
         r.mutable_cameracontrolaction()->set_pantiltspeedpercentage(101);
       },
       kNoAnswer,
       {},
       [](const MeetingModel&) { return true; }},
      {"switch Ann's camera",
       R::MT_SWITCH_CAMERA_FOR_VIDEO,
       [](R& r) { r.mutable_switchcameraforvideo()->set_userid(kAnn); },
       0,
       {},
       [](const MeetingModel&) { return true; }},
      {"share a camera",
       R::MT_SHARE_CAMERA,
       [](R& r) {
         // The device id is kept by the meeting as it was sent, which lets the state check
         // recognise the camera.
         r.mutable_sharecamera()->set_isstart(true);
         r.mutable_sharecamera()->set_deviceid("cam-2");
       },
       0,
       {R::MT_SHARE_CAMERA},
       [](const MeetingModel& m) { return m.sharedCameraId() == "cam-2"; }},
      {"floating video bottom right",
       R::MT_VIDEO_THUMB_INFO,
       [](R& r) {
         // The answer carries data instead of a Result and nobody is notified. In the model,
         // DownRight reads back as position 6 and Size2 as size 2.
         auto* thumb = r.mutable_videothumbinfo()->mutable_thumbinfo();
         thumb->set_position(pb::VideoThumbInfo::DownRight);
         thumb->set_size(pb::VideoThumbInfo::Size2);
       },
       kDataAnswer,
       {},
       [](const MeetingModel& m) { return m.floatingPosition() == 6 && m.floatingSize() == 2; }},
      {"participant entries",
       R::MT_FETCH_USER_INFO,
       [](R& r) {
         // One id that is in the meeting and one that is not: the unknown id must not turn the
         // data answer into a refusal.
         r.mutable_userinfo()->add_userid(kAnn);
         r.mutable_userinfo()->add_userid(999);
       },
       kDataAnswer,
       {},
       [](const MeetingModel&) { return true; }},
      {"all meeting information",
       R::MT_GET_ALL_MEETING_INFOS,
       [](R& r) { r.mutable_allmeetinginfos(); },
       kDataAnswer,
       {},
       [](const MeetingModel&) { return true; }},
      {"chat messages",
       R::MT_CHAT_MESSAGE,
       [](R& r) {
         // Chat messages are asked for by start index and count. This answer holds a common
         // result, so it counts as 0 and not as kDataAnswer.
         r.mutable_chatmessage()->set_chatmessagestartindex(0);
         r.mutable_chatmessage()->set_chatmessagecount(10);
       },
       0,
       {},
       [](const MeetingModel&) { return true; }},
      {"claim host with an empty key is ignored",
       R::MT_CLAIM_HOST,
       [](R& r) { r.mutable_claimhost(); },
       kNoAnswer,
       {},
       [](const MeetingModel&) { return true; }},
      {"mute everyone",
       R::MT_MUTE_ALL_AUDIO,
       [](R& r) { r.mutable_muteallaudio()->set_ismute(true); },
       0,
       {R::MT_MUTE_USER_AUDIO, R::MT_MUTE_USER_AUDIO},
       [](const MeetingModel& m) { return m.participant(kCy)->isMuted; }},
      {"remove Cy",
       R::MT_EXPEL_USER,
       [](R& r) { r.mutable_expeluser()->set_userid(kCy); },
       0,
       {R::MT_ON_USER_CHANGED},
       [](const MeetingModel& m) { return m.participant(kCy) == nullptr; }},
      {"a password nobody asked for",
       R::MT_CONF_NEED_PASSWORD,
       [](R& r) {
         // Not cancelled, so this is a real attempt to enter a password. With no password prompt
         // open it is refused with Result 1.
         r.mutable_inputpassword()->set_cancelled(false);
         r.mutable_inputpassword()->set_password("guess");
       },
       1,
       {},
       [](const MeetingModel&) { return true; }},
      {"stop waiting for the host while nobody waits",
       R::MT_JBH_WAITING_HOST,
       [](R& r) { r.mutable_jbhwaiting(); },
       1,
       {},
       [](const MeetingModel&) { return true; }},
      {"invite a contact",
       R::MT_INVITE_ATTENDEE,
       [](R& r) { r.mutable_inviteattendee()->add_attendeeid("c-1"); },
       0,
       {},
       [](const MeetingModel&) { return true; }},
      {"capture card share",
       R::MT_SHARE_BLACKMAGIC,
       [](R& r) { r.mutable_shareblackmagic()->set_startshare(true); },
       0,
       {},
       [](const MeetingModel&) { return true; }},
      {"call a room system",
       R::MT_MANUAL_H323_ROOM,
       [](R& r) { r.mutable_manualh323()->add_manuallist()->set_ip("10.0.0.9"); },
       0,
       {},
       [](const MeetingModel&) { return true; }},
      {"pin a share on screen 3 is ignored",
       R::MT_PIN_SHARE_SOURCE_ON_SCREEN,
       [](R& r) {
         // No answer is expected here, whereas the one-display test below expects Result 1 for a
         // share pinned to a display the room lacks.
         auto* b = r.mutable_pinsharesourceonscreen();
         b->set_action(pb::PinShareSourceOnScreenREQ::PIN_SHARE_SOURCE_ACTION_PIN);
         b->set_screenindex(pb::MEETING_SCREEN_THIRD);
         b->set_sharesourceid(0);
       },
       kNoAnswer,
       {},
       [](const MeetingModel&) { return true; }},
      {"accept the host's unmute",
       R::MT_AUDIO_REQUEST_UNMUTE_BYHOST,
       [](R& r) { r.mutable_answerhostunmuteaudio()->set_accept(true); },
       0,
       {R::MT_UPDATE_MY_AUDIO},
       [](const MeetingModel& m) { return !m.participant(kRoom)->isMuted; }},
      {"top banner: every controller hears that it shows",
       R::MT_DISPLAY_TOP_BANNER,
       [](R& r) { r.mutable_displaytopbanner()->set_isdisplaytopbanner(true); },
       0,
       {R::MT_DISPLAY_TOP_BANNER},
       [](const MeetingModel&) { return true; }},
      {"attendees may unmute",
       R::MT_ALLOW_ATTENDEES_UNMUTE_THEMSELVES,
       [](R& r) { r.mutable_allowattendeesunmutethemselves()->set_canattendeesunmutethemselves(true); },
       0,
       {},
       [](const MeetingModel&) { return true; }},
      {"waiting room on entry",
       R::MT_ENABLE_WAITINGROOM_ON_ENTRY,
       [](R& r) { r.mutable_enablewaitingroomonentry()->set_isenable(true); },
       kNoAnswer,
       {},
       [](const MeetingModel&) { return true; }},
      {"hand the host role to Ann",
       R::MT_CHANGE_HOST,
       [](R& r) { r.mutable_changehost()->set_userid(kAnn); },
       0,
       // The new host, then the room's and Ann's host role changes.
       {R::MT_CHANGE_HOST, R::MT_ON_USER_CHANGED, R::MT_ON_USER_CHANGED},
       [](const MeetingModel& m) { return m.hostUserId() == kAnn; }},
      {"no longer host: locking is refused",
       R::MT_LOCK_MEETING,
       [](R& r) { r.mutable_lockmeeting()->set_islock(false); },
       1,
       {},
       [](const MeetingModel& m) { return m.isLocked(); }},
      {"a code without a row",
       static_cast<R::MeetingEventEnum>(R::MT_ON_USER_CHANGED),
       [](R&) {},
       kNoAnswer,
       {},
       [](const MeetingModel&) { return true; }},
  };
  // The checks in the loop are not fatal, so a failing row does not hide the others. As the
  // meeting is shared, though, the first failure is the one to look at; later ones may only follow
  // from it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reading up to the barrier leaves nothing unread, so one row's notifications cannot be taken
    // for those of the next.
    const Seen seen = exchange(*touch, c.code, c.fill);
    EXPECT_EQ(seen.result, c.result);
    EXPECT_EQ(seen.notifications, c.notifications);
    EXPECT_TRUE(c.state(model()));
  }
  // Leaving ends the meeting in the window; the controllers hear of it.
  const Seen left =
      exchange(*touch, Request::MT_EXIT_MEETING, [](Request& r) { r.mutable_exitmeeting()->set_endmeeting(false); });
  // Leaving comes after the loop because the rows need a running meeting. The request does not ask
  // to end the meeting for the others, yet the room's own window stops running it.
  EXPECT_EQ(left.result, 0);
  EXPECT_FALSE(model().running());
}

// The notifications of one code among what a controller saw.
std::vector<pb::MeetingNotificationProto> notificationsOf(const Seen& seen, int code) {
  // The bodies are copied, so the result stays usable after the Seen it came from is gone.
  std::vector<pb::MeetingNotificationProto> out;
  for (const auto& e : seen.envelopes) {
    // The type is tested along with the code, since an answer may carry the same code as the
    // notification.
    if (e.messagetype() == pb::ViroDizazareMessage::MEETING_NOTIFICATION &&
        e.meetingnotification().meetingevent() == code) {
      out.push_back(e.meetingnotification());
    }
  }
  return out;
}

// Finds the first answer to a code, or nullptr when there was none. The pointer leads into the
// envelopes of the given Seen, so that object must outlive it; callers keep it in a named variable
// or copy what they need.
const pb::MeetingResponseProto* responseOf(const Seen& seen, int code) {
  for (const auto& e : seen.envelopes) {
    if (e.messagetype() == pb::ViroDizazareMessage::MEETING_RESPONSE && e.meetingresponse().meetingevent() == code) {
      return &e.meetingresponse();
    }
  }
  return nullptr;
}

// The room never extends a meeting: an extension of any length, none or a negative one is answered
// success and changes nothing.
TEST_F(MeetingRequestsTest, AnExtensionOfAnyLengthIsAnsweredSuccessAndChangesNothing) {
  // Every length is tried in the same meeting, so even a small change would add up until the final
  // comparison.
  auto touch = inMeeting(weeklyMeeting());
  const int32_t before = model().durationMinutes();
  // A usual length, none, a negative one, 1441 minutes (one more than a day), a longer one, and
  // the largest int32, to which nothing could be added without overflow.
  for (const int32_t minutes : {15, 0, -5, 24 * 60 + 1, 2000, std::numeric_limits<int32_t>::max()}) {
    SCOPED_TRACE(minutes);
    const Seen seen = exchange(*touch, Request::MT_EXTEND_CONF_DURATION,
                               [&](Request& r) { r.mutable_extendconfduration()->set_minutes(minutes); });
    // The request's answer, then the barrier's.
    std::vector<int> results;
    // The answers are gathered by hand because Seen keeps the result of the first one only.
    for (const auto& e : seen.envelopes) {
      if (e.messagetype() == pb::ViroDizazareMessage::MEETING_RESPONSE &&
          e.meetingresponse().meetingevent() == Request::MT_EXTEND_CONF_DURATION) {
        results.push_back(e.meetingresponse().commonres().result());
      }
    }
    // Exactly two successes: a third would mean that a request was answered twice.
    EXPECT_EQ(results, (std::vector<int>{0, 0}));
    EXPECT_TRUE(notificationsOf(seen, Request::MT_EXTEND_CONF_DURATION).empty());
  }
  // Checked after all six requests, so it covers their sum as well as each one.
  EXPECT_EQ(model().durationMinutes(), before);
  EXPECT_TRUE(model().running());
}

// Each notification the room composes names its operation in the log, with its key values, and the
// participant lookup names the ids it was asked for.
TEST_F(MeetingRequestsTest, TheNotificationsComposerNamesEachOperationInTheLog) {
  auto touch = inMeeting(weeklyMeeting());
  // Captured only once the meeting is ready, so that the lines looked for belong to the requests
  // below.
  LogCapture log;
  exchange(*touch, Request::MT_CHAT_DISPLAY_SETTINGS, [](Request& r) {
    r.mutable_chatdisplaysettings()->set_isshowchatlistonjr(true);
    r.mutable_chatdisplaysettings()->set_isshowchatnotificationonjr(false);
  });
  exchange(*touch, Request::MT_AUDIO_TROUBLESHOOTING,
           [](Request& r) { r.mutable_audiotroubleshooting()->set_isstart(true); });
  exchange(*touch, Request::MT_TOGGLE_SHARE_INSTRUCTION, [](Request& r) {
    r.mutable_toggleshareinstruction()->set_isshowinstruction(true);
    r.mutable_toggleshareinstruction()->set_islaptopinstruction(true);
  });
  exchange(*touch, Request::MT_FETCH_USER_INFO, [](Request& r) {
    r.mutable_userinfo()->add_userid(kAnn);
    r.mutable_userinfo()->add_userid(999);
  });
  // The line lists the ids as they were asked for, including 999, which belongs to nobody.
  EXPECT_TRUE(
      log.contains("[JPRoomDataHelper getMeetingParticipantsInfo] for ID = (" + std::to_string(kAnn) + ", 999)"));
  // These are beginnings of lines: the chat list value is pinned to 1, while the values after the
  // last equals signs are left open.
  for (const char* line :
       {"JPConfNotifyMsgComposer::composeChatDisplaySettingIsShowChatListAndIsShowNotification, isShowChatList = 1, "
        "isShowNotification = ",
        "JPConfNotifyMsgComposer::composeAudioTroubleshootingNotification, isRecording = ",
        "JPConfNotifyMsgComposer::composeAirPlayBlackMagicStatus"}) {
    EXPECT_TRUE(log.contains(line)) << line;
  }
}

// For a view-only attendee, muting others, sharing and even unmuting the room itself are each
// refused with Result 1, and the model is read where it could show that something was changed
// after all.
TEST_F(MeetingRequestsTest, ViewOnlyAttendeesAreRefusedAndListOnlyTheRoom) {
  ScenarioMeeting meeting = weeklyMeeting();
  meeting.viewOnly = true;
  auto touch = inMeeting(meeting);
  const Seen mute = exchange(*touch, Request::MT_MUTE_USER_AUDIO, [](Request& r) {
    r.mutable_muteuseraudio()->set_userid(kAnn);
    r.mutable_muteuseraudio()->set_ismute(true);
  });
  EXPECT_EQ(mute.result, 1);
  EXPECT_FALSE(model().participant(kAnn)->isMuted);
  const Seen share =
      exchange(*touch, Request::MT_SHARING_ACTION, [](Request& r) { r.mutable_sharingaction()->set_issending(true); });
  EXPECT_EQ(share.result, 1);
  EXPECT_FALSE(model().amISharing());
  // The refusal covers the room's own microphone too, not just actions on other people.
  const Seen myAudio = exchange(*touch, Request::MT_UPDATE_MY_AUDIO, [](Request& r) {
    r.mutable_updatemyaudio()->mutable_status()->set_state(pb::MeetingAudioStatus::AUDIO_UNMUTED);
  });
  EXPECT_EQ(myAudio.result, 1);
  // The participant list holds the room alone; the request's filter is logged as a line can hold it.
  LogCapture log;
  // The filter holds a line end, which would split the log line in two if it were written raw; the
  // log shows it as a backslash and an n. No start index is sent, and it is logged as 0.
  const Seen page = exchange(*touch, Request::MT_LIST_PARTICIPANTS, [](Request& r) {
    r.mutable_listmeetingparticipant()->set_usercount(10);
    r.mutable_listmeetingparticipant()->set_filter("Lee\nforged");
  });
  EXPECT_TRUE(log.contains("parseMTRequestListParticipant(), filter = Lee\\nforged, startIndex = 0, userCount = 10"));
  const auto* list = responseOf(page, Request::MT_LIST_PARTICIPANTS);
  // Fatal, because the pointer is used in the lines that follow.
  ASSERT_NE(list, nullptr);
  // The total must be 1 as well as the list's length; otherwise the page would still tell the
  // controller how many others are there.
  EXPECT_EQ(list->listmeetingparticipant().list().totalusercount(), 1);
  ASSERT_EQ(list->listmeetingparticipant().list().meetinguser_size(), 1);
  EXPECT_EQ(list->listmeetingparticipant().list().meetinguser(0).userid(), kRoom);
  EXPECT_TRUE(list->listmeetingparticipant().list().meetinguser(0).ismyself());
}

TEST_F(MeetingRequestsTest, TheRoomCannotChangeItsVideoWhileItWaitsInTheWaitingRoom) {
  // The engine holds the room in the meeting's waiting room for its first ten minutes.
  ScenarioMeeting meeting = weeklyMeeting();
  // Long enough that the ten seconds allowed for joining below end well inside the wait.
  meeting.waitingRoomSeconds = 600;
  // The meeting goes into the engine's scenario and is joined by number, instead of through
  // inMeeting, because it is the engine that keeps the room waiting.
  engine::sim::Scenario scenario = signedInScenario();
  scenario.meetings = {meeting};
  startRoom(scenario);
  auto touch = connectController();
  ASSERT_TRUE(verify(*touch, kRoomToken, 1));
  // Tied to the engine before the join, so that the window's model takes part in the meeting from
  // its start.
  window_.follow(engine_);
  ASSERT_TRUE(hub().meetingStatusHelper()->joinMeetingWithNumber(4242, "pw-4242"));
  advance(std::chrono::seconds(10));
  ASSERT_TRUE(model().running());
  // No message has the code -1, so this only reads away what the join brought.
  drain(*touch, -1);
  ASSERT_TRUE(model().participant(kRoom)->isSending) << "the room joins with its video on";
  // Shared by both attempts, so that the waiting room is the only difference between them.
  // isReceiving must be set: without it the request would be ignored and the test would see no
  // answer instead of a refusal.
  const auto stopVideo = [](Request& r) {
    auto* s = r.mutable_updatemyvideo()->mutable_status();
    s->set_hassource(true);
    s->set_issending(false);
    s->set_isreceiving(true);
  };
  const Seen waiting = exchange(*touch, Request::MT_UPDATE_MY_VIDEO, stopVideo);
  // Refused with Result 1, and the video that was on after the join stays on.
  EXPECT_EQ(waiting.result, 1);
  EXPECT_TRUE(model().participant(kRoom)->isSending);

  // With the ten seconds above this makes 610, past the 600 the engine holds the room.
  advance(std::chrono::seconds(600));  // admitted
  drain(*touch, -1);
  const Seen admitted = exchange(*touch, Request::MT_UPDATE_MY_VIDEO, stopVideo);
  // The very same request now succeeds and stops the video.
  EXPECT_EQ(admitted.result, 0);
  EXPECT_FALSE(model().participant(kRoom)->isSending);
}

// Walks a list of 25 in pages of ten while somebody joins. The pages must agree with each other,
// so the first one fixes a snapshot, the following ones read it, and the last one drops it.
TEST_F(MeetingRequestsTest, ParticipantPagesReadOneSnapshotUntilTheLastPage) {
  ScenarioMeeting meeting;
  meeting.number = 5151;
  meeting.topic = "All hands";
  meeting.generatedParticipants = 24;  // and the room: 25
  engine::sim::ScenarioMeetingStep join;
  // Five seconds in, so the join falls between the first page and the second, where the test moves
  // the clock.
  join.atSeconds = 5;
  join.action = "join";
  join.participant = person(777, "Late Lee");
  meeting.script = {join};
  auto touch = inMeeting(meeting);
  ASSERT_EQ(model().participants().size(), 25u);

  // Asks for up to ten entries from the given start. The list is returned by value because the
  // response lives in the local Seen; when no answer came, an empty list makes the checks fail
  // instead of a null pointer being followed.
  auto page = [&](int32_t start) {
    const Seen seen = exchange(*touch, Request::MT_LIST_PARTICIPANTS, [&](Request& r) {
      r.mutable_listmeetingparticipant()->set_startindex(start);
      r.mutable_listmeetingparticipant()->set_usercount(10);
    });
    const auto* response = responseOf(seen, Request::MT_LIST_PARTICIPANTS);
    EXPECT_NE(response, nullptr);
    return response ? response->listmeetingparticipant().list() : pb::MeetingParticipants();
  };
  const pb::MeetingParticipants first = page(0);
  EXPECT_EQ(first.totalusercount(), 25);
  EXPECT_EQ(first.userstartindex(), 0);
  EXPECT_EQ(first.usercount(), 10);
  EXPECT_EQ(first.meetinguser_size(), 10);
  // Ten of 25 entries have been handed out, so the snapshot is still held for the pages to come.
  EXPECT_EQ(model().snapshot().size(), 25u);

  advance(std::chrono::seconds(5));  // Lee joins between the pages
  // The live list has grown to 26; the pages that follow must still speak of 25.
  EXPECT_EQ(model().participants().size(), 26u);
  const pb::MeetingParticipants second = page(10);
  EXPECT_EQ(second.totalusercount(), 25) << "pages after the first read the snapshot";
  EXPECT_EQ(second.userstartindex(), 10);
  EXPECT_EQ(second.usercount(), 10);
  // From entry 20 only 25 - 20 = 5 are left, fewer than the ten asked for, which makes this the
  // last page.
  const pb::MeetingParticipants third = page(20);
  EXPECT_EQ(third.totalusercount(), 25);
  EXPECT_EQ(third.usercount(), 5);
  EXPECT_EQ(third.meetinguser_size(), 5);
  EXPECT_TRUE(model().snapshot().empty()) << "the last page ends the snapshot";

  // Starting again at 0 counts the late participant too.
  const pb::MeetingParticipants again = page(0);
  EXPECT_EQ(again.totalusercount(), 26) << "a new first page takes a new snapshot";
  // Nobody is listed twice across the three pages.
  std::vector<int32_t> ids;
  // The pages hold 10 + 10 + 5 ids. Once sorted, a repeated id would stand next to its twin, so no
  // equal neighbours and a size of 25 mean that each entry of the snapshot was listed once.
  for (const auto* p : {&first, &second, &third}) {
    for (const auto& user : p->meetinguser()) ids.push_back(user.userid());
  }
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
  EXPECT_EQ(ids.size(), 25u);
}

// Tells the two ways of reporting the view apart: one sends it each time it is called, the other
// only when it differs from what was last reported.
TEST_F(MeetingRequestsTest, AnUnchangedWallViewIsNotReportedOnChangeOnly) {
  auto touch = inMeeting(weeklyMeeting());
  // Called directly, as the meeting window would do, since no controller request is needed to
  // trigger a report.
  JMPRemoteControlMTNotifyProtocol* notify = JRMeetingWindowBridge::meetingNotify();
  ASSERT_NE(notify, nullptr);
  notify->notifyWallViewStatus();
  // Exactly one notification, although nothing had changed. It also makes the current view the
  // last one reported, which the next call relies on.
  EXPECT_EQ(drain(*touch, -1).notifications, std::vector<int>{Request::MT_UPDATE_WALLVIEW_STYLE});
  notify->notifyWallViewStatusIfNeeded();
  EXPECT_TRUE(drain(*touch, -1).notifications.empty());
  // The change is made in the model and must be accepted; it sends its own report, which the drain
  // below reads away.
  ASSERT_TRUE(model().updateWallView(true, std::nullopt, std::nullopt));
  drain(*touch, -1);
  notify->notifyWallViewStatusIfNeeded();
  EXPECT_TRUE(drain(*touch, -1).notifications.empty()) << "the change was reported already";
}

// A room with one display: pins to a second or third display are refused (video and share alike),
// and the pin report lists the one display the room has.
TEST_F(MeetingRequestsTest, PinsToDisplaysTheRoomDoesNotHaveAreRefused) {
  // One display instead of the default three, so the second and third screens do not exist for
  // this room.
  auto touch = inMeeting(weeklyMeeting(), 1);
  for (const auto screen : {pb::MEETING_SCREEN_SECOND, pb::MEETING_SCREEN_THIRD}) {
    SCOPED_TRACE(screen);
    const Seen video = exchange(*touch, Request::MT_PIN_VIDEO_ON_SCREEN, [&](Request& r) {
      auto* b = r.mutable_pinvideoonscreen();
      b->set_action(pb::PinVideoOnScreenREQ::PIN_VIDEO_ACTION_PIN);
      b->set_screenindex(screen);
      b->set_userid(kAnn);
    });
    // Answered with a refusal, not silently ignored, so the controller can tell that the pin did
    // not happen.
    EXPECT_EQ(video.result, 1);
    const Seen share = exchange(*touch, Request::MT_PIN_SHARE_SOURCE_ON_SCREEN, [&](Request& r) {
      auto* b = r.mutable_pinsharesourceonscreen();
      b->set_action(pb::PinShareSourceOnScreenREQ::PIN_SHARE_SOURCE_ACTION_PIN);
      b->set_screenindex(screen);
      b->set_sharesourceid(kAnn);
    });
    EXPECT_EQ(share.result, 1);
  }
  // The model keeps an entry for the second screen even with one display; 0 there means nothing
  // was pinned.
  EXPECT_EQ(model().screens()[1].pinnedUserId, 0);
  // The same person pinned to the display that exists is accepted, which shows that the refusals
  // were about the screen and not about Ann.
  const Seen pin = exchange(*touch, Request::MT_PIN_VIDEO_ON_SCREEN, [](Request& r) {
    auto* b = r.mutable_pinvideoonscreen();
    b->set_action(pb::PinVideoOnScreenREQ::PIN_VIDEO_ACTION_PIN);
    b->set_screenindex(pb::MEETING_SCREEN_FIRST);
    b->set_userid(kAnn);
  });
  EXPECT_EQ(pin.result, 0);
  const auto screens = notificationsOf(pin, Request::MT_UPDATE_SCREEN_STATUS_FOR_PIN);
  // Fatal, because the first element is read next.
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(screens[0].meetingscreenstatusforpin().screens_size(), 1);
}

TEST_F(MeetingRequestsTest, ThePinStatusListsEveryScreenWithTheSharesForAMultiShareController) {
  ScenarioMeeting meeting = weeklyMeeting();
  engine::sim::ScenarioMeetingStep annShares;
  annShares.atSeconds = 1;
  annShares.action = "startShare";
  annShares.userId = kAnn;
  // A copy with the same second and action, so both people begin to share at once.
  engine::sim::ScenarioMeetingStep cyShares = annShares;
  cyShares.userId = kCy;
  meeting.script = {annShares, cyShares};
  auto touch = inMeeting(meeting);
  // Set directly on the feature list helper, so that the room treats the controller as one that
  // can handle several shares.
  link().jrcFeatureListHelper()->setSupportsMultiShare(true);
  // Turned on before the clock reaches the second at which the shares begin, so that both can
  // stand side by side.
  ASSERT_EQ(exchange(*touch, Request::MT_SET_SHARE_SETTING,
                     [](Request& r) {
                       r.mutable_setmeetingsharesetting()->mutable_meetingsharesetting()->set_ismultishare(true);
                     })
                .result,
            0);
  advance(std::chrono::seconds(1));
  const Seen sources = drain(*touch, -1);
  // More than one report may come while the shares start, so the last one is checked: it must list
  // both.
  const auto all = notificationsOf(sources, Request::MT_MEETING_ALL_SHARE_SOURCES);
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.back().meetingallsharesources().allsharesources_size(), 2);

  const Seen pin = exchange(*touch, Request::MT_PIN_SHARE_SOURCE_ON_SCREEN, [](Request& r) {
    auto* b = r.mutable_pinsharesourceonscreen();
    b->set_action(pb::PinShareSourceOnScreenREQ::PIN_SHARE_SOURCE_ACTION_PIN);
    b->set_screenindex(pb::MEETING_SCREEN_SECOND);
    // A share is named by the id of the user who shares, here Cy's.
    b->set_sharesourceid(kCy);
  });
  EXPECT_EQ(pin.result, 0);
  const auto screens = notificationsOf(pin, Request::MT_UPDATE_SCREEN_STATUS_FOR_PIN);
  ASSERT_EQ(screens.size(), 1u);
  const auto& list = screens[0].meetingscreenstatusforpin();
  ASSERT_EQ(list.screens_size(), 3);
  // Each of the three screens is listed under its own index, in order, and says whether a share
  // can be pinned there. Only the presence of that field is checked, not its value.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(list.screens(i).screenindex(), i);
    EXPECT_TRUE(list.screens(i).has_whycannotpinshare());
  }
  // Index 1 is the second screen: it now shows shared content, and the pinned source is Cy's.
  EXPECT_EQ(list.screens(1).screenlayout(), pb::SCREEN_LAYOUT_SHARED_CONTENT);
  EXPECT_EQ(list.screens(1).pinnedsharesourceid(), kCy);
  EXPECT_TRUE(list.has_showwarningforselfsharepinnedtoviewershare());
}

TEST_F(MeetingRequestsTest, MeetingInformationCarriesThePasswordAndCutsLongInvitations) {
  // The room joins through the engine, whose meeting item gives the invitation texts.
  ScenarioMeeting meeting = weeklyMeeting();
  // Long enough to push both the invitation's subject and its text, which contain the topic, past
  // their limits. Each x is one byte, so sizes and characters agree.
  meeting.topic = std::string(5000, 'x');
  // Deliberately unlike the number, so the check below can tell that the controller is given the
  // number as the meeting's id.
  meeting.meetingId = "m-4242";
  engine::sim::Scenario scenario = signedInScenario();
  scenario.meetings = {meeting};
  startRoom(scenario);
  auto touch = connectController();
  ASSERT_TRUE(verify(*touch, kRoomToken, 1));
  window_.follow(engine_);
  // The password given here is the one expected back in the meeting information.
  ASSERT_TRUE(hub().meetingStatusHelper()->joinMeetingWithNumber(4242, "pw-4242"));
  advance(std::chrono::seconds(10));
  ASSERT_TRUE(model().running());
  drain(*touch, -1);
  const Seen all = exchange(*touch, Request::MT_GET_ALL_MEETING_INFOS, [](Request& r) { r.mutable_allmeetinginfos(); });
  const auto* response = responseOf(all, Request::MT_GET_ALL_MEETING_INFOS);
  ASSERT_NE(response, nullptr);
  // A reference into the answer held by `all`, which stays in scope until the end of the test.
  const pb::MeetingInfo& info = response->allinfosres().meetinginfos().meetinginfo();
  EXPECT_EQ(info.meetingid(), "4242");
  EXPECT_EQ(info.meetingpassword(), "pw-4242");
  EXPECT_EQ(info.myuserid(), kRoom);
  EXPECT_TRUE(info.spotlightstatus().has_isspotlightmode());
  // The subject is cut to 1024 bytes and the text to 4096, both from a topic of 5000.
  EXPECT_EQ(info.inviteemailsubject().size(), 1024u);
  EXPECT_EQ(info.inviteemailcontent().size(), 4096u);
}

}  // namespace
}  // namespace room::test
