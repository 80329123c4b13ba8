// The room phone (the SIP line of the simulated engine) driven by a controller in the whole room: the
// real hub, the host's meeting window and a verified controller on loopback, on the manual clock. The
// line registers with the scenario's registrar; the far ends answer, refuse or hang up as the scenario
// says.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_audio.h"
#include "engine/sim/sim_engine.h"
#include "engine/sim/sim_sip_call.h"
#include "engine/sim/sim_usage_log.h"
#include "platform/appkit/canvas.h"
#include "platform/appkit/screen.h"
#include "room/module/hub/controller_in_room_fixture.h"
#include "room/module/hub/room_control_helper.h"
#include "room/screens/alerts/center_alert_window_controller.h"
#include "room/screens/television/aux_video_controller.h"
#include "tests/support/fake_screen_saver_service.h"
#include "tests/support/private_session_bus.h"
#include "tests/support/sip_account_scenario.h"

namespace room::test {
namespace {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;
using Status = pb::SIPCallStatusChangeNot;
constexpr int32_t kDovaLogTagReason = 12;

class ControllerRoomPhoneTest : public ControllerInRoomFixture {
 protected:
  void TearDown() override {
    ControllerInRoomFixture::TearDown();
    appkit::Screen::resetToDefault();
  }
  static engine::sim::Scenario withLine() {
    engine::sim::Scenario s = signedInWithMeeting(81234567890);
    giveRoomPhoneLine(s);
    return s;
  }
  std::vector<int> callStatuses() {
    std::vector<int> out;
    for (const auto& n : ptNotificationsOf(PtEvent::PT_SIP_CALL_CALL_STATUS)) {
      out.push_back(n.sipcallstatuschange().sipcallstatus());
    }
    return out;
  }
  // The controller takes the ringing call: the room's Result.
  std::optional<int> accept(const std::string& callId) {
    return sipRequest([&](pb::SIPCallReq& r) {
      r.set_callreqtype(pb::SIPCallReq::SIPCallReqType_ResopnseCall);
      r.set_callaction(pb::SIPCallReq::SIPCallAction_Accept);
      r.mutable_info()->set_callid(callId);
    });
  }
  bool heardStatus(int status) {
    const auto heard = callStatuses();
    return std::find(heard.begin(), heard.end(), status) != heard.end();
  }
  // The room's line, on which +15550142 (named `fromName`, when given) calls 8 s in (or `callsAtMs`) and, when
  // `hangUpMs` is given, hangs up then (with the line's `reason`, when given).
  static engine::sim::Scenario withCaller(const char* fromName = nullptr, std::optional<int64_t> hangUpMs = {},
                                          std::optional<int> reason = {}, int64_t callsAtMs = 8000) {
    engine::sim::Scenario s = withLine();
    engine::sim::ScenarioEvent caller;
    caller.atMs = callsAtMs;
    caller.type = "sipIncomingCall";
    caller.from = "+15550142";
    if (fromName) caller.fromName = fromName;
    s.events = {caller};
    if (hangUpMs) {
      engine::sim::ScenarioEvent hangUp;
      hangUp.atMs = *hangUpMs;
      hangUp.type = "sipHangUp";
      if (reason) hangUp.hangUpReason = *reason;
      s.events.push_back(hangUp);
    }
    return s;
  }
  // The controller takes the call once it rings there: the call's id, empty when it never rang or
  // the room did not put it through.
  std::string takeTheRingingCall() {
    if (!advanceUntil([&] { return !ptNotificationsOf(PtEvent::PT_SIP_CALL_INCOMING_CALL).empty(); }, 20s)) return "";
    const std::string callId =
        ptNotificationsOf(PtEvent::PT_SIP_CALL_INCOMING_CALL).front().sipcallincoming().info().callid();
    if (accept(callId) != 0) return "";
    return advanceUntil([&] { return heardStatus(Status::SIPCallStatus_InCall); }, 5s) ? callId : "";
  }
};

// Calls the controller places that the far end does not take: the controller hears the call ring and
// then how it ended, the room reports the call dropped with that status, the ring-back tone stops and
// the line is free for the next call.
TEST_F(ControllerRoomPhoneTest, CallOutsThatAreNotTakenEndWithTheirStatus) {
  engine::sim::Scenario s = withLine();
  struct Case {
    const char* number;
    const char* outcome;
    int status;
  };
  const Case cases[] = {
      {"+15550121", "notFound", Status::SIPCallStatus_NotFound},
      {"+15550122", "busy", Status::SIPCallStatus_Busy},
      {"+15550123", "declined", Status::SIPCallStatus_Declined},
      {"+15550124", "notAvailable", 24},
      {"+15550125", "noAnswer", 25},
  };
  for (const Case& c : cases) s.sip.peers.push_back({c.number, {c.outcome, 3000}});
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_TRUE(registered());

  for (const Case& c : cases) {
    SCOPED_TRACE(c.outcome);
    EXPECT_EQ(sipRequest([&](pb::SIPCallReq& r) {
                r.set_callreqtype(pb::SIPCallReq::SIPCallReqType_CallPeer);
                r.mutable_info()->set_peeruri(c.number);
              }),
              0);
    ASSERT_TRUE(advanceUntil([&] { return heardStatus(Status::SIPCallStatus_Ringing); }, 2s));
    ASSERT_TRUE(advanceUntil([&] { return !engine_.audio().sounds().empty(); }, 2s)) << "the ring-back tone plays";
    engine_.usageLog().clear();
    ASSERT_TRUE(advanceUntil([&] { return heardStatus(c.status); }, 5s));
    advance(1s);
    // The call is reported as dropped, with the line's status as its reason.
    const auto& events = engine_.usageLog().events();
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const auto& e) {
      return e.subEvent == "Dropped" && e.tag(kDovaLogTagReason) == std::to_string(c.status);
    }));
    EXPECT_TRUE(engine_.audio().sounds().empty()) << "and stops";
    EXPECT_TRUE(engine_.sip().activeCallId().empty());
  }
}

