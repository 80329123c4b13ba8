#pragma once

// What messaging needs of the rest of the room module, in one place.
//
// The room's IM logic tells the controllers about the messenger's connection and the room's own
// presence (through the controller link's command composer), hands them contact changes and pages
// of the contact list (through the compose object), asks the screens to react to a lost connection
// or a kick-out, hangs up the room phone and declines incoming calls on a kick-out, and starts
// meetings with contacts. All of that lives in the hub, in the controller link, in telephony and in
// the host's meeting window. The assembly implements this interface and hands it to the IM manager
// and the IM UI helper it creates:
//
//   dovaIMDataMgr_ = std::make_unique<JMDovaIMDataMgr>(*messagingHost_);
//
// Every call arrives on the main thread. A receiver that does not exist (yet, or any more) answers as
// a message to nil would (null, NO, 0, "") and does nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "room/messaging/messenger_notices.h"

namespace room {

class JRMessagingHost : public JRMessengerNotices {
 public:
  // ---- The messenger notices (JRMessengerNotices) ----
  // The connection and presence notices go to the controller link's command composer (cmdComposer),
  // the contact-list notices to the compose object (the shared UI bridge's jmpRCPTNotify).
  // Whether the controller link has its composer; without one the IM UI helper sends nothing.
  virtual bool hasCmdComposer() const = 0;

  // ---- The controllers' capabilities (the controller link's feature lists) ----
  // The controllers pull pages of the contact list (initiativeIMContactMode).
  virtual bool controllersUseDynamicContactList() const = 0;
  // The controllers take contact changes in batches (supportsBatchIMContactUpdate).
  virtual bool controllersSupportBatchContactUpdate() const = 0;

  // ---- The hub, health reporting and the screens ----
  virtual bool isMeetingInProgress() const = 0;
  virtual void onXmppConnectionStatus(int32_t error) = 0;
  // The main television window: the messenger connection is lost (error 18).
  virtual void onIMDisconnected() = 0;
  // The main television window: the room was signed out by another sign-in of its account.
  virtual void onIMKickOutByOtherLogin() = 0;

  // ---- Telephony ----
  virtual bool isInSIPCall() const = 0;
  virtual void hangupActiveCall() = 0;
  // Declines every incoming call on screen.
  virtual void declineAllCalls() = 0;
  // The cloud PBX's main company number of the room phone's configuration; "" when none.
  virtual std::string mainCompanyNumber() const = 0;

  // ---- The host's meeting window (common action) ----
  virtual bool isAirPlayClientConnected() const = 0;
  virtual void stopAirPlay() = 0;
  // Hides the sharing instructions (onRemoteRequestShowShareDesc: NO isLaptopInstruction: NO).
  virtual void hideShareInstructions() = 0;

  // ---- Meetings ----
  // The meeting status object starts a video (hasVideo) or sharing meeting with the contacts; false
  // when it did not.
  virtual bool startMeetingWithIMUsers(const std::vector<std::string>& jids, bool hasVideo) = 0;
};

}  // namespace room
