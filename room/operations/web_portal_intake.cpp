/*
 * Turns what the web portal sends into calls on the room's host and its remote-management helper.
 * Three overloads of the notify method take settings amendments, phone settings and remote-control
 * requests. Amendments and requests follow one path: log the id, pass the raw text to the
 * controllers unless it carries a secret, then act on the fields that are present. Presence flags
 * decide nearly everything, so an absent field must stay distinguishable from a sent one until a
 * default is chosen on purpose. Phone settings go to the host first and to the engine's SIP line
 * only when a cloud line is active.
 */
#include "room/operations/web_portal_intake.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/api/engine_records.h"
#include "engine/api/pt_app_api.h"
#include "engine/api/sip_call_api.h"
#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"
#include "room/core/adapters/objects/operation_time.h"
#include "room/core/adapters/objects/remote_meeting_request.h"
#include "room/core/adapters/objects/screen_render_options.h"
#include "room/core/adapters/objects/sip_configuration.h"
#include "room/core/mx_pt_ui.h"
#include "room/devices/rooms_media_device_setting.h"
#include "room/devices/rooms_profiles_helper.h"
#include "room/operations/remote_management.h"
#include "room/operations/remote_management_host.h"

namespace {

using room::operations::JRWebDeviceSetting;

constexpr const char* kLog = "[JRPTRemoteManagementSinkWrapper] ";

// A present, non-empty text; none otherwise.
std::optional<std::string> nonEmpty(bool present, const std::string& text) {
  if (!present || text.empty()) return std::nullopt;
  return text;
}

// A missing operation does not count as a withdrawal. The signage handler relies on this to tell a
// removed option from a set one.
bool isWithdrawn(const MX_webservice::ProfileOptionItem_s& item) { return item.has_operation && item.operation == 1; }

// The first item that matches both the field and the bit wins. The bit is compared for equality,
// not as a mask, so an item naming two bits at once (3 when asked for 1) is not found. The result
// points into the amendment and is valid only as long as that is; null means the portal did not
// mention the option, which differs from an item whose value switches it off.
const MX_webservice::ChangedBits_s* findChangedBits(const MX_webservice::ProfileAmendment_s& amendment, int64_t bits) {
  for (const auto& item : amendment.changedBits) {
    if (item.field == JRWebPortalIntake::kChangedBitsRoomOptions && item.bit == bits) return &item;
  }
  return nullptr;
}

}  // namespace

JRWebPortalIntake::JRWebPortalIntake(room::operations::JRRemoteManagementHost& host,
                                     JRRemoteManagementHelper& remoteManagement)
    : host_(host), remoteManagement_(remoteManagement) {}

// Answers with the first item that has both the key and a value; a matching item without a value
// is passed over, so a later duplicate can still answer. A sent empty value is returned as an
// empty text, not as none. An item without a key compares as an empty key.
std::optional<std::string> JRWebPortalIntake::getOptionValueFromUserProfile(
    const MX_webservice::ProfileAmendment_s& amendment, const std::string& key) {
  if (!amendment.has_userProfile) return std::nullopt;
  for (const auto& item : amendment.options) {
    const std::string itemKey = item.has_key ? std::string(item.key) : std::string();
    if (itemKey == key && item.has_value) return std::string(item.value);
  }
  return std::nullopt;
}

// ---- Settings amendments ----

