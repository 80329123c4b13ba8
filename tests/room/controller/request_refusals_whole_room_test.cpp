// Requests the room must refuse, on the real receive path of the whole room: a verified test
// controller on loopback sends room and in-meeting requests without their body, without a field the
// row needs, with a number out of range, with a code the room does not serve, or to a room that plays
// signage only. Each is read up to a barrier (a meeting-list request, always answered): the refused
// request is not answered (or answered as a failure where the row says so), and the room's own log
// says it did not take it.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/commonkit/debug_logging.h"
#include "room/controller/request_limits.h"
#include "room/meetings/meeting_status_helper.h"
#include "tests/host/meeting_test_scenarios.h"
#include "tests/room/controller/whole_room_controller_fixture.h"
#include "tests/support/controller_requests.h"
#include "tests/support/log_capture.h"

namespace room::test {
// Named, not anonymous: the test program compiles its files as one unit.
namespace request_refusals {

using Request = pb::PTRequestProto;
using MRequest = pb::MeetingRequestProto;
using host::test::weeklyMeeting;

// The verdict text the receive path logs for each request it reads. Spaces and semicolon belong to
// the match. Counting it tells whether a request was taken even when nothing is answered.
constexpr const char* kNotTaken = " parse result = 0;";
constexpr const char* kTaken = " parse result = 1;";

// The tests judge a request by the lines the room logs while a LogCapture is alive, and mostly
// also by what the controller hears. Each table is sent over one connection, one row after the
// other, so a row that broke the connection or started a meeting would spoil the rows after it.
class RequestRefusalsTest : public WholeRoomControllerFixture {
 protected:
  // The cases read the verdict lines of more requests than a minute's full log lines.
  RequestRefusalsTest() { paceRequestLog_ = true; }

