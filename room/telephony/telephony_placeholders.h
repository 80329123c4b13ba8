#pragma once

#include "room/telephony/sip_call_events.h"

// The telephony objects the hub already holds, until the room phone and the call screens are built:
// the incoming-call view and the room phone. Each answers what a missing object answers and does
// nothing else. Building them replaces these declarations with the real classes. Everything runs on
// the main thread.

class JMIncomingCallViewController {
 public:
  void cleanup() {}
};

// The room phone hears the SIP listener's events (sip_call_events.h), all ignored for now.
class JRSIPCallHelper : public JRSIPCallEvents {
 public:
  void cleanup() {}
  void onDovaBoxLoginFinshed() {}
  void onDovaBoxLogoutFinshed() {}
  void notifyOnConfReady() {}
  void notifyOnConfLeave() {}
  void onUserOptionUpdated() {}
  void relayoutForScreenChange() {}
  bool isInSIPCall() const { return false; }
};
