// The room phone, contacts' calls and room-system calls in the cases the other whole-room suites leave
// out: the real hub on the simulated engine, the host's meeting window and a verified controller on
// loopback, on the manual clock. A call-out the line cannot place, a cloud line's caller number, calls
// that reach the room during a share meeting, a controller that connects again while the phone rings
// in a meeting, a contact who calls again while the first call still rings, and room systems the
// controller invites by name or takes off a list still waiting to be called.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_engine.h"
#include "engine/sim/sim_sip_call.h"
#include "engine/sim/sim_usage_log.h"
#include "platform/appkit/screen.h"
#include "room/core/adapters/objects/sip_configuration.h"
#include "room/module/hub/controller_in_room_fixture.h"
#include "room/module/hub/room_control_helper.h"
#include "room/screens/alerts/center_alert_window_controller.h"
#include "room/screens/television/aux_video_controller.h"
#include "room/telephony/call_items.h"
#include "room/telephony/incoming_call_controller.h"
#include "room/telephony/sip_call_helper.h"
#include "support/log_capture.h"
#include "tests/support/sip_account_scenario.h"

namespace room::test::telephony_tail {
namespace {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;
using Status = pb::SIPCallStatusChangeNot;

constexpr int64_t kWeekly = 81234567890;
constexpr int32_t kDovaLogTagReason = 12;
constexpr int kCallOutFailed = 5;

class TelephonyTailTest : public ControllerInRoomFixture {
 protected:
  void TearDown() override {
    ControllerInRoomFixture::TearDown();
    appkit::Screen::resetToDefault();
  }
  // The signed-in room with the weekly meeting and a room phone registered with the scenario's
  // registrar.
  static engine::sim::Scenario withLine() {
    engine::sim::Scenario s = signedInWithMeeting(kWeekly);
    giveRoomPhoneLine(s);
    return s;
  }
  static engine::sim::ScenarioEvent event(int64_t atSeconds, const std::string& type, const std::string& from) {
    engine::sim::ScenarioEvent e;
    e.atMs = atSeconds * 1000;
    e.type = type;
    e.from = from;
    return e;
  }
  std::optional<int> callPeer(const std::string& number, const std::string& callerNumber = "") {
    return sipRequest([&](pb::SIPCallReq& r) {
      r.set_callreqtype(pb::SIPCallReq::SIPCallReqType_CallPeer);
      r.mutable_info()->set_peeruri(number);
      if (!callerNumber.empty()) r.mutable_info()->mutable_callerid()->set_number(callerNumber);
    });
  }
  bool heardStatus(int status) {
    for (const auto& n : ptNotificationsOf(PtEvent::PT_SIP_CALL_CALL_STATUS)) {
      if (n.sipcallstatuschange().sipcallstatus() == status) return true;
    }
    return false;
  }
  std::vector<std::string> incomingPhoneCalls() {
    std::vector<std::string> ids;
    for (const auto& n : ptNotificationsOf(PtEvent::PT_SIP_CALL_INCOMING_CALL)) {
      ids.push_back(n.sipcallincoming().info().callid());
    }
    return ids;
  }
  bool usageHas(const std::string& subEvent, int32_t tag, const std::string& value) {
    const auto& events = engine_.usageLog().events();
    return std::any_of(events.begin(), events.end(),
                       [&](const auto& e) { return e.subEvent == subEvent && e.tag(tag) == value; });
  }
  // The controller asks for an instant meeting of that kind; true once it runs.
  bool startInstantMeeting(pb::MeetingInfo::MeetingTypeEnum type) {
    if (askRoom(PtEvent::PT_START_PMI, [&](PtEvent& r) {
          r.mutable_startpmi()->set_duration(30);
          r.mutable_startpmi()->set_meetingtype(type);
        }) != 0) {
      return false;
    }
    return advanceUntil([&] { return hear(), window_.meeting().running() && hub().isMeetingInProgress(); }, 30s);
  }
  bool joinWeekly() {
    if (askRoom(PtEvent::PT_JOIN_MEETING,
                [&](PtEvent& r) { r.mutable_joinmeeting()->set_meetingnumber(std::to_string(kWeekly)); }) != 0) {
      return false;
    }
    return advanceUntil([&] { return hear(), window_.meeting().running() && hub().isMeetingInProgress(); }, 30s);
  }
  JMIncomingCallViewController& cards() { return *hub().incomingCallController(); }
};

// ---- The room phone ----

// A call the line cannot place: the controller hears it fail, the room reports it dropped with the
// line's status as its reason, the ring-back tone stops and the line is free for the next call, which
// goes through.
TEST_F(TelephonyTailTest, ACallOutTheLineCannotPlaceIsDroppedAndTheLineStaysUsable) {
  engine::sim::Scenario s = withLine();
  s.sip.peers.push_back({"+15550126", {"failed", 2000}});
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_TRUE(registered());

  EXPECT_EQ(callPeer("+15550126"), 0);
  ASSERT_TRUE(advanceUntil([&] { return heardStatus(Status::SIPCallStatus_Ringing); }, 2s));
  engine_.usageLog().clear();
  ASSERT_TRUE(advanceUntil([&] { return heardStatus(kCallOutFailed); }, 5s));
  advance(1s);
  EXPECT_TRUE(usageHas("Dropped", kDovaLogTagReason, std::to_string(kCallOutFailed)));
  EXPECT_FALSE(ptNotificationsOf(PtEvent::PT_SIP_CALL_CALL_TERMINATED).empty());
  EXPECT_TRUE(engine_.sip().activeCallId().empty());
  EXPECT_FALSE(hub().sipCallHelper()->isCallingOrInCall());

  EXPECT_EQ(callPeer("+15550199"), 0);
  EXPECT_TRUE(advanceUntil([&] { return heardStatus(Status::SIPCallStatus_InCall); }, 10s));
}

// On a cloud line the room calls out under a caller number: the one the controller chose, or else the
// line's first caller ID, with the line's country code; the line logs both for each call it places.
TEST_F(TelephonyTailTest, ACloudLineCallsOutUnderTheChosenOrTheFirstCallerNumber) {
  // The portal gives the room its cloud line, whose account is the registrar's.
  engine::sim::Scenario parsed;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(R"({"events": [{"at": "00:05", "type": "portalPhoneSettings",
      "phoneSettings": {"cloudPbx": {"mainCompanyNumber": "+15550100", "extension": "101", "countryCode": "44",
        "callerIds": [{"name": "Main line", "number": "+15550100"}, {"name": "Sales", "number": "+15550177"}],
        "sip": {"userName": "1001", "authName": "1001", "server": "sip.example.com",
                "password": "line-secret"}}}}]})",
                                         parsed, &error))
      << error;
  engine::sim::Scenario s = withLine();
  engine::sim::ScenarioCloudPbx line;
  line.extension = "101";
  line.mainCompanyNumber = "+15550100";
  line.countryCode = "44";
  line.callerIds = {{"Main line", "+15550100"}, {"Sales", "+15550177"}};
  s.sip.cloudPbx = line;
  s.events = parsed.events;
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_TRUE(advanceUntil(
      [&] {
        const auto config = hub().sipCallHelper()->sipConfiguration();
        return engine_.sip().GetRegistrationState() == 6 && config && config->cloudPbxInfo &&
               !config->cloudPbxInfo->callerId.empty();
      },
      20s));
  ASSERT_TRUE(hub().sipCallHelper()->isCloudPbxEnable());

  struct Case {
    const char* chosen;
    const char* expected;
  };
  const Case cases[] = {{"", "+15550100"}, {"+15550177", "+15550177"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    const size_t placed = engine_.sip().placedCalls().size();
    EXPECT_EQ(callPeer("+15550131", c.chosen), 0);
    ASSERT_EQ(engine_.sip().placedCalls().size(), placed + 1);
    const KitSIPCallParams& call = engine_.sip().placedCalls().back();
    EXPECT_EQ(std::string(call.callerNumber), c.expected);
    EXPECT_EQ(call.countryCode, 44);
    // The line's own call record says the same to whoever reads the service's log.
    EXPECT_EQ(log_.count(std::string("[SimEngine] SIP call to +15550131 presents the caller number ") + c.expected +
                         ", dialled with country code 44"),
              1);
    ASSERT_TRUE(advanceUntil([&] { return heardStatus(Status::SIPCallStatus_InCall); }, 10s));
    EXPECT_EQ(sipRequest([](pb::SIPCallReq& r) {
                r.set_callreqtype(pb::SIPCallReq::SIPCallReqType_ResopnseCall);
                r.set_callaction(pb::SIPCallReq::SIPCallAction_Hangup);
              }),
              0);
    ASSERT_TRUE(advanceUntil([&] { return engine_.sip().activeCallId().empty(); }, 5s));
    advance(1s);
  }
}