  // The text of the meeting-error notification the controller hears next, if any.
  std::optional<std::string> meetingErrorText(ControllerTestClient& client) {
    // Stays empty when the wait ends without the notification, so comparing the result with an
    // expected text fails as an ordinary expectation.
    std::optional<std::string> error;
    // Whatever else arrives during the wait is drained and dropped here, so an answer that comes
    // before the notification cannot be read afterwards. If one batch holds two meeting errors,
    // the later one is kept.
    runUntil([&] {
      client.poll();
      for (auto& r : client.drain()) {
        auto e = r.envelope();
        if (e && e->messagetype() == pb::ViroDizazareMessage::PT_NOTIFICATION &&
            e->ptnotification().eventtype() == Request::PT_CONNECT_MEETING_ERROR)
          error = e->ptnotification().meetingerror().errorinfo().errorinfo();
      }
      return error.has_value();
    });
    return error;
  }
};

// One row of the room-request table. The answer and the verdict are separate expectations: a
// request can be answered with 1 and not taken, or be taken with result 0 although its own line
// says that part of it was refused.
struct RoomCase {
  const char* name;
  Request::PtEvent code;
  // An empty function leaves the request with its code alone, which is how the rows "without a
  // body" are made.
  std::function<void(Request&)> fill;
  int result;        // the answer's Result, or kNoAnswer
  bool taken;        // the receive path's own verdict in its log line
  const char* line;  // a line the row writes about it, or nullptr
};

// Runs the whole table against one signed-in room outside a meeting. Each row is checked for its
// answer, its verdict and, where it has one, its own log line.
TEST_F(RequestRefusalsTest, RoomRequestsWithoutTheirBodyOrAFieldOrInRangeAreNotCarriedOut) {
  startRoom(signedInScenario());
  auto touch = verifiedController();
  // One byte past the limit, the shortest number that must be refused. It also serves below as a
  // password that is too long.
  const std::string longNumber(room::limits::kMaxMeetingNumberBytes + 1, '7');
  const std::string longText(room::limits::kMaxLogTextBytes + 1, 'x');
  using R = Request;
  // Calling a mutable accessor is enough to make a sub-message present though empty, so many rows
  // pass the check for a body and fail only on the field they name. Traced for a duration of -5:
  // the answer is 1, the verdict is 0, and the line ending in "out of range: -5" appears once.
  const RoomCase cases[] = {
      {"instant meeting without a body", R::PT_START_PMI, {}, kNoAnswer, false, nullptr},
      {"instant meeting of a negative length", R::PT_START_PMI, [](R& r) { r.mutable_startpmi()->set_duration(-5); }, 1,
       false, "parsePTRequestProtoStartPMI(), duration out of range: -5"},
      {"start with an empty number", R::PT_START_MEETING, [](R& r) { r.mutable_startmeeting(); }, kNoAnswer, false,
       nullptr},
      {"start with a number too long", R::PT_START_MEETING,
       [&](R& r) { r.mutable_startmeeting()->set_meetingnumber(longNumber); }, 1, false,
       "parsePTRequestProtoStartMeeting(), meeting number too long"},
      {"join with a number too long", R::PT_JOIN_MEETING,
       [&](R& r) { r.mutable_joinmeeting()->set_meetingnumber(longNumber); }, 1, false,
       "parsePTRequestProtoJoinMeeting(), meeting number too long"},
      {"automatic answer without its flag", R::PT_AUTO_ANSWER_CALL, [](R& r) { r.mutable_autoanswer(); }, kNoAnswer,
       false, nullptr},
      {"television without an operation", R::PT_HDMI_CEC, [](R& r) { r.mutable_hdmicec(); }, kNoAnswer, false, nullptr},
      {"audio checkup without a command", R::PT_AUDIO_CHECKUP, [](R& r) { r.mutable_audiocheckup(); }, kNoAnswer, false,
       nullptr},
      {"upcoming alert without a phase", R::PT_UPCOMING_MEETING_ALERT,
       [](R& r) { r.mutable_meetingalert()->set_meetingtitle("Design review"); }, kNoAnswer, false, nullptr},
      {"meeting list item without the old item", R::PT_UPDATE_MEETING_LIST_ITEM,
       [](R& r) {
         // The action and the new item are both given, so the old item is the only thing missing.
         r.mutable_updatemeetinglistitem()->set_actions(2);
         r.mutable_updatemeetinglistitem()->mutable_new_();
       },
       kNoAnswer, false, nullptr},
      {"room profile without its name", R::PT_UPDATE_ROOM_PROFILE,
       [](R& r) { r.mutable_updateroomprofile()->mutable_selectedprofile()->set_profileid("p1"); }, kNoAnswer, false,
       nullptr},
      {"answer a call without the call", R::PT_JM_INCOMING_CALL, [](R& r) { r.mutable_answercall(); }, kNoAnswer, false,
       nullptr},
      {"presentation longer than a day", R::PT_START_LOCAL_PRESENT_MEETING,
       [](R& r) { r.mutable_sharenow()->set_duration(100000); }, 1, false,
       "parsePTRequestShareNow(), duration or password out of range, refused"},
      {"presentation with a password too long", R::PT_START_LOCAL_PRESENT_MEETING,
       [&](R& r) {
         // A length of 30 passes the duration check, which leaves the password as the only cause.
         // The row above expects the same log line for the opposite reason.
         r.mutable_sharenow()->set_duration(30);
         r.mutable_sharenow()->set_password(longNumber);
       },
       1, false, "parsePTRequestShareNow(), duration or password out of range, refused"},
      {"booking without its event", R::PT_SCHEDULE_CALENDAR_EVENT, [](R& r) { r.mutable_schedulecalendar(); },
       kNoAnswer, false, nullptr},
      {"deletion without its event", R::PT_DELETE_CALENDAR_EVENT, [](R& r) { r.mutable_deletecalendar(); }, kNoAnswer,
       false, nullptr},
      {"usage report without its type", R::PT_USAGE_TRACKING,
       [](R& r) { r.mutable_usagetracking()->set_eventtype("Controller Event"); }, kNoAnswer, false, nullptr},
      {"usage report with extra tags too long", R::PT_USAGE_TRACKING,
       [&](R& r) {
         // The type and the event are given here, unlike in the row above, so the request itself
         // is taken with result 0 and only the oversized tags are turned down.
         r.mutable_usagetracking()->set_logtype(1);
         r.mutable_usagetracking()->set_eventtype("Controller Event");
         r.mutable_usagetracking()->set_extjson(longText);
       },
       0, true, "parsePTRequestUsageTracking(), extra tags too long, not recorded"},
      {"automation status without its flag", R::PT_JAAPI_STATUS, [](R& r) { r.mutable_jaapistatus(); }, kNoAnswer,
       false, nullptr},
      {"credentials without a sign-in kind", R::PT_PASS_LOGIN_CREDENTIAL,
       [](R& r) { r.mutable_passlogincredential()->mutable_logincredential()->set_dovatoken("t"); }, kNoAnswer, false,
       nullptr},
      {"contacts without a start", R::PT_JM_IM_DYNAMIC_CONTACT_LIST,
       [](R& r) { r.mutable_dynamicimlist()->set_contactcount(10); }, kNoAnswer, false, nullptr},
      {"device setting without a kind", R::PT_SET_DEVICE, [](R& r) { r.mutable_setmedia()->mutable_setting(); },
       kNoAnswer, false, nullptr},
      {"camera preset without an index", R::PT_CAMERA_PRESET, [](R& r) { r.mutable_camerapreset()->mutable_item(); },
       kNoAnswer, false, nullptr},
      {"intelligent zoom asking nothing", R::PT_CAMERA_INTELLIGENT_DODU, [](R& r) { r.mutable_intelligentdodu(); },
       kNoAnswer, false, nullptr},
      {"phone call without a kind", R::PT_SIP_CALL, [](R& r) { r.mutable_sipcall(); }, kNoAnswer, false, nullptr},
      // Answered with the screens' refusal (AdjustScreensRES, no common result: read as 0).
      {"screens out of range", R::PT_ADJUST_SCREENS,
       [](R& r) { r.mutable_identifyscreen()->mutable_data()->set_quantityofscreens(99); }, 0, true,
       "parsePTRequestAdjustScreens(), numbers out of range, refused"},
      {"tab switch without saying who switched", R::PT_SWITCH_CONTROLLER_TAB, [](R& r) { r.mutable_switchtab(); }, 0,
       true, "parsePTRequestControllerTabChanged(), no is_switched_manually"},
      {"a second verify without its body", R::PT_VERIFY_CONNECT, {}, kNoAnswer, false, nullptr},
      {"init without its body", R::PT_INIT_CONNECT, {}, kNoAnswer, false, nullptr},
      {"a code the room does not serve", R::PT_UPDATE_DEVICE_VOLUME, {}, kNoAnswer, false, nullptr},
      {"another code past the served ones", R::PT_SHUTDOWN_OS, {}, kNoAnswer, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Opened anew for each row so that the counts start from zero. The tests in this file that
    // count verdict lines capture at debug severity; those that count only a row's own line use
    // the default.
    LogCapture capture(logging::kDebugSeverity);
    // Silence cannot be shown by waiting alone. The barrier behind the request is always answered,
    // so once its answer is in, an answer to the row's request would have been seen already.
    EXPECT_EQ(answerBeforeBarrier(*touch, ptRequest(c.code, c.fill)), c.result);
    // The refused request's verdict line, then the barrier's.
    EXPECT_EQ(capture.count(kNotTaken), c.taken ? 0 : 1);
    // The barrier adds one taken verdict to every row. A refused request gives one "0" and one
    // "1"; a taken one gives no "0" and two "1".
    EXPECT_EQ(capture.count(kTaken), c.taken ? 2 : 1);
    // Rows without a line of their own rest on the answer and the verdict alone. Where a line is
    // given it must appear exactly once, so a row that logged its refusal twice would fail too.
    if (c.line) {
      EXPECT_EQ(capture.count(c.line), 1);
    }
  }
  // The table holds start, join and presentation requests; had one of them been carried out
  // despite its fault, a meeting could be running by now.
  EXPECT_FALSE(hub().isMeetingInProgress());
}

// Envelopes that are no request the room serves: no message type, a type that is not a request,
// a request type without its request, a request without its code.
TEST_F(RequestRefusalsTest, EnvelopesWithoutARequestAreNotCarriedOut) {
  startRoom(signedInScenario());
  auto touch = verifiedController();
  // Most of these start from a request that would be valid and spoil one thing in it, so that a
  // refusal can be put down to that one thing.
  std::vector<std::pair<const char*, pb::ViroDizazareMessage>> cases;
  {
    // A complete request for a 30 minute meeting. Only the message type removed on the next line
    // is wrong with it.
    auto e = ptRequest(Request::PT_START_PMI, [](Request& r) { r.mutable_startpmi()->set_duration(30); });
    e.clear_messagetype();
    cases.emplace_back("no message type", e);
  }
  {
    auto e = ptRequest(Request::PT_START_PMI, [](Request& r) { r.mutable_startpmi()->set_duration(30); });
    // The body is still a full room request; the type alone must keep the room from acting on it.
    e.set_messagetype(pb::ViroDizazareMessage::PT_NOTIFICATION);
    cases.emplace_back("a notification sent to the room", e);
  }
  {
    pb::ViroDizazareMessage e;
    e.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
    // The envelope says room request but carries only a meeting request. The type decides which
    // body is needed, and the other body must not stand in for it.
    e.mutable_meetingrequest()->set_meetingevent(MRequest::MT_LOCK_MEETING);
    cases.emplace_back("a room request without its request", e);
  }
  {
    auto e = ptRequest(Request::PT_START_PMI, [](Request& r) { r.mutable_startpmi()->set_duration(30); });
    // The start body stays in place without its code, so the room must not conclude from the body
    // which request was meant.
    e.mutable_ptrequest()->clear_eventtype();
    cases.emplace_back("a room request without its code", e);
  }
  {
    pb::ViroDizazareMessage e;
    e.set_messagetype(pb::ViroDizazareMessage::MEETING_REQUEST);
    // The mirror of the room-request case above: the type says meeting request, and only a room
    // request is inside.
    e.mutable_ptrequest()->set_eventtype(Request::PT_START_PMI);
    cases.emplace_back("a meeting request without its request", e);
  }
  {
    auto e = meetingRequest(MRequest::MT_LOCK_MEETING, [](MRequest& r) { r.mutable_lockmeeting()->set_islock(true); });
    // The lock body remains, but nothing says which meeting request it belongs to.
    e.mutable_meetingrequest()->clear_meetingevent();
    cases.emplace_back("a meeting request without its code", e);
  }
  for (const auto& [name, envelope] : cases) {
    SCOPED_TRACE(name);
    LogCapture capture(logging::kDebugSeverity);
    EXPECT_EQ(answerBeforeBarrier(*touch, envelope), kNoAnswer);
    // The two counts belong to different requests: the refused verdict is the envelope's, the
    // taken one is the barrier's.
    EXPECT_EQ(capture.count(kNotTaken), 1);
    EXPECT_EQ(capture.count(kTaken), 1);
  }
  // Several of the envelopes still carried a valid 30 minute start, so a meeting running here
  // would mean one of them was acted on.
  EXPECT_FALSE(hub().isMeetingInProgress());
}

// In a running meeting every in-meeting code sent without its body is ignored and said so, and so is
// each body that lacks what its row needs or carries a number out of range; the meeting is unchanged.
TEST_F(RequestRefusalsTest, InMeetingRequestsWithoutWhatTheirRowNeedsAreIgnored) {
  startRoom(signedInScenario(), 3);
  auto touch = verifiedController();
  startMeeting();
  // Throws away what the room sent while the meeting started, so the first case begins with
  // nothing left to read.
  touch->drain();
  // Names are held as strings because those of the first group are put together at run time.
  std::vector<std::pair<std::string, pb::ViroDizazareMessage>> cases;
  // Runs through the whole enum, its highest value included, and passes over numbers with no code.
  // A code added to the enum later is therefore tested without a new row, and must be ignored when
  // it has no body.
  for (int i = 0; i <= MRequest::MeetingEventEnum_MAX; ++i) {
    if (!MRequest::MeetingEventEnum_IsValid(i)) continue;
    const auto code = static_cast<MRequest::MeetingEventEnum>(i);
    cases.emplace_back(MRequest::MeetingEventEnum_Name(code) + " without a body", meetingRequest(code));
  }
  using M = MRequest;
  // Bodies that are present but not enough. Where a row is about a value rather than a missing
  // field, the other fields are filled in so that only that value can be the cause.
  const std::pair<const char*, pb::ViroDizazareMessage> fields[] = {
      {"own video without whether it receives", meetingRequest(M::MT_UPDATE_MY_VIDEO,
                                                               [](M& r) {
                                                                 // Having a source and sending are both given;
                                                                 // whether the video is received is the one status
                                                                 // left out.
                                                                 auto* s = r.mutable_updatemyvideo()->mutable_status();
                                                                 s->set_hassource(true);
                                                                 s->set_issending(true);
                                                               })},
      {"pin a video of user 0", meetingRequest(M::MT_PIN_VIDEO_ON_SCREEN,
                                               [](M& r) {
                                                 auto* b = r.mutable_pinvideoonscreen();
                                                 b->set_action(pb::PinVideoOnScreenREQ::PIN_VIDEO_ACTION_PIN);
                                                 b->set_screenindex(static_cast<decltype(b->screenindex())>(0));
                                                 // Zero is set explicitly, so the field counts as
                                                 // present and the refusal has to come from its
                                                 // value. The next row leaves the user out
                                                 // altogether.
                                                 b->set_userid(0);
                                               })},
      {"unpin a video without a user",
       meetingRequest(
           M::MT_PIN_VIDEO_ON_SCREEN,
           [](M& r) { r.mutable_pinvideoonscreen()->set_action(pb::PinVideoOnScreenREQ::PIN_VIDEO_ACTION_CANCEL); })},
      {"pin instruction without whether to show it",
       meetingRequest(M::MT_PIN_VIDEO_ON_SCREEN,
                      [](M& r) {
                        r.mutable_pinvideoonscreen()->set_action(pb::PinVideoOnScreenREQ::PIN_VIDEO_ACTION_INSTRUCTION);
                      })},
      {"pin a share source 0", meetingRequest(M::MT_PIN_SHARE_SOURCE_ON_SCREEN,
                                              [](M& r) {
                                                auto* b = r.mutable_pinsharesourceonscreen();
                                                b->set_action(
                                                    pb::PinShareSourceOnScreenREQ::PIN_SHARE_SOURCE_ACTION_PIN);
                                                b->set_screenindex(static_cast<decltype(b->screenindex())>(0));
                                                // As with user 0 above, the source is present and
                                                // its value is what must be turned down.
                                                b->set_sharesourceid(0);
                                              })},
      {"share pin instruction without whether to show it",
       meetingRequest(M::MT_PIN_SHARE_SOURCE_ON_SCREEN,
                      [](M& r) {
                        r.mutable_pinsharesourceonscreen()->set_action(
                            pb::PinShareSourceOnScreenREQ::PIN_SHARE_SOURCE_ACTION_INSTRUCTION);
                      })},
      {"camera speed above 100 percent", meetingRequest(M::MT_CAMERA_CONTROL,
                                                        [](M& r) {
                                                          auto* b = r.mutable_cameracontrolaction();
                                                          b->set_type(pb::CameraControlActionReq::CONTROL_MOVING_SPEED);
                                                          // This row and the next lie on either side of the
                                                          // range from 0 to 100: 150 is above it and -1 below.
                                                          b->set_pantiltspeedpercentage(150);
                                                        })},
      {"camera speed below 0", meetingRequest(M::MT_CAMERA_CONTROL,
                                              [](M& r) {
                                                auto* b = r.mutable_cameracontrolaction();
                                                b->set_type(pb::CameraControlActionReq::CONTROL_MOVING_SPEED);
                                                b->set_pantiltspeedpercentage(-1);
                                              })},
      {"phone call-out saying neither cancel nor switch",
       meetingRequest(M::MT_PSTN_CALL_OUT, [](M& r) { r.mutable_pstncallout()->set_phonenumber("+15550100"); })},
      {"phone call-out without a number", meetingRequest(M::MT_PSTN_CALL_OUT,
                                                         [](M& r) {
                                                           // Both flags are present, though false, so this
                                                           // request gets past what stops the row above and
                                                           // fails for want of a number.
                                                           r.mutable_pstncallout()->set_iscancelcallout(false);
                                                           r.mutable_pstncallout()->set_isswithtonormalmeeting(false);
                                                         })},
      {"video strip without position",
       meetingRequest(M::MT_VIDEO_THUMB_INFO, [](M& r) { r.mutable_videothumbinfo()->mutable_thumbinfo(); })},
      {"claim host with an empty key", meetingRequest(M::MT_CLAIM_HOST, [](M& r) { r.mutable_claimhost(); })},
      {"chat from a negative index", meetingRequest(M::MT_CHAT_MESSAGE,
                                                    [](M& r) {
                                                      // The count of 5 is in order; only the start of -1
                                                      // is out of range.
                                                      r.mutable_chatmessage()->set_chatmessagestartindex(-1);
                                                      r.mutable_chatmessage()->set_chatmessagecount(5);
                                                    })},
      {"chat display settings saying nothing",
       meetingRequest(M::MT_CHAT_DISPLAY_SETTINGS, [](M& r) { r.mutable_chatdisplaysettings(); })},
      {"silent mode for nobody",
       meetingRequest(M::MT_SILENT_MODE_ACTION, [](M& r) { r.mutable_silentmodeaction()->set_isputout(true); })},
  };
  for (const auto& [name, envelope] : fields) cases.emplace_back(name, envelope);

  // Kept for comparison after the loop, since the lock request is among the codes sent without a
  // body.
  const bool lockedBefore = window_.meeting().isLocked();
  for (const auto& [name, envelope] : cases) {
    SCOPED_TRACE(name);
    LogCapture capture;
    EXPECT_EQ(answerBeforeBarrier(*touch, envelope), kNoAnswer);
    // The event number is the last thing matched, so 5 would also match a line for 51. That cannot
    // mislead here, because each capture holds one in-meeting request and the barrier is a room
    // request.
    const std::string ignored = "parseMeetingRequestProto(), request ignored, eventType = " +
                                std::to_string(envelope.meetingrequest().meetingevent());
    EXPECT_EQ(capture.count(ignored), 1);
  }
  // By now each valid code in the loop has been sent once without a body. The meeting must have
  // outlived them all.
  EXPECT_TRUE(hub().isMeetingInProgress());
  EXPECT_EQ(window_.meeting().isLocked(), lockedBefore);
}

// A list in a request may hold empty entries: each is skipped and the rest carried out, as the
// row's own line about what it handed on shows.
struct ListCase {
  const char* name;
  pb::ViroDizazareMessage envelope;
  const char* line;  // the row's line, written once per entry carried out (or once, with the count)
  // Zero means the line must not appear at all.
  int lines;
};

// Unlike the tests above, these requests are carried out in part, so the proof is the number of
// entries the row says it handed on, not a refusal.
TEST_F(RequestRefusalsTest, EmptyEntriesOfARequestAreSkippedAndTheRestCarriedOut) {
  startRoom(signedInScenario(), 3);
  auto touch = verifiedController();
  startMeeting();
  touch->drain();
  using M = MRequest;
  const ListCase cases[] = {
      {"H.323 rooms to invite",
       ptRequest(Request::PT_INVITE_H323_ROOM,
                 [](Request& r) {
                   // Two names go in and one is empty, so the line must say "rooms = 1"; a 2 would
                   // mean the empty name was passed on.
                   r.mutable_inviteroom()->add_roomname("");
                   r.mutable_inviteroom()->add_roomname("Boardroom");
                 }),
       "[JPRemotePTMsgHandler inviteH323Rooms], rooms = 1", 1},
      {"H.323 addresses to call",
       meetingRequest(M::MT_MANUAL_H323_ROOM,
                      [](M& r) {
                        r.mutable_manualh323()->add_manuallist()->set_ip("");
                        r.mutable_manualh323()->add_manuallist()->set_ip("10.0.0.5");
                      }),
       "[JPRemotePTMsgHandler inviteH323ManualList], count = 1", 1},
      {"attendees to invite",
       meetingRequest(M::MT_INVITE_ATTENDEE,
                      [](M& r) {
                        // Empty entries stand before and after the real one. This line is written
                        // once per attendee, so one line from three entries shows that both were
                        // skipped and that the first did not end the list.
                        r.mutable_inviteattendee()->add_attendeeid("");
                        r.mutable_inviteattendee()->add_attendeeid("ann@example.com");
                        r.mutable_inviteattendee()->add_attendeeid("");
                      }),
       "[JPRemotePTMsgHandler inviteConfAttendees], userID = ", 1},
      {"a tone for a participant plays it on the room",
       meetingRequest(M::MT_DTFM_CALL,
                      [](M& r) {
                        r.mutable_dtmfcall()->set_dialkey("5");
                        r.mutable_dtmfcall()->set_userid(host::test::kCy);
                      }),
       "[JPRemotePTMsgHandler startPlayDTMF]", 1},
      {"a tone for user 0 does not",
       meetingRequest(M::MT_DTFM_CALL,
                      [](M& r) {
                        // The same key as in the row above, with only the user changed to 0, so
                        // the missing line is due to the user.
                        r.mutable_dtmfcall()->set_dialkey("5");
                        r.mutable_dtmfcall()->set_userid(0);
                      }),
       "[JPRemotePTMsgHandler startPlayDTMF]", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture capture;
    // The answer is not looked at. The call is used for its order: when the barrier has been
    // answered, the request before it has been handled and its line can be counted.
    answerBeforeBarrier(*touch, c.envelope);
    EXPECT_EQ(capture.count(c.line), c.lines);
  }
  // Messenger contacts to meet, last: it ends the meeting for a new one.
  LogCapture capture;
  // One empty and one real contact, so the count in the line must be 1.
  answerBeforeBarrier(*touch, ptRequest(Request::PT_JM_IM_START_MEETING, [](Request& r) {
    r.mutable_meetimuser()->add_userjid("");
    r.mutable_meetimuser()->add_userjid("ann@example.com");
  }));
  EXPECT_EQ(capture.count("[JPRemotePTMsgHandler meetWithIMUser], contacts = 1"), 1);
}

// A room that plays signage only: a controller that does not know signage hears that it must be
// updated for any request past the handshake; one that knows it still may not start or upgrade to a
// meeting, and hears why. Nothing is answered.
TEST_F(RequestRefusalsTest, ASignageOnlyRoomRefusesWhatItCannotServeWithItsText) {
  auto scenario = signedInScenario();
  // Bit 6, the value 64, is the only room option set.
  scenario.roomOptions = uint64_t{1} << 6;  // digital signage only
  startRoom(scenario);
  const std::string updateText = "This room is in Digital Signage Only mode. Please update your Dova Rooms Controller.";
  const std::string noMeetingText = "This room is in Digital Signage Only mode. You cannot start instant meetings.";

  // This controller never goes through initWithSignage, so to the room it is one that does not
  // know signage.
  auto old = verifiedController();
  const std::pair<const char*, pb::ViroDizazareMessage> oldCases[] = {
      {"a room request", ptRequest(Request::PT_LIST_MEETING, [](Request& r) { r.mutable_listmeeting(); })},
      // A request that would not count as a person's, refused, still does: the screens wake for it.
      {"the controller's information",
       ptRequest(Request::PT_CONTROLLER_INFO, [](Request& r) { r.mutable_controllerinfo(); })},
      {"a meeting request",
       meetingRequest(MRequest::MT_LOCK_MEETING, [](MRequest& r) { r.mutable_lockmeeting()->set_islock(true); })},
  };
  for (const auto& [name, envelope] : oldCases) {
    SCOPED_TRACE(name);
    LogCapture capture(logging::kDebugSeverity);
    // Clears what the previous row left behind, so the text read below is the one this request
    // caused.
    old->drain();
    ASSERT_TRUE(old->send(envelope));
    EXPECT_EQ(meetingErrorText(*old), updateText);
    // The notification can reach the controller before the verdict is logged, so the verdict is
    // waited for before counting. The usual barrier is no help here: it is a meeting-list request,
    // which this room refuses from such a controller, as the first row shows.
    runUntil([&] { return capture.contains(kNotTaken); });
    EXPECT_EQ(capture.count(kNotTaken), 1);
    // No barrier was sent, so unlike in the other tests not even one taken verdict is expected.
    EXPECT_EQ(capture.count(kTaken), 0);
    EXPECT_TRUE(capture.contains("isManualOperation = 1"));
  }
  // Destroys the first client before the second one connects, so the cases below deal only with
  // the controller that knows signage.
  old.reset();

  auto touch = verifiedController();
  // A fatal failure inside a helper returns only from the helper. The wrapper ends the test as
  // well, so the cases do not run with a controller whose handshake failed.
  ASSERT_NO_FATAL_FAILURE(initWithSignage(*touch));
  const std::pair<const char*, pb::ViroDizazareMessage> refused[] = {
      {"a meeting with messenger contacts",
       ptRequest(Request::PT_JM_IM_START_MEETING,
                 [](Request& r) { r.mutable_meetimuser()->add_userjid("ann@example.com"); })},
      {"a presentation turned into a meeting",
       meetingRequest(MRequest::MT_TOGGLE_SHARE_INSTRUCTION,
                      [](MRequest& r) { r.mutable_toggleshareinstruction()->set_switchtonormalmeeting(true); })},
  };
  for (const auto& [name, envelope] : refused) {
    SCOPED_TRACE(name);
    LogCapture capture(logging::kDebugSeverity);
    ASSERT_TRUE(touch->send(envelope));
    // This wait drops other messages, so an answer to the first request could be lost in it. The
    // same envelope is therefore sent again with a barrier to show that nothing is answered.
    EXPECT_EQ(meetingErrorText(*touch), noMeetingText);
    EXPECT_EQ(answerBeforeBarrier(*touch, envelope), kNoAnswer);
    // The request and its repeat before the barrier were both refused; the barrier was taken.
    EXPECT_EQ(capture.count(kNotTaken), 2);
    EXPECT_EQ(capture.count(kTaken), 1);
    // Asks about entering as well as being in a meeting, so a start that was let through but is
    // not finished yet is caught too.
    EXPECT_FALSE(hub().meetingStatusHelper()->isEnteringOrEnteredMeeting());
  }
}

}  // namespace request_refusals
}  // namespace room::test
