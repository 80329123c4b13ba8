// The real host on the demo scenario with a SIP registrar added: once signed in the room learns its
// service address, registers the web portal's SIP account, and a scripted caller rings it. A paired
// touch controller hears of the call, answers it, and the call is established; the SIP password never
// reaches the room's log. With the host's line through the room assistant, the room phone's whole
// life goes through the assistant's SIP bridge and the SIP module it loads.
#include <gtest/gtest.h>
#include <json/json.h>
#include <signal.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "jovobox_control.pb.h"
#include "tests/host/demo_room_fixture.h"

namespace {

using namespace std::chrono_literals;

namespace pb = us::dova::virodizazare;
using Envelope = room::test::ControllerTestClient::Envelope;

constexpr const char* kSipPassword = "sip-line-secret-4711";
constexpr const char* kCaller = "+1 555 0142";

bool isNotification(const Envelope& e, pb::PTRequestProto::PtEvent code) {
  return e.messagetype() == pb::ViroDizazareMessage::PT_NOTIFICATION && e.ptnotification().eventtype() == code;
}

class HostSipCallTest : public room::test::DemoRoomHostFixture {
 protected:
  // The demo scenario with the room's SIP registrar and a caller who rings 12 s after the engine
  // starts (or, should the line not be registered by then, as soon as it is); edit changes it further.
  std::string scenarioWithRegistrar(const std::function<void(Json::Value&)>& edit = nullptr) {
    return demoScenarioWith([&](Json::Value& root) {
      if (edit) edit(root);
      Json::Value& sip = root["sip"];
      sip["server"] = "sip.example.com";
      sip["userName"] = "1001";
      sip["password"] = kSipPassword;
      sip["registerMs"] = 300;
      Json::Value call;
      call["at"] = "00:12";
      call["type"] = "sipIncomingCall";
      call["from"] = kCaller;
      call["fromName"] = "Front desk";
      root["events"].append(call);
    });
  }

  // The first envelope heard since the last send that matches; reads until one does or the time
  // passes.
  std::optional<Envelope> waitFor(const std::function<bool(const Envelope&)>& match, std::chrono::seconds timeout) {
    return room_.waitFor(*touch_, match, timeout);
  }

  std::optional<Envelope> waitForServiceStatus(pb::SIPServiceInfo::SIPServiceStatus status) {
    return waitFor(
        [&](const Envelope& e) {
          return isNotification(e, pb::PTRequestProto::PT_SIP_CALL_SERVICE_STATUS) &&
                 e.ptnotification().sipservicestatuschange().info().sipservicestatus() == status;
        },
        30s);
  }

  // Sends the room phone a request as the controller's phone screen does.
  bool sendSipCall(const std::function<void(pb::SIPCallReq&)>& fill) {
    Envelope e;
    e.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
    e.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_SIP_CALL);
    fill(*e.mutable_ptrequest()->mutable_sipcall());
    room_.from = room_.heard.size();
    return touch_->send(e);
  }
  std::optional<Envelope> callStatus(pb::SIPCallStatusChangeNot::SIPCallStatus status) {
    return waitFor(
        [&](const Envelope& e) {
          return isNotification(e, pb::PTRequestProto::PT_SIP_CALL_CALL_STATUS) &&
                 e.ptnotification().sipcallstatuschange().sipcallstatus() == status;
        },
        20s);
  }
  std::optional<Envelope> callEnded() {
    return waitFor([](const Envelope& e) { return isNotification(e, pb::PTRequestProto::PT_SIP_CALL_CALL_TERMINATED); },
                   20s);
  }
  std::string assistantLog() {
    return platform::readSmallFile(folder_ + "/logs/ZeduzadRoomsAssistant.log", 16 << 20).value_or("");
  }
  // The assistant writes a turn's log lines as the turn ends (a busy assistant less often), which may
  // be after its answer has reached the room and the controller: its lines are waited for, never
  // looked up once.
  bool waitForAssistantLog(const std::string& text, std::chrono::seconds limit = 20s) {
    return waitUntil([&] { return assistantLog().find(text) != std::string::npos; }, limit);
  }

  std::unique_ptr<room::test::ControllerTestClient> touch_;
  room::test::HeardFromRoom room_;
};

