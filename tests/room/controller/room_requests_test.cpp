// Room-level requests on the real receive path: a verified test controller on loopback sends each
// served command code to the room in process on the simulated engine and reads the answer, or shows
// by a barrier that no answer came. The numbers a controller sends are range-checked first.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/api/meeting_helper_api.h"
#include "room/controller/request_limits.h"
#include "room/daemonlink/jaapi_helper.h"
#include "room/meetings/meeting_status_helper.h"
#include "tests/room/controller/controller_link_fixture.h"
#include "tests/support/controller_requests.h"

namespace room::test {
namespace {

using Request = pb::PTRequestProto;

// Lies outside the 0 and 1 that the rows expect as Results, and apart from the -2 that answerTo
// gives when it finds neither an answer nor the barrier, so a lost connection never passes for a
// deliberate silence.
constexpr int kNoAnswer = -1;

// One row of a table-driven test. The rows run in order over one connection to one room, so
// whatever a row changes in the room is still there for the rows after it.
struct RequestCase {
  const char* name;
  Request::PtEvent code;
  std::function<void(Request&)> fill;
  int result;  // the common answer's Result, or kNoAnswer
};

class RoomRequestsTest : public ControllerLinkFixture {
 protected:
  // Expectations rather than assertions are used here because a gtest ASSERT can only return from
  // a void function. A failed verification is therefore recorded, and the test still goes on with
  // the controller it gets back.
  std::unique_ptr<ControllerTestClient> verifiedController() {
    auto touch = connectController();
    EXPECT_TRUE(verify(*touch, kRoomToken, 1));
    return touch;
  }

  // Takes messages up to and including the list answer. If that answer stayed queued, the next
  // answerTo would meet it first, take it for its own barrier and report kNoAnswer for a request
  // that was answered. It gives up quietly after 50 messages or when nothing more arrives.
  void waitForBarrier(ControllerTestClient& client) {
    for (int i = 0; i < 50; ++i) {
      auto e = next(client);
      if (!e) return;
      if (e->messagetype() == pb::ViroDizazareMessage::PT_RESPONSE &&
          e->ptresponse().eventtype() == Request::PT_LIST_MEETING)
        return;
    }
  }

  // Moves the manual clock on in steps of 100 ms (at most 10 s) until `done`.
  bool advanceUntil(const std::function<bool()>& done) {
    // The condition is tested before each step, so a condition that already holds leaves the clock
    // alone. It is evaluated once more after the loop, so `done` must bear repeated calls.
    for (int i = 0; i < 100 && !done(); ++i) advance(100ms);
    return done();
  }

