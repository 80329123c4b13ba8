/*
 * Connects the engine's SIP events to the room phone. Whoever needs the engine interface asks
 * GetSIPCallAPI, which walks from the UI sink to the SIP interface and, once an instance exists,
 * also attaches it as listener. A forwarded event takes one path: the override turns integer flags
 * into booleans and hands a lambda to forward, which finds the phone through g_host and drops the
 * event when there is none. The last group of overrides stops at the log line. Host, attached
 * interface and instance are file-level pointers, because the look-up is static.
 */
#include "room/telephony/sip_call_wrapper.h"

#include <string>

#include "engine/api/pt_app_api.h"
#include "platform/commonkit/logging.h"
#include "room/core/mx_pt_ui.h"
#include "room/telephony/sip_call_events.h"
#include "room/telephony/telephony_host.h"

namespace {

// Borrowed from setHost; while it is null, roomPhone() returns null and events are dropped.
room::JRTelephonyHost* g_host = nullptr;
// The interface the listener is attached to; it is attached again only to another one.
ISIPCallAPI* g_attached = nullptr;
// Lets the static look-up reach the listener without getInstance(), which the constructor's own
// look-up must not re-enter while the static there is still being initialized.
DovaSIPCallWrapper* g_instance = nullptr;

// Any non-zero engine flag is YES.
bool yes(int32_t flag) { return flag != 0; }

// The room phone as the hub holds it now, or null.
JRSIPCallEvents* roomPhone() { return g_host ? g_host->sipCallHelper() : nullptr; }

void log(const char* operation) { LOG_INFO_LINE << "DovaSIPCallWrapper::" << operation; }

// The label brings its own separator, as in ", result = ", since nothing is put between the parts.
template <typename Value>
void log(const char* operation, const char* label, const Value& value) {
  LOG_INFO_LINE << "DovaSIPCallWrapper::" << operation << label << value;
}

// Passes the event to the room phone, when there is one.
template <typename Fn>
void forward(Fn&& fn) {
  // The phone is looked up once per event and used only during the call to fn, so a phone replaced
  // between events is not reached through an old pointer.
  if (JRSIPCallEvents* phone = roomPhone()) fn(*phone);
}

}  // namespace

DovaSIPCallWrapper* DovaSIPCallWrapper::getInstance() {
  // Made once and never released: the engine may call the listener until the process ends.
  static DovaSIPCallWrapper* instance = new DovaSIPCallWrapper();
  return instance;
}

DovaSIPCallWrapper::DovaSIPCallWrapper() {
  LOG_INFO_LINE << "DovaSIPCallWrapper::DovaSIPCallWrapper";
  // Must come before the look-up: GetSIPCallAPI attaches only through g_instance, so with the two
  // lines swapped the constructor would find the interface but leave it without a listener.
  g_instance = this;
  GetSIPCallAPI();
}

DovaSIPCallWrapper::~DovaSIPCallWrapper() {
  LOG_INFO_LINE << "DovaSIPCallWrapper::~DovaSIPCallWrapper";
  // Cleared first so that the look-up below returns the interface without attaching this object
  // again; the engine's listener is then set to null.
  g_instance = nullptr;
  if (ISIPCallAPI* api = GetSIPCallAPI()) api->SetListener(nullptr);
  g_attached = nullptr;
}

// Any of the three steps can come back null, and the result is then null too, so callers test it
// every time. Before an instance exists, the interface is returned without a listener being
// attached.
ISIPCallAPI* DovaSIPCallWrapper::GetSIPCallAPI() {
  CMXPTUI* ui = CMXPTUI::GetInstance();
  if (!ui) {
    LOG_INFO_LINE << "DovaSIPCallWrapper::GetSIPCallAPI, mxPTUI is NULL";
    return nullptr;
  }
  IMXPTAppAPI* app = ui->GetPTAppApi();
  if (!app) {
    LOG_INFO_LINE << "DovaSIPCallWrapper::GetSIPCallAPI, ptAppAPI is NULL";
    return nullptr;
  }
  ISIPCallAPI* sip = app->GetSIPCallAPI();
  if (!sip) {
    LOG_ERROR_LINE << "DovaSIPCallWrapper::GetSIPCallAPI, sipAPI is NULL";
    return nullptr;
  }
  // An interface that appears after the listener was made gets the listener now, once.
  if (g_instance) g_instance->attachTo(sip);
  return sip;
}

// Compares pointers only. The new one is recorded before SetListener, so a look-up made during
// that call finds it already attached and does not repeat it.
void DovaSIPCallWrapper::attachTo(ISIPCallAPI* api) {
  if (api == g_attached) return;
  g_attached = api;
  api->SetListener(this);
}

