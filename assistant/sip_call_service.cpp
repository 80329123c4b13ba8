/*
 * Bridges the assistant's IPC client and the SIP call module. Requests from the client arrive in
 * the Handle methods, which forward them to the module and, where the request has a response, send
 * the module's result back. Events from the module arrive in the On methods and go out as
 * notifications. Init() must have found the module before requests have any effect; the
 * configuration and key-value requests call it themselves, and the others log, answer with an
 * error code or do nothing. Both pointers are borrowed and may be null, so they are checked before
 * use.
 */
#include "assistant/sip_call_service.h"

#include <json/json.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <sstream>

#include "assistant/assistant_ipc_client.h"
#include "platform/baseutil/mem_log_file.h"
#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"
#include "platform/commonkit/message_queue.h"
#include "platform/foundation/json_text.h"

namespace {

// An audio configuration is a few hundred bytes; anything far larger is refused unread.
constexpr size_t kMaxAudioConfigurationBytes = 64 * 1024;

// Adds one INFO line to the shared in-memory log, separate from the ordinary log. When no log
// instance is available the line is dropped, so callers need not check.
void writeMemoryLog(const std::string& text) {
  auto* log = mvx::mem_log_file::instance(DovaSIPCallService::kMemoryLogBytes);
  if (!log) return;
  // The log instance is shared through instance(), so its own lock is held across the write and
  // lines from different threads do not mix.
  std::lock_guard lock(log->plugin_lock());
  log->write(mvx::format_mem_log_line("INFO", "DOVA", text));
}

// A flag or level of the audio configuration: a non-negative integer that fits 32 bits (a JSON true
// or false does not count).
bool readUnsigned(const Json::Value& root, const char* key, uint32_t& out) {
  // The const operator[] gives a null value for a missing key, and null is not an unsigned
  // integer, so a missing number makes the read fail. These fields are therefore required, unlike
  // the texts. The operator needs an object, which the caller has checked.
  const Json::Value& v = root[key];
  // JsonCpp also takes a real with a whole value as an integer: 2.0 passes and gives 2, while 2.5,
  // -1, 4294967296 and the text "1" are refused. On refusal out keeps its old value.
  if (v.isBool() || !v.isUInt()) return false;
  out = v.asUInt();
  return true;
}

// The signed counterpart of readUnsigned(), with the same rules for missing and boolean values. It
// accepts -2147483648 to 2147483647, so -1 passes here.
bool readSigned(const Json::Value& root, const char* key, int32_t& out) {
  const Json::Value& v = root[key];
  if (v.isBool() || !v.isInt()) return false;
  out = v.asInt();
  return true;
}

// A device text: missing is empty, a number or boolean becomes its text; an array or object is not
// a device text.
bool readText(const Json::Value& root, const char* key, Kit::CString& out) {
  // A missing key and an explicit JSON null look the same here, and both count as an empty text.
  const Json::Value& v = root[key];
  if (v.isNull()) {
    out.clear();
    return true;
  }
  // Has to come before asString(), which throws for arrays and objects instead of converting them.
  if (v.isArray() || v.isObject()) return false;
  // Converts scalars as well: 3 becomes "3" and true becomes "true".
  out = v.asString();
  return true;
}

}  // namespace

// Only subscribes to the IPC client; the module is attached later by Init(). The client is not
// owned and may be null, in which case requests do not arrive through it and module events are not
// forwarded.
DovaSIPCallService::DovaSIPCallService(DovaAssistantIPCClient* ipcClient) : m_ipcClient(ipcClient) {
  if (m_ipcClient) m_ipcClient->AddMessageHandler(this);
}

// Detaches from the module first and from the client second, since both hold a pointer to this
// object. The client is used here, so it must outlive the service.
DovaSIPCallService::~DovaSIPCallService() {
  Uninit();
  if (m_ipcClient) m_ipcClient->RemoveMessageHandler(this);
}

// Finds the module through the message queue: queue service, then its client, then the interface.
// Each step can fail, for instance when the module has not registered its client yet. A failure
// leaves m_pSIPApp null, so a later call tries again from the start.
void DovaSIPCallService::Init() {
  LOG_INFO_LINE << "DovaSIPCallService::Init";
  // A second attach would add this object as a status listener twice, while Uninit() removes it
  // once.
  if (m_pSIPApp) {
    LOG_INFO_LINE << "DovaSIPCallService::Init, m_pSIPApp is not null, return directly";
    return;
  }
  auto* mq = KitMQ_GetService();
  if (!mq) {
    LOG_INFO_LINE << "[DovaSIPCallService::Init], pMQ is Null";
    return;
  }
  auto* client = mq->GetClient(dova_sipcall_app::kQueueName);
  if (!client) {
    LOG_INFO_LINE << "[DovaSIPCallService::InitSIP], pMQClient is Null";
    return;
  }
  // The interface comes back as a void pointer, so the cast is only right if the module returned
  // exactly an IDovaSIPCallApp pointer for this name.
  m_pSIPApp = static_cast<dova_sipcall_app::IDovaSIPCallApp*>(client->QueryInterface(dova_sipcall_app::kInterfaceName));
  if (!m_pSIPApp) return;
  // From here on the module may call back into this object, possibly on another thread, so
  // m_pSIPApp is set beforehand: the call events query the module through it.
  m_pSIPApp->AddStatusListener(this);
  m_pSIPApp->SetSink(this);
}

// Undoes Init() and may be called repeatedly, as the destructor does after an explicit Uninit():
// without a module it returns early. Afterwards Init() can attach again.
void DovaSIPCallService::Uninit() {
  LOG_INFO_LINE << "DovaSIPCallService::Uninit";
  if (!m_pSIPApp) return;
  // The module must drop both of its pointers to this object while m_pSIPApp can still reach it;
  // clearing the pointer first would leave them registered.
  m_pSIPApp->RemoveStatusListener(this);
  m_pSIPApp->SetSink(nullptr);
  m_pSIPApp = nullptr;
}

