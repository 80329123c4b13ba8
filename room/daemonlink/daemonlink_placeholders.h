#pragma once

// The objects of the daemon-client subsystem that the hub already holds but that are not built yet:
// updates, nightly maintenance, system information, the automation-API process and the log-assistant
// object. Each answers what a missing object answers and does nothing else. Building one replaces
// its declaration here with the real class. Everything runs on the main thread.

class JRAutoUpdateHelper {
 public:
  void cleanup() {}
};

class JRRecyclingUseHelper {
 public:
  void initModule() {}
  void cleanup() {}
  void onDovaBoxLoginFinshed() {}
  void onDovaBoxLoginFinshedAfterDealy() {}
  void onControllerConnected() {}
  void onControllerDisconnected() {}
  void notifyOnConfReady() {}
  void notifyOnConfLeave() {}
};

class JRSystemInfoHelper {
 public:
  void cleanup() {}
  void onDovaBoxLoginFinshedAfterDealy() {}
};

class JRJAAPIHelper {
 public:
  void cleanup() {}
  void onDovaBoxLogoutFinshed() {}
  bool isAutomationControllerOnline() const { return false; }
};

class jLogAssistantHelper {
 public:
  void initModule() {}
  void uninitModule() {}
  bool isLogAssistEnabled() const { return true; }
};