void DovaSIPCallWrapper::setHost(room::JRTelephonyHost* host) { g_host = host; }

// Nothing is sent to the engine here; with g_attached null, the instance's next look-up sees any
// interface as new and calls SetListener, even for the same pointer.
void DovaSIPCallWrapper::resetForTesting() { g_attached = nullptr; }

// ---- Events passed on to the room phone ----

void DovaSIPCallWrapper::OnRequestDoneForQueryPBXUserInfo(int32_t result) {
  log("onRequestDoneForQueryPBXUserInfo");
  // yes() takes any non-zero result as true, so 1 and -1 both arrive as true and only 0 as false.
  forward([&](JRSIPCallEvents& p) { p.onRequestDoneForQueryPBXUserInfo(yes(result)); });
}

void DovaSIPCallWrapper::OnSIPServiceStatusChanged(KitSIPServiceStatus status) {
  log("OnSIPServiceStatusChanged");
  forward([&](JRSIPCallEvents& p) { p.onSIPServiceStatusChanged(status); });
}

void DovaSIPCallWrapper::OnSipServiceNeedRegiste(int32_t need, int32_t delaySeconds) {
  log("OnSipServiceNeedRegiste");
  forward([&](JRSIPCallEvents& p) { p.onSipServiceNeedRegiste(yes(need), delaySeconds); });
}

void DovaSIPCallWrapper::OnSIPCallServiceStarted() {
  forward([&](JRSIPCallEvents& p) { p.onSipCallServiceStarted(); });
}

void DovaSIPCallWrapper::OnSIPCallServiceStoped(int32_t result) {
  forward([&](JRSIPCallEvents& p) { p.onSipCallServiceStoped(yes(result)); });
}

void DovaSIPCallWrapper::OnUnloadSIPService(int32_t result) {
  log("OnUnloadSIPService", ", result = ", result);
  // The result stays an integer here, unlike in OnSIPCallServiceStoped, so the phone can tell one
  // non-zero value from another.
  forward([&](JRSIPCallEvents& p) { p.onUnloadSIPService(result); });
}

void DovaSIPCallWrapper::OnRegisterResult(const KitSIPCallRegResult& result) {
  log("OnRegisterResult");
  // Only status 6 is reported as registered. With any other status the phone gets false, still
  // with the response code and a std::string made from the description.
  constexpr KitSIPServiceStatus kRegistered = 6;
  forward([&](JRSIPCallEvents& p) {
    p.onRegisterResult(result.status == kRegistered, result.respCode, std::string(result.respDesc));
  });
}

void DovaSIPCallWrapper::OnNewCallGenerate(const Kit::CString& callId, KitSIPCallGenerateType type) {
  log("OnNewCallGenerate");
  forward([&](JRSIPCallEvents& p) { p.onNewCallGenerate(callId, type); });
}

void DovaSIPCallWrapper::OnCallTerminate(const Kit::CString& callId, KitSIPCallTerminateReason reason) {
  log("OnCallTerminate", ", reason = ", reason);
  forward([&](JRSIPCallEvents& p) { p.onCallTerminate(callId, reason); });
}

void DovaSIPCallWrapper::OnCallStatusUpdate(const Kit::CString& callId, KitSIPCallStatus status) {
  log("OnCallStatusUpdate", ", status = ", status);
  forward([&](JRSIPCallEvents& p) { p.onCallStatusUpdate(callId, status); });
}

void DovaSIPCallWrapper::OnCallRecordingResult(const Kit::CString& callId, KitSIPCallRecordAction action,
                                               KitSIPCallRecordingResultCode code) {
  log("OnCallRecordingResult");
  forward([&](JRSIPCallEvents& p) { p.onCallRecordingResult(callId, action, code); });
}

void DovaSIPCallWrapper::OnCallRecordingStatusUpdate(const Kit::CString& callId, KitSIPCallRecordingStatus status) {
  log("OnCallRecordingStatusUpdate");
  forward([&](JRSIPCallEvents& p) { p.onCallRecordingStatusUpdate(callId, status); });
}

void DovaSIPCallWrapper::OnCallActionResult(const Kit::CString& callId, KitCallActionType action, int32_t ok) {
  log("OnCallActionResult");
  forward([&](JRSIPCallEvents& p) { p.onCallActionResult(callId, action, yes(ok)); });
}

void DovaSIPCallWrapper::OnCallRemoteOperationFail(const Kit::CString& callId, KitSIPCallFailReason reason) {
  log("OnCallRemoteOperationFail");
  forward([&](JRSIPCallEvents& p) { p.onCallRemoteOperationFail(callId, reason); });
}

