#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The objects of the daemon-client subsystem that the hub already holds, or the controller link
// calls, but that are not built yet: nightly maintenance, system information, the
// automation-API process, the problem-report sender and the log-assistant object. Each answers what a
// missing object answers and does nothing else. Building one replaces its declaration here with the
// real class. Everything runs on the main thread.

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
  // The audio timestamps of a device (0 microphone, 1 speaker) went wrong.
  void onAudioTimestampIssue(int32_t) {}
  // The operating system signs the room's user in by itself.
  bool isOSAutoLoginEnabled() const { return false; }
  void onAudioDiagTestFailed() {}
};

class JRSystemInfoHelper {
 public:
  void cleanup() {}
  void onDovaBoxLoginFinshedAfterDealy() {}
  // Type 1 records the id as the last verified touch controller, type 2 as the last scheduling panel.
  void notifyOnRemoteControllerVerifyWithDeviceID(const std::string&, int32_t) {}
  void sendRemoteControllerWithType(int32_t, const std::optional<std::string>&, const std::string&,
                                    const std::string&) {}
};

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

// The problem-report sender, created and cleaned up by the controller link's utility object.
class JRSendReportHelper {
 public:
  void cleanup() {}
  bool uploadDovaLogs2Address(const std::string&, const std::string&, const std::string&, const std::string&, int32_t) {
    return false;
  }
  std::vector<std::string> lastReportRequestIDGroup() const { return {}; }
};

class jLogAssistantHelper {
 public:
  void initModule() {}
  void uninitModule() {}
  bool isLogAssistEnabled() const { return true; }
  // Asks the log assistant to flush every log; `done` runs on its answer (at once here).
  void flushLog(const std::function<void()>& done) {
    if (done) done();
  }
};
