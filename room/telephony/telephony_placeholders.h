#pragma once

// The telephony objects the hub already holds, until telephony is built: the incoming-call view,
// H.323 and SIP dial-out from meetings, phone dial-out and the room phone. Each answers what a
// missing object answers and does nothing else. Building the subsystem replaces these declarations
// with the real classes. Everything runs on the main thread.

#include <string>
#include <vector>

class JMIncomingCallViewController {
 public:
  void cleanup() {}
};

class JMPH323CallHelper {
 public:
  void cleanup() {}
  void onConfLeave() {}
};

class PSTNCallOutHelper {
 public:
  void notifyOnConfReady() {}
  bool isCalling() const { return false; }
  void removeCallingNumber() {}
  std::vector<std::string> numbersInCalling() const { return {}; }
  std::vector<std::string> numbersToCallOut() const { return {}; }
};

class JRSIPCallHelper {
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
};
