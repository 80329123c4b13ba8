#pragma once

// The one list of calls the hub makes into subsystems that are not built yet. Each call is grouped
// under the subsystem it waits for; an action writes a log line naming that subsystem and a question
// answers as a room without the object would. Building the subsystem moves the call site to the
// subsystem's real object and deletes the entry here. A host method whose object exists never comes
// here: it calls the object.
//
//   JMRoomWaitingCalls::roomOperations().reportHighCPUUsage();

#include <cstdint>
#include <string>

class JMRoomWaitingCalls {
 public:
  // Room operations: health reporting, room warnings, the privacy notice and signage.
  struct RoomOperations {
    void reportJRAudioDiagTestResult(int32_t result) const;
    void reportJRAudioEchoTest(int32_t level) const;
    void reportAudioDiagTestStatus(bool passed) const;
    void onXmppConnectionStatus(int32_t error) const;
    void reportNetworkStatus(int32_t result) const;
    void reportHighCPUUsage() const;
    // Health reporting of nightly maintenance.
    void reportOSUpTime(int64_t seconds) const;
    void reportOSAutoLoginEnable(bool enabled) const;
    void reportOSAutoLoginUserName(const std::string& name) const;
    void reportOSAutoLoginSupportSet(int32_t support) const;
    // Room warnings.
    void clearAllWarningsNow(bool now) const;
    void reshowUnhandledWarnings() const;
    void refreshWarningsUiOnPageOptionUpdated() const;
    // Questions answer as a room without the object, without a log line (they are asked often).
    bool isShowingUnavailableWarnings() const { return false; }
  };

  static const RoomOperations& roomOperations();

  // The daemon link's automation-API process, for the web portal's settings.
  struct DaemonLinkForPortal {
    void onWebOptionEnableJaapiChange(bool enable) const;
    void onWebOptionEnableSSHChange() const;
    void onWebOptionJaapiPasscodeChange() const;
  };

  static const DaemonLinkForPortal& daemonLinkForPortal();

  // Nightly maintenance's audio-failure handling (the restart rule and requests are built).
  struct NightlyMaintenance {
    // The audio timestamps of a device (0 microphone, 1 speaker) went wrong.
    void onAudioTimestampIssue(int32_t type) const;
    void onAudioDiagTestFailed() const;
  };

  static const NightlyMaintenance& nightlyMaintenance();

  // The shell: the application's shipped resources.
  struct Shell {
    // The folder of the touch-tone sounds; empty while the application ships none.
    std::string soundResourceFolder() const;
  };

  static const Shell& shell();

  // The line every waiting call writes: "[waiting for <subsystem>] <call><detail>".
  static void log(const char* subsystem, const char* call, const std::string& detail = {});
};
