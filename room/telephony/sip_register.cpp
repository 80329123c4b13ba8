/*
 * Keeps the room's SIP account registered with the engine, for either the room's own account or a
 * cloud telephone line. The manager learns the local address from a notification, builds the
 * registrar of the enabled kind and forwards engine events to it. A registrar resets the SIP
 * module, waits for the service to start, then compares each new configuration with the held one
 * and registers, re-registers or leaves the line alone. Results come back as events:
 * onRegisterResult reads the engine's state, stores it in sipConfig_ and reports changes. Status
 * and register events are ignored until isSipModuleReady_ is set.
 */
#include "room/telephony/sip_register.h"

#include <chrono>
#include <utility>
#include <vector>

#include "engine/api/engine_records.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/notification_center.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/notifications/conference_notifications.h"
#include "room/telephony/sip_call_wrapper.h"
#include "room/telephony/telephony_access.h"

namespace {

constexpr const char* kUserAgent = "DovaPbxPhone_MAC_JR(5.0_35185.1119)";
constexpr int32_t kStateIdle = 0;
constexpr int32_t kStateFailed = 5;
constexpr int32_t kStateRegistered = 6;
// Treated like idle when unregistering: there is nothing to take back. checkServiceStatusIsValid
// does not accept 7, so assignRegStatus never stores this state.
constexpr int32_t kStateNotLoaded = 7;
// The phone integration is asked again at most this often.
constexpr std::chrono::seconds kPhoneIntegrationInterval{900};

#define REG_LOG(op) LOG_INFO_LINE << op << " [jr_register]"

using room::telephony::sipApi;

// The same splits as the address notification requires: "scheme://host:port", nothing else.
std::vector<std::string> split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  parts.push_back(text.substr(start));
  return parts;
}

std::optional<std::string> hostOf(const std::string& address) {
  const auto schemeAndRest = split(address, "://");
  if (schemeAndRest.size() != 2) return std::nullopt;
  const auto hostAndPort = split(schemeAndRest[1], ":");
  if (hostAndPort.size() != 2) return std::nullopt;
  return hostAndPort[0];
}

KitSIPCallModuleConfig moduleConfig(const std::string& ip, const std::string& serial) {
  KitSIPCallModuleConfig config;
  config.localAddress = ip;
  config.userAgent = kUserAgent;
  config.serialNumber = serial;
  return config;
}

// Keeps a field the engine did not send apart from one it sent empty: the first becomes nullopt,
// the second an empty string.
std::optional<std::string> present(bool has, const Kit::CString& text) {
  return has ? std::optional<std::string>(std::string(text)) : std::nullopt;
}

std::string abbreviatedName() {
  JPUserProfileAdapter* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
  return profile ? profile->getRoomAbbreviatedName().value_or("") : std::string();
}

// The engine's cloud telephone line as a configuration; none without a SIP account in it.
std::shared_ptr<JRSIPConfiguration> getPbxConfig(const SipPbxConfiguration_s* record) {
  if (!record || !record->has_sip) {
    REG_LOG("-[JRSIPPbxRegister getPbxConfig:]") << " failed to get pbx configuration";
    return nullptr;
  }
  REG_LOG("-[JRSIPPbxRegister getPbxConfig:]");
  auto config = std::make_shared<JRSIPConfiguration>();
  if (record->has_userName) config->userName = record->userName;
  if (record->has_domain) config->domain = record->domain;
  if (record->has_password) config->userPassword = record->password;
  if (record->has_authName) config->authName = record->authName;
  if (record->has_regServer) config->regServerAddress = record->regServer;
  if (record->has_proxy) config->proxy = record->proxy;
  if (record->has_protocol) config->protocol = record->protocol;
  if (record->has_registrationExpiry) config->registrationExpiry = record->registrationExpiry;
  // The display name is the room's own, not part of the engine's record; it is empty without a
  // profile or an abbreviated name.
  config->userDisplayName = abbreviatedName();
  auto info = std::make_shared<JRCloudPbxInfo>();
  info->hvSettingsLink = present(record->has_settingsLink, record->settingsLink);
  info->voiceMailLink = present(record->has_voiceMailLink, record->voiceMailLink);
  info->mainCompanyNumber = present(record->has_mainCompanyNumber, record->mainCompanyNumber);
  info->mainCompanyNumberFormat = present(record->has_mainCompanyNumberFormat, record->mainCompanyNumberFormat);
  info->extension = present(record->has_extension, record->extension);
  info->countryCode = present(record->has_countryCode, record->countryCode);
  info->countryName = present(record->has_countryName, record->countryName);
  info->areaCode = present(record->has_areaCode, record->areaCode);
  if (record->has_cloudType) info->cloudType = record->cloudType;
  for (const auto& number : record->directNumbers) info->directNumber.emplace_back(number);
  for (const auto& number : record->directNumbersFormat) info->directNumberFormat.emplace_back(number);
  for (const auto& id : record->callerIds) {
    auto number = std::make_shared<JRPBXNumber>();
    number->name = present(id.has_name, id.name);
    number->number = present(id.has_number, id.number);
    info->callerId.push_back(std::move(number));
  }
  config->cloudPbxInfo = std::move(info);
  return config;
}

}  // namespace