void JRWebPortalIntake::viroDizazare_NotifyEvent(const std::string& text,
                                                 const MX_webservice::ProfileAmendment_s& amendment) {
  LOG_INFO_LINE << kLog << "viroDizazare_NotifyEvent amendent id = " << platform::printableText(amendment.amendmentId)
                << ", time = " << amendment.time;
  // Each device setting stands alone: one that is dropped for a missing id or name does not stop
  // the next ones or the rest of the amendment.
  for (const auto& setting : amendment.deviceSettings) onDeviceSettingUpdated(setting);
  // As for requests: an amendment that carries the automation API's passcode or the share security
  // key keeps its text from the controllers.
  const bool carriesSecret = std::any_of(amendment.options.begin(), amendment.options.end(), [](const auto& item) {
    // The key alone decides, even when the item has no value or the amendment has no user profile.
    // The text is passed on whole or not at all, so an option whose value must stay in the room
    // needs its key in this list.
    return item.has_key && (item.key == "jrapi_passcode" || item.key == "JRKey" || item.key == "JRKeyChars");
  });
  // Only the forwarding of the text depends on this choice; the handlers below still act on the
  // amendment, secret options included. An empty text is neither forwarded nor logged.
  if (!text.empty() && carriesSecret) {
    LOG_INFO_LINE << kLog << "the amendment carries a secret: its text is not passed to the controllers";
  } else if (!text.empty()) {
    // The 0 goes with the text of a settings amendment; the text of a remote-control request is
    // passed with 1.
    remoteManagement_.onWebSettingsUpdated(text, 0);
  }
  if (amendment.has_userProfile && amendment.operationTime.present) onOperationTimeUpdated(amendment);
  // Each handler searches the whole amendment for its own options, so one amendment can set off
  // several of them, and an early return in one does not hold back the others.
  handleJAAPIOptionUpdate(amendment);
  handleDigitalSignageOptionUpdate(amendment);
  handleSecurityKeyUpdate(amendment);
  handleCustomHdmiOptionUpdate(amendment);
  handleDirectShareEncryptionOptionUpdate(amendment);
  handleRoomProfileTemplateOptionUpdate(amendment);
}

void JRWebPortalIntake::onDeviceSettingUpdated(const MX_webservice::MediaDeviceSetting& d) {
  LOG_INFO_LINE << kLog << "onDeviceSettingUpdated";
  // Both the id and the name are required. Without either the setting is dropped before anything
  // reaches the media devices.
  if (d.deviceId.empty()) {
    LOG_INFO_LINE << kLog << "Device id is empty, stop parsing!";
    return;
  }
  if (d.deviceName.empty()) {
    LOG_INFO_LINE << kLog << "Device name is empty, stop parsing!";
    return;
  }
  JRWebDeviceSetting s;
  s.deviceID = std::string(d.deviceId);
  s.deviceName = std::string(d.deviceName);
  // The operation type is taken only together with the device type; when the device type is
  // absent, both keep the defaults of JRWebDeviceSetting.
  if (d.has_deviceType) {
    s.deviceType = d.deviceType;
    s.operationType = d.operationType;
  }
  // From here on absent values become plain defaults: a missing volume reads as 0 and a missing
  // flag as false, so a "disabled" flag that was not sent means not disabled.
  s.volume = d.has_volume ? static_cast<float>(d.volume) : 0.0f;
  s.aecDisabled = d.has_aecDisabled && d.aecDisabled;
  s.agcDisabled = d.has_agcDisabled && d.agcDisabled;
  // The alias has no presence flag here, so an empty one becomes none, whereas the display name
  // below is copied even when empty.
  s.deviceAliasName = nonEmpty(true, d.aliasName);
  s.hrrEnabled = d.has_hrrEnabled && d.hrrEnabled;
  s.noiseSuppressionDisabled = d.has_noiseSuppressionDisabled && d.noiseSuppressionDisabled;
  s.micPickUpRange = d.has_micPickupRange ? d.micPickupRange : 0;
  s.deviceDisplayName = std::string(d.displayName);
  // No field of the portal's message is read for this count, so each setting from the portal
  // carries -1.
  s.multiMicCount = -1;
  // Reading the id and the name through the dereference relies on both having been assigned above.
  LOG_INFO_LINE << kLog << "onDeviceSettingUpdated, deviceID = " << platform::printableText(*s.deviceID)
                << ", deviceName = " << platform::printableText(*s.deviceName) << ", deviceType = " << s.deviceType
                << ", operationType = " << s.operationType << ", volume = " << s.volume
                << ", aecDisabled = " << s.aecDisabled << ", agcDisabled = " << s.agcDisabled
                << ", hrrEnabled = " << s.hrrEnabled << ", noiseSuppressionDisabled = " << s.noiseSuppressionDisabled
                << ", micPickUpRange = " << s.micPickUpRange;
  remoteManagement_.adjustMediaDevice(s);
}

