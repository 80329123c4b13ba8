// The SIP-call and audio-configuration bridge on a recording SIP module, with its answers read by the
// host's server over the real channel.

#include "assistant/sip_call_service.h"

#include <gtest/gtest.h>

#include "assistant/messages/assistant_messages.h"
#include "platform/baseutil/mem_log_file.h"
#include "support/fake_sip_call_app.h"
#include "support/log_capture.h"
#include "tests/assistant/assistant_channel_fixture.h"

namespace room::test {
namespace {

// Puts the service between a recording module, reached through the message queue, and the host's
// server at the far end of the channel. A test calls a request handler or a sink method directly,
// then checks sip.calls for what the module was asked and answer() for what the server received.
class SipCallServiceTest : public AssistantChannelTest {
 protected:
  void SetUp() override {
    AssistantChannelTest::SetUp();
    // Registering only makes the module findable. The service links to it later, on a
    // set-key-value request, so tests can also look at the unlinked state.
    mq.RegisterClient(&sip.queueClient());
    KitMQ_SetService(&mq);
    memoryLog()->clear();
    service = std::make_unique<DovaSIPCallService>(client.get());
    ASSERT_TRUE(connect());
  }
  void TearDown() override {
    // The service goes first: it holds the client as a raw pointer, and its destructor still
    // reaches into the module to unhook itself.
    service.reset();
    KitMQ_SetService(nullptr);
    AssistantChannelTest::TearDown();
  }
  static mvx::mem_log_file* memoryLog() { return mvx::mem_log_file::instance(DovaSIPCallService::kMemoryLogBytes); }
  // Looks the module up through the set-key-value request, as the room's first request does.
  void linkModule() {
    // Counting first makes the wait below end on the answer to this request, not on one that was
    // already there.
    const size_t before = receivedOf(CMXMBMessage_Assistant_SIP_CallSetKeyValueResponse::kNumber).size();
    service->HandleSIPCallSetKeyValueRequest("sipcall.key.hangup.all.calls", "");
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_TRUE(service->hasModule());
    ASSERT_TRUE(pumpUntil(
        [&] { return receivedOf(CMXMBMessage_Assistant_SIP_CallSetKeyValueResponse::kNumber).size() > before; }));
    received.clear();  // later answers count from here
    // Linking itself records AddStatusListener and SetSink; clearing them lets tests compare just
    // their own calls.
    sip.calls.clear();
  }
  // Waits for message number n of its type, counted from 1 since received was last cleared. The
  // function returns a value, so ASSERT cannot be used here: on failure the test is marked failed
  // and m comes back as it stands.
  template <typename Message>
  Message answer(size_t n = 1) {
    Message m;
    EXPECT_TRUE(waitFor(m, n)) << Message::kPackage;
    return m;
  }