// ---- The registrar ----

void JRSIPRegister::initModule(const std::string& ip) {
  // Set first, because initSIPCall at the end of this sequence passes localIP_ to the engine.
  localIP_ = ip;
  // Takes back whatever registration the engine still holds, perhaps one made by a previous
  // registrar, and asks for no new one: registering waits for the service-started event after the
  // reset.
  unregistrar(false);
  reinitSIPCall();
}

void JRSIPRegister::reinitSIPCall() {
  REG_LOG("-[JRSIPRegister reinitSIPCall]");
  uninitSIPCall();
  initSIPCall();
}

void JRSIPRegister::initSIPCall() {
  REG_LOG("-[JRSIPRegister initSIPCall]");
  if (ISIPCallAPI* api = sipApi()) api->Init(moduleConfig(localIP_, host_.serialNumber()));
}

void JRSIPRegister::unloadSIPService() {
  REG_LOG("-[JRSIPRegister unloadSIPService]");
  if (ISIPCallAPI* api = sipApi()) api->UnloadService();
}

void JRSIPRegister::uninitSIPCall() {
  REG_LOG("-[JRSIPRegister uninitSIPCall]");
  unloadSIPService();
  if (ISIPCallAPI* api = sipApi()) api->Uninit();
  // Lowered even when there is no interface, so that late status and register events from the old
  // module are ignored.
  isSipModuleReady_ = false;
}

void JRSIPRegister::updateSDKConfig() {
  REG_LOG("-[JRSIPRegister updateSDKConfig]");
  if (ISIPCallAPI* api = sipApi()) api->UpdateConfig(moduleConfig(localIP_, host_.serialNumber()));
}

void JRSIPRegister::updateLocalIP(const std::string& ip) {
  REG_LOG("-[JRSIPRegister updateLocalIP:]");
  if (ip.empty()) {
    REG_LOG("-[JRSIPRegister updateLocalIP:]") << " local ip invaild";
    return;
  }
  if (!isSipModuleReady_) {
    REG_LOG("-[JRSIPRegister updateLocalIP:]") << " SIP Phone is not ready";
    return;
  }
  localIP_ = ip;
  if (ISIPCallAPI* api = sipApi()) api->NotifyLocalAddressChanged(0, ip);
}

// Sends sipConfig_ as it stands to the engine. True means only that Register returned non-zero;
// the outcome arrives later in onRegisterResult. False covers no configuration, one that is not
// enabled, no interface and a zero return.
bool JRSIPRegister::registrar() {
  REG_LOG("-[JRSIPRegister registrar]");
  if (!sipConfig_ || !sipConfig_->isSIPCallEnabled()) return false;
  ISIPCallAPI* api = sipApi();
  if (!api) return false;
  KitSIPCallRegData data;
  data.serverAddress = sipConfig_->regServerAddress;
  data.userName = sipConfig_->userName;
  data.password = sipConfig_->userPassword;
  data.authName = sipConfig_->authName;
  data.displayName = sipConfig_->userDisplayName;
  data.proxy = sipConfig_->proxy;
  data.domain = sipConfig_->domain;
  data.registrationExpiry = sipConfig_->registrationExpiry;
  return api->Register(data) != 0;
}

