#pragma once

// The one list of calls the hub makes into subsystems that are not built yet. Each call is grouped
// under the subsystem it waits for; an action writes a log line naming that subsystem and a question
// answers as a room without the object would. Building the subsystem moves the call site to the
// subsystem's real object and deletes the entry here. A host method whose object exists never comes
// here: it calls the object.
//
//   JMRoomWaitingCalls::nightlyMaintenance().onAudioDiagTestFailed();

#include <cstdint>
#include <string>

class JMRoomWaitingCalls {
 public:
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

  // The line every waiting call writes: "[waiting for <subsystem>] <call><detail>".
  static void log(const char* subsystem, const char* call, const std::string& detail = {});
};