void JRWebPortalIntake::onOperationTimeUpdated(const MX_webservice::ProfileAmendment_s& amendment) {
  const auto& t = amendment.operationTime;
  if (t.has_start) {
    LOG_INFO_LINE << kLog << "onOperationTimeUpdated start = " << t.start;
  }
  if (t.has_end) {
    LOG_INFO_LINE << kLog << "onOperationTimeUpdated end = " << t.end;
  }
  if (t.has_options) {
    LOG_INFO_LINE << kLog << "onOperationTimeUpdated options = " << t.options;
  }
  if (t.has_days) {
    LOG_INFO_LINE << kLog << "onOperationTimeUpdated days = " << t.days;
  }
  // Parts that were not sent are handed over as 0. A start of 0 may thus be sent or missing, and
  // only the log lines above tell which, as they are written for present parts alone.
  host_.onOperationTimeUpdated(JROperationTime::operationTimeWithStart(
      t.has_start ? t.start : 0, t.has_end ? t.end : 0, t.has_options ? t.options : 0, t.has_days ? t.days : 0));
}

// The three cases are alternatives, tried in this order, so an amendment leads to at most one of
// these host calls: the enable bit goes before the SSH bit, and that before a new passcode. Only
// the first passes a value; the other two tell the host merely that something changed.
void JRWebPortalIntake::handleJAAPIOptionUpdate(const MX_webservice::ProfileAmendment_s& amendment) {
  if (const auto* jaapi = findChangedBits(amendment, kBitsEnableJaapi)) {
    host_.onWebOptionEnableJaapiChange(jaapi->value);
  } else if (findChangedBits(amendment, kBitsEnableSSH)) {
    host_.onWebOptionEnableSSHChange();
  } else if (amendment.has_userProfile) {
    for (const auto& item : amendment.options) {
      if (item.has_key && item.key == "jrapi_passcode") {
        host_.onWebOptionJaapiPasscodeChange();
        // Stops at the first passcode item, so duplicates do not notify the host twice.
        return;
      }
    }
  }
}

void JRWebPortalIntake::handleDigitalSignageOptionUpdate(const MX_webservice::ProfileAmendment_s& amendment) {
  if (!amendment.has_userProfile) return;
  for (const auto& item : amendment.options) {
    if (!item.has_key || item.key.empty()) continue;
    // None stands for a withdrawn option as well as for one sent without a value; a withdrawn item
    // gives none even if it still carries a value. A present empty value is passed as an empty
    // text.
    const std::optional<std::string> value =
        isWithdrawn(item) || !item.has_value ? std::nullopt : std::optional<std::string>(item.value);
    if (item.key == "digital_signage_settings") {
      host_.onDigitalSignageOptionUpdatedWithSettings(value);
    } else if (item.key == "digital_signage_playlist") {
      host_.onDigitalSignageOptionUpdatedWithPlaylist(value);
    } else if (item.key == "digital_signage_schedules") {
      host_.onDigitalSignageOptionUpdatedWithSchedulelist(value);
    }
  }
}

void JRWebPortalIntake::handleSecurityKeyUpdate(const MX_webservice::ProfileAmendment_s& amendment) {
  if (!amendment.has_userProfile) return;
  // The two halves are gathered over the whole list because they arrive as separate items in no
  // fixed order. If a key occurs twice, the last value wins.
  std::optional<Kit::CSensitiveString> code;
  std::optional<Kit::CSensitiveString> characters;
  for (const auto& item : amendment.options) {
    if (!item.has_key || !item.has_value) continue;
    if (item.key == "JRKey") code = Kit::CSensitiveString(std::string(item.value));
    if (item.key == "JRKeyChars") characters = Kit::CSensitiveString(std::string(item.value));
  }
  // The key is a secret of the room's screen share: its values are never written out.
  LOG_INFO_LINE << kLog << "handleSecurityKeyUpdate, code = " << (code ? logging::kMaskedSecret : "")
                << ", securityString = " << (characters ? logging::kMaskedSecret : "");
  // The key is replaced only when both halves come in the same amendment; a single half is dropped
  // and not kept for a later one.
  if (code && characters) host_.updateSecurityKey(*code, *characters);
}

