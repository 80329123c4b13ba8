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
// Every operation is pure: the assembly implements each one, so the compiler names any link it
// forgets. Every call arrives on the main thread. A receiver that does not exist (yet, or any more)
// answers as a message to nil would (null, NO, 0) and does nothing.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/geometry.h"
#include "platform/appkit/graphics.h"
#include "room/telephony/sip_register.h"

class JRSIPCallEvents;
class JRSIPCallItem;
class JMIncomingCallItem;
class JRCallItemProtocol;
class JMIncomingCallViewController;
class JPInvitationItemAdapter;
class IJPControlDataSink;
namespace appkit {
class View;
}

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

  // ---- The controllers (the compose object) ----
  virtual void notifySIPServiceStatus() = 0;
  virtual void notifySIPCallStatus(const JRSIPCallItem& /*call*/) = 0;
  // To `to` alone (a controller that has just connected), or to every verified controller when null.
  virtual void notifySIPCallIncoming(const JRSIPCallItem& /*call*/, const IJPControlDataSink* /*to*/) = 0;
  virtual void notifySIPCallTerminated(const JRSIPCallItem& /*call*/, int32_t /*reason*/) = 0;
  virtual void notifySIPMuteStatus(bool /*muted*/) = 0;
  virtual void notifyTreatedSIPCall(const JRSIPCallItem& /*call*/, bool /*accepted*/) = 0;
  virtual void notifyIncomingCall(const JMIncomingCallItem& /*call*/, const IJPControlDataSink* /*to*/) = 0;
  virtual void notifyTreatedCall(const JMIncomingCallItem& /*call*/, bool /*accepted*/) = 0;
  // A connected controller can answer SIP calls (its capability list says so), or an automation
  // controller is online.
  virtual bool canAnswerSipCalls() const = 0;
  virtual bool hasControllerConnected() const = 0;
  virtual void dismissScreenSaver() = 0;
  virtual void disableScreenSaver() = 0;
  virtual void enableScreenSaver() = 0;
  // A call that arrives or is taken ends a calibration of the screens' order in progress, unsaved.
  virtual void cancelScreensArrangement() = 0;

  // ---- The room ----
  // The Mac's serial number (system information).
  virtual std::string serialNumber() const = 0;
  // The room device manager's selected speaker and microphone.
  virtual std::optional<JRSIPAudioDevices> selectedAudioDevices() const = 0;
  virtual void updateSpeakerVolumeSetting() = 0;
  // The hub's incoming-call controller; null before it exists.
  virtual JMIncomingCallViewController* incomingCallController() const = 0;
  virtual void notifyOnSipCallEstablished() = 0;
  virtual void notifyOnSipCallTerminated() = 0;
  virtual void onRoomUIAvailabilityUpdated() = 0;
  virtual bool isDigitalSignageOnly() const = 0;
  // The room data's judgement: SIP calls always are; an invitation unless it is to the meeting the
  // room is in.
  virtual bool isValidIncomingCall(const JMIncomingCallItem* /*invitation*/) const = 0;
  virtual bool isAutoAnswerOn() const = 0;
  // The messaging data: the sender is in the room's own account domain or among its contacts.
  virtual bool isTrustedInviter(const std::string& /*jid*/) const = 0;
  // The folder of the touch-tone sound files ("dtmf_5.wav" ...).
  virtual std::string soundResourceFolder() const = 0;

  // ---- The meeting (meeting data and common actions of the host's meeting window) ----
  // A phone call-out of the meeting is pending while the room enters the meeting.
  virtual bool hasPendingPSTNCallOutWhileEntering() const = 0;
  virtual bool hasPendingPSTNCallOut() const = 0;
  virtual bool isPSTNCalloutMeeting() const = 0;
  virtual bool isScheduleForLaptopShare() const = 0;
  virtual bool existsPureCallInUsers() const = 0;
  virtual bool isAirPlayClientConnected() const = 0;
  virtual bool isSharingBlackMagic() const = 0;
  virtual void leaveConfAudio() = 0;
  virtual void rejoinConfAudio() = 0;
  virtual void showConfAudioOnHoldAlert(bool /*show*/) = 0;
  virtual void refreshAvatarView() = 0;
  // The loader's answer: the room is in a meeting.
  virtual bool isInMeeting() const = 0;
  // Joins the meeting of an invitation (the join-conference object); false when it could not start.
  virtual bool acceptVideoCall(const std::shared_ptr<const JPInvitationItemAdapter>& /*invitation*/) = 0;
  virtual void declineVideoCall(const std::shared_ptr<const JPInvitationItemAdapter>& /*invitation*/) = 0;
  // The room and the controllers hear that the room is going into a meeting it did not start.
  virtual void goingToBeNormalMeeting() = 0;
  virtual void cancelAudioDiagTest() = 0;
  // The meeting mutes participants on entry; the web setting lets an answered room unmute itself.
  virtual bool isMuteOnEntryOn() const = 0;
  virtual bool isAutoUnmuteOn() const = 0;
  // Sets the room's microphone in the meeting: 1 mute, 2 unmute.
  virtual void updateMyAudio(int32_t /*status*/) = 0;

  // ---- Ringing and the USB speakerphone (media devices) ----
  virtual void startRinging() = 0;
  virtual void startPSTNRinging() = 0;
  virtual void stopRinging() = 0;
  // 0 ringing, 1 in a call, 2 idle.
  virtual void setDeviceCallState(int32_t /*state*/) = 0;
  virtual void onMuteAudio(bool /*muted*/) = 0;

  // ---- Screens ----
  // The frames of the room's displays, in the room's screen order.
  virtual std::vector<appkit::Rect> sortedScreenFrames() const = 0;
  virtual void showCallOutWaitingView(const JRSIPCallItem& /*call*/) = 0;
  virtual void hideCallOutWaitingView() = 0;
  // The room's muted alert on every television, for the phone's call when audioType is set.
  virtual void showMuteAlert(bool /*show*/, bool /*audioType*/) = 0;
  // The bounds of the main television window's content: the size of the full-screen call card.
  virtual appkit::Rect mainVideoContentBounds() const = 0;
  // How far the meeting's top banner reaches down from the main television's top edge while it
  // shows, 0 otherwise: the small call cards start below it.
  virtual double topBannerInset() const = 0;
  // The main television's Exit and Sign Out buttons while they show, each in its own shape, in the
  // coordinates of the cards' view (none while the view is in no window): the full-screen card
  // leaves them clear, so a person can still quit or sign out while a call rings.
  virtual std::vector<appkit::Path> mainScreenButtonShapes(const appkit::View& /*cards*/) const = 0;
  // The card window on the main television carries the incoming-call cards' view, sized to it; hiding
  // orders the window out and takes the view out of it.
  virtual void showIncomingCallView(appkit::View& /*view*/) = 0;
  virtual void hideIncomingCallView(appkit::View& /*view*/) = 0;
};

}  // namespace room
