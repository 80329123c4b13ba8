/*
 * Turns the engine's profile record into plain values, optional texts, wiped-on-demand secrets and
 * small configuration objects. A getter first obtains the profile through getUserProfile(), falls
 * back to a fixed answer when it is null, and otherwise reads the field or record it needs. Three
 * macro families generate the one-line getters; option bits go through bitOf, check-in values
 * through completeCheckIn and keyed portal settings through webSetting, so the rules for missing
 * or incomplete data sit in those helpers. No state is kept here, so two successive calls may see
 * different profile contents.
 */
#include "room/core/adapters/user_profile_adapter.h"

#include <cstdio>

#include "engine/api/engine_records.h"
#include "engine/api/pt_app_api.h"
#include "engine/api/user_profile_api.h"
#include "room/core/adapters/engine_text.h"
#include "room/core/adapters/objects/operation_time.h"
#include "room/core/adapters/objects/screen_render_options.h"
#include "room/core/adapters/objects/sip_configuration.h"
#include "room/core/log_helper.h"

using room::adapters::fromEngine;
using room::adapters::secretFromEngine;

namespace {

// Selects which of the four option words bitOf reads. Bit numbers count from 0 within the chosen
// word, so the same number means different options in different words: bit 18 is used in both Room
// and A, bit 35 in both Room and B.
enum class Word { Room, A, B, C };

// Fetches one option word and isolates a single bit. A null profile gives false before any word is
// read. The bit must lie between 0 and 63, because shifting a 64-bit value by more is undefined.
bool bitOf(IMVXPTUserProfile* profile, Word word, int bit) {
  if (!profile) return false;
  uint64_t value = 0;
  switch (word) {
    case Word::Room:
      value = profile->GetRoomOptions();
      break;
    case Word::A:
      value = profile->GetAccountOptionsA();
      break;
    case Word::B:
      value = profile->GetAccountOptionsB();
      break;
    case Word::C:
      value = profile->GetAccountOptionsC();
      break;
  }
  // Moves the wanted bit to position 0 and masks off the rest. With a word of 0x28, bit 3 gives
  // 0x28 >> 3 = 5 and 5 & 1 = 1, so true; bit 6 gives 0 and so false. The word is held in 64 bits
  // because the tables below go up to bit 49.
  return (value >> bit) & 1u;
}

// Writes the same text for every check-in getter, prefixed with the caller's name, so the log
// shows which query met the unusable record but not which field was lacking.
void logInvalidCheckIn(const char* method) {
  JPLogHelperImp::infoLog((std::string(method) + " Invaild Check In Web Options").c_str());
}

// The check-in record when it is present and complete; otherwise null (logged when incomplete).
const CheckInOptions_s* completeCheckIn(IMVXPTUserProfile* profile, const char* method) {
  // Gives the check-in getters one shared completeness rule. The pointer leads into the record
  // obtained from the profile, not to a copy made for the caller, so callers read their field at
  // once and do not keep it.
  if (!profile) return nullptr;
  const CheckInOptions_s& options = profile->GetCheckInOptions();
  // A record that is not present at all is an ordinary case and gives null without a log line;
  // only a present record with gaps is logged.
  if (!options.present) return nullptr;
  // All four fields must have been sent, even if the caller wants just one. A record with enabled,
  // priorTime and releaseTime but no notify is rejected whole. deleteRecurring and releaseCount
  // are not part of this test.
  if (!options.has_enabled || !options.has_priorTime || !options.has_releaseTime || !options.has_notify) {
    logInvalidCheckIn(method);
    return nullptr;
  }
  return &options;
}

// A web setting by key, when the lookup's result is accepted and the text is not empty.
std::optional<std::string> webSetting(IMVXPTUserProfile* profile, const char* key, bool anyNonZero) {
  // Looks up one text by its key. The caller picks how strictly the lookup's result is judged, and
  // fromEngine then turns an accepted but empty text into an absent one.
  if (!profile) return std::nullopt;
  Kit::CString value;
  const int32_t result = profile->GetWebSetting(key, value);
  // A result of 1 is accepted in both modes and 0 in neither. They differ on other values: a
  // result of 2 is accepted when anyNonZero is true and refused when it is false.
  const bool accepted = anyNonZero ? result != 0 : result == 1;
  return accepted ? fromEngine(value) : std::nullopt;
}

}  // namespace