void JRWebPortalIntake::handleCustomHdmiOptionUpdate(const MX_webservice::ProfileAmendment_s& amendment) {
  // The host is told only that the text changed, not what it is. An empty value counts as a change
  // too, since the option is present.
  if (getOptionValueFromUserProfile(amendment, "jr_share_customized_hdmi_text")) host_.updateCustomHdmi();
}

void JRWebPortalIntake::handleDirectShareEncryptionOptionUpdate(const MX_webservice::ProfileAmendment_s& amendment) {
  // This option travels as a changed bit, so it is honoured without a user profile, unlike the
  // options looked up by key.
  if (const auto* item = findChangedBits(amendment, kBitsDirectShareEncryption)) {
    host_.onDirectShareEncryptWebOptionChanged(item->value);
  }
}

void JRWebPortalIntake::handleRoomProfileTemplateOptionUpdate(const MX_webservice::ProfileAmendment_s& amendment) {
  LOG_INFO_LINE << kLog << "handleRoomProfileTemplateOptionUpdate, changedItems = "
                << (amendment.has_changedItems ? amendment.changedItems : 0);
  // The bit in the mask decides, not the list: templates sent without the bit are ignored, and the
  // bit with no templates hands the host an empty list.
  if (amendment.has_changedItems && (amendment.changedItems & kChangedRoomProfiles) != 0) {
    onRoomProfileUpdate(amendment.roomProfileTemplates);
  }
}

namespace {

// Device types of a room profile's devices: microphone 0, speaker 1, camera 2.
std::shared_ptr<room::JRRoomsMediaDeviceSetting> profileDevice(const MX_webservice::RoomProfileDevice& d,
                                                               uint64_t type) {
  // Empty texts are left unset. The setting itself is created even for a device with no id or
  // name, so a profile item has all three of its device settings.
  auto setting = std::make_shared<room::JRRoomsMediaDeviceSetting>();
  if (!d.deviceId.empty()) setting->deviceId = std::string(d.deviceId);
  if (!d.deviceName.empty()) setting->deviceName = std::string(d.deviceName);
  if (!d.aliasName.empty()) setting->deviceAliasName = std::string(d.aliasName);
  setting->deviceType = type;
  return setting;
}

}  // namespace

void JRWebPortalIntake::onRoomProfileUpdate(const std::vector<MX_webservice::RoomProfileTemplate>& templates) {
  LOG_INFO_LINE << kLog << "onRoomProfileUpdate, roomProfiles.size() = " << templates.size();
  // The profiles go to the host in one call, as a complete list in the portal's order, rather than
  // one by one.
  JRRoomsProfilesList profiles;
  for (const auto& t : templates) {
    auto item = std::make_shared<JRRoomsProfilesItem>();
    if (!t.id.empty()) item->id = t.id;
    if (!t.name.empty()) item->name = t.name;
    item->selected = t.selected;
    item->microphoneVolume = static_cast<float>(t.microphoneVolume);
    item->speakerVolume = static_cast<float>(t.speakerVolume);
    item->isAecDisable = t.aecDisabled;
    item->isHrrEnable = t.hrrEnabled;
    auto options = std::make_shared<JRScreenRenderAllOptions>();
    options->bitOptions = static_cast<uint64_t>(t.renderBitOptions);
    if (!t.renderStrOptions.empty()) options->strOptions = std::string(t.renderStrOptions);
    for (const auto& r : t.renderItems) options->renderOptionItems.push_back(renderOptionItemFromRule(r));
    item->option = std::move(options);
    item->cameraSetting = profileDevice(t.camera, 2);
    item->microphoneSetting = profileDevice(t.microphone, 0);
    item->speakerSetting = profileDevice(t.speaker, 1);
    profiles.push_back(std::move(item));
  }
  host_.onUpdateRoomProfile(platform::Value::object(std::move(profiles)));
}

// ---- Phone settings ----

