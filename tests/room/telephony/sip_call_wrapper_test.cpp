// The SIP listener: attaches to the engine's SIP line once it appears, finds the room phone afresh for
// every event and converts the engine's values on the way.
#include "room/telephony/sip_call_wrapper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapter_fixture.h"
#include "room/telephony/sip_call_events.h"
#include "telephony_fixture.h"

namespace {

using namespace std::chrono_literals;
using room::test::LogCapture;

// A room phone that writes down what it hears.
class RecordingPhone : public JRSIPCallEvents {
 public:
  // Entries keep the order of the callbacks. Tests compare the whole vector, so a missing, extra
  // or reordered event fails, and a test that checks several rounds must clear it in between.
  std::vector<std::string> heard;

  void onSipCallServiceStarted() override { heard.push_back("started"); }
  void onSipCallServiceStoped(bool ok) override { heard.push_back(line("stopped", ok)); }
  void onRequestDoneForQueryPBXUserInfo(bool ok) override { heard.push_back(line("pbxInfo", ok)); }
  void onSipServiceNeedRegiste(bool need, int32_t delay) override {
    // The flag goes before the number here, so a true flag with a delay of 30 reads "needRegister
    // YES 30".
    heard.push_back(line("needRegister", need) + " " + std::to_string(delay));
  }
  void onRegisterResult(bool registered, int32_t code, const std::string& text) override {
    heard.push_back(line("registered", registered) + " " + std::to_string(code) + " " + text);
  }
  void onCallStatusUpdate(const std::string& callId, int32_t status) override {
    heard.push_back("status " + callId + " " + std::to_string(status));
  }
  void onCallActionResult(const std::string& callId, int32_t action, bool ok) override {
    heard.push_back(line("action " + callId + " " + std::to_string(action), ok));
  }
  void onSendDTMFResult(const std::string& callId, const std::string& key, bool ok) override {
    heard.push_back(line("dtmf " + callId + " " + key, ok));
  }
  // The nested call appends two flags, first the mute state and then the outcome: false and true
  // give "speakerMuted NO YES".
  void onMuteSpeakerResult(bool muted, bool ok) override { heard.push_back(line(line("speakerMuted", muted), ok)); }
  void onSetSpeakerVolumeResult(float volume, bool ok) override {
    // std::to_string prints six decimals, so 0.5 becomes "0.500000" in the expected text.
    heard.push_back(line("volume " + std::to_string(volume), ok));
  }

 private:
  static std::string line(const std::string& what, bool flag) { return what + (flag ? " YES" : " NO"); }
};

class SipCallWrapperTest : public room::test::AdapterTest {
 protected:
  // The reset comes before setHost, and host_ gets its phone before the listener can see it. A
  // test that binds the engine has to set the host again, because binding installs another one.
  void SetUp() override {
    AdapterTest::SetUp();
    DovaSIPCallWrapper::resetForTesting();  // this test's engine is a new interface
    host_.phone = &phone_;
    DovaSIPCallWrapper::setHost(&host_);
  }
  void TearDown() override {
    // The listener's host pointer is static and outlives the fixture, so it is cleared before
    // host_ and phone_ are destroyed.
    DovaSIPCallWrapper::setHost(nullptr);
    AdapterTest::TearDown();
  }

  // Lets tests call the engine's callbacks directly, with no engine bound.
  static DovaSIPCallWrapper& listener() { return *DovaSIPCallWrapper::getInstance(); }

