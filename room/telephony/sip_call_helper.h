#pragma once

// The room's SIP telephone: places, answers, declines and ends the one call the room supports, sends
// touch tones and mute requests through the engine's SIP-call interface, hears every SIP event the
// listener passes on, and turns each into the room's reactions: controller notifications, the
// incoming-call cards, ringing, the speakerphone's call state, the meeting's audio and the screens.
// Registration is left to the owned JRSIPRegisterMgr.
//
//   JRSIPCallHelper phone(host);            // the hub makes it (createSIPCallHelper)
//   phone.callPeer("+1 555 0142", "", "");  // a controller's call request
//   phone.sendDTMF(callId, "5");
//
// A second call while one is placed or in progress is declined at once. Everything runs on the main
// thread.

#include <cstdint>
#include <memory>
#include <string>

#include "room/core/room_events.h"
#include "room/telephony/call_items.h"
#include "room/telephony/sip_call_events.h"
#include "room/telephony/sip_call_screens.h"
#include "room/telephony/sip_register.h"

namespace room {
class JRTelephonyHost;
}

class JRSIPCallHelper final : public JRSIPCallEvents,
                              public JRSIPRegisterHost,
                              public JRCallActions,
                              public room::JRSignInObserver,
                              public room::JRSignOutObserver,
                              public room::JRConferenceReadyObserver,
                              public room::JRConferenceLeaveObserver,
                              public room::JRUserOptionsObserver,
                              public room::JRScreenLayoutObserver {
 public:
  // Controller call actions and the engine's actions they become.
  static constexpr int32_t kActionAccept = 50, kActionDecline = 51, kActionHangUp = 52;
  static constexpr int32_t kEngineAccept = 1, kEngineDecline = 4, kEngineHangUp = 7;

  explicit JRSIPCallHelper(room::JRTelephonyHost& host);
  ~JRSIPCallHelper() override;
  JRSIPCallHelper(const JRSIPCallHelper&) = delete;
  JRSIPCallHelper& operator=(const JRSIPCallHelper&) = delete;
  void cleanup();

  // ---- Queries ----
  bool isCloudPbxEnable() const override;
  bool isSIPPhoneEnable() const override;
  bool isInSIPCall() const;
  bool isCallingOrInCall() const override;
  bool isMuted() const { return isMuted_; }
  std::shared_ptr<JRSIPConfiguration> sipConfiguration() const;
  const std::shared_ptr<JRSIPCallItem>& activeCallItem() const { return activeCallItem_; }
  JRSIPRegisterMgr* sipRegisteHelper() const { return sipRegisteHelper_.get(); }
  JRSIPCallUIHelper* sipCallUIHelper() const { return sipCallUIHelper_.get(); }
  std::string getFirstCallerID() const;

  // ---- Call control (true when the engine accepted the request) ----
  bool callPeer(const std::string& peer, const std::string& callerName, const std::string& callerNumber);
  bool responseCall(const std::string& callId, int32_t action);
  bool responseCallWithReason(const std::optional<std::string>& callId, int32_t engineAction, int32_t reason);
  bool acceptCall(const std::string& callId) { return responseCall(callId, kActionAccept); }
  bool declineCall(const std::string& callId) { return responseCall(callId, kActionDecline); }
  bool hangupActiveCall();
  bool muteCall(const std::string& callId, bool mute);
  // Only "0" to "9", "*" and "#" reach the engine.
  bool sendDTMF(const std::optional<std::string>& callId, const std::string& key);
  bool unRegistrar();

  // ---- Room events ----
  void onDovaBoxLoginFinshed() override;
  void onDovaBoxLogoutFinshed() override;
  void onUserOptionUpdated() override;
  void onPhoneIntegrationUpdated();
  void onPbxWebConfigurationUpdated(const std::shared_ptr<JRSIPConfiguration>& config);
  void notifyOnConfReady() override;
  void notifyOnConfLeave() override;
  void onConfAudioReady();
  void relayoutForScreenChange() override;
  void onShareMeetingUpgradedToVideoMeeting();
  // A controller (re)connected: it is told the active call and its mute state.
  void notifySipStatus();
  void resetCurrentCall();

  // ---- The SIP listener's events ----
  void onSipCallServiceStarted() override;
  void onSipCallServiceStoped(bool result) override;
  void onSIPServiceStatusChanged(int32_t status) override;
  void onRegisterResult(bool registered, int32_t code, const std::string& text) override;
  void onUnloadSIPService(int32_t result) override;
  void onNewCallGenerate(const std::string& callId, int32_t generateType) override;
  void onCallTerminate(const std::string& callId, int32_t reason) override;
  void onCallStatusUpdate(const std::string& callId, int32_t status) override;
  void onMuteCallResult(bool muted) override;
  void onRequestDoneForQueryPBXUserInfo(bool ok) override;
  void onSipServiceNeedRegiste(bool need, int32_t delay) override;
  // Reports the room only logs: a call's recording, action, remote-operation, transfer, touch-tone and
  // hang-up-all outcomes, a number the line's check refused, and the line's speaker, talking state and
  // audio devices.
  void onCallRecordingResult(const std::string& callId, int32_t recordAction, int32_t resultCode) override;
  void onCallRecordingStatusUpdate(const std::string& callId, int32_t recordingStatus) override;
  void onCallActionResult(const std::string& callId, int32_t actionType, bool isOK) override;
  void onCallRemoteOperationFail(const std::string& callId, int32_t failReason) override;
  void onCallTransferResult(const std::string& callId, int32_t transferResult) override;
  void onSendDTMFResult(const std::string& callId, const std::string& key, bool isOK) override;
  void onHangupAllCallResult(bool ok) override;
  void onCheckPhoneNumberFailed(const std::string& number) override;
  void onSetSpeakerVolumeResult(float volume, bool isOK) override;
  void onSpeakerVolumeChanged(float volume) override;
  void onMuteSpeakerResult(bool muted, bool isOK) override;
  void onSpeakerMuteStatusChanged(bool muted) override;
  void onTalkingStatusChanged(bool talking) override;
  void onAudioDeviceFailed(int32_t failReason) override;

  // ---- For the registrars ----
  void notifySIPServiceStatus() override;
  std::string serialNumber() const override;
  std::optional<JRSIPAudioDevices> selectedAudioDevices() const override;

  // ---- Accept and decline from the cards ----
  void acceptSIPCallItem(JRSIPCallItem& call) override;
  void declineSIPCallItem(JRSIPCallItem& call) override;
  // The room declines a card's call by itself (nobody answered it in time): as a decline from the
  // card, logged as nobody's act.
  void declineSIPCallItemByRoom(JRSIPCallItem& call);

  // Engine call status to the controllers' status numbering.
  static int32_t convertStatusToOldStatus(int32_t status);
  static int32_t convertTerminateReason(int32_t reason);

 private:
  std::shared_ptr<JRSIPCallItem> getCallItemByCallID(const std::string& callId, int32_t status) const;
  bool isMultiCallReceived(const std::string& callId) const;
  // responseCallWithReason; `byRoom` marks a decline the room made by itself in the usage log.
  bool respond(const std::optional<std::string>& callId, int32_t engineAction, int32_t reason, bool byRoom);
  bool autoDeclineIncomingCall(const std::string& callId);
  void dealOnSIPCallIncoming(const std::string& callId);
  void dealOnSIPCallPeer(const std::string& callId);
  void refreshContactOfPeer(const std::string& number);
  void onCallEstablished();
  void endOfCall(int32_t reason);
  void droppedCall(int32_t engineStatus);
  void leaveConfAudioWhenSipCallReady();
  void rejoinConfAudioWhenSipCallEnded();
  void resetAudioDevice();
  bool playDtmfSound(const std::string& key);
  // Copies item into the active item (keeping it the one shared object).
  void setActive(const JRSIPCallItem& item);

  room::JRTelephonyHost& host_;
  bool isMuted_ = false;
  std::shared_ptr<JRSIPCallItem> activeCallItem_;
  std::unique_ptr<JRSIPCallUIHelper> sipCallUIHelper_;
  std::unique_ptr<JRSIPRegisterMgr> sipRegisteHelper_;
  bool isNeedHangup_ = false;
};
