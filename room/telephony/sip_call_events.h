#pragma once

#include <cstdint>
#include <string>

// What the engine's SIP line reports to the room phone, as the SIP listener (DovaSIPCallWrapper)
// passes it on: engine texts as texts, the engine's integer flags as booleans (any non-zero value
// is YES), its enumeration values as plain numbers, unchanged.
//
// The room phone (JRSIPCallHelper) implements it. Every operation has an empty default, so an
// object that does not care about an event ignores it. Every call arrives on the main thread, from
// inside the engine's idle processing.
class JRSIPCallEvents {
 public:
  virtual ~JRSIPCallEvents() = default;

  // ---- The SIP service and registration ----
  virtual void onRequestDoneForQueryPBXUserInfo(bool /*ok*/) {}
  // 0 idle, 4 registering, 5 registration failed, 6 registered, 10 ringing, 20 calling out, 50 in a call.
  virtual void onSIPServiceStatusChanged(int32_t /*status*/) {}
  virtual void onSipServiceNeedRegiste(bool /*need*/, int32_t /*delaySeconds*/) {}
  virtual void onSipCallServiceStarted() {}
  virtual void onSipCallServiceStoped(bool /*result*/) {}
  virtual void onUnloadSIPService(int32_t /*result*/) {}
  // registered: the registration status was 6.
  virtual void onRegisterResult(bool /*registered*/, int32_t /*respCode*/, const std::string& /*respDesc*/) {}

  // ---- Calls ----
  // generateType: 0 incoming, 1 placed by the room.
  virtual void onNewCallGenerate(const std::string& /*callId*/, int32_t /*generateType*/) {}
  virtual void onCallTerminate(const std::string& /*callId*/, int32_t /*terminateReason*/) {}
  virtual void onCallStatusUpdate(const std::string& /*callId*/, int32_t /*callStatus*/) {}
  virtual void onCallRecordingResult(const std::string& /*callId*/, int32_t /*recordAction*/, int32_t /*resultCode*/) {}
  virtual void onCallRecordingStatusUpdate(const std::string& /*callId*/, int32_t /*recordingStatus*/) {}
  virtual void onCallActionResult(const std::string& /*callId*/, int32_t /*actionType*/, bool /*isOK*/) {}
  virtual void onCallRemoteOperationFail(const std::string& /*callId*/, int32_t /*failReason*/) {}
  virtual void onCallTransferResult(const std::string& /*callId*/, int32_t /*transferResult*/) {}
  virtual void onSendDTMFResult(const std::string& /*callId*/, const std::string& /*key*/, bool /*isOK*/) {}
  virtual void onHangupAllCallResult(bool /*ok*/) {}
  virtual void onCheckPhoneNumberFailed(const std::string& /*number*/) {}

  // ---- Audio ----
  virtual void onMuteCallResult(bool /*muted*/) {}
  virtual void onSetSpeakerVolumeResult(float /*volume*/, bool /*isOK*/) {}
  virtual void onSpeakerVolumeChanged(float /*volume*/) {}
  virtual void onMuteSpeakerResult(bool /*muted*/, bool /*isOK*/) {}
  virtual void onSpeakerMuteStatusChanged(bool /*muted*/) {}
  virtual void onTalkingStatusChanged(bool /*talking*/) {}
  virtual void onAudioDeviceFailed(int32_t /*failReason*/) {}
};
