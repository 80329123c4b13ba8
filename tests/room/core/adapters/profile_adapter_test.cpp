// The user profile adapter: option bits, records turned into objects, check-in, encryption and the
// web-setting lookups.
#include <gtest/gtest.h>

#include "adapter_fixture.h"
#include "room/core/adapters/objects/operation_time.h"
#include "room/core/adapters/objects/screen_render_options.h"
#include "room/core/adapters/objects/sip_configuration.h"
#include "room/core/adapters/user_profile_adapter.h"

namespace {

using room::test::LogCapture;

// Tests write to the engine's test profile and read through the adapter, with no step between the
// two. A value that the adapter kept from an earlier read would therefore make them fail.
class ProfileAdapterTest : public room::test::AdapterTest {
 protected:
  void SetUp() override {
    AdapterTest::SetUp();
    // The test profile is chosen before bind(), so that the adapter is bound with it already in
    // place.
    recording_.useTestProfile = true;
    bind();
  }
  // Being static, this can be called from the lambdas in the lookup test, which capture nothing.
  static JPUserProfileAdapter* profile() { return JPPTAppInterfaceAdapter::sharedUserProfileInstance(); }
  room::test::TestProfile& engineProfile() { return recording_.profile; }
};

TEST_F(ProfileAdapterTest, OptionBitsAnswerTheirOwnBitOnly) {
  enum Word { Room, A, B, C };
  struct Case {
    const char* name;
    // A pointer to a const member function lets one loop run every getter; the call needs the form
    // (profile()->*c.read)().
    bool (JPUserProfileAdapter::*read)() const;
    // The same bit number can occur in more than one word, such as 18 in Room and in A, so a row
    // needs both the word and the bit.
    Word word;
    int bit;
  } cases[] = {
      {"camera alert", &JPUserProfileAdapter::isDisableWarningAlertCameraEnabled, Room, 0},
      {"speaker alert", &JPUserProfileAdapter::isDisableWarningAlertSpeakerEnabled, Room, 1},
      {"mic alert", &JPUserProfileAdapter::isDisableWarningAlertMicEnabled, Room, 2},
      {"automation API", &JPUserProfileAdapter::isEnableJaapi, Room, 3},
      {"automation SSH", &JPUserProfileAdapter::isEnableJaapiSSH, Room, 5},
      {"signage only", &JPUserProfileAdapter::isJRDigitalSignageOnly, Room, 6},
      {"bluetooth speaker", &JPUserProfileAdapter::isDisableWarningAlertBluetoothSpeaker, Room, 7},
      {"bluetooth mic", &JPUserProfileAdapter::isDisableWarningAlertBluetoothMic, Room, 8},
      {"audio test alert", &JPUserProfileAdapter::isDisableWarningAlertAudioDiagTest, Room, 9},
      {"automatic audio test", &JPUserProfileAdapter::isDisableAutomaticallyAudioDiagTest, Room, 10},
      {"passcode to exit", &JPUserProfileAdapter::isDisablePasscodeToExitApp, Room, 11},
      {"third-party meetings", &JPUserProfileAdapter::isSupportDialToThirdPartyMeetingEnabled, Room, 13},
      {"multi share", &JPUserProfileAdapter::shouldMeetingStartWithMultiShareSwitchedOn, Room, 14},
      {"audio participants", &JPUserProfileAdapter::shouldShowAudioParticipants, Room, 17},
      {"intelligent framing", &JPUserProfileAdapter::isAutoIntelligentDoduEnabled, Room, 18},
      {"top banner", &JPUserProfileAdapter::shouldShowTopBanner, Room, 22},
      {"banner room name", &JPUserProfileAdapter::isDisableTopBannerRoomName, Room, 23},
      {"banner time", &JPUserProfileAdapter::isDisableTopBannerCurrentTime, Room, 24},
      {"banner sharing code", &JPUserProfileAdapter::isDisableTopBannerSharingCode, Room, 25},
      {"upcoming alert on TV", &JPUserProfileAdapter::isDisableUpcomingMeetingAlertOnTV, Room, 26},
      {"face count", &JPUserProfileAdapter::isFaceCountEnabled, Room, 27},
      {"direct share encryption", &JPUserProfileAdapter::isDirectShareEncryptOptionEnabled, Room, 28},
      {"bypass password", &JPUserProfileAdapter::isDisableBypassDovaPwdOptionEnabled, Room, 35},
      {"receiver disabled", &JPUserProfileAdapter::isDiraZarDisabled, A, 8},
      {"auto answer", &JPUserProfileAdapter::isJPAutoAnswerOn, A, 15},
      {"receiver by hand", &JPUserProfileAdapter::isStartDiraZarManually, A, 18},
      {"upcoming alert", &JPUserProfileAdapter::isDisableUpcomingMeetingAlert, A, 39},
      {"own video hidden", &JPUserProfileAdapter::isMyScreenVideoHidden, B, 12},
      {"private meetings", &JPUserProfileAdapter::isForcePriveteMeetingEnabled, B, 35},
      {"hide host", &JPUserProfileAdapter::shouldHideHostInfo4PrivateMeeting, B, 36},
      {"auto start", &JPUserProfileAdapter::isEnableAutoStartScheduleMeet, B, 48},
      {"auto end", &JPUserProfileAdapter::isEnableAutoEndScheduleMeet, B, 49},
      {"share instructions", &JPUserProfileAdapter::shouldHideShareInstructionFromTV, B, 50},
      {"auto unmute", &JPUserProfileAdapter::isJPAutoUnmute, C, 21},
  };
  auto& p = engineProfile();
  for (const auto& c : cases) {
    // The word is chosen once, then written three times: all bits but one, that bit alone, and
    // zero again so that nothing is left for the next row. The mask starts from uint64_t{1}
    // because bits such as 35 or 50 lie beyond a 32-bit int.
    uint64_t* word = c.word == Room ? &p.roomOptions
                     : c.word == A  ? &p.optionsA
                     : c.word == B  ? &p.optionsB
                                    : &p.optionsC;
    *word = ~(uint64_t{1} << c.bit);
    // Every other bit of the word is set here, so a getter that reads a neighbouring bit or tests
    // the whole word for non-zero would answer true and be caught.
    EXPECT_FALSE((profile()->*c.read)()) << c.name;
    *word = uint64_t{1} << c.bit;
    // Now only the getter's own bit is set. Together the two checks fix both the position and the
    // sense: a set bit means true, even for getters whose name says that something is disabled or
    // hidden.
    EXPECT_TRUE((profile()->*c.read)()) << c.name;
    *word = 0;
  }
}

TEST_F(ProfileAdapterTest, TheBackgroundPathIsAnEmptyTextRatherThanNone) {
  // Callers get a plain empty string when no background is set, so they must test for emptiness
  // and not for a missing value.
  EXPECT_EQ(profile()->getBackGroundImageLocalPath(), "");
  engineProfile().background = "/tmp/bg.png";
  EXPECT_EQ(profile()->getBackGroundImageLocalPath(), "/tmp/bg.png");
}

TEST_F(ProfileAdapterTest, ScreenRenderOptionsNeedThePortalsRules) {
  EXPECT_EQ(profile()->getWebScreenRenderOptions(), nullptr);
  auto& record = engineProfile().screenRender;
  record.present = 1;
  record.bitOptions = 1;
  // The rule is filled by position. Its second value, 5, comes back as participantCount, and the
  // floating view flag comes back as true.
  record.rules.push_back({2, 5, true, 1, 3, 4, true});
  auto options = profile()->getWebScreenRenderOptions();
  ASSERT_NE(options, nullptr);
  EXPECT_FALSE(options->strOptions) << "an empty option text stays unset";
  // The size is asserted before the first item is read, so a missing rule ends the test instead of
  // reading past the end.
  ASSERT_EQ(options->renderOptionItems.size(), 1u);
  EXPECT_EQ(options->renderOptionItems[0]->participantCount, 5);
  EXPECT_TRUE(options->renderOptionItems[0]->isFloatingView);
  EXPECT_TRUE(profile()->shouldMirrorScreens());
  // bitOptions still holds 1 from above. Only the presence value is cleared, which shows that
  // mirroring does not depend on it.
  record.present = 0;
  EXPECT_TRUE(profile()->shouldMirrorScreens()) << "mirroring reads the bit whatever the presence value";
}

TEST_F(ProfileAdapterTest, SipConfigurationPassesWhatThePortalSentAndTheCloudPbxNeedsBothFlags) {
  auto& sip = engineProfile().sip;
  // Each has_ flag says whether the portal sent the value beside it, which keeps "sent but empty"
  // apart from "not sent" in the record.
  sip.has_sip = true;
  sip.has_userName = true;
  sip.userName = "";
  sip.has_password = true;
  sip.password = Kit::CSensitiveString("sip-secret");
  sip.has_protocol = true;
  sip.protocol = 2;
  sip.has_pbx = true;
  auto config = profile()->getWebSIPConfiguration();
  EXPECT_EQ(config->userName, "") << "present but empty is passed on as an empty text";
  // The domain was never marked as sent and still reads as an empty text, so for these texts the
  // configuration no longer shows whether the portal sent them.
  EXPECT_EQ(config->domain, "");
  // The password stays in its sensitive string type on the way through the adapter, so the
  // comparison has to go through view().
  EXPECT_EQ(config->userPassword.view(), "sip-secret");
  EXPECT_EQ(config->protocol, 2);
  // The test sets no display name in the SIP record, so this one is filled in from elsewhere.
  EXPECT_EQ(config->userDisplayName, "Aurora");
  EXPECT_EQ(config->cloudPbxInfo, nullptr) << "one cloud-PBX flag is not enough";
  // has_pbx was set before the first read, so this second flag completes the pair and makes the
  // cloud-PBX part appear.
  sip.has_pbx2 = true;
  sip.has_extension = true;
  sip.extension = "204";
  sip.directNumbers = {"+15550100", "+15550101"};
  sip.callerIds.push_back({true, "Front desk", true, "+15550100"});
  // The configuration is fetched again because the record has changed since the first call. The
  // null check that follows must be an ASSERT, as the next lines dereference the pointer.
  config = profile()->getWebSIPConfiguration();
  ASSERT_NE(config->cloudPbxInfo, nullptr);
  EXPECT_EQ(config->cloudPbxInfo->extension, "204");
  EXPECT_EQ(config->cloudPbxInfo->directNumber, (std::vector<std::string>{"+15550100", "+15550101"}));
  ASSERT_EQ(config->cloudPbxInfo->callerId.size(), 1u);
  EXPECT_EQ(config->cloudPbxInfo->callerId[0]->name, "Front desk");
}

TEST_F(ProfileAdapterTest, OperationHoursTakeEachPresentPartAndLogIt) {
  // A record that is not marked present gives nullptr, so callers can tell "no operating hours"
  // from hours whose parts are 0.
  EXPECT_EQ(profile()->getWebOperationTimeConfiguration(), nullptr);
  auto& record = engineProfile().operationTime;
  record.present = true;
  record.has_start = true;
  record.start = 28800000;
  record.end = 99;  // not present: read as 0
  record.has_days = true;
  record.days = 62;
  LogCapture capture;
  auto time = profile()->getWebOperationTimeConfiguration();
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(time->start, 28800000);
  EXPECT_EQ(time->end, 0);
  EXPECT_EQ(time->days, 62);
  EXPECT_TRUE(capture.contains("-[JPUserProfileAdapter getWebOperationTimeConfiguration] start = 28800000"));
  EXPECT_TRUE(capture.contains("-[JPUserProfileAdapter getWebOperationTimeConfiguration] days = 62"));
  // A part that was not sent reads as 0 and is left out of the log, so the value 99 in the record
  // shows up nowhere.
  EXPECT_FALSE(capture.contains("end = "));
}

TEST_F(ProfileAdapterTest, CheckInRulesNeedAllFourPresenceFlags) {
  auto& record = engineProfile().checkIn;
  EXPECT_FALSE(profile()->isWebOptionsCheckInEnabled()) << "no record";
  record.present = true;
  // Three of the four flags are set along with enabled itself. The answer is still false, which
  // shows that the missing notify flag makes the whole record invalid.
  record.has_enabled = record.has_priorTime = record.has_releaseTime = true;
  record.enabled = true;
  record.priorTime = 10;
  LogCapture capture;
  EXPECT_FALSE(profile()->isWebOptionsCheckInEnabled());
  // The text is compared as the adapter logs it, spelling included, so a change to the log line
  // must be made here too.
  EXPECT_TRUE(capture.contains("-[JPUserProfileAdapter isWebOptionsCheckInEnabled] Invaild Check In Web Options"));
  record.has_notify = true;
  EXPECT_TRUE(profile()->isWebOptionsCheckInEnabled());
  EXPECT_EQ(profile()->getWebSettingsCheckInPriorTime(), 10);
  record.releaseCount = 3;
  // The capture already holds lines from the calls above. It is cleared so that the next check can
  // be met only by what follows.
  capture.clear();
  // The stored count of 3 is held back while deleteRecurring is off: the answer is 0, with the
  // same log text as for an invalid record. Turning the flag on releases the 3.
  EXPECT_EQ(profile()->getCountForReleaseRecurringMeeting(), 0);
  EXPECT_TRUE(
      capture.contains("-[JPUserProfileAdapter getCountForReleaseRecurringMeeting] Invaild Check In Web Options"));
  record.deleteRecurring = true;
  EXPECT_EQ(profile()->getCountForReleaseRecurringMeeting(), 3);
  EXPECT_TRUE(profile()->isDeleteRecurringMeetingEnabled());
}

TEST_F(ProfileAdapterTest, EncryptedConnectionsNeedAKeyAndAVector) {
  auto& record = engineProfile().encryption;
  record.enabled = true;
  record.has_key = true;
  record.key = Kit::CSensitiveString("room-key");
  // Encryption is enabled and a key exists, but without a vector the connection does not count as
  // encrypted. The key can still be read by itself, so having a key does not mean that encryption
  // is in use.
  EXPECT_FALSE(profile()->isEnableEncryptionConnection());
  // The optional is asserted first because the next line dereferences it.
  ASSERT_TRUE(profile()->getEncryptionConnectionAESKey());
  EXPECT_EQ(profile()->getEncryptionConnectionAESKey()->view(), "room-key");
  EXPECT_EQ(profile()->getEncryptionConnectionAESIV(), std::nullopt);
  record.has_iv = true;
  record.iv = Kit::CSensitiveString("room-iv");
  EXPECT_TRUE(profile()->isEnableEncryptionConnection());
  record.enabled = false;
  EXPECT_FALSE(profile()->isEnableEncryptionConnection());
  // The record still holds the key and its flag. Switching encryption off is enough to make the
  // getter answer nothing.
  EXPECT_EQ(profile()->getEncryptionConnectionAESKey(), std::nullopt);
}

TEST_F(ProfileAdapterTest, WebSettingLookupsUseTheirKeyAndAcceptTheirResult) {
  struct Case {
    // Each getter is wrapped into a yes or no question, since the loop cares only whether a value
    // came back.
    std::function<bool()> found;
    const char* key;
    bool acceptsTwo;
  } cases[] = {
      {[] { return profile()->getJaapiPasscode().has_value(); }, "jrapi_passcode", false},
      {[] { return profile()->getDigitalSignageOptionSettings().has_value(); }, "digital_signage_settings", false},
      {[] { return profile()->getDigitalSignageOptionPlaylist().has_value(); }, "digital_signage_playlist", false},
      {[] { return profile()->getDigitalSignageOptionSchedulelist().has_value(); }, "digital_signage_schedules", false},
      {[] { return profile()->getJRCPowerAlertLevelSetting().has_value(); }, "jrc_power_level_for_alerts", false},
      {[] { return profile()->getCustomHDMIText().has_value(); }, "jr_share_customized_hdmi_text", true},
  };
  auto& p = engineProfile();
  for (const auto& c : cases) {
    p.lookupValue = "value";
    // The result code decides before the value does: 0 is refused by every getter here, 1 is
    // accepted by every one, and 2 only by the custom HDMI text. For the passcode the three
    // answers are therefore false, true, false.
    for (int32_t result : {0, 1, 2}) {
      // The list of lookups is cleared each time, so the comparison below proves that one call
      // makes exactly one lookup, with the row's key.
      p.lookups.clear();
      p.lookupResult = result;
      EXPECT_EQ(c.found(), result == 1 || (result == 2 && c.acceptsTwo)) << c.key << " result " << result;
      EXPECT_EQ(p.lookups, std::vector<Kit::CString>{c.key});
    }
    // The result is set back to 1, which every getter accepts, so only the empty value can be the
    // reason for the false answer.
    p.lookupResult = 1;
    p.lookupValue = "";
    EXPECT_FALSE(c.found()) << c.key << ": an empty value is no value";
  }
}

TEST_F(ProfileAdapterTest, TheRealProfileCachesNothing) {
  // SetUp() has already bound the adapter with the test profile in use. It is switched off here,
  // and the sign-in then gives the real profile its data.
  recording_.useTestProfile = false;
  signIn();
  EXPECT_EQ(profile()->getRoomName(), recording_.scenario().roomName);
  recording_.changeWebSettings({{"jr_share_customized_hdmi_text", "Use the cable"}});
  EXPECT_EQ(profile()->getCustomHDMIText(), "Use the cable");
  // A single change could be hidden by a cache filled on first use. Changing the same key again
  // after it has been read shows that each call looks the value up anew.
  recording_.changeWebSettings({{"jr_share_customized_hdmi_text", "Use the other cable"}});
  EXPECT_EQ(profile()->getCustomHDMIText(), "Use the other cable");
  EXPECT_EQ(profile()->getCredential(), std::nullopt);
}

}  // namespace