void JRSIPRegister::hangupAllCalls() {
  // The host, not the engine, is asked whether there is a call; when it knows of none, nothing is
  // sent.
  if (!host_.isCallingOrInCall()) return;
  REG_LOG("-[JRSIPRegister hangupAllCalls]");
  if (ISIPCallAPI* api = sipApi()) api->HangupAllCalls();
}

// Ends calls, then the registration, and with again set starts a new one at the right moment. From
// state 0 or 7 it registers at once. From state 6, a non-zero Unregister means the answer is still
// to come, so doRegister_ waits for onRegisterResult; a zero return registers directly.
void JRSIPRegister::unregistrar(bool again) {
  REG_LOG("-[JRSIPRegister unregistrar:]") << " doRegister = " << again;
  hangupAllCalls();
  ISIPCallAPI* api = sipApi();
  if (!api) return;
  const int32_t state = api->GetRegistrationState();
  if (state == kStateIdle || state == kStateNotLoaded) {
    REG_LOG("-[JRSIPRegister unregistrar:]") << " not registered~";
    if (again) registrar();
    return;
  }
  if (api->Unregister() != 0) {
    if (again) doRegister_ = true;  // the register result that reports state 0 registers again
  } else if (again) {
    registrar();
  }
}

// The statuses that may be stored and reported. For example 6 passes, while 7, a state
// GetRegistrationState can return, is turned away, so a module that is not loaded leaves the last
// stored status in place.
bool JRSIPRegister::checkServiceStatusIsValid(int32_t status) {
  switch (status) {
    case 0:
    case 4:
    case 5:
    case 6:
    case 10:
    case 20:
    case 50:
      return true;
    default:
      return false;
  }
}

bool JRSIPRegister::assignRegStatus(int32_t status, int32_t code, const std::string& text) {
  if (!checkServiceStatusIsValid(status)) {
    REG_LOG("-[JRSIPRegister assignRegStatus:respCode:respDesc:]") << " invalid status";
    return false;
  }
  // A status may arrive before any account does, and it needs a configuration to live in.
  if (!sipConfig_) sipConfig_ = std::make_shared<JRSIPConfiguration>();
  JRSIPRegStatus next;
  next.status = status;
  next.respCode = code;
  next.respDescription = text;
  if (next.isEqual(sipConfig_.get())) {
    REG_LOG("-[JRSIPRegister assignRegStatus:respCode:respDesc:]") << " same status, not update";
    return false;
  }
  sipConfig_->assign(&next);
  return true;
}

void JRSIPRegister::notifyJRCSipStatus() {
  if (!sipConfig_) {
    REG_LOG("-[JRSIPRegister notifyJRCSipStatus]") << " invalid sip configuration";
    return;
  }
  REG_LOG("-[JRSIPRegister notifyJRCSipStatus]") << " status = " << sipConfig_->status;
  // Checked again here because the update methods replace sipConfig_ whole, with a status that has
  // not passed through assignRegStatus.
  if (!checkServiceStatusIsValid(sipConfig_->status)) {
    REG_LOG("-[JRSIPRegister notifyJRCSipStatus]") << " invalid status";
    return;
  }
  host_.notifySIPServiceStatus();
}

void JRSIPRegister::notifyWebSipStatus() {
  if (!sipConfig_) {
    REG_LOG("-[JRSIPRegister notifyWebSipStatus]") << " invalid sip configuration";
    return;
  }
  REG_LOG("-[JRSIPRegister notifyWebSipStatus]") << " status = " << sipConfig_->status;
  if (!checkServiceStatusIsValid(sipConfig_->status)) {
    REG_LOG("-[JRSIPRegister notifyWebSipStatus]") << " invalid status";
    return;
  }
  // The adapter reports the account without its password.
  if (JPPTAppHelperAdapter* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance()) {
    facade->notifyWebSipStatus(*sipConfig_);
  }
}

