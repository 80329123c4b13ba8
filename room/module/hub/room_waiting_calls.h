#pragma once

// The one list of calls the hub makes into subsystems that are not built yet. Each call is grouped
// under the subsystem it waits for; an action writes a log line naming that subsystem and a question
// answers as a room without the object would. Building the subsystem moves the call site to the
// subsystem's real object and deletes the entry here. A host method whose object exists never comes
// here: it calls the object.
//
//   JMRoomWaitingCalls::roomOperations().hideSelfVideoForMeeting(true);

#include <cstdint>
#include <string>

class JMRoomWaitingCalls {
 public:
  // Room operations: remote management and signage.
  struct RoomOperations {
    void hideSelfVideoForMeeting(bool hide) const;
    void onScheduleMeetingResult(int32_t result) const;
    void onScheduleMeetingNumberReady(const std::string& meetingNumber) const;
    void onCancelMeetingResult(int32_t result) const;
  };

  static const RoomOperations& roomOperations();

  // The daemon link's system information.
  struct DaemonLink {
    // The machine's serial number; empty until system information is read.
    std::string serialNumber() const;
  };

  static const DaemonLink& daemonLink();

  // The shell: the application's shipped resources.
  struct Shell {
    // The folder of the touch-tone sounds; empty while the application ships none.
    std::string soundResourceFolder() const;
  };

  static const Shell& shell();

  // The line every waiting call writes: "[waiting for <subsystem>] <call><detail>".
  static void log(const char* subsystem, const char* call, const std::string& detail = {});
};