// Source of the profile for every getter below. The engine's own answer is handed on unchanged, so
// null can also come back without the log line; that is why each caller or helper tests the
// pointer.
IMVXPTUserProfile* JPUserProfileAdapter::getUserProfile() const {
  IMXPTAppAPI* api = getptAppAPI();
  if (!api) {
    JPLogHelperImp::infoLog("[JPUserProfileAdapter getUserProfile], IMXPTAppAPI nil.");
    return nullptr;
  }
  return api->GetUserProfile();
}

// Expands to one member function that fetches the profile and tests a single bit.
// PROFILE_BIT(isEnableJaapi, Room, 3), for example, is true exactly when GetRoomOptions() has 0x8
// set.
#define PROFILE_BIT(method, word, bit) \
  bool JPUserProfileAdapter::method() const { return bitOf(getUserProfile(), Word::word, bit); }

// The word and bit of each line must match the engine's layout; a wrong number still compiles and
// quietly reports another option. A missing profile gives false whichever way the option is
// phrased, so an isDisable... getter then reads as "not disabled" and an isEnable... getter as
// "not enabled".
PROFILE_BIT(isDisableWarningAlertCameraEnabled, Room, 0)
PROFILE_BIT(isDisableWarningAlertSpeakerEnabled, Room, 1)
PROFILE_BIT(isDisableWarningAlertMicEnabled, Room, 2)
PROFILE_BIT(isEnableJaapi, Room, 3)
PROFILE_BIT(isEnableJaapiSSH, Room, 5)
PROFILE_BIT(isJRDigitalSignageOnly, Room, 6)
PROFILE_BIT(isDisableWarningAlertBluetoothSpeaker, Room, 7)
PROFILE_BIT(isDisableWarningAlertBluetoothMic, Room, 8)
PROFILE_BIT(isDisableWarningAlertAudioDiagTest, Room, 9)
PROFILE_BIT(isDisableAutomaticallyAudioDiagTest, Room, 10)
PROFILE_BIT(isDisablePasscodeToExitApp, Room, 11)
PROFILE_BIT(isSupportDialToThirdPartyMeetingEnabled, Room, 13)
PROFILE_BIT(shouldMeetingStartWithMultiShareSwitchedOn, Room, 14)
PROFILE_BIT(shouldShowAudioParticipants, Room, 17)
PROFILE_BIT(isAutoIntelligentDoduEnabled, Room, 18)
PROFILE_BIT(shouldShowTopBanner, Room, 22)
PROFILE_BIT(isDisableTopBannerRoomName, Room, 23)
PROFILE_BIT(isDisableTopBannerCurrentTime, Room, 24)
PROFILE_BIT(isDisableTopBannerSharingCode, Room, 25)
PROFILE_BIT(isDisableUpcomingMeetingAlertOnTV, Room, 26)
PROFILE_BIT(isFaceCountEnabled, Room, 27)
PROFILE_BIT(isDirectShareEncryptOptionEnabled, Room, 28)
PROFILE_BIT(isDisableBypassDovaPwdOptionEnabled, Room, 35)
PROFILE_BIT(isDiraZarDisabled, A, 8)
PROFILE_BIT(isJPAutoAnswerOn, A, 15)
PROFILE_BIT(isStartDiraZarManually, A, 18)
PROFILE_BIT(isDisableUpcomingMeetingAlert, A, 39)
PROFILE_BIT(isMyScreenVideoHidden, B, 12)
PROFILE_BIT(isForcePriveteMeetingEnabled, B, 35)
PROFILE_BIT(shouldHideHostInfo4PrivateMeeting, B, 36)
PROFILE_BIT(isEnableAutoStartScheduleMeet, B, 48)
PROFILE_BIT(isEnableAutoEndScheduleMeet, B, 49)
PROFILE_BIT(shouldHideShareInstructionFromTV, B, 50)
PROFILE_BIT(isJPAutoUnmute, C, 21)