// Looks up the module's record of a call, for the event methods. Returns null without a module,
// for an empty id and for a call the module does not know. The record belongs to the module, so
// callers use it at once and do not keep or free it.
const dova_sipcall_app::SipCallInfo* DovaSIPCallService::QueryInfo(const Kit::CString& callId) {
  LOG_INFO_LINE << "DovaSIPCallService::QueryInfo(), callid is " << platform::printableText(callId);
  if (!m_pSIPApp) {
    LOG_ERROR_LINE << "[DovaSIPCallService::QueryInfo], Sip APP is Null";
    return nullptr;
  }
  if (callId.empty()) return nullptr;
  return m_pSIPApp->QueryCallInfo(callId);
}

// Parses and checks the audio settings, applies them, and answers the client with one result code.
// The checks run from cheap to specific: size, JSON syntax, object at the top, then the type of
// each field. The first failure clears valid, and the later steps are skipped. Nothing is applied
// unless the whole configuration is acceptable.
void DovaSIPCallService::HandleAudioConfigureRequest(const Kit::CString& jsonValue) {
  LOG_INFO_LINE << "DovaSIPCallService::HandleAudioConfigureRequest, length is " << jsonValue.size();
  // The starting value is the answer for every refused input; only a call to ConfigureAudio()
  // replaces it.
  int32_t result = kResultInvalidInput;
  Json::Value root;
  bool valid = false;
  // The limit is inclusive: 65536 bytes are parsed, 65537 are refused before the parser sees them.
  if (jsonValue.size() <= kMaxAudioConfigurationBytes) {
    std::string errors;
    valid = platform::parseJsonText(jsonValue, root, errors);
    if (!valid) {
      LOG_WARNING_LINE << "DovaSIPCallService::HandleAudioConfigureRequest, not JSON: "
                       << platform::printableText(errors);
    }
  } else {
    LOG_WARNING_LINE << "DovaSIPCallService::HandleAudioConfigureRequest, " << jsonValue.size() << " bytes refused";
  }
  uint32_t agc = 0, aec = 0, ns = 0, highPass = 0, hrr = 0, noiseLevel = 0;
  int32_t pickupRange = 0;
  Kit::CString speakerId, speakerName, micId, micName, ringerId, ringerName;
  // Valid JSON can also be an array or a number, such as [1]. Looking up a key in one of those is
  // an error in JsonCpp, so this must precede the field reads.
  if (valid && !root.isObject()) {
    LOG_WARNING_LINE << "DovaSIPCallService::HandleAudioConfigureRequest, the configuration is not an object";
    valid = false;
  }
  if (valid) {
    // The && chain stops at the first field that fails, leaving the remaining variables at their
    // defaults. That does no harm because none of them is used once valid is false.
    valid = readUnsigned(root, "AGCOn", agc) && readUnsigned(root, "AECOn", aec) && readUnsigned(root, "NSOn", ns) &&
            readUnsigned(root, "HighPassOn", highPass) && readUnsigned(root, "HRROn", hrr) &&
            readUnsigned(root, "NsNoiseLevel", noiseLevel) && readSigned(root, "MicPickupRange", pickupRange) &&
            readText(root, "SpeakerID", speakerId) && readText(root, "SpeakerName", speakerName) &&
            readText(root, "MicID", micId) && readText(root, "MicName", micName) &&
            readText(root, "RingerID", ringerId) && readText(root, "RingerName", ringerName);
    if (!valid) {
      LOG_WARNING_LINE << "DovaSIPCallService::HandleAudioConfigureRequest, a field has the wrong type";
    }
  }
  if (valid) {
    // The flags arrive as numbers, and any nonzero value switches the feature on, so 1 and 2 mean
    // the same. The noise level and the pickup range keep their values.
    result = ConfigureAudio(agc != 0, aec != 0, ns != 0, highPass != 0, hrr != 0, speakerId, speakerName, micId,
                            micName, ringerId, ringerName, noiseLevel, pickupRange);
    std::ostringstream line;
    line << "DovaSIPCallService::HandleAudioConfigureRequest, AGCOn = " << (agc != 0) << ", AECOn = " << (aec != 0)
         << ", NSOn = " << (ns != 0) << ", HighPassOn = " << (highPass != 0) << ", HRROn = " << (hrr != 0)
         << ", defaultSpeakerID = " << speakerId << ", defaultSpeakerName = " << speakerName
         << ", defaultMicID = " << micId << ", defaultMicName = " << micName << " ns_noise_level " << noiseLevel
         << " mic_pickup_range " << pickupRange << "\n";
    // Written whenever the input was well formed, whatever ConfigureAudio() returned, so this line
    // records the requested settings and does not prove that they took effect.
    writeMemoryLog(line.str());
  }
  // Reached on both the refused and the applied path, so the client gets a response either way.
  if (m_ipcClient) {
    m_ipcClient->SendSIPConfigureAudioResponse(result);
  } else {
    LOG_INFO_LINE << "[DovaSIPCallService::HandleAudioConfigureRequest] IPC Client is NULL";
  }
}

// Passes the settings to the module and returns its result unchanged, or kResultNoModule when none
// is attached. HandleAudioConfigureRequest() sends that code to the client, so a missing module
// can be told apart from invalid input.
int32_t DovaSIPCallService::ConfigureAudio(bool agc, bool aec, bool ns, bool highPass, bool hrr,
                                           const Kit::CString& speakerId, const Kit::CString& speakerName,
                                           const Kit::CString& micId, const Kit::CString& micName,
                                           const Kit::CString& ringerId, const Kit::CString& ringerName,
                                           uint32_t nsNoiseLevel, int32_t micPickupRange) {
  if (!m_pSIPApp) {
    LOG_ERROR_LINE << "DovaSIPCallService::ConfigureAudio, sipApp is Null";
    return kResultNoModule;
  }
  return m_pSIPApp->SetAudioConfiguration(agc, aec, ns, highPass, hrr, speakerId, speakerName, micId, micName, ringerId,
                                          ringerName, nsNoiseLevel, micPickupRange);
}

