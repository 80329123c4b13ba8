// The real host with its SIP line through the room assistant: what the SIP module reports besides the
// calls themselves (its service status, the speaker volume it took, the mailbox, the audio devices, a
// call's media, talk state and sound quality) reaches the host, which logs it; after a call the host
// asks the line for the call session's summary, and when the computer wakes it tells the line, which
// resumes and has its audio turned on again. An assistant killed behind the host's back is started
// again, and its line is asked to upload the exception memory log. The line's far end, played from the
// scenario through the far-end channel to the SIP module, hands the room's call over to another party
// and changes the room's shared line's calls; the room follows with its call, and the line's own
// failures (an operation the far end refused, its audio device lost) reach the host and the room. What
// the host asks of the line for itself (a call turned into a meeting, calls merged, a shared line's call
// picked up, the line's settings), played from the scenario, is answered through the bridge and logged
// by the host.
#include <gtest/gtest.h>
#include <json/json.h>
#include <signal.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "jovobox_control.pb.h"
#include "tests/host/demo_room_fixture.h"
#include "tests/support/live_input_writer.h"

namespace assistant_line_test {

using namespace std::chrono_literals;

namespace pb = us::dova::virodizazare;
using Envelope = room::test::ControllerTestClient::Envelope;

constexpr const char* kLine = "[ViroDizazare SIP line] ";

bool isNotification(const Envelope& e, pb::PTRequestProto::PtEvent code) {
  return e.messagetype() == pb::ViroDizazareMessage::PT_NOTIFICATION && e.ptnotification().eventtype() == code;
}

class HostAssistantLineTest : public room::test::DemoRoomHostFixture {
 protected:
  std::string assistantLog() {
    return platform::readSmallFile(folder_ + "/logs/ZeduzadRoomsAssistant.log", 16 << 20).value_or("");
  }
  bool waitForLine(const std::string& text, std::chrono::seconds limit = 20s) {
    return waitForLog(kLine + text, limit);
  }
  std::optional<Envelope> waitFor(const std::function<bool(const Envelope&)>& match, std::chrono::seconds timeout) {
    return room_.waitFor(*touch_, match, timeout);
  }
  bool sendSipCall(const std::function<void(pb::SIPCallReq&)>& fill) {
    Envelope e;
    e.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
    e.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_SIP_CALL);
    fill(*e.mutable_ptrequest()->mutable_sipcall());
    room_.from = room_.heard.size();
    return touch_->send(e);
  }

  // The room's phone on a line through the assistant that registers with the service.
  static void onARegisteredLine(Json::Value& root) {
    root["hostPhone"]["throughAssistant"] = true;
    Json::Value& sip = root["sip"];
    sip["server"] = "sip.example.com";
    sip["userName"] = "1001";
    sip["password"] = "line-secret";
    sip["registerMs"] = 300;
  }
  // The same, and a call from +1 555 0142 at 00:12.
  static void onARegisteredLineWithACall(Json::Value& root) {
    onARegisteredLine(root);
    Json::Value call;
    call["at"] = "00:12";
    call["type"] = "sipIncomingCall";
    call["from"] = "+1 555 0142";
    root["events"].append(call);
  }

