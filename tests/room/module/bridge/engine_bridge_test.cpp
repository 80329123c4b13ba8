// The engine bridge end to end: the room module started as the host starts it, the simulated engine
// bound through the message-queue service, the engine's idle processing pumped by the loader on the
// manual clock. What happens in the engine reaches the room as the app notifications its objects
// observe.
#include <gtest/gtest.h>

#include "engine/sim/aes_cipher.h"
#include "room/core/adapters/invitation_item_adapter.h"
#include "room/core/adapters/meeting_helper_adapter.h"
#include "room/core/adapters/meeting_item_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/core/wrappers/notification_recorder.h"
#include "room/module/room_fixture.h"
#include "room/notifications/notification_names.h"

namespace {

using namespace std::chrono_literals;
using room::test::LogCapture;
using room::test::NotificationRecorder;

// The tests depend on these values: sign-in takes 500 ms, a join takes 2000 ms, the invitation
// comes at 10 s and the settings change at 20 s. The token, pairing code, meeting numbers, key and
// vector are repeated as literals in the tests, so a change here must be made there too.
constexpr const char* kScenario = R"({
  "room": {"name": "Aurora Conference Room", "shortName": "Aurora"},
  "account": {"token": "aurora-token-0123456789"},
  "pairing": {"code": "482915", "secondsToLive": 600},
  "profile": {"roomOptions": 134217728,
              "encryptedConnection": {"enabled": true, "key": "aurora-key", "iv": "aurora-iv"}},
  "webSettings": {"CameraConfigList": "[{\"id\":\"cam-1\"}]",
                  "calendar_parse_json_template": "{}",
                  "room_template_info": "{\"layout\":\"gallery\"}",
                  "jrapi_passcode": "731904"},
  "meetings": [{"number": 81234567890, "topic": "Weekly product sync", "startsInMinutes": 15}],
  "timing": {"signInMs": 500, "joinMs": 2000},
  "events": [
    {"at": "00:10", "type": "invitation", "from": "dana@xmpp.example.com", "fromName": "Dana Whitfield",
     "meetingNumber": 85550001111},
    {"at": "00:20", "type": "settingsChange", "webSettings": {"jrapi_passcode": "246810"}}
  ]
})";

class EngineBridgeTest : public room::test::RoomFixture {
 protected:
  // The scenario is loaded before the module starts, so the room never runs against an engine
  // without its account. A fatal assertion here makes googletest skip the test body, so no test
  // runs on a half-started room.
  void SetUp() override {
    RoomFixture::SetUp();
    engine::sim::Scenario scenario;
    std::string error;
    ASSERT_TRUE(engine::sim::parseScenario(kScenario, scenario, &error)) << error;
    engine_.loadScenario(scenario);
    startModule();
    ASSERT_EQ(afterInit(), 0);
  }

  static JPPTAppHelperAdapter* app() { return JPPTAppInterfaceAdapter::sharedPTAppHelperInstance(); }
  static JPUserProfileAdapter* profile() { return JPPTAppInterfaceAdapter::sharedUserProfileInstance(); }

  // True if the notification was recorded at any time since the recorder was last cleared. A test
  // that waits for a second occurrence must therefore call recorder_.clear() first.
  bool received(const std::string& name) const { return recorder_.last(name) != nullptr; }

  // Leaves the manual clock 600 ms on, 100 ms past the scripted sign-in time; later waits count
  // from there. It checks only that a login result arrived, not that it was a success, and a
  // failed assertion returns from this helper alone, not from the calling test.
  void signInWithToken() {
    ASSERT_TRUE(app()->LoginDovaWithToken(Kit::CSensitiveString("aurora-token-0123456789"), "", false));
    advance(600ms);
    ASSERT_NE(recorder_.last(kNoti_Login_MX), nullptr);
  }

  NotificationRecorder recorder_;
};

TEST_F(EngineBridgeTest, TheRoomSignsInWithItsTokenAndItsProfileOptionsArrive) {
  EXPECT_EQ(profile()->getRoomName(), std::nullopt) << "the profile holds nothing before sign-in";
  ASSERT_TRUE(app()->LoginDovaWithToken(Kit::CSensitiveString("aurora-token-0123456789"), "", false));
  EXPECT_TRUE(app()->isAuthenticating());
  // 400 ms is short of the scripted 500 ms, so no result may be there yet; the next 200 ms brings
  // the total to 600 ms and the result with it.
  advance(400ms);
  EXPECT_FALSE(received(kNoti_Login_MX)) << "the engine takes its time";
  advance(200ms);
  const auto* login = recorder_.last(kNoti_Login_MX);
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->value("wparam"), platform::Value(0));
  EXPECT_TRUE(received(kNoti_IPC_Web_Start_LaunchCall));
  EXPECT_TRUE(received(kNoti_MyInfoReady));
  EXPECT_TRUE(received(kNoti_UserOption_Updated));

  EXPECT_EQ(app()->GetPTLoginType(), 100);
  EXPECT_TRUE(app()->canAccessDovaWebservice());
  EXPECT_EQ(profile()->getRoomName(), "Aurora Conference Room");
  EXPECT_EQ(profile()->getRoomAbbreviatedName(), "Aurora");
  EXPECT_TRUE(profile()->isFaceCountEnabled());
  EXPECT_FALSE(profile()->shouldShowTopBanner());
  EXPECT_TRUE(profile()->isEnableEncryptionConnection());
  // The passcode is an optional value, so its presence is asserted before the next line
  // dereferences it.
  ASSERT_TRUE(profile()->getJaapiPasscode());
  EXPECT_EQ(profile()->getJaapiPasscode()->view(), "731904");
}