namespace {

// Unlike nonEmpty, this keeps a text that was sent empty as an empty text; only an absent one
// becomes none.
std::optional<std::string> present(bool has, const Kit::CString& text) {
  return has ? std::optional<std::string>(text) : std::nullopt;
}

// The engine's SIP line; none while the engine or its room-application API is missing.
ISIPCallAPI* engineSipLine() {
  CMXPTUI* ui = CMXPTUI::GetInstance();
  IMXPTAppAPI* app = ui ? ui->GetPTAppApi() : nullptr;
  return app ? app->GetSIPCallAPI() : nullptr;
}

}  // namespace

void JRWebPortalIntake::viroDizazare_NotifyEvent(const std::string& /*text*/,
                                                 const MX_webservice::SipPhoneIntegration_s& integration,
                                                 const MX_webservice::CloudPBX& pbx) {
  LOG_INFO_LINE << kLog << "getPbxConfiguration";
  LOG_INFO_LINE << kLog << "getSipConfiguration";
  const auto& sip = pbx.sip;
  auto configuration = std::make_shared<JRSIPConfiguration>();
  // Only fields that were sent are assigned; the others keep the defaults of JRSIPConfiguration.
  if (sip.has_userName) configuration->userName = sip.userName;
  if (sip.has_domain) configuration->domain = sip.domain;
  if (sip.has_userPassword) configuration->userPassword = sip.userPassword;
  if (sip.has_authName) configuration->authName = sip.authName;
  if (sip.has_regServerAddress) configuration->regServerAddress = sip.regServerAddress;
  if (sip.has_proxy) configuration->proxy = sip.proxy;
  if (sip.has_protocol) configuration->protocol = sip.protocol;
  if (sip.has_registrationExpiry) configuration->registrationExpiry = sip.registrationExpiry;
  // The display name comes from the room itself, not from the portal's message.
  configuration->userDisplayName = host_.roomAbbreviatedName();
  auto info = std::make_shared<JRCloudPbxInfo>();
  info->hvSettingsLink = present(pbx.has_settingsLink, pbx.settingsLink);
  info->voiceMailLink = present(pbx.has_voiceMailLink, pbx.voiceMailLink);
  info->mainCompanyNumber = present(pbx.has_mainCompanyNumber, pbx.mainCompanyNumber);
  info->mainCompanyNumberFormat = present(pbx.has_mainCompanyNumberFormat, pbx.mainCompanyNumberFormat);
  info->extension = present(pbx.has_extension, pbx.extension);
  info->countryCode = present(pbx.has_countryCode, pbx.countryCode);
  info->countryName = present(pbx.has_countryName, pbx.countryName);
  info->areaCode = present(pbx.has_areaCode, pbx.areaCode);
  if (pbx.has_cloudType) info->cloudType = pbx.cloudType;
  for (const auto& number : pbx.directNumbers) info->directNumber.emplace_back(number);
  for (const auto& format : pbx.directNumberFormats) info->directNumberFormat.emplace_back(format);
  for (const auto& entry : pbx.callerIds) {
    auto callerId = std::make_shared<JRPBXNumber>();
    callerId->number = present(entry.has_number, entry.number);
    callerId->name = present(entry.has_name, entry.name);
    info->callerId.push_back(std::move(callerId));
  }
  // The move leaves info empty, so the cloud details must be complete before this line.
  configuration->cloudPbxInfo = std::move(info);
  LOG_INFO_LINE << kLog << "viroDizazare_NotifyEvent";
  // The host is told before the early returns below, so the room has the new settings even when no
  // cloud line is active or the engine cannot take them.
  host_.onPbxWebConfigurationUpdated(configuration);
  // The engine keeps the cloud line's own copy of the portal's settings; without a cloud line it
  // has nothing to keep.
  if (!configuration->isCloudPbxActive()) return;
  ISIPCallAPI* line = engineSipLine();
  if (!line) {
    LOG_INFO_LINE << kLog << "the engine's SIP line is missing: the phone settings stay in the room";
    return;
  }
  // The password streams masked.
  LOG_INFO_LINE << kLog << "phone settings to the engine, user name = " << platform::printableText(sip.userName)
                << ", password = " << sip.userPassword;
  // The engine receives the portal's messages as they came, not the configuration built above, so
  // the room's display name is not in what it gets.
  line->UpdatePBXWebConfiguration(integration, pbx);
}