// Hands the general SIP settings to the module. The client gets no response, whether or not the
// module was found.
void DovaSIPCallService::HandleSIPCallConfigurationMessage(const Kit::CString& platformName,
                                                           const Kit::CString& deviceId, const Kit::CString& localIP,
                                                           uint32_t pbxType, uint32_t dtmfPayloadType,
                                                           uint32_t dtmfSendMethod, uint32_t protocol,
                                                           int64_t featureOption) {
  LOG_INFO_LINE << "[DovaSIPCallService::HandleSIPCallConfigurationMessage] platform : "
                << platform::printableText(platformName) << ", deviceid : " << platform::printableText(deviceId)
                << ", localIP : " << platform::printableText(localIP) << ", pbxtype : " << pbxType
                << ", dtmf_payload_type : " << dtmfPayloadType << ", protocol : " << protocol
                << ", featureOption : " << featureOption;
  // Attaches on demand, so a configuration message is enough to bring the service up. Most other
  // requests do not do this and depend on an earlier attach.
  if (!m_pSIPApp) Init();
  if (!m_pSIPApp) return;
  dova_sipcall_app::SipConfiguration configuration;
  configuration.platform = platformName;
  configuration.deviceId = deviceId;
  configuration.localIp = localIP;
  // The message carries unsigned values and the module's struct signed ones. Values up to
  // 2147483647 pass unchanged; larger ones would come out negative.
  configuration.pbxType = static_cast<int32_t>(pbxType);
  configuration.dtmfPayloadType = static_cast<int32_t>(dtmfPayloadType);
  configuration.dtmfSendMethod = static_cast<int32_t>(dtmfSendMethod);
  configuration.protocol = static_cast<int32_t>(protocol);
  configuration.featureOption = featureOption;
  m_pSIPApp->SetConfiguration(configuration);
}

// Registers one line with the account data of the request. There is no direct response: the result
// of RegisterLine() is not passed on, and the client learns the registration state from the
// notification that OnRegistrar() sends.
void DovaSIPCallService::HandleSIPRegistrarRequest(const Kit::CString& lineId, uint32_t lineOption,
                                                   const Kit::CString& serverIP, const Kit::CString& userName,
                                                   const Kit::CString& password, const Kit::CString& authName,
                                                   const Kit::CString& displayName, const Kit::CString& domain,
                                                   const Kit::CString& proxy, uint32_t registrationExpiry) {
  LOG_INFO_LINE << "DovaSIPCallService::HandleSIPRegistrarRequest";
  if (!m_pSIPApp) {
    LOG_ERROR_LINE << "[DovaSIPCallService::Registrar], Sip APP is Null";
    return;
  }
  // The password is never written, only its length.
  LOG_INFO_LINE << "[DovaSIPCallService::Registrar], address is " << platform::printableText(serverIP)
                << ", userName is " << platform::printableText(userName) << ", password length is " << password.size()
                << ", authName is " << platform::printableText(authName) << ", displayName is "
                << platform::printableText(displayName) << ", domain is " << platform::printableText(domain)
                << ", proxy is " << platform::printableText(proxy) << ", registrationExpiry is " << registrationExpiry;
  dova_sipcall_app::SipRegistration registration;
  // The request's parameters and the struct's fields are in a different order, and serverIP
  // becomes serverAddress. Assigning by name keeps texts of the same type from being swapped
  // unnoticed.
  registration.lineId = lineId;
  registration.lineOption = static_cast<int32_t>(lineOption);
  registration.domain = domain;
  registration.proxy = proxy;
  registration.serverAddress = serverIP;
  registration.userName = userName;
  registration.password = password;
  registration.authName = authName;
  registration.displayName = displayName;
  registration.registrationExpiry = registrationExpiry;
  m_pSIPApp->RegisterLine(registration);
}

// Takes only the line's id, the one RegisterLine() was given. As with registration, the client
// gets no direct response.
void DovaSIPCallService::HandleSIPUnRegistrarRequest(const Kit::CString& lineId) {
  LOG_INFO_LINE << "DovaSIPCallService::HandleSIPUnRegistrarRequest, lineId is " << platform::printableText(lineId);
  if (!m_pSIPApp) {
    LOG_ERROR_LINE << "[DovaSIPCallService::UnRegistrar], Sip APP is Null";
    return;
  }
  m_pSIPApp->UnregisterLine(lineId);
}

// Carries out the client's decision on a call and sends a response in any case: without a module
// the result stays kResultNoModule. The response repeats the call id and the action, so the client
// can tell which request it belongs to.
void DovaSIPCallService::HandleSIPResponseCallRequest(const Kit::CString& callId, int32_t callAction, int32_t reason) {
  LOG_INFO_LINE << "DovaSIPCallService::ResponseCall(), reqid is " << platform::printableText(callId) << ", action is "
                << callAction << ", reason is " << reason;
  int32_t result = kResultNoModule;
  if (m_pSIPApp) {
    const Kit::CString copy = callId;
    result = m_pSIPApp->AnswerCall(copy, callAction, reason);
  } else {
    LOG_ERROR_LINE << "[DovaSIPCallService::ResponseCall], Sip APP is Null";
  }
  if (m_ipcClient) {
    m_ipcClient->SendSIPResponseCallResponse(result, callId, callAction);
  } else {
    LOG_INFO_LINE << "IPC Client is NULL";
  }
}

// Starts an outgoing call and reports the module's result with the new call's id. Without a module
// the request ends in the log and no response goes out. The format number, comma count, meeting id
// and peer name are not given to the module; they only travel back to the client in the response.
void DovaSIPCallService::HandleSIPCallPeerRequest(const Kit::CString& peerUri, const Kit::CString& displayNumber,
                                                  const Kit::CString& formatNumber, uint32_t countryCode,
                                                  uint32_t commaCount, const Kit::CString& meetingId,
                                                  const Kit::CString& peerName) {
  LOG_INFO_LINE << "DovaSIPCallService::HandleSIPCallPeerRequest, peerUri is " << platform::printableText(peerUri)
                << ", countryCode is " << countryCode;
  if (!m_pSIPApp) {
    LOG_ERROR_LINE << "[DovaSIPCallService::HandleSIPCallPeerRequest], Sip APP is Null";
    return;
  }
  // Filled by CallPeer() and sent along whatever the result is, so the client has to look at the
  // result before relying on the id.
  Kit::CString newCallId;
  const int32_t result = m_pSIPApp->CallPeer(peerUri, displayNumber, countryCode, newCallId);
  if (!m_ipcClient) {
    LOG_INFO_LINE << "IPC Client is NULL";
    return;
  }
  // The empty text before the peer name is the place of the push call's sid, which an outgoing
  // call does not have.
  m_ipcClient->SendSIPCallPeerResponse(result, peerUri, displayNumber, formatNumber, countryCode, commaCount, meetingId,
                                       newCallId, "", peerName);
}