TEST_F(HostSipCallTest, AScriptedCallRingsTheRoomAndIsAnsweredFromAController) {
  pid_ = start({"--scenario", scenarioWithRegistrar(), "--run-seconds", "120"});
  ASSERT_GT(pid_, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();
  touch_ = pairTouchController();
  ASSERT_NE(touch_, nullptr);

  // The line registers with the account the web portal gave the room.
  auto registered = waitForServiceStatus(pb::SIPServiceInfo::SIPServiceStatus_Registered);
  ASSERT_TRUE(registered) << log();
  EXPECT_EQ(registered->ptnotification().sipservicestatuschange().info().username(), "1001");

  // The caller rings: the controller hears of the call, and the card shows.
  auto incoming =
      waitFor([](const Envelope& e) { return isNotification(e, pb::PTRequestProto::PT_SIP_CALL_INCOMING_CALL); }, 40s);
  ASSERT_TRUE(incoming) << log();
  const pb::SIPCallInfo& call = incoming->ptnotification().sipcallincoming().info();
  EXPECT_EQ(call.peernumber(), kCaller);
  EXPECT_TRUE(call.isincomingcall());
  ASSERT_FALSE(call.callid().empty());
  EXPECT_TRUE(waitForLog("-[JMIncomingCallViewController showVideoCalls] calls = 1", 5s)) << log();

  // The controller accepts it.
  Envelope accept;
  accept.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
  accept.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_SIP_CALL);
  pb::SIPCallReq& request = *accept.mutable_ptrequest()->mutable_sipcall();
  request.set_callreqtype(pb::SIPCallReq::SIPCallReqType_ResopnseCall);
  request.set_callaction(pb::SIPCallReq::SIPCallAction_Accept);
  request.mutable_info()->set_callid(call.callid());
  room_.from = room_.heard.size();
  ASSERT_TRUE(touch_->send(accept));
  auto answer = waitFor(
      [](const Envelope& e) {
        return e.messagetype() == pb::ViroDizazareMessage::PT_RESPONSE &&
               e.ptresponse().eventtype() == pb::PTRequestProto::PT_SIP_CALL;
      },
      10s);
  ASSERT_TRUE(answer) << log();
  EXPECT_EQ(answer->ptresponse().sipcallres().result(), 0) << "the engine took the accept";

  // The call is established: the room reports it in a call.
  auto inCall = waitFor(
      [&](const Envelope& e) {
        return isNotification(e, pb::PTRequestProto::PT_SIP_CALL_CALL_STATUS) &&
               e.ptnotification().sipcallstatuschange().sipcallstatus() ==
                   pb::SIPCallStatusChangeNot::SIPCallStatus_InCall &&
               e.ptnotification().sipcallstatuschange().info().callid() == call.callid();
      },
      10s);
  ASSERT_TRUE(inCall) << log();
  EXPECT_TRUE(waitForServiceStatus(pb::SIPServiceInfo::SIPServiceStatus_InCall)) << log();
  EXPECT_EQ(log().find(kSipPassword), std::string::npos) << "the SIP password is never logged";
}