// A share meeting with someone on the telephone keeps the line for that: a call to the room phone is
// declined by the room itself and the controller never hears of it. Without anyone on the telephone
// the call rings and is taken; the meeting's audio waits without a word while the room shares, and
// when the controller turns the share meeting into a video meeting the televisions say the meeting's
// audio is on hold.
TEST_F(TelephonyTailTest, ACallDuringAShareMeetingIsDeclinedWhileSomeoneIsOnTheTelephoneElseTaken) {
  for (const bool callInUser : {true, false}) {
    SCOPED_TRACE(callInUser ? "someone on the telephone" : "nobody on the telephone");
    if (!callInUser) {
      TearDown();
      SetUp();
    }
    appkit::Screen::setScreenFrames({appkit::Rect::make(0, 0, 1920, 1080), appkit::Rect::make(1920, 0, 1920, 1080)});
    engine::sim::Scenario s = withLine();
    s.roomMeetingId = kWeekly;
    engine::sim::ScenarioParticipant cy;
    cy.name = "Cy";
    cy.callIn = callInUser;
    cy.video = !callInUser;
    s.meetings[0].participants = {cy};
    engine::sim::ScenarioEvent caller = event(40, "sipIncomingCall", "+15550142");
    caller.fromName = "Front desk";
    s.events = {caller};
    auto touch = startWithController(s);
    ASSERT_TRUE(touch);
    ASSERT_TRUE(registered());
    ASSERT_TRUE(startInstantMeeting(pb::MeetingInfo::MEETING_SHARING_LAPTOP));
    ASSERT_TRUE(window_.isScheduleForLaptopShare());

    const std::string declined = "in a share meeting with pstn call";
    const int declinedBefore = log_.count(declined);
    if (callInUser) {
      ASSERT_TRUE(advanceUntil([&] { return log_.count(declined) > declinedBefore; }, 60s));
      advance(2s);
      EXPECT_TRUE(incomingPhoneCalls().empty());
      EXPECT_TRUE(engine_.sip().activeCallId().empty()) << "the line let it go";
      continue;
    }
    ASSERT_TRUE(advanceUntil([&] { return !incomingPhoneCalls().empty(); }, 60s));
    EXPECT_EQ(log_.count(declined), declinedBefore);
    EXPECT_EQ(respondToCall(incomingPhoneCalls().front(), pb::SIPCallReq::SIPCallAction_Accept), 0);
    ASSERT_TRUE(advanceUntil([&] { return heardStatus(Status::SIPCallStatus_InCall); }, 5s));
    ASSERT_TRUE(advanceUntil([&] { return window_.conferenceAudioOnHold(); }, 5s)) << "the meeting's audio waits";
    advance(2s);
    EXPECT_FALSE(auxShowsAudioOnHold()) << "silently while the room shares";

    EXPECT_EQ(ask(MeetingEvent::MT_TOGGLE_SHARE_INSTRUCTION,
                  [](MeetingEvent& r) {
                    r.mutable_toggleshareinstruction()->set_switchtonormalmeeting(true);
                    r.mutable_toggleshareinstruction()->set_isshowinstruction(false);
                  }),
              0);
    ASSERT_TRUE(advanceUntil([&] { return !window_.isScheduleForLaptopShare(); }, 5s));
    EXPECT_TRUE(advanceUntil([&] { return auxShowsAudioOnHold(); }, 5s)) << "a video meeting says so";
    EXPECT_TRUE(window_.conferenceAudioOnHold());
  }
}