// Picks up an inbound call announced by a push, using the push's sid, server and trace data to
// identify it to the module. As with an outgoing call, nothing is answered without a module.
void DovaSIPCallService::HandleSIPInBoundCallPushPickupRequest(const Kit::CString& peerUri,
                                                               const Kit::CString& displayNumber,
                                                               const Kit::CString& formatNumber, uint32_t countryCode,
                                                               const Kit::CString& sid, const Kit::CString& serverId,
                                                               const Kit::CString& sipLb, const Kit::CString& traceId,
                                                               const Kit::CString& peerName) {
  LOG_INFO_LINE << "DovaSIPCallService::HandleSIPInBoundCallPushPickupRequest, peerUri is "
                << platform::printableText(peerUri) << ", sid is " << platform::printableText(sid);
  if (!m_pSIPApp) {
    LOG_ERROR_LINE << "[DovaSIPCallService::HandleSIPInBoundCallPushPickupRequest], Sip APP is Null";
    return;
  }
  Kit::CString newCallId;
  const int32_t result =
      m_pSIPApp->PickupPushedCall(peerUri, displayNumber, countryCode, sid, serverId, sipLb, traceId, newCallId);
  if (!m_ipcClient) {
    LOG_INFO_LINE << "IPC Client is NULL";
    return;
  }
  // Uses the same response as an outgoing call. The sid marks it as a pushed call, and the comma
  // count and meeting id, which do not apply, go as 0 and empty.
  m_ipcClient->SendSIPCallPeerResponse(result, peerUri, displayNumber, formatNumber, countryCode, 0, "", newCallId, sid,
                                       peerName);
}

// The counterpart of the pickup for a pushed call that is not taken. ReleasePushedCall() returns
// nothing, so the client gets no response.
void DovaSIPCallService::HandleSIPInBoundCallPushReleaseRequest(uint32_t action, const Kit::CString& sid,
                                                                const Kit::CString& peerUri,
                                                                const Kit::CString& serverId,
                                                                const Kit::CString& sipLb) {
  LOG_INFO_LINE << "DovaSIPCallService::HandleSIPInBoundCallPushReleaseRequest, action is " << action << ", sid is "
                << platform::printableText(sid);
  if (!m_pSIPApp) {
    LOG_ERROR_LINE << "[DovaSIPCallService::HandleSIPInBoundCallPushReleaseRequest], Sip APP is Null";
    return;
  }
  m_pSIPApp->ReleasePushedCall(action, sid, peerUri, serverId, sipLb);
}

// Forwards a network change to the module without interpreting it. The text may hold an adapter or
// an address, and only the state is logged.
void DovaSIPCallService::HandleSIPNotifyNetworkStateChangedMessage(uint32_t state, const Kit::CString& adapterOrIp) {
  LOG_INFO_LINE << "DovaSIPCallService::HandleSIPNotifyNetworkStateChangedMessage, state is " << state;
  if (!m_pSIPApp) {
    LOG_ERROR_LINE << "[DovaSIPCallService::HandleSIPNotifyNetworkStateChangedMessage], Sip APP is Null";
    return;
  }
  m_pSIPApp->NetworkStateChanged(state, adapterOrIp);
}

// Tells the module that the system has come back from suspend, with the address to use. The
// opposite direction has no method here: it arrives as the key "sipcall.ios.key.resume.to.suspend"
// in HandleSIPCallSetKeyValueRequest().
void DovaSIPCallService::HandleSIPSuspendToResumeMessage(uint32_t state, const Kit::CString& ipAddr) {
  LOG_INFO_LINE << "DovaSIPCallService::HandleSIPSuspendToResumeMessage, state is " << state;
  if (!m_pSIPApp) {
    LOG_ERROR_LINE << "[DovaSIPCallService::HandleSIPSuspendToResumeMessage], Sip APP is Null";
    return;
  }
  m_pSIPApp->SuspendToResume(state, ipAddr);
}

// Asks the module to transfer a call and answers with the immediate result. The later outcome
// comes separately, through OnCallTransferResult().
void DovaSIPCallService::HandleSIPCallTransferRequest(const Kit::CString& callId, const Kit::CString& peerUri,
                                                      const Kit::CString& callerId, uint32_t countryCode,
                                                      int32_t transferType) {
  LOG_INFO_LINE << "DovaSIPCallService::HandleSIPCallTransferRequest, callID is " << platform::printableText(callId)
                << ", transferType is " << transferType;
  if (!m_pSIPApp) {
    LOG_ERROR_LINE << "[DovaSIPCallService::HandleSIPCallTransferRest], Sip APP is Null";
    return;
  }
  const int32_t result = m_pSIPApp->TransferCall(callId, peerUri, callerId, countryCode, transferType);
  // Transfers share the response message of HandleSIPResponseCallRequest(), so the transfer type
  // is turned into that message's action code: 2 gives 10, 1 gives 12, and any other value, 0
  // included, gives 9. Clients read these codes, so they must stay stable.
  const int32_t actionType = transferType == 2 ? 10 : transferType == 1 ? 12 : 9;
  if (m_ipcClient) {
    m_ipcClient->SendSIPResponseCallResponse(result, callId, actionType);
  } else {
    LOG_INFO_LINE << "IPC Client is NULL";
  }
}

