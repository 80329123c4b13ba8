#pragma once

#include "room/telephony/telephony_host.h"

class JMRoomControlHelper;

// What telephony needs of the room, answered from the hub's objects at the moment of each call: the
// room phone, the meeting status, the conference status indicator, the automatic meeting starter and
// the compose object, and the host's meeting window through the shared bridge. An absent object
// answers as a room without it.
class JMRoomTelephonyHost final : public room::JRTelephonyHost {
 public:
  explicit JMRoomTelephonyHost(JMRoomControlHelper& hub) : hub_(hub) {}

  JRSIPCallEvents* sipCallHelper() const override;
  bool isMeetingInProgress() const override;
  int32_t conferenceStatus() const override;
  void notifyStart3rdPartyCallByController() override;
  void notifyH323CalloutStatus(int32_t status) override;
  void notifyH323CalloutUserInfo(uint32_t userId, const std::string& userName) override;

  // ---- The room phone and the incoming-call cards ----
  void notifySIPServiceStatus() override;
  void notifySIPCallStatus(const JRSIPCallItem& call) override;
  void notifySIPCallIncoming(const JRSIPCallItem& call) override;
  void notifySIPCallTerminated(const JRSIPCallItem& call, int32_t reason) override;
  void notifySIPMuteStatus(bool muted) override;
  void notifyTreatedSIPCall(const JRSIPCallItem& call, bool accepted) override;
  void notifyIncomingCall(const JMIncomingCallItem& call) override;
  void notifyTreatedCall(const JMIncomingCallItem& call, bool accepted) override;
  bool canAnswerSipCalls() const override;
  bool hasControllerConnected() const override;
  void dismissScreenSaver() override;
  void disableScreenSaver() override;
  void enableScreenSaver() override;
  JMIncomingCallViewController* incomingCallController() const override;
  bool isDigitalSignageOnly() const override;
  bool isValidIncomingCall(const JMIncomingCallItem* invitation) const override;
  bool isAutoAnswerOn() const override;
  bool isAutoUnmuteOn() const override;
  bool isTrustedInviter(const std::string& jid) const override;
  bool hasPendingPSTNCallOut() const override;
  bool acceptVideoCall(const std::shared_ptr<const JPInvitationItemAdapter>& invitation) override;
  void declineVideoCall(const std::shared_ptr<const JPInvitationItemAdapter>& invitation) override;
  void startRinging() override;
  void startPSTNRinging() override;
  void stopRinging() override;
  void showCallOutWaitingView(const JRSIPCallItem& call) override;
  void hideCallOutWaitingView() override;
  std::vector<appkit::Rect> sortedScreenFrames() const override;
  appkit::Rect mainVideoContentBounds() const override;
  void showIncomingCallView(appkit::View& view) override;
  void hideIncomingCallView(appkit::View& view) override;
  void showMuteAlert(bool show, bool audioType) override;
  // The USB speakerphone shows the phone's call and mute state (the peripheral bridge).
  void setDeviceCallState(int32_t state) override;
  void onMuteAudio(bool muted) override;

  // ---- The room ----
  std::string serialNumber() const override;
  std::optional<JRSIPAudioDevices> selectedAudioDevices() const override;
  void updateSpeakerVolumeSetting() override;
  void notifyOnSipCallEstablished() override;
  void notifyOnSipCallTerminated() override;
  void onRoomUIAvailabilityUpdated() override;
  std::string soundResourceFolder() const override;

  // ---- The meeting, through the host's meeting window ----
  bool hasPendingPSTNCallOutWhileEntering() const override;
  bool isPSTNCalloutMeeting() const override;
  bool isScheduleForLaptopShare() const override;
  bool existsPureCallInUsers() const override;
  bool isAirPlayClientConnected() const override;
  bool isSharingBlackMagic() const override;
  void leaveConfAudio() override;
  void rejoinConfAudio() override;
  void showConfAudioOnHoldAlert(bool show) override;
  void refreshAvatarView() override;
  bool isInMeeting() const override;
  void goingToBeNormalMeeting() override;
  void cancelAudioDiagTest() override;
  bool isMuteOnEntryOn() const override;
  void updateMyAudio(int32_t status) override;

 private:
  JMRoomControlHelper& hub_;
};
