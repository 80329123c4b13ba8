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
    // Room warnings.
    void clearAllWarningsNow(bool now) const;
    void reshowUnhandledWarnings() const;
    void refreshWarningsUiOnPageOptionUpdated() const;
    // Questions answer as a room without the object, without a log line (they are asked often).
    bool isShowingUnavailableWarnings() const { return false; }
  };

  static const RoomOperations& roomOperations();

  // The daemon link's system information.
  struct DaemonLink {
    // The machine's serial number; empty until system information is read.
    std::string serialNumber() const;
  };

  // The daemon link's nightly maintenance, automation-API process and problem reports, for the web
  // portal's commands and settings.
  struct DaemonLinkForPortal {
    void onWebRestartOS(bool restart) const;
    void onWebOptionEnableJaapiChange(bool enable) const;
    void onWebOptionEnableSSHChange() const;
    void onWebOptionJaapiPasscodeChange() const;
    // The problem report's title, body and case id around the portal's detail; empty until the
    // problem-report texts exist.
    std::string generateTitle() const;
    std::string generateBody(const std::string& problemDetail) const;
    std::string generateCaseID() const;
  };

  static const DaemonLink& daemonLink();
  static const DaemonLinkForPortal& daemonLinkForPortal();

  // The shell: the application's shipped resources.
  struct Shell {
    // The folder of the touch-tone sounds; empty while the application ships none.
    std::string soundResourceFolder() const;
  };

  static const Shell& shell();

  // The line every waiting call writes: "[waiting for <subsystem>] <call><detail>".
  static void log(const char* subsystem, const char* call, const std::string& detail = {});
};
