#pragma once

// The engine's SIP-call API as the room calls it (IMXPTAppAPI::GetSIPCallAPI()): the room's one
// SIP line (its own account or a cloud telephone system's), registration, and one call at a time.
//
//   sip->SetListener(&listener);
//   sip->Init(module);                 // OnSIPCallServiceStarted follows
//   sip->Register(account);            // OnRegisterResult follows (status 6: registered)
//   sip->MakeCall(params);             // OnNewCallGenerate(id, 1), then status updates
//   sip->RespondCall(id, 7, 1);        // hang up: OnCallTerminate follows
//
// Requests answer at once (not 0: accepted); their outcome arrives later at the listener, on the
// main thread, from inside the engine's idle processing. Texts are UTF-8; the SIP password travels
// as a sensitive string. The API belongs to the engine and lives as long as the room-application
// API.

#include <cstdint>

#include "engine/api/engine_records.h"
#include "platform/commonkit/cstring.h"
#include "platform/commonkit/sensitive_string.h"

// The state of the SIP line: 0 idle, 4 registering, 5 registration failed, 6 registered, 10
// ringing, 20 calling out, 50 in a call. 7 (the module is not loaded) also counts as not registered.
using KitSIPServiceStatus = int32_t;
// Engine call states as the listener reports them: 0 init, 5 call-out failed, 15 incoming,
// 20 ringing, 21 not found, 22 busy, 23 declined, 24 not available, 25 time-out, 26 accepted,
// 27 hold, 28 in a call, 29 terminated, 30 and 31 held, 32 unreachable, 33 session in progress.
using KitSIPCallStatus = int32_t;
// How a call came about: 0 incoming, 1 placed by the room.
using KitSIPCallGenerateType = int32_t;
// Why a call ended: 0 unknown, 1 ended here, 2 ended by the other party, 3 network break, 4 the
// audio device could not be started.
using KitSIPCallTerminateReason = int32_t;
// Values the room passes on unchanged.
using KitSIPCallRecordAction = int32_t;
using KitSIPCallRecordingResultCode = int32_t;
using KitSIPCallRecordingStatus = int32_t;
using KitCallActionType = int32_t;
using KitSIPCallFailReason = int32_t;
using KitSIPCallTransferResult = int32_t;
using KitSIPAudioDeviceFailReason = int32_t;

// The SIP module's set-up (Init, UpdateConfig).
struct KitSIPCallModuleConfig {
  Kit::CString localAddress;
  Kit::CString userAgent;
  Kit::CString serialNumber;
};

// One account to register.
struct KitSIPCallRegData {
  Kit::CString serverAddress;
  Kit::CString userName;
  Kit::CSensitiveString password;
  Kit::CString authName;
  Kit::CString displayName;
  Kit::CString proxy;
  Kit::CString domain;
  int32_t registrationExpiry = 60;  // seconds
};

// The outcome of a registration or unregistration.
struct KitSIPCallRegResult {
  KitSIPServiceStatus status = 0;
  int32_t respCode = 0;
  Kit::CString respDesc;
};

// The audio the SIP module uses: five processing switches (1 on, 0 off), the selected speaker, the
// selected microphone, the selected speaker again, and two values the room passes as 0 and 2.
struct KitSIPCallAudioConfigData {
  int32_t agc = 0;
  int32_t aec = 0;
  int32_t ns = 0;
  int32_t highPass = 0;
  int32_t hrr = 0;
  Kit::CString speakerId;
  Kit::CString speakerName;
  Kit::CString microphoneId;
  Kit::CString microphoneName;
  Kit::CString ringSpeakerId;
  Kit::CString ringSpeakerName;
  int32_t reserved1 = 0;
  int32_t reserved2 = 0;
};

// A call to place.
struct KitSIPCallParams {
  Kit::CString peerNumber;
  Kit::CString callerNumber;
  int32_t countryCode = 1;
};