void DovaSIPCallWrapper::OnCallTransferResult(const Kit::CString& callId, KitSIPCallTransferResult result) {
  log("OnCallTransferResult");
  forward([&](JRSIPCallEvents& p) { p.onCallTransferResult(callId, result); });
}

void DovaSIPCallWrapper::OnSendDTMFResult(const Kit::CString& callId, const Kit::CString& key, int32_t ok) {
  log("OnSendDTMFResult");
  forward([&](JRSIPCallEvents& p) { p.onSendDTMFResult(callId, key, yes(ok)); });
}

void DovaSIPCallWrapper::OnHangupAllCallsResult(int32_t ok) {
  log("OnHangupAllCallsResult");
  forward([&](JRSIPCallEvents& p) { p.onHangupAllCallResult(yes(ok)); });
}

void DovaSIPCallWrapper::OnCheckPhoneNumberFailed(const Kit::CString& number) {
  log("OnCheckPhoneNumberFailed");
  forward([&](JRSIPCallEvents& p) { p.onCheckPhoneNumberFailed(number); });
}

void DovaSIPCallWrapper::OnMuteCallResult(int32_t muted) {
  log("OnMuteCallResult");
  forward([&](JRSIPCallEvents& p) { p.onMuteCallResult(yes(muted)); });
}

void DovaSIPCallWrapper::OnSetSpeakerVolumeResult(float volume, int32_t ok) {
  log("OnSetSpeakerVolumeResult");
  forward([&](JRSIPCallEvents& p) { p.onSetSpeakerVolumeResult(volume, yes(ok)); });
}

void DovaSIPCallWrapper::OnSpeakerVolumeChanged(float volume) {
  log("OnSpeakerVolumeChanged");
  forward([&](JRSIPCallEvents& p) { p.onSpeakerVolumeChanged(volume); });
}

void DovaSIPCallWrapper::OnMuteSpeakerResult(int32_t muted, int32_t ok) {
  log("OnMuteSpeakerResult");
  // Two independent flags: the first is the mute state, the second whether the request worked, so
  // 0 and 1 mean unmuted with success.
  forward([&](JRSIPCallEvents& p) { p.onMuteSpeakerResult(yes(muted), yes(ok)); });
}

void DovaSIPCallWrapper::OnSpeakerMuteStatusChanged(int32_t muted) {
  log("OnSpeakerMuteStatusChanged");
  forward([&](JRSIPCallEvents& p) { p.onSpeakerMuteStatusChanged(yes(muted)); });
}

void DovaSIPCallWrapper::OnTalkingStatusChanged(int32_t talking) {
  log("OnTalkingStatusChanged");
  forward([&](JRSIPCallEvents& p) { p.onTalkingStatusChanged(yes(talking)); });
}

void DovaSIPCallWrapper::OnAudioDeviceFailed(KitSIPAudioDeviceFailReason reason) {
  log("OnAudioDeviceFailed");
  forward([&](JRSIPCallEvents& p) { p.onAudioDeviceFailed(reason); });
}

// ---- Events the room only logs ----

void DovaSIPCallWrapper::OnInboundCallPushDuplicateChecked(int32_t, const Kit::CString&) {
  log("OnInboundCallPushDuplicateChecked");
}

void DovaSIPCallWrapper::OnEnableSIPAudio(int32_t result) { log("OnEnableSIPAudio", ", result = ", result); }

void DovaSIPCallWrapper::OnRegistrar(int32_t, int32_t, const Kit::CString&) { log("OnRegistrar"); }

// Shares its name with the forwarded two-argument overload; this one stops at the log, and its
// line carries no status, which tells the two apart there.
void DovaSIPCallWrapper::OnCallStatusUpdate(const Kit::CString&, int32_t, const Kit::CString&, const Kit::CString&,
                                            const Kit::CString&, int32_t) {
  log("OnCallStatusUpdate");
}

void DovaSIPCallWrapper::OnCallTerminated(const Kit::CString&, const Kit::CString&, const Kit::CString&,
                                          const Kit::CString&, int32_t, int32_t) {
  log("OnCallTerminated");
}

void DovaSIPCallWrapper::OnCallIncoming(const Kit::CString&, const Kit::CString&, const Kit::CString&,
                                        const Kit::CString&, int32_t) {
  log("OnCallIncoming");
}

void DovaSIPCallWrapper::OnCallPeer(int32_t) { log("OnCallPeer"); }

void DovaSIPCallWrapper::OnMuteCall(int32_t) { log("OnMuteCall"); }

void DovaSIPCallWrapper::OnUnregisterDone() { log("OnUnregisterDone"); }

void DovaSIPCallWrapper::OnPbxConfigurationChanged() { log("OnPbxConfigurationChanged"); }