// ---- Remote-control requests ----

void JRWebPortalIntake::viroDizazare_NotifyEvent(const std::string& text,
                                                 const MX_webservice::RemoteControlRequest_s& r) {
  if (r.requestId.empty()) {
    LOG_INFO_LINE << kLog << "viroDizazare_NotifyEvent";
  } else {
    LOG_INFO_LINE << kLog << "viroDizazare_NotifyEvent, request id = " << platform::printableText(r.requestId);
  }
  // The text goes to every verified controller, the automation controller's plain connection
  // included, so a request that carries a password (automatic login, a meeting password) keeps its
  // text in the room.
  const bool carriesSecret = r.has_autoLogin || (r.has_joinMeeting && r.joinMeeting.has_password) ||
                             (r.has_scheduleMeeting && r.scheduleMeeting.has_password) ||
                             (r.has_cancelMeeting && r.cancelMeeting.has_password);
  // As with amendments, only the text is held back and the request is still carried out below. An
  // automatic-login request counts as secret even when it only disables the login.
  if (!text.empty() && carriesSecret) {
    LOG_INFO_LINE << kLog << "the request carries a password: its text is not passed to the controllers";
  } else if (!text.empty()) {
    remoteManagement_.onWebSettingsUpdated(text, 1);
  }
  // The fields from here on are independent checks, not alternatives: one request can ask for
  // several actions, and they are started in the order written.
  if (r.has_problemReport) {
    const auto email = nonEmpty(r.has_reportEmail, r.reportEmail);
    const auto subject = nonEmpty(r.has_reportSubject, r.reportSubject);
    const auto body = nonEmpty(r.has_reportBody, r.reportBody);
    const int32_t type = r.has_reportType ? r.reportType : 0;
    LOG_INFO_LINE << kLog << "problem report, email = " << platform::printableText(email.value_or(""))
                  << ", subject = " << platform::printableText(subject.value_or(""))
                  << ", body = " << platform::printableText(body.value_or("")) << ", type = " << type;
    remoteManagement_.requestSendProblemReport(email, subject, body, type);
  }
  // The end flag only qualifies a leave request; sent without one it has no effect.
  if (r.has_leaveMeeting) remoteManagement_.requestLeaveMeeting(r.has_endMeeting && r.endMeeting);
  if (r.has_directShare && r.has_directShareNumber && !r.directShareNumber.empty()) {
    remoteManagement_.requestJoinDirectPresentationMeeting(r.directShareNumber);
  }
  if (r.has_restartApp) remoteManagement_.restartJR(r.has_restartDelay ? r.restartDelay : 0);
  if (r.has_restartOS) remoteManagement_.restartOS();
  if (r.has_calendarEvent) remoteManagement_.onPageCalendarEventCome();
  // The id is handed on only when the portal set the answer bit; otherwise the handlers get an
  // empty one. Their log lines then show an empty id too, while the line at the top of this method
  // has the real one.
  const std::string requestID =
      r.has_answerOptions && (r.answerOptions & kAnswerOptionWanted) != 0 ? std::string(r.requestId) : std::string();
  if (r.has_joinMeeting) HandleJoinMeetingRequest(r, requestID);
  if (r.has_scheduleMeeting) HandleScheduleMeetingRequest(r, requestID);
  if (r.has_cancelMeeting) HandleCancelMeetingRequest(r, requestID);
  if (r.has_inviteContacts) HandleInviteContactRequest(r, requestID);
  if (r.has_autoLogin) HandleSetOSAutoLoginRequest(r, requestID);
}

void JRWebPortalIntake::HandleJoinMeetingRequest(const MX_webservice::RemoteControlRequest_s& r,
                                                 const std::string& requestID) {
  LOG_INFO_LINE << kLog << "HandleJoinMeetingRequest request id = " << platform::printableText(requestID);
  const auto& join = r.joinMeeting;
  // A missing meeting number becomes 0 and a missing password an empty one; the helper is called
  // in either case.
  remoteManagement_.requestJoinMeeting(join.has_meetingNumber ? join.meetingNumber : 0,
                                       join.has_password ? join.password : Kit::CSensitiveString(),
                                       join.has_forceAccept && join.forceAccept, requestID);
}