// What the engine knows of one call.
struct KitSIPCallItem {
  Kit::CString callId;
  Kit::CString peerUri;
  Kit::CString peerNumber;
  Kit::CString peerFormattedNumber;
  Kit::CString peerDisplayName;
  int32_t direction = 0;  // 0 incoming, 1 outgoing
};

// The SIP events, each with an empty default. The events the room neither acts on nor logs are
// left out.
class ISIPCallEventListener {
 public:
  virtual ~ISIPCallEventListener() = default;
  virtual void OnRequestDoneForQueryPBXUserInfo(int32_t /*result*/) {}
  virtual void OnSIPServiceStatusChanged(KitSIPServiceStatus /*status*/) {}
  virtual void OnSipServiceNeedRegiste(int32_t /*need*/, int32_t /*delaySeconds*/) {}
  virtual void OnSIPCallServiceStarted() {}
  virtual void OnSIPCallServiceStoped(int32_t /*result*/) {}
  virtual void OnUnloadSIPService(int32_t /*result*/) {}
  virtual void OnInboundCallPushDuplicateChecked(int32_t /*result*/, const Kit::CString& /*callId*/) {}
  virtual void OnRegisterResult(const KitSIPCallRegResult& /*result*/) {}
  virtual void OnNewCallGenerate(const Kit::CString& /*callId*/, KitSIPCallGenerateType /*type*/) {}
  virtual void OnCallTerminate(const Kit::CString& /*callId*/, KitSIPCallTerminateReason /*reason*/) {}
  virtual void OnCallStatusUpdate(const Kit::CString& /*callId*/, KitSIPCallStatus /*status*/) {}
  virtual void OnCallRecordingResult(const Kit::CString& /*callId*/, KitSIPCallRecordAction /*action*/,
                                     KitSIPCallRecordingResultCode /*code*/) {}
  virtual void OnCallRecordingStatusUpdate(const Kit::CString& /*callId*/, KitSIPCallRecordingStatus /*status*/) {}
  virtual void OnCallActionResult(const Kit::CString& /*callId*/, KitCallActionType /*action*/, int32_t /*ok*/) {}
  virtual void OnCallRemoteOperationFail(const Kit::CString& /*callId*/, KitSIPCallFailReason /*reason*/) {}
  virtual void OnCallTransferResult(const Kit::CString& /*callId*/, KitSIPCallTransferResult /*result*/) {}
  virtual void OnSendDTMFResult(const Kit::CString& /*callId*/, const Kit::CString& /*key*/, int32_t /*ok*/) {}
  virtual void OnHangupAllCallsResult(int32_t /*ok*/) {}
  virtual void OnCheckPhoneNumberFailed(const Kit::CString& /*number*/) {}
  virtual void OnMuteCallResult(int32_t /*muted*/) {}
  virtual void OnSetSpeakerVolumeResult(float /*volume*/, int32_t /*ok*/) {}
  virtual void OnSpeakerVolumeChanged(float /*volume*/) {}
  virtual void OnMuteSpeakerResult(int32_t /*muted*/, int32_t /*ok*/) {}
  virtual void OnSpeakerMuteStatusChanged(int32_t /*muted*/) {}
  virtual void OnTalkingStatusChanged(int32_t /*talking*/) {}
  virtual void OnAudioDeviceFailed(KitSIPAudioDeviceFailReason /*reason*/) {}
  virtual void OnEnableSIPAudio(int32_t /*result*/) {}
  virtual void OnRegistrar(int32_t /*status*/, int32_t /*code*/, const Kit::CString& /*text*/) {}
  virtual void OnCallStatusUpdate(const Kit::CString& /*callId*/, int32_t /*status*/, const Kit::CString& /*peerUri*/,
                                  const Kit::CString& /*peerNumber*/, const Kit::CString& /*peerName*/,
                                  int32_t /*direction*/) {}
  virtual void OnCallTerminated(const Kit::CString& /*callId*/, const Kit::CString& /*peerUri*/,
                                const Kit::CString& /*peerNumber*/, const Kit::CString& /*peerName*/,
                                int32_t /*reason*/, int32_t /*direction*/) {}
  virtual void OnCallIncoming(const Kit::CString& /*callId*/, const Kit::CString& /*peerUri*/,
                              const Kit::CString& /*peerNumber*/, const Kit::CString& /*peerName*/, int32_t /*type*/) {}
  virtual void OnCallPeer(int32_t /*result*/) {}
  virtual void OnMuteCall(int32_t /*muted*/) {}
  virtual void OnUnregisterDone() {}
  virtual void OnPbxConfigurationChanged() {}
};