// A number the line refuses at once: the controller hears that the call to that number failed.
TEST_F(ControllerRoomPhoneTest, ACallOutTheLineRefusesIsToldOfWithItsNumber) {
  engine::sim::Scenario s = withLine();
  s.sip.peers.push_back({"+15550198", {"invalidNumber", 0}});
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_TRUE(registered());
  EXPECT_EQ(sipRequest([&](pb::SIPCallReq& r) {
              r.set_callreqtype(pb::SIPCallReq::SIPCallReqType_CallPeer);
              r.mutable_info()->set_peeruri("+15550198");
            }),
            1);
  ASSERT_TRUE(advanceUntil([&] { return heardStatus(Status::SIPCallStatus_CallOutFailed); }, 2s));
  const auto told = ptNotificationsOf(PtEvent::PT_SIP_CALL_CALL_STATUS).back().sipcallstatuschange();
  EXPECT_EQ(told.sipcallstatus(), Status::SIPCallStatus_CallOutFailed);
  EXPECT_EQ(told.info().peeruri(), "+15550198");
  EXPECT_FALSE(told.info().isincomingcall());
}

// A call the controller asks for while another rings in cannot go out: the controller hears that the
// call it asked for failed, and the ringing call keeps its own id, status and direction.
TEST_F(ControllerRoomPhoneTest, ACallOutRefusedWhileACallRingsInLeavesTheRingingCallAsItIs) {
  auto touch = startWithController(withCaller("Ravi"));
  ASSERT_TRUE(touch);
  ASSERT_TRUE(registered());
  ASSERT_TRUE(advanceUntil([&] { return !ptNotificationsOf(PtEvent::PT_SIP_CALL_INCOMING_CALL).empty(); }, 20s));
  const std::string ringing =
      ptNotificationsOf(PtEvent::PT_SIP_CALL_INCOMING_CALL).front().sipcallincoming().info().callid();
  EXPECT_EQ(sipRequest([&](pb::SIPCallReq& r) {
              r.set_callreqtype(pb::SIPCallReq::SIPCallReqType_CallPeer);
              r.mutable_info()->set_peeruri("+15550199");
            }),
            1);
  ASSERT_TRUE(advanceUntil([&] { return heardStatus(Status::SIPCallStatus_CallOutFailed); }, 2s));
  for (const auto& n : ptNotificationsOf(PtEvent::PT_SIP_CALL_CALL_STATUS)) {
    if (n.sipcallstatuschange().sipcallstatus() != Status::SIPCallStatus_CallOutFailed) continue;
    EXPECT_NE(n.sipcallstatuschange().info().callid(), ringing);
    EXPECT_EQ(n.sipcallstatuschange().info().peeruri(), "+15550199");
    EXPECT_FALSE(n.sipcallstatuschange().info().isincomingcall());
  }
  EXPECT_EQ(accept(ringing), 0);
  ASSERT_TRUE(advanceUntil([&] { return heardStatus(Status::SIPCallStatus_InCall); }, 5s));
  const auto statuses = ptNotificationsOf(PtEvent::PT_SIP_CALL_CALL_STATUS);
  EXPECT_EQ(statuses.back().sipcallstatuschange().info().callid(), ringing);
  EXPECT_TRUE(statuses.back().sipcallstatuschange().info().isincomingcall());
}

