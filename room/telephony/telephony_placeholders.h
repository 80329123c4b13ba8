#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "room/core/adapters/objects/sip_configuration.h"
#include "room/telephony/sip_call_events.h"

// The telephony objects the hub already holds or the controller link calls, until the room phone
// and the call screens are built: the incoming-call view and its call items, the room phone and its
// call items. Each answers what a missing object answers (no SIP
// configuration, no call, no number being called) and does nothing else; the few values a test
// steers are plain public fields. Building the subsystem replaces these declarations with the real
// classes. Everything runs on the main thread.

// One call of the room phone.
class JRSIPCallItem {
 public:
  std::optional<std::string> getPeerNumber() const { return peerNumber; }
  std::optional<std::string> callID;
  std::optional<std::string> peerURI;
  std::optional<std::string> peerNumber;
  std::optional<std::string> peerDisplayName;
  int32_t callStatus = 0;
  bool isIncomingCall = false;
};

// One incoming meeting or SIP call offered on the room's screens.
class JMIncomingCallItem {
 public:
  bool isSIPCall() const { return sipCall; }
  // The meeting number as decimal text.
  std::string getMeetingNumber() const { return meetingNumber; }
  bool sipCall = false;
  std::string meetingNumber = "0";
};

class JMIncomingCallViewController {
 public:
  void cleanup() {}
  // A controller (re)connected: expired calls are dropped and the current ones sent again.
  void onControllerReconnected() {}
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
  void onPhoneIntegrationUpdated() {}
  bool isInSIPCall() const { return false; }
  std::shared_ptr<JRSIPConfiguration> sipConfiguration() const { return configuration; }
  // Sends the active call's status (and its mute state) to the controllers.
  void notifySipStatus() {}
  std::shared_ptr<JRSIPConfiguration> configuration;
};
