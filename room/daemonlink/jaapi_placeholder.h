#pragma once

// The automation-API process object (JRJAAPIHelper), not built yet: the hub and the controller link
// tell it about the room token, sign-out and the automation controller. It keeps only the automation
// controller's online mark that the controller link reads and does nothing else. Building the
// automation-API object replaces this header. Main thread only.

#include <string>

class JRJAAPIHelper {
 public:
  void cleanup() {}
  void onDovaBoxLogoutFinshed() {}
  bool isAutomationControllerOnline() const { return automationControllerOnline; }
  // The automation controller initialised its connection (its online mark is cleared) or went.
  void onAutomationControllerConnected() { automationControllerOnline = false; }
  void onAutomationControllerDisconnected() { automationControllerOnline = false; }
  // The room's controller token arrived or changed (the automation-API process is started with it).
  void onJRTokenReady() {}
  void onJRTokenChange() {}
  // The automation controller reports whether its outside client is connected: online with its
  // version and system, or offline.
  void requestUpdateJAAPIConnectStatus(bool connected, const std::string& version, const std::string& system) {
    automationControllerOnline = connected;
    appVersion = connected ? version : std::string();
    deviceOS = connected ? system : std::string();
  }
  bool automationControllerOnline = false;
  std::string appVersion;
  std::string deviceOS;
};