  // The Result of the answer to `code`, skipping notifications; kNoAnswer when the barrier (a list
  // request sent right after) is answered first.
  int answerTo(ControllerTestClient& client, Request::PtEvent code) {
    // Must be called after the request itself has been sent. The barrier then stands behind that
    // request on the same connection, and an answer to the request has to come before the
    // barrier's.
    EXPECT_TRUE(client.send(ptRequest(Request::PT_LIST_MEETING, [](Request& r) { r.mutable_listmeeting(); })));
    for (int i = 0; i < 50; ++i) {
      auto e = next(client);
      if (!e) return -2;
      if (e->messagetype() != pb::ViroDizazareMessage::PT_RESPONSE) continue;
      // Tested before the barrier check so that PT_LIST_MEETING can itself be the code under test:
      // two list answers then come back, the first counts as the request's own and waitForBarrier
      // takes the second.
      if (e->ptresponse().eventtype() == code) {
        const int result = e->ptresponse().commonres().result();
        waitForBarrier(client);
        return result;
      }
      if (e->ptresponse().eventtype() == Request::PT_LIST_MEETING) return kNoAnswer;
    }
    // Fifty messages went by with neither the answer nor the barrier. Like the -2 above, this
    // matches no expected result, so the caller's comparison fails.
    return -2;
  }
};

// Covers one request per row, including those the room leaves without any answer. The same code
// may appear twice with different fields, which shows that the outcome depends on the body and not
// just on the code.
TEST_F(RoomRequestsTest, EveryServedCodeIsAnsweredAsTheRoomCarriedItOut) {
  startRoom(signedInScenario());
  auto touch = verifiedController();
  const RequestCase cases[] = {
      {"instant meeting of 30 minutes", Request::PT_START_PMI,
       [](Request& r) { r.mutable_startpmi()->set_duration(30); }, 0},
      {"list meetings", Request::PT_LIST_MEETING, [](Request& r) { r.mutable_listmeeting(); }, 0},
      {"automatic answer", Request::PT_AUTO_ANSWER_CALL,
       [](Request& r) { r.mutable_autoanswer()->set_isautoanswer(true); }, 0},
      {"automatic answer without its flag", Request::PT_AUTO_ANSWER_CALL, [](Request& r) { r.mutable_autoanswer(); },
       kNoAnswer},
      {"generic settings without a field", Request::PT_GENERIC_SETTINGS, [](Request& r) { r.mutable_ptsettings(); }, 0},
      {"tab switch", Request::PT_SWITCH_CONTROLLER_TAB,
       [](Request& r) {
         r.mutable_switchtab()->set_tabtype(static_cast<pb::SwitchControllerTabREQ::ControllerUITab>(2));
       },
       0},
      {"controller battery out of range", Request::PT_CONTROLLER_INFO,
       [](Request& r) {
         // 500 is above the 100 that batteryLevel accepts, yet the answer is still 0: an unusable
         // level does not make the whole request fail.
         r.mutable_controllerinfo()->set_batterylevel(500);
         r.mutable_controllerinfo()->set_ischarging(false);
       },
       0},
      {"restart without a recycling object", Request::PT_RESTART_OPERATING_SYSTEM,
       [](Request& r) { r.mutable_restartos(); }, 1},
      {"television off", Request::PT_HDMI_CEC,
       [](Request& r) {
         r.mutable_hdmicec()->set_optype(static_cast<pb::HdmiCecOperationREQ::HDMICECOperationType>(1));
       },
       0},
      {"audio checkup", Request::PT_AUDIO_CHECKUP,
       [](Request& r) {
         r.mutable_audiocheckup()->set_command(static_cast<pb::AudioCheckupREQ::AudioCheckupCommand>(1));
       },
       0},
      {"meeting list item, no check-in bit", Request::PT_UPDATE_MEETING_LIST_ITEM,
       [](Request& r) {
         auto* b = r.mutable_updatemeetinglistitem();
         // Actions is a set of bits, and 2 leaves the lowest one clear (2 & 1 is 0). No check-in
         // is asked for, so the two empty items do no harm and the answer is 0.
         b->set_actions(2);
         b->mutable_old();
         b->mutable_new_();
       },
       0},
      {"meeting list item, check-in without a status", Request::PT_UPDATE_MEETING_LIST_ITEM,
       [](Request& r) {
         auto* b = r.mutable_updatemeetinglistitem();
         // Here the lowest bit is set, so the new item's check-in status is needed. It is missing,
         // and the room answers 1 rather than staying silent.
         b->set_actions(1);
         b->mutable_old();
         b->mutable_new_();
       },
       1},
      {"upcoming alert, shown by the televisions' alert object", Request::PT_UPCOMING_MEETING_ALERT,
       [](Request& r) {
         r.mutable_meetingalert()->set_phase(static_cast<pb::UpcomingMeetingAlertREQ::UpcomingMeetingAlertPhase>(1));
         r.mutable_meetingalert()->set_meetingtitle("Design review");
       },
       0},
      {"join with an empty number", Request::PT_JOIN_MEETING, [](Request& r) { r.mutable_joinmeeting(); }, kNoAnswer},
      {"start with an empty number", Request::PT_START_MEETING, [](Request& r) { r.mutable_startmeeting(); },
       kNoAnswer},
      {"a code without a row", Request::PT_CONNECT_MEETING_ERROR, [](Request&) {}, kNoAnswer},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A failed send ends the test, since the rows that follow would only repeat the same failure.
    // The trace above names the row in the failure message.
    ASSERT_TRUE(touch->send(ptRequest(c.code, c.fill)));
    EXPECT_EQ(answerTo(*touch, c.code), c.result);
  }
}

TEST_F(RoomRequestsTest, ADurationOutsideADayIsRefusedAndNothingStarts) {
  startRoom(signedInScenario());
  auto touch = verifiedController();
  // One value from each side of the accepted range, the upper one being the first minute count
  // past the limit. The braced list needs a single element type, so the limit has to stay an int
  // like the -5.
  for (int32_t minutes : {-5, room::limits::kMaxMeetingMinutes + 1}) {
    SCOPED_TRACE(minutes);
    ASSERT_TRUE(touch->send(
        ptRequest(Request::PT_START_PMI, [&](Request& r) { r.mutable_startpmi()->set_duration(minutes); })));
    EXPECT_EQ(answerTo(*touch, Request::PT_START_PMI), 1);
    // The refusal is checked in the room as well as in the answer, because an answer of 1 alone
    // would not show that no meeting had begun.
    EXPECT_FALSE(hub().meetingStatusHelper()->isEnteringOrEnteredMeeting());
  }
}

// An instant or telephone meeting asked for while the room is in a meeting starts nothing, and the
// controller hears that it failed; the running meeting goes on.
TEST_F(RoomRequestsTest, AnInstantMeetingAskedForWhileOneRunsIsAnsweredAsAFailure) {
  startRoom(signedInScenario());
  auto touch = verifiedController();
  ASSERT_TRUE(touch->send(ptRequest(Request::PT_START_PMI, [](Request& r) { r.mutable_startpmi()->set_duration(30); })));
  EXPECT_EQ(answerTo(*touch, Request::PT_START_PMI), 0);
  // The answer 0 arrives before the engine necessarily has an active meeting, so the clock is
  // moved until there is one. Without this wait the number saved next could be 0 and the later
  // comparisons would prove nothing.
  ASSERT_TRUE(advanceUntil([&] { return engine_.record().activeMeetingNumber != 0; }));
  const int64_t running = engine_.record().activeMeetingNumber;
  for (int32_t type : {0, 3}) {
    SCOPED_TRACE(type);
    ASSERT_TRUE(touch->send(ptRequest(Request::PT_START_PMI, [&](Request& r) {
      r.mutable_startpmi()->set_duration(30);
      r.mutable_startpmi()->set_meetingtype(static_cast<pb::MeetingInfo::MeetingTypeEnum>(type));
    })));
    EXPECT_EQ(answerTo(*touch, Request::PT_START_PMI), 1);
    // Gives a wrongly started meeting time to appear before the check. Comparing with the saved
    // number catches a replaced meeting as well as an ended one.
    advance(3s);
    EXPECT_EQ(engine_.record().activeMeetingNumber, running);
  }
}

TEST_F(RoomRequestsTest, AJoinReachesTheEngineAndASecondWhileEnteringIsRefused) {
  startRoom(signedInScenario());
  auto touch = verifiedController();
  // The same message is sent twice. As its content does not change, the different second answer
  // can only come from the state the first one left the room in.
  auto join = ptRequest(Request::PT_JOIN_MEETING,
                        [](Request& r) { r.mutable_joinmeeting()->set_meetingnumber("81234567890"); });
  ASSERT_TRUE(touch->send(join));
  EXPECT_EQ(answerTo(*touch, Request::PT_JOIN_MEETING), 0);
  // This is the state that makes the second join fail, so it is established before that join is
  // sent.
  EXPECT_TRUE(hub().meetingStatusHelper()->isEnteringOrEnteredMeeting());
  EXPECT_EQ(engine_.record().lastJoinName, "Aurora");
  ASSERT_TRUE(touch->send(join));
  EXPECT_EQ(answerTo(*touch, Request::PT_JOIN_MEETING), 1);
}

TEST_F(RoomRequestsTest, AnUnverifiedControllersRequestDoesNothing) {
  startRoom(signedInScenario());
  // The verified controller is there to carry the barrier. The unverified one cannot, since its
  // own list request could not be counted on to be answered.
  auto touch = verifiedController();
  auto stranger = connectController();
  ASSERT_TRUE(stranger->send(ptRequest(Request::PT_JOIN_MEETING,
                                       [](Request& r) { r.mutable_joinmeeting()->set_meetingnumber("81234567890"); })));
  // The verified controller's barrier is answered with no join answer before it; nothing joined.
  EXPECT_EQ(answerTo(*touch, Request::PT_JOIN_MEETING), kNoAnswer);
  EXPECT_FALSE(hub().meetingStatusHelper()->isEnteringOrEnteredMeeting());
  EXPECT_EQ(engine_.record().lastJoinName, "");
  // Read only after the barrier has come back. Nothing at all may be waiting for the unverified
  // controller, not even a refusal.
  stranger->poll();
  EXPECT_FALSE(stranger->tryReceive().has_value());
}

// In a signage-only room a controller that announced signage support may still not start an
// instant meeting: every controller hears why and nothing is answered or started.
TEST_F(RoomRequestsTest, ASignageOnlyRoomRefusesAnInstantMeetingWithItsText) {
  auto scenario = signedInScenario();
  scenario.roomOptions = uint64_t{1} << 6;  // digital signage only
  startRoom(scenario);
  auto touch = connectController();
  ASSERT_TRUE(verify(*touch, kRoomToken, 1));
  // A fatal assertion inside a helper returns only from that helper. The wrapper makes the test
  // stop too, instead of going on with a controller that has not announced its signage support.
  ASSERT_NO_FATAL_FAILURE(initWithSignage(*touch));
  // An instant meeting and a presentation that is not for a laptop are refused alike.
  const RequestCase refused[] = {
      {"instant meeting", Request::PT_START_PMI, [](Request& r) { r.mutable_startpmi()->set_duration(30); }, kNoAnswer},
      {"presentation from a phone", Request::PT_START_LOCAL_PRESENT_MEETING,
       [](Request& r) { r.mutable_sharenow()->set_duration(30); }, kNoAnswer},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(touch->send(ptRequest(c.code, c.fill)));
    // Starts empty for each row, so a text heard for the first request cannot satisfy the second.
    std::optional<std::string> error;
    // The refusal reaches the controller as a notification and not as a response, so it is looked
    // for here by hand; answerTo would skip it.
    runUntil([&] {
      touch->poll();
      for (auto& r : touch->drain()) {
        auto e = r.envelope();
        if (e && e->messagetype() == pb::ViroDizazareMessage::PT_NOTIFICATION &&
            e->ptnotification().eventtype() == Request::PT_CONNECT_MEETING_ERROR)
          error = e->ptnotification().meetingerror().errorinfo().errorinfo();
      }
      return error.has_value();
    });
    // An optional that is still empty compares unequal to the text, so a notification that never
    // came fails here without a check of its own.
    EXPECT_EQ(error, "This room is in Digital Signage Only mode. You cannot start instant meetings.");
    EXPECT_EQ(answerTo(*touch, c.code), c.result);
    EXPECT_FALSE(hub().meetingStatusHelper()->isEnteringOrEnteredMeeting());
  }
  // A laptop's presentation is what a signage-only room is for.
  ASSERT_TRUE(touch->send(ptRequest(Request::PT_START_LOCAL_PRESENT_MEETING, [](Request& r) {
    r.mutable_sharenow()->set_duration(30);
    // The laptop flag is the only difference from the refused presentation above, which has the
    // same code and duration. It alone turns the refusal into an answer of 0.
    r.mutable_sharenow()->set_forsharelaptop(true);
  })));
  EXPECT_EQ(answerTo(*touch, Request::PT_START_LOCAL_PRESENT_MEETING), 0);
}

// Each row the room serves for meeting calls, presentations, bookings, usage reports, automation and
// sign-in: the exact answer, and what the room did (or did not do) about it.
struct ActingCase {
  const char* name;
  Request::PtEvent code;
  std::function<void(Request&)> fill;
  int result;
  std::function<bool()> acted;  // true once the room did what the row asks; checked after the answer
};

// Builds the calendar item that the booking and deletion rows share. An empty end leaves the field
// unset instead of setting it to an empty text, which is how the row without an end is made.
pb::PTMeetingListItem booking(const std::string& title, const std::string& start, const std::string& end) {
  pb::PTMeetingListItem item;
  item.set_meetingname(title);
  item.set_starttime(start);
  if (!end.empty()) item.set_endtime(end);
  return item;
}

// The rows depend on their order. The second adds one meeting, the third expects that count to be
// unchanged, and the last relies on the presentation that the row before it started.
TEST_F(RoomRequestsTest, EachBookingAndUsageRowActsAndAnswers) {
  startRoom(signedInScenario());
  auto touch = verifiedController();
  auto* meetings = engine_.GetMeetingHelper();
  // Taken before the first row so that the rows compare against a difference, whatever number of
  // meetings the scenario begins with.
  const int32_t meetingsBefore = meetings->GetMeetingCount();
  // Searches the whole usage log for an event. A negative tag leaves the tags out of the
  // comparison, as the rows that ask only whether an event was recorded at all need.
  auto recorded = [this](const std::string& event, const std::string& subEvent, int32_t tag, const std::string& value) {
    for (const auto& e : engine_.usageLog().events()) {
      if (e.event == event && e.subEvent == subEvent && (tag < 0 || e.tag(tag) == value)) return true;
    }
    return false;
  };
  const ActingCase cases[] = {
      {"booking without an end is refused", Request::PT_SCHEDULE_CALENDAR_EVENT,
       [](Request& r) {
         *r.mutable_schedulecalendar()->mutable_eventitem() = booking("Standup", "2030-01-05T10:00:00+00:00", "");
       },
       1, [&] { return meetings->GetMeetingCount() == meetingsBefore; }},
      {"booking of 45 minutes reaches the meeting service", Request::PT_SCHEDULE_CALENDAR_EVENT,
       [](Request& r) {
         *r.mutable_schedulecalendar()->mutable_eventitem() =
             booking("Standup", "2030-01-05T10:00:00+00:00", "2030-01-05T10:45:59+00:00");
       },
       0,
       [&] {
         if (meetings->GetMeetingCount() != meetingsBefore + 1) return false;
         // The new booking is expected at the end of the list. The count was checked just before,
         // so the index is valid here.
         auto* item = meetings->GetMeetingItemByIndex(meetings->GetMeetingCount() - 1);
         // From 10:00:00 to 10:45:59 is 45 minutes and 59 seconds, and the expected 45 shows that
         // the remaining seconds are dropped and not rounded up.
         return item && item->GetMeetingTopic() == "Standup" && item->GetDurationInMinutes() == 45;
       }},
      {"booking without its item", Request::PT_SCHEDULE_CALENDAR_EVENT,
       [](Request& r) { r.mutable_schedulecalendar(); }, kNoAnswer,
       [&] { return meetings->GetMeetingCount() == meetingsBefore + 1; }},
      {"deletion is answered before it is tried", Request::PT_DELETE_CALENDAR_EVENT,
       [](Request& r) {
         *r.mutable_deletecalendar()->mutable_eventitem() =
             booking("Nothing here", "2030-01-06T10:00:00+00:00", "2030-01-06T11:00:00+00:00");
       },
       0, [] { return true; }},
      {"deletion without its item", Request::PT_DELETE_CALENDAR_EVENT, [](Request& r) { r.mutable_deletecalendar(); },
       kNoAnswer, [] { return true; }},
      {"usage event with tags", Request::PT_USAGE_TRACKING,
       [](Request& r) {
         auto* b = r.mutable_usagetracking();
         b->set_logtype(3);
         b->set_eventtype("Controller Event");
         b->set_eventsubtype("With Tags");
         // Three kinds of entry: key 7 with a text, key 9 with a number that is recorded as the
         // text "12", and a key that is not a number. The last is left out without costing the
         // event its other tags.
         b->set_extjson(R"({"7": "seven", "9": 12, "x": "skipped"})");
       },
       0,
       [&] {
         return recorded("Controller Event", "With Tags", 7, "seven") &&
                recorded("Controller Event", "With Tags", 9, "12");
       }},
      {"usage event without tags", Request::PT_USAGE_TRACKING,
       [](Request& r) {
         r.mutable_usagetracking()->set_logtype(9);
         r.mutable_usagetracking()->set_eventtype("Controller Event");
         r.mutable_usagetracking()->set_eventsubtype("Plain");
       },
       0, [&] { return recorded("Controller Event", "Plain", -1, ""); }},
      {"usage event whose tags are not an object records nothing", Request::PT_USAGE_TRACKING,
       [](Request& r) {
         r.mutable_usagetracking()->set_logtype(3);
         r.mutable_usagetracking()->set_eventtype("Controller Event");
         r.mutable_usagetracking()->set_eventsubtype("Broken");
         // An array that is never closed, so it is neither an object nor valid JSON. The request
         // is still answered with 0, so only the usage log shows that the event was dropped.
         r.mutable_usagetracking()->set_extjson("[1, 2");
       },
       0, [&] { return !recorded("Controller Event", "Broken", -1, ""); }},
      {"usage event whose tags nest as deep as the field allows records nothing, and the room goes on",
       Request::PT_USAGE_TRACKING,
       [](Request& r) {
         r.mutable_usagetracking()->set_logtype(3);
         r.mutable_usagetracking()->set_eventtype("Controller Event");
         r.mutable_usagetracking()->set_eventsubtype("Deep");
         // 1100 opening brackets make a parser go one level deeper with each character. The rows
         // that follow use the same room and connection, and so show that it is still running.
         r.mutable_usagetracking()->set_extjson(std::string(1100, '['));
       },
       0, [&] { return !recorded("Controller Event", "Deep", -1, ""); }},
      {"usage event without its location", Request::PT_USAGE_TRACKING,
       [](Request& r) {
         // The log type is left unset. An absent required field gets no answer at all, whereas
         // unusable tags in the rows above were answered with 0.
         r.mutable_usagetracking()->set_eventtype("Controller Event");
         r.mutable_usagetracking()->set_eventsubtype("No Location");
       },
       kNoAnswer, [&] { return !recorded("Controller Event", "No Location", -1, ""); }},
      {"credentials for a signed-in room are refused", Request::PT_PASS_LOGIN_CREDENTIAL,
       [](Request& r) {
         auto* c = r.mutable_passlogincredential()->mutable_logincredential();
         c->set_logintype(pb::InitConnectREQ::LOGIN_TYPE_WORK_EMAIL);
         // Differs from the account the room is signed in with. The check that follows makes sure
         // that the refusal did not sign the room out.
         c->set_dovatoken("another-account-token");
       },
       1, [&] { return engine_.record().signedIn; }},
      {"credentials without a type", Request::PT_PASS_LOGIN_CREDENTIAL,
       [](Request& r) { r.mutable_passlogincredential()->mutable_logincredential()->set_dovatoken("t"); }, kNoAnswer,
       [] { return true; }},
      {"meeting call the room does not hold", Request::PT_JM_INCOMING_CALL,
       [](Request& r) { r.mutable_answercall()->mutable_incall()->set_meetingnumber(81234567890); }, kNoAnswer,
       [&] { return !hub().meetingStatusHelper()->isEnteringOrEnteredMeeting(); }},
      {"presentation longer than a day", Request::PT_START_LOCAL_PRESENT_MEETING,
       [](Request& r) {
         r.mutable_sharenow()->set_duration(room::limits::kMaxMeetingMinutes + 1);
         // With the laptop flag set as in the accepted row below, the duration stands out as the
         // reason for the refusal.
         r.mutable_sharenow()->set_forsharelaptop(true);
       },
       1, [&] { return !hub().meetingStatusHelper()->isEnteringOrEnteredMeeting(); }},
      {"presentation for a laptop starts", Request::PT_START_LOCAL_PRESENT_MEETING,
       [](Request& r) {
         r.mutable_sharenow()->set_duration(60);
         r.mutable_sharenow()->set_password("123456");
         r.mutable_sharenow()->set_forsharelaptop(true);
       },
       0,
       [&] {
         auto* item = meetings->GetMeetingItemByIndex(meetings->GetMeetingCount() - 1);
         // The topic is the room's own, as the request carries none, while the password is the one
         // sent. The check then moves the clock until the room is entering, which the next row
         // needs.
         return item && item->GetMeetingTopic() == "Share Now" && item->GetMeetingPassword() == "123456" &&
                advanceUntil([&] { return hub().meetingStatusHelper()->isEnteringOrEnteredMeeting(); });
       }},
      {"a second presentation while entering is refused", Request::PT_START_LOCAL_PRESENT_MEETING,
       [](Request& r) { r.mutable_sharenow()->set_duration(30); }, 1, [] { return true; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(touch->send(ptRequest(c.code, c.fill)));
    EXPECT_EQ(answerTo(*touch, c.code), c.result);
    // Evaluated after the answer, and at that moment rather than when the table was built, because
    // the checks capture the test's variables by reference.
    EXPECT_TRUE(c.acted());
  }
}

// The automation controller's status requests: online takes over from the touch controller (told of
// the automation controller, then dropped), its version and system reach the portal through health
// reporting; offline takes the mark back; a request without its flag is not answered.
TEST_F(RoomRequestsTest, TheAutomationControllersStatusTakesOverFromTheTouchController) {
  startRoom(signedInScenario());
  auto touch = verifiedController();
  auto automation = connectController();
  // Kind 3 announces the automation controller, where the touch controllers in these tests verify
  // as 1. The same 3 is looked for below in the notice sent to the touch controller.
  ASSERT_TRUE(verify(*automation, kRoomToken, 3));
  ASSERT_TRUE(link().hasControllerConnected());
  // Makes the function that fills in a status request. An empty optional leaves the flag out but
  // still sends version and system, so that only the flag is missing. The inner function copies
  // the value because it is used after this call has returned.
  auto status = [](std::optional<bool> connected) {
    return [connected](Request& r) {
      auto* s = r.mutable_jaapistatus();
      if (connected) s->set_isconnectedexternal(*connected);
      s->set_appversion("2.1");
      s->set_devicesystem("Linux");
    };
  };
  ASSERT_TRUE(automation->send(ptRequest(Request::PT_JAAPI_STATUS, status(true))));
  EXPECT_EQ(answerTo(*automation, Request::PT_JAAPI_STATUS), 0);
  EXPECT_TRUE(hub().jaapiHelper()->isAutomationControllerOnline());
  const auto& infos = engine_.record().deviceInfos;
  // Has to stop the test, because calling back() on an empty list is undefined.
  ASSERT_FALSE(infos.empty());
  EXPECT_EQ(infos.back().appVersion, "2.1");
  EXPECT_EQ(infos.back().os, "Linux");
  // Waiting for the close first means that the touch controller's history is complete before it is
  // searched for the notice.
  ASSERT_TRUE(closedByRoom(*touch));
  bool toldOfAutomation = false;
  for (const auto& r : touch->history()) {
    auto e = r.envelope();
    toldOfAutomation = toldOfAutomation || (e && isOtherDeviceLogin(*e, 3));
  }
  EXPECT_TRUE(toldOfAutomation);
  // The automation controller is still connected, so this shows that it does not count here; it
  // was true above while the touch controller was there.
  EXPECT_FALSE(link().hasControllerConnected());

  ASSERT_TRUE(automation->send(ptRequest(Request::PT_JAAPI_STATUS, status(std::nullopt))));
  EXPECT_EQ(answerTo(*automation, Request::PT_JAAPI_STATUS), kNoAnswer);
  // The request without a flag must leave the mark as it was. An absent flag read as false would
  // have taken the room offline here.
  EXPECT_TRUE(hub().jaapiHelper()->isAutomationControllerOnline());

  ASSERT_TRUE(automation->send(ptRequest(Request::PT_JAAPI_STATUS, status(false))));
  EXPECT_EQ(answerTo(*automation, Request::PT_JAAPI_STATUS), 0);
  EXPECT_FALSE(hub().jaapiHelper()->isAutomationControllerOnline());
}

// A paired room that has not signed in takes its account from the controller, and joins the test
// meeting with its pairing token.
TEST_F(RoomRequestsTest, APairedRoomSignsInWithTheCredentialsAControllerPasses) {
  auto scenario = pairingScenario();
  // The account the simulated engine knows. The second sign-in row passes the same text, which is
  // what lets it succeed.
  scenario.token = "account-token-0123456789";
  startRoom(scenario);
  auto touch = connectController();
  ASSERT_TRUE(verify(*touch, kPairingToken, 1));
  // The test meeting depends on this mode: a room outside it refuses the same request.
  ASSERT_TRUE(hub().setupHelper()->isJoinOnlyMode());

  ASSERT_TRUE(touch->send(ptRequest(Request::PT_JOIN_TEST_MEETNG, [](Request& r) { r.mutable_jointestmeeting(); })));
  EXPECT_EQ(answerTo(*touch, Request::PT_JOIN_TEST_MEETNG), 0);
  EXPECT_TRUE(hub().meetingStatusHelper()->isEnteringOrEnteredMeeting());

  // The failing row comes first, because once the room has signed in, a later check that it is not
  // signed in could no longer hold.
  struct {
    const char* name;
    pb::InitConnectREQ::JPLoginType type;
    std::string token;
    int result;
    bool signedIn;
  } cases[] = {
      {"a Google sign-in without a token", pb::InitConnectREQ::LOGIN_TYPE_GOOGLE, "", 1, false},
      {"the account token", pb::InitConnectREQ::LOGIN_TYPE_WORK_EMAIL, "account-token-0123456789", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(touch->send(ptRequest(Request::PT_PASS_LOGIN_CREDENTIAL, [&](Request& r) {
      auto* credential = r.mutable_passlogincredential()->mutable_logincredential();
      credential->set_logintype(c.type);
      credential->set_roomemail("room@example.com");
      if (!c.token.empty()) credential->set_dovatoken(c.token);
    })));
    EXPECT_EQ(answerTo(*touch, Request::PT_PASS_LOGIN_CREDENTIAL), c.result);
    // For the failing row the full 10 seconds pass, which rules out a sign-in that merely comes
    // late. For the other the clock stops as soon as the room is signed in.
    EXPECT_EQ(advanceUntil([&] { return engine_.record().signedIn; }), c.signedIn);
  }
}

TEST(RequestLimitsTest, NumbersOutsideTheirRangesAreRefused) {
  using namespace room::limits;
  // Zero is an accepted value and not a refusal. Callers must ask whether there is a result, not
  // whether the number is nonzero.
  EXPECT_EQ(meetingMinutes(0), 0);
  EXPECT_EQ(meetingMinutes(kMaxMeetingMinutes), kMaxMeetingMinutes);
  EXPECT_FALSE(meetingMinutes(-1));
  EXPECT_FALSE(meetingMinutes(kMaxMeetingMinutes + 1));
  EXPECT_EQ(batteryLevel(100), 100);
  EXPECT_FALSE(batteryLevel(101));
  EXPECT_FALSE(batteryLevel(-1));
  // Each step's numbers where it reads them: the quantity of a start; the number shown, the position
  // (1 to the quantity) and the quantity of an identification; none of the others'.
  EXPECT_TRUE(screenStep(1, 2, 2, 3));
  EXPECT_TRUE(screenStep(1, 1, 3, 3));
  // Position 3 of only 2 screens is refused, while the same position passes with a quantity of 3.
  EXPECT_FALSE(screenStep(1, 1, 3, 2));
  EXPECT_FALSE(screenStep(1, 0, 1, 2));
  // The shown number has a limit of its own: 3 is refused although the quantity is 3 and the
  // position is valid.
  EXPECT_FALSE(screenStep(1, 3, 1, 3));
  EXPECT_FALSE(screenStep(1, 1, 0, 2));
  // A start reads only the quantity, here 2, so the 9 and the -1 in the other places do not
  // matter. The next two lines show the quantity itself refused at 4 and at -1.
  EXPECT_TRUE(screenStep(0, 9, -1, 2));
  EXPECT_FALSE(screenStep(0, 0, 0, 4));
  EXPECT_FALSE(screenStep(0, 0, 0, -1));
  // Steps other than 0 and 1 read none of the numbers, so even values that those two would refuse
  // are accepted.
  EXPECT_TRUE(screenStep(2, 9, 9, 9));
  EXPECT_TRUE(screenStep(7, 0, 0, 0));
  // Unlike the checks above, too large a page is cut down to 100 and not refused.
  EXPECT_EQ(contactPageCount(500), 100u);
  EXPECT_EQ(contactPageCount(7), 7u);
}

TEST(RequestLimitsTest, TextsAreCutOnACharacterBoundary) {
  using room::limits::cutText;
  const std::string e = "\xC3\xA9";  // two bytes
  struct {
    std::string text;
    // Counted in bytes, not characters. With a limit of 2, "a" and the two-byte letter would be
    // split after the letter's first byte, so only "a" is kept; a three-byte character under the
    // same limit leaves nothing.
    size_t max;
    std::string expected;
  } cases[] = {
      {"abc", 5, "abc"},
      {"abc", 2, "ab"},
      {"a" + e, 2, "a"},
      {"a" + e, 3, "a" + e},
      {e + e, 3, e},
      {"\xE2\x82\xAC"
       "x",
       2, ""},
      {"", 0, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(cutText(c.text, c.max), c.expected) << c.text << " " << c.max;
}

}  // namespace
}  // namespace room::test