#undef PROFILE_BIT

#define PROFILE_TEXT(method, engineMethod)                               \
  std::optional<std::string> JPUserProfileAdapter::method() const {      \
    IMVXPTUserProfile* profile = getUserProfile();                       \
    return profile ? fromEngine(profile->engineMethod()) : std::nullopt; \
  }
#define PROFILE_SECRET(method, engineMethod)                                   \
  std::optional<Kit::CSensitiveString> JPUserProfileAdapter::method() const {  \
    IMVXPTUserProfile* profile = getUserProfile();                             \
    return profile ? secretFromEngine(profile->engineMethod()) : std::nullopt; \
  }
#define PROFILE_FLAG(method, engineMethod)         \
  bool JPUserProfileAdapter::method() const {      \
    IMVXPTUserProfile* profile = getUserProfile(); \
    return profile && profile->engineMethod();     \
  }

PROFILE_TEXT(getAccountID, GetAccountID)
PROFILE_TEXT(getUserName, GetUserName)
PROFILE_TEXT(getUserID, GetUserID)
PROFILE_TEXT(getEmail, GetEmail)
PROFILE_TEXT(getResEmail, GetResEmail)
PROFILE_TEXT(getPictureLocalPath, GetPictureLocalPath)
PROFILE_TEXT(getRoomName, GetRoomName)
PROFILE_TEXT(getRoomAbbreviatedName, GetRoomAbbreviatedName)
PROFILE_TEXT(getViroDizazareAddress, GetViroDizazareAddress)
PROFILE_TEXT(getContactEmailAddress, GetContactEmailAddress)
PROFILE_TEXT(getContactPhoneNumber, GetContactPhoneNumber)
PROFILE_SECRET(getRoomPasscode, GetRoomPasscode)
PROFILE_SECRET(getViroDizazareToken, GetViroDizazareToken)
PROFILE_SECRET(getActiveDovaToken, GetActiveToken)
PROFILE_SECRET(getDirazarShareToken, GetDirazarShareToken)
PROFILE_FLAG(isSystemAutoRestartEnabled, IsSystemAutoRestartEnabled)
PROFILE_FLAG(isPublicRoomEnabled, IsPublicRoomEnabled)
PROFILE_FLAG(isDisplayMeetingListEnabled, IsDisplayMeetingListEnabled)

#undef PROFILE_TEXT
#undef PROFILE_SECRET
#undef PROFILE_FLAG

int32_t JPUserProfileAdapter::getLoginType() const {
  // The fallback is 102, not the 0 that the other numeric getters use, so a test for 0 does not
  // detect a missing profile.
  IMVXPTUserProfile* profile = getUserProfile();
  return profile ? profile->GetLoginType() : 102;
}

int64_t JPUserProfileAdapter::getRoomMeetingID() const {
  IMVXPTUserProfile* profile = getUserProfile();
  return profile ? profile->GetRoomMeetingID() : 0;
}

bool JPUserProfileAdapter::voduzoCanAccessGoogleCalendar() const {
  IMVXPTUserProfile* profile = getUserProfile();
  // Only the exact value 1 grants access; any other number the engine returns counts as no access.
  // The Outlook getter follows the same rule.
  return profile && profile->GetGoogleCalendarAccess() == 1;
}

bool JPUserProfileAdapter::voduzoCanAccessOutlookCalendar() const {
  IMVXPTUserProfile* profile = getUserProfile();
  return profile && profile->GetOutlookCalendarAccess() == 1;
}

// Logs on entry and again with the path, so a log with the first line alone shows that there was
// no profile.
std::optional<std::string> JPUserProfileAdapter::getBackGroundImageLocalPath() const {
  JPLogHelperImp::infoLog("[JPUserProfileAdapter getBackGroundImageLocalPath]");
  IMVXPTUserProfile* profile = getUserProfile();
  if (!profile) return std::nullopt;
  const Kit::CString path = profile->GetBackgroundImagePath();
  JPLogHelperImp::infoLogWithString(
      "[JPUserProfileAdapter getBackGroundImageLocalPath], [NSString stringWithUTF8String:imaegPath.c_str()] = ", path);
  // Returned directly instead of through fromEngine, which would turn an empty path into an absent
  // one. Callers can therefore tell "no profile" (absent) from "profile without a path" (empty
  // text).
  return path;
}

