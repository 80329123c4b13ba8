// The real host on the demo scenario with a SIP registrar added: once signed in the room learns its
// service address, registers the web portal's SIP account, and a scripted caller rings it. A paired
// touch controller hears of the call, answers it, and the call is established; the SIP password never
// reaches the room's log.
#include <gtest/gtest.h>
#include <json/json.h>
#include <signal.h>

#include <fstream>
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

class HostSipCallTest : public room::test::DemoRoomFixture {
 protected:
  void TearDown() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      EXPECT_EQ(wait(pid_), 0);
    }
    DemoRoomFixture::TearDown();
  }

  // The demo scenario with the room's SIP registrar and a caller who rings 12 s after the engine
  // starts (or, should the line not be registered by then, as soon as it is).
  std::string scenarioWithRegistrar() {
    std::ifstream in(room::test::besideThisProgram(HOST_DEMO_SCENARIO_NAME));
    Json::Value root;
    Json::CharReaderBuilder reader;
    std::string errors;
    EXPECT_TRUE(Json::parseFromStream(reader, in, &root, &errors)) << errors;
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
    const std::string path = folder_ + "/scenario.json";
    std::ofstream(path) << Json::writeString(Json::StreamWriterBuilder(), root);
    return path;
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

  pid_t pid_ = -1;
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

}  // namespace
