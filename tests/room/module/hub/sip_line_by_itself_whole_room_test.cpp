// What the room phone's SIP line and the network do by themselves, in the whole room: the real hub on
// the simulated engine, the host's meeting window and a verified controller on loopback, on the
// manual clock. The line reports its own doings (recordings, speaker, talking, audio devices, the
// detailed call reports, its registrar's notices), refuses a number its check finds wrong, offers a
// second call while the room is on one, and the machine's address changes while the room is signed
// in. Each case checks what the room logs, what the controller hears and what the line was asked.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/api/usage_log_api.h"
#include "engine/sim/scenario.h"
#include "engine/sim/sim_engine.h"
#include "engine/sim/sim_sip_call.h"
#include "engine/sim/sim_usage_log.h"
#include "room/module/hub/controller_in_room_fixture.h"
#include "room/module/hub/room_control_helper.h"
#include "room/telephony/call_items.h"
#include "room/telephony/incoming_call_controller.h"
#include "room/telephony/sip_call_helper.h"
#include "tests/support/sip_account_scenario.h"

namespace room::test {
namespace {

namespace pb = us::dova::virodizazare;
using namespace std::chrono_literals;
using Status = pb::SIPCallStatusChangeNot;

class SipLineByItselfFixture : public ControllerInRoomFixture {
 protected:
  std::optional<int> callPeer(const std::string& number) {
    return sipRequest([&](pb::SIPCallReq& r) {
      r.set_callreqtype(pb::SIPCallReq::SIPCallReqType_CallPeer);
      r.mutable_info()->set_peeruri(number);
    });
  }
  // The ids of the calls the controller heard of in any way (status, incoming, end).
  std::vector<std::string> callsHeard() {
    std::vector<std::string> ids;
    for (const auto& n : ptNotificationsOf(PtEvent::PT_SIP_CALL_CALL_STATUS)) {
      ids.push_back(n.sipcallstatuschange().info().callid());
    }
    for (const auto& n : ptNotificationsOf(PtEvent::PT_SIP_CALL_INCOMING_CALL)) {
      ids.push_back(n.sipcallincoming().info().callid());
    }
    for (const auto& n : ptNotificationsOf(PtEvent::PT_SIP_CALL_CALL_TERMINATED)) {
      ids.push_back(n.sipcallterminated().info().callid());
    }
    return ids;
  }
  bool heardStatus(int status) {
    for (const auto& n : ptNotificationsOf(PtEvent::PT_SIP_CALL_CALL_STATUS)) {
      if (n.sipcallstatuschange().sipcallstatus() == status) return true;
    }
    return false;
  }
  // The front desk's call, scripted at 8 s, taken by the controller.
  std::string takeScriptedCall() {
    EXPECT_TRUE(advanceUntil([&] { return !ptNotificationsOf(PtEvent::PT_SIP_CALL_INCOMING_CALL).empty(); }, 20s));
    const auto incoming = ptNotificationsOf(PtEvent::PT_SIP_CALL_INCOMING_CALL);
    if (incoming.empty()) return {};
    const std::string id = incoming.front().sipcallincoming().info().callid();
    EXPECT_EQ(respondToCall(id, pb::SIPCallReq::SIPCallAction_Accept), 0);
    EXPECT_TRUE(advanceUntil([&] { return hub().sipCallHelper()->isInSIPCall(); }, 5s));
    return id;
  }
};

// ---- The line's own reports ----

class SipLineReportsTest : public SipLineByItselfFixture {};

// During an established call the line reports by itself: the room's SIP listener logs each report
// and the room phone logs those passed on to it, and nothing else changes: the detailed reports of a
// call ringing, ending or coming in, a call muted or the line's speaker muted leave the call as it
// is, and the controller hears nothing of them.
TEST_F(SipLineReportsTest, TheLinesOwnReportsAreLoggedAndLeaveTheCallAsItIs) {
  const struct {
    const char* fields;
    const char* listener;  // the SIP listener's line
    const char* phone;     // the room phone's line ("" for a report the listener only logs)
  } reports[] = {
      {R"("report": "inboundPushDuplicate", "result": 1, "callId": "pushed-7")",
       "DovaSIPCallWrapper::OnInboundCallPushDuplicateChecked", ""},
      {R"("report": "recordingResult", "action": 1, "result": 3)", "DovaSIPCallWrapper::OnCallRecordingResult",
       "-[JRSIPCallHelper onCallRecordingResult:recordAction:resultCode:] callID = "},
      {R"("report": "recordingStatus", "status": 2)", "DovaSIPCallWrapper::OnCallRecordingStatusUpdate",
       "-[JRSIPCallHelper onCallRecordingStatusUpdate:recordingStatus:] callID = "},
      {R"("report": "callActionResult", "action": 6, "ok": false)", "DovaSIPCallWrapper::OnCallActionResult",
       "-[JRSIPCallHelper onCallActionResult:actionType:isOK:] callID = "},
      // The line's integer flags: any that is not 0 is a yes to the room phone.
      {R"("report": "callActionResult", "action": 2, "ok": 2)", "DovaSIPCallWrapper::OnCallActionResult",
       "action = 2, isOK = 1"},
      {R"("report": "remoteOperationFailed", "reason": 4)", "DovaSIPCallWrapper::OnCallRemoteOperationFail",
       "-[JRSIPCallHelper onCallRemoteOperationFail:failReason:] callID = "},
      {R"("report": "speakerVolumeSet", "volume": 40)", "DovaSIPCallWrapper::OnSetSpeakerVolumeResult",
       "-[JRSIPCallHelper onSetSpeakerVolumeResult:isOK:] volume = 40"},
      {R"("report": "speakerVolumeChanged", "volume": 55)", "DovaSIPCallWrapper::OnSpeakerVolumeChanged",
       "-[JRSIPCallHelper onSpeakerVolumeChanged:] volume = 55"},
      {R"("report": "speakerMuteSet", "muted": true)", "DovaSIPCallWrapper::OnMuteSpeakerResult",
       "-[JRSIPCallHelper onMuteSpeakerResult:isOK:] muted = "},
      {R"("report": "speakerMuteChanged", "muted": true)", "DovaSIPCallWrapper::OnSpeakerMuteStatusChanged",
       "-[JRSIPCallHelper onSpeakerMuteStatusChanged:] muted = "},
      {R"("report": "talkingChanged", "talking": -1)", "DovaSIPCallWrapper::OnTalkingStatusChanged",
       "-[JRSIPCallHelper onTalkingStatusChanged:] talking = 1"},
      {R"("report": "audioDeviceFailed", "reason": 2)", "DovaSIPCallWrapper::OnAudioDeviceFailed",
       "-[JRSIPCallHelper onAudioDeviceFailed:] reason = 2"},
      {R"("report": "sipAudioEnabled", "result": 0)", "DovaSIPCallWrapper::OnEnableSIPAudio, result = 0", ""},
      {R"("report": "registrar", "status": 6, "code": 200, "text": "OK")", "DovaSIPCallWrapper::OnRegistrar", ""},
      // The detailed overloads: a call ringing out there, ending, coming in.
      {R"("report": "callStatusDetail", "status": 20, "direction": 1)", "DovaSIPCallWrapper::OnCallStatusUpdate", ""},
      {R"("report": "callTerminatedDetail", "reason": 2)", "DovaSIPCallWrapper::OnCallTerminated", ""},
      {R"("report": "callIncomingDetail")", "DovaSIPCallWrapper::OnCallIncoming", ""},
      {R"("report": "callPeer", "result": 1)", "DovaSIPCallWrapper::OnCallPeer", ""},
      {R"("report": "muteCall", "muted": true)", "DovaSIPCallWrapper::OnMuteCall", ""},
      {R"("report": "unregisterDone")", "DovaSIPCallWrapper::OnUnregisterDone", ""},
      {R"("report": "pbxConfigurationChanged")", "DovaSIPCallWrapper::OnPbxConfigurationChanged", ""},
      // The line's state told again, twice (the room holds it after the first at the latest), and a
      // state the room does not list.
      {R"("report": "serviceStatus", "status": 50)", "DovaSIPCallWrapper::OnSIPServiceStatusChanged",
       "-[JRSIPRegister onSipServiceStatusChanged:] [jr_register] status = 50"},
      {R"("report": "serviceStatus", "status": 50)", "DovaSIPCallWrapper::OnSIPServiceStatusChanged",
       "-[JRSIPRegister assignRegStatus:respCode:respDesc:] [jr_register] same status, not update"},
      {R"("report": "serviceStatus", "status": 99)", "DovaSIPCallWrapper::OnSIPServiceStatusChanged",
       "-[JRSIPRegister assignRegStatus:respCode:respDesc:] [jr_register] invalid status"},
  };
  std::string events = R"([{"at": 8, "type": "sipIncomingCall", "from": "+15550142", "fromName": "Front desk"})";
  for (const auto& r : reports) events += std::string(R"(, {"at": 30, "type": "sipLineReport", )") + r.fields + "}";
  auto touch = startWithController(withLine(events + "]"));
  ASSERT_TRUE(touch);
  const std::string callId = takeScriptedCall();
  ASSERT_FALSE(callId.empty());
  advance(1s);
  forget();
  const int from = static_cast<int>(log_.texts().size());

  ASSERT_TRUE(advanceUntil([&] { return log_.contains("[jr_register] invalid status"); }, 30s));
  advance(1s);
  for (const auto& r : reports) {
    SCOPED_TRACE(r.fields);
    const int listened = log_.indexOf(r.listener, from);
    EXPECT_GE(listened, 0) << "the listener logs it";
    if (*r.phone) {
      EXPECT_GT(log_.indexOf(r.phone, listened), listened) << "the room phone logs it";
    }
  }
  // The detailed status report logs only its name, unlike the status update the room acts on.
  EXPECT_EQ(log_.indexOf("DovaSIPCallWrapper::OnCallStatusUpdate, status = ", from), -1);
  // And the call goes on as it was: nothing reached the controller, nothing rings, nothing is muted.
  EXPECT_TRUE(callsHeard().empty());
  EXPECT_TRUE(ptNotificationsOf(PtEvent::PT_SIP_CALL_CALL_AUDIO_STATUS).empty());
  EXPECT_TRUE(hub().sipCallHelper()->isInSIPCall());
  EXPECT_FALSE(hub().sipCallHelper()->isMuted());
  EXPECT_EQ(hub().sipCallHelper()->activeCallItem()->getCallID(), callId);
  EXPECT_EQ(engine_.sip().activeCallId(), callId);
  EXPECT_EQ(hub().incomingCallController()->mainCardCall(), nullptr);
}

// During an established call the line tells a state and an end of a call it does not describe (a call
// of another of the line's phones): the room's SIP listener hears both, and the room's own call goes on
// as it was, the controller hearing nothing of them.
TEST_F(SipLineReportsTest, ReportsOfACallTheLineDoesNotDescribeLeaveTheRoomsCallAsItIs) {
  auto touch = startWithController(withLine(
      R"([{"at": 8, "type": "sipIncomingCall", "from": "+15550142", "fromName": "Front desk"},
          {"at": 30, "type": "sipLineReport", "report": "callStatus", "callId": "other-phone-3", "status": 28},
          {"at": 31, "type": "sipLineReport", "report": "callTerminate", "callId": "other-phone-3", "reason": 2}])"));
  ASSERT_TRUE(touch);
  const std::string callId = takeScriptedCall();
  ASSERT_FALSE(callId.empty());
  advance(1s);
  forget();
  const int from = static_cast<int>(log_.texts().size());
  ASSERT_TRUE(advanceUntil([&] { return log_.contains("DovaSIPCallWrapper::OnCallTerminate, reason = 2"); }, 40s));
  advance(1s);
  EXPECT_GE(log_.indexOf("DovaSIPCallWrapper::OnCallStatusUpdate, status = 28", from), 0);
  EXPECT_TRUE(callsHeard().empty());
  EXPECT_TRUE(ptNotificationsOf(PtEvent::PT_SIP_CALL_CALL_TERMINATED).empty());
  EXPECT_TRUE(hub().sipCallHelper()->isInSIPCall());
  EXPECT_EQ(hub().sipCallHelper()->activeCallItem()->getCallID(), callId);
  EXPECT_EQ(engine_.sip().activeCallId(), callId);
}

// A number the line's check refuses: no call goes out; the room logs the refusal and the controller
// hears that the call could not go out.
TEST_F(SipLineReportsTest, ANumberTheLinesCheckRefusesIsLoggedAndTheControllerHearsTheCallFail) {
  engine::sim::Scenario s = withLine("[]");
  s.sip.peers.push_back({"555-CALL-ME", {"invalidNumber", 0}});
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_TRUE(registered());

  EXPECT_EQ(callPeer("555-CALL-ME"), 1) << "the line refused the call";
  ASSERT_TRUE(advanceUntil([&] { return log_.contains("DovaSIPCallWrapper::OnCheckPhoneNumberFailed"); }, 5s));
  advance(1s);
  EXPECT_TRUE(log_.inOrder({"DovaSIPCallWrapper::OnCheckPhoneNumberFailed",
                            "-[JRSIPCallHelper onCheckPhoneNumberFailed:] number = 555-CALL-ME"}));
  EXPECT_TRUE(heardStatus(Status::SIPCallStatus_CallOutFailed));
  EXPECT_TRUE(engine_.sip().placedCalls().empty());
  EXPECT_FALSE(hub().sipCallHelper()->isCallingOrInCall());
}

// ---- A second call ----

// While the room phone places a call, rings or talks, the line offers another call (call waiting):
// the room declines it at once, shows no card and tells the controller nothing of it; the usage log
// records that call declined, with its own caller. The first call goes on.
class SipCallWaitingTest : public SipLineByItselfFixture {
 protected:
  enum class FirstCall { Placed, Ringing, Established };
  void secondCallWhile(FirstCall state) {
    // The second caller is scripted at 30 s, the front desk at 8 s.
    std::string events = R"([{"at": 30, "type": "sipIncomingCall", "from": "+15550171", "callWaiting": true})";
    if (state != FirstCall::Placed) {
      events += R"(, {"at": 8, "type": "sipIncomingCall", "from": "+15550142", "fromName": "Front desk"})";
    }
    engine::sim::Scenario s = withLine(events + "]");
    s.sip.peers.push_back({"+15550150", {"answered", 60000}});
    auto touch = startWithController(s);
    ASSERT_TRUE(touch);
    ASSERT_TRUE(registered());
    std::string first;
    if (state == FirstCall::Placed) {
      ASSERT_EQ(callPeer("+15550150"), 0);
      ASSERT_TRUE(advanceUntil([&] { return heardStatus(Status::SIPCallStatus_Ringing); }, 5s));
      first = engine_.sip().activeCallId();
    } else if (state == FirstCall::Ringing) {
      ASSERT_TRUE(advanceUntil([&] { return !ptNotificationsOf(PtEvent::PT_SIP_CALL_INCOMING_CALL).empty(); }, 20s));
      first = engine_.sip().activeCallId();
    } else {
      first = takeScriptedCall();
    }
    ASSERT_FALSE(first.empty());
    engine_.usageLog().clear();

    ASSERT_TRUE(advanceUntil([&] { return !engine_.sip().declinedCalls().empty(); }, 40s)) << "the room declines it";
    const std::string second = engine_.sip().declinedCalls().front();
    EXPECT_NE(second, first);
    advance(1s);
    EXPECT_TRUE(engine_.sip().waitingCallId().empty());
    const auto heard = callsHeard();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), second), 0) << "the controller hears nothing of it";
    EXPECT_EQ(engine_.sip().activeCallId(), first) << "the first call goes on";
    EXPECT_EQ(hub().sipCallHelper()->activeCallItem()->getCallID(), first);
    EXPECT_TRUE(hub().sipCallHelper()->isCallingOrInCall());
    const auto card = hub().incomingCallController()->mainCardCall();
    EXPECT_TRUE(card == nullptr || card->getCallID() == first) << "no card for it";
    const auto& usage = engine_.usageLog().events();
    EXPECT_TRUE(std::any_of(usage.begin(), usage.end(), [&](const auto& e) {
      return e.subEvent == "Decline" && e.tag(MX_webservice::DovaLogTag_Call_ID) == second &&
             e.tag(MX_webservice::DovaLogTag_phone) == "+15550171";
    })) << "the decline of that call, with its caller";
  }
};

