#pragma once

// What the assistant's services receive from the room: one operation per request on the assistant's
// channel, called on the main thread with the request's fields in their order. Every operation does
// nothing by default, so a service overrides only what it serves; the SIP service and the CEC
// service each register themselves with the IPC client (DovaAssistantIPCClient::AddMessageHandler)
// when constructed and remove themselves when destroyed.

#include <cstdint>

#include "platform/commonkit/cstring.h"

class IDovaAssistantSIPMessageHandler {
 public:
  virtual ~IDovaAssistantSIPMessageHandler() = default;
  virtual void HandleAudioConfigureRequest(const Kit::CString& /*jsonValue*/) {}
  virtual void HandleSIPCallConfigurationMessage(const Kit::CString& /*platform*/, const Kit::CString& /*deviceId*/,
                                                 const Kit::CString& /*localIP*/, uint32_t /*pbxType*/,
                                                 uint32_t /*dtmfPayloadType*/, uint32_t /*dtmfSendMethod*/,
                                                 uint32_t /*protocol*/, int64_t /*featureOption*/) {}
  virtual void HandleSIPRegistrarRequest(const Kit::CString& /*lineId*/, uint32_t /*lineOption*/,
                                         const Kit::CString& /*serverIP*/, const Kit::CString& /*userName*/,
                                         const Kit::CString& /*password*/, const Kit::CString& /*authName*/,
                                         const Kit::CString& /*displayName*/, const Kit::CString& /*domain*/,
                                         const Kit::CString& /*proxy*/, uint32_t /*registrationExpiry*/) {}
  virtual void HandleSIPUnRegistrarRequest(const Kit::CString& /*lineId*/) {}
  virtual void HandleSIPResponseCallRequest(const Kit::CString& /*callId*/, int32_t /*callAction*/,
                                            int32_t /*reason*/) {}
  virtual void HandleSIPCallPeerRequest(const Kit::CString& /*peerUri*/, const Kit::CString& /*displayNumber*/,
                                        const Kit::CString& /*formatNumber*/, uint32_t /*countryCode*/,
                                        uint32_t /*commaCount*/, const Kit::CString& /*meetingId*/,
                                        const Kit::CString& /*peerName*/) {}
  virtual void HandleSIPInBoundCallPushPickupRequest(const Kit::CString& /*peerUri*/,
                                                     const Kit::CString& /*displayNumber*/,
                                                     const Kit::CString& /*formatNumber*/, uint32_t /*countryCode*/,
                                                     const Kit::CString& /*sid*/, const Kit::CString& /*serverId*/,
                                                     const Kit::CString& /*sipLb*/, const Kit::CString& /*traceId*/,
                                                     const Kit::CString& /*peerName*/) {}
  virtual void HandleSIPInBoundCallPushReleaseRequest(uint32_t /*action*/, const Kit::CString& /*sid*/,
                                                      const Kit::CString& /*peerUri*/, const Kit::CString& /*serverId*/,
                                                      const Kit::CString& /*sipLb*/) {}
  virtual void HandleSIPNotifyNetworkStateChangedMessage(uint32_t /*state*/, const Kit::CString& /*adapterOrIp*/) {}
  virtual void HandleSIPSuspendToResumeMessage(uint32_t /*state*/, const Kit::CString& /*ipAddr*/) {}
  virtual void HandleSIPCallTransferRequest(const Kit::CString& /*callId*/, const Kit::CString& /*peerUri*/,
                                            const Kit::CString& /*callerId*/, uint32_t /*countryCode*/,
                                            int32_t /*transferType*/) {}
  virtual void HandleSIPCallSetKeyValueRequest(const Kit::CString& /*key*/, const Kit::CString& /*value*/) {}
  virtual void HandleSIPMuteCallRequest(int32_t /*mute*/) {}
  virtual void HandleSIPDTMFRequest(const Kit::CString& /*callId*/, const Kit::CString& /*key*/) {}
  virtual void HanldeSIPEnableAudioRequest(int32_t /*enable*/) {}
  virtual void HanldeSIPUnloadServiceRequest() {}
  virtual void HandleSIPUpgradeToMeetingRequest(const Kit::CString& /*callId*/, int64_t /*meetingNum*/,
                                                const Kit::CString& /*password*/) {}
  virtual void HandleSIPMergeCallRequest(const Kit::CString& /*srcCallId*/, const Kit::CString& /*dstCallId*/) {}
  virtual void HandleUploadExceptionMemoryLogRequest() {}
  virtual void HandleUpdateCallSessionSummaryRequest() {}
  virtual void HandlePlaySoundFileRequest(const Kit::CString& /*fileName*/, uint32_t /*vtype*/, uint32_t /*format*/) {}
  virtual void HandlePickupLineCallRequest(const Kit::CString& /*lineCallId*/, const Kit::CString& /*peerNumber*/) {}
  // The channel failed, or the room has not answered for 15 seconds.
  virtual void HandleChannelError() {}
};

class IDovaAssistantCECMessageHandler {
 public:
  virtual ~IDovaAssistantCECMessageHandler() = default;
  virtual void HandleCECLoadRequest() {}
  virtual void HandleCECUnloadRequest() {}
  virtual void HandleCECPowerOnRequest() {}
  virtual void HandleCECStandByRequest() {}
};

class IDovaAssistantIPCMessageHandler : public IDovaAssistantSIPMessageHandler,
                                        public IDovaAssistantCECMessageHandler {};