// The room phone through the room assistant: the room registers, the caller's call is pushed to the
// line and rings, the controller answers it and the far end's transfer ends it; the controller then
// calls out, sends a touch tone, mutes and hangs up, and changes the speaker the line uses. Each
// request reaches the stand-in SIP module the assistant loaded (its log) and each answer comes back
// to the room and its controller; the engine's own line is never used.
TEST_F(HostSipCallTest, TheRoomPhonesWholeLifeGoesThroughTheAssistant) {
  const std::string scenario = scenarioWithRegistrar([](Json::Value& root) {
    root["hostPhone"]["throughAssistant"] = true;
    Json::Value& speakers = root["audio"]["speakers"];
    speakers = Json::arrayValue;
    for (const auto& [id, name] : {std::pair{"spk-ceiling", "Ceiling Speaker"}, std::pair{"spk-tv", "TV Speaker"}}) {
      Json::Value speaker;
      speaker["id"] = id;
      speaker["name"] = name;
      speakers.append(speaker);
    }
    Json::Value transfer;
    transfer["at"] = "00:12";
    transfer["type"] = "sipTransfer";
    transfer["to"] = "+1 555 0199";
    root["events"].append(transfer);
  });
  pid_ = start({"--scenario", scenario, "--run-seconds", "180"});
  ASSERT_GT(pid_, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();
  touch_ = pairTouchController();
  ASSERT_NE(touch_, nullptr);

  // Registration: the SIP module registers the web portal's account; the room and its controller
  // hear of it, and the line is given the room's audio devices.
  ASSERT_TRUE(waitForServiceStatus(pb::SIPServiceInfo::SIPServiceStatus_Registered)) << log() << assistantLog();
  EXPECT_TRUE(waitForAssistantLog("registering 1001 at sip.example.com")) << assistantLog();
  EXPECT_TRUE(waitForAssistantLog("[jSipCallApp] audio: speaker Ceiling Speaker")) << assistantLog();

  // The caller rings through the module; the controller answers.
  auto incoming =
      waitFor([](const Envelope& e) { return isNotification(e, pb::PTRequestProto::PT_SIP_CALL_INCOMING_CALL); }, 40s);
  ASSERT_TRUE(incoming) << log() << assistantLog();
  const pb::SIPCallInfo& call = incoming->ptnotification().sipcallincoming().info();
  EXPECT_EQ(call.peernumber(), kCaller);
  EXPECT_TRUE(call.isincomingcall());
  EXPECT_TRUE(waitForAssistantLog("picked up, ringing")) << assistantLog();
  const std::string incomingId = call.callid();
  ASSERT_TRUE(sendSipCall([&](pb::SIPCallReq& r) {
    r.set_callreqtype(pb::SIPCallReq::SIPCallReqType_ResopnseCall);
    r.set_callaction(pb::SIPCallReq::SIPCallAction_Accept);
    r.mutable_info()->set_callid(incomingId);
  }));
  ASSERT_TRUE(callStatus(pb::SIPCallStatusChangeNot::SIPCallStatus_InCall)) << log() << assistantLog();
  // The far end transfers the call: the room hears the result, and its part of the call ends.
  auto transferred = callEnded();
  ASSERT_TRUE(transferred) << log() << assistantLog();
  EXPECT_EQ(transferred->ptnotification().sipcallterminated().info().callid(), incomingId);
  EXPECT_TRUE(waitForAssistantLog("transferred to +1 555 0199")) << assistantLog();
  EXPECT_TRUE(waitForLog("DovaSIPCallWrapper::OnCallTransferResult", 10s)) << log();

  // The controller calls out: ringing there, then in a call.
  ASSERT_TRUE(sendSipCall([](pb::SIPCallReq& r) {
    r.set_callreqtype(pb::SIPCallReq::SIPCallReqType_CallPeer);
    r.mutable_info()->set_peeruri("+1 555 0123");
  }));
  auto ringing = callStatus(pb::SIPCallStatusChangeNot::SIPCallStatus_Ringing);
  ASSERT_TRUE(ringing) << log() << assistantLog();
  const std::string outgoingId = ringing->ptnotification().sipcallstatuschange().info().callid();
  EXPECT_FALSE(ringing->ptnotification().sipcallstatuschange().info().isincomingcall());
  ASSERT_TRUE(callStatus(pb::SIPCallStatusChangeNot::SIPCallStatus_InCall)) << log() << assistantLog();
  EXPECT_TRUE(waitForAssistantLog("[jSipCallApp] calling +1 555 0123, call " + outgoingId)) << assistantLog();

  // A touch tone and muting reach the module; the module's answers reach the controller.
  ASSERT_TRUE(sendSipCall([&](pb::SIPCallReq& r) {
    r.set_callreqtype(pb::SIPCallReq::SIPCallReqType_DTMF);
    r.mutable_info()->set_callid(outgoingId);
    r.set_dtmfkey("5");
  }));
  EXPECT_TRUE(waitForAssistantLog("[jSipCallApp] tone 5 on " + outgoingId)) << assistantLog();
  EXPECT_TRUE(waitForLog("DovaSIPCallWrapper::OnSendDTMFResult", 10s)) << log();
  ASSERT_TRUE(sendSipCall([&](pb::SIPCallReq& r) {
    r.set_callreqtype(pb::SIPCallReq::SIPCallReqType_UpdateAudioStatus);
    r.mutable_info()->set_callid(outgoingId);
    r.set_ismuteaudio(true);
  }));
  auto muted = waitFor(
      [](const Envelope& e) {
        return isNotification(e, pb::PTRequestProto::PT_SIP_CALL_CALL_AUDIO_STATUS) &&
               e.ptnotification().sipcallaudiostatus().ismuted();
      },
      20s);
  EXPECT_TRUE(muted) << log() << assistantLog();

  // The controller hangs up: the module ends the call, and the line is free again.
  ASSERT_TRUE(sendSipCall([&](pb::SIPCallReq& r) {
    r.set_callreqtype(pb::SIPCallReq::SIPCallReqType_ResopnseCall);
    r.set_callaction(pb::SIPCallReq::SIPCallAction_Hangup);
    r.mutable_info()->set_callid(outgoingId);
  }));
  auto ended = callEnded();
  ASSERT_TRUE(ended) << log() << assistantLog();
  EXPECT_EQ(ended->ptnotification().sipcallterminated().info().callid(), outgoingId);
  EXPECT_EQ(ended->ptnotification().sipcallterminated().reason(),
            pb::SIPCallTerminatedNot::SIPCallTerminateReason_ByLocal);
  EXPECT_TRUE(waitForAssistantLog("[jSipCallApp] call " + outgoingId + " ended, reason 1")) << assistantLog();

  // Another speaker chosen on the controller becomes the line's.
  Envelope select;
  select.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
  select.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_SET_DEVICE);
  auto* setting = select.mutable_ptrequest()->mutable_setmedia()->mutable_setting();
  setting->set_devicetype(pb::MediaDeviceSetting::SPEAKER);
  setting->set_operationtype(pb::MediaDeviceSetting::SELECT_DEVICE);
  setting->set_deviceid("spk-tv");
  setting->set_devicename("TV Speaker");
  ASSERT_TRUE(touch_->send(select));
  EXPECT_TRUE(waitForAssistantLog("[jSipCallApp] audio: speaker TV Speaker")) << log() << assistantLog();

  // The engine's own line took no part.
  EXPECT_EQ(log().find("[SimEngine] SIP registration of 1001 succeeded"), std::string::npos);
  EXPECT_EQ(log().find("[SimEngine] SIP call sim-sip-call-"), std::string::npos);
  EXPECT_EQ(log().find(kSipPassword), std::string::npos) << "the SIP password is never logged";
  EXPECT_EQ(assistantLog().find(kSipPassword), std::string::npos) << "the SIP password is never logged";
}

}  // namespace
