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
#include <string>

class JRSIPCallEvents;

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
};

}  // namespace room