// A controller that connects again while the room phone rings during a meeting hears the call again,
// and the call is the incoming card's own from then on: the empty card that kept the meeting on screen
// has no ringing time left and goes.
TEST_F(TelephonyTailTest, AControllerConnectingAgainDuringAMeetingHearsTheRingingPhoneAgain) {
  engine::sim::Scenario s = withLine();
  engine::sim::ScenarioEvent caller = event(40, "sipIncomingCall", "+15550142");
  caller.fromName = "Front desk";
  s.events = {caller};
  auto first = startWithController(s);
  ASSERT_TRUE(first);
  ASSERT_TRUE(registered());
  ASSERT_TRUE(joinWeekly());
  ASSERT_TRUE(advanceUntil([&] { return !incomingPhoneCalls().empty(); }, 60s));
  const std::string callId = incomingPhoneCalls().front();
  ASSERT_EQ(cards().displayingCalls().size(), 2u);
  EXPECT_TRUE(cards().displayingCalls().front()->isFakeCall());
  EXPECT_EQ(cards().mainCardCall(), nullptr) << "the meeting stays on screen";
  advance(5s);

  first.reset();
  advance(1s);
  auto again = connectController();
  ASSERT_TRUE(again);
  ASSERT_TRUE(advanceUntil([&] { return !incomingPhoneCalls().empty(); }, 5s));
  EXPECT_EQ(incomingPhoneCalls().front(), callId);
  ASSERT_EQ(cards().displayingCalls().size(), 1u);
  ASSERT_NE(cards().mainCardCall(), nullptr);
  EXPECT_EQ(cards().mainCardCall()->getCallID(), callId);
  EXPECT_GT(cards().mainCardCall()->getCurrentLifeTime(), 0);

  EXPECT_EQ(respondToCall(callId, pb::SIPCallReq::SIPCallAction_Decline), 0);
  EXPECT_TRUE(advanceUntil([&] { return engine_.sip().activeCallId().empty(); }, 5s));
  EXPECT_TRUE(window_.meeting().running());
}