// Handles a family of small commands sent as a key and a text value. The key picks the module
// call, and the value is a number, a call id or free text depending on the key. One response
// carrying the key, a value and a result goes back at the end. If no module can be attached, the
// method returns without a response.
void DovaSIPCallService::HandleSIPCallSetKeyValueRequest(const Kit::CString& key, const Kit::CString& value) {
  if (!m_pSIPApp) Init();
  if (!m_pSIPApp) return;
  LOG_INFO_LINE << "DovaSIPCallService::HandleSIPCallSetKeyValueRequest, key:" << platform::printableText(key)
                << ", value:" << platform::printableText(value);
  // By default the response repeats the value received; only the two "get" keys replace it, with
  // what they read.
  Kit::CString answer = value;
  // Stays in place for a key that matches no branch and for a "get" key whose read fails.
  int32_t result = kResultNoModule;
  // Reads the leading decimal number of the value: "75" gives 75, while an empty text or "abc"
  // gives 0. It is a lambda so that only the keys that expect a number convert the value.
  const auto decimal = [&] { return static_cast<uint32_t>(std::atol(value.c_str())); };
  if (key == "sipcall.key.set.speaker.volume") {
    result = m_pSIPApp->SetSpeakerVolume(static_cast<float>(decimal()));
  } else if (key == "sipcall.key.set.speaker.mute_status") {
    result = m_pSIPApp->SetSpeakerMute(decimal() != 0);
  } else if (key == "sipcall.key.get.speaker.volume") {
    float volume = 0.1f;
    // The control may be null, and its getters return nonzero on success, unlike the 0 that the
    // response uses, so result is set here by hand.
    auto* speaker = m_pSIPApp->GetSpeakerControl();
    // The range check comes before the cast because converting a float outside the range of
    // uint32_t is undefined. The limit rounds up to 4294967296 as a float, hence the strict
    // comparison; NaN fails both comparisons.
    if (speaker && speaker->GetSpeakerVolume(volume, 0) && volume >= 0 &&
        volume < static_cast<float>(std::numeric_limits<uint32_t>::max())) {
      result = 0;
      // The fraction is cut off, not rounded: 73.9 is answered as "73".
      answer = std::to_string(static_cast<uint32_t>(volume));
    }
  } else if (key == "sipcall.key.get.speaker.mute_status") {
    int32_t muted = 0;
    auto* speaker = m_pSIPApp->GetSpeakerControl();
    if (speaker && speaker->GetSpeakerMuteStatus(muted)) {
      result = 0;
      answer = muted ? "1" : "0";
    }
  } else if (key == "sipcall.key.start.recording") {
    // The value is the call id. Starting and stopping are the same module call, told apart by the
    // second argument: 0 starts and 1 stops.
    result = m_pSIPApp->SetRecording(value, 0);
  } else if (key == "sipcall.key.stop.recording") {
    result = m_pSIPApp->SetRecording(value, 1);
  } else if (key == "sipcall.key.hangup.all.calls") {
    result = m_pSIPApp->HangupAllCalls();
  } else if (key == "sipcall.key.inbound.call.duplicate.check") {
    result = m_pSIPApp->CheckInboundCallDuplicate(value);
  } else if (key == "sipcall.ios.key.resume.to.suspend") {
    result = m_pSIPApp->ResumeToSuspend();
  } else if (key == "sipcall.key.stop.play.sound.file") {
    // Expects the handle as decimal text, the one the client got from SendPlaySoundFileResponse().
    result = m_pSIPApp->StopPlaySoundFile(decimal());
  } else if (key == "sipcall.key.stay.on.phone") {
    m_pSIPApp->StayOnPhone(value);
  } else if (key == "sipcall.key.switch.line") {
    m_pSIPApp->SwitchLine(value);
  }
  if (m_ipcClient) m_ipcClient->SendSIPSetKeyValueResponse(key, answer, result);
}

// Sends no response of its own, because SetCallMute() returns nothing. The client hears of a
// change through OnMicrophoneMuteStatusChanged(), which sends the mute response.
void DovaSIPCallService::HandleSIPMuteCallRequest(int32_t mute) {
  LOG_INFO_LINE << "DovaSIPCallService::HandleSIPMuteCallRequest, mute is " << mute;
  if (!m_pSIPApp) {
    LOG_ERROR_LINE << "DovaSIPCallService::MuteCall, sipApp is Null";
    return;
  }
  m_pSIPApp->SetCallMute(mute);
}

// Sends one tone and returns a result code for the caller to forward. The empty key is refused
// before the module is checked, so it gives kResultInvalidInput even when no module is attached.
int32_t DovaSIPCallService::SendDTMF(const Kit::CString& callId, const Kit::CString& key) {
  if (key.empty()) return kResultInvalidInput;
  if (!m_pSIPApp) {
    LOG_ERROR_LINE << "DovaSIPCallService::SendDTMF, sipApp is Null";
    return kResultNoModule;
  }
  // Only the first character is sent: "12" plays the tone for '1'. The check above guarantees that
  // there is one.
  return m_pSIPApp->SendDTMFTone(callId, key[0]);
}

// Sends a response on every path, with the code from SendDTMF() covering the empty key and the
// missing module. The key goes back as received, even if only its first character was played.
void DovaSIPCallService::HandleSIPDTMFRequest(const Kit::CString& callId, const Kit::CString& key) {
  LOG_INFO_LINE << "DovaSIPCallService::HandleSIPDTMFRequest, callID is " << platform::printableText(callId)
                << ", key is " << platform::printableText(key);
  const int32_t result = SendDTMF(callId, key);
  if (m_ipcClient) {
    m_ipcClient->SendSIPDTMFResponse(callId, key, result);
  } else {
    LOG_INFO_LINE << "IPC Client is NULL";
  }
}

// Switches the module's audio on or off and answers in either case. A missing module is reported
// as kResultNoModuleForAudio, a constant of its own beside the kResultNoModule that the call
// requests use.
void DovaSIPCallService::HanldeSIPEnableAudioRequest(int32_t enable) {
  LOG_INFO_LINE << "DovaSIPCallService::HanldeSIPEnableAudioRequest, enable is " << enable;
  int32_t result = kResultNoModuleForAudio;
  if (m_pSIPApp) {
    result = m_pSIPApp->EnableAudio(enable);
  } else {
    LOG_ERROR_LINE << "DovaSIPCallService::EnableSIPAudio, sipApp is Null";
  }
  if (m_ipcClient) {
    m_ipcClient->SendSIPEnableAudioResponse(result);
  } else {
    LOG_INFO_LINE << "IPC Client is NULL";
  }
}