TEST_F(EngineBridgeTest, AWrongTokenIsReportedAsAFailedSignIn) {
  ASSERT_TRUE(app()->LoginDovaWithToken(Kit::CSensitiveString("not-the-token"), "", false));
  advance(600ms);
  const auto* login = recorder_.last(kNoti_Login_MX);
  ASSERT_NE(login, nullptr);
  // A refused sign-in posts the same notification as a successful one. Only wparam tells them
  // apart: zero for success, anything else for failure.
  EXPECT_NE(login->value("wparam"), platform::Value(0));
  EXPECT_FALSE(app()->canAccessDovaWebservice());
  EXPECT_FALSE(received(kNoti_MyInfoReady));
}

TEST_F(EngineBridgeTest, TheWebSettingsArriveOneByOneAndNoValueReachesTheLog) {
  signInWithToken();
  // Capturing starts after the sign-in, so the lines matched below come from the explicit settings
  // request.
  LogCapture capture;
  app()->getWebOpJRSettings(true);
  advance(100ms);
  for (const char* key : {"CameraConfigList", "calendar_parse_json_template", "room_template_info"}) {
    EXPECT_TRUE(capture.contains(std::string("JPPTAppSinkWrapper::ViroDizazare_OnGetWebJRSettings paraKey = ") + key +
                                 "; paraValue = ******"))
        << key;
  }
  // These are fragments of the CameraConfigList and room_template_info values in the scenario, so
  // finding either would mean a value was logged unmasked.
  EXPECT_FALSE(capture.contains("cam-1"));
  EXPECT_FALSE(capture.contains("gallery"));
}

TEST_F(EngineBridgeTest, TheRoomPairsWithItsCodeAndIsSignedInWhenThePortalEntersIt) {
  LogCapture capture;
  ASSERT_TRUE(app()->queryPairingCode("tcp|pkg|rlb://", 9091));
  advance(100ms);
  EXPECT_TRUE(capture.contains("CMXPTUI::ViroDizazare_OnQueryPairingCode result = 0"));
  EXPECT_EQ(engine_.record().pairingCode, "482915");
  // Obtaining a code signs nobody in; the sign-in starts only once the code is entered.
  EXPECT_FALSE(received(kNoti_Login_MX));

  // The call goes to the engine directly, playing the portal's part, so the room learns of the
  // pairing only through the bridge.
  ASSERT_TRUE(engine_.pairWithCode("482915"));
  advance(600ms);
  const auto* login = recorder_.last(kNoti_Login_MX);
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->value("wparam"), platform::Value(0));
  EXPECT_EQ(profile()->getRoomName(), "Aurora Conference Room");

  // Signed out, the room signs in again with the token the pairing left in the engine.
  EXPECT_TRUE(app()->logout(0));
  advance(100ms);
  EXPECT_TRUE(received(kNoti_LogOut));
  // Without this the login notification from the pairing would still be recorded and would satisfy
  // the checks below even if the second sign-in never happened.
  recorder_.clear();
  app()->LoginDovaWithLocalToken();
  advance(600ms);
  ASSERT_NE(recorder_.last(kNoti_Login_MX), nullptr);
  EXPECT_EQ(recorder_.last(kNoti_Login_MX)->value("wparam"), platform::Value(0));
}

