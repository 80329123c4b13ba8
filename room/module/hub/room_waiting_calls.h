#pragma once

// The one list of calls the hub makes into subsystems that are not built yet. Each call is grouped
// under the subsystem it waits for; an action writes a log line naming that subsystem and a question
// answers as a room without the object would. Building the subsystem moves the call site to the
// subsystem's real object and deletes the entry here. A host method whose object exists never comes
// here: it calls the object.
//
//   JMRoomWaitingCalls::shell().soundResourceFolder();

#include <cstdint>
#include <string>

class JMRoomWaitingCalls {
 public:

  // The shell: the application's shipped resources.
  struct Shell {
    // The folder of the touch-tone sounds; empty while the application ships none.
    std::string soundResourceFolder() const;
  };

  static const Shell& shell();

  // The line every waiting call writes: "[waiting for <subsystem>] <call><detail>".
  static void log(const char* subsystem, const char* call, const std::string& detail = {});
};