// Runs on a device change and again from onRegisterResult on reaching state 6. A change made
// before registration is refused here but not lost, because the selection is read from the host
// afresh each time.
void JRSIPRegister::onAudioDeviceUpdated() {
  REG_LOG("-[JRSIPRegister onAudioDeviceUpdated]");
  if (!isSipModuleReady_) {
    REG_LOG("-[JRSIPRegister onAudioDeviceUpdated]") << " SIP Phone is not ready";
    return;
  }
  ISIPCallAPI* api = sipApi();
  if (!api) return;
  if (api->GetRegistrationState() != kStateRegistered) {
    REG_LOG("-[JRSIPRegister onAudioDeviceUpdated]") << " not registered";
    return;
  }
  const std::optional<JRSIPAudioDevices> devices = host_.selectedAudioDevices();
  // Speaker and microphone go in one request, so if either is missing nothing is sent and the
  // engine keeps the audio settings it has.
  if (!devices || devices->speakerId.empty() || devices->microphoneId.empty()) {
    REG_LOG("-[JRSIPRegister onAudioDeviceUpdated]") << " Audio device is invalid";
    return;
  }
  KitSIPCallAudioConfigData audio;
  audio.agc = devices->agc ? 1 : 0;
  // The setting is held the other way round: aecDisabled true gives 0, false gives 1.
  audio.aec = devices->aecDisabled ? 0 : 1;
  audio.ns = devices->ns ? 1 : 0;
  audio.highPass = devices->highPass ? 1 : 0;
  audio.hrr = devices->hrr ? 1 : 0;
  audio.speakerId = devices->speakerId;
  audio.speakerName = devices->speakerName;
  audio.microphoneId = devices->microphoneId;
  audio.microphoneName = devices->microphoneName;
  audio.ringSpeakerId = devices->speakerId;
  audio.ringSpeakerName = devices->speakerName;
  audio.reserved1 = 0;
  audio.reserved2 = 2;
  api->ApplyAudioConfig(audio);
}

void JRSIPRegister::onSipCallServiceStoped(bool) { isSipModuleReady_ = false; }

void JRSIPRegister::onSipServiceStatusChanged(int32_t status) {
  if (!isSipModuleReady_) {
    REG_LOG("-[JRSIPRegister onSipServiceStatusChanged:]") << " isSipModuleReady = " << isSipModuleReady_;
    return;
  }
  REG_LOG("-[JRSIPRegister onSipServiceStatusChanged:]") << " status = " << status;
  if (assignRegStatus(status, 0, "")) notifyJRCSipStatus();
}

void JRSIPRegister::onRegisterResult(bool, int32_t code, const std::string& text) {
  if (!isSipModuleReady_) {
    REG_LOG("-[JRSIPRegister onRegisterResult:respCode:respDesc:]") << " isSipModuleReady = " << isSipModuleReady_;
    return;
  }
  REG_LOG("-[JRSIPRegister onRegisterResult:respCode:respDesc:]") << " code = " << code;
  ISIPCallAPI* api = sipApi();
  if (!api) return;
  // The engine's own state says what the result means; the flag of the event is not used.
  const int32_t state = api->GetRegistrationState();
  // The answer to unregistrar(true): the line is down, so register now. The flag is cleared first
  // so that it serves one request, and the passing idle state is not reported.
  if (state == kStateIdle && doRegister_) {
    doRegister_ = false;
    registrar();
    return;
  }
  // A repeated state ends here, so the reports below and the audio setup run once per change.
  if (!assignRegStatus(state, code, text)) return;
  notifyJRCSipStatus();
  notifyWebSipStatus();
  if (state == kStateRegistered) onAudioDeviceUpdated();
}

void JRSIPRegister::onDovaBoxLogoutFinshed() {
  // Sign-out drops the line: unregister without registering again, then unload the module.
  unregistrar(false);
  uninitSIPCall();
}

// ---- The room's own account ----

std::shared_ptr<JRSIPConfiguration> JRSIPInteRegister::getSipConfig() {
  JPUserProfileAdapter* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
  return profile ? profile->getWebSIPConfiguration() : std::make_shared<JRSIPConfiguration>();
}