class ISIPCallAPI {
 public:
  virtual ~ISIPCallAPI() = default;

  // The receiver of every SIP event (null detaches it).
  virtual void SetListener(ISIPCallEventListener* listener) = 0;

  // --- The SIP module ---
  // Loads the module; OnSIPCallServiceStarted follows.
  virtual int32_t Init(const KitSIPCallModuleConfig& config) = 0;
  virtual int32_t UpdateConfig(const KitSIPCallModuleConfig& config) = 0;
  // The room's local address changed (the room passes 0 first).
  virtual int32_t NotifyLocalAddressChanged(int32_t reserved, const Kit::CString& address) = 0;
  // Ends every call, drops the registration and stops the module; OnSIPCallServiceStoped follows.
  virtual int32_t Uninit() = 0;
  // Unloads the SIP service; OnUnloadSIPService follows.
  virtual int32_t UnloadService() = 0;

  // --- Registration ---
  // OnRegisterResult follows with the outcome.
  virtual int32_t Register(const KitSIPCallRegData& account) = 0;
  // When accepted, OnRegisterResult with status 0 follows.
  virtual int32_t Unregister() = 0;
  virtual KitSIPServiceStatus GetRegistrationState() = 0;
  // Asks for the cloud telephone line again; OnRequestDoneForQueryPBXUserInfo follows.
  virtual int32_t QueryPBXUserInfo() = 0;
  // Fills config with the cloud telephone line (has_sip when it carries the SIP account, has_pbx
  // and has_pbx2 always); false when the engine holds none.
  virtual bool GetPBXConfiguration(SipPbxConfiguration_s& config) = 0;
  // The web portal's phone settings while its cloud telephone line is on: the phone-integration
  // record and the cloud line's record, unchanged, as the portal sent them. Nothing comes back.
  virtual void UpdatePBXWebConfiguration(const MX_webservice::SipPhoneIntegration_s& integration,
                                         const MX_webservice::CloudPBX& pbx) = 0;
  virtual int32_t ApplyAudioConfig(const KitSIPCallAudioConfigData& audio) = 0;

  // --- Calls ---
  // OnNewCallGenerate with the new call's id and type 1 follows.
  virtual int32_t MakeCall(const KitSIPCallParams& params) = 0;
  // action: 1 accept, 4 decline, 7 hang up; reason: the room's own (0 or 1).
  virtual int32_t RespondCall(const Kit::CString& callId, int32_t action, int32_t reason) = 0;
  // OnHangupAllCallsResult follows.
  virtual int32_t HangupAllCalls() = 0;
  // OnSendDTMFResult follows.
  virtual int32_t SendDTMF(const Kit::CString& callId, const Kit::CString& key) = 0;
  // Plays a sound file with a tone code (the room passes 1 last).
  virtual int32_t PlaySoundFile(const Kit::CString& path, int32_t toneCode, int32_t flag) = 0;
  // Mutes or unmutes the microphone of the call in progress; OnMuteCallResult gives the new state.
  virtual int32_t MuteCall(bool mute) = 0;
  // Fills item with the call of that id; false when the engine knows no such call.
  virtual bool GetCallItem(const Kit::CString& callId, KitSIPCallItem& item) = 0;
};