// Asks the module to shut its SIP service down and reports the result. The module stays attached:
// m_pSIPApp, the sink and the listener are left as they are, so status changes can still arrive.
// Detaching is the job of Uninit().
void DovaSIPCallService::HanldeSIPUnloadServiceRequest() {
  LOG_INFO_LINE << "DovaSIPCallService::HanldeSIPUnloadServiceRequest";
  int32_t result = kResultNoModuleForAudio;
  if (m_pSIPApp) {
    result = m_pSIPApp->UnloadSIPService();
  } else {
    LOG_ERROR_LINE << "DovaSIPCallService::UnloadService, sipApp is Null";
  }
  if (m_ipcClient) {
    m_ipcClient->SendSIPUnloadServiceResponse(result);
  } else {
    LOG_INFO_LINE << "IPC Client is NULL";
  }
}

// Moves a call into a meeting. There is no response, and without a module the request has no
// effect beyond the log line.
void DovaSIPCallService::HandleSIPUpgradeToMeetingRequest(const Kit::CString& callId, int64_t meetingNum,
                                                          const Kit::CString& password) {
  // A meeting password is a secret: it is never written in the clear.
  LOG_INFO_LINE << "[DovaSIPCallService::HandleSIPUpgradeToMeetingRequest] callID : " << platform::printableText(callId)
                << " , meeting_num : " << meetingNum << " , pwd : " << logging::kMaskedSecret;
  if (m_pSIPApp) m_pSIPApp->UpgradeToMeeting(callId, meetingNum, password);
}

// Asks for two calls to be merged. The answer comes later, when the module calls
// OnMergeCallResult(), so nothing is sent from here.
void DovaSIPCallService::HandleSIPMergeCallRequest(const Kit::CString& srcCallId, const Kit::CString& dstCallId) {
  LOG_INFO_LINE << "DovaSIPCallService::HandleSIPMergeCallRequest, src is " << platform::printableText(srcCallId)
                << ", dst is " << platform::printableText(dstCallId);
  if (m_pSIPApp) m_pSIPApp->MergeCall(srcCallId, dstCallId);
}

// The module answers through onUploadMemLogFile(), which passes the file's name to the client.
void DovaSIPCallService::HandleUploadExceptionMemoryLogRequest() {
  if (m_pSIPApp) m_pSIPApp->UploadExceptionMemoryLog();
}

// The summary itself arrives later in OnUpdateCallSessionSummary(), which sends it as the
// response.
void DovaSIPCallService::HandleUpdateCallSessionSummaryRequest() {
  if (m_pSIPApp) m_pSIPApp->UpdateCallSessionSummary();
}

// Plays a sound and gives the client its handle, which it needs to stop the sound or to recognise
// its end.
void DovaSIPCallService::HandlePlaySoundFileRequest(const Kit::CString& fileName, uint32_t vtype, uint32_t format) {
  // Both sides are required before the sound starts: without the client nobody would receive the
  // handle needed to stop it.
  if (!m_pSIPApp || !m_ipcClient) return;
  // Text on the channel is already UTF-8, which is what the module takes.
  uint32_t handle = 0;
  // Nonzero means the sound did not start. The handle is then meaningless, and no response is
  // sent.
  if (m_pSIPApp->PlaySoundFile(fileName, vtype, format, handle) != 0) return;
  m_ipcClient->SendPlaySoundFileResponse(vtype, handle);
}

// Takes over a line call and answers with the id of the resulting call beside the line call's own
// id. Without a module no response is sent.
void DovaSIPCallService::HandlePickupLineCallRequest(const Kit::CString& lineCallId, const Kit::CString& peerNumber) {
  if (!m_pSIPApp) return;
  Kit::CString newCallId;
  const int32_t result = m_pSIPApp->PickupLineCall(lineCallId, peerNumber, newCallId);
  // The message has an unsigned result, so a negative code wraps around: -1 travels as 4294967295
  // and has to be cast back by the receiver.
  if (m_ipcClient) m_ipcClient->SendSIPLineCallPickupResponse(static_cast<uint32_t>(result), newCallId, lineCallId);
}

// ---- the module's events ----

void DovaSIPCallService::sendKeyValueUpdate(const char* key, const Kit::CString& value) {
  // Carries those events that have no message of their own as a key and a text. It is the event
  // counterpart of HandleSIPCallSetKeyValueRequest(), and here the module's side starts the
  // exchange.
  if (m_ipcClient) m_ipcClient->SendSIPKeyValueUpdateNotification(key, value);
}

// Reports a line's registration state to the client. This is the only way the outcome of
// HandleSIPRegistrarRequest() reaches it.
void DovaSIPCallService::OnRegistrar(const Kit::CString& lineId, int32_t status, int32_t respCode,
                                     const Kit::CString& respDescription) {
  LOG_INFO_LINE << "DovaSIPCallService::OnRegistrar, lineId is " << platform::printableText(lineId) << ", status is "
                << status;
  if (!m_ipcClient) {
    LOG_INFO_LINE << "IPC Client is NULL";
    return;
  }
  m_ipcClient->SendSIPOnRegNotification(lineId, status, respCode, respDescription);
}

// The event brings only an id and a status, so the peer's details are fetched from the module's
// record. If the module has no record of the call, the notification is not sent.
void DovaSIPCallService::OnCallStatusUpdate(const Kit::CString& callId, int32_t status) {
  LOG_INFO_LINE << "DovaSIPCallService::OnCallStatusUpdate, callID is " << platform::printableText(callId)
                << ", status is " << status;
  const auto* info = QueryInfo(callId);
  if (!info || !m_ipcClient) {
    LOG_INFO_LINE << "IPC Client is NULL";
    return;
  }
  // The record counts 0 as incoming, while the message wants a flag that is 1 for incoming, so
  // direction 0 is sent as 1 and any other as 0.
  m_ipcClient->SendOnCallStatusUpdateNotification(callId, status, info->peerUri, info->peerNumber,
                                                  info->peerDisplayName, info->callDirection == 0 ? 1 : 0);
}

// Needs no peer details, so it skips the lookup and is forwarded even for a call the module has no
// record of.
void DovaSIPCallService::OnCallMediaStatusUpdate(const Kit::CString& callId, int32_t status) {
  LOG_INFO_LINE << "DovaSIPCallService::OnCallMediaStatusUpdate, callID is " << platform::printableText(callId)
                << ", status is " << status;
  if (m_ipcClient) m_ipcClient->SendOnCallMediaStatusUpdateNotification(callId, status);
}

