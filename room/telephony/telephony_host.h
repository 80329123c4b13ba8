#pragma once

// What telephony needs of the rest of the room module, in one place.
//
// The SIP listener passes the engine's SIP events to the room phone that the room control hub
// holds; room-system dial-out asks whether a meeting is in progress, tells the automatic meeting
// starter that a controller started an outside call and keeps the controllers informed of each
// call's progress; phone call-out reads the room's conference status. All of that lives in the hub,
// in meetings and in the controller link. The assembly implements this interface and hands it to the
// objects it creates, and installs it on the process-wide SIP listener while the hub exists:
//
//   h323CallHelper_ = std::make_unique<JMPH323CallHelper>(*telephonyHost_);
//   DovaSIPCallWrapper::setHost(telephonyHost_.get());   // and setHost(nullptr) in cleanup
//
// Every call arrives on the main thread. A receiver that does not exist (yet, or any more) answers
// as a message to nil would (null, NO, 0) and does nothing.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/geometry.h"
#include "room/telephony/sip_register.h"

class JRSIPCallEvents;
class JRSIPCallItem;
class JMIncomingCallItem;
class JRCallItemProtocol;
class JMIncomingCallViewController;
class JPInvitationItemAdapter;

namespace room {

class JRTelephonyHost {
 public:
  virtual ~JRTelephonyHost() = default;

  // ---- The room control hub ----
  // The room phone (sipCallHelper), asked afresh for every SIP event; null before the hub has made it
  // and after its clean-up.
  virtual JRSIPCallEvents* sipCallHelper() const = 0;
  // A meeting is in progress (isMeetingInProgress, answered by the meeting status object).
  virtual bool isMeetingInProgress() const = 0;

  // ---- Meetings ----
  // The loader's conference status indicator (conferenceStatus): 0 not in a meeting, 1 connecting,
  // 2 in a meeting.
  virtual int32_t conferenceStatus() const = 0;
  // The hub's automatic meeting starter (meetingAutoLauncher notifyStart3rdPartyCallByController):
  // a controller started an outside call.
  virtual void notifyStart3rdPartyCallByController() = 0;

  // ---- The controllers (the compose object, the shared UI bridge's jmpRCMTNotify) ----
  // The engine's room-system call-out status, unchanged (notifyH323CalloutStatus:).
  virtual void notifyH323CalloutStatus(int32_t status) = 0;
  // The conference user a room-system call brought in (notifyH323CalloutUserInfo:userName:).
  virtual void notifyH323CalloutUserInfo(uint32_t userId, const std::string& userName) = 0;

  // ==== The room phone and the incoming-call cards ====
  // Each has the answer of a room without the object behind it, so an implementation overrides what
  // its room has.

  // ---- The controllers (the compose object) ----
  virtual void notifySIPServiceStatus() {}
  virtual void notifySIPCallStatus(const JRSIPCallItem& /*call*/) {}
  virtual void notifySIPCallIncoming(const JRSIPCallItem& /*call*/) {}
  virtual void notifySIPCallTerminated(const JRSIPCallItem& /*call*/, int32_t /*reason*/) {}
  virtual void notifySIPMuteStatus(bool /*muted*/) {}
  virtual void notifyTreatedSIPCall(const JRSIPCallItem& /*call*/, bool /*accepted*/) {}
  virtual void notifyIncomingCall(const JMIncomingCallItem& /*call*/) {}
  virtual void notifyTreatedCall(const JMIncomingCallItem& /*call*/, bool /*accepted*/) {}
  // A connected controller can answer SIP calls (its capability list says so), or an automation
  // controller is online.
  virtual bool canAnswerSipCalls() const { return false; }
  virtual bool hasControllerConnected() const { return false; }
  virtual void dismissScreenSaver() {}
  virtual void disableScreenSaver() {}
  virtual void enableScreenSaver() {}

  // ---- The room ----
  // The Mac's serial number (system information).
  virtual std::string serialNumber() const { return {}; }
  // The room device manager's selected speaker and microphone.
  virtual std::optional<JRSIPAudioDevices> selectedAudioDevices() const { return std::nullopt; }
  virtual void updateSpeakerVolumeSetting() {}
  // The hub's incoming-call controller; null before it exists.
  virtual JMIncomingCallViewController* incomingCallController() const { return nullptr; }
  virtual void notifyOnSipCallEstablished() {}
  virtual void notifyOnSipCallTerminated() {}
  virtual void onRoomUIAvailabilityUpdated() {}
  virtual bool isDigitalSignageOnly() const { return false; }
  // The room data's judgement: SIP calls always are; an invitation unless it is to the meeting the
  // room is in.
  virtual bool isValidIncomingCall(const JMIncomingCallItem* /*invitation*/) const { return true; }
  virtual bool isAutoAnswerOn() const { return false; }
  // The messaging data: the sender is in the room's own account domain or among its contacts.
  virtual bool isTrustedInviter(const std::string& /*jid*/) const { return false; }
  // The folder of the touch-tone sound files ("dtmf_5.wav" ...).
  virtual std::string soundResourceFolder() const { return {}; }

  // ---- The meeting (meeting data and common actions of the host's meeting window) ----
  // A phone call-out of the meeting is pending while the room enters the meeting.
  virtual bool hasPendingPSTNCallOutWhileEntering() const { return false; }
  virtual bool hasPendingPSTNCallOut() const { return false; }
  virtual bool isPSTNCalloutMeeting() const { return false; }
  virtual bool isScheduleForLaptopShare() const { return false; }
  virtual bool existsPureCallInUsers() const { return false; }
  virtual bool isAirPlayClientConnected() const { return false; }
  virtual bool isSharingBlackMagic() const { return false; }
  virtual void leaveConfAudio() {}
  virtual void rejoinConfAudio() {}
  virtual void showConfAudioOnHoldAlert(bool /*show*/) {}
  virtual void refreshAvatarView() {}
  // The loader's answer: the room is in a meeting.
  virtual bool isInMeeting() const { return isMeetingInProgress(); }
  // Joins the meeting of an invitation (the join-conference object); false when it could not start.
  virtual bool acceptVideoCall(const std::shared_ptr<const JPInvitationItemAdapter>& /*invitation*/) { return false; }
  virtual void declineVideoCall(const std::shared_ptr<const JPInvitationItemAdapter>& /*invitation*/) {}
  // The room and the controllers hear that the room is going into a meeting it did not start.
  virtual void goingToBeNormalMeeting() {}
  virtual void cancelAudioDiagTest() {}
  // The meeting mutes participants on entry; the web setting lets an answered room unmute itself.
  virtual bool isMuteOnEntryOn() const { return false; }
  virtual bool isAutoUnmuteOn() const { return false; }
  // Sets the room's microphone in the meeting: 1 mute, 2 unmute.
  virtual void updateMyAudio(int32_t /*status*/) {}

  // ---- Ringing and the USB speakerphone (media devices) ----
  virtual void startRinging() {}
  virtual void startPSTNRinging() {}
  virtual void stopRinging() {}
  // 0 ringing, 1 in a call, 2 idle.
  virtual void setDeviceCallState(int32_t /*state*/) {}
  virtual void onMuteAudio(bool /*muted*/) {}

  // ---- Screens ----
  // The frames of the room's displays, in the room's screen order.
  virtual std::vector<appkit::Rect> sortedScreenFrames() const { return {}; }
  virtual void showCallOutWaitingView(const JRSIPCallItem& /*call*/) {}
  virtual void hideCallOutWaitingView() {}
};

}  // namespace room
