#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A declared stretch of work during which the process must not be idled or suspended by the
// system. On Linux nothing throttles a foreground process or ends an idle one, so those options are
// only recorded (with the reason, for tests). Idle system sleep is the login manager's: an activity
// that disables it holds the login manager's idle and sleep inhibitor (org.freedesktop.login1 on the
// system bus, DBUS_SYSTEM_BUS_ADDRESS when set) until it ends or the process does; a system without
// one is logged and the activity goes on without it. The lines the process writes to the system log
// about it go to the process log like every other line.
//
// Keeping the computer itself awake past the life of this process (while it is replaced) takes a
// process of its own that holds the system's inhibitor: holdBeyondProcess starts one.
class ProcessActivity {
 public:
  static constexpr uint64_t kIdleSystemSleepDisabled = 0x100000;
  static constexpr uint64_t kSuddenTerminationDisabled = 0x4000;
  static constexpr uint64_t kAutomaticTerminationDisabled = 0x8000;
  // Who holds the inhibitor, as the login manager lists it (systemd-inhibit --list).
  static constexpr const char* kInhibitorWho = "Zeduzad Rooms";
  // The longest the login manager's answer is waited for, on the calling (main) thread.
  static constexpr std::chrono::milliseconds kLoginManagerTimeout{500};

  // Returns a token (never 0).
  static uint64_t begin(uint64_t options, const std::string& reason);
  static void end(uint64_t token);
  static bool active(uint64_t token);
  static uint64_t lastOptions();
  static std::string lastReason();

  // Starts `program` (an absolute path) with args in a session of its own and does not wait for it:
  // it outlives this process (no hang-up, no end with its launcher) and holds what it holds until it
  // ends by itself. An early failure of it is logged while this process still runs. Its process id,
  // or nullopt when it could not be started.
  static std::optional<pid_t> holdBeyondProcess(const std::string& program, const std::vector<std::string>& args);
  // Writes a line to the system log, which on this system is the process log: an information line
  // under the caller's file and line.
  static void systemLog(const std::string& line, const char* file = __builtin_FILE(),
                        int lineNumber = __builtin_LINE());

  // Where systemLog() lines go. The logging stream sits above this library, so it installs its
  // writer here when it is loaded; until then (a program without the logging stream) lines go to
  // standard error.
  using LineWriter = void (*)(const char* file, int line, const std::string& text);
  static void setLineWriter(LineWriter writer);
};

}  // namespace platform