  // Members are destroyed in reverse order, so the service and the queue that knows this module's
  // client go before the module.
  FakeSipCallApp sip;
  Kit::CKitMessageQueueService mq;
  std::unique_ptr<DovaSIPCallService> service;
};

TEST_F(SipCallServiceTest, AMuteRequestBeforeAnyConfigurationDoesNotLookTheModuleUp) {
  LogCapture log;
  // A mute request logs and gives up when no module is linked; it does not start the lookup
  // itself.
  service->HandleSIPMuteCallRequest(1);
  EXPECT_EQ(sip.lookups, 0);
  EXPECT_TRUE(sip.calls.empty());
  EXPECT_TRUE(log.contains("DovaSIPCallService::MuteCall, sipApp is Null"));
}

TEST_F(SipCallServiceTest, SetKeyValueAsTheFirstRequestLinksTheModuleAndServesTheKey) {
  service->HandleSIPCallSetKeyValueRequest("sipcall.key.set.speaker.volume", "42");
  // The order matters: the listener and the sink are hooked up first, then the very same request
  // is served.
  EXPECT_EQ(sip.calls, (std::vector<std::string>{"AddStatusListener", "SetSink", "SetSpeakerVolume 42"}));
  auto response = answer<CMXMBMessage_Assistant_SIP_CallSetKeyValueResponse>();
  EXPECT_EQ(response.Key(), "sipcall.key.set.speaker.volume");
  EXPECT_EQ(response.Value(), "42");
  EXPECT_EQ(response.Result(), 0);
  // A second request does not look the module up again.
  service->HandleSIPCallSetKeyValueRequest("sipcall.key.hangup.all.calls", "");
  // The count stays at 1 because the service keeps the module it found.
  EXPECT_EQ(sip.lookups, 1);
}

TEST_F(SipCallServiceTest, SetKeyValueKeysActAndAnswer) {
  linkModule();
  struct Case {
    std::string key, value;
    std::string call;  // the module call made, "" for none
    int32_t result;
    std::string answerValue;
  };
  // 5 differs from the 0 of a successful read and the 3 of an unknown key, so it shows up only
  // where the module's result is passed on.
  sip.result = 5;  // module results pass through unchanged
  // The two reads record no call and answer with the module's values, 37 and 1. Setting mute to
  // "3" reaches the module as 1, while the answer echoes "3". Recording passes 0 to start and 1 to
  // stop. Stay-on-phone and switch-line do reach the module, yet answer 3 and not 5.
  const Case cases[] = {
      {"sipcall.key.get.speaker.volume", "", "", 0, "37"},
      {"sipcall.key.get.speaker.mute_status", "", "", 0, "1"},
      {"sipcall.key.set.speaker.mute_status", "3", "SetSpeakerMute 1", 5, "3"},
      {"sipcall.key.start.recording", "call-1", "SetRecording call-1 0", 5, "call-1"},
      {"sipcall.key.stop.recording", "call-1", "SetRecording call-1 1", 5, "call-1"},
      {"sipcall.key.inbound.call.duplicate.check", "sid-9", "CheckInboundCallDuplicate sid-9", 5, "sid-9"},
      {"sipcall.ios.key.resume.to.suspend", "", "ResumeToSuspend", 5, ""},
      {"sipcall.key.stop.play.sound.file", "12", "StopPlaySoundFile 12", 5, "12"},
      {"sipcall.key.stay.on.phone", "yes", "StayOnPhone yes", 3, "yes"},
      {"sipcall.key.switch.line", "line-2", "SwitchLine line-2", 3, "line-2"},
      {"sipcall.key.not.a.key", "v", "", 3, "v"},
  };
  // The answers are not cleared between cases, so each case waits for the next number: the eleven
  // cases take 1 to 11, and the failed read below takes 12.
  size_t n = 0;
  for (const auto& c : cases) {
    sip.calls.clear();
    service->HandleSIPCallSetKeyValueRequest(c.key, c.value);
    EXPECT_EQ(sip.calls, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call}) << c.key;
    auto response = answer<CMXMBMessage_Assistant_SIP_CallSetKeyValueResponse>(++n);
    EXPECT_EQ(response.Key(), c.key);
    EXPECT_EQ(response.Result(), c.result) << c.key;
    EXPECT_EQ(response.Value(), c.answerValue) << c.key;
  }
  // When the module cannot give the volume, the answer is 3 and carries the request's own value
  // back.
  sip.speakerAnswers = false;
  service->HandleSIPCallSetKeyValueRequest("sipcall.key.get.speaker.volume", "x");
  auto failed = answer<CMXMBMessage_Assistant_SIP_CallSetKeyValueResponse>(++n);
  EXPECT_EQ(failed.Result(), 3);
  EXPECT_EQ(failed.Value(), "x");
}

TEST_F(SipCallServiceTest, AudioConfigurationIsCheckedBeforeItReachesTheModule) {
  linkModule();
  // Valid except that AGCOn is missing, so each case can put its own AGCOn in front and have that
  // as the only difference. MicID is a number and MicName a boolean on purpose, for the conversion
  // to text checked at the end.
  const std::string base =
      R"("AECOn":1,"NSOn":0,"HighPassOn":1,"HRROn":0,"NsNoiseLevel":3,"MicPickupRange":-2,"SpeakerID":"spk","SpeakerName":"Desk speaker","MicID":7,"MicName":true)";
  struct Case {
    std::string json;
    int32_t result;
    bool reachesModule;
  };
  // Result 2 means the configuration was refused. 4294967296 is 2 to the power of 32: cut down to
  // 32 bits it would become 0 and pass for a valid flag, so the range has to be checked before
  // narrowing.
  const Case cases[] = {
      {"{\"AGCOn\":1," + base + "}", 0, true},
      {"{\"AGCOn\":true," + base + "}", 2, false},                // a JSON boolean is not a flag
      {"{\"AGCOn\":-1," + base + "}", 2, false},                  // negative
      {"{\"AGCOn\":4294967296," + base + "}", 2, false},          // beyond 32 bits
      {"{\"AGCOn\":\"1\"," + base + "}", 2, false},               // a text
      {"{" + base + "}", 2, false},                               // missing
      {"{\"AGCOn\":1," + base + ",\"RingerID\":[1]}", 2, false},  // a device text that is an array
      {"[1,2,3]", 2, false},                                      // not an object
      {"\"text\"", 2, false},
      {"{\"AGCOn\":1,", 2, false},  // not JSON
      {"{\"AGCOn\":1,\"HRROn\":" + std::string(3000, '['), 2, false},  // nested deeper than any reader goes
      {"{\"AGCOn\":1," + base + "} {}", 2, false},                      // text after the configuration
      {"", 2, false},
      {std::string(70000, ' '), 2, false},  // far too large
  };
  size_t n = 0;
  for (const auto& c : cases) {
    sip.calls.clear();
    memoryLog()->clear();
    service->HandleAudioConfigureRequest(c.json);
    auto response = answer<CMXMBMessage_Assistant_Audio_Configure_Response>(++n);
    EXPECT_EQ(response.Result(), c.result) << c.json.substr(0, 80);
    EXPECT_EQ(sip.calls.size(), c.reachesModule ? 1u : 0u) << c.json.substr(0, 80);
    // The memory log gets a line exactly when the module is called; a refused configuration leaves
    // neither.
    EXPECT_EQ(memoryLog()->contents().empty(), !c.reachesModule) << c.json.substr(0, 80);
  }
  // Without a ringer the device texts that are there reach the module, numbers and booleans as text.
  sip.calls.clear();
  service->HandleAudioConfigureRequest("{\"AGCOn\":1," + base + "}");
  ASSERT_EQ(sip.calls.size(), 1u);
  // The five digits are AGCOn 1, AECOn 1, NSOn 0, HighPassOn 1 and HRROn 0. The two empty places
  // at the end of the brackets belong to the absent ringer, followed by noise level 3 and pickup
  // range -2.
  EXPECT_EQ(sip.calls[0], "SetAudioConfiguration 11010 [spk|Desk speaker|7|true||] 3 -2");
  EXPECT_NE(memoryLog()->contents().find(
                "DovaSIPCallService::HandleAudioConfigureRequest, AGCOn = 1, AECOn = 1, NSOn = 0, HighPassOn = 1, "
                "HRROn = 0, defaultSpeakerID = spk, defaultSpeakerName = Desk speaker, defaultMicID = 7, "
                "defaultMicName = true ns_noise_level 3 mic_pickup_range -2\n"),
            std::string::npos);
}

TEST_F(SipCallServiceTest, AudioConfigurationWithoutTheModuleAnswersThree) {
  // The configuration is well formed, so the answer is 3 for the missing module and not 2 for bad
  // input.
  service->HandleAudioConfigureRequest(
      R"({"AGCOn":1,"AECOn":1,"NSOn":1,"HighPassOn":1,"HRROn":1,"NsNoiseLevel":0,"MicPickupRange":0})");
  EXPECT_EQ(answer<CMXMBMessage_Assistant_Audio_Configure_Response>().Result(), 3);
  EXPECT_EQ(sip.lookups, 0);  // this request does not link the module
}

TEST_F(SipCallServiceTest, TouchTonesPassTheFirstCharacterAndEchoTheKey) {
  // Unlike a mute request, a touch tone without a module is still answered, with 3.
  service->HandleSIPDTMFRequest("call-1", "123");
  auto missing = answer<CMXMBMessage_Assistant_SIP_SendDTMFResponse>(1);
  EXPECT_EQ(missing.Result(), 3);
  linkModule();  // counts answers afresh
  service->HandleSIPDTMFRequest("call-1", "123");
  // Of "123" only "1" goes to the module, while the answer returns the whole key.
  EXPECT_EQ(sip.calls, std::vector<std::string>{"SendDTMFTone call-1 1"});
  auto sent = answer<CMXMBMessage_Assistant_SIP_SendDTMFResponse>(1);
  EXPECT_EQ(sent.Key(), "123");
  EXPECT_EQ(sent.Result(), 0);
  // An empty key has no first character to send: the answer is 2 and the module's call count stays
  // at 1.
  service->HandleSIPDTMFRequest("call-1", "");
  EXPECT_EQ(answer<CMXMBMessage_Assistant_SIP_SendDTMFResponse>(2).Result(), 2);
  EXPECT_EQ(sip.calls.size(), 1u);
}

TEST_F(SipCallServiceTest, TransferTypesBecomeActionTypes) {
  linkModule();
  // The pairs follow no formula (1 gives 12, 2 gives 10, 3 gives 9), so each type needs its own
  // entry.
  const std::pair<int32_t, int32_t> cases[] = {{1, 12}, {2, 10}, {3, 9}};
  size_t n = 0;
  for (auto [type, action] : cases) {
    service->HandleSIPCallTransferRequest("call-1", "sip:x", "caller", 1, type);
    auto response = answer<CMXMBMessage_Assistant_SIP_ResponseCallResponse>(++n);
    EXPECT_EQ(response.ActionType(), action) << type;
    EXPECT_EQ(response.CallID(), "call-1");
  }
}

TEST_F(SipCallServiceTest, CallPeerAnswersWithTheNewCallAndAMissingModuleAnswersNothing) {
  LogCapture log;
  service->HandleSIPCallPeerRequest("sip:peer", "555", "+1 555", 1, 0, "mtg", "Peer");
  EXPECT_TRUE(log.contains("[DovaSIPCallService::HandleSIPCallPeerRequest], Sip APP is Null"));
  linkModule();
  service->HandleSIPCallPeerRequest("sip:peer", "555", "+1 555", 1, 2, "mtg", "Peer");
  auto response = answer<CMXMBMessage_Assistant_SIP_CallPeerResponse>();
  // This id is not in the request, so it must come from the module; the comma count 2, the meeting
  // and the peer name are the request's own.
  EXPECT_EQ(response.CallID(), "new-call");
  EXPECT_EQ(response.CommaCount(), 2u);
  EXPECT_EQ(response.MeetingID(), "mtg");
  EXPECT_EQ(response.Sid(), "");
  EXPECT_EQ(response.PeerName(), "Peer");
  EXPECT_EQ(receivedOf(CMXMBMessage_Assistant_SIP_CallPeerResponse::kNumber).size(), 1u);
}

TEST_F(SipCallServiceTest, PasswordsAreNeverLogged) {
  LogCapture log;
  linkModule();
  // The password has 14 characters, and that length is all the log may show of it.
  service->HandleSIPRegistrarRequest("line", 0, "sip.example", "user", "hunter2-secret", "auth", "Room", "example",
                                     "proxy", 3600);
  service->HandleSIPUpgradeToMeetingRequest("call-1", 123, "meeting-secret");
  // The module still receives the real password; only the log goes without.
  EXPECT_EQ(sip.calls,
            (std::vector<std::string>{"RegisterLine line sip.example hunter2-secret", "UpgradeToMeeting call-1 123"}));
  EXPECT_TRUE(log.contains("password length is 14"));
  // Searching for the first part alone also catches a password that was logged cut short.
  EXPECT_FALSE(log.contains("hunter2"));
  EXPECT_FALSE(log.contains("meeting-secret"));
}

TEST_F(SipCallServiceTest, TextFromTheRoomIsLoggedWithItsControlCharactersEscaped) {
  LogCapture log;
  linkModule();
  // A raw newline would make one request look like two log lines, and \x1b starts a terminal
  // control sequence.
  service->HandleSIPCallSetKeyValueRequest("key\nFORGED line", "v\x1b[2J");
  // The expected text holds a backslash and the letter n, two characters, in place of the newline.
  EXPECT_TRUE(log.contains("key:key\\nFORGED line"));
  for (const auto& line : log.texts()) {
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
  }
}

TEST_F(SipCallServiceTest, ModuleEventsBecomeNotifications) {
  linkModule();
  // Linking set both pointers; the events below are called straight through them.
  ASSERT_NE(sip.sink, nullptr);
  ASSERT_NE(sip.listener, nullptr);
  sip.callInfo.peerUri = "sip:peer";
  sip.callInfo.peerNumber = "555";
  // Direction 0 is an incoming call, so the notification reports IsIncomingCall as 1.
  sip.callInfo.callDirection = 0;
  sip.sink->OnCallStatusUpdate("call-1", 50);
  sip.sink->OnCallStatusUpdate("", 50);      // no call information: nothing sent
  sip.sink->OnCallMediaStatusUpdate("", 3);  // sent regardless
  sip.sink->OnSpeakerVolumeChanged(64);
  sip.sink->OnMicrophoneMuteStatusChanged(1);
  sip.sink->OnMergeCallHostChanged("old", "new", 0);
  sip.listener->OnSIPServiceStatusChanged(6);
  auto status = answer<CMXMBMessage_Assistant_SIP_OnCallStatusUpdateNotification>();
  EXPECT_EQ(status.PeerURI(), "sip:peer");
  EXPECT_EQ(status.IsIncomingCall(), 1);
  EXPECT_EQ(answer<CMXMBMessage_Assistant_SIP_OnCallMediaStatusUpdateNotification>().Status(), 3);
  auto volume = answer<CMXMBMessage_Assistant_SIP_CallUpdateKeyValueNotification>();
  EXPECT_EQ(volume.Key(), "sipcall.key.speaker.volume_changed");
  EXPECT_EQ(volume.Value(), "64");
  // A mute change in the module goes out as a mute-call response, although no request was made.
  EXPECT_EQ(answer<CMXMBMessage_Assistant_SIP_MuteCallResponse>().Muted(), 1);
  EXPECT_NE(memoryLog()->contents().find("[DovaSIPCallService::OnMicrophoneMuteStatusChanged] is_muted : 1\n"),
            std::string::npos);
  EXPECT_EQ(answer<CMXMBMessage_Assistant_SIP_MergeCallHostChanged>().NewHostCallid(), "new");
  EXPECT_EQ(answer<CMXMBMessage_Assistant_SIP_OnSIPServiceStatusChangedNotification>().Status(), 6);
  // Counted last, once the messages of the later events have arrived, which gives an unwanted
  // second status time to show up.
  EXPECT_EQ(receivedOf(CMXMBMessage_Assistant_SIP_OnCallStatusUpdateNotification::kNumber).size(), 1u);
}

TEST_F(SipCallServiceTest, ARefusedSoundFileIsNotAnswered) {
  linkModule();
  // Any answer to this refused request would carry type 2; the one that arrives carries 3, and its
  // handle 77 comes from the module.
  sip.result = 1;
  service->HandlePlaySoundFileRequest("ring.wav", 2, 0);
  sip.result = 0;
  service->HandlePlaySoundFileRequest("ring.wav", 3, 0);
  auto response = answer<CMXMessage_Assistant_PlaySoundFileResponse>();
  EXPECT_EQ(response.VType(), 3u);
  EXPECT_EQ(response.Handle(), 77u);
  EXPECT_EQ(receivedOf(CMXMessage_Assistant_PlaySoundFileResponse::kNumber).size(), 1u);
}

TEST_F(SipCallServiceTest, DestroyingTheServiceUnhooksItFromTheModule) {
  linkModule();
  // The module outlives the service here. With both pointers cleared, its later events cannot call
  // into a destroyed object.
  service.reset();
  EXPECT_EQ(sip.sink, nullptr);
  EXPECT_EQ(sip.listener, nullptr);
}

}  // namespace
}  // namespace room::test