// Four outcomes. Neither old nor new account active: nothing. Active with the same registration
// data: the held configuration stays, and an idle or failed line registers again. Account gone
// while idle: the module is reset. Anything else: calls end, the new configuration is stored and
// the line re-registers.
void JRSIPInteRegister::onUpdateSipConfig(const std::shared_ptr<JRSIPConfiguration>& next) {
  const char* op = "-[JRSIPInteRegister onUpdateSipConfig:]";
  const std::shared_ptr<JRSIPConfiguration> current = sipConfig_;
  const bool active = current && current->isSIPPhoneActive();
  const bool nextActive = next && next->isSIPPhoneActive();
  if (!active && !nextActive) return;
  if (current && current->isDtmfTypeChanged(next.get())) updateSDKConfig();
  ISIPCallAPI* api = sipApi();
  if (!api) return;
  const int32_t state = api->GetRegistrationState();
  REG_LOG(op) << " isVaildConfig = " << (active ? 1 : 0) << ", current register status = " << state;
  if (active && !current->isRegConfigChanged(next.get())) {
    REG_LOG(op) << " sip config not changed";
    if (state == kStateIdle || state == kStateFailed) registrar();
    return;
  }
  if (state == kStateIdle && !nextActive) {
    REG_LOG(op) << " delete sip while registering~";
    sipConfig_ = next;
    // With state 0 there is no registration to take back, so the module is restarted instead; its
    // started event runs this method again with the configuration read afresh.
    reinitSIPCall();
    notifyJRCSipStatus();
    return;
  }
  REG_LOG(op) << " sip config changed, do re-register";
  // The calls go while the room still holds the line's state: the new account's configuration knows
  // of no call, and unregistering would then leave them to the module.
  hangupAllCalls();
  // Must precede unregistrar(true), which may call registrar() at once and would otherwise send
  // the old account.
  sipConfig_ = next;
  unregistrar(true);
}

void JRSIPInteRegister::onSipCallServiceStarted() {
  isSipModuleReady_ = true;
  onUpdateSipConfig(getSipConfig());
}

void JRSIPInteRegister::onUserOptionUpdated() { onUpdateSipConfig(getSipConfig()); }

// ---- The cloud telephone line ----

std::shared_ptr<JRSIPConfiguration> JRSIPPbxRegister::getSipConfig() {
  ISIPCallAPI* api = sipApi();
  if (!api) return nullptr;
  SipPbxConfiguration_s record;
  const bool held = api->GetPBXConfiguration(record);
  std::shared_ptr<JRSIPConfiguration> config = getPbxConfig(held ? &record : nullptr);
  if (config) config->printSipInfo();
  return config;
}

void JRSIPPbxRegister::onUpdatePbxConfig(const std::shared_ptr<JRSIPConfiguration>& next) {
  const char* op = "-[JRSIPPbxRegister onUpdatePbxConfig:]";
  if (!host_.isCloudPbxEnable()) {
    REG_LOG(op) << " dova voice is not enable";
    return;
  }
  REG_LOG(op);
  const bool nextActive = next && next->isCloudPbxActive();
  if (!sipConfig_ && !nextActive) return;
  if (sipConfig_ && !sipConfig_->isRegConfigChanged(next.get())) {
    ISIPCallAPI* api = sipApi();
    if (!api) return;
    const int32_t state = api->GetRegistrationState();
    REG_LOG(op) << " pbx config not changed, regStatus = " << state;
    if (state == kStateIdle || state == kStateFailed) {
      registrar();
    } else if (sipConfig_->isPBXConfigChanged(next.get())) {
      // Registration data is the same but other line data changed, so the line stays up. The new
      // object takes over the current registration status before it replaces the old one;
      // otherwise notifyJRCSipStatus would read a status that does not belong to the line.
      next->assign(sipConfig_.get());
      sipConfig_ = next;
      notifyJRCSipStatus();
    }
    return;
  }
  REG_LOG(op) << " pbx config changed, do re-register";
  // As for the room's own account: the calls go before the new configuration replaces the line's state.
  hangupAllCalls();
  sipConfig_ = next;
  unregistrar(true);
}

void JRSIPPbxRegister::onSipCallServiceStarted() {
  isSipModuleReady_ = true;
  // The held configuration is reused, so a restarted module needs no new query. With none held
  // yet, onUpdatePbxConfig returns and the line waits for a query's answer.
  onUpdatePbxConfig(sipConfig_);
}

void JRSIPPbxRegister::onRequestDoneForQueryPBXUserInfo(bool ok) {
  if (ok) {
    onUpdatePbxConfig(getSipConfig());
    return;
  }
  sipConfig_ = std::make_shared<JRSIPConfiguration>();
  notifyJRCSipStatus();
}

void JRSIPPbxRegister::onSipServiceNeedRegiste(bool, int32_t) { onUpdatePbxConfig(getSipConfig()); }