// ---- Contacts' calls ----

// A contact who calls again while the first call still rings: the ringing card takes the new call's
// meeting, and answering it from the controller joins that meeting.
TEST_F(TelephonyTailTest, AContactCallingAgainWhileTheFirstCallRingsIsAnsweredIntoTheNewMeeting) {
  constexpr int64_t kDanasOther = 81234567833;
  engine::sim::Scenario s = signedInWithMeeting(kWeekly);
  engine::sim::ScenarioMeeting other;
  other.number = kDanasOther;
  other.topic = "Dana's follow-up";
  s.meetings.push_back(other);
  s.contacts = {scenarioContact("dana", "Dana", "")};
  engine::sim::ScenarioEvent firstCall = event(10, "contactInvitation", "dana@xmpp.example.com");
  firstCall.meetingNumber = kWeekly;
  engine::sim::ScenarioEvent secondCall = event(15, "contactInvitation", "dana@xmpp.example.com");
  secondCall.meetingNumber = kDanasOther;
  s.events = {firstCall, secondCall};
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_TRUE(advanceUntil([&] { return cards().displayingCalls().size() == 1; }, 20s));
  EXPECT_EQ(cards().displayingCalls().front()->getMeetingNumber(), std::to_string(kWeekly));
  advance(8s);
  ASSERT_EQ(cards().displayingCalls().size(), 1u) << "one card for one caller";
  EXPECT_EQ(cards().displayingCalls().front()->getMeetingNumber(), std::to_string(kDanasOther));

  std::optional<pb::IncomingVideoCallInfo> latest;
  for (const auto& n : ptNotificationsOf(PtEvent::PT_JM_INCOMING_CALL)) latest = n.incomingcall().callinfo();
  ASSERT_TRUE(latest.has_value());
  EXPECT_EQ(askRoom(PtEvent::PT_JM_INCOMING_CALL,
                    [&](PtEvent& r) {
                      *r.mutable_answercall()->mutable_incall() = *latest;
                      r.mutable_answercall()->set_isdecline(false);
                    }),
            0);
  ASSERT_TRUE(advanceUntil([&] { return hear(), window_.meeting().running(); }, 30s));
  EXPECT_EQ(engine_.record().activeMeetingNumber, kDanasOther);
}

// ---- Room systems ----

class RoomSystemCallsTailTest : public TelephonyTailTest {
 protected:
  static engine::sim::ScenarioRoomSystem system(const std::string& name, const std::string& ip) {
    engine::sim::ScenarioRoomSystem r;
    r.name = name;
    r.ip = ip;
    r.call = {"answered", 3000};
    return r;
  }
  std::optional<int> typedIn(const std::vector<std::string>& addresses, bool cancel = false) {
    return ask(MeetingEvent::MT_MANUAL_H323_ROOM, [&](MeetingEvent& r) {
      for (const auto& address : addresses) {
        auto* room = r.mutable_manualh323()->add_manuallist();
        room->set_ip(address);
        room->set_type(pb::H323RoomDeviceItem::H323_ROOM_DEVICE_H323);
      }
      r.mutable_manualh323()->set_iscancel(cancel);
    });
  }
};

