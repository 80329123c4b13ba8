#pragma once

#include <cstdint>

#include "engine/api/sip_call_api.h"

namespace room {
class JRTelephonyHost;
}

// The room's one point of contact with the engine's SIP-call interface: a process-wide listener that
// hands the interface to the room phone's classes, receives the interface's events and passes each
// one the room handles to the room phone, converting engine texts into texts and integer flags into
// booleans on the way. It holds no state beyond whether (and to which interface) it is attached, and
// makes no decisions.
//
//   DovaSIPCallWrapper::getInstance();                            // attaches the listener
//   if (ISIPCallAPI* sip = DovaSIPCallWrapper::GetSIPCallAPI()) sip->Register(account);
//
// The listener attaches itself to the interface the first time it finds one: when the instance is
// made, or, when the engine had no SIP interface then, on the first look-up that finds it. It
// attaches once per interface and never detaches while the process runs. The room phone is found
// afresh for every event through the installed host (the hub's sipCallHelper); events that arrive
// while there is none are dropped. Everything runs on the main thread.
class DovaSIPCallWrapper : public ISIPCallEventListener {
 public:
  // The one instance, made on the first call.
  static DovaSIPCallWrapper* getInstance();
  // The engine's SIP-call interface, looked up afresh (engine sink, room-application API, its SIP
  // interface); null, with a log line, when one of them is missing.
  static ISIPCallAPI* GetSIPCallAPI();

  // Where the room phone is found (not owned; null while there is no hub).
  static void setHost(room::JRTelephonyHost* host);
  // Forgets the interface it attached to, so that a test's next engine is attached afresh.
  static void resetForTesting();

  DovaSIPCallWrapper(const DovaSIPCallWrapper&) = delete;
  DovaSIPCallWrapper& operator=(const DovaSIPCallWrapper&) = delete;

  void OnRequestDoneForQueryPBXUserInfo(int32_t result) override;
  void OnSIPServiceStatusChanged(KitSIPServiceStatus status) override;
  void OnSipServiceNeedRegiste(int32_t need, int32_t delaySeconds) override;
  void OnSIPCallServiceStarted() override;
  void OnSIPCallServiceStoped(int32_t result) override;
  void OnUnloadSIPService(int32_t result) override;
  void OnInboundCallPushDuplicateChecked(int32_t result, const Kit::CString& callId) override;
  void OnRegisterResult(const KitSIPCallRegResult& result) override;
  void OnNewCallGenerate(const Kit::CString& callId, KitSIPCallGenerateType type) override;
  void OnCallTerminate(const Kit::CString& callId, KitSIPCallTerminateReason reason) override;
  void OnCallStatusUpdate(const Kit::CString& callId, KitSIPCallStatus status) override;
  void OnCallRecordingResult(const Kit::CString& callId, KitSIPCallRecordAction action,
                             KitSIPCallRecordingResultCode code) override;
  void OnCallRecordingStatusUpdate(const Kit::CString& callId, KitSIPCallRecordingStatus status) override;
  void OnCallActionResult(const Kit::CString& callId, KitCallActionType action, int32_t ok) override;
  void OnCallRemoteOperationFail(const Kit::CString& callId, KitSIPCallFailReason reason) override;
  void OnCallTransferResult(const Kit::CString& callId, KitSIPCallTransferResult result) override;
  void OnSendDTMFResult(const Kit::CString& callId, const Kit::CString& key, int32_t ok) override;
  void OnHangupAllCallsResult(int32_t ok) override;
  void OnCheckPhoneNumberFailed(const Kit::CString& number) override;
  void OnMuteCallResult(int32_t muted) override;
  void OnSetSpeakerVolumeResult(float volume, int32_t ok) override;
  void OnSpeakerVolumeChanged(float volume) override;
  void OnMuteSpeakerResult(int32_t muted, int32_t ok) override;
  void OnSpeakerMuteStatusChanged(int32_t muted) override;
  void OnTalkingStatusChanged(int32_t talking) override;
  void OnAudioDeviceFailed(KitSIPAudioDeviceFailReason reason) override;
  void OnEnableSIPAudio(int32_t result) override;
  void OnRegistrar(int32_t status, int32_t code, const Kit::CString& text) override;
  void OnCallStatusUpdate(const Kit::CString& callId, int32_t status, const Kit::CString& peerUri,
                          const Kit::CString& peerNumber, const Kit::CString& peerName, int32_t direction) override;
  void OnCallTerminated(const Kit::CString& callId, const Kit::CString& peerUri, const Kit::CString& peerNumber,
                        const Kit::CString& peerName, int32_t reason, int32_t direction) override;
  void OnCallIncoming(const Kit::CString& callId, const Kit::CString& peerUri, const Kit::CString& peerNumber,
                      const Kit::CString& peerName, int32_t type) override;
  void OnCallPeer(int32_t result) override;
  void OnMuteCall(int32_t muted) override;
  void OnUnregisterDone() override;
  void OnPbxConfigurationChanged() override;

 private:
  DovaSIPCallWrapper();
  // Logs and detaches from the interface; never run while the process runs.
  ~DovaSIPCallWrapper() override;
  // Attaches to the interface unless already attached to it.
  void attachTo(ISIPCallAPI* api);
};
