/*
 * Declares the contract across the boundary between the assistant and the SIP call module as plain
 * structs and abstract classes. Commands go down through IDovaSIPCallApp, and the module reports
 * back through the sink and the status listener it was given. Calls and lines are named on both
 * sides by text ids, and a command that creates a call hands the new id back through an output
 * parameter. The virtual methods are called across two separately loaded binaries, so their order
 * and signatures, like the struct layouts, must be the same in both builds. The interfaces have
 * protected, non-virtual destructors, so neither side can delete the other's object through them.
 */
#pragma once

// The interface of the SIP call module the assistant loads ("jSipCallApp.bundle", message queue
// "com.voduzo.module.sipcappapp"). The module's queue client answers
// QueryInterface("voduzo.class.IDovaSIPCallAppAPI") with its IDovaSIPCallApp. The assistant's SIP
// service gives the module its sink and status listener; the module may call them on any thread.

#include <cstdint>

#include "platform/commonkit/cstring.h"

namespace dova_sipcall_app {

inline constexpr const char* kBundleName = "jSipCallApp.bundle";
// DovaSIPCallService::Init() looks the module's client up under this id, so it finds nothing until
// a client with this id is registered with the queue service.
inline constexpr const char* kQueueName = "com.voduzo.module.sipcappapp";
// QueryInterface() returns a void pointer that the service casts to IDovaSIPCallApp, so this text
// is all that ties the pointer to the type. An incompatible interface needs another name.
inline constexpr const char* kInterfaceName = "voduzo.class.IDovaSIPCallAppAPI";

// Filled from one configuration message and handed over whole by SetConfiguration(). The numbers
// arrive as unsigned 32-bit values and are cast to the signed fields here.
struct SipConfiguration {
  Kit::CString platform;
  Kit::CString deviceId;
  Kit::CString localIp;
  int32_t pbxType = 0;
  int32_t dtmfPayloadType = 0;
  int32_t dtmfSendMethod = 0;
  int32_t protocol = 0;
  int64_t featureOption = 0;
};

// One line's account data for RegisterLine(). The password is held in clear text, so the struct
// must not be logged as a whole.
struct SipRegistration {
  Kit::CString lineId;
  int32_t lineOption = 0;
  Kit::CString domain;
  Kit::CString proxy;
  Kit::CString serverAddress;
  Kit::CString userName;
  Kit::CString password;
  Kit::CString authName;
  Kit::CString displayName;
  uint32_t registrationExpiry = 0;
};

// The module's record of one call, read through QueryCallInfo(). The service copies nothing out of
// it for later; it reads the fields while it builds a notification.
struct SipCallInfo {
  Kit::CString peerUri;
  Kit::CString peerNumber;
  Kit::CString peerDisplayName;
  Kit::CString calledNumber;
  int32_t callDirection = 0;  // 0: incoming
  int32_t needRing = 0;
  Kit::CString sid;
  Kit::CString thirdpartyName;
  Kit::CString thirdpartyNumber;
  uint32_t thirdpartyType = 0;
};

// Describes a line call, which has its own id beside localCallId. The service forwards status and
// action without interpreting them.
struct SipLineCall {
  Kit::CString lineCallId;
  Kit::CString localCallId;
  Kit::CString peerName;
  Kit::CString peerNumber;
  Kit::CString ownerName;
  Kit::CString ownerNumber;
  uint32_t status = 0;
  uint32_t action = 0;
};

// Events from the module to its one sink. The service looks the call up again with QueryCallInfo()
// inside several of them, so the module must be able to answer that query during the callback.
class IDovaSIPCallAppSink {
 public:
  virtual void OnRegistrar(const Kit::CString& lineId, int32_t status, int32_t respCode,
                           const Kit::CString& respDescription) = 0;
  virtual void OnCallStatusUpdate(const Kit::CString& callId, int32_t status) = 0;
  virtual void OnCallMediaStatusUpdate(const Kit::CString& callId, int32_t status) = 0;
  // The record must still be known to QueryCallInfo() at this point, because the service takes the
  // peer's details from it for its notification and sends none without it.
  virtual void OnCallTerminated(const Kit::CString& callId, int32_t reason) = 0;
  virtual void OnCallIncoming(const Kit::CString& callId) = 0;
  virtual void OnCallOperationFail(const Kit::CString& callId, int32_t reason) = 0;
  virtual void OnAudioDeviceFail(int32_t reason) = 0;
  virtual void OnCallNewTransfer(const Kit::CString& oldCallId, const Kit::CString& newCallId,
                                 const Kit::CString& peerUri, const Kit::CString& callerId, int32_t reason) = 0;
  virtual void OnCallTransferResult(const Kit::CString& callId, uint32_t result) = 0;
  virtual void OnSpeakerVolumeChanged(uint32_t volume) = 0;
  virtual void OnSpeakerMuteStatusChanged(bool muted) = 0;
  // The handle is the one PlaySoundFile() returned, which lets the receiver match the end to the
  // sound it started.
  virtual void OnPlaySoundFileEnd(uint32_t handle) = 0;
  virtual void OnMicrophoneMuteStatusChanged(int32_t muted) = 0;
  virtual void OnTalkStatusChanged(bool talking) = 0;
  virtual void OnDeviceInfoUpdated(uint32_t deviceType, uint32_t specialInfo) = 0;
  virtual void OnSipAudioQualityNotificationd(uint32_t quality) = 0;
  // The text is passed on to the IPC client unparsed.
  virtual void OnUpdateCallSessionSummary(const Kit::CString& json) = 0;
  virtual void OnCallRecordingResult(const Kit::CString& callId, int32_t actionType, int32_t result) = 0;
  virtual void OnCallRecordingStatusUpdate(const Kit::CString& callId, int32_t status) = 0;
  virtual void OnAllNetworkInterfaceOff() = 0;
  virtual void OnWMIActive(int32_t active) = 0;
  virtual void OnWMIMessageCountChanged(uint32_t oldCount, uint32_t newCount, int32_t hasMessage) = 0;
  virtual void onUploadMemLogFile(const Kit::CString& fileName) = 0;
  virtual void OnJoinMeeting(const Kit::CString& callId, int64_t meetingNum, const Kit::CString& password) = 0;
  virtual void OnMergeCallResult(const Kit::CString& srcCallId, const Kit::CString& dstCallId, int32_t result) = 0;
  virtual void OnMergeCallHostChanged(const Kit::CString& oldHostCallId, const Kit::CString& newHostCallId,
                                      int32_t result) = 0;
  virtual void OnLineCallCreated(const Kit::CString& lineId, const SipLineCall& call) = 0;
  virtual void OnLineCallTerminated(const Kit::CString& lineCallId) = 0;
  virtual void OnLineCallUpdated(const SipLineCall& call) = 0;
  virtual void OnLineCallMerged(const Kit::CString& srcLineCallId, const Kit::CString& dstLineCallId) = 0;

