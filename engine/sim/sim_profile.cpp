/*
 * Answers the room account's profile from two sources: records that reset() builds from the
 * engine's scenario and hands out by reference, and single values read from the scenario at each
 * call. A changed scenario therefore shows at once in the single values, but in the records only
 * after reset(), or takeOperationTime() for the hours. Many getters ask signedIn() first and give
 * an empty value until then. A phone integration from the portal is held apart from the scenario's
 * records, so that reset() can lay it over the account it has just rebuilt.
 */
#include "engine/sim/sim_profile.h"

#include "engine/sim/sim_engine.h"

namespace engine::sim {

// Starts from an empty record, so hours held earlier vanish when the scenario has none. Being
// apart from reset(), it can refresh the hours without dropping the downloaded picture or
// rebuilding the SIP account.
void SimUserProfile::takeOperationTime(const Scenario& s) {
  operationTime_ = OperationTime_s{};
  if (s.operationTime) {
    operationTime_.present = true;
    operationTime_.has_start = operationTime_.has_end = operationTime_.has_options = operationTime_.has_days = true;
    operationTime_.start = s.operationTime->start;
    operationTime_.end = s.operationTime->end;
    operationTime_.options = s.operationTime->options;
    operationTime_.days = s.operationTime->days;
  }
}

// The record is copied before it is applied, because reset() rebuilds sip_ and needs the copy to
// apply it again.
void SimUserProfile::takePhoneIntegration(const MX_webservice::SipPhoneIntegration_s& a) {
  // The values decide here, not the has_ flags. A record with only a domain and a password is
  // dropped, and an integration taken earlier stays in force.
  if (a.userName.empty() && a.authName.empty() && a.proxy.empty() && a.regServerAddress.empty()) return;
  integration_ = a;
  applyPhoneIntegration();
}

// Builds a fresh account and replaces sip_ whole instead of merging: a domain from the scenario's
// registrar does not survive an integration that gives none. Without a held integration sip_ stays
// as it is, so forgetPhoneIntegration() alone does not bring the registrar's account back; the
// next reset() does.
void SimUserProfile::applyPhoneIntegration() {
  if (!integration_) return;
  const MX_webservice::SipPhoneIntegration_s& a = *integration_;
  SipPbxConfiguration_s sip;
  sip.has_sip = true;
  sip.has_userName = a.has_userName;
  sip.userName = a.userName;
  sip.has_domain = a.has_domain;
  sip.domain = a.domain;
  sip.has_password = a.has_userPassword;
  sip.password = a.userPassword;
  sip.has_authName = a.has_authName;
  sip.authName = a.authName;
  sip.has_regServer = a.has_regServerAddress;
  sip.regServer = a.regServerAddress;
  sip.has_proxy = a.has_proxy;
  sip.proxy = a.proxy;
  sip.has_protocol = a.has_protocol;
  sip.protocol = a.protocol;
  sip.has_registrationExpiry = a.has_registrationExpiry;
  sip.registrationExpiry = a.registrationExpiry;
  sip.has_dtmfPayloadType = a.has_dtmfPayloadType;
  sip.dtmfPayloadType = a.dtmfPayloadType;
  sip_ = std::move(sip);
}

// Reads the engine's current scenario, so that must be in place before the call. integration_ is
// left alone on purpose; a caller that wants a new scenario to start without it calls
// forgetPhoneIntegration() first.
void SimUserProfile::reset() {
  const Scenario& s = engine_.scenario_;
  // The remembered path came from picture_, so both go together. The next GetPictureLocalPath()
  // after sign-in then downloads again, even if the last attempt had failed.
  picture_.clear();
  picturePath_.reset();
  screenRender_ = s.screenRender ? *s.screenRender : ScreenRenderOptions_s{};
  sip_ = SipPbxConfiguration_s{};
  // The web portal hands the room the account of its registrar; a cloud line's account comes from
  // the line instead.
  if (s.sip.present && !s.sip.cloudPbx) {
    // An empty string in the scenario counts as not given, so the flag follows the value.
    auto text = [](bool& has, Kit::CString& field, const std::string& value) {
      has = !value.empty();
      field = value;
    };
    sip_.has_sip = true;
    text(sip_.has_userName, sip_.userName, s.sip.userName);
    // The user name stands in for a missing authentication name: user "room1" with no authName
    // gives authName "room1" and its flag set. With both empty the flag stays false.
    text(sip_.has_authName, sip_.authName, s.sip.authName.empty() ? s.sip.userName : s.sip.authName);
    text(sip_.has_regServer, sip_.regServer, s.sip.server);
    text(sip_.has_domain, sip_.domain, s.sip.domain);
    text(sip_.has_proxy, sip_.proxy, s.sip.proxy);
    sip_.has_password = !s.sip.password.empty();
    sip_.password = Kit::CSensitiveString(s.sip.password);
    // Protocol and expiry are marked present whatever their value, unlike the strings above.
    sip_.has_protocol = true;
    sip_.protocol = s.sip.protocol;
    sip_.has_registrationExpiry = true;
    sip_.registrationExpiry = s.sip.expirySeconds;
  }
  // Must follow the registrar's block, since a held integration replaces what that block filled
  // in. It runs outside the condition, so the integration also supplies the account when the
  // scenario has a cloud line or no registrar.
  applyPhoneIntegration();
  takeOperationTime(s);
  checkIn_ = CheckInOptions_s{};
  if (s.checkIn) {
    checkIn_.present = true;
    // Each flag tells whether the scenario named the key, while the values below are copied either
    // way. A reader must check the flag to tell a given value from a default.
    checkIn_.has_enabled = s.checkIn->has("enabled");
    checkIn_.has_priorTime = s.checkIn->has("priorTime");
    checkIn_.has_releaseTime = s.checkIn->has("releaseTime");
    checkIn_.has_notify = s.checkIn->has("notify");
    checkIn_.enabled = s.checkIn->enabled;
    checkIn_.priorTime = s.checkIn->priorTime;
    checkIn_.releaseTime = s.checkIn->releaseTime;
    checkIn_.notify = s.checkIn->notify;
    checkIn_.deleteRecurring = s.checkIn->deleteRecurring;
    checkIn_.releaseCount = s.checkIn->releaseCount;
  }
  encryption_ = EncryptedConnection_s{};
  // The switch is copied independently of the key and the IV, whose flags only say whether the
  // scenario gave them.
  encryption_.enabled = s.encryptionEnabled;
  encryption_.has_key = !s.encryptionKey.empty();
  encryption_.key = Kit::CSensitiveString(s.encryptionKey);
  encryption_.has_iv = !s.encryptionIV.empty();
  encryption_.iv = Kit::CSensitiveString(s.encryptionIV);
  // reset() can run repeatedly, and without this the devices would pile up as duplicates.
  roomDevices_.clear();
  for (const auto& system : s.roomSystems) {
    dova_data::roomdevice_s device;
    device.name = system.name;
    device.ip = system.ip;
    device.e164num = system.e164;
    device.type = system.type;
    device.encrypt = system.encrypt;
    roomDevices_.push_back(std::move(device));
  }
}

// Before sign-in the profile holds nothing of the account.
bool SimUserProfile::signedIn() const { return engine_.record_.signedIn; }

// Returns a reference, so the empty record is static to outlive the call. A reference taken before
// sign-in keeps pointing at that empty record, so callers should ask again afterwards. The two
// getters of this form below work alike.
const SipPbxConfiguration_s& SimUserProfile::GetSipPbxConfiguration() {
  static const SipPbxConfiguration_s none{};
  return signedIn() ? sip_ : none;
}

const ScreenRenderOptions_s& SimUserProfile::GetScreenRenderOptions() {
  static const ScreenRenderOptions_s none{};
  return signedIn() ? screenRender_ : none;
}

bool SimUserProfile::IsSystemAutoRestartEnabled() { return signedIn() && engine_.scenario_.systemAutoRestart; }

const EncryptedConnection_s& SimUserProfile::GetEncryptedConnection() {
  static const EncryptedConnection_s none{};
  return signedIn() ? encryption_ : none;
}

// A zero here means either no options or not signed in; the caller cannot tell them apart from the
// value.
uint64_t SimUserProfile::GetRoomOptions() { return signedIn() ? engine_.scenario_.roomOptions : 0; }
uint64_t SimUserProfile::GetAccountOptionsA() { return signedIn() ? engine_.scenario_.accountOptionsA : 0; }
uint64_t SimUserProfile::GetAccountOptionsB() { return signedIn() ? engine_.scenario_.accountOptionsB : 0; }
uint64_t SimUserProfile::GetAccountOptionsC() { return signedIn() ? engine_.scenario_.accountOptionsC : 0; }
Kit::CString SimUserProfile::GetAccountID() { return signedIn() ? engine_.scenario_.accountId : ""; }
Kit::CString SimUserProfile::GetUserName() { return signedIn() ? engine_.scenario_.userName : ""; }
Kit::CString SimUserProfile::GetUserID() { return signedIn() ? engine_.scenario_.userId : ""; }
Kit::CString SimUserProfile::GetEmail() { return signedIn() ? engine_.scenario_.email : ""; }
Kit::CString SimUserProfile::GetResEmail() { return signedIn() ? engine_.scenario_.resourceEmail : ""; }
Kit::CString SimUserProfile::GetPictureLocalPath() {
  // Nothing is remembered before sign-in, so the first ask afterwards still downloads.
  if (!signedIn()) return {};
  // An unset path means not tried yet, while "" means tried and failed. A failure is therefore not
  // repeated until reset().
  if (!picturePath_) picturePath_ = picture_.download(engine_.scenario_.accountPicture);
  return *picturePath_;
}
// Comes from the engine's record without the sign-in test, as does the controller address below.
int32_t SimUserProfile::GetLoginType() { return engine_.record_.loginType; }
Kit::CString SimUserProfile::GetRoomName() { return signedIn() ? engine_.scenario_.roomName : ""; }
Kit::CString SimUserProfile::GetRoomAbbreviatedName() { return signedIn() ? engine_.scenario_.shortName() : ""; }
Kit::CSensitiveString SimUserProfile::GetRoomPasscode() {
  return signedIn() ? Kit::CSensitiveString(engine_.scenario_.passcode) : Kit::CSensitiveString();
}
int64_t SimUserProfile::GetRoomMeetingID() { return signedIn() ? engine_.scenario_.roomMeetingId : 0; }
// The && binds before the ?:, so the answer is 1 only when the account is signed in and the
// scenario grants the calendar.
int32_t SimUserProfile::GetGoogleCalendarAccess() { return signedIn() && engine_.scenario_.googleCalendar ? 1 : 0; }
int32_t SimUserProfile::GetOutlookCalendarAccess() { return signedIn() && engine_.scenario_.outlookCalendar ? 1 : 0; }
Kit::CString SimUserProfile::GetBackgroundImagePath() {
  // A picture an earlier sign-in brought stays on the computer, and the engine's profile with it.
  return signedIn() || engine_.scenario_.backgroundImageKept ? engine_.scenario_.backgroundImagePath : "";
}
Kit::CString SimUserProfile::GetViroDizazareAddress() { return engine_.record_.controllerAddress; }
Kit::CSensitiveString SimUserProfile::GetViroDizazareToken() {
  return signedIn() ? Kit::CSensitiveString(engine_.scenario_.roomToken) : Kit::CSensitiveString();
}
Kit::CSensitiveString SimUserProfile::GetActiveToken() {
  return signedIn() ? Kit::CSensitiveString(engine_.scenario_.token) : Kit::CSensitiveString();
}
Kit::CString SimUserProfile::GetContactEmailAddress() { return signedIn() ? engine_.scenario_.contactEmail : ""; }
Kit::CString SimUserProfile::GetContactPhoneNumber() { return signedIn() ? engine_.scenario_.contactPhone : ""; }
Kit::CSensitiveString SimUserProfile::GetDirazarShareToken() {
  return signedIn() ? Kit::CSensitiveString(engine_.scenario_.shareToken) : Kit::CSensitiveString();
}

// Does not depend on sign-in. The comparison is exact, so "False" or an empty value leaves the
// list on.
bool SimUserProfile::IsDisplayMeetingListEnabled() {
  const auto it = engine_.scenario_.webSettings.find("jr_display_meeting_list");
  if (it == engine_.scenario_.webSettings.end()) return true;
  return it->second != "false" && it->second != "0";
}

// Returns 1 when the setting exists, even with an empty value, and 0 otherwise. On 0 the caller's
// value is untouched, so a default put there beforehand survives.
int32_t SimUserProfile::GetWebSetting(const Kit::CString& key, Kit::CString& value) {
  if (!signedIn()) return 0;
  auto it = engine_.scenario_.webSettings.find(key);
  if (it == engine_.scenario_.webSettings.end()) return 0;
  value = it->second;
  return 1;
}

}  // namespace engine::sim