void JRSIPPbxRegister::onPhoneIntegrationUpdated() {
  // Acts only once the cloud line has been turned off. If the SIP phone is enabled instead, the
  // manager has already replaced this registrar, so this covers the case where neither is enabled.
  if (host_.isCloudPbxEnable()) return;
  REG_LOG("-[JRSIPPbxRegister onPhoneIntegrationUpdated]") << " delete pbx, do unregister";
  sipConfig_ = std::make_shared<JRSIPConfiguration>();
  unregistrar(false);
}

void JRSIPPbxRegister::onPbxWebConfigurationUpdated(std::shared_ptr<JRSIPConfiguration> config) {
  onUpdatePbxConfig(config);
}

// ---- The manager ----

JRSIPRegisterMgr::JRSIPRegisterMgr(JRSIPRegisterHost& host) : host_(host) {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kNoti_JMPRemoteUpdateJPServerInfo, [this](const platform::Notification& n) {
    onUpdateServerInfoReady(platform::valueFor(n.userInfo, kParam_JMPRemoteUpdateJPServerResult).asInt(),
                            platform::valueFor(n.userInfo, kParam_JMPRemoteUpdateJPServerAddress).asString());
  });
  center.addObserver(this, kNoti_PTAskConfToLeaveBeforeTerm,
                     [this](const platform::Notification&) { onPTAskConfForLeave(); });
}

// Both observers capture this, so they must be removed before the manager goes.
JRSIPRegisterMgr::~JRSIPRegisterMgr() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void JRSIPRegisterMgr::onUpdateServerInfoReady(int64_t result, const std::string& address) {
  if (result != 0) return;
  const std::optional<std::string> host = hostOf(address);
  if (!host) return;
  REG_LOG("-[JRSIPRegisterMgr onUpdateServerInfoReady:]")
      << ", newAddress=" << address << ", self.localIP=" << localIP_.value_or("") << ", arrayIP[0]=" << *host;
  // First address: falls through to build a registrar. Same host again: nothing. Different host:
  // the registrar is kept and told, so the line is not rebuilt for a mere address change.
  if (localIP_ && !localIP_->empty()) {
    if (*localIP_ == *host) return;
    localIP_ = *host;
    if (sipRegister_) sipRegister_->updateLocalIP(*host);
    return;
  }
  localIP_ = *host;
  updateSipRegisterIfNeed();
}

// The cloud line wins when both kinds are enabled. A registrar of the right kind is kept, and with
// neither kind enabled the present one stays. Does nothing before the first address, which is why
// onUpdateServerInfoReady calls it.
void JRSIPRegisterMgr::updateSipRegisterIfNeed() {
  if (!localIP_) return;
  const char* op = "-[JRSIPRegisterMgr updateSipRegisterIfNeed]";
  std::unique_ptr<JRSIPRegister> next;
  if (host_.isCloudPbxEnable()) {
    if (sipRegister_ && sipRegister_->isPbx()) return;
    REG_LOG(op) << " renew sipregister from " << static_cast<const void*>(sipRegister_.get()) << " to pbx";
    next = std::make_unique<JRSIPPbxRegister>(host_);
  } else if (host_.isSIPPhoneEnable()) {
    if (sipRegister_ && !sipRegister_->isPbx()) return;
    REG_LOG(op) << " renew sipregister from " << static_cast<const void*>(sipRegister_.get()) << " to inte";
    next = std::make_unique<JRSIPInteRegister>(host_);
  } else {
    return;
  }
  // The old registrar goes without unregistering: the new one's start resets the one SIP module.
  sipRegister_ = std::move(next);
  // Called after the swap because the module's events reach a registrar only through sipRegister_.
  sipRegister_->initModule(*localIP_);
}

void JRSIPRegisterMgr::onUserOptionUpdated() {
  const bool inte = sipRegister_ && !sipRegister_->isPbx();
  // A switch to the room's own account happens here when it is now the enabled kind; the new
  // registrar is not also told of the update, since it reads its configuration when the service
  // starts.
  if (!inte && host_.isSIPPhoneEnable() && !host_.isCloudPbxEnable()) {
    updateSipRegisterIfNeed();
  } else if (sipRegister_) {
    sipRegister_->onUserOptionUpdated();
  }
}