 protected:
  ~IDovaSIPCallAppSink() = default;
};

// Kept apart from the sink: listeners are added and removed one by one, while SetSink() replaces a
// single pointer.
class IDovaSIPServiceStatusListener {
 public:
  virtual void OnSIPServiceStatusChanged(int32_t status) = 0;

 protected:
  ~IDovaSIPServiceStatusListener() = default;
};

// Reached through GetSpeakerControl(). Its getters report success as nonzero, the reverse of
// PlaySoundFile(), where 0 is success.
class ISpeakerControl {
 public:
  // Nonzero on success.
  virtual int GetSpeakerVolume(float& volume, int reserved) = 0;
  // Nonzero on success here too; the output is read only then, and any nonzero value in it counts
  // as muted.
  virtual int GetSpeakerMuteStatus(int32_t& muted) = 0;

 protected:
  ~ISpeakerControl() = default;
};

// Commands to the module. The pointer comes from QueryInterface() and stays the module's property,
// so callers drop it and do not delete it.
class IDovaSIPCallApp {
 public:
  // Null detaches the sink, which the service does before it forgets the module.
  virtual void SetSink(IDovaSIPCallAppSink* sink) = 0;
  virtual void AddStatusListener(IDovaSIPServiceStatusListener* listener) = 0;
  // Must get the same pointer that was added, and must be called before the listener is destroyed.
  virtual void RemoveStatusListener(IDovaSIPServiceStatusListener* listener) = 0;
  virtual void SetConfiguration(const SipConfiguration& configuration) = 0;
  virtual int32_t RegisterLine(const SipRegistration& registration) = 0;
  virtual int32_t UnregisterLine(const Kit::CString& lineId) = 0;
  virtual int32_t AnswerCall(const Kit::CString& callId, int32_t action, int32_t reason) = 0;
  // newCallId is an output: the service passes it in empty and sends whatever it holds back to the
  // client with the result.
  virtual int32_t CallPeer(const Kit::CString& peerUri, const Kit::CString& displayNumber, uint32_t countryCode,
                           Kit::CString& newCallId) = 0;
  virtual int32_t PickupPushedCall(const Kit::CString& peerUri, const Kit::CString& displayNumber, uint32_t countryCode,
                                   const Kit::CString& sid, const Kit::CString& serverId, const Kit::CString& sipLb,
                                   const Kit::CString& traceId, Kit::CString& newCallId) = 0;
  virtual void ReleasePushedCall(uint32_t action, const Kit::CString& sid, const Kit::CString& peerUri,
                                 const Kit::CString& serverId, const Kit::CString& sipLb) = 0;
  virtual int32_t CheckInboundCallDuplicate(const Kit::CString& text) = 0;
  virtual void SuspendToResume(uint32_t state, const Kit::CString& ipAddress) = 0;
  virtual int32_t ResumeToSuspend() = 0;
  // Starting and stopping share this call: 0 in stop starts the recording and 1 ends it.
  virtual int32_t SetRecording(const Kit::CString& callId, int32_t stop) = 0;
  virtual int32_t TransferCall(const Kit::CString& callId, const Kit::CString& peerUri, const Kit::CString& callerId,
                               uint32_t countryCode, int32_t transferType) = 0;
  // Takes a single character, so a longer key text has to be cut down or split by the caller.
  virtual int32_t SendDTMFTone(const Kit::CString& callId, char key) = 0;
  // The module keeps the record; null for an unknown call.
  virtual const SipCallInfo* QueryCallInfo(const Kit::CString& callId) = 0;
  // Callers check for null before using the control.
  virtual ISpeakerControl* GetSpeakerControl() = 0;
  virtual int32_t EnableAudio(int32_t enable) = 0;
  virtual int32_t UnloadSIPService() = 0;
  virtual int32_t HangupAllCalls() = 0;
  virtual int32_t SetSpeakerVolume(float volume) = 0;
  virtual int32_t SetSpeakerMute(bool mute) = 0;
  virtual void SetCallMute(int32_t mute) = 0;
  // Returns 0 on success, and only then is handle used. The handle identifies the sound for
  // StopPlaySoundFile() and OnPlaySoundFileEnd().
  virtual int32_t PlaySoundFile(const Kit::CString& fileName, uint32_t soundType, uint32_t format,
                                uint32_t& handle) = 0;
  virtual int32_t StopPlaySoundFile(uint32_t handle) = 0;
  virtual void UpgradeToMeeting(const Kit::CString& callId, int64_t meetingNum, const Kit::CString& password) = 0;
  virtual void StayOnPhone(const Kit::CString& text) = 0;
  virtual void MergeCall(const Kit::CString& srcCallId, const Kit::CString& dstCallId) = 0;
  virtual void UpdateCallSessionSummary() = 0;
  virtual void UploadExceptionMemoryLog() = 0;
  virtual int32_t SetAudioConfiguration(bool agc, bool aec, bool ns, bool highPass, bool hrr,
                                        const Kit::CString& speakerId, const Kit::CString& speakerName,
                                        const Kit::CString& micId, const Kit::CString& micName,
                                        const Kit::CString& ringerId, const Kit::CString& ringerName,
                                        uint32_t nsNoiseLevel, int32_t micPickupRange) = 0;
  virtual void NetworkStateChanged(uint32_t state, const Kit::CString& adapterOrIp) = 0;
  // Like CallPeer(), gives the resulting call's id through newCallId.
  virtual int32_t PickupLineCall(const Kit::CString& lineCallId, const Kit::CString& peerNumber,
                                 Kit::CString& newCallId) = 0;
  virtual void SwitchLine(const Kit::CString& text) = 0;

 protected:
  ~IDovaSIPCallApp() = default;
};

}  // namespace dova_sipcall_app