  // The room on a registered line through the assistant, with the scenario's far-end `events` after a
  // call from +1 555 0142 at 00:12 that a paired controller answers; the call's id, "" when it failed.
  // The demo room's first booking, which it would start by itself 40 s after loading and so end the
  // call, is moved past the run: on a busy machine the far end's events come late, not the booking.
  std::string answeredCall(const std::vector<Json::Value>& events) {
    const std::string scenario = demoScenarioWith([&](Json::Value& root) {
      for (Json::Value& booking : root["calendar"]) {
        if (booking.isMember("startsInSeconds")) booking["startsInSeconds"] = 3600;
      }
      onARegisteredLineWithACall(root);
      for (const auto& e : events) root["events"].append(e);
    });
    pid_ = start({"--scenario", scenario, "--run-seconds", "150"});
    if (pid_ <= 0) return {};
    if (!waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) return {};
    touch_ = pairTouchController();
    if (!touch_) return {};
    auto incoming =
        waitFor([](const Envelope& e) { return isNotification(e, pb::PTRequestProto::PT_SIP_CALL_INCOMING_CALL); }, 40s);
    if (!incoming) return {};
    const std::string callId = incoming->ptnotification().sipcallincoming().info().callid();
    sendSipCall([&](pb::SIPCallReq& r) {
      r.set_callreqtype(pb::SIPCallReq::SIPCallReqType_ResopnseCall);
      r.set_callaction(pb::SIPCallReq::SIPCallAction_Accept);
      r.mutable_info()->set_callid(callId);
    });
    return waitForLine("media of call " + callId + ": status 1") ? callId : std::string();
  }
  static Json::Value event(const char* at, const char* type, const std::map<std::string, Json::Value>& fields) {
    Json::Value e;
    e["at"] = at;
    e["type"] = type;
    for (const auto& [key, value] : fields) e[key] = value;
    return e;
  }
  // The call status the controller hears next for the call, with the peer number and name given.
  std::optional<Envelope> statusOf(const std::string& callId, pb::SIPCallStatusChangeNot::SIPCallStatus status,
                                   const std::string& number, std::chrono::seconds timeout = 40s) {
    return waitFor(
        [&](const Envelope& e) {
          if (!isNotification(e, pb::PTRequestProto::PT_SIP_CALL_CALL_STATUS)) return false;
          const auto& n = e.ptnotification().sipcallstatuschange();
          return n.sipcallstatus() == status && n.info().callid() == callId && n.info().peernumber() == number;
        },
        timeout);
  }

  std::unique_ptr<room::test::ControllerTestClient> touch_;
  room::test::HeardFromRoom room_;
};

TEST_F(HostAssistantLineTest, TheLinesOwnReportsReachTheHostAndTheHostKeepsTheLineInformed) {
  const std::string scenario = demoScenarioWith([](Json::Value& root) {
    onARegisteredLineWithACall(root);
    root["hostPhone"]["speakerVolume"] = 40;
  });
  pid_ = start({"--scenario", scenario, "--run-seconds", "120"});
  ASSERT_GT(pid_, 0);

  // The line's own reports at start: the speaker volume the host set, its service status once
  // registered, its mailbox and the audio devices it was given.
  EXPECT_TRUE(waitForLine("the line's speaker volume is now 40", 30s)) << log() << assistantLog();
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();
  touch_ = pairTouchController();
  ASSERT_NE(touch_, nullptr);
  EXPECT_TRUE(waitForLine("service status 6", 30s)) << log() << assistantLog();
  EXPECT_TRUE(waitForLine("mailbox active")) << log() << assistantLog();
  EXPECT_TRUE(waitForLine("mailbox messages 0 -> 0, none waiting")) << log();
  EXPECT_TRUE(waitForLine("audio device 1: information 0")) << log() << assistantLog();

  // A call rings and the controller answers: its media flows, the room talks, the sound is rated.
  auto incoming =
      waitFor([](const Envelope& e) { return isNotification(e, pb::PTRequestProto::PT_SIP_CALL_INCOMING_CALL); }, 40s);
  ASSERT_TRUE(incoming) << log() << assistantLog();
  const std::string callId = incoming->ptnotification().sipcallincoming().info().callid();
  ASSERT_TRUE(sendSipCall([&](pb::SIPCallReq& r) {
    r.set_callreqtype(pb::SIPCallReq::SIPCallReqType_ResopnseCall);
    r.set_callaction(pb::SIPCallReq::SIPCallAction_Accept);
    r.mutable_info()->set_callid(callId);
  }));
  EXPECT_TRUE(waitForLine("media of call " + callId + ": status 1")) << log() << assistantLog();
  EXPECT_TRUE(waitForLine("the room is talking")) << log();
  EXPECT_TRUE(waitForLine("sound quality 1")) << log();

  // The controller hangs up: the media stops, the room no longer talks, and the host asks for the
  // call session's summary, which the line answers.
  ASSERT_TRUE(sendSipCall([&](pb::SIPCallReq& r) {
    r.set_callreqtype(pb::SIPCallReq::SIPCallReqType_ResopnseCall);
    r.set_callaction(pb::SIPCallReq::SIPCallAction_Hangup);
    r.mutable_info()->set_callid(callId);
  }));
  EXPECT_TRUE(waitForLine("media of call " + callId + ": status 0")) << log() << assistantLog();
  EXPECT_TRUE(waitForLine("the room stopped talking")) << log();
  EXPECT_TRUE(waitForLine("call session summary {\"calls\":0}")) << log() << assistantLog();
}