void JRWebPortalIntake::HandleScheduleMeetingRequest(const MX_webservice::RemoteControlRequest_s& r,
                                                     const std::string& requestID) {
  LOG_INFO_LINE << kLog << "HandleScheduleMeetingRequest request id = " << platform::printableText(requestID);
  const auto& m = r.scheduleMeeting;
  auto request = std::make_unique<JRRemoteMeetingRequest>();
  // The portal's start time is divided by 1000, so 1700000000000 becomes 1700000000. The cancel
  // handler does the same, and both must keep the same scale for their start times to be
  // comparable.
  if (m.has_startTime) request->startTime = m.startTime / 1000;
  if (m.has_duration) request->duration = m.duration;
  if (m.has_name) request->meetingName = std::string(m.name);
  if (m.has_options) request->options = m.options;
  // This takes the password out of its sensitive string, so from here the request object holds it
  // as ordinary text and must not be logged whole.
  if (m.has_password) request->meetingPassword = m.password.copyText();
  // Ownership passes to the helper; the request must not be used after this line.
  remoteManagement_.requestScheduleDovaMeeting(std::move(request), requestID);
}

void JRWebPortalIntake::HandleCancelMeetingRequest(const MX_webservice::RemoteControlRequest_s& r,
                                                   const std::string& requestID) {
  LOG_INFO_LINE << kLog << "HandleCancelMeetingRequest request id = " << platform::printableText(requestID);
  const auto& m = r.cancelMeeting;
  auto request = std::make_unique<JRRemoteMeetingRequest>();
  if (m.has_startTime) request->startTime = m.startTime / 1000;
  if (m.has_duration) request->duration = m.duration;
  if (m.has_name) request->meetingName = std::string(m.name);
  // A cancellation can name its meeting by number besides the start, duration and name. Options
  // and password are not copied into it.
  if (m.has_meetingNumber) request->meetingNumber = std::string(m.meetingNumber);
  remoteManagement_.requestCancelMeeting(std::move(request), requestID);
}

void JRWebPortalIntake::HandleInviteContactRequest(const MX_webservice::RemoteControlRequest_s& r,
                                                   const std::string& requestID) {
  LOG_INFO_LINE << kLog << "HandleInviteContactRequest request id = " << platform::printableText(requestID);
  std::vector<std::string> ids;
  ids.reserve(r.inviteContacts.userIds.size());
  for (const auto& id : r.inviteContacts.userIds) ids.emplace_back(id);
  // The list is passed on even when it is empty.
  remoteManagement_.requestInviteContact(ids, requestID);
}

void JRWebPortalIntake::HandleSetOSAutoLoginRequest(const MX_webservice::RemoteControlRequest_s& r,
                                                    const std::string& requestID) {
  const auto& login = r.autoLogin;
  const bool disable = login.has_disable && login.disable;
  LOG_INFO_LINE << kLog << "HandleSetOSAutoLoginRequest request id = " << platform::printableText(requestID);
  LOG_INFO_LINE << kLog << "HandleSetOSAutoLoginRequest, disableOSAutoLogin = " << disable;
  // Disabling wins: a password or password file in the same request is then ignored.
  if (disable) {
    remoteManagement_.requestDisableOSAutoLogin(requestID);
    return;
  }
  // An empty password is treated like a missing one, so the helper gets none rather than an empty
  // text.
  const std::optional<Kit::CSensitiveString> password =
      login.has_password && !login.password.empty() ? std::optional(login.password) : std::nullopt;
  // The account is the machine's own user as the host names it, not one chosen by the request. The
  // password file is passed as a pointer into the request, null when empty, so it is valid only
  // while the request lives. Password and file are not exclusive here; either, both or neither may
  // be handed over.
  remoteManagement_.requestSetOSAutoLogin(host_.machineUserName(), password,
                                          login.passwordFile.empty() ? nullptr : &login.passwordFile, requestID);
}