// A room system of the meeting invited by its name is called, and the controller that typed in no
// address hears none of that call's progress; a typed-in list is called one after another, and a
// system taken off the list before its turn is never called, nor one cancelled before any was asked.
TEST_F(RoomSystemCallsTailTest, NamedSystemsAreCalledQuietlyAndSystemsTakenOffTheListAreNotCalled) {
  engine::sim::Scenario s = withLine();
  s.roomSystems = {system("Boardroom", "10.0.5.10"), system("", "10.0.5.20"), system("", "10.0.5.21"),
                   system("", "10.0.5.22")};
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_TRUE(joinWeekly());

  // Nothing asked for yet: a cancellation changes nothing.
  EXPECT_EQ(typedIn({"10.0.5.22"}, true), 0);

  forget();
  EXPECT_EQ(
      askRoom(PtEvent::PT_INVITE_H323_ROOM, [](PtEvent& r) { r.mutable_inviteroom()->add_roomname("Boardroom"); }), 0);
  ASSERT_TRUE(advanceUntil([&] { return roomSystemsCalled().size() == 1; }, 10s));
  ASSERT_TRUE(advanceUntil([&] { return !notificationsOf(MeetingEvent::MT_H323_ROOM_JOINED).empty(); }, 10s));
  EXPECT_TRUE(notificationsOf(MeetingEvent::MT_MANUAL_H323_ROOM).empty()) << "no typed-in call's status";

  forget();
  EXPECT_EQ(typedIn({"10.0.5.20", "10.0.5.21"}), 0);
  ASSERT_TRUE(advanceUntil([&] { return roomSystemsCalled().size() == 2; }, 5s));
  EXPECT_EQ(roomSystemsCalled().back(), "10.0.5.20");
  EXPECT_EQ(typedIn({"10.0.5.21"}, true), 0);
  ASSERT_TRUE(advanceUntil([&] { return !notificationsOf(MeetingEvent::MT_MANUAL_H323_ROOM).empty(); }, 10s))
      << "the typed-in call's progress is heard";
  advance(20s);
  EXPECT_EQ(roomSystemsCalled(), (std::vector<std::string>{"Boardroom", "10.0.5.20"}));
}

// A typed-in system's answer crosses the controller's cancel: the service still reports it after the
// room has stopped calling. Nothing is being called then, so the status reaches no controller; the next
// typed-in call is placed and heard as ever.
TEST_F(RoomSystemCallsTailTest, AStatusThatCrossesACancelChangesNothingAndTheNextCallGoesOut) {
  engine::sim::Scenario s = withLine();
  s.roomSystems = {system("", "10.0.5.30"), system("", "10.0.5.31")};
  s.roomSystems[0].cancelCrosses = true;
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_TRUE(joinWeekly());

  EXPECT_EQ(typedIn({"10.0.5.30"}), 0);
  ASSERT_TRUE(advanceUntil([&] { return roomSystemsCalled().size() == 1; }, 5s));
  EXPECT_EQ(typedIn({"10.0.5.30"}, true), 0);
  forget();
  LogCapture log;
  ASSERT_TRUE(advanceUntil([&] { return log.contains("after the room cancelled the call"); }, 10s));
  EXPECT_TRUE(log.contains("[JMPH323CalloutActionHelper h323CalloutStatusChanged], status:2"));
  advance(2s);
  EXPECT_TRUE(notificationsOf(MeetingEvent::MT_MANUAL_H323_ROOM).empty()) << "nothing was being called";

  EXPECT_EQ(typedIn({"10.0.5.31"}), 0);
  ASSERT_TRUE(advanceUntil([&] { return roomSystemsCalled().size() == 2; }, 5s));
  EXPECT_EQ(roomSystemsCalled().back(), "10.0.5.31");
  EXPECT_TRUE(advanceUntil([&] { return !notificationsOf(MeetingEvent::MT_MANUAL_H323_ROOM).empty(); }, 10s))
      << "the next call's progress is heard";
}

}  // namespace
}  // namespace room::test::telephony_tail