// A call the controller took, with no meeting, share client or signage: while it lasts the desktop's
// screen saver is held off, and once the far end hangs up the hold is released, so the displays may
// sleep again.
TEST_F(ControllerRoomPhoneTest, TheDisplaysMaySleepAgainOnceACallEnds) {
  // The desktop's screen-saver service, on a session bus of this test's own, which the room reaches.
  PrivateSessionBus bus;
  ASSERT_FALSE(bus.address().empty());
  SessionBusAddressForTheRoom sessionBus(bus.address());
  FakeScreenSaverService service(bus.address());
  ASSERT_TRUE(service.ready());

  auto touch = startWithController(withCaller(nullptr, 20000));
  ASSERT_TRUE(touch);
  ASSERT_TRUE(registered());
  ASSERT_TRUE(advanceUntil([&] { return !ptNotificationsOf(PtEvent::PT_SIP_CALL_INCOMING_CALL).empty(); }, 20s));
  EXPECT_TRUE(service.held().empty()) << "nothing holds the displays before the call";
  ASSERT_FALSE(takeTheRingingCall().empty());
  ASSERT_TRUE(advanceUntil([&] { return service.held().size() == 1; }, 5s)) << "the call holds the displays";

  ASSERT_TRUE(advanceUntil([&] { return !ptNotificationsOf(PtEvent::PT_SIP_CALL_CALL_TERMINATED).empty(); }, 30s));
  ASSERT_TRUE(advanceUntil([&] { return !hub().sipCallHelper()->isInSIPCall(); }, 5s));
  EXPECT_TRUE(advanceUntil([&] { return service.held().empty(); }, 5s)) << "the hold outlived the call";
}

// A call that is established before the room joins a meeting: once the meeting's audio is ready the
// room puts it on hold for the call, and the far end hanging up brings the meeting's audio back.
TEST_F(ControllerRoomPhoneTest, AMeetingJoinedDuringACallKeepsItsAudioOnHoldUntilTheCallEnds) {
  // Two displays: the second television tells the room that the meeting's audio is on hold.
  appkit::Screen::setScreenFrames({appkit::Rect::make(0, 0, 1920, 1080), appkit::Rect::make(1920, 0, 1920, 1080)});
  auto touch = startWithController(withCaller("Front desk", 60000));
  ASSERT_TRUE(touch);
  ASSERT_TRUE(registered());
  const std::string callId = takeTheRingingCall();
  ASSERT_FALSE(callId.empty());

  const std::string number = std::to_string(engine_.scenario().meetings.at(0).number);
  EXPECT_EQ(askRoom(PtEvent::PT_JOIN_MEETING, [&](PtEvent& r) { r.mutable_joinmeeting()->set_meetingnumber(number); }),
            0);
  ASSERT_TRUE(advanceUntil([&] { return hear(), window_.meeting().running(); }, 30s));
  EXPECT_TRUE(advanceUntil([&] { return window_.conferenceAudioOnHold(); }, 10s)) << "the meeting's audio waits";
  EXPECT_TRUE(advanceUntil([&] { return auxShowsAudioOnHold(); }, 5s)) << "and the second television says so";
  if (const JRCenterAlertWindowController* banners = auxBanners()) {
    // The banner draws its text.
    appkit::Canvas canvas(banners->audioOnHoldView()->bounds().size);
    banners->audioOnHoldView()->drawHierarchy(canvas);
    std::string drawn;
    for (const auto& c : canvas.commands()) {
      if (c.kind == appkit::DrawKind::Text) drawn += c.text.plainText();
    }
    EXPECT_FALSE(drawn.empty());
  }

  EXPECT_TRUE(window_.conferenceAudioOnHold());
  ASSERT_TRUE(advanceUntil([&] { return !ptNotificationsOf(PtEvent::PT_SIP_CALL_CALL_TERMINATED).empty(); }, 60s))
      << "the far end hangs up a minute in";
  EXPECT_TRUE(advanceUntil([&] { return !window_.conferenceAudioOnHold(); }, 5s)) << "and comes back";
  EXPECT_FALSE(auxShowsAudioOnHold());
  EXPECT_TRUE(window_.meeting().running());
}