  room::test::RecordingTelephonyHost host_;
  RecordingPhone phone_;
};

using Heard = std::vector<std::string>;

TEST_F(SipCallWrapperTest, TheListenerAttachesOnceTheEnginesSipLineAppears) {
  {
    // The capture is limited to this block, so the message must come from the call made before
    // binding.
    LogCapture capture;
    EXPECT_EQ(DovaSIPCallWrapper::GetSIPCallAPI(), nullptr) << "no engine bound yet";
    EXPECT_TRUE(capture.contains("DovaSIPCallWrapper::GetSIPCallAPI, ptAppAPI is NULL") ||
                capture.contains("DovaSIPCallWrapper::GetSIPCallAPI, mxPTUI is NULL"));
  }
  DovaSIPCallWrapper* first = DovaSIPCallWrapper::getInstance();
  EXPECT_EQ(DovaSIPCallWrapper::getInstance(), first) << "one instance per process";

  bind();
  DovaSIPCallWrapper::setHost(&host_);  // in place of the hub's, which the module made
  ISIPCallAPI* sip = DovaSIPCallWrapper::GetSIPCallAPI();
  ASSERT_NE(sip, nullptr);
  EXPECT_EQ(DovaSIPCallWrapper::GetSIPCallAPI(), sip);
  sip->Init({"10.0.0.5", "Rooms", "SN-1"});
  advance(100ms);
  // Comparing the whole list also catches a second "started", as could happen if the repeated
  // GetSIPCallAPI calls attached the listener more than once.
  EXPECT_EQ(phone_.heard, Heard{"started"}) << "the engine's events reach the room phone";
}

TEST_F(SipCallWrapperTest, RegisterResultsAndFlagsCrossAsBooleans) {
  // Only the status varies while the response stays 200 OK. Status 5 must still give NO, which
  // proves that the flag comes from status 6 and not from the response code.
  struct Case {
    KitSIPServiceStatus status;
    const char* expected;
  } results[] = {{6, "registered YES 200 OK"}, {5, "registered NO 200 OK"}, {0, "registered NO 200 OK"}};
  for (const auto& c : results) {
    phone_.heard.clear();
    KitSIPCallRegResult result;
    result.status = c.status;
    result.respCode = 200;
    result.respDesc = "OK";
    listener().OnRegisterResult(result);
    EXPECT_EQ(phone_.heard, Heard{c.expected}) << c.status;
  }

  phone_.heard.clear();
  // The last argument is the outcome, and any nonzero value counts as YES: 2 and -1 both do, while
  // 0 gives NO. A conversion testing for 1 or for positive values would fail here.
  listener().OnCallActionResult("c1", 4, 2);
  listener().OnCallActionResult("c1", 1, -1);
  listener().OnCallActionResult("c1", 7, 0);
  listener().OnSendDTMFResult("c1", "#", 1);
  // Both integers are converted separately: 0 becomes NO for the mute state, 3 becomes YES for the
  // outcome.
  listener().OnMuteSpeakerResult(0, 3);
  listener().OnSIPCallServiceStoped(0);
  listener().OnRequestDoneForQueryPBXUserInfo(9);
  listener().OnSipServiceNeedRegiste(-1, 30);
  listener().OnCallStatusUpdate("c1", 50);
  listener().OnSetSpeakerVolumeResult(0.5f, 0);
  EXPECT_EQ(phone_.heard,
            (Heard{"action c1 4 YES", "action c1 1 YES", "action c1 7 NO", "dtmf c1 # YES", "speakerMuted NO YES",
                   "stopped NO", "pbxInfo YES", "needRegister YES 30", "status c1 50", "volume 0.500000 NO"}));
}

TEST_F(SipCallWrapperTest, EventsWithoutARoomPhoneAndLogOnlyEventsChangeNothing) {
  LogCapture capture;
  listener().OnRegistrar(6, 200, "OK");
  listener().OnCallIncoming("c2", "sip:a@b", "4001", "Dana", 0);
  // This six-argument overload is only logged, while the two-argument one used below reaches the
  // phone.
  listener().OnCallStatusUpdate("c2", 10, "sip:a@b", "4001", "Dana", 0);
  listener().OnCallTerminated("c2", "sip:a@b", "4001", "Dana", 1, 0);
  listener().OnEnableSIPAudio(1);
  listener().OnInboundCallPushDuplicateChecked(1, "c2");
  // Host and phone are still attached at this point, so the silence comes from the handlers
  // themselves and not from a missing receiver.
  EXPECT_TRUE(phone_.heard.empty());
  EXPECT_TRUE(capture.contains("DovaSIPCallWrapper::OnEnableSIPAudio, result = 1"));

  host_.phone = nullptr;  // the hub has not made the room phone, or has released it
  listener().OnCallStatusUpdate("c3", 20);
  DovaSIPCallWrapper::setHost(nullptr);  // no hub at all
  listener().OnSIPCallServiceStarted();
  EXPECT_TRUE(phone_.heard.empty());
  host_.phone = &phone_;
  DovaSIPCallWrapper::setHost(&host_);
  // Repeats the event sent while the phone was missing. A single entry in the list shows that the
  // earlier one was dropped, not queued for later delivery.
  listener().OnCallStatusUpdate("c3", 20);
  EXPECT_EQ(phone_.heard, Heard{"status c3 20"}) << "the room phone is found afresh for every event";
}

}  // namespace