bool JPUserProfileAdapter::shouldMirrorScreens() const {
  IMVXPTUserProfile* profile = getUserProfile();
  // Tests bit 0 alone: bitOptions of 5 gives true, 4 gives false.
  return profile && (profile->GetScreenRenderOptions().bitOptions & 1u);
}

// Builds a new object on each call, so changing the result does not touch the engine's record and
// a later portal update does not reach an object already handed out.
std::shared_ptr<JRScreenRenderAllOptions> JPUserProfileAdapter::getWebScreenRenderOptions() const {
  IMVXPTUserProfile* profile = getUserProfile();
  if (!profile) return nullptr;
  const ScreenRenderOptions_s& record = profile->GetScreenRenderOptions();
  if (record.present == 0) return nullptr;
  auto options = std::make_shared<JRScreenRenderAllOptions>();
  options->bitOptions = record.bitOptions;
  // An empty text leaves strOptions as the new object had it, so the member is assigned only when
  // there is something to pass on. The rules below are converted one by one and keep their order.
  if (!record.strOptions.empty()) options->strOptions = record.strOptions;
  for (const auto& rule : record.rules) options->renderOptionItems.push_back(renderOptionItemFromRule(rule));
  return options;
}

// Starts from an unfilled object and copies just the fields whose has_ flag is set, so an unsent
// field keeps the object's initial value. Both early exits return that object instead of null, and
// before the display name is set.
std::shared_ptr<JRSIPConfiguration> JPUserProfileAdapter::getWebSIPConfiguration() const {
  auto configuration = std::make_shared<JRSIPConfiguration>();
  IMVXPTUserProfile* profile = getUserProfile();
  if (!profile) return configuration;
  const SipPbxConfiguration_s& record = profile->GetSipPbxConfiguration();
  if (!record.has_sip) return configuration;
  // The PBX part needs both flags, the same test getWebPbxConfiguration makes before it builds
  // anything. With only one of them set, cloudPbxInfo stays as it was created while the SIP fields
  // are still filled.
  if (record.has_pbx && record.has_pbx2) configuration->cloudPbxInfo = getWebPbxConfiguration();
  // A field the portal sent is passed on as it came, an empty text included.
  if (record.has_userName) configuration->userName = record.userName;
  if (record.has_domain) configuration->domain = record.domain;
  if (record.has_password) configuration->userPassword = record.password;
  if (record.has_authName) configuration->authName = record.authName;
  if (record.has_regServer) configuration->regServerAddress = record.regServer;
  if (record.has_proxy) configuration->proxy = record.proxy;
  if (record.has_protocol) configuration->protocol = record.protocol;
  if (record.has_registrationExpiry) configuration->registrationExpiry = record.registrationExpiry;
  if (record.has_dtmfPayloadType) configuration->dtmfPayloadType = record.dtmfPayloadType;
  // The display name comes from the room's abbreviated name, not from the SIP record, and becomes
  // an empty text when the room has none.
  configuration->userDisplayName = getRoomAbbreviatedName().value_or("");
  return configuration;
}