TEST_F(SipCallWaitingTest, WhileACallIsPlaced) { secondCallWhile(FirstCall::Placed); }
TEST_F(SipCallWaitingTest, WhileACallRings) { secondCallWhile(FirstCall::Ringing); }
TEST_F(SipCallWaitingTest, WhileACallIsEstablished) { secondCallWhile(FirstCall::Established); }

// ---- The machine's address ----

class SipLocalAddressTest : public SipLineByItselfFixture {};

// The machine's address changes while the room is signed in: the web tells the room where it sees its
// controller endpoint now, and the room phone moves its SIP module there without registering again
// (the module registers again from the new address by itself). The same address once more changes
// nothing.
TEST_F(SipLocalAddressTest, ANewAddressMovesTheLineWithoutTheRoomRegisteringAgain) {
  engine::sim::Scenario s = withLine(R"([{"at": 30, "type": "localAddress", "address": "10.0.0.6"},
                                         {"at": 40, "type": "localAddress", "address": "10.0.0.6"}])");
  s.localAddress = "192.168.1.42";
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_TRUE(registered());
  EXPECT_EQ(std::string(engine_.sip().module().localAddress), "192.168.1.42");
  const int roomRegistrations = log_.count("-[JRSIPRegister registrar]");
  const std::string lineRegistered = "[SimEngine] SIP registration of 1001 succeeded";
  const int lineRegistrations = log_.count(lineRegistered);

  ASSERT_TRUE(advanceUntil([&] { return std::string(engine_.sip().module().localAddress) == "10.0.0.6"; }, 40s));
  EXPECT_TRUE(log_.contains("-[JRSIPRegister updateLocalIP:]"));
  ASSERT_TRUE(advanceUntil([&] { return log_.count(lineRegistered) == lineRegistrations + 1; }, 5s))
      << "the module registers again from there";
  EXPECT_EQ(engine_.sip().GetRegistrationState(), 6);
  EXPECT_EQ(log_.count("-[JRSIPRegister registrar]"), roomRegistrations) << "the room does not";

  ASSERT_TRUE(advanceUntil([&] { return log_.contains("self.localIP=10.0.0.6, arrayIP[0]=10.0.0.6"); }, 15s));
  advance(2s);
  EXPECT_EQ(log_.count("-[JRSIPRegister updateLocalIP:]"), 1) << "the same address changes nothing";
  EXPECT_EQ(log_.count(lineRegistered), lineRegistrations + 1);
}

// A room without a phone line notes the new address and starts no SIP module for it.
TEST_F(SipLocalAddressTest, ARoomWithoutAPhoneLineOnlyNotesTheNewAddress) {
  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  engine::sim::Scenario parsed;
  std::string error;
  ASSERT_TRUE(engine::sim::parseScenario(R"({"events": [{"at": 30, "type": "localAddress", "address": "10.0.0.6"}]})",
                                         parsed, &error))
      << error;
  s.events = parsed.events;
  s.localAddress = "192.168.1.42";
  auto touch = startWithController(s);
  ASSERT_TRUE(touch);
  ASSERT_TRUE(advanceUntil([&] { return log_.contains("self.localIP=192.168.1.42, arrayIP[0]=10.0.0.6"); }, 40s));
  advance(1s);
  EXPECT_FALSE(log_.contains("-[JRSIPRegister updateLocalIP:]"));
  EXPECT_FALSE(engine_.sip().loaded());
}

}  // namespace
}  // namespace room::test