void JRSIPRegisterMgr::onPhoneIntegrationUpdated() {
  // Switching comes first, so the notice below goes to the registrar that is now in charge.
  if (host_.isCloudPbxEnable() || host_.isSIPPhoneEnable()) updateSipRegisterIfNeed();
  if (sipRegister_) sipRegister_->onPhoneIntegrationUpdated();
}

void JRSIPRegisterMgr::onPbxWebConfigurationUpdated(const std::shared_ptr<JRSIPConfiguration>& config) {
  const bool isPbx = sipRegister_ && sipRegister_->isPbx();
  const bool active = config && config->isCloudPbxActive();
  // With the room's own account held and an active cloud configuration arriving, false differs
  // from true: the configuration is not applied, and the phone integration is asked for instead.
  if (isPbx != active) {
    REG_LOG("-[JRSIPRegisterMgr onPbxWebConfigurationUpdated:]") << " registrar kind differs";
    queryPhoneIntegration();
    return;
  }
  if (sipRegister_) sipRegister_->onPbxWebConfigurationUpdated(config);
}

void JRSIPRegisterMgr::queryPhoneIntegration() {
  // One process-wide throttle on the monotonic clock: the first call asks, later ones only once
  // 900 s have passed since the last question.
  static std::optional<platform::Duration> last;
  const platform::Duration now = platform::clock().monotonic();
  // Exactly 900 s is still too early: after a question at 0 s, a call at 900 s returns and one at
  // 901 s asks.
  if (last && now - *last <= kPhoneIntegrationInterval) return;
  last = now;
  REG_LOG("-[JRSIPRegisterMgr queryPhoneIntegration]") << " do query phone integration ~";
  if (JPPTAppHelperAdapter* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance()) {
    facade->queryPhoneIntegration();
  }
}

void JRSIPRegisterMgr::queryUserPbxInfo() {
  REG_LOG("-[JRSIPRegisterMgr queryUserPbxInfo]");
  if (!host_.isCloudPbxEnable()) return;
  if (ISIPCallAPI* api = sipApi()) api->QueryPBXUserInfo();
}

void JRSIPRegisterMgr::onDovaBoxLogoutFinshed() {
  if (sipRegister_) sipRegister_->onDovaBoxLogoutFinshed();
  sipRegister_.reset();
  // Forgetting the address makes the next one count as the first, which builds a fresh registrar.
  localIP_.reset();
}

void JRSIPRegisterMgr::onPTAskConfForLeave() {
  // Stops only the module. Registrar and address stay, and status and register events are ignored
  // until the service starts again.
  if (sipRegister_) sipRegister_->uninitSIPCall();
}

std::shared_ptr<JRSIPConfiguration> JRSIPRegisterMgr::sipConfig() const {
  return sipRegister_ ? sipRegister_->sipConfig() : nullptr;
}

// Drops the call when there is no registrar. It expands to a bare if, so use it as a whole
// statement and never before an else.
#define FORWARD(call) \
  if (sipRegister_) sipRegister_->call

void JRSIPRegisterMgr::onDovaBoxLoginFinshed() { FORWARD(onDovaBoxLoginFinshed()); }
void JRSIPRegisterMgr::onSipCallServiceStarted() { FORWARD(onSipCallServiceStarted()); }
void JRSIPRegisterMgr::onSipCallServiceStoped(bool result) { FORWARD(onSipCallServiceStoped(result)); }
void JRSIPRegisterMgr::onSipServiceStatusChanged(int32_t status) { FORWARD(onSipServiceStatusChanged(status)); }
void JRSIPRegisterMgr::onRequestDoneForQueryPBXUserInfo(bool ok) { FORWARD(onRequestDoneForQueryPBXUserInfo(ok)); }
void JRSIPRegisterMgr::onSipServiceNeedRegiste(bool need, int32_t delay) {
  FORWARD(onSipServiceNeedRegiste(need, delay));
}
void JRSIPRegisterMgr::onUnloadSIPService(int32_t result) { FORWARD(onUnloadSIPService(result)); }
void JRSIPRegisterMgr::onRegisterResult(bool ok, int32_t code, const std::string& text) {
  FORWARD(onRegisterResult(ok, code, text));
}
void JRSIPRegisterMgr::onAudioDeviceUpdated() { FORWARD(onAudioDeviceUpdated()); }