// A call the controller took that ends at the far end's side for one of the line's reasons: the
// controller hears the end with its reason (the far end hung up, the network broke, the room's audio
// device failed to start for the call), and a reason the protocol has no word for as an unknown one.
struct EndCase {
  const char* name;
  int reason;  // the line's
  int heard;   // what the controller hears
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class ControllerRoomPhoneEndTest : public ControllerRoomPhoneTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ControllerRoomPhoneEndTest, TheEndOfACallReachesTheControllerWithItsReason) {
  const EndCase& c = GetParam();
  auto touch = startWithController(withCaller(nullptr, 20000, c.reason));
  ASSERT_TRUE(touch);
  ASSERT_TRUE(registered());
  const std::string callId = takeTheRingingCall();
  ASSERT_FALSE(callId.empty());
  ASSERT_TRUE(advanceUntil([&] { return !ptNotificationsOf(PtEvent::PT_SIP_CALL_CALL_TERMINATED).empty(); }, 30s));
  const pb::SIPCallTerminatedNot ended =
      ptNotificationsOf(PtEvent::PT_SIP_CALL_CALL_TERMINATED).front().sipcallterminated();
  EXPECT_EQ(ended.info().callid(), callId);
  EXPECT_EQ(static_cast<int>(ended.reason()), c.heard);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, ControllerRoomPhoneEndTest,
    ::testing::Values(EndCase{"FarEndHungUp", 2, pb::SIPCallTerminatedNot::SIPCallTerminateReason_ByRemote},
                      EndCase{"NetworkBroke", 3, pb::SIPCallTerminatedNot::SIPCallTerminateReason_ByNetworkBreak},
                      EndCase{"AudioDeviceFailed", 4,
                              pb::SIPCallTerminatedNot::SIPCallTerminateReason_ByInitAudioDeviceFailed},
                      EndCase{"ALinesOwnReason", 9, pb::SIPCallTerminatedNot::SIPCallTerminateReason_ByUnknown}),
    [](const auto& info) { return std::string(info.param.name); });

