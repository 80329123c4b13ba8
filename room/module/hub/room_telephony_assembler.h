#pragma once

#include <memory>

#include "room/telephony/sip_call_helper.h"
#include "room/telephony/telephony_host.h"

class JMPH323CallHelper;
class PSTNCallOutHelper;
class JRCallOutWaitingWindowController;
class JRFrontInfoWindowController;
class JMRemoteControlHelper;
class JRMeetingAutoLauncher;
class JMRoomMainVideoController;
class JRUserMutedAlertHelper;
class JRMeetingTopBannerHelper;
class JRExtentionHelper;
class JMDovaIMDataMgr;
class JRSIPCallHelper;
class JRSystemInfoHelper;
class JRDovaScreensHelper;

struct JMRoomEvents;

// What the telephony assembler needs of the room: meeting state, the room-wide steps a call takes
// (the room phone's call established and ended, the audio-on-hold alert, the room's windows
// becoming available or not) and the objects telephony's notices go to (the controller link, the
// automatic meeting starter, the main television window, the muted alert, the meeting's top banner,
// the speakerphone bridge, the IM data manager, the system information). The room control hub is
// one; a test can give a small one of its own. Objects answer null while absent.
class JMRoomTelephonyContext {
 public:
  // The room's ordered observer lists: each object this assembler makes is registered in them
  // when made and taken out before it is dropped.
  virtual JMRoomEvents& roomEvents() = 0;
  virtual bool isMeetingInProgress() const = 0;
  virtual bool isEnteringMeeting() const = 0;
  virtual bool isEnteringOrEnteredMeeting() const = 0;
  virtual bool isJRDigitalSignageOnly() const = 0;
  virtual void notifyOnSipCallEstablished() = 0;
  virtual void notifyOnSipCallTerminated() = 0;
  virtual void showConfAudioOnHoldAlert() = 0;
  virtual void hideConfAudioOnHoldAlert() = 0;
  virtual void onRoomUIAvailabilityUpdated() = 0;
  virtual JMRemoteControlHelper* remoteControlHelper() const = 0;
  virtual JRMeetingAutoLauncher* meetingAutoLauncher() const = 0;
  virtual JMRoomMainVideoController* mainVideoController() const = 0;
  virtual JRUserMutedAlertHelper* userMutedAlertHelper() const = 0;
  virtual JRMeetingTopBannerHelper* meetingTopBannerHelpler() const = 0;
  virtual JRExtentionHelper* extentionHelper() const = 0;
  virtual JMDovaIMDataMgr* dovaIMDataMgr() const = 0;
  virtual JRSystemInfoHelper* systemInfoHelper() const = 0;
  virtual JRDovaScreensHelper* dovaScreensHelper() const = 0;

 protected:
  ~JMRoomTelephonyContext() = default;
};

// The telephony assembler: it makes the room-system dial-out (H.323), the incoming-call window, the
// incoming-call cards, the call-out waiting window, the phone dial-out (PSTN) and the room phone
// (SIP) with this host where they take one, owns them, and answers what telephony needs of the room
// from its context at the moment of each call. An absent object answers as a room without it.
//
// Links to other subsystems (all read at the moment of the call): meetings (the meeting status, the
// automatic meeting starter, the engine's call status), the controller link (the composer and the
// feature lists), screens (the television windows, alerts and screen saver), devices (the selected
// speaker and microphone, the speakerphone's call state), messaging (trusted inviters), the daemon
// link (the serial number) and the host's meeting window through the shared bridge.
//
//   telephony_ = std::make_unique<JMRoomTelephonyAssembler>(room);
//   telephony_->createH323CallHelper();   // each at its own step of the hub
//   telephony_->createIncomingCallItems();
//   telephony_->createPSTNCallOutHelper();
//   telephony_->createSIPCallHelper();
//   ...
//   telephony_->releaseSIPCallHelper();   // each after the hub's clean-up of it
class JMRoomTelephonyAssembler final : public room::JRTelephonyHost {
 public:
  explicit JMRoomTelephonyAssembler(JMRoomTelephonyContext& room);
  ~JMRoomTelephonyAssembler() override;
  JMRoomTelephonyAssembler(const JMRoomTelephonyAssembler&) = delete;
  JMRoomTelephonyAssembler& operator=(const JMRoomTelephonyAssembler&) = delete;

  // Each makes its objects; once.
  void createH323CallHelper();
  // The incoming-call window, the incoming-call cards and the call-out waiting window, in that order.
  void createIncomingCallItems();
  void createPSTNCallOutHelper();
  void createSIPCallHelper();
  // Null before their creation and after their release.
  JMPH323CallHelper* h323CallHelper() const { return h323CallHelper_.get(); }
  JRFrontInfoWindowController* incomingCallWindow() const { return incomingCallWindow_.get(); }
  JRCallOutWaitingWindowController* callOutWaitingController() const { return callOutWaitingController_.get(); }
  PSTNCallOutHelper* pstnCallOutHelper() const { return pstnCallOutHelper_.get(); }
  // Each drops an object the hub has cleaned up (the phone dial-out has no clean-up of its own).
  void releaseH323CallHelper();
  void releaseIncomingCallWindow();
  void releaseIncomingCallController();
  void releaseCallOutWaitingController();
  void releasePSTNCallOutHelper();
  void releaseSIPCallHelper();

  // The room phone.
  JRSIPCallHelper* sipCallHelper() const override;
  bool isMeetingInProgress() const override;
  int32_t conferenceStatus() const override;
  void notifyStart3rdPartyCallByController() override;
  void notifyH323CalloutStatus(int32_t status) override;
  void notifyH323CalloutUserInfo(uint32_t userId, const std::string& userName) override;

  // ---- The room phone and the incoming-call cards ----
  void notifySIPServiceStatus() override;
  void notifySIPCallStatus(const JRSIPCallItem& call) override;
  void notifySIPCallIncoming(const JRSIPCallItem& call, const IJPControlDataSink* to) override;
  void notifySIPCallTerminated(const JRSIPCallItem& call, int32_t reason) override;
  void notifySIPMuteStatus(bool muted) override;
  void notifyTreatedSIPCall(const JRSIPCallItem& call, bool accepted) override;
  void notifyIncomingCall(const JMIncomingCallItem& call, const IJPControlDataSink* to) override;
  void notifyTreatedCall(const JMIncomingCallItem& call, bool accepted) override;
  bool canAnswerSipCalls() const override;
  bool hasControllerConnected() const override;
  void dismissScreenSaver() override;
  void disableScreenSaver() override;
  void enableScreenSaver() override;
  void cancelScreensArrangement() override;
  // The incoming-call cards.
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
  double topBannerInset() const override;
  std::vector<appkit::Path> mainScreenButtonShapes(const appkit::View& cards) const override;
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
  JMRoomTelephonyContext& room_;
  std::unique_ptr<JMPH323CallHelper> h323CallHelper_;
  std::unique_ptr<JRFrontInfoWindowController> incomingCallWindow_;
  std::unique_ptr<JMIncomingCallViewController> incomingCallController_;
  std::unique_ptr<JRCallOutWaitingWindowController> callOutWaitingController_;
  std::unique_ptr<PSTNCallOutHelper> pstnCallOutHelper_;
  std::unique_ptr<JRSIPCallHelper> sipCallHelper_;
};
