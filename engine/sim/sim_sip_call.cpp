#include "engine/sim/sim_sip_call.h"

#include <algorithm>
#include <map>

#include "engine/sim/sim_engine.h"
#include "platform/commonkit/logging.h"

namespace engine::sim {

namespace {

// Line states.
constexpr KitSIPServiceStatus kIdle = 0;
constexpr KitSIPServiceStatus kRegistering = 4;
constexpr KitSIPServiceStatus kRegistrationFailed = 5;
constexpr KitSIPServiceStatus kRegistered = 6;
constexpr KitSIPServiceStatus kNotLoaded = 7;
constexpr KitSIPServiceStatus kRinging = 10;
constexpr KitSIPServiceStatus kCallingOut = 20;
constexpr KitSIPServiceStatus kInCall = 50;
// Call states.
constexpr KitSIPCallStatus kCallIncoming = 15;
constexpr KitSIPCallStatus kCallRinging = 20;
constexpr KitSIPCallStatus kCallNotFound = 21;
constexpr KitSIPCallStatus kCallBusy = 22;
constexpr KitSIPCallStatus kCallDeclined = 23;
constexpr KitSIPCallStatus kCallNotAvailable = 24;
constexpr KitSIPCallStatus kCallTimeout = 25;
constexpr KitSIPCallStatus kCallAccepted = 26;
constexpr KitSIPCallStatus kCallInCall = 28;
// How calls come about and end.
constexpr KitSIPCallGenerateType kIncoming = 0;
constexpr KitSIPCallGenerateType kOutgoing = 1;
constexpr KitSIPCallTerminateReason kEndedHere = 1;
constexpr KitSIPCallTerminateReason kEndedThere = 2;
// Answers to a call.
constexpr int32_t kAccept = 1;
constexpr int32_t kDecline = 4;
constexpr int32_t kHangUp = 7;
// An unanswered incoming call gives up after this long.
constexpr int64_t kRingTimeoutMs = 60000;
// How many calls (ended ones included) the module still describes.
constexpr size_t kKnownCalls = 8;

}  // namespace

void SimSipCall::reset(const ScenarioSip& config) {
  config_ = config;
  // The room's listener stays attached across scenarios, as with a real engine.
  loaded_ = false;
  module_ = KitSIPCallModuleConfig{};
  status_ = kIdle;
  account_ = KitSIPCallRegData{};
  ++registration_;
  audio_ = KitSIPCallAudioConfigData{};
  call_.reset();
  ++callGeneration_;
  knownCalls_.clear();
  muted_ = false;
  dtmfSent_.clear();
  soundsPlayed_.clear();
  pbxWebConfigurations_.clear();
  waitingCalls_.clear();
}

void SimSipCall::report(int64_t afterMs, std::function<void(ISIPCallEventListener&)> event) {
  engine_.runLater(afterMs, [this, event = std::move(event)] {
    if (listener_) event(*listener_);
  });
}

void SimSipCall::setStatus(KitSIPServiceStatus status) {
  if (status == status_) return;
  status_ = status;
  report(0, [status](ISIPCallEventListener& l) { l.OnSIPServiceStatusChanged(status); });
}

// --- The SIP module ---

int32_t SimSipCall::Init(const KitSIPCallModuleConfig& config) {
  if (config.localAddress.empty()) return 0;
  module_ = config;
  loaded_ = true;
  status_ = kIdle;
  LOG_INFO_LINE << "[SimEngine] SIP module started on " << config.localAddress;
  report(0, [](ISIPCallEventListener& l) { l.OnSIPCallServiceStarted(); });
  return 1;
}

int32_t SimSipCall::UpdateConfig(const KitSIPCallModuleConfig& config) {
  if (!loaded_ || config.localAddress.empty()) return 0;
  module_ = config;
  return 1;
}

int32_t SimSipCall::NotifyLocalAddressChanged(int32_t, const Kit::CString& address) {
  if (!loaded_ || address.empty()) return 0;
  if (address == module_.localAddress) return 1;
  module_.localAddress = address;
  // A registration belongs to an address: the module registers again from the new one by itself.
  if (status_ == kRegistered) beginRegistration();
  return 1;
}

int32_t SimSipCall::UnloadService() {
  if (call_) endCall(kEndedHere);
  ++registration_;
  if (loaded_) status_ = kIdle;
  const int32_t result = loaded_ ? 0 : 1;
  report(0, [result](ISIPCallEventListener& l) { l.OnUnloadSIPService(result); });
  return 1;
}

int32_t SimSipCall::Uninit() {
  if (!loaded_) return 0;
  if (call_) endCall(kEndedHere);
  ++registration_;
  loaded_ = false;
  status_ = kIdle;
  LOG_INFO_LINE << "[SimEngine] SIP module stopped";
  report(0, [](ISIPCallEventListener& l) { l.OnSIPCallServiceStoped(0); });
  return 1;
}

// --- Registration ---

bool SimSipCall::accountAccepted() const {
  if (account_.serverAddress.empty() || account_.userName.empty()) return false;
  if (!config_.present) return true;
  return account_.serverAddress == config_.server && account_.userName == config_.userName &&
         account_.password == Kit::CSensitiveString(config_.password) &&
         (config_.authName.empty() || account_.authName == config_.authName);
}

void SimSipCall::beginRegistration() {
  status_ = kRegistering;
  const uint64_t attempt = ++registration_;
  engine_.runLater(config_.registerMs, [this, attempt] {
    if (attempt != registration_ || !loaded_) return;  // unregistered, replaced or unloaded meanwhile
    const bool ok = accountAccepted();
    status_ = ok ? kRegistered : kRegistrationFailed;
    LOG_INFO_LINE << "[SimEngine] SIP registration of " << account_.userName << (ok ? " succeeded" : " failed");
    KitSIPCallRegResult result;
    result.status = status_;
    result.respCode = ok ? 200 : 401;
    result.respDesc = ok ? "OK" : "Unauthorized";
    if (listener_) listener_->OnRegisterResult(result);
    if (ok) onRegistered(attempt);
  });
}

void SimSipCall::onRegistered(uint64_t attempt) {
  if (config_.expireAfterMs > 0) {
    engine_.runLater(config_.expireAfterMs, [this, attempt] {
      if (attempt != registration_ || !loaded_ || status_ != kRegistered) return;
      status_ = kRegistrationFailed;
      LOG_INFO_LINE << "[SimEngine] SIP registration of " << account_.userName << " expired";
      KitSIPCallRegResult result;
      result.status = status_;
      result.respCode = 408;
      result.respDesc = "Registration expired";
      if (listener_) listener_->OnRegisterResult(result);
    });
  }
  if (!waitingCalls_.empty() && !call_) {
    const auto [number, name] = waitingCalls_.front();
    waitingCalls_.pop_front();
    incomingCall(number, name);
  }
}

int32_t SimSipCall::Register(const KitSIPCallRegData& account) {
  if (!loaded_ || call_ || account.serverAddress.empty() || account.userName.empty()) return 0;
  account_ = account;
  beginRegistration();
  return 1;
}

int32_t SimSipCall::Unregister() {
  if (!loaded_ || status_ == kIdle) return 0;
  if (call_) endCall(kEndedHere);
  ++registration_;
  status_ = kIdle;
  report(0, [](ISIPCallEventListener& l) {
    KitSIPCallRegResult result;
    result.status = kIdle;
    result.respCode = 200;
    result.respDesc = "OK";
    l.OnRegisterResult(result);
  });
  return 1;
}

KitSIPServiceStatus SimSipCall::GetRegistrationState() { return loaded_ ? status_ : kNotLoaded; }

int32_t SimSipCall::QueryPBXUserInfo() {
  const int32_t ok = config_.cloudPbx && engine_.record().signedIn ? 1 : 0;
  report(0, [ok](ISIPCallEventListener& l) { l.OnRequestDoneForQueryPBXUserInfo(ok); });
  return 1;
}

void SimSipCall::UpdatePBXWebConfiguration(const MX_webservice::SipPhoneIntegration_s& integration,
                                           const MX_webservice::CloudPBX& pbx) {
  pbxWebConfigurations_.push_back({integration, pbx});
}

bool SimSipCall::GetPBXConfiguration(SipPbxConfiguration_s& out) {
  if (!config_.cloudPbx || !engine_.record().signedIn) return false;
  const ScenarioCloudPbx& line = *config_.cloudPbx;
  SipPbxConfiguration_s c;
  auto text = [](bool& has, Kit::CString& field, const std::string& value) {
    has = !value.empty();
    field = value;
  };
  c.has_sip = config_.present && !config_.server.empty();
  if (c.has_sip) {
    text(c.has_userName, c.userName, config_.userName);
    text(c.has_domain, c.domain, config_.domain);
    c.has_password = !config_.password.empty();
    c.password = Kit::CSensitiveString(config_.password);
    text(c.has_authName, c.authName, config_.authName);
    text(c.has_regServer, c.regServer, config_.server);
    text(c.has_proxy, c.proxy, config_.proxy);
    c.has_protocol = true;
    c.protocol = config_.protocol;
    c.has_registrationExpiry = true;
    c.registrationExpiry = config_.expirySeconds;
  }
  c.has_pbx = c.has_pbx2 = true;
  text(c.has_settingsLink, c.settingsLink, line.settingsLink);
  text(c.has_voiceMailLink, c.voiceMailLink, line.voiceMailLink);
  text(c.has_mainCompanyNumber, c.mainCompanyNumber, line.mainCompanyNumber);
  text(c.has_mainCompanyNumberFormat, c.mainCompanyNumberFormat, line.mainCompanyNumber);
  text(c.has_extension, c.extension, line.extension);
  text(c.has_countryCode, c.countryCode, line.countryCode);
  text(c.has_countryName, c.countryName, line.countryName);
  text(c.has_areaCode, c.areaCode, line.areaCode);
  c.has_cloudType = true;
  c.cloudType = static_cast<int32_t>(line.cloudType);
  c.directNumbers.assign(line.directNumbers.begin(), line.directNumbers.end());
  c.directNumbersFormat = c.directNumbers;
  for (const auto& [name, number] : line.callerIds) {
    PbxCallerId_s id;
    text(id.has_name, id.name, name);
    text(id.has_number, id.number, number);
    c.callerIds.push_back(std::move(id));
  }
  out = std::move(c);
  return true;
}

int32_t SimSipCall::ApplyAudioConfig(const KitSIPCallAudioConfigData& audio) {
  if (!loaded_) return 0;
  audio_ = audio;
  return 1;
}

// --- Calls ---

void SimSipCall::remember(const KitSIPCallItem& item) {
  std::erase_if(knownCalls_, [&](const auto& known) { return known.callId == item.callId; });
  knownCalls_.push_back(item);
  if (knownCalls_.size() > kKnownCalls) knownCalls_.pop_front();
}

Kit::CString SimSipCall::beginCall(const std::string& number, const std::string& name, KitSIPCallGenerateType type) {
  KitSIPCallItem item;
  item.callId = "sim-sip-call-" + std::to_string(++nextCallId_);
  item.peerNumber = number;
  item.peerUri = "sip:" + number + "@" + account_.serverAddress;
  item.peerFormattedNumber = number;
  item.peerDisplayName = name;
  item.direction = type == kIncoming ? 0 : 1;
  call_ = item;
  remember(item);
  muted_ = false;
  ++callGeneration_;
  LOG_INFO_LINE << "[SimEngine] SIP call " << item.callId << (type == kIncoming ? " coming in" : " placed");
  return item.callId;
}

int32_t SimSipCall::MakeCall(const KitSIPCallParams& params) {
  if (!loaded_ || status_ != kRegistered || call_ || params.peerNumber.empty()) return 0;
  const Kit::CString id = beginCall(params.peerNumber, params.peerNumber, kOutgoing);
  const uint64_t generation = callGeneration_;
  report(0, [id](ISIPCallEventListener& l) { l.OnNewCallGenerate(id, kOutgoing); });
  setStatus(kCallingOut);
  report(0, [id](ISIPCallEventListener& l) { l.OnCallStatusUpdate(id, kCallRinging); });
  ScenarioCallOutcome outcome{"answered", config_.answerMs};
  for (const auto& peer : config_.peers) {
    if (peer.number == std::string(params.peerNumber)) outcome = peer.call;
  }
  engine_.runLater(outcome.ringMs, [this, generation, id, outcome] {
    if (generation == callGeneration_ && status_ == kCallingOut) farEndAnswers(id, outcome);
  });
  return 1;
}

void SimSipCall::farEndAnswers(const Kit::CString& callId, const ScenarioCallOutcome& outcome) {
  static const std::map<std::string, KitSIPCallStatus> kEnds = {{"busy", kCallBusy},
                                                                {"declined", kCallDeclined},
                                                                {"notFound", kCallNotFound},
                                                                {"notAvailable", kCallNotAvailable},
                                                                {"noAnswer", kCallTimeout}};
  const auto end = kEnds.find(outcome.outcome);
  if (end == kEnds.end()) return establish(callId);
  LOG_INFO_LINE << "[SimEngine] SIP call " << callId << " not answered: " << outcome.outcome;
  const Kit::CString id = callId;
  const KitSIPCallStatus status = end->second;
  report(0, [id, status](ISIPCallEventListener& l) { l.OnCallStatusUpdate(id, status); });
  endCallKeepingRegistration(kEndedThere);
}

bool SimSipCall::incomingCall(const std::string& number, const std::string& name) {
  if (!loaded_ || status_ != kRegistered || call_ || number.empty()) return false;
  const Kit::CString id = beginCall(number, name.empty() ? number : name, kIncoming);
  const uint64_t generation = callGeneration_;
  report(0, [id](ISIPCallEventListener& l) {
    l.OnNewCallGenerate(id, kIncoming);
    l.OnCallStatusUpdate(id, kCallIncoming);
  });
  setStatus(kRinging);
  engine_.runLater(kRingTimeoutMs, [this, generation] {
    if (generation == callGeneration_ && status_ == kRinging) endCallKeepingRegistration(kEndedThere);
  });
  return true;
}

void SimSipCall::incomingCallWhenRegistered(const std::string& number, const std::string& name) {
  if (incomingCall(number, name)) return;
  LOG_INFO_LINE << "[SimEngine] SIP call from " << number << " waits for the line";
  waitingCalls_.emplace_back(number, name);
}

bool SimSipCall::farEndHangsUp() {
  if (!call_) return false;
  endCallKeepingRegistration(kEndedThere);
  return true;
}

void SimSipCall::establish(const Kit::CString& callId) {
  const Kit::CString id = callId;
  report(0, [id](ISIPCallEventListener& l) {
    l.OnCallStatusUpdate(id, kCallAccepted);
    l.OnCallStatusUpdate(id, kCallInCall);
  });
  setStatus(kInCall);
}

void SimSipCall::endCall(int32_t reason) {
  if (!call_) return;
  const Kit::CString id = call_->callId;
  call_.reset();
  ++callGeneration_;
  muted_ = false;
  LOG_INFO_LINE << "[SimEngine] SIP call " << id << " ended, reason = " << reason;
  report(0, [id, reason](ISIPCallEventListener& l) { l.OnCallTerminate(id, reason); });
}

void SimSipCall::endCallKeepingRegistration(int32_t reason) {
  endCall(reason);
  setStatus(kRegistered);
}

int32_t SimSipCall::RespondCall(const Kit::CString& callId, int32_t action, int32_t) {
  if (!call_ || call_->callId != callId) return 0;
  if (action == kAccept) {
    if (status_ != kRinging) return 0;
    establish(callId);
  } else if (action == kDecline || action == kHangUp) {
    endCallKeepingRegistration(kEndedHere);
  }
  return 1;
}

int32_t SimSipCall::HangupAllCalls() {
  if (!loaded_) return 0;
  if (call_) endCallKeepingRegistration(kEndedHere);
  report(0, [](ISIPCallEventListener& l) { l.OnHangupAllCallsResult(1); });
  return 1;
}

int32_t SimSipCall::SendDTMF(const Kit::CString& callId, const Kit::CString& key) {
  if (!call_ || call_->callId != callId || status_ != kInCall || key.empty()) return 0;
  dtmfSent_.push_back(key);
  const Kit::CString id = callId;
  const Kit::CString sent = key;
  report(0, [id, sent](ISIPCallEventListener& l) { l.OnSendDTMFResult(id, sent, 1); });
  return 1;
}

int32_t SimSipCall::PlaySoundFile(const Kit::CString& path, int32_t toneCode, int32_t) {
  if (!loaded_ || path.empty()) return 0;
  soundsPlayed_.push_back(path + " " + std::to_string(toneCode));
  return 1;
}

int32_t SimSipCall::MuteCall(bool mute) {
  if (!call_ || status_ != kInCall) return 0;
  muted_ = mute;
  report(0, [mute](ISIPCallEventListener& l) { l.OnMuteCallResult(mute ? 1 : 0); });
  return 1;
}

bool SimSipCall::GetCallItem(const Kit::CString& callId, KitSIPCallItem& item) {
  auto it = std::find_if(knownCalls_.begin(), knownCalls_.end(), [&](const auto& c) { return c.callId == callId; });
  if (callId.empty() || it == knownCalls_.end()) return false;
  item = *it;
  return true;
}

}  // namespace engine::sim
