// Room-level requests with the arguments and room states the other whole-room suites leave out, on
// the whole room (the hub on the simulated engine with the host's meeting window) and a verified
// test controller on loopback: the usage report's tag values of every kind and a tag list longer
// than a log line, the televisions switched off and on, mirroring a camera the room has or not, the
// own video hidden outside a meeting, answering a call the room does not hold, a phone meeting, a
// local presentation, and a controller that connects while a meeting runs.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/sim/sim_cec.h"
#include "platform/commonkit/logging.h"
#include "room/controller/request_limits.h"
#include "room/core/util/pt_util_helper.h"
#include "room/meetings/meeting_status_helper.h"
#include "room/telephony/incoming_call_controller.h"
#include "tests/host/meeting_test_scenarios.h"
#include "tests/room/controller/whole_room_controller_fixture.h"
#include "tests/support/controller_requests.h"
#include "tests/support/log_capture.h"

namespace room::test {
// Named, not anonymous: the test program compiles its files as one unit.
namespace room_request_arguments {

using Request = pb::PTRequestProto;
using MRequest = pb::MeetingRequestProto;

class RoomRequestArgumentsTest : public WholeRoomControllerFixture {
 protected:
  static pb::ViroDizazareMessage usageReport(const std::string& extJson) {
    return ptRequest(Request::PT_USAGE_TRACKING, [&](Request& r) {
      r.mutable_usagetracking()->set_logtype(1);
      r.mutable_usagetracking()->set_eventtype("Controller Event");
      r.mutable_usagetracking()->set_extjson(extJson);
    });
  }
};

// Every kind of tag value is recorded as text; a tag list longer than a log line is recorded whole
// but its line stops growing once it passes a line's length.
TEST_F(RoomRequestArgumentsTest, UsageTagsOfEveryKindAreRecordedAndTheirLineStaysBounded) {
  startRoom(signedInScenario());
  auto touch = verifiedController();
  {
    LogCapture capture;
    EXPECT_EQ(answerBeforeBarrier(*touch, usageReport(R"({"7":null,"8":{"a":1},"9":3,"10":false})")), 0);
    EXPECT_EQ(capture.count(R"(Test Log: 4 tags: 10 = 0, 7 = <null>, 8 = {"a":1}, 9 = 3)"), 1);
  }
  {
    // Enough tags that their text passes a line's length while the object stays within a report's.
    std::string json = "{";
    for (int i = 1000; i < 1340; ++i) {
      if (i > 1000) json += ",";
      json += "\"" + std::to_string(i) + "\":null";
    }
    json += "}";
    ASSERT_LT(json.size(), room::limits::kMaxLogTextBytes);
    LogCapture capture;
    EXPECT_EQ(answerBeforeBarrier(*touch, usageReport(json)), 0);
    bool seen = false;
    for (const auto& text : capture.texts()) {
      if (text.find("Test Log: 340 tags: 1000 = <null>, 1001 = <null>") == std::string::npos) continue;
      seen = true;
      EXPECT_EQ(text.find("1339 = "), std::string::npos);
      EXPECT_LT(text.size(), logging::kMaxLineTextBytes + 200);
    }
    EXPECT_TRUE(seen);
  }
}

// What the room reads from a request reaches the log and the code that acts as read: a device
// setting other than turning echo cancellation off passes echo cancellation as off (YES), and each of
// the volume, gain control, reverberation and microphone count only for its own operation; the contact
// list request's values are logged as the room takes them (the count capped); a usage tag sent twice
// is recorded, and logged, once.
TEST_F(RoomRequestArgumentsTest, TheRoomLogsAndHandsOnTheValuesItRead) {
  startRoom(signedInScenario());
  auto touch = verifiedController();
  LogCapture capture;
  answerBeforeBarrier(*touch, ptRequest(Request::PT_SET_DEVICE, [](Request& r) {
    auto* s = r.mutable_setmedia()->mutable_setting();
    s->set_devicetype(pb::MediaDeviceSetting::SPEAKER);
    s->set_operationtype(pb::MediaDeviceSetting::SET_VOLUME);
    s->set_volume(40);
  }));
  EXPECT_EQ(capture.count("operatType = 0, volume = 40, aec = 1"), 1);
  // Every value present, whatever the operation: only the operation's own is taken.
  for (const auto op : {pb::MediaDeviceSetting::DISABLE_AGC, pb::MediaDeviceSetting::HIGH_REVERBERATION_ROOM,
                        pb::MediaDeviceSetting::CONFIRM_MIC_COUNT}) {
    answerBeforeBarrier(*touch, ptRequest(Request::PT_SET_DEVICE, [op](Request& r) {
      auto* s = r.mutable_setmedia()->mutable_setting();
      s->set_devicetype(pb::MediaDeviceSetting::MICROPHONE);
      s->set_operationtype(op);
      s->set_volume(30);
      s->set_isagcdisabled(true);
      s->set_highreverberationroomon(true);
      s->set_confirmedcombinedmiccount(3);
    }));
  }
  EXPECT_EQ(capture.count("operatType = 5, volume = 0, aec = 1, agc = 1, hrr = 0, multiMicCount = 0"), 1);
  EXPECT_EQ(capture.count("operatType = 7, volume = 0, aec = 1, agc = 0, hrr = 1, multiMicCount = 0"), 1);
  EXPECT_EQ(capture.count("operatType = 6, volume = 0, aec = 1, agc = 0, hrr = 0, multiMicCount = 3"), 1);
  answerBeforeBarrier(*touch, ptRequest(Request::PT_JM_IM_DYNAMIC_CONTACT_LIST, [](Request& r) {
    r.mutable_dynamicimlist()->set_startindex(0);
    r.mutable_dynamicimlist()->set_contactcount(500);
  }));
  EXPECT_EQ(capture.count("JPMessageParser::parsePTRequestInitiativeIM(), startIndex = 0, contactCount = 100, "
                          "subscribeOnly = 0, searchFilter = , isSearchSipContactOnly = 0"),
            1);
  answerBeforeBarrier(*touch, usageReport(R"({"12":"a","0012":"dup"})"));
  EXPECT_EQ(capture.count("Test Log: 1 tags: 12 = "), 1);
  EXPECT_EQ(capture.count("Test Log: 1 tags: 12 = a, 12 = "), 0) << "a dropped repeat is not named";
  EXPECT_EQ(capture.count("Test Log: 1 tags: 12 = dup, 12 = "), 0) << "a dropped repeat is not named";
}

// The televisions switched off and on from the controller: always answered as done, the room's
// television switch is asked each time.
TEST_F(RoomRequestArgumentsTest, TheControllerSwitchesTheTelevisionsOffAndOn) {
  startRoom(signedInScenario());
  auto touch = verifiedController();
  using Op = pb::HdmiCecOperationREQ::HDMICECOperationType;
  for (const int op : {1, 0}) {
    SCOPED_TRACE(op == 1 ? "off" : "on");
    LogCapture capture;
    EXPECT_EQ(answerBeforeBarrier(*touch,
                                  ptRequest(Request::PT_HDMI_CEC,
                                            [&](Request& r) { r.mutable_hdmicec()->set_optype(static_cast<Op>(op)); })),
              0);
    // The room's television service has not loaded yet: the switch waits for it.
    EXPECT_EQ(
        capture.count(op == 1 ? "-[JRCECHelper standbyAllDevices] CECService not ready!cache the standby request"
                              : "-[JRCECHelper powerOnAllDevices] Assistant service not ready! cache the power on "
                                "request"),
        1);
    // The service's usage log hears who switched.
    EXPECT_EQ(capture.count(std::string(R"([SimEngine usage] loc="Setting" event="CEC" sub=")") +
                            (op == 1 ? "Turn Off" : "Turn On") + R"(" tags={106:"JRC"})"),
              1);
  }
}

// Mirroring is stored under a camera's id: only a camera the room has is taken.
TEST_F(RoomRequestArgumentsTest, MirroringACameraTheRoomDoesNotHaveIsRefused) {
  startRoom(signedInScenario());
  auto touch = verifiedController();
  {
    LogCapture capture;
    EXPECT_EQ(answerBeforeBarrier(*touch, ptRequest(Request::PT_MIRROR_SELF_VIDEO,
                                                    [](Request& r) {
                                                      r.mutable_mirrormyvideo()->set_ismirrored(true);
                                                      r.mutable_mirrormyvideo()->set_deviceid("made-up-camera");
                                                    })),
              1);
    EXPECT_EQ(capture.count("refuse a camera the room does not have, deviceId = made-up-camera"), 1);
  }
  {
    LogCapture capture;
    EXPECT_EQ(answerBeforeBarrier(*touch, ptRequest(Request::PT_MIRROR_SELF_VIDEO,
                                                    [](Request& r) {
                                                      r.mutable_mirrormyvideo()->set_ismirrored(true);
                                                      r.mutable_mirrormyvideo()->set_deviceid("sim-camera-1");
                                                    })),
              0);
    EXPECT_EQ(capture.count("refuse a camera"), 0);
  }
}

// Outside a meeting, hiding the own video becomes the account's web option; in one it does not.
TEST_F(RoomRequestArgumentsTest, HidingTheOwnVideoOutsideAMeetingBecomesTheAccountsOption) {
  meeting_ = host::test::weeklyMeeting();
  auto scenario = signedInScenario();
  scenario.meetings = {meeting_};
  startRoom(scenario, 3);
  auto touch = verifiedController();
  LogCapture capture;
  EXPECT_EQ(
      answerBeforeBarrier(*touch, ptRequest(Request::PT_GENERIC_SETTINGS,
                                            [](Request& r) { r.mutable_ptsettings()->set_hideconfselfvideo(true); })),
      0);
  EXPECT_EQ(capture.count("[JPRemotePTMsgHandler hideSelfVideoInMeeting], web option sent = 1"), 1);

  // In a meeting the meeting window takes it at once; the account's option is left alone.
  window_.follow(engine_);
  ASSERT_TRUE(hub().meetingStatusHelper()->joinMeetingWithNumber(meeting_.number, meeting_.password));
  advance(10s);
  ASSERT_TRUE(window_.meeting().running());
  LogCapture inMeeting;
  EXPECT_EQ(
      answerBeforeBarrier(*touch, ptRequest(Request::PT_GENERIC_SETTINGS,
                                            [](Request& r) { r.mutable_ptsettings()->set_hideconfselfvideo(false); })),
      0);
  EXPECT_EQ(inMeeting.count("[JPRemotePTMsgHandler hideSelfVideoInMeeting], hidden = 0"), 1);
  EXPECT_EQ(inMeeting.count("web option sent"), 0);
}

// A call the room does not hold is dropped without an answer.
TEST_F(RoomRequestArgumentsTest, AnsweringACallTheRoomDoesNotHoldIsDropped) {
  startRoom(signedInScenario());
  auto touch = verifiedController();
  LogCapture capture;
  EXPECT_EQ(answerBeforeBarrier(*touch, ptRequest(Request::PT_JM_INCOMING_CALL,
                                                  [](Request& r) {
                                                    r.mutable_answercall()->mutable_incall()->set_meetingnumber(123456);
                                                    r.mutable_answercall()->set_isdecline(true);
                                                  })),
            kNoAnswer);
  EXPECT_EQ(capture.count("[JPRemotePTMsgHandler answerIncomingCall], the room holds no such invitation, dropped"), 1);
}

// A contact's invitation the scenario's messenger delivers rings on the room; the controller declines
// it by its caller, and the room lets it go: a second answer for the same caller finds nothing.
TEST_F(RoomRequestArgumentsTest, AControllerDeclinesAnInvitationTheRoomHolds) {
  auto scenario = signedInScenario();
  engine::sim::ScenarioContact dana;
  dana.userId = "dana-id";
  dana.email = "dana@example.com";
  dana.firstName = "Dana";
  dana.lastName = "Scully";
  dana.jid = "dana@xmpp.example.com";
  dana.online = true;
  scenario.contacts = {dana};
  engine::sim::ScenarioEvent invite;
  invite.type = "invitation";
  invite.from = dana.jid;
  invite.fromName = "Dana Scully";
  invite.meetingNumber = 111222333;
  invite.atMs = 5000;
  scenario.events = {invite};
  startRoom(scenario);
  auto touch = verifiedController();
  LogCapture capture;
  for (int i = 0; i < 50 && !hub().incomingCallController()->invitaionItem(dana.jid); ++i) advance(200ms);
  ASSERT_NE(hub().incomingCallController()->invitaionItem(dana.jid), nullptr);
  auto decline = ptRequest(Request::PT_JM_INCOMING_CALL, [&](Request& r) {
    r.mutable_answercall()->mutable_incall()->set_callerjid(dana.jid);
    r.mutable_answercall()->set_isdecline(true);
  });
  EXPECT_EQ(answerBeforeBarrier(*touch, decline), 0);
  EXPECT_EQ(capture.count("[JPRemotePTMsgHandler answerIncomingCall], isDecline = 1"), 1);
  EXPECT_EQ(hub().incomingCallController()->invitaionItem(dana.jid), nullptr);
  EXPECT_FALSE(hub().meetingStatusHelper()->isEnteringOrEnteredMeeting());
  EXPECT_EQ(answerBeforeBarrier(*touch, decline), kNoAnswer);
  EXPECT_EQ(capture.count("the room holds no such invitation, dropped"), 1);
}

// An instant meeting of the phone kind starts the room's phone meeting, not an instant one.
TEST_F(RoomRequestArgumentsTest, AnInstantMeetingOfThePhoneKindStartsThePhoneMeeting) {
  startRoom(signedInScenario(), 3);
  auto touch = verifiedController();
  LogCapture capture;
  EXPECT_EQ(answerBeforeBarrier(*touch, ptRequest(Request::PT_START_PMI,
                                                  [](Request& r) {
                                                    r.mutable_startpmi()->set_duration(30);
                                                    r.mutable_startpmi()->set_meetingtype(
                                                        static_cast<pb::MeetingInfo::MeetingTypeEnum>(3));
                                                  })),
            0);
  EXPECT_TRUE(hub().meetingStatusHelper()->isEnteringOrEnteredMeeting());
  EXPECT_EQ(capture.count("-[JRMeetingStatusHelper startPSTNMeeting], result=0"), 1);
  EXPECT_EQ(capture.count("-[JRMeetingStatusHelper startInstantMeeting]"), 0);
}

// An instant meeting started on a booking of another service's meeting (one with dial numbers) claims
// that booking: the room checks itself in to it. On a booking without one it does not.
TEST_F(RoomRequestArgumentsTest, AnInstantMeetingOnAnotherServicesBookingChecksTheRoomIn) {
  startRoom(signedInScenario(), 3);
  auto touch = verifiedController();
  const auto instantOn = [](bool thirdParty) {
    return ptRequest(Request::PT_START_PMI, [thirdParty](Request& r) {
      r.mutable_startpmi()->set_duration(30);
      auto* item = r.mutable_startpmi()->mutable_meetinglistitem();
      item->set_meetingname("Vendor sync");
      item->set_starttime("2026-12-15 09:00:00");
      item->set_endtime("2026-12-15 09:30:00");
      if (thirdParty) {
        auto* other = item->mutable_thirdpartymeeting();
        other->set_serviceprovider(2);
        other->set_meetingnumber("5551234");
        auto* dial = other->add_dialnumber();
        dial->set_countrycode("+1");
        dial->set_phonenumber("5550100");
      }
    });
  };
  LogCapture capture;
  EXPECT_EQ(answerBeforeBarrier(*touch, instantOn(true)), 0);
  EXPECT_GE(capture.count("-[JRCheckInHelper checkInCalendarWithItem:isAutoCheckIn:]"), 1);
}

TEST_F(RoomRequestArgumentsTest, AnInstantMeetingOnABookingOfItsOwnServiceDoesNotCheckIn) {
  startRoom(signedInScenario(), 3);
  auto touch = verifiedController();
  LogCapture capture;
  EXPECT_EQ(answerBeforeBarrier(*touch, ptRequest(Request::PT_START_PMI,
                                                  [](Request& r) {
                                                    r.mutable_startpmi()->set_duration(30);
                                                    r.mutable_startpmi()->mutable_meetinglistitem()->set_meetingname(
                                                        "Weekly");
                                                  })),
            0);
  EXPECT_EQ(capture.count("-[JRCheckInHelper checkInCalendarWithItem:isAutoCheckIn:]"), 0);
}

// A local presentation from the controller (not a laptop's share) starts the room's presentation.
TEST_F(RoomRequestArgumentsTest, ALocalPresentationStarts) {
  startRoom(signedInScenario(), 3);
  auto touch = verifiedController();
  LogCapture capture;
  EXPECT_EQ(answerBeforeBarrier(*touch, ptRequest(Request::PT_START_LOCAL_PRESENT_MEETING,
                                                  [](Request& r) { r.mutable_sharenow()->set_duration(30); })),
            0);
  EXPECT_EQ(capture.count("[JPRemotePTMsgHandler startLocalPresentMeeting], duration = 30, password = "), 1);
  EXPECT_EQ(capture.count("forShareLaptop = 0, shareInstructionType = 1"), 1);
  EXPECT_EQ(capture.count("-[JRMeetingStatusHelper startLocalPresentationMeeting:], ret=1"), 1);
  EXPECT_EQ(capture.count("[JPPTUtilHelper startLocalPresentMeeting], started = 1"), 1);
}

// A room that plays signage only refuses a controller that knows signage an instant meeting and a
// presentation of its own, with the reason; a laptop's share it still starts, with the instruction the
// controller shows.
TEST_F(RoomRequestArgumentsTest, ASignageOnlyRoomStartsALaptopsShareButNoMeeting) {
  auto scenario = signedInScenario();
  scenario.roomOptions = uint64_t{1} << 6;  // digital signage only
  startRoom(scenario, 3);
  auto touch = verifiedController();
  ASSERT_NO_FATAL_FAILURE(initWithSignage(*touch));
  const std::string noMeeting = "This room is in Digital Signage Only mode. You cannot start instant meetings.";
  using Share = pb::StartLocalPresentMeetingREQ;
  {
    SCOPED_TRACE("an instant meeting");
    LogCapture capture;
    EXPECT_EQ(answerBeforeBarrier(
                  *touch, ptRequest(Request::PT_START_PMI, [](Request& r) { r.mutable_startpmi()->set_duration(30); })),
              kNoAnswer);
    EXPECT_EQ(capture.count("[JPRemotePTMsgHandler startInstanceMeeting]"), 0);
    EXPECT_FALSE(hub().meetingStatusHelper()->isEnteringOrEnteredMeeting());
  }
  {
    SCOPED_TRACE("a presentation of the room's own");
    LogCapture capture;
    EXPECT_EQ(answerBeforeBarrier(*touch, ptRequest(Request::PT_START_LOCAL_PRESENT_MEETING,
                                                    [](Request& r) { r.mutable_sharenow()->set_duration(30); })),
              kNoAnswer);
    EXPECT_EQ(capture.count("[JPRemotePTMsgHandler startLocalPresentMeeting]"), 0);
  }
  bool toldWhy = false;
  for (const auto& r : touch->history()) {
    auto e = r.envelope();
    toldWhy = toldWhy || (e && e->messagetype() == pb::ViroDizazareMessage::PT_NOTIFICATION &&
                          e->ptnotification().eventtype() == Request::PT_CONNECT_MEETING_ERROR &&
                          e->ptnotification().meetingerror().errorinfo().errorinfo() == noMeeting);
  }
  EXPECT_TRUE(toldWhy);
  {
    SCOPED_TRACE("a laptop's share with the instruction the controller shows");
    LogCapture capture;
    EXPECT_EQ(answerBeforeBarrier(*touch, ptRequest(Request::PT_START_LOCAL_PRESENT_MEETING,
                                                    [](Request& r) {
                                                      r.mutable_sharenow()->set_duration(30);
                                                      r.mutable_sharenow()->set_forsharelaptop(true);
                                                      r.mutable_sharenow()->set_initshareinstructiondisplaystate(
                                                          Share::IPhone_Instruction_Displayed);
                                                    })),
              0);
    EXPECT_EQ(capture.count("forShareLaptop = 1, shareInstructionType = 2"), 1);
  }
}

// A laptop's share without the controller's instruction state takes the laptop's.
TEST_F(RoomRequestArgumentsTest, ALaptopsShareWithoutAnInstructionStateShowsTheLaptops) {
  startRoom(signedInScenario(), 3);
  auto touch = verifiedController();
  LogCapture capture;
  EXPECT_EQ(answerBeforeBarrier(*touch, ptRequest(Request::PT_START_LOCAL_PRESENT_MEETING,
                                                  [](Request& r) {
                                                    r.mutable_sharenow()->set_duration(30);
                                                    r.mutable_sharenow()->set_forsharelaptop(true);
                                                  })),
            0);
  EXPECT_EQ(capture.count("forShareLaptop = 1, shareInstructionType = 1"), 1);
  EXPECT_EQ(capture.count("[JPPTUtilHelper startLocalPresentMeeting], started = 1"), 1);
}

// A controller that connects while a meeting runs is made known to the meeting window.
TEST_F(RoomRequestArgumentsTest, AControllerConnectingDuringAMeetingIsToldToTheMeetingWindow) {
  startRoom(signedInScenario(), 3);
  meeting_ = host::test::weeklyMeeting();
  window_.conferenceReady(&meeting_, meeting_.number, "Aurora");
  ASSERT_TRUE(hub().isMeetingInProgress());
  LogCapture capture;
  auto touch = verifiedController();
  ASSERT_TRUE(touch->sendInitConnect(ControllerTestClient::fullFeatureList()));
  ASSERT_TRUE(settleRoomInProcess({touch.get()}));
  EXPECT_EQ(capture.count("a controller connected"), 1);
}

// A booking whose meeting has no number but a personal link is listed by that link to a controller
// that knows personal links, and as no meeting to one that does not.
TEST_F(RoomRequestArgumentsTest, ABookingWithOnlyAPersonalLinkIsListedByItToAControllerThatKnowsLinks) {
  auto scenario = signedInScenario();
  scenario.googleCalendar = true;
  engine::sim::ScenarioCalendarEvent booking;
  booking.eventId = "evt-link";
  booking.summary = "Stand-up";
  booking.personalLink = "https://dova.example/my/aurora";
  booking.startsInMinutes = 30;
  scenario.calendar = {booking};
  startRoom(scenario);
  advance(5s);  // the room reads its calendar
  const std::string byLink =
      "[JPRoomDataHelper getPTMeetingListItem] set meeting number using personal link = https://dova.example/my/aurora";
  for (const bool knowsLinks : {false, true}) {
    SCOPED_TRACE(knowsLinks ? "a controller that knows personal links" : "one that does not");
    LogCapture capture;
    auto touch = verifiedController();
    auto features = ControllerTestClient::fullFeatureList();
    features.set_supportsvanityurl(knowsLinks);
    ASSERT_TRUE(touch->sendInitConnect(features));
    ASSERT_TRUE(settleRoomInProcess({touch.get()}));
    EXPECT_GE(capture.count("[JPRoomDataHelper getPTMeetingListItem]"), 1);
    EXPECT_EQ(capture.count(byLink) > 0, knowsLinks);
  }
}

// A controller that connects again while the room waits in a meeting hears what it waits for once it
// has said hello: the host, the waiting room, or the controller's consent to the recording.
struct WaitingCase {
  const char* name;
  std::function<void(engine::sim::ScenarioMeeting&)> setUp;
  MRequest::MeetingEventEnum notice;
  const char* line;
};

void PrintTo(const WaitingCase& c, std::ostream* out) { *out << c.name; }

class ControllerJoiningAWaitingRoomTest : public RoomRequestArgumentsTest,
                                          public ::testing::WithParamInterface<WaitingCase> {};

TEST_P(ControllerJoiningAWaitingRoomTest, TheControllerHearsWhatTheRoomWaitsFor) {
  const WaitingCase& c = GetParam();
  engine::sim::ScenarioMeeting meeting = host::test::weeklyMeeting();
  c.setUp(meeting);
  auto scenario = signedInScenario();
  scenario.meetings = {meeting};
  startRoom(scenario, 3);
  // The room's controller, there when the meeting starts (a room agrees to a recording by itself
  // when no controller can answer).
  auto first = verifiedController();
  ASSERT_TRUE(first->sendInitConnect(ControllerTestClient::fullFeatureList()));
  ASSERT_TRUE(settleRoomInProcess({first.get()}));
  window_.follow(engine_);
  ASSERT_TRUE(hub().meetingStatusHelper()->joinMeetingWithNumber(meeting.number, meeting.password));
  advance(10s);
  ASSERT_TRUE(window_.meeting().running());

  // It comes back on a new connection.
  LogCapture capture;
  auto touch = verifiedController();
  ASSERT_TRUE(touch->sendInitConnect(ControllerTestClient::fullFeatureList()));
  ASSERT_TRUE(settleRoomInProcess({touch.get()}));
  bool heard = false;
  for (const auto& r : touch->history()) {
    auto e = r.envelope();
    heard = heard || (e && e->messagetype() == pb::ViroDizazareMessage::MEETING_NOTIFICATION &&
                      e->meetingnotification().meetingevent() == c.notice);
  }
  EXPECT_TRUE(heard);
  EXPECT_EQ(capture.count(c.line), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, ControllerJoiningAWaitingRoomTest,
    ::testing::Values(
        WaitingCase{"for_the_host", [](engine::sim::ScenarioMeeting& m) { m.waitForHostSeconds = 600; },
                    MRequest::MT_JBH_WAITING_HOST, "[JPComposeCmdHelper notifyJBHWaitingHost], isOpen = 1"},
        WaitingCase{"in_the_waiting_room", [](engine::sim::ScenarioMeeting& m) { m.waitingRoomSeconds = 600; },
                    MRequest::MT_IN_SILENT_MODE, "[JPComposeCmdHelper notifyInSilentMode], isInSilentMode = 1"},
        WaitingCase{"for_consent_to_the_recording", [](engine::sim::ScenarioMeeting& m) { m.recording = true; },
                    MRequest::MT_RECORDING_CONSENT, "[JPComposeCmdHelper notifyConfRecordingConsent], isShow = 1"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace room_request_arguments
}  // namespace room::test