// Can be called on its own or through getWebSIPConfiguration. It does not look at has_sip itself,
// so a direct call depends on the two PBX flags alone.
std::shared_ptr<JRCloudPbxInfo> JPUserProfileAdapter::getWebPbxConfiguration() const {
  IMVXPTUserProfile* profile = getUserProfile();
  if (!profile) return nullptr;
  const SipPbxConfiguration_s& record = profile->GetSipPbxConfiguration();
  if (!record.has_pbx || !record.has_pbx2) return nullptr;
  auto info = std::make_shared<JRCloudPbxInfo>();
  if (record.has_settingsLink) info->hvSettingsLink = record.settingsLink;
  if (record.has_voiceMailLink) info->voiceMailLink = record.voiceMailLink;
  if (record.has_mainCompanyNumber) info->mainCompanyNumber = record.mainCompanyNumber;
  if (record.has_extension) info->extension = record.extension;
  if (record.has_countryCode) info->countryCode = record.countryCode;
  if (record.has_countryName) info->countryName = record.countryName;
  if (record.has_areaCode) info->areaCode = record.areaCode;
  if (record.has_cloudType) info->cloudType = record.cloudType;
  // The number lists have no has_ flag; an empty list in the record simply gives an empty list
  // here.
  info->directNumber.assign(record.directNumbers.begin(), record.directNumbers.end());
  if (record.has_mainCompanyNumberFormat) info->mainCompanyNumberFormat = record.mainCompanyNumberFormat;
  info->directNumberFormat.assign(record.directNumbersFormat.begin(), record.directNumbersFormat.end());
  // Each caller-id entry yields one JRPBXNumber, even when neither its number nor its name was
  // sent, so the result has the same length and order as the record.
  for (const auto& entry : record.callerIds) {
    auto number = std::make_shared<JRPBXNumber>();
    if (entry.has_number) number->number = entry.number;
    if (entry.has_name) number->name = entry.name;
    info->callerId.push_back(std::move(number));
  }
  return info;
}

// Passes the four portal values to JROperationTime's factory, with 0 standing in for any that was
// not sent. If only start arrived, as 540, the factory gets (540, 0, 0, 0).
std::shared_ptr<JROperationTime> JPUserProfileAdapter::getWebOperationTimeConfiguration() const {
  IMVXPTUserProfile* profile = getUserProfile();
  if (!profile) return nullptr;
  const OperationTime_s& record = profile->GetOperationTime();
  if (!record.present) return nullptr;
  constexpr const char* kMethod = "-[JPUserProfileAdapter getWebOperationTimeConfiguration]";
  const int64_t start = record.has_start ? record.start : 0;
  const int64_t end = record.has_end ? record.end : 0;
  const int64_t options = record.has_options ? record.options : 0;
  const int32_t days = record.has_days ? record.days : 0;
  auto logPart = [&](const char* name, long long value) {
    // The longest line needs 87 characters: 56 for the method, 1 space, 7 for "options", 3 for " =
    // " and up to 20 for the number. snprintf would cut a longer one short instead of overrunning
    // the buffer.
    char line[160];
    std::snprintf(line, sizeof line, "%s %s = %lld", kMethod, name, value);
    JPLogHelperImp::infoLog(line);
  };
  // Only values that were sent are logged, so the log still separates a 0 from the portal from a 0
  // filled in above.
  if (record.has_start) logPart("start", start);
  if (record.has_end) logPart("end", end);
  if (record.has_options) logPart("options", options);
  if (record.has_days) logPart("days", days);
  return JROperationTime::operationTimeWithStart(start, end, options, days);
}

// False covers several cases: check-in switched off, no profile, no check-in record, or an
// incomplete one. Only the last of these leaves a check-in log line.
bool JPUserProfileAdapter::isWebOptionsCheckInEnabled() const {
  const auto* options = completeCheckIn(getUserProfile(), "-[JPUserProfileAdapter isWebOptionsCheckInEnabled]");
  return options && options->enabled;
}

int32_t JPUserProfileAdapter::getWebSettingsCheckInPriorTime() const {
  const auto* options = completeCheckIn(getUserProfile(), "-[JPUserProfileAdapter getWebSettingsCheckInPriorTime]");
  // A 0 may be the portal's own value or the fallback for an unusable record; the release time
  // below behaves alike.
  return options ? options->priorTime : 0;
}

int32_t JPUserProfileAdapter::getWebSettingsCheckInReleaseTime() const {
  const auto* options = completeCheckIn(getUserProfile(), "-[JPUserProfileAdapter getWebSettingsCheckInReleaseTime]");
  return options ? options->releaseTime : 0;
}