void DovaSIPCallService::OnCallTerminated(const Kit::CString& callId, int32_t reason) {
  LOG_INFO_LINE << "DovaSIPCallService::OnCallTerminated, callID is " << platform::printableText(callId)
                << ", reason is " << reason;
  // The lookup happens inside the callback because the details of an ended call can only come from
  // the module; the service keeps no copy of its own.
  const auto* info = QueryInfo(callId);
  if (!info || !m_ipcClient) {
    LOG_INFO_LINE << "IPC Client is NULL";
    return;
  }
  m_ipcClient->SendOnCallTerminatedNotification(callId, info->peerUri, info->peerNumber, info->peerDisplayName, reason,
                                                info->callDirection == 0 ? 1 : 0);
}

// Announces a new incoming call with everything the client needs to show it, including the called
// number and the third party's details from the module's record. The sid lets the client connect
// the call with a push it already received. An unknown call is not announced.
void DovaSIPCallService::OnCallIncoming(const Kit::CString& callId) {
  LOG_INFO_LINE << "DovaSIPCallService::OnCallIncoming, callID is " << platform::printableText(callId);
  const auto* info = QueryInfo(callId);
  if (!info || !m_ipcClient) {
    LOG_INFO_LINE << "IPC Client is NULL";
    return;
  }
  // needRing goes out as the module set it; whether to ring is left to the client.
  m_ipcClient->SendOnCallIncomingNotification(callId, info->peerUri, info->peerNumber, info->peerDisplayName,
                                              info->calledNumber, info->needRing, info->sid, info->thirdpartyType,
                                              info->thirdpartyName, info->thirdpartyNumber);
}

// Forwards a failed operation with the module's reason code unchanged.
void DovaSIPCallService::OnCallOperationFail(const Kit::CString& callId, int32_t reason) {
  if (m_ipcClient) m_ipcClient->SendOnSIPCallOperationFailNotification(callId, reason);
}

void DovaSIPCallService::OnAudioDeviceFail(int32_t reason) {
  if (m_ipcClient) m_ipcClient->SendOnSIPCallAudioDeviceFailNotification(reason);
}

// Links the old call's id to the one that replaces it, so the client can carry its state over.
void DovaSIPCallService::OnCallNewTransfer(const Kit::CString& oldCallId, const Kit::CString& newCallId,
                                           const Kit::CString& peerUri, const Kit::CString& callerId, int32_t reason) {
  if (m_ipcClient) m_ipcClient->SendOnSIPCallNewTransferNotification(oldCallId, newCallId, peerUri, callerId, reason);
}

// Brings the final outcome of a transfer, after the immediate result that
// HandleSIPCallTransferRequest() has already sent.
void DovaSIPCallService::OnCallTransferResult(const Kit::CString& callId, uint32_t result) {
  if (m_ipcClient) m_ipcClient->SendOnSIPCallTransferResultNotification(callId, result);
}

// Sent as decimal text, the same form in which the "get" key for the volume answers.
void DovaSIPCallService::OnSpeakerVolumeChanged(uint32_t volume) {
  LOG_INFO_LINE << "DovaSIPCallService::OnSpeakerVolumeChanged, volume is " << volume;
  sendKeyValueUpdate("sipcall.key.speaker.volume_changed", std::to_string(volume));
}

void DovaSIPCallService::OnSpeakerMuteStatusChanged(bool muted) {
  LOG_INFO_LINE << "DovaSIPCallService::OnSpeakerMuteStatusChanged, muted is " << muted;
  sendKeyValueUpdate("sipcall.key.speaker.mute_status_changed", muted ? "1" : "0");
}

// The handle goes out as decimal text and equals the number sent in SendPlaySoundFileResponse(),
// so the client can match the two.
void DovaSIPCallService::OnPlaySoundFileEnd(uint32_t handle) {
  LOG_INFO_LINE << "DovaSIPCallService::OnPlaySoundFileEnd, handle is " << handle;
  sendKeyValueUpdate("sipcall.key.play.sound.file.end", std::to_string(handle));
}

// Also serves as the answer to HandleSIPMuteCallRequest(). It uses the same message for a change
// that the client did not ask for, so a mute response can arrive without a request. The change is
// kept in the memory log too.
void DovaSIPCallService::OnMicrophoneMuteStatusChanged(int32_t muted) {
  LOG_INFO_LINE << "DovaSIPCallService::OnMicrophoneMuteStatusChanged, muted is " << muted;
  writeMemoryLog("[DovaSIPCallService::OnMicrophoneMuteStatusChanged] is_muted : " + std::to_string(muted) + "\n");
  if (m_ipcClient) m_ipcClient->SendSIPMuteCallResponse(muted);
}

// Sent as "1" or "0", the form that the speaker's mute status uses as well.
void DovaSIPCallService::OnTalkStatusChanged(bool talking) {
  LOG_INFO_LINE << "DovaSIPCallService::OnTalkStatusChanged, talking is " << talking;
  sendKeyValueUpdate("sipcall.key.microphone.talk_status_changed", talking ? "1" : "0");
}

void DovaSIPCallService::OnDeviceInfoUpdated(uint32_t deviceType, uint32_t specialInfo) {
  LOG_INFO_LINE << "DovaSIPCallService::OnDeviceInfoUpdated, deviceType is " << deviceType;
  if (m_ipcClient) m_ipcClient->SendAudioDeviceUpdateNotification(deviceType, specialInfo);
}

void DovaSIPCallService::OnSipAudioQualityNotificationd(uint32_t quality) {
  LOG_INFO_LINE << "DovaSIPCallService::OnSipAudioQualityNotificationd, quality is " << quality;
  if (m_ipcClient) m_ipcClient->SendAudioQualityNotification(quality);
}

// The module's JSON text is passed on as it is. It is not parsed here, so the receiver has to
// check it.
void DovaSIPCallService::OnUpdateCallSessionSummary(const Kit::CString& json) {
  LOG_INFO_LINE << "DovaSIPCallService::OnUpdateCallSessionSummary";
  if (m_ipcClient) m_ipcClient->SendUpdateCallSessionSummaryResponse(json);
}

