/*
 * Declares one object with two inward paths: requests enter through the message-handler overrides,
 * and module events enter through the sink and listener overrides. Both paths share two raw
 * pointers, one to the channel client and one to the module, and the module pointer starts out
 * null. The request handlers return void, so an outcome can't go back to their caller directly and
 * has to travel as a message. A configuration or key-value request has to come before the requests
 * that need the module.
 */
#pragma once

// The SIP-call and audio-configuration bridge: carries the room's SIP and audio requests from the
// assistant's channel to the SIP call module, and the module's events back as channel messages. It
// keeps no call state of its own; it reads only the audio-configuration JSON, the keys of the
// set-key-value request and the transfer type of a call transfer.
//
// The module link is looked up lazily, by the SIP configuration and the set-key-value requests only;
// every other request without the module takes its "module missing" answer.

#include "assistant/assistant_message_handler.h"
#include "assistant/sip_call_app.h"

// A forward declaration is enough because this header only passes and stores a pointer; code that
// calls through the pointer needs the full type.
class DovaAssistantIPCClient;

class DovaSIPCallService : public IDovaAssistantIPCMessageHandler,
                           public dova_sipcall_app::IDovaSIPCallAppSink,
                           public dova_sipcall_app::IDovaSIPServiceStatusListener {
 public:
  // Result codes the service makes itself.
  static constexpr int32_t kResultInvalidInput = 2;
  static constexpr int32_t kResultNoModule = 3;
  // Separate from 3, so a receiver can tell an audio request that found no module from a call
  // request that found none.
  static constexpr int32_t kResultNoModuleForAudio = 4;
  // The memory log's size.
  static constexpr size_t kMemoryLogBytes = 8388608;

  // The constructor has to set m_ipcClient, which has no default initializer; explicit stops a
  // bare client pointer from silently converting into a service.
  explicit DovaSIPCallService(DovaAssistantIPCClient* ipcClient);
  ~DovaSIPCallService() override;
  // A copy would share both raw pointers with the first object. Deleting the copy operations also
  // leaves the class without implicit moves, so hold it by pointer or construct it in place.
  DovaSIPCallService(const DovaSIPCallService&) = delete;
  DovaSIPCallService& operator=(const DovaSIPCallService&) = delete;

  // Returns no status, and it isn't where the module is looked up, so hasModule() may still be
  // false afterwards.
  void Init();
  void Uninit();
  // Gives a pointer to a read-only record, not a copy. The type admits null, so test the result
  // before reading it.
  const dova_sipcall_app::SipCallInfo* QueryInfo(const Kit::CString& callId);
  // Tests the stored pointer only: it triggers no lookup and says nothing about whether a line is
  // registered.
  bool hasModule() const { return m_pSIPApp != nullptr; }

  // Requests.
  void HandleAudioConfigureRequest(const Kit::CString& jsonValue) override;
  void HandleSIPCallConfigurationMessage(const Kit::CString& platform, const Kit::CString& deviceId,
                                         const Kit::CString& localIP, uint32_t pbxType, uint32_t dtmfPayloadType,
                                         uint32_t dtmfSendMethod, uint32_t protocol, int64_t featureOption) override;
  // The line id is what ties this request to its later OnRegistrar events and to the unregister
  // request. Sent while m_pSIPApp is still null, it ends in the module-missing answer.
  void HandleSIPRegistrarRequest(const Kit::CString& lineId, uint32_t lineOption, const Kit::CString& serverIP,
                                 const Kit::CString& userName, const Kit::CString& password,
                                 const Kit::CString& authName, const Kit::CString& displayName,
                                 const Kit::CString& domain, const Kit::CString& proxy,
                                 uint32_t registrationExpiry) override;
  void HandleSIPUnRegistrarRequest(const Kit::CString& lineId) override;
  void HandleSIPResponseCallRequest(const Kit::CString& callId, int32_t callAction, int32_t reason) override;
  void HandleSIPCallPeerRequest(const Kit::CString& peerUri, const Kit::CString& displayNumber,
                                const Kit::CString& formatNumber, uint32_t countryCode, uint32_t commaCount,
                                const Kit::CString& meetingId, const Kit::CString& peerName) override;
  void HandleSIPInBoundCallPushPickupRequest(const Kit::CString& peerUri, const Kit::CString& displayNumber,
                                             const Kit::CString& formatNumber, uint32_t countryCode,
                                             const Kit::CString& sid, const Kit::CString& serverId,
                                             const Kit::CString& sipLb, const Kit::CString& traceId,
                                             const Kit::CString& peerName) override;
  // The shared strings come in a different order from the pickup request: here sid precedes
  // peerUri, there peerUri comes first. All are the same type, so a swap compiles unnoticed.
  void HandleSIPInBoundCallPushReleaseRequest(uint32_t action, const Kit::CString& sid, const Kit::CString& peerUri,
                                              const Kit::CString& serverId, const Kit::CString& sipLb) override;
  void HandleSIPNotifyNetworkStateChangedMessage(uint32_t state, const Kit::CString& adapterOrIp) override;
  void HandleSIPSuspendToResumeMessage(uint32_t state, const Kit::CString& ipAddr) override;
  void HandleSIPCallTransferRequest(const Kit::CString& callId, const Kit::CString& peerUri,
                                    const Kit::CString& callerId, uint32_t countryCode, int32_t transferType) override;
  void HandleSIPCallSetKeyValueRequest(const Kit::CString& key, const Kit::CString& value) override;
  void HandleSIPMuteCallRequest(int32_t mute) override;
  void HandleSIPDTMFRequest(const Kit::CString& callId, const Kit::CString& key) override;
  // The spelling of this name and the next has to match the base interface; with override,
  // renaming them here alone won't compile.
  void HanldeSIPEnableAudioRequest(int32_t enable) override;
  void HanldeSIPUnloadServiceRequest() override;
  void HandleSIPUpgradeToMeetingRequest(const Kit::CString& callId, int64_t meetingNum,
                                        const Kit::CString& password) override;
  void HandleSIPMergeCallRequest(const Kit::CString& srcCallId, const Kit::CString& dstCallId) override;
  void HandleUploadExceptionMemoryLogRequest() override;
  void HandleUpdateCallSessionSummaryRequest() override;
  void HandlePlaySoundFileRequest(const Kit::CString& fileName, uint32_t vtype, uint32_t format) override;
  void HandlePickupLineCallRequest(const Kit::CString& lineCallId, const Kit::CString& peerNumber) override;

  // The module's events.
  void OnRegistrar(const Kit::CString& lineId, int32_t status, int32_t respCode,
                   const Kit::CString& respDescription) override;
  void OnCallStatusUpdate(const Kit::CString& callId, int32_t status) override;
  void OnCallMediaStatusUpdate(const Kit::CString& callId, int32_t status) override;
  void OnCallTerminated(const Kit::CString& callId, int32_t reason) override;
  void OnCallIncoming(const Kit::CString& callId) override;
  void OnCallOperationFail(const Kit::CString& callId, int32_t reason) override;
  void OnAudioDeviceFail(int32_t reason) override;
  // The same call continues under newCallId, so anything keyed by oldCallId has to switch over, or
  // later events for the call won't match.
  void OnCallNewTransfer(const Kit::CString& oldCallId, const Kit::CString& newCallId, const Kit::CString& peerUri,
                         const Kit::CString& callerId, int32_t reason) override;
  void OnCallTransferResult(const Kit::CString& callId, uint32_t result) override;
  void OnSpeakerVolumeChanged(uint32_t volume) override;
  void OnSpeakerMuteStatusChanged(bool muted) override;
  // Identifies the sound by a handle, not by file name, and the play request returns void, so its
  // caller gets no handle from that call.
  void OnPlaySoundFileEnd(uint32_t handle) override;
  // An int32_t, unlike the speaker's bool: a value of 2 arrives here as 2, but would collapse to
  // true there.
  void OnMicrophoneMuteStatusChanged(int32_t muted) override;
  void OnTalkStatusChanged(bool talking) override;
  void OnDeviceInfoUpdated(uint32_t deviceType, uint32_t specialInfo) override;
  void OnSipAudioQualityNotificationd(uint32_t quality) override;
  void OnUpdateCallSessionSummary(const Kit::CString& json) override;
  void OnCallRecordingResult(const Kit::CString& callId, int32_t actionType, int32_t result) override;
  void OnCallRecordingStatusUpdate(const Kit::CString& callId, int32_t status) override;
  void OnAllNetworkInterfaceOff() override;
  void OnWMIActive(int32_t active) override;
  // Both counts are unsigned, so compare them before subtracting: going from 3 to 1, newCount -
  // oldCount wraps to 4294967294.
  void OnWMIMessageCountChanged(uint32_t oldCount, uint32_t newCount, int32_t hasMessage) override;
  void onUploadMemLogFile(const Kit::CString& fileName) override;
  void OnJoinMeeting(const Kit::CString& callId, int64_t meetingNum, const Kit::CString& password) override;
  void OnMergeCallResult(const Kit::CString& srcCallId, const Kit::CString& dstCallId, int32_t result) override;
  void OnMergeCallHostChanged(const Kit::CString& oldHostCallId, const Kit::CString& newHostCallId,
                              int32_t result) override;
  void OnLineCallCreated(const Kit::CString& lineId, const dova_sipcall_app::SipLineCall& call) override;
  void OnLineCallTerminated(const Kit::CString& lineCallId) override;
  // Only the creation event passes the line id as its own argument; an update brings just the
  // record, and the end and merge events just line call ids.
  void OnLineCallUpdated(const dova_sipcall_app::SipLineCall& call) override;
  void OnLineCallMerged(const Kit::CString& srcLineCallId, const Kit::CString& dstLineCallId) override;
  void OnSIPServiceStatusChanged(int32_t status) override;

 private:
  // Five adjacent bools and six adjacent strings mean the compiler can't catch a wrong order; each
  // device goes id first, then name. nsNoiseLevel is unsigned, so -1 would become 4294967295,
  // while micPickupRange keeps a negative value.
  int32_t ConfigureAudio(bool agc, bool aec, bool ns, bool highPass, bool hrr, const Kit::CString& speakerId,
                         const Kit::CString& speakerName, const Kit::CString& micId, const Kit::CString& micName,
                         const Kit::CString& ringerId, const Kit::CString& ringerName, uint32_t nsNoiseLevel,
                         int32_t micPickupRange);
  // Takes the same arguments as HandleSIPDTMFRequest but returns a result code, which that void
  // handler can't return itself.
  int32_t SendDTMF(const Kit::CString& callId, const Kit::CString& key);
  void sendKeyValueUpdate(const char* key, const Kit::CString& value);

  // A raw pointer that frees nothing when the service is destroyed; the client has to stay alive
  // for as long as the service uses it.
  DovaAssistantIPCClient* m_ipcClient;
  // Null until a lookup succeeds, so test it before each use.
  dova_sipcall_app::IDovaSIPCallApp* m_pSIPApp = nullptr;
};