TEST_F(EngineBridgeTest, AJoinMakesTheConferenceReadyAndALeaveEndsIt) {
  signInWithToken();
  recorder_.clear();
  ASSERT_TRUE(app()->joinMeetingByNumber(81234567890, "Aurora", ""));
  advance(100ms);
  const auto* connecting = recorder_.last(kNoti_IPC_CallStatusChange);
  ASSERT_NE(connecting, nullptr);
  EXPECT_EQ(connecting->value("param"), platform::Value(1));
  EXPECT_EQ(app()->getCallStatus(), 1u);

  // The join takes 2000 ms: 100 + 1800 = 1900 ms is still connecting (status 1), and the next 200
  // ms reaches 2100 ms, when the status becomes 2.
  advance(1800ms);
  EXPECT_EQ(app()->getCallStatus(), 1u);
  advance(200ms);
  EXPECT_EQ(recorder_.last(kNoti_IPC_CallStatusChange)->value("param"), platform::Value(2));
  EXPECT_EQ(app()->getCallStatus(), 2u);
  EXPECT_EQ(app()->GetActiveMeetingNo(), 81234567890);
  EXPECT_EQ(JPPTAppInterfaceAdapter::sharedMeetingHelperInstance()->getActiveMeetingItem()->getMeetingTopic(),
            "Weekly product sync");
  EXPECT_FALSE(app()->joinMeetingByNumber(85550001111, "Aurora", "")) << "one meeting at a time";

  // The meeting window leaves.
  LogCapture capture;
  // The leave starts in the engine rather than through the app helper, so the room's return to
  // status 0 shows that the engine's own report crossed the bridge.
  engine_.leaveMeeting();
  advance(100ms);
  EXPECT_TRUE(capture.contains("[JPLoader closeWaitingPromoteWindow]")) << "back to idle closes the spinners";
  EXPECT_EQ(recorder_.last(kNoti_IPC_CallStatusChange)->value("param"), platform::Value(0));
  EXPECT_TRUE(received(kNoti_IPC_CallEnded));
  EXPECT_EQ(app()->getCallStatus(), 0u);
  EXPECT_EQ(JPPTAppInterfaceAdapter::sharedMeetingHelperInstance()->getHistoryCount(), 1);
}

TEST_F(EngineBridgeTest, AScriptedInvitationArrivesAndAcceptingItJoinsItsMeeting) {
  signInWithToken();  // the engine has run for 0.6 s
  // The invitation is due at 10 s: 0.6 + 9 = 9.6 s is just before it, and the further 500 ms
  // reaches 10.1 s.
  advance(9s);
  EXPECT_FALSE(received(kNoti_IMCmd_Invitation));
  advance(500ms);
  const auto* invitation = recorder_.last(kNoti_IMCmd_Invitation);
  ASSERT_NE(invitation, nullptr);
  // The notification carries the adapter as a shared pointer. Copying it keeps the adapter alive
  // for the accept call below, which takes a raw pointer.
  auto adapter = *invitation->value("param").asObject<std::shared_ptr<JPInvitationItemAdapter>>();
  EXPECT_EQ(adapter->meetingNumber(), 85550001111);
  EXPECT_EQ(adapter->senderUserName(), "Dana Whitfield");

  EXPECT_EQ(app()->acceptVideoCall(adapter.get(), ""), 0);
  advance(2100ms);
  EXPECT_EQ(app()->getCallStatus(), 2u);
  EXPECT_EQ(app()->GetActiveMeetingNo(), 85550001111);
}

TEST_F(EngineBridgeTest, AScriptedSettingsChangeIsSeenAtTheNextRead) {
  signInWithToken();
  // Signing in also posts kNoti_UserOption_Updated, so it is dropped here to make the later check
  // prove the scripted change.
  recorder_.clear();
  // From 0.6 s this reaches 20.6 s, past the change at 20 s. The invitation at 10 s also arrives
  // on the way and is left unanswered.
  advance(20s);
  EXPECT_TRUE(received(kNoti_UserOption_Updated));
  EXPECT_TRUE(received(kNoti_Setting_Changed));
  EXPECT_EQ(profile()->getJaapiPasscode()->view(), "246810");
}

TEST_F(EngineBridgeTest, ControllerMessagesAreCipheredWithTheWebSettingsKeyAndVector) {
  signInWithToken();
  // The key and vector are read through the profile, while the expected cipher text is computed
  // from the scenario's literals, so a getter that altered either one would fail the comparison.
  const std::string key = profile()->getEncryptionConnectionAESKey()->copyText();
  const std::string iv = profile()->getEncryptionConnectionAESIV()->copyText();
  // The fourth byte is zero, so the length must be given explicitly: built from the bare literal,
  // the string would stop after three bytes. For the same reason the cipher calls receive a size
  // along with the data.
  const std::string envelope("\x08\x01\x12\x00 envelope", 12);
  auto cipher = app()->aes256Encode1(envelope.data(), static_cast<int32_t>(envelope.size()), key.c_str(), iv.c_str());
  ASSERT_TRUE(cipher);
  // What a paired controller computes with the same rule.
  EXPECT_EQ(cipher, engine::sim::aes256CbcEncrypt(envelope, "aurora-key", "aurora-iv"));
  // Decoding with the same key and vector must return the envelope byte for byte, including its
  // embedded zero.
  EXPECT_EQ(app()->aes256Decode(cipher->data(), static_cast<int32_t>(cipher->size()), key.c_str(), iv.c_str()),
            envelope);
}

}  // namespace