// The line's audio configuration carries the microphone's processing as the room's engine holds it:
// when the line registers, and again each time a controller changes the processing. The SIP module
// logs what it was given.
TEST_F(HostAssistantLineTest, TheLinesAudioCarriesTheMicrophonesProcessingAsTheEngineHoldsIt) {
  const std::string scenario = demoScenarioWith([](Json::Value& root) { onARegisteredLine(root); });
  pid_ = start({"--scenario", scenario, "--run-seconds", "120"});
  ASSERT_GT(pid_, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();
  touch_ = pairTouchController();
  ASSERT_NE(touch_, nullptr);
  auto moduleGot = [&](const std::string& processing) {
    return waitUntil([&] { return assistantLog().find("; " + processing) != std::string::npos; }, 30s);
  };
  // The engine's own state at start: gain control, echo cancellation, noise suppression (mode 4) and
  // the high-pass filter on, reverberation processing off.
  EXPECT_TRUE(moduleGot("AGC 1, AEC 1, NS 1, high-pass 1, HRR 0")) << log() << assistantLog();

  const struct {
    const char* what;
    pb::MediaDeviceSetting::OperationTypeEnum operation;
    std::function<void(pb::MediaDeviceSetting&)> fill;
    const char* processing;  // what the module is given next
  } cases[] = {
      {"reverberation processing on", pb::MediaDeviceSetting::HIGH_REVERBERATION_ROOM,
       [](pb::MediaDeviceSetting& s) { s.set_highreverberationroomon(true); },
       "AGC 1, AEC 1, NS 1, high-pass 1, HRR 1"},
      {"noise suppression off", pb::MediaDeviceSetting::DISABLE_SUPPRESS_NOISE,
       [](pb::MediaDeviceSetting& s) { s.set_issuppressnoisedisable(true); }, "AGC 1, AEC 1, NS 0, high-pass 1, HRR 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Envelope e;
    e.set_messagetype(pb::ViroDizazareMessage::PT_REQUEST);
    e.mutable_ptrequest()->set_eventtype(pb::PTRequestProto::PT_SET_DEVICE);
    auto* setting = e.mutable_ptrequest()->mutable_setmedia()->mutable_setting();
    setting->set_devicetype(pb::MediaDeviceSetting::MICROPHONE);
    setting->set_operationtype(c.operation);
    c.fill(*setting);
    ASSERT_TRUE(touch_->send(e));
    EXPECT_TRUE(moduleGot(c.processing)) << log() << assistantLog();
  }
}

// A person changes the speaker and the microphone's gain control in the settings window: the line's
// audio configuration follows the engine each time, as it does after a controller's change. The clicks
// come through the live input once the line has its first configuration; the SIP module logs what it
// was given.
TEST_F(HostAssistantLineTest, ThePersonsChangesInTheSettingsWindowReachTheLinesAudio) {
  const std::string input = folder_ + "/input";
  const std::string scenario = demoScenarioWith([](Json::Value& root) {
    onARegisteredLine(root);
    // No booking brings its countdown, and no invitation its call window, over the settings window.
    root["calendar"] = Json::Value(Json::arrayValue);
    root["events"] = Json::Value(Json::arrayValue);
    Json::Value& audio = root["audio"];
    for (const auto& [id, name] :
         {std::pair{"mic-table", "Table Microphone"}, std::pair{"mic-ceiling", "Ceiling Mic"}}) {
      Json::Value device;
      device["id"] = id;
      device["name"] = name;
      audio["microphones"].append(device);
    }
    for (const auto& [id, name] : {std::pair{"spk-tv", "TV Speaker"}, std::pair{"spk-bar", "Sound Bar"}}) {
      Json::Value device;
      device["id"] = id;
      device["name"] = name;
      audio["speakers"].append(device);
    }
    audio["audioParams"] = true;
    root["events"].append(hostNoticeAt("00:10", "openSettings", 1));
  });
  pid_ = start({"--scenario", scenario, "--input", input, "--run-seconds", "300"});
  ASSERT_GT(pid_, 0);
  auto moduleGot = [&](const std::string& configuration) {
    return waitUntil([&] { return assistantLog().find("[jSipCallApp] audio: " + configuration) != std::string::npos; },
                     30s);
  };
  ASSERT_TRUE(moduleGot("speaker TV Speaker, microphone Table Microphone; AGC 1, AEC 1, NS 1, high-pass 1, HRR 0"))
      << log() << assistantLog();
  ASSERT_TRUE(waitForLog("[SimEngine] the settings dialog reports UI command 26, text \"audio\"", 30s)) << log();

  const struct {
    const char* click;          // the person's click, as the live input takes it
    const char* configuration;  // what the module is given next
  } cases[] = {
      {R"({"type": "pointer", "action": "click", "view": "agcBox"})",
       "speaker TV Speaker, microphone Table Microphone; AGC 0, AEC 1, NS 1, high-pass 1, HRR 0"},
      {R"({"type": "pointer", "action": "click", "view": "speakerPopUp", "item": "Sound Bar"})",
       "speaker Sound Bar, microphone Table Microphone; AGC 0, AEC 1, NS 1, high-pass 1, HRR 0"},
      {R"({"type": "pointer", "action": "click", "view": "agcBox"})",
       "speaker Sound Bar, microphone Table Microphone; AGC 1, AEC 1, NS 1, high-pass 1, HRR 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.click);
    ASSERT_TRUE(room::test::LiveInputWriter::sendOnce(input, std::string(c.click) + "\n"));
    EXPECT_TRUE(moduleGot(c.configuration)) << log() << assistantLog();
  }
}

// The computer sleeps and wakes: the host tells the line, which resumes on the room's address and
// registers again, and turns the line's audio back on.
TEST_F(HostAssistantLineTest, AfterTheComputerWakesTheLineResumesAndItsAudioIsOn) {
  const std::string scenario = demoScenarioWith([](Json::Value& root) {
    onARegisteredLine(root);
    Json::Value sleep;
    sleep["at"] = "00:20";
    sleep["type"] = "systemSleep";
    sleep["seconds"] = 1;
    root["events"].append(sleep);
  });
  pid_ = start({"--scenario", scenario, "--run-seconds", "120"});
  ASSERT_GT(pid_, 0);
  ASSERT_TRUE(waitForLine("service status 6", 40s)) << log() << assistantLog();
  EXPECT_EQ(assistantLog().find("[jSipCallApp] resumed"), std::string::npos) << "no resume before the computer slept";

  ASSERT_TRUE(waitUntil([&] { return assistantLog().find("[jSipCallApp] resumed, state 1") != std::string::npos; },
                        40s))
      << log() << assistantLog();
  EXPECT_TRUE(waitUntil([&] { return assistantLog().find("[jSipCallApp] audio enabled") != std::string::npos; }, 20s))
      << assistantLog();
  EXPECT_TRUE(waitForLine("line audio switched, result 0")) << log();
  // The line registered again after the wake: the host hears its status a second time.
  EXPECT_TRUE(waitUntil([&] { return occurrences(log(), std::string(kLine) + "service status 6") >= 2; }, 20s))
      << log();
}

// A call pushed while the room is on a call is not kept waiting: the host lets it go through the line
// (busy), and the SIP module tells the service so.
TEST_F(HostAssistantLineTest, ACallPushedWhileTheRoomIsOnACallIsLetGo) {
  const std::string scenario = demoScenarioWith([](Json::Value& root) {
    onARegisteredLine(root);
    for (const auto& [at, from] : {std::pair{"00:12", "+1 555 0142"}, std::pair{"00:25", "+1 555 0177"}}) {
      Json::Value call;
      call["at"] = at;
      call["type"] = "sipIncomingCall";
      call["from"] = from;
      root["events"].append(call);
    }
  });
  pid_ = start({"--scenario", scenario, "--run-seconds", "120"});
  ASSERT_GT(pid_, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();
  touch_ = pairTouchController();
  ASSERT_NE(touch_, nullptr);
  auto incoming =
      waitFor([](const Envelope& e) { return isNotification(e, pb::PTRequestProto::PT_SIP_CALL_INCOMING_CALL); }, 40s);
  ASSERT_TRUE(incoming) << log();
  const std::string callId = incoming->ptnotification().sipcallincoming().info().callid();
  ASSERT_TRUE(sendSipCall([&](pb::SIPCallReq& r) {
    r.set_callreqtype(pb::SIPCallReq::SIPCallReqType_ResopnseCall);
    r.set_callaction(pb::SIPCallReq::SIPCallAction_Accept);
    r.mutable_info()->set_callid(callId);
  }));
  ASSERT_TRUE(waitForLine("media of call " + callId + ": status 1")) << log();

  // The second caller's push is let go while the first call lasts.
  EXPECT_TRUE(waitForLine("releasing the call push-2 from +1 555 0177: the room is busy", 30s)) << log();
  EXPECT_TRUE(waitUntil(
      [&] { return assistantLog().find("[jSipCallApp] pushed call push-2 released, action 1") != std::string::npos; },
      20s))
      << assistantLog();
  EXPECT_EQ(assistantLog().find("[jSipCallApp] call sipcall-2"), std::string::npos) << "the second call never rang";
}

// The assistant dies without a word (killed here, as a crash would end it): the host starts it again,
// configures the new line and asks it to upload its exception memory log, which the SIP module sends.
// An assistant that started normally is never asked.
TEST_F(HostAssistantLineTest, AfterTheAssistantDiesTheNewLineUploadsItsExceptionMemoryLog) {
  const std::string scenario = demoScenarioWith([](Json::Value& root) { root["hostPhone"]["throughAssistant"] = true; });
  pid_ = start({"--scenario", scenario, "--run-seconds", "120"});
  ASSERT_GT(pid_, 0);
  ASSERT_TRUE(waitForLine("the line's speaker volume is now 40", 30s)) << log() << assistantLog();
  EXPECT_EQ(log().find("exception memory log"), std::string::npos) << "a first start asks for no upload";
  EXPECT_EQ(log().find("memory log jSipCallApp-memory.log is uploaded"), std::string::npos);

  static const std::string kStarted = "[AssistantServer] assistant started: pid ";
  const std::string text = log();
  const auto at = text.find(kStarted);
  ASSERT_NE(at, std::string::npos) << text;
  const pid_t assistant = std::stoi(text.substr(at + kStarted.size()));
  ASSERT_GT(assistant, 0);
  ASSERT_EQ(::kill(assistant, SIGKILL), 0);

  EXPECT_TRUE(waitForLine("the assistant ended unexpectedly: the line uploads its exception memory log", 40s))
      << log();
  EXPECT_TRUE(waitForLine("the line's memory log jSipCallApp-memory.log is uploaded")) << log() << assistantLog();
  // The new line was configured as the first one was.
  EXPECT_TRUE(waitUntil([&] { return occurrences(log(), std::string(kLine) + "the line's speaker volume is now 40") >= 2; },
                        20s))
      << log();
}

// The far end of the room's call hands the room over to another party: the room keeps its call, now
// with the new party, and the controller hears so; hanging up ends the call the line knows by its new id.
TEST_F(HostAssistantLineTest, AFarEndHandsTheCallOverAndTheRoomTalksToTheNewParty) {
  const std::string callId = answeredCall({event("00:20", "sipNewTransfer", {{"to", "+1 555 0199"}, {"fromName", "Reception"}})});
  ASSERT_FALSE(callId.empty()) << log() << assistantLog();
  auto status = statusOf(callId, pb::SIPCallStatusChangeNot::SIPCallStatus_InCall, "+1 555 0199", 60s);
  ASSERT_TRUE(status) << log() << assistantLog();
  EXPECT_TRUE(waitUntil([&] { return assistantLog().find("[jSipCallApp] call sipcall-1 handed over to +1 555 0199 as sipcall-2") != std::string::npos; }, 5s))
      << assistantLog();

  ASSERT_TRUE(sendSipCall([&](pb::SIPCallReq& r) {
    r.set_callreqtype(pb::SIPCallReq::SIPCallReqType_ResopnseCall);
    r.set_callaction(pb::SIPCallReq::SIPCallAction_Hangup);
    r.mutable_info()->set_callid(callId);
  }));
  auto ended = waitFor(
      [&](const Envelope& e) {
        return isNotification(e, pb::PTRequestProto::PT_SIP_CALL_CALL_TERMINATED) &&
               e.ptnotification().sipcallterminated().info().callid() == callId;
      },
      30s);
  ASSERT_TRUE(ended) << log() << assistantLog();
  EXPECT_EQ(ended->ptnotification().sipcallterminated().info().peernumber(), "+1 555 0199");
  // The assistant's line may reach its log after its report has reached the controller.
  EXPECT_TRUE(waitUntil(
      [&] { return assistantLog().find("[jSipCallApp] call sipcall-2 ended, reason 1") != std::string::npos; }, 10s))
      << assistantLog();
}

// The line fails by itself during the room's call: its far end refuses an operation on the call, and
// it loses its audio device. The SIP module reports both through the assistant's bridge, the host hears
// them, and the room hears them of its own call.
TEST_F(HostAssistantLineTest, TheLinesOwnFailuresReachTheHostAndTheRoomThroughTheAssistant) {
  const std::string callId =
      answeredCall({event("00:20", "sipLineReport", {{"report", "remoteOperationFailed"}, {"reason", 5}}),
                    event("00:21", "sipLineReport", {{"report", "audioDeviceFailed"}, {"reason", 7}})});
  ASSERT_FALSE(callId.empty()) << log() << assistantLog();
  EXPECT_TRUE(waitForLine("operation on call sipcall-1 failed, reason 5", 40s)) << log() << assistantLog();
  EXPECT_TRUE(waitForLine("audio device failed, reason 7", 20s)) << log() << assistantLog();
  EXPECT_TRUE(waitForLog("onCallRemoteOperationFail:failReason:] callID = " + callId + ", reason = 5", 10s)) << log();
  EXPECT_TRUE(waitForLog("DovaSIPCallWrapper::OnAudioDeviceFailed", 10s)) << log();
  const std::string assistant = assistantLog();
  EXPECT_NE(assistant.find("SendOnSIPCallOperationFailNotification], callID is sipcall-1, failReason is 5"),
            std::string::npos)
      << assistant;
  EXPECT_NE(assistant.find("SendOnSIPCallAudioDeviceFailNotification], failReason is 7"), std::string::npos)
      << assistant;
}

// The room's shared line records the room's call: the party as the phone system names it, then the
// call held; the room's call follows, and the controller hears each state with the party.
TEST_F(HostAssistantLineTest, TheSharedLinesRecordOfTheRoomsCallGivesItsPartyAndItsHold) {
  const std::string callId = answeredCall(
      {event("00:18", "sipLineCall",
             {{"kind", "created"}, {"lineCallId", "line-1"}, {"roomCall", true}, {"from", "+1 555 0142"},
              {"fromName", "Lobby desk"}, {"owner", "1001"}, {"ownerName", "Aurora"}, {"status", 28}}),
       event("00:24", "sipLineCall", {{"kind", "updated"}, {"lineCallId", "line-1"}, {"status", 30}})});
  ASSERT_FALSE(callId.empty()) << log() << assistantLog();
  auto named = waitFor(
      [&](const Envelope& e) {
        return isNotification(e, pb::PTRequestProto::PT_SIP_CALL_CALL_STATUS) &&
               e.ptnotification().sipcallstatuschange().info().peerdisplaynumber() == "Lobby desk";
      },
      60s);
  ASSERT_TRUE(named) << log();
  EXPECT_EQ(named->ptnotification().sipcallstatuschange().info().callid(), callId);
  auto held = statusOf(callId, pb::SIPCallStatusChangeNot::SIPCallStatus_Hold, "+1 555 0142", 30s);
  EXPECT_TRUE(held) << log() << assistantLog();
}

// The room's call on the shared line is merged into another phone's call there, then that call ends:
// the room's call goes on with the other call's party, then ends from the far side, and the line lets
// the room's leg go.
TEST_F(HostAssistantLineTest, TheRoomsCallFollowsTheSharedLineThroughAMergeAndItsEnd) {
  const std::string callId = answeredCall(
      {event("00:17", "sipLineCall", {{"kind", "created"}, {"lineCallId", "line-1"}, {"roomCall", true}, {"status", 28}}),
       event("00:18", "sipLineCall",
             {{"kind", "created"}, {"lineCallId", "line-2"}, {"from", "+1 555 0300"}, {"fromName", "Bridge"},
              {"owner", "1002"}, {"status", 28}}),
       event("00:22", "sipLineCall", {{"kind", "merged"}, {"lineCallId", "line-1"}, {"to", "line-2"}}),
       event("00:28", "sipLineCall", {{"kind", "terminated"}, {"lineCallId", "line-2"}})});
  ASSERT_FALSE(callId.empty()) << log() << assistantLog();
  auto merged = statusOf(callId, pb::SIPCallStatusChangeNot::SIPCallStatus_InCall, "+1 555 0300", 60s);
  ASSERT_TRUE(merged) << log() << assistantLog();
  auto ended = waitFor(
      [&](const Envelope& e) {
        return isNotification(e, pb::PTRequestProto::PT_SIP_CALL_CALL_TERMINATED) &&
               e.ptnotification().sipcallterminated().info().callid() == callId;
      },
      30s);
  ASSERT_TRUE(ended) << log() << assistantLog();
  EXPECT_EQ(ended->ptnotification().sipcallterminated().reason(), pb::SIPCallTerminatedNot::SIPCallTerminateReason_ByRemote);
  EXPECT_TRUE(waitUntil([&] { return assistantLog().find("[jSipCallApp] call " + callId + " ended, reason 1") != std::string::npos; }, 10s))
      << assistantLog();
}

// The host's own requests of its line, during the room's call (sipcall-1, the line's first): each is
// answered through the assistant's bridge as the SIP module acts, and the host logs what it hears. The
// settings answer with the module's result and the value asked (3: a key the bridge hands on without a
// result); turning the call into a meeting has the line ask the host to join it and ends the room's call.
TEST_F(HostAssistantLineTest, TheHostsOwnRequestsOfItsLineAreAnsweredThroughTheAssistant) {
  using Fields = std::map<std::string, Json::Value>;
  auto setting = [](const char* key, const char* value) {
    return Fields{{"request", "setting"}, {"key", key}, {"value", value}};
  };
  const struct {
    const char* at;
    Fields request;
    std::vector<std::string> heard;  // by the host, in its log
    std::string module = {};         // what the SIP module logs it was asked, where no answer tells
  } cases[] = {
      {"00:17", setting("sipcall.key.set.speaker.mute_status", "1"),
       {"setting sipcall.key.set.speaker.mute_status answered 1, result 0", "the line's speaker is muted"}},
      {"00:18", setting("sipcall.key.get.speaker.mute_status", ""),
       {"setting sipcall.key.get.speaker.mute_status answered 1, result 0"}},
      {"00:19", setting("sipcall.key.start.recording", "sipcall-1"),
       {"setting sipcall.key.start.recording answered sipcall-1, result 0", "recording of call sipcall-1: status 1"}},
      {"00:20", setting("sipcall.key.stop.recording", "sipcall-1"),
       {"setting sipcall.key.stop.recording answered sipcall-1, result 0", "recording of call sipcall-1: status 0"}},
      {"00:21", setting("sipcall.key.inbound.call.duplicate.check", "push-1"),
       {"setting sipcall.key.inbound.call.duplicate.check answered push-1, result 0"}},
      {"00:21", setting("sipcall.ios.key.resume.to.suspend", "now"),
       {"setting sipcall.ios.key.resume.to.suspend answered now, result 0"}},
      {"00:22", setting("sipcall.key.stop.play.sound.file", "7"),
       {"setting sipcall.key.stop.play.sound.file answered 7, result 1"}},  // no such sound
      {"00:22", setting("sipcall.key.stay.on.phone", "1"), {"setting sipcall.key.stay.on.phone answered 1, result 3"},
       "[jSipCallApp] stays on the phone: 1"},
      {"00:23", setting("sipcall.key.switch.line", "line-2"),
       {"setting sipcall.key.switch.line answered line-2, result 3"}, "[jSipCallApp] switched to line line-2"},
      {"00:24", {{"request", "pickUpLineCall"}, {"lineCallId", "line-7"}, {"number", "+1 555 0300"}},
       {"picking up the shared line's call line-7: result 0, call sipcall-2", "media of call sipcall-2: status 1"}},
      {"00:27", {{"request", "mergeCalls"}, {"to", "sipcall-2"}},
       {"merging calls sipcall-1 and sipcall-2: result 0",
        "the merged calls are held by call sipcall-2 instead of sipcall-1: result 0"}},
      {"00:30", {{"request", "upgradeToMeeting"}, {"meetingNumber", Json::Int64(81234567890)}, {"password", "Zq-71x"}},
       {"the line asks the host to join meeting 81234567890 for call sipcall-1, with its password"}},
  };
  std::vector<Json::Value> events;
  for (const auto& c : cases) events.push_back(event(c.at, "sipLineRequest", c.request));
  const std::string callId = answeredCall(events);
  ASSERT_EQ(callId, "sipcall-1") << log() << assistantLog();

  for (const auto& c : cases) {
    for (const std::string& line : c.heard) {
      EXPECT_TRUE(waitForLine(line, 40s)) << c.request.at("request").asString() << ": " << line << "\n" << log()
                                          << assistantLog();
    }
    if (!c.module.empty()) {
      EXPECT_TRUE(waitUntil([&] { return assistantLog().find(c.module) != std::string::npos; }, 20s))
          << c.module << "\n" << assistantLog();
    }
  }
  // The call that became a meeting ends for the room.
  auto ended = waitFor(
      [&](const Envelope& e) {
        return isNotification(e, pb::PTRequestProto::PT_SIP_CALL_CALL_TERMINATED) &&
               e.ptnotification().sipcallterminated().info().callid() == callId;
      },
      30s);
  EXPECT_TRUE(ended) << log() << assistantLog();
  EXPECT_EQ(log().find("Zq-71x"), std::string::npos) << "the meeting's password is not logged";
  EXPECT_EQ(assistantLog().find("Zq-71x"), std::string::npos);
}

}  // namespace assistant_line_test