bool JPUserProfileAdapter::isWebOptionsCheckInNotifiesEnabled() const {
  const auto* options = completeCheckIn(getUserProfile(), "-[JPUserProfileAdapter isWebOptionsCheckInNotifiesEnabled]");
  return options && options->notify;
}

bool JPUserProfileAdapter::isDeleteRecurringMeetingEnabled() const {
  const auto* options = completeCheckIn(getUserProfile(), "-[JPUserProfileAdapter isDeleteRecurringMeetingEnabled]");
  return options && options->deleteRecurring;
}

// The count has meaning only while deletion of recurring meetings is on. A record with
// releaseCount 3 but deleteRecurring off gives 0 and is logged with the same text as an incomplete
// record.
int32_t JPUserProfileAdapter::getCountForReleaseRecurringMeeting() const {
  constexpr const char* kMethod = "-[JPUserProfileAdapter getCountForReleaseRecurringMeeting]";
  const auto* options = completeCheckIn(getUserProfile(), kMethod);
  if (!options) return 0;
  if (!options->deleteRecurring) {
    logInvalidCheckIn(kMethod);
    return 0;
  }
  return options->releaseCount;
}

bool JPUserProfileAdapter::isEnableEncryptionConnection() const {
  IMVXPTUserProfile* profile = getUserProfile();
  if (!profile) return false;
  const EncryptedConnection_s& record = profile->GetEncryptedConnection();
  // Encryption counts as on only when the switch is set and both key and IV were sent with
  // content. A key without an IV gives false.
  return record.enabled && record.has_key && !record.key.empty() && record.has_iv && !record.iv.empty();
}

// Checks the switch and the key but not the IV, so a key can come back while
// isEnableEncryptionConnection() is false. Ask that method first when both parts are needed.
std::optional<Kit::CSensitiveString> JPUserProfileAdapter::getEncryptionConnectionAESKey() const {
  IMVXPTUserProfile* profile = getUserProfile();
  if (!profile) return std::nullopt;
  const EncryptedConnection_s& record = profile->GetEncryptedConnection();
  if (!record.enabled || !record.has_key) return std::nullopt;
  return secretFromEngine(record.key);
}

// Counterpart of the key getter: it checks the switch and the IV, not the key.
std::optional<Kit::CSensitiveString> JPUserProfileAdapter::getEncryptionConnectionAESIV() const {
  IMVXPTUserProfile* profile = getUserProfile();
  if (!profile) return std::nullopt;
  const EncryptedConnection_s& record = profile->GetEncryptedConnection();
  if (!record.enabled || !record.has_iv) return std::nullopt;
  return secretFromEngine(record.iv);
}

std::optional<Kit::CSensitiveString> JPUserProfileAdapter::getJaapiPasscode() const {
  auto text = webSetting(getUserProfile(), "jrapi_passcode", false);
  if (!text) return std::nullopt;
  // The sensitive string has to be built before the wipe below, because afterwards text no longer
  // holds the passcode.
  Kit::CSensitiveString passcode(*text);
  // The lookup hands the passcode over as plain text; wipe that copy at once.
  Kit::detail::wipeBytes(text->data(), text->size());
  return passcode;
}

std::optional<std::string> JPUserProfileAdapter::getDigitalSignageOptionSettings() const {
  return webSetting(getUserProfile(), "digital_signage_settings", false);
}

std::optional<std::string> JPUserProfileAdapter::getDigitalSignageOptionPlaylist() const {
  return webSetting(getUserProfile(), "digital_signage_playlist", false);
}

std::optional<std::string> JPUserProfileAdapter::getDigitalSignageOptionSchedulelist() const {
  return webSetting(getUserProfile(), "digital_signage_schedules", false);
}

std::optional<std::string> JPUserProfileAdapter::getJRCPowerAlertLevelSetting() const {
  return webSetting(getUserProfile(), "jrc_power_level_for_alerts", false);
}

std::optional<std::string> JPUserProfileAdapter::getCustomHDMIText() const {
  // The one lookup here that accepts any non-zero result; the other keyed settings insist on 1.
  return webSetting(getUserProfile(), "jr_share_customized_hdmi_text", true);
}