// Reports the outcome of a recording command for one call.
void DovaSIPCallService::OnCallRecordingResult(const Kit::CString& callId, int32_t actionType, int32_t result) {
  LOG_INFO_LINE << "DovaSIPCallService::OnCallRecordingResult, callID is " << platform::printableText(callId);
  // The record's contents are not needed; the lookup only confirms that the module still knows the
  // call, and a result for an unknown call is dropped.
  if (!QueryInfo(callId) || !m_ipcClient) {
    LOG_INFO_LINE << "IPC Client is NULL";
    return;
  }
  m_ipcClient->SendOnCallRecordingResultNotification(callId, actionType, result);
}

void DovaSIPCallService::OnCallRecordingStatusUpdate(const Kit::CString& callId, int32_t status) {
  LOG_INFO_LINE << "DovaSIPCallService::OnCallRecordingStatusUpdate, callID is " << platform::printableText(callId);
  if (!QueryInfo(callId) || !m_ipcClient) {
    LOG_INFO_LINE << "IPC Client is NULL";
    return;
  }
  m_ipcClient->SendOnCallRecordingStatusUpdateNotification(callId, status);
}

// The key says everything, so the value is empty.
void DovaSIPCallService::OnAllNetworkInterfaceOff() {
  LOG_INFO_LINE << "DovaSIPCallService::OnAllNetworkInterfaceOff";
  sendKeyValueUpdate("sipcall.win.key.all.network.interfaces.off", "");
}

void DovaSIPCallService::OnWMIActive(int32_t active) {
  LOG_INFO_LINE << "DovaSIPCallService::OnWMIActive, active is " << active;
  if (!m_ipcClient) {
    LOG_ERROR_LINE << "[DovaSIPCallService::OnWMIActive] failed since m_ipcClient is nullptr";
    return;
  }
  m_ipcClient->SendOnWMIActive(active);
}

void DovaSIPCallService::OnWMIMessageCountChanged(uint32_t oldCount, uint32_t newCount, int32_t hasMessage) {
  LOG_INFO_LINE << "DovaSIPCallService::OnWMIMessageCountChanged, newCount is " << newCount;
  if (!m_ipcClient) {
    LOG_ERROR_LINE << "[DovaSIPCallService::OnWMIMessageCountChanged] failed since m_ipcClient is nullptr";
    return;
  }
  m_ipcClient->SendOnWMIMessageCountChanged(oldCount, newCount, hasMessage);
}

// Completes HandleUploadExceptionMemoryLogRequest(): the module names the file, and the client is
// told about it. The file is neither opened nor deleted here.
void DovaSIPCallService::onUploadMemLogFile(const Kit::CString& fileName) {
  LOG_INFO_LINE << "DovaSIPCallService::onUploadMemLogFile, fileName is " << platform::printableText(fileName);
  if (!m_ipcClient) {
    LOG_ERROR_LINE << "[DovaSIPCallService::onUploadMemLogFile] failed since m_ipcClient is nullptr";
    return;
  }
  m_ipcClient->SendOnUploadMemLog(fileName);
}

// The password has to reach the client in clear text to be of use, so this method writes no log
// line.
void DovaSIPCallService::OnJoinMeeting(const Kit::CString& callId, int64_t meetingNum, const Kit::CString& password) {
  if (m_ipcClient) m_ipcClient->SendSIPJoinMeetingRequest(callId, meetingNum, password);
}

// Answers the earlier HandleSIPMergeCallRequest(), with both ids repeated so that the client can
// find the request.
void DovaSIPCallService::OnMergeCallResult(const Kit::CString& srcCallId, const Kit::CString& dstCallId,
                                           int32_t result) {
  if (m_ipcClient) m_ipcClient->SendSIPMergeCallResponse(srcCallId, dstCallId, result);
}

void DovaSIPCallService::OnMergeCallHostChanged(const Kit::CString& oldHostCallId, const Kit::CString& newHostCallId,
                                                int32_t result) {
  if (m_ipcClient) m_ipcClient->SendSIPMergeCallHostChanged(oldHostCallId, newHostCallId, result);
}

// Unpacks the record into separate message fields. Line calls come complete with the event, so
// unlike ordinary calls they need no lookup through QueryInfo().
void DovaSIPCallService::OnLineCallCreated(const Kit::CString& lineId, const dova_sipcall_app::SipLineCall& call) {
  if (m_ipcClient) {
    m_ipcClient->SendSIPLineCallCreatedNotification(lineId, call.lineCallId, call.localCallId, call.peerName,
                                                    call.peerNumber, call.ownerName, call.ownerNumber, call.status,
                                                    call.action);
  }
}

void DovaSIPCallService::OnLineCallTerminated(const Kit::CString& lineCallId) {
  if (m_ipcClient) m_ipcClient->SendSIPLineCallTerminatedNotification(lineCallId);
}

// Sends the same fields as the creation notice except for the line's id, which this event does not
// carry; the client has to find the call by lineCallId.
void DovaSIPCallService::OnLineCallUpdated(const dova_sipcall_app::SipLineCall& call) {
  if (m_ipcClient) {
    m_ipcClient->SendSIPLineCallUpdatedNotification(call.lineCallId, call.localCallId, call.peerName, call.peerNumber,
                                                    call.ownerName, call.ownerNumber, call.status, call.action);
  }
}

// Tells the client that the source line call has been merged into the destination, both given by
// line call id.
void DovaSIPCallService::OnLineCallMerged(const Kit::CString& srcLineCallId, const Kit::CString& dstLineCallId) {
  if (m_ipcClient) m_ipcClient->SendSIPLineCallMergedNotification(srcLineCallId, dstLineCallId);
}

// Comes through the status listener, not the sink, and concerns the module's SIP service as a
// whole, so it carries no call or line id.
void DovaSIPCallService::OnSIPServiceStatusChanged(int32_t status) {
  LOG_INFO_LINE << "DovaSIPCallService::OnSIPServiceStatusChanged, status is " << status;
  if (m_ipcClient) m_ipcClient->SendOnSIPServiceStatusChangedNotification(status);
}