// In a call the controller took, its touch tones reach the line, the letters A to D as well as the
// keypad's keys; the room plays the keypad key's tone and none for a letter.
TEST_F(ControllerRoomPhoneTest, TouchTonesIncludingTheLettersReachTheLine) {
  auto touch = startWithController(withCaller("Front desk"));
  ASSERT_TRUE(touch);
  ASSERT_TRUE(registered());
  const std::string callId = takeTheRingingCall();
  ASSERT_FALSE(callId.empty());

  const size_t played = engine_.sip().soundsPlayed().size();
  for (const char* key : {"B", "7", "D"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(sipRequest([&](pb::SIPCallReq& r) {
                r.set_callreqtype(pb::SIPCallReq::SIPCallReqType_DTMF);
                r.mutable_info()->set_callid(callId);
                r.set_dtmfkey(key);
              }),
              0);
  }
  EXPECT_EQ(engine_.sip().dtmfSent(), (std::vector<std::string>{"B", "7", "D"}));
  const auto& sounds = engine_.sip().soundsPlayed();
  ASSERT_EQ(sounds.size(), played + 1) << "only the keypad key is played";
  EXPECT_NE(sounds.back().find("dtmf_7.wav"), std::string::npos) << sounds.back();
  // The service's log says what it played, so the tone heard in the room can be checked there too.
  EXPECT_TRUE(log_.contains("[SimEngine] SIP line plays dtmf_7.wav"));
}

// A caller who withholds both number and name: the line rings, the controller hears the call without
// them, and once the controller takes it the room shows no call window for a number it does not have.
TEST_F(ControllerRoomPhoneTest, ACallerWhoWithholdsTheNumberRingsAndOpensNoCallWindow) {
  engine::sim::Scenario s = withLine();
  engine::sim::ScenarioEvent caller;
  caller.atMs = 8000;
  caller.type = "sipIncomingCall";
  caller.nameWithheld = true;
  s.events = {caller};
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_TRUE(registered());
  ASSERT_TRUE(advanceUntil([&] { return !ptNotificationsOf(PtEvent::PT_SIP_CALL_INCOMING_CALL).empty(); }, 20s))
      << "the withheld caller never rang";
  const auto info = ptNotificationsOf(PtEvent::PT_SIP_CALL_INCOMING_CALL).front().sipcallincoming().info();
  EXPECT_EQ(info.peernumber(), "");
  EXPECT_EQ(info.callerid().name(), "");
  EXPECT_EQ(accept(info.callid()), 0);
  ASSERT_TRUE(advanceUntil([&] { return heardStatus(Status::SIPCallStatus_InCall); }, 5s));
  EXPECT_TRUE(log_.contains("showSipCallMainView:] phone number is invalid"));
}

// Incoming calls the room cannot take are declined by the room itself: while it is in a phone meeting
// (whose call-outs use the line), and while no controller that can answer the phone is connected. The
// controller never hears of them and the line is free again at once.
class ControllerRoomPhoneDeclineTest : public ControllerRoomPhoneTest {
 protected:
  void declinedByItself(bool phoneMeeting) {
    engine::sim::Scenario s = withCaller(nullptr, {}, {}, 40000);
    if (!phoneMeeting) {
      featureChange_ = [](pb::ControllerFeatureListInfo& f) { f.set_answersipcall(false); };
    }
    auto touch = startWithController(s);
    ASSERT_TRUE(touch);
    ASSERT_TRUE(registered());
    if (phoneMeeting) {
      EXPECT_EQ(askRoom(PtEvent::PT_START_PMI,
                        [](PtEvent& r) {
                          r.mutable_startpmi()->set_duration(30);
                          r.mutable_startpmi()->set_meetingtype(pb::MeetingInfo::MEETING_PSTN_CALLOUT);
                        }),
                0);
      ASSERT_TRUE(advanceUntil([&] { return hear(), window_.isPSTNCalloutMeeting(); }, 30s));
    }
    ASSERT_TRUE(advanceUntil([&] { return log_.contains("incoming call is declined"); }, 60s));
    advance(2s);
    EXPECT_TRUE(ptNotificationsOf(PtEvent::PT_SIP_CALL_INCOMING_CALL).empty());
    EXPECT_TRUE(engine_.sip().activeCallId().empty()) << "the line let it go";
  }
};

TEST_F(ControllerRoomPhoneDeclineTest, InAPhoneMeeting) { declinedByItself(true); }
TEST_F(ControllerRoomPhoneDeclineTest, WithoutAControllerThatAnswersThePhone) { declinedByItself(false); }

// A phone meeting asked for while a video meeting runs is refused, and the refusal changes nothing:
// the meeting is still a video meeting, and a call that comes in is offered to the controller.
TEST_F(ControllerRoomPhoneTest, ARefusedPhoneMeetingStartLeavesTheRunningMeetingTakingCalls) {
  auto touch = startWithController(withCaller(nullptr, {}, {}, 40000));
  ASSERT_TRUE(touch);
  ASSERT_TRUE(registered());
  EXPECT_EQ(askRoom(PtEvent::PT_START_PMI, [](PtEvent& r) { r.mutable_startpmi()->set_duration(30); }), 0);
  ASSERT_TRUE(advanceUntil([&] { return hear(), window_.meeting().running(); }, 30s));
  EXPECT_EQ(askRoom(PtEvent::PT_START_PMI,
                    [](PtEvent& r) {
                      r.mutable_startpmi()->set_duration(30);
                      r.mutable_startpmi()->set_meetingtype(pb::MeetingInfo::MEETING_PSTN_CALLOUT);
                    }),
            1);
  EXPECT_FALSE(window_.isPSTNCalloutMeeting());
  ASSERT_TRUE(advanceUntil([&] { return hear(), !ptNotificationsOf(PtEvent::PT_SIP_CALL_INCOMING_CALL).empty(); }, 60s))
      << "the call was declined: " << log_.contains("in PSTN meeting");
}

}  // namespace
}  // namespace room::test
