// The web portal's intake: how the engine's records are taken apart, in which order their parts are
// handed on, and which defaults a missing field takes. Answers reach the simulated engine's record.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/api/engine_records.h"
#include "engine/sim/sim_sip_call.h"
#include "room/core/adapters/objects/operation_time.h"
#include "room/devices/rooms_profiles_helper.h"
#include "support/log_capture.h"
#include "tests/room/operations/remote_management_fixture.h"

namespace room::test {
namespace {

// Each test fills an engine record by hand, passes it to the intake through
// viroDizazare_NotifyEvent and reads the outcome back from two places: remote_, which logs calls
// as strings and keeps some of the objects handed on, and the answers, looked up by request id.
// The records pair many values with a has_ flag, so a value set without its flag stands for a
// missing field. Calls pile up in remote_ until a test clears them, so repeated sends need either
// a clear or distinct texts.
class WebPortalIntakeTest : public RemoteManagementFixture {
 protected:
  JRWebPortalIntake& intake() { return helper_->intake(); }

  // An absent value clears has_value and leaves an empty string behind, so a test can send an
  // option without a value as well as one whose value is empty. The operation works the same way,
  // with 0 as its filler.
  static MX_webservice::ProfileOptionItem_s option(const std::string& key, std::optional<std::string> value,
                                                   std::optional<int32_t> operation = std::nullopt) {
    MX_webservice::ProfileOptionItem_s item;
    item.has_key = true;
    item.key = key;
    item.has_value = value.has_value();
    item.value = value.value_or("");
    item.has_operation = operation.has_value();
    item.operation = operation.value_or(0);
    return item;
  }
  static MX_webservice::ChangedBits_s bits(int64_t bit, bool value) {
    MX_webservice::ChangedBits_s b;
    b.field = 4;
    b.bit = bit;
    b.value = value;
    return b;
  }
  // Finds the first call that matches the whole string. A call that was never made gives
  // calls.size(), which is greater than every real index, so a caller must bound the last index
  // before trusting a comparison.
  size_t indexOf(const std::string& call) const {
    auto it = std::find(remote_.calls.begin(), remote_.calls.end(), call);
    return static_cast<size_t>(it - remote_.calls.begin());
  }
};

// The parts are set here as join, restart, calendar, leave, but must run as leave, restart,
// calendar, join, after the text has gone out. The order therefore belongs to the intake and not
// to the sender.
TEST_F(WebPortalIntakeTest, RequestPartsRunInTheirFixedOrder) {
  MX_webservice::RemoteControlRequest_s r;
  r.requestId = "req-1";
  r.has_joinMeeting = true;
  r.joinMeeting.has_meetingNumber = true;
  r.joinMeeting.meetingNumber = 123;
  r.has_restartApp = true;
  r.has_calendarEvent = true;
  r.has_leaveMeeting = true;
  intake().viroDizazare_NotifyEvent("{\"id\":\"req-1\"}", r);
  const size_t text = indexOf("notifyWebSettingsUpdated 1 {\"id\":\"req-1\"}");
  const size_t leave = indexOf("onRemoteRequestLeaveMeeting 0");
  const size_t restart = indexOf("restartJrByDaemon");
  const size_t calendar = indexOf("refreshCalendarListFromPageEvent");
  const size_t join = indexOf("joinMeetingWithNumber 123 ");
  // Bounding the last index is enough for all five: the comparisons below chain text < leave <
  // restart < calendar < join, so a call that is missing would have index calls.size() and break
  // the chain.
  ASSERT_LT(join, remote_.calls.size());
  EXPECT_LT(text, leave);
  EXPECT_LT(leave, restart);
  EXPECT_LT(restart, calendar);
  EXPECT_LT(calendar, join);
  // Without the answer options the portal never hears back, not even a busy answer.
  remote_.enteringOrInMeeting = true;
  intake().viroDizazare_NotifyEvent("", r);
  EXPECT_TRUE(answers().empty());
  // The same request is sent again with only the answer options added, so the busy answer 486 can
  // come from nothing else.
  r.has_answerOptions = true;
  r.answerOptions = 2;
  intake().viroDizazare_NotifyEvent("", r);
  EXPECT_EQ(answerFor("req-1").resultCode, 486);
}

// The presence flags alone decide: the password rows set has_password but no password, and the
// automatic login row holds back the text without any password field set.
TEST_F(WebPortalIntakeTest, ARequestCarryingAPasswordKeepsItsTextFromTheControllers) {
  struct Row {
    const char* name;
    void (*set)(MX_webservice::RemoteControlRequest_s&);
    bool forwarded;
  };
  const Row rows[] = {
      {"calendar", [](MX_webservice::RemoteControlRequest_s& r) { r.has_calendarEvent = true; }, true},
      {"autoLogin", [](MX_webservice::RemoteControlRequest_s& r) { r.has_autoLogin = true; }, false},
      {"joinPassword",
       [](MX_webservice::RemoteControlRequest_s& r) {
         r.has_joinMeeting = true;
         r.joinMeeting.has_password = true;
       },
       false},
      {"schedulePassword",
       [](MX_webservice::RemoteControlRequest_s& r) {
         r.has_scheduleMeeting = true;
         r.scheduleMeeting.has_password = true;
       },
       false},
  };
  for (const Row& row : rows) {
    // All rows send the same text, so the call logged for the calendar row would otherwise still
    // be there and fail the rows that expect silence.
    remote_.calls.clear();
    MX_webservice::RemoteControlRequest_s r;
    row.set(r);
    intake().viroDizazare_NotifyEvent("text", r);
    EXPECT_EQ(remote_.called("notifyWebSettingsUpdated 1 text"), row.forwarded) << row.name;
  }
}

// The plain amendment goes first to show that amendment texts are normally forwarded, which gives
// the later absences their meaning. Each secret key gets its own text, so the calls need no
// clearing between rounds. The digit after the call name is 0 for an amendment and 1 for a
// request.
TEST_F(WebPortalIntakeTest, AnAmendmentCarryingASecretKeepsItsTextFromTheControllers) {
  MX_webservice::ProfileAmendment_s a;
  a.has_userProfile = true;
  a.options = {option("digital_signage_settings", "{}")};
  intake().viroDizazare_NotifyEvent("plain", a);
  EXPECT_TRUE(remote_.called("notifyWebSettingsUpdated 0 plain"));
  for (const char* key : {"jrapi_passcode", "JRKey", "JRKeyChars"}) {
    a.options = {option(key, "1234")};
    intake().viroDizazare_NotifyEvent(std::string("secret ") + key, a);
    EXPECT_FALSE(remote_.called(std::string("notifyWebSettingsUpdated 0 secret ") + key)) << key;
  }
}

TEST_F(WebPortalIntakeTest, ScheduleStartIsTruncatedToSeconds) {
  struct Row {
    int64_t startMs;
    int32_t code;  // 0: handed to the scheduler
  };
  // Integer division by 1000 gives 1 for 1999, which is scheduled with start 1. For 999 it gives
  // 0, the same as no start at all, so the request is refused with 500.
  const Row rows[] = {{1999, 0}, {999, 500}};
  int n = 0;
  for (const Row& row : rows) {
    MX_webservice::RemoteControlRequest_s r;
    // A fresh id for each row keeps answerFor from finding the answer to the row before.
    r.requestId = "s-" + std::to_string(++n);
    r.has_answerOptions = true;
    r.answerOptions = 2;
    r.has_scheduleMeeting = true;
    r.scheduleMeeting.has_name = true;
    r.scheduleMeeting.name = "Sync";
    r.scheduleMeeting.has_startTime = true;
    r.scheduleMeeting.startTime = row.startMs;
    r.scheduleMeeting.has_duration = true;
    r.scheduleMeeting.duration = 30;
    intake().viroDizazare_NotifyEvent("", r);
    if (row.code == 0) {
      EXPECT_TRUE(remote_.called("schedule Sync 1 30  0"));
      // The test plays the meeting service here: result 0 means done and becomes the portal's 200.
      // The refused row never reaches the scheduler, so it gets no such result.
      helper_->onScheduleMeetingResult(0);
    }
    EXPECT_EQ(answerFor(r.requestId).resultCode, row.code == 0 ? 200 : row.code);
  }
}

TEST_F(WebPortalIntakeTest, AutomaticLoginDisableWinsOverPasswordFile) {
  MX_webservice::RemoteControlRequest_s r;
  r.has_autoLogin = true;
  r.autoLogin.has_disable = true;
  r.autoLogin.disable = true;
  r.autoLogin.passwordFile = "abc";
  intake().viroDizazare_NotifyEvent("", r);
  EXPECT_TRUE(remote_.called("disableAutoLoginByDaemon"));
  EXPECT_FALSE(remote_.called("enableAutoLoginByDaemon room"));
  // has_disable stays true from the first half, so this also shows that the flag's value counts
  // and not merely its presence.
  r.autoLogin.disable = false;
  r.autoLogin.has_password = true;
  r.autoLogin.password = "right";
  intake().viroDizazare_NotifyEvent("", r);
  // The password check has to be settled before its outcome can be read, because automatic login
  // is enabled only for a password that passed.
  ASSERT_TRUE(settlePasswordCheck());
  EXPECT_TRUE(remote_.called("machinePasswordCheck room"));
  EXPECT_TRUE(remote_.called("enableAutoLoginByDaemon room"));
}

// One amendment carries options, changed bits and an operation time together, and each must reach
// its own receiver. The key and its characters come as separate options but leave as one update,
// and of the two JRKey options the later one, 222, wins.
TEST_F(WebPortalIntakeTest, AmendmentOptionsReachTheirObjects) {
  MX_webservice::ProfileAmendment_s a;
  a.has_userProfile = true;
  a.options = {option("digital_signage_settings", "{\"on\":1}"),
               option("digital_signage_playlist", "p", 1),
               option("digital_signage_schedules", std::nullopt),
               option("JRKey", "111"),
               option("JRKeyChars", "abc"),
               option("JRKey", "222"),
               option("jr_share_customized_hdmi_text", "Hello"),
               option("other", "x")};
  a.changedBits = {bits(32, true), bits(8, true), bits(268435456, true)};
  a.operationTime.present = true;
  a.operationTime.has_start = true;
  a.operationTime.start = 28800000;
  intake().viroDizazare_NotifyEvent("", a);
  EXPECT_TRUE(remote_.called("signageSettings {\"on\":1}"));
  // The playlist option did have the value "p", but its operation 1 makes it arrive as nil, just
  // like the schedules option that came without a value.
  EXPECT_TRUE(remote_.called("signagePlaylist (nil)"));
  EXPECT_TRUE(remote_.called("signageSchedules (nil)"));
  EXPECT_TRUE(remote_.called("updateSecurityKey 222 abc"));
  EXPECT_TRUE(remote_.called("updateCustomHdmi"));
  EXPECT_TRUE(remote_.called("onDirectShareEncryptWebOptionChanged 1"));
  EXPECT_TRUE(remote_.called("onWebOptionEnableJaapiChange 1"));
  // Bit 32 was sent as true, which causes no SSH call; the next test sends it as false and gets
  // one.
  EXPECT_FALSE(remote_.called("onWebOptionEnableSSHChange"));
  ASSERT_NE(remote_.operationTime, nullptr);
  EXPECT_EQ(remote_.operationTime->start, 28800000);
  // Only the start was given, so the end falls back to 0.
  EXPECT_EQ(remote_.operationTime->end, 0);
  // The amendment has no changed-items mask, so room profiles are left alone.
  EXPECT_FALSE(remote_.called("onUpdateRoomProfile"));
}

TEST_F(WebPortalIntakeTest, WithoutAUserProfileOnlyTheChangedBitsCount) {
  MX_webservice::ProfileAmendment_s a;
  a.options = {option("JRKey", "1"), option("JRKeyChars", "a"), option("jrapi_passcode", "9")};
  a.operationTime.present = true;
  a.changedBits = {bits(32, false)};
  intake().viroDizazare_NotifyEvent("", a);
  // Comparing the whole list, rather than looking for one call, proves that the options and the
  // operation time were passed over.
  EXPECT_EQ(remote_.calls, std::vector<std::string>{"onWebOptionEnableSSHChange"});
  a.has_userProfile = true;
  a.changedBits.clear();
  remote_.calls.clear();
  // The same options and operation time now go through, with has_userProfile as the switch. An
  // operation time with neither start nor end is still announced.
  intake().viroDizazare_NotifyEvent("", a);
  EXPECT_TRUE(remote_.called("onWebOptionJaapiPasscodeChange"));
  EXPECT_TRUE(remote_.called("onOperationTimeUpdated"));
}

// The first two settings each lack one of the two required fields and are dropped singly, without
// losing the valid one after them. Id and name have no has_ flag set here, so their being empty is
// what counts as missing.
TEST_F(WebPortalIntakeTest, DeviceSettingsWithoutIdOrNameAreSkipped) {
  MX_webservice::ProfileAmendment_s a;
  MX_webservice::MediaDeviceSetting noId;
  noId.deviceName = "Mic";
  MX_webservice::MediaDeviceSetting noName;
  noName.deviceId = "mic-0";
  MX_webservice::MediaDeviceSetting good;
  good.deviceId = "spk-1";
  good.deviceName = "Speaker";
  good.has_volume = true;
  good.volume = 70;
  good.operationType = 3;  // not read without the device type
  a.deviceSettings = {noId, noName, good};
  intake().viroDizazare_NotifyEvent("", a);
  ASSERT_EQ(remote_.deviceSettings.size(), 1u);
  const auto& s = remote_.deviceSettings[0];
  EXPECT_EQ(s.deviceID, "spk-1");
  EXPECT_FLOAT_EQ(s.volume, 70.0f);
  EXPECT_EQ(s.operationType, 0);
  // Missing fields do not share one default: the microphone count becomes -1, the operation type
  // 0, and the alias stays an absent optional instead of an empty string.
  EXPECT_EQ(s.multiMicCount, -1);
  EXPECT_EQ(s.deviceAliasName, std::nullopt);
}

TEST_F(WebPortalIntakeTest, RoomProfilesOnlyWhenTheMaskSaysTheyChanged) {
  MX_webservice::ProfileAmendment_s a;
  MX_webservice::RoomProfileTemplate t;
  t.id = "p1";
  t.name = "Lecture";
  t.selected = true;
  t.speakerVolume = 40;
  t.camera.deviceId = "cam-1";
  t.renderItems.push_back({2, 4, true, 1, 3, 0, false});
  a.roomProfileTemplates = {t};
  a.has_changedItems = true;
  // The mask is tested bit by bit: 32 & 64 is 0, so the templates are ignored although they are
  // present, while 96 & 64 below is 64 and lets them through.
  a.changedItems = 32;
  intake().viroDizazare_NotifyEvent("", a);
  EXPECT_FALSE(remote_.called("onUpdateRoomProfile"));
  a.changedItems = 64 | 32;
  intake().viroDizazare_NotifyEvent("", a);
  // A size of exactly one also confirms that the first amendment delivered no list.
  ASSERT_EQ(remote_.roomProfiles.size(), 1u);
  const auto* list = remote_.roomProfiles[0].asObject<JRRoomsProfilesList>();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->size(), 1u);
  const auto& item = *(*list)[0];
  EXPECT_EQ(item.id, "p1");
  EXPECT_TRUE(item.selected);
  EXPECT_FLOAT_EQ(item.speakerVolume, 40.0f);
  EXPECT_EQ(item.cameraSetting->deviceId, "cam-1");
  // The template gave no device types; the intake fills them in by role, 2 for the camera and 0
  // for the microphone. The microphone setting exists even though the template names no
  // microphone.
  EXPECT_EQ(item.cameraSetting->deviceType, 2u);
  EXPECT_EQ(item.microphoneSetting->deviceType, 0u);
  ASSERT_EQ(item.option->renderOptionItems.size(), 1u);
  // The 3 is the fifth value of the render item above, so this catches a shift in the order in
  // which its fields are copied.
  EXPECT_EQ(item.option->renderOptionItems[0]->renderType, 3);
  // An empty template list still reaches the room as an empty list.
  a.roomProfileTemplates.clear();
  intake().viroDizazare_NotifyEvent("", a);
  ASSERT_EQ(remote_.roomProfiles.size(), 2u);
  EXPECT_TRUE(remote_.roomProfiles[1].asObject<JRRoomsProfilesList>()->empty());
}

TEST_F(WebPortalIntakeTest, PhoneSettingsBecomeTheRoomPhonesConfiguration) {
  // This record carries a user name of its own so that the test can tell which source is used: the
  // configuration must show 1001 from the cloud record's SIP part.
  MX_webservice::SipPhoneIntegration_s ignored;
  ignored.has_userName = true;
  ignored.userName = "not-read";
  MX_webservice::CloudPBX pbx;
  pbx.sip.has_userName = true;
  pbx.sip.userName = "1001";
  pbx.sip.has_regServerAddress = true;
  pbx.sip.regServerAddress = "sip.example.com";
  pbx.has_mainCompanyNumber = true;
  pbx.mainCompanyNumber = "+15550100";
  pbx.directNumbers = {"+15550101"};
  MX_webservice::CloudPBXCallerId caller;
  caller.has_number = true;
  caller.number = "+15550102";
  pbx.callerIds = {caller};
  intake().viroDizazare_NotifyEvent("", ignored, pbx);
  ASSERT_NE(remote_.sipConfiguration, nullptr);
  const auto& c = *remote_.sipConfiguration;
  EXPECT_EQ(c.userName, "1001");
  EXPECT_EQ(c.regServerAddress, "sip.example.com");
  // Neither record contains this name, so the display name is supplied from the room's side.
  EXPECT_EQ(c.userDisplayName, "Aurora");
  ASSERT_NE(c.cloudPbxInfo, nullptr);
  EXPECT_EQ(c.cloudPbxInfo->mainCompanyNumber, "+15550100");
  EXPECT_EQ(c.cloudPbxInfo->directNumber, std::vector<std::string>{"+15550101"});
  ASSERT_EQ(c.cloudPbxInfo->callerId.size(), 1u);
  // A caller id without a name, like a missing extension, stays an absent optional, so it can be
  // told apart from an empty one.
  EXPECT_EQ(c.cloudPbxInfo->callerId[0]->name, std::nullopt);
  EXPECT_EQ(c.cloudPbxInfo->extension, std::nullopt);
}

// The cloud line is on when its SIP part names a user, an auth name, a proxy or a registrar; only
// then do both records go back to the engine's SIP line, unchanged, with the password masked in the
// log.
TEST_F(WebPortalIntakeTest, PhoneSettingsReachTheEnginesSipLineOnlyWhileTheCloudLineIsOn) {
  // Each row fills a single SIP field, so each of the four fields is shown to be enough by itself.
  // The last two rows mark the limits: a domain does not count, and neither does a user name that
  // is present but empty.
  struct Case {
    const char* name;
    void (*fill)(MX_webservice::SipPhoneIntegration_s&);
    bool handedOver;
  } cases[] = {
      {"user name", [](auto& s) { s.has_userName = true, s.userName = "1001"; }, true},
      {"auth name", [](auto& s) { s.has_authName = true, s.authName = "auth-1001"; }, true},
      {"proxy", [](auto& s) { s.has_proxy = true, s.proxy = "proxy.example.com"; }, true},
      {"registrar", [](auto& s) { s.has_regServerAddress = true, s.regServerAddress = "sip.example.com"; }, true},
      {"domain only", [](auto& s) { s.has_domain = true, s.domain = "example.com"; }, false},
      {"empty user name", [](auto& s) { s.has_userName = true, s.userName = ""; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto& handed = engine().sip().pbxWebConfigurations();
    // The engine's list keeps growing over the rows, so each row compares with the size it started
    // from and reads its own entry with back().
    const size_t before = handed.size();
    MX_webservice::SipPhoneIntegration_s integration;
    // The integration record names a user in every row, including those where nothing is handed
    // over, so this name does not switch the cloud line on.
    integration.has_userName = true;
    integration.userName = "integration-user";
    MX_webservice::CloudPBX pbx;
    c.fill(pbx.sip);
    pbx.sip.has_userPassword = true;
    pbx.sip.userPassword = Kit::CSensitiveString("pbx-secret-7");
    pbx.has_mainCompanyNumber = true;
    pbx.mainCompanyNumber = "+15550100";
    pbx.callerIds = {MX_webservice::CloudPBXCallerId{true, "Front desk", true, "+15550102"}};
    // The capture has to exist before the call whose log lines it is to catch.
    LogCapture capture;
    intake().viroDizazare_NotifyEvent("", integration, pbx);
    // This stands before the early continue, so the password is also looked for in the log of rows
    // where the line is off.
    EXPECT_FALSE(capture.contains("pbx-secret-7")) << "the password never reaches the log";
    if (!c.handedOver) {
      EXPECT_EQ(handed.size(), before) << "without a cloud line the engine is not told";
      continue;
    }
    ASSERT_EQ(handed.size(), before + 1);
    EXPECT_TRUE(capture.contains("password = ******"));
    const auto& got = handed.back();
    EXPECT_EQ(got.integration.userName, "integration-user");
    EXPECT_EQ(got.pbx.mainCompanyNumber, "+15550100");
    // Masking applies to the log only; the engine must receive the real password.
    EXPECT_EQ(got.pbx.sip.userPassword, std::string_view("pbx-secret-7"));
    EXPECT_EQ(got.pbx.sip.userName, pbx.sip.userName);
    EXPECT_EQ(got.pbx.sip.proxy, pbx.sip.proxy);
    ASSERT_EQ(got.pbx.callerIds.size(), 1u);
    EXPECT_EQ(got.pbx.callerIds[0].name, "Front desk");
  }
}

}  // namespace
}  // namespace room::test
