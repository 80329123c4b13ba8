/*
 * Plays the telephone module that a room registers, dials and answers calls with. It holds one
 * registration, one current call and at most one call waiting beside it. Without throughLine_ the
 * scenario's config and engine timers decide every outcome; with it, requests go to line_ and its
 * answers come back through the methods named line... The room must get through Init, then
 * Register, before a call can start, and it hears of results through its listener. Timers are not
 * cancelled: they carry a registration or call number, or a waiting call's id, and compare it when
 * they fire.
 */
#include "engine/sim/sim_sip_call.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/sim/sim_engine.h"
#include "platform/commonkit/logging.h"

namespace engine::sim {

namespace {

// The name an incoming call shows: the caller's, else the number, unless the caller withholds it.
std::string shownName(const std::string& number, const std::string& name, bool nameWithheld) {
  if (nameWithheld) return {};
  return name.empty() ? number : name;
}

// Line states.
constexpr KitSIPServiceStatus kIdle = 0;
constexpr KitSIPServiceStatus kRegistering = 4;
constexpr KitSIPServiceStatus kRegistrationFailed = 5;
// Registered and free. During a call status_ holds kRinging, kCallingOut or kInCall instead, so a
// test against this value also turns away a second call.
constexpr KitSIPServiceStatus kRegistered = 6;
// Not stored in status_: GetRegistrationState answers with it while the module is not loaded.
constexpr KitSIPServiceStatus kNotLoaded = 7;
constexpr KitSIPServiceStatus kRinging = 10;
constexpr KitSIPServiceStatus kCallingOut = 20;
constexpr KitSIPServiceStatus kInCall = 50;
// Call states.
constexpr KitSIPCallStatus kSipCallOutFailed = 5;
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
// These two values also serve as KitSIPCallItem::direction, which is compared with kIncoming.
constexpr KitSIPCallGenerateType kOutgoing = 1;
// Used for calls that never went out, where neither side can be said to have ended them.
constexpr KitSIPCallTerminateReason kEndedUnknown = 0;
constexpr KitSIPCallTerminateReason kEndedHere = 1;
constexpr KitSIPCallTerminateReason kEndedThere = 2;
// Used when the outside line starts anew under a call, see lineStarted.
constexpr KitSIPCallTerminateReason kNetworkBreak = 3;
// Answers to a call.
constexpr int32_t kAccept = 1;
// Ends a call as kHangUp does, but the call's id is also kept in declinedCalls_.
constexpr int32_t kDecline = 4;
constexpr int32_t kHangUp = 7;
// An unanswered incoming call gives up after this long.
constexpr int64_t kRingTimeoutMs = 60000;
// How many calls (ended ones included) the module still describes.
constexpr size_t kKnownCalls = 8;
// How soon after its module starts a service holding a cloud line asks the room to register it.
constexpr int64_t kCloudLineRegisterAskMs = 100;
// A scripted transfer that waited for an established call comes this long after it was established.
constexpr int64_t kTransferAfterMs = 1000;

}  // namespace

// Returns to a module that is not loaded and takes over the new scenario's settings. The fields
// are set directly, so the room gets no event about a call or registration that vanishes here.
// nextCallId_ is left running, so simulated call ids do not repeat across scenarios.
void SimSipCall::reset(const ScenarioSip& config, bool throughLine) {
  config_ = config;
  throughLine_ = throughLine;
  placing_.reset();
  waitingTransfers_.clear();
  // The room's listener stays attached across scenarios, as with a real engine.
  loaded_ = false;
  module_ = KitSIPCallModuleConfig{};
  status_ = kIdle;
  account_ = KitSIPCallRegData{};
  // Counted up rather than zeroed: a registration timer still pending from before must not find
  // its own number here again. callGeneration_ below is treated the same way for ring and answer
  // timers.
  ++registration_;
  audio_ = KitSIPCallAudioConfigData{};
  call_.reset();
  waiting_.reset();
  declinedCalls_.clear();
  lineCallId_.clear();
  sharedCalls_.clear();
  roomLineCall_.clear();
  ++callGeneration_;
  knownCalls_.clear();
  muted_ = false;
  dtmfSent_.clear();
  placedCalls_.clear();
  configUpdates_ = 0;
  soundsPlayed_.clear();
  pbxWebConfigurations_.clear();
  waitingCalls_.clear();
}

// Queues the event on the engine's timer and looks the listener up only when it fires, so one
// attached meanwhile hears it and without one the event is dropped. Events must capture by value,
// since the caller's locals are gone by then.
void SimSipCall::report(int64_t afterMs, std::function<void(ISIPCallEventListener&)> event) {
  engine_.runLater(afterMs, [this, event = std::move(event)] {
    if (listener_) event(*listener_);
  });
}

// The state changes at once and the room is told through the queue; setting the same state again
// tells nothing. Registration steps write status_ directly instead, because their outcome travels
// in OnRegisterResult.
void SimSipCall::setStatus(KitSIPServiceStatus status) {
  if (status == status_) return;
  status_ = status;
  report(0, [status](ISIPCallEventListener& l) { l.OnSIPServiceStatusChanged(status); });
}

// --- The SIP module ---

int32_t SimSipCall::Init(const KitSIPCallModuleConfig& config) {
  // Without an address nothing starts: the answer is 0 and no event follows.
  if (config.localAddress.empty()) return 0;
  if (throughLine_ && !line_) {
    LOG_WARNING_LINE << "[SimEngine] SIP module not started: the scenario's line goes through an assistant, and there "
                        "is none";
    return 0;
  }
  // From here on the start counts as done, even if the line cannot be reached at the moment:
  // lineStarted configures it from module_ later.
  module_ = config;
  loaded_ = true;
  status_ = kIdle;
  // A line not reached now is configured when it next starts.
  if (throughLine_) line_->configure(config.localAddress);
  LOG_INFO_LINE << "[SimEngine] SIP module started on " << config.localAddress;
  report(0, [](ISIPCallEventListener& l) { l.OnSIPCallServiceStarted(); });
  // A service that holds a cloud line for the signed-in account asks the room to register it once the
  // module runs, as it does when a registration lapses: the room has no account of its own to start
  // from, only the line the service holds.
  if (config_.cloudPbx && engine_.record().signedIn) {
    // With 100 ms here against 0 ms for OnSIPCallServiceStarted, the room hears of the start
    // before it is asked to register.
    report(kCloudLineRegisterAskMs, [](ISIPCallEventListener& l) { l.OnSipServiceNeedRegiste(1, 0); });
  }
  return 1;
}

// Follows what the web service says about the account's cloud line. With `named` false the line is
// dropped, after which QueryPBXUserInfo answers 0 and GetPBXConfiguration refuses. Otherwise the
// first line named is kept, and later ones are ignored until it is dropped or the scenario is
// reset.
void SimSipCall::takeCloudLine(const MX_webservice::CloudPBX& pbx, bool named) {
  if (!named) {
    config_.cloudPbx.reset();
    return;
  }
  // A line the service already holds keeps its numbers; the registrar keeps its own account.
  if (config_.cloudPbx) return;
  ScenarioCloudPbx line;
  line.extension = pbx.extension;
  line.mainCompanyNumber = pbx.mainCompanyNumber;
  line.countryCode = pbx.countryCode;
  line.countryName = pbx.countryName;
  line.areaCode = pbx.areaCode;
  line.settingsLink = pbx.settingsLink;
  line.voiceMailLink = pbx.voiceMailLink;
  // Copied only when the service sent one; otherwise the default of ScenarioCloudPbx stands.
  if (pbx.has_cloudType) line.cloudType = pbx.cloudType;
  line.directNumbers.assign(pbx.directNumbers.begin(), pbx.directNumbers.end());
  for (const auto& id : pbx.callerIds) line.callerIds.emplace_back(id.name, id.number);
  config_.cloudPbx = std::move(line);
  LOG_INFO_LINE << "[SimEngine] the service holds a cloud telephone line, extension " << config_.cloudPbx->extension;
}

// Swaps the whole configuration but leaves the registration as it is; registering again after a
// new address is the work of NotifyLocalAddressChanged.
int32_t SimSipCall::UpdateConfig(const KitSIPCallModuleConfig& config) {
  if (!loaded_ || config.localAddress.empty()) return 0;
  module_ = config;
  ++configUpdates_;
  if (throughLine_ && line_) line_->configure(config.localAddress);
  return 1;
}

// Answers 1 for an unchanged address without doing anything, so repeated notices do not cause new
// registrations. During a call status_ is not kRegistered, so the registration is left alone then.
int32_t SimSipCall::NotifyLocalAddressChanged(int32_t, const Kit::CString& address) {
  if (!loaded_ || address.empty()) return 0;
  if (address == module_.localAddress) return 1;
  module_.localAddress = address;
  // The line learns the address before beginRegistration below hands it the account, so that the
  // new registration is made from the new address.
  if (throughLine_ && line_) line_->addressChanged(address);
  // A registration belongs to an address: the module registers again from the new one by itself.
  if (status_ == kRegistered) beginRegistration();
  return 1;
}

// Ends the call and the registration, then answers with OnUnloadSIPService. If the line takes the
// request, its answer arrives through lineUnloaded and nothing is reported here; otherwise the
// result is 0 for a loaded module and 1 when there was none. The return value is 1 either way.
int32_t SimSipCall::UnloadService() {
  if (call_) endCall(kEndedHere);
  placing_.reset();
  // Makes a registration still under way stale, so its timer or the line's late answer changes
  // nothing.
  ++registration_;
  if (loaded_) status_ = kIdle;
  // The line's module ends its own calls and answers.
  if (throughLine_ && line_ && line_->unload()) return 1;
  const int32_t result = loaded_ ? 0 : 1;
  report(0, [result](ISIPCallEventListener& l) { l.OnUnloadSIPService(result); });
  return 1;
}

int32_t SimSipCall::Uninit() {
  if (!loaded_) return 0;
  // The line is told first, while callPending() and registration_ still describe what it holds.
  // Further down the placing, the call and the attempt number are gone, and lineId would name a
  // different registration.
  if (throughLine_ && line_) {
    if (callPending()) line_->hangUpAll();
    if (status_ != kIdle) line_->unregister(lineId(registration_));
  }
  placing_.reset();
  if (call_) endCall(kEndedHere);
  ++registration_;
  loaded_ = false;
  // Set without a status event: OnSIPCallServiceStoped tells the room instead.
  status_ = kIdle;
  LOG_INFO_LINE << "[SimEngine] SIP module stopped";
  report(0, [](ISIPCallEventListener& l) { l.OnSIPCallServiceStoped(0); });
  return 1;
}

// --- Registration ---

bool SimSipCall::accountAccepted() const {
  // Decides a simulated registration. An empty server or user name fails even when the scenario
  // describes no registrar.
  if (account_.serverAddress.empty() || account_.userName.empty()) return false;
  if (!config_.present) return true;
  // Server, user name and password must match exactly. The authentication name counts only when
  // the scenario sets one: with an empty config_.authName, whatever name the room sends is
  // accepted.
  return account_.serverAddress == config_.server && account_.userName == config_.userName &&
         account_.password == Kit::CSensitiveString(config_.password) &&
         (config_.authName.empty() || account_.authName == config_.authName);
}

// Starts a new attempt and replaces a pending one. Register, an address change and a restarted
// line all come through here, with account_ already filled.
void SimSipCall::beginRegistration() {
  status_ = kRegistering;
  // The number ties the answer to this attempt. If attempt 3 is pending and the room registers
  // again as attempt 4, the timer of 3 finds registration_ at 4 and returns without touching the
  // state.
  const uint64_t attempt = ++registration_;
  if (throughLine_) {
    // The line answers (lineRegistration); one not reached now registers when it next starts.
    if (!line_ || !line_->registerAccount(lineId(attempt), account_)) {
      LOG_INFO_LINE << "[SimEngine] SIP registration of " << account_.userName << " waits for the line";
    }
    return;
  }
  engine_.runLater(config_.registerMs, [this, attempt] {
    if (attempt != registration_ || !loaded_) return;  // unregistered, replaced or unloaded meanwhile
    // Judged when the answer is due, not when the attempt began.
    const bool ok = accountAccepted();
    status_ = ok ? kRegistered : kRegistrationFailed;
    LOG_INFO_LINE << "[SimEngine] SIP registration of " << account_.userName << (ok ? " succeeded" : " failed");
    KitSIPCallRegResult result;
    result.status = status_;
    result.respCode = ok ? 200 : 401;
    result.respDesc = ok ? "OK" : "Unauthorized";
    // Called directly rather than through report, as this already runs from the engine's timer. It
    // comes before onRegistered, so the room knows it is registered before a call that waited
    // starts to ring.
    if (listener_) listener_->OnRegisterResult(result);
    if (ok) onRegistered(attempt);
  });
}

// Runs after each successful registration, simulated or through the line: it arms the scenario's
// expiry and brings in a call that arrived too early.
void SimSipCall::onRegistered(uint64_t attempt) {
  // Expiry is played only without an outside line.
  if (config_.expireAfterMs > 0 && !throughLine_) {
    engine_.runLater(config_.expireAfterMs, [this, attempt] {
      // A later attempt makes this timer stale. So does a call in progress, since status_ is not
      // kRegistered then: the registration is kept and no further expiry timer is set for it.
      if (attempt != registration_ || !loaded_ || status_ != kRegistered) return;
      status_ = kRegistrationFailed;
      LOG_INFO_LINE << "[SimEngine] SIP registration of " << account_.userName << " expired";
      KitSIPCallRegResult result;
      result.status = status_;
      result.respCode = 408;
      result.respDesc = "Registration expired";
      if (listener_) listener_->OnRegisterResult(result);
      // The SIP service then asks the room to register the line again, at once.
      if (listener_) listener_->OnSipServiceNeedRegiste(1, 0);
    });
  }
  // Takes one call per registration, the oldest first; the others stay queued for a later
  // registration.
  if (!waitingCalls_.empty() && !call_) {
    // This copies the entry, which pop_front destroys on the next line.
    const auto [number, name, nameWithheld] = waitingCalls_.front();
    waitingCalls_.pop_front();
    incomingCall(number, name, nameWithheld);
  }
}

int32_t SimSipCall::Register(const KitSIPCallRegData& account) {
  // Refused during a call because status_ holds the call's phase as well, and beginRegistration
  // would overwrite it. An answer of 1 means only that the attempt began; its outcome comes with
  // OnRegisterResult.
  if (!loaded_ || callPending() || account.serverAddress.empty() || account.userName.empty()) return 0;
  account_ = account;
  beginRegistration();
  return 1;
}

int32_t SimSipCall::Unregister() {
  // Covers an attempt still under way and a failed one too: only kIdle has nothing to give up.
  if (!loaded_ || status_ == kIdle) return 0;
  // As in Uninit, the line must hear this before the call is cleared and the attempt number moves
  // on.
  if (throughLine_ && line_) {
    if (callPending()) line_->hangUpAll();
    line_->unregister(lineId(registration_));
  }
  placing_.reset();
  // Plain endCall, as the state goes to kIdle next and not back to kRegistered.
  if (call_) endCall(kEndedHere);
  ++registration_;
  status_ = kIdle;
  // Success is reported at once, without waiting for an answer from the line.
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

// The return value says only that the question was taken; the answer comes with the event, 1 when
// a cloud line exists and the account is signed in.
int32_t SimSipCall::QueryPBXUserInfo() {
  int32_t ok = config_.cloudPbx && engine_.record().signedIn ? 1 : 0;
  // The scenario's failed answers about the line's user come first, one per question.
  if (ok && config_.cloudPbx->userInfoFailures > 0) {
    // Uses up one scripted failure. With userInfoFailures at 2 the first two questions are
    // answered 0 and the third 1. Questions asked while signed out do not reach this, so they use
    // up none.
    --config_.cloudPbx->userInfoFailures;
    ok = 0;
    LOG_INFO_LINE << "[SimEngine] the question about the cloud line's user fails";
  }
  report(0, [ok](ISIPCallEventListener& l) { l.OnRequestDoneForQueryPBXUserInfo(ok); });
  return 1;
}

void SimSipCall::UpdatePBXWebConfiguration(const MX_webservice::SipPhoneIntegration_s& integration,
                                           const MX_webservice::CloudPBX& pbx) {
  // The configuration is only recorded, in order of arrival; nothing in the module's own behaviour
  // changes.
  pbxWebConfigurations_.push_back({integration, pbx});
}

// Gives the room the cloud line's settings in two parts: the SIP account from the scenario's
// registrar and the telephone system's data from the cloud line. On false `out` is left untouched,
// since the answer is built in a local and moved out at the end.
bool SimSipCall::GetPBXConfiguration(SipPbxConfiguration_s& out) {
  if (!config_.cloudPbx || !engine_.record().signedIn) return false;
  const ScenarioCloudPbx& line = *config_.cloudPbx;
  SipPbxConfiguration_s c;
  // Keeps each field and its has_ flag in step: an empty value is passed on as not present.
  auto text = [](bool& has, Kit::CString& field, const std::string& value) {
    has = !value.empty();
    field = value;
  };
  // Without a registrar or its server the SIP part is left out, while the telephone system's part
  // below is still filled.
  c.has_sip = config_.present && !config_.server.empty();
  if (c.has_sip) {
    text(c.has_userName, c.userName, config_.userName);
    text(c.has_domain, c.domain, config_.domain);
    // Set by hand because the password field is a CSensitiveString, which the helper above does
    // not take.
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
  // The "format" fields get the number just as it is; no formatting is applied.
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
  // Kept even when the line does not take the settings and the answer is 0.
  audio_ = audio;
  if (throughLine_) return line_ && line_->applyAudio(audio) ? 1 : 0;
  return 1;
}

// --- Calls ---

void SimSipCall::remember(const KitSIPCallItem& item) {
  // Removing the old entry first means a call appears once, and remembering it again both
  // refreshes its data and makes it the newest. With eight calls known, a ninth pushes out the
  // oldest, which GetCallItem then no longer finds.
  std::erase_if(knownCalls_, [&](const auto& known) { return known.callId == item.callId; });
  knownCalls_.push_back(item);
  if (knownCalls_.size() > kKnownCalls) knownCalls_.pop_front();
}

// A caller who withholds the number is anonymous at the registrar.
std::string SimSipCall::callerUri(const std::string& number) const {
  // Used for called numbers as well as callers. An empty number gives "sip:anonymous@" followed by
  // the account's server.
  return "sip:" + (number.empty() ? std::string("anonymous") : number) + "@" + account_.serverAddress;
}

// Builds the item for a simulated call, with an id of its own making, and returns that id for the
// caller's events. Calls from the line come with the line's id and use the other overload.
Kit::CString SimSipCall::beginCall(const std::string& number, const std::string& name, KitSIPCallGenerateType type) {
  KitSIPCallItem item;
  item.callId = "sim-sip-call-" + std::to_string(++nextCallId_);
  item.peerNumber = number;
  item.peerUri = callerUri(number);
  item.peerFormattedNumber = number;
  item.peerDisplayName = name;
  item.direction = type == kIncoming ? 0 : 1;
  beginCall(item);
  return item.callId;
}

// Installs the current call, for both modes. It neither changes status_ nor tells the room: the
// caller must do both after it.
void SimSipCall::beginCall(const KitSIPCallItem& item) {
  call_ = item;
  // The room's id and the line's id start out equal. They part when the far end hands the call
  // over, see lineCallNewTransfer, so requests to the line use lineCallId_ and events to the room
  // use call_->callId.
  lineCallId_ = item.callId;
  roomLineCall_.clear();
  remember(item);
  muted_ = false;
  // Timers started for an earlier call no longer match from here on.
  ++callGeneration_;
  LOG_INFO_LINE << "[SimEngine] SIP call " << item.callId << (item.direction == kIncoming ? " coming in" : " placed");
}

int32_t SimSipCall::MakeCall(const KitSIPCallParams& params) {
  // status_ alone would not do: between the line taking a call and lineCallPlaced it is still
  // kRegistered.
  if (!loaded_ || status_ != kRegistered || callPending() || params.peerNumber.empty()) return 0;
  if (!throughLine_) {
    for (const auto& peer : config_.peers) {
      if (peer.number != std::string(params.peerNumber) || peer.call.outcome != "invalidNumber") continue;
      // The line checks the number before it places anything: no call, and the check's failure.
      LOG_INFO_LINE << "[SimEngine] SIP number " << params.peerNumber << " refused by the line's number check";
      // The event runs after `params` may be gone, so it needs its own copy.
      const Kit::CString number = params.peerNumber;
      report(0, [number](ISIPCallEventListener& l) { l.OnCheckPhoneNumberFailed(number); });
      return 0;
    }
  }
  // Recorded before the line is asked, so an attempt the line refuses is listed too.
  placedCalls_.push_back(params);
  // What the far end is shown as the caller and where the number is dialled, as the line's own call
  // record has them.
  LOG_INFO_LINE << "[SimEngine] SIP call to " << params.peerNumber << " presents the caller number "
                << (params.callerNumber.empty() ? std::string("(none)") : std::string(params.callerNumber))
                << ", dialled with country code " << params.countryCode;
  if (throughLine_) {
    // The line answers with the call's id (lineCallPlaced).
    if (!line_ || !line_->placeCall(params.peerNumber, params.countryCode)) return 0;
    // Marks that an answer is awaited. lineCallPlaced takes the dialled number from here, and if
    // this was cleared meanwhile it hangs the new call up.
    placing_ = std::string(params.peerNumber);
    return 1;
  }
  // The far end's name is not known, so the number serves as the display name too.
  const Kit::CString id = beginCall(params.peerNumber, params.peerNumber, kOutgoing);
  const uint64_t generation = callGeneration_;
  report(0, [id](ISIPCallEventListener& l) { l.OnNewCallGenerate(id, kOutgoing); });
  setStatus(kCallingOut);
  report(0, [id](ISIPCallEventListener& l) { l.OnCallStatusUpdate(id, kCallRinging); });
  // A number the scenario does not list is answered after answerMs. A listed one takes its own
  // outcome and ring time, and with several entries for the same number the last one counts.
  ScenarioCallOutcome outcome{"answered", config_.answerMs};
  for (const auto& peer : config_.peers) {
    if (peer.number == std::string(params.peerNumber)) outcome = peer.call;
  }
  // If the room hangs up during ringMs, endCall moves the generation on and the far end's answer
  // is dropped. The generation also keeps this answer from a newer call that is ringing out by
  // then.
  engine_.runLater(outcome.ringMs, [this, generation, id, outcome] {
    if (generation == callGeneration_ && status_ == kCallingOut) farEndAnswers(id, outcome);
  });
  return 1;
}

void SimSipCall::farEndAnswers(const Kit::CString& callId, const ScenarioCallOutcome& outcome) {
  // Lists only the outcomes that end a call. A word not in the table, "answered" among them, leads
  // to establish.
  static const std::map<std::string, KitSIPCallStatus> kEnds = {
      {"busy", kCallBusy},         {"declined", kCallDeclined},
      {"notFound", kCallNotFound}, {"notAvailable", kCallNotAvailable},
      {"noAnswer", kCallTimeout},  {"failed", kSipCallOutFailed}};
  const auto end = kEnds.find(outcome.outcome);
  if (end == kEnds.end()) return establish(callId);
  LOG_INFO_LINE << "[SimEngine] SIP call " << callId << " not answered: " << outcome.outcome;
  const Kit::CString id = callId;
  const KitSIPCallStatus status = end->second;
  // Queued ahead of the OnCallTerminate from endCall, so the reason goes out before the end.
  report(0, [id, status](ISIPCallEventListener& l) { l.OnCallStatusUpdate(id, status); });
  // A call that could not go out was never the far end's to end.
  endCallKeepingRegistration(status == kSipCallOutFailed ? kEndedUnknown : kEndedThere);
}

bool SimSipCall::incomingCall(const std::string& number, const std::string& name, bool nameWithheld) {
  // True means the call rings, or that the line agreed to pick it up. False leaves everything
  // unchanged, so incomingCallWhenRegistered can try another way.
  if (!loaded_ || status_ != kRegistered || callPending()) return false;
  if (throughLine_) {
    // The line's pushed calls are named by their numbers: a withheld one cannot be pushed.
    if (number.empty()) return false;
    // The line picks the pushed call up and rings with it (lineCallIncoming).
    LOG_INFO_LINE << "[SimEngine] SIP call from " << number << " pushed to the line";
    return line_ && line_->pickUpPushedCall(number, name.empty() ? number : name);
  }
  if (number.empty()) {
    LOG_INFO_LINE << "[SimEngine] SIP call from a withheld number";
  }
  // An empty number is allowed here: the item keeps it empty and its address becomes the anonymous
  // one.
  const Kit::CString id = beginCall(number, shownName(number, name, nameWithheld), kIncoming);
  const uint64_t generation = callGeneration_;
  // Both notices travel in one event, so nothing else can come between the new call and its first
  // state.
  report(0, [id](ISIPCallEventListener& l) {
    l.OnNewCallGenerate(id, kIncoming);
    l.OnCallStatusUpdate(id, kCallIncoming);
  });
  setStatus(kRinging);
  // After 60 s without an answer the call ends as if the caller gave up. An answered call has left
  // kRinging. If another call is ringing by then, the state would match, and only the generation
  // tells the two apart.
  engine_.runLater(kRingTimeoutMs, [this, generation] {
    if (generation == callGeneration_ && status_ == kRinging) endCallKeepingRegistration(kEndedThere);
  });
  return true;
}

// Tries the ways in order: ring now, wait beside the current call when the scenario allows it, let
// a busy outside line release the pushed call, and at last queue it for onRegistered.
void SimSipCall::incomingCallWhenRegistered(const std::string& number, const std::string& name, bool callWaiting,
                                            bool nameWithheld) {
  if (incomingCall(number, name, nameWithheld)) return;
  if (callWaiting && offerWaitingCall(number, name, nameWithheld)) return;
  if (throughLine_ && number.empty()) {
    LOG_INFO_LINE << "[SimEngine] a SIP call from a withheld number cannot be pushed to the line: dropped";
    return;
  }
  if (throughLine_ && line_ && loaded_ && callPending() && !number.empty()) {
    LOG_INFO_LINE << "[SimEngine] SIP call from " << number << " pushed while the room is on a call: released";
    line_->releasePushedCall(number);
    return;
  }
  LOG_INFO_LINE << "[SimEngine] SIP call from " << number << " waits for the line";
  waitingCalls_.emplace_back(number, name, nameWithheld);
}

bool SimSipCall::offerWaitingCall(const std::string& number, const std::string& name, bool nameWithheld) {
  // Only the simulated mode offers a second call, and only one at a time: a third caller is
  // refused here.
  if (throughLine_ || !loaded_ || !call_ || waiting_) return false;
  KitSIPCallItem item;
  item.callId = "sim-sip-call-" + std::to_string(++nextCallId_);
  item.peerNumber = number;
  item.peerUri = callerUri(number);
  item.peerFormattedNumber = number;
  item.peerDisplayName = shownName(number, name, nameWithheld);
  item.direction = kIncoming;
  // status_ and callGeneration_ stay as they are, because they belong to the current call, whose
  // timers must go on.
  waiting_ = item;
  remember(item);
  LOG_INFO_LINE << "[SimEngine] SIP call " << item.callId << " waiting beside " << call_->callId;
  const Kit::CString id = item.callId;
  report(0, [id](ISIPCallEventListener& l) {
    l.OnNewCallGenerate(id, kIncoming);
    l.OnCallStatusUpdate(id, kCallIncoming);
  });
  // Compares the id, since the generation does not count waiting calls. It stops matching once
  // this call is turned away or another one waits in its place.
  engine_.runLater(kRingTimeoutMs, [this, id] {
    if (waiting_ && waiting_->callId == id) endWaitingCall(kEndedThere);
  });
  return true;
}

// Does nothing when no call waits, so endCall can use it without asking. The current call and
// status_ are not touched.
void SimSipCall::endWaitingCall(int32_t reason) {
  if (!waiting_) return;
  const Kit::CString id = waiting_->callId;
  waiting_.reset();
  LOG_INFO_LINE << "[SimEngine] SIP call " << id << " (waiting) ended, reason = " << reason;
  report(0, [id, reason](ISIPCallEventListener& l) { l.OnCallTerminate(id, reason); });
}

// False tells the caller that there was no simulated call to end.
bool SimSipCall::farEndHangsUp(int32_t reason) {
  // Through a line the far end is the line's.
  if (!call_ || throughLine_) return false;
  endCallKeepingRegistration(reason);
  return true;
}

void SimSipCall::establish(const Kit::CString& callId) {
  const Kit::CString id = callId;
  // Accepted and in-call go out in one event, in this order. Callers must have checked that the
  // call was still ringing or calling out.
  report(0, [id](ISIPCallEventListener& l) {
    l.OnCallStatusUpdate(id, kCallAccepted);
    l.OnCallStatusUpdate(id, kCallInCall);
  });
  setStatus(kInCall);
  transferWaiting();
}

// Clears the current call but leaves status_ to the caller, because the next state differs:
// kRegistered through endCallKeepingRegistration, kIdle when the account or module goes. The item
// stays in knownCalls_, so the room can still look up the ended call.
void SimSipCall::endCall(int32_t reason) {
  // A call waiting beside it goes first: the caller is told the room is gone.
  endWaitingCall(kEndedThere);
  if (!call_) return;
  // Copied before reset destroys the item it lives in.
  const Kit::CString id = call_->callId;
  call_.reset();
  lineCallId_.clear();
  roomLineCall_.clear();
  // From now on the call's ring and answer timers find another generation and do nothing.
  ++callGeneration_;
  muted_ = false;
  LOG_INFO_LINE << "[SimEngine] SIP call " << id << " ended, reason = " << reason;
  report(0, [id, reason](ISIPCallEventListener& l) { l.OnCallTerminate(id, reason); });
}

// The usual end of a call: the line is free again and the account stays registered. The end is
// queued before the change of state.
void SimSipCall::endCallKeepingRegistration(int32_t reason) {
  endCall(reason);
  setStatus(kRegistered);
}

int32_t SimSipCall::RespondCall(const Kit::CString& callId, int32_t action, int32_t reason) {
  if (waiting_ && waiting_->callId == callId) {
    // One call at a time: a waiting call can only be turned away.
    if (action == kAccept) return 0;
    if (action == kDecline) declinedCalls_.push_back(callId);
    endWaitingCall(kEndedHere);
    return 1;
  }
  // An id that is neither the waiting nor the current call's, such as that of a call already
  // ended, is refused with 0.
  if (!call_ || call_->callId != callId) return 0;
  if (action == kDecline) declinedCalls_.push_back(callId);
  if (throughLine_) {
    if (action == kAccept && status_ != kRinging) return 0;
    // Nothing changes here yet: the state moves when the line reports back through lineCallStatus
    // or lineCallEnded.
    return line_ && line_->respond(lineCallId_, action, reason) ? 1 : 0;
  }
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
  if (throughLine_) {
    // A call still being placed is hung up when the line reports it.
    placing_.reset();
    return line_ && line_->hangUpAll() ? 1 : 0;
  }
  // Takes a waiting call along too, since endCall ends that one first.
  if (call_) endCallKeepingRegistration(kEndedHere);
  // Sent even when there was no call to end.
  report(0, [](ISIPCallEventListener& l) { l.OnHangupAllCallsResult(1); });
  return 1;
}

int32_t SimSipCall::SendDTMF(const Kit::CString& callId, const Kit::CString& key) {
  if (!call_ || call_->callId != callId || status_ != kInCall || key.empty()) return 0;
  // The tone is not recorded here: lineToneSent adds it to dtmfSent_ once the line confirms it, so
  // it is not counted twice.
  if (throughLine_) return line_ && line_->sendTone(lineCallId_, key) ? 1 : 0;
  dtmfSent_.push_back(key);
  const Kit::CString id = callId;
  const Kit::CString sent = key;
  report(0, [id, sent](ISIPCallEventListener& l) { l.OnSendDTMFResult(id, sent, 1); });
  return 1;
}

int32_t SimSipCall::PlaySoundFile(const Kit::CString& path, int32_t toneCode, int32_t flag) {
  if (!loaded_ || path.empty()) return 0;
  // A sound the line does not take is not recorded as played.
  if (throughLine_ && !(line_ && line_->playSound(path, toneCode, flag))) return 0;
  soundsPlayed_.push_back(path + " " + std::to_string(toneCode));
  // What the room hears played (a touch tone's own sound among them) shows in the log, by file name.
  LOG_INFO_LINE << "[SimEngine] SIP line plays " << std::filesystem::path(path).filename().string() << ", tone "
                << toneCode;
  return 1;
}

int32_t SimSipCall::MuteCall(bool mute) {
  if (!call_ || status_ != kInCall) return 0;
  // muted_ follows only when the line confirms, in lineMuted.
  if (throughLine_) return line_ && line_->mute(mute) ? 1 : 0;
  muted_ = mute;
  report(0, [mute](ISIPCallEventListener& l) { l.OnMuteCallResult(mute ? 1 : 0); });
  return 1;
}

// Finds recently ended calls as well as current ones, up to kKnownCalls. When it returns false,
// `item` keeps what it held.
bool SimSipCall::GetCallItem(const Kit::CString& callId, KitSIPCallItem& item) {
  auto it = std::find_if(knownCalls_.begin(), knownCalls_.end(), [&](const auto& c) { return c.callId == callId; });
  if (callId.empty() || it == knownCalls_.end()) return false;
  item = *it;
  return true;
}

// --- Transfers ---

bool SimSipCall::transferCall(const std::string& number) {
  if (!call_ || status_ != kInCall || number.empty()) return false;
  const Kit::CString id = call_->callId;
  LOG_INFO_LINE << "[SimEngine] SIP call " << id << " transferred to " << number;
  // The line reports the result and ends the call itself.
  if (throughLine_) return line_ && line_->transfer(lineCallId_, number);
  // Without a line a transfer succeeds at once: result 0, then the room's own call ends, as the
  // far end now talks to someone else.
  report(0, [id](ISIPCallEventListener& l) { l.OnCallTransferResult(id, 0); });
  endCallKeepingRegistration(kEndedHere);
  return true;
}

// For scripted transfers that may come before the call is up: the number is queued, and
// transferWaiting takes it once a call is established.
void SimSipCall::transferWhenInCall(const std::string& number) {
  if (transferCall(number)) return;
  LOG_INFO_LINE << "[SimEngine] SIP transfer to " << number << " waits for an established call";
  waitingTransfers_.push_back(number);
}

// Called whenever a call becomes established; starts at most one queued transfer for it.
void SimSipCall::transferWaiting() {
  if (waitingTransfers_.empty()) return;
  const std::string number = waitingTransfers_.front();
  waitingTransfers_.pop_front();
  const uint64_t generation = callGeneration_;
  engine_.runLater(kTransferAfterMs, [this, generation, number] {
    // If the call has ended or the transfer is refused, the number goes back to the front, so the
    // order holds for the next call. For example, a call of generation 5 that ends after 400 ms
    // leaves generation 6; the timer at 1000 ms sees this and returns the number.
    if (generation != callGeneration_ || !transferCall(number)) waitingTransfers_.push_front(number);
  });
}

// --- What the outside line reports ---

void SimSipCall::lineStarted() {
  // Brings a newly started line up to date with what the module holds: the configuration first,
  // then the registration.
  if (!throughLine_ || !loaded_ || !line_) return;
  line_->configure(module_.localAddress);
  // A new line knows neither the call nor the registration the old one had.
  placing_.reset();
  if (call_) endCall(kNetworkBreak);
  // This relies on endCall leaving status_ alone: after a broken call it is still kInCall, not
  // kIdle, so the account is registered again. A module the room had unregistered stays that way.
  if (status_ != kIdle && !account_.serverAddress.empty() && !account_.userName.empty()) beginRegistration();
}

void SimSipCall::lineRegistration(const std::string& id, int32_t status, int32_t code, const std::string& text) {
  // Answers to an earlier attempt, or after the module stopped, are stale.
  if (!loaded_ || status_ != kRegistering || id != lineId(registration_)) return;
  // Any other state the line gives counts as a failed registration; its code and text are passed
  // on to the room unchanged.
  const bool ok = status == kRegistered;
  status_ = ok ? kRegistered : kRegistrationFailed;
  LOG_INFO_LINE << "[SimEngine] SIP registration of " << account_.userName << " through the line"
                << (ok ? " succeeded" : " failed");
  KitSIPCallRegResult result;
  result.status = status_;
  result.respCode = code;
  result.respDesc = text;
  report(0, [result](ISIPCallEventListener& l) { l.OnRegisterResult(result); });
  if (ok) onRegistered(registration_);
}

// The line's answer to the placeCall made in MakeCall; the room gets its new call only now.
void SimSipCall::lineCallPlaced(int32_t result, const LineCall& call) {
  if (!placing_) {
    // Nobody waits for it any more (hung up, unregistered or stopped meanwhile).
    if (result == 0 && !call.callId.empty() && line_) line_->respond(call.callId, kHangUp, kEndedHere);
    return;
  }
  const std::string number = *placing_;
  placing_.reset();
  if (result != 0 || call.callId.empty()) {
    // The room hears of a call that failed to go out, as from any call-out that fails.
    LOG_WARNING_LINE << "[SimEngine] the line did not place the SIP call to " << number << ", result " << result;
    // A call is made up just so the room has an id to hear the failure for. It is begun, reported
    // and ended in one go, and status_ is not moved for it, which is why plain endCall is enough
    // below.
    const Kit::CString id = beginCall(number, number, kOutgoing);
    report(0, [id](ISIPCallEventListener& l) {
      l.OnNewCallGenerate(id, kOutgoing);
      l.OnCallStatusUpdate(id, kSipCallOutFailed);
    });
    endCall(kEndedUnknown);
    return;
  }
  KitSIPCallItem item;
  item.callId = call.callId;
  item.peerUri = call.peerUri;
  // Where the line gives no number the dialled one is used, and where it gives no name the number
  // stands in.
  item.peerNumber = call.peerNumber.empty() ? number : call.peerNumber;
  item.peerFormattedNumber = item.peerNumber;
  item.peerDisplayName = call.peerName.empty() ? std::string(item.peerNumber) : call.peerName;
  item.direction = kOutgoing;
  beginCall(item);
  const Kit::CString id = item.callId;
  report(0, [id](ISIPCallEventListener& l) { l.OnNewCallGenerate(id, kOutgoing); });
  setStatus(kCallingOut);
}

void SimSipCall::lineCallIncoming(const LineCall& call) {
  if (call.callId.empty()) return;
  // Calls from the line never wait beside another: a second one is declined at once and the room
  // does not hear of it.
  if (!loaded_ || status_ != kRegistered || callPending()) {
    LOG_INFO_LINE << "[SimEngine] SIP call " << call.callId << " declined: the line is not free";
    if (line_) line_->respond(call.callId, kDecline, 0);
    return;
  }
  KitSIPCallItem item;
  item.callId = call.callId;
  item.peerUri = call.peerUri;
  item.peerNumber = call.peerNumber;
  item.peerFormattedNumber = call.peerNumber;
  item.peerDisplayName = call.peerName.empty() ? call.peerNumber : call.peerName;
  item.direction = kIncoming;
  beginCall(item);
  const Kit::CString id = item.callId;
  report(0, [id](ISIPCallEventListener& l) {
    l.OnNewCallGenerate(id, kIncoming);
    l.OnCallStatusUpdate(id, kCallIncoming);
  });
  // No ring timer is started here, unlike in incomingCall: the line says when the call ends.
  setStatus(kRinging);
}

void SimSipCall::lineCallStatus(const std::string& callId, int32_t status) {
  // The line names the call by its own id, while the room is told with the id it has known from
  // the start.
  if (!call_ || lineCallId_ != callId) return;
  const Kit::CString id = call_->callId;
  report(0, [id, status](ISIPCallEventListener& l) { l.OnCallStatusUpdate(id, status); });
  // The line may report the in-call state again; checking status_ keeps a repeat from starting
  // another queued transfer.
  if (status == kCallInCall && status_ != kInCall) {
    setStatus(kInCall);
    transferWaiting();
  }
}

void SimSipCall::lineCallEnded(const std::string& callId, int32_t reason) {
  if (!call_ || lineCallId_ != callId) return;
  endCallKeepingRegistration(reason);
}

void SimSipCall::lineToneSent(const std::string& callId, const std::string& key, bool ok) {
  if (!loaded_) return;
  if (ok) dtmfSent_.push_back(key);
  // Translates the line's id into the room's when it is the current call. Another id is passed on
  // as it came, so a late answer still names its call. lineTransferred and lineOperationFailed do
  // the same.
  const Kit::CString id = call_ && lineCallId_ == callId ? call_->callId : Kit::CString(callId);
  const Kit::CString sent = key;
  report(0, [id, sent, ok](ISIPCallEventListener& l) { l.OnSendDTMFResult(id, sent, ok ? 1 : 0); });
}

void SimSipCall::lineMuted(bool muted) {
  if (!call_) return;
  muted_ = muted;
  report(0, [muted](ISIPCallEventListener& l) { l.OnMuteCallResult(muted ? 1 : 0); });
}

void SimSipCall::lineTransferred(const std::string& callId, int32_t result) {
  if (!loaded_) return;
  const Kit::CString id = call_ && lineCallId_ == callId ? call_->callId : Kit::CString(callId);
  report(0, [id, result](ISIPCallEventListener& l) { l.OnCallTransferResult(id, result); });
}

void SimSipCall::lineHungUpAll(bool ok) {
  if (!loaded_) return;
  report(0, [ok](ISIPCallEventListener& l) { l.OnHangupAllCallsResult(ok ? 1 : 0); });
}

// Completes UnloadService when the line took the request. It does not ask for loaded_, so the
// answer reaches the room even after the module was stopped.
void SimSipCall::lineUnloaded(int32_t result) {
  report(0, [result](ISIPCallEventListener& l) { l.OnUnloadSIPService(result); });
}

void SimSipCall::lineOperationFailed(const std::string& callId, int32_t reason) {
  if (!loaded_) return;
  const Kit::CString id = call_ && lineCallId_ == callId ? call_->callId : Kit::CString(callId);
  report(0, [id, reason](ISIPCallEventListener& l) { l.OnCallRemoteOperationFail(id, reason); });
}

void SimSipCall::lineAudioDeviceFailed(int32_t reason) {
  if (!loaded_) return;
  report(0, [reason](ISIPCallEventListener& l) { l.OnAudioDeviceFailed(reason); });
}

// --- The line's far end ---

bool SimSipCall::farEndNewTransfer(const std::string& number, const std::string& name) {
  if (!throughLine_ || !line_) {
    LOG_INFO_LINE << "[SimEngine] a far end's own transfer needs the outside line: ignored";
    return false;
  }
  if (!call_ || status_ != kInCall) {
    LOG_INFO_LINE << "[SimEngine] no established SIP call for the far end to hand over";
    return false;
  }
  // Only passes the request on: call_ keeps its party until lineCallNewTransfer brings the new
  // one.
  return line_->farEndNewTransfer(number, name);
}

bool SimSipCall::sharedLineCall(const ScenarioEvent& event) {
  if (!throughLine_ || !line_) {
    LOG_INFO_LINE << "[SimEngine] the room's shared line is the outside line's: " << event.lineCallKind << " ignored";
    return false;
  }
  return line_->sharedLineCall(event);
}

bool SimSipCall::hostLineRequest(const ScenarioEvent& event) {
  const ScenarioEvent::SipLineRequest& r = event.lineRequest;
  if (!throughLine_ || !line_) {
    LOG_INFO_LINE << "[SimEngine] the host's own SIP line is the outside line: " << r.request << " ignored";
    return false;
  }
  // The line knows the call in progress by its own id (a far end's hand-over changes it).
  return line_->hostRequest(event, r.callId ? *r.callId : call_ ? lineCallId_ : std::string());
}

void SimSipCall::lineCallNewTransfer(const std::string& oldCallId, const std::string& newCallId,
                                     const std::string& peerUri, const std::string& callerId) {
  // An id other than the line's current one belongs to a call that is over or was handed on
  // already.
  if (!call_ || lineCallId_ != oldCallId || newCallId.empty()) {
    LOG_INFO_LINE << "[SimEngine] a new transfer of a call not in progress: ignored";
    return;
  }
  // Only the line's id changes; the room keeps the one it knows. If the room's call "A" becomes
  // "B" on the line, a later lineCallEnded for "B" ends "A" for the room.
  lineCallId_ = newCallId;
  call_->peerUri = peerUri;
  call_->peerNumber = callerId;
  call_->peerFormattedNumber = callerId;
  call_->peerDisplayName = callerId;
  // Refreshes the stored copy, so that GetCallItem gives the new party for the same id.
  remember(*call_);
  // The line's texts are logged (escaped) by the line as it hears them.
  LOG_INFO_LINE << "[SimEngine] SIP call " << call_->callId << " handed over by its far end";
  const Kit::CString id = call_->callId;
  report(0, [id](ISIPCallEventListener& l) { l.OnCallStatusUpdate(id, kCallInCall); });
}

// Keeps the newest record of each call on the shared line and applies it when the call is the
// room's own. roomLineCall_ links the two once they have been matched.
void SimSipCall::lineSharedCallChanged(const SharedLineCall& record) {
  if (record.lineCallId.empty()) return;
  SharedLineCall& known = sharedCalls_[record.lineCallId];
  known = record;
  if (sharedCalls_.size() > kKnownCalls) {
    // Drops records in the order of their ids, not by age, until eight remain. The room's own call
    // and the one just reported are passed over, as both are still needed.
    for (auto it = sharedCalls_.begin(); it != sharedCalls_.end() && sharedCalls_.size() > kKnownCalls;) {
      it = it->first == roomLineCall_ || it->first == record.lineCallId ? std::next(it) : sharedCalls_.erase(it);
    }
  }
  // The first match is made by the id of the room's leg. Later records are taken by roomLineCall_,
  // even when they no longer name that leg.
  const bool ours = call_ && !record.localCallId.empty() && record.localCallId == lineCallId_;
  if (!ours && record.lineCallId != roomLineCall_) {
    LOG_INFO_LINE << "[SimEngine] a call of the shared line is another phone's";
    return;
  }
  roomLineCall_ = record.lineCallId;
  takeSharedRecord(record);
}

// Copies what the record knows over the current call's party. Empty fields leave the present
// values standing, and status_ is not changed: the room only hears the state.
void SimSipCall::takeSharedRecord(const SharedLineCall& record) {
  if (!call_) return;
  // The shared line names the room's party as its phone system knows it.
  if (!record.peerNumber.empty()) {
    call_->peerNumber = record.peerNumber;
    call_->peerFormattedNumber = record.peerNumber;
  }
  // A name alone changes just the display name; a number without a name becomes the display name
  // too.
  if (!record.peerName.empty() || !record.peerNumber.empty()) {
    call_->peerDisplayName = record.peerName.empty() ? record.peerNumber : record.peerName;
  }
  remember(*call_);
  // A record without a state, 0, is reported as in call.
  const int32_t status = record.status != 0 ? record.status : kCallInCall;
  LOG_INFO_LINE << "[SimEngine] SIP call " << call_->callId << " takes the shared line's record, state " << status;
  const Kit::CString id = call_->callId;
  report(0, [id, status](ISIPCallEventListener& l) { l.OnCallStatusUpdate(id, status); });
}

void SimSipCall::lineSharedCallEnded(const std::string& lineCallId) {
  sharedCalls_.erase(lineCallId);
  // The test for an empty id matters because roomLineCall_ is empty too while no shared call is
  // linked to the room's.
  if (!call_ || lineCallId.empty() || lineCallId != roomLineCall_) return;
  LOG_INFO_LINE << "[SimEngine] the shared line's call that is the room's ended: so does the room's";
  // The room's leg of it goes too.
  if (line_) line_->respond(lineCallId_, kHangUp, kEndedThere);
  endCallKeepingRegistration(kEndedThere);
}

// When the room's call is merged into another, the link moves to the destination, so that call's
// later changes and its end reach the room's call.
void SimSipCall::lineSharedCallMerged(const std::string& source, const std::string& destination) {
  if (!call_ || source.empty() || source != roomLineCall_ || destination == source) {
    LOG_INFO_LINE << "[SimEngine] the shared line merged a call that is not the room's";
    sharedCalls_.erase(source);
    return;
  }
  sharedCalls_.erase(source);
  roomLineCall_ = destination;
  auto found = sharedCalls_.find(destination);
  SharedLineCall into;
  // If the destination has not been reported yet, a blank record with its id is used, which leaves
  // the room's party as it was.
  if (found != sharedCalls_.end()) into = found->second;
  into.lineCallId = destination;
  LOG_INFO_LINE << "[SimEngine] the room's call on the shared line goes on as the call it was merged into";
  takeSharedRecord(into);
}

// --- What the line reports by itself ---

bool SimSipCall::reportByItself(const ScenarioEvent& event) {
  // Plays a scripted notice the line sends without being asked. True means that it was passed on,
  // false that the module is not loaded, the name is unknown or the line refused it.
  const ScenarioEvent::SipLineReport& r = event.lineReport;
  if (!loaded_) {
    LOG_INFO_LINE << "[SimEngine] the SIP module is not loaded: its report " << r.report << " dropped";
    return false;
  }
  // Through the outside line the line's own failures come from the line: the room hears them as the
  // line reports them back.
  if (throughLine_ && line_ && (r.report == "remoteOperationFailed" || r.report == "audioDeviceFailed")) {
    // The room's own call goes to the line by the line's id for it.
    const bool roomCall = call_ && (!r.callId || *r.callId == std::string(call_->callId));
    // The scenario uses the room's ids, so the room's call is translated to the line's id. Another
    // id goes out unchanged, and without either the text is empty.
    const std::string lineCall = roomCall ? lineCallId_ : r.callId.value_or(std::string());
    LOG_INFO_LINE << "[SimEngine] the SIP line reports " << r.report << " through the outside line";
    return line_->lineReport(r.report, lineCall, r.reason);
  }
  // A report naming no call is about the call in progress, and tells that call's party unless it says
  // otherwise.
  const bool inProgress = !r.callId && call_;
  const Kit::CString callId = r.callId ? Kit::CString(*r.callId) : call_ ? call_->callId : Kit::CString();
  // Blank fields are filled in from the current call only when the report names no call. A report
  // with an id of its own goes out with its blanks, even if that id is the current call's.
  const Kit::CString number = inProgress && r.number.empty() ? call_->peerNumber : Kit::CString(r.number);
  const Kit::CString uri = inProgress && r.peerUri.empty() ? call_->peerUri : Kit::CString(r.peerUri);
  const Kit::CString name = inProgress && r.peerName.empty() ? call_->peerDisplayName : Kit::CString(r.peerName);
  const Kit::CString text = event.text;
  const int32_t result = event.result;
  const int32_t code = event.code;
  const int32_t ok = r.ok;
  const int32_t on = r.on;
  const auto volume = static_cast<float>(r.volume);
  using Event = std::function<void(ISIPCallEventListener&)>;
  // Built anew for each report, because the entries hold this event's values. Capturing by value
  // copies the report behind the reference `r` as well, so the queued entry does not depend on
  // `event` still being there.
  const std::map<std::string, Event> kReports = {
      {"inboundPushDuplicate", [=](auto& l) { l.OnInboundCallPushDuplicateChecked(result, callId); }},
      {"recordingResult", [=](auto& l) { l.OnCallRecordingResult(callId, r.action, result); }},
      {"recordingStatus", [=](auto& l) { l.OnCallRecordingStatusUpdate(callId, r.status); }},
      {"callActionResult", [=](auto& l) { l.OnCallActionResult(callId, r.action, ok); }},
      {"remoteOperationFailed", [=](auto& l) { l.OnCallRemoteOperationFail(callId, r.reason); }},
      {"speakerVolumeSet", [=](auto& l) { l.OnSetSpeakerVolumeResult(volume, ok); }},
      {"speakerVolumeChanged", [=](auto& l) { l.OnSpeakerVolumeChanged(volume); }},
      {"speakerMuteSet", [=](auto& l) { l.OnMuteSpeakerResult(on, ok); }},
      {"speakerMuteChanged", [=](auto& l) { l.OnSpeakerMuteStatusChanged(on); }},
      {"talkingChanged", [=](auto& l) { l.OnTalkingStatusChanged(on); }},
      {"audioDeviceFailed", [=](auto& l) { l.OnAudioDeviceFailed(r.reason); }},
      {"sipAudioEnabled", [=](auto& l) { l.OnEnableSIPAudio(result); }},
      {"registrar", [=](auto& l) { l.OnRegistrar(r.status, code, text); }},
      {"callStatusDetail", [=](auto& l) { l.OnCallStatusUpdate(callId, r.status, uri, number, name, r.direction); }},
      {"callTerminatedDetail", [=](auto& l) { l.OnCallTerminated(callId, uri, number, name, r.reason, r.direction); }},
      {"callIncomingDetail", [=](auto& l) { l.OnCallIncoming(callId, uri, number, name, r.status); }},
      {"callPeer", [=](auto& l) { l.OnCallPeer(result); }},
      {"muteCall", [=](auto& l) { l.OnMuteCall(on); }},
      {"unregisterDone", [](auto& l) { l.OnUnregisterDone(); }},
      {"pbxConfigurationChanged", [](auto& l) { l.OnPbxConfigurationChanged(); }},
      // The line's state as the line tells it again by itself (after it registered anew, say), whatever
      // its state here.
      {"serviceStatus", [=](auto& l) { l.OnSIPServiceStatusChanged(r.status); }},
      // A call's state or its end as the line tells it, for the call it names (one the line may no
      // longer describe, or never did: a call of another of the line's phones).
      {"callStatus", [=](auto& l) { l.OnCallStatusUpdate(callId, r.status); }},
      {"callTerminate", [=](auto& l) { l.OnCallTerminate(callId, r.reason); }},
  };
  const auto found = kReports.find(r.report);
  // A name not in the table sends nothing.
  if (found == kReports.end()) return false;
  LOG_INFO_LINE << "[SimEngine] the SIP line reports " << r.report;
  // Only the room's view is affected: a "callTerminate" or "serviceStatus" sent this way leaves
  // call_ and status_ as they are.
  report(0, found->second);
  return true;
}

}  // namespace engine::sim
