#pragma once

#include <cstdint>
#include <string>

namespace platform {

// A declared stretch of work during which the process must not be idled or suspended by the
// system. On Linux nothing throttles a foreground process, so an activity is only recorded (and
// written to standard error like other system-log lines); the options and reason are kept for tests.
class ProcessActivity {
 public:
  static constexpr uint64_t kIdleSystemSleepDisabled = 0x100000;
  static constexpr uint64_t kSuddenTerminationDisabled = 0x4000;
  static constexpr uint64_t kAutomaticTerminationDisabled = 0x8000;

  // Returns a token (never 0).
  static uint64_t begin(uint64_t options, const std::string& reason);
  static void end(uint64_t token);
  static bool active(uint64_t token);
  static uint64_t lastOptions();
  static std::string lastReason();
  // Writes a line to the system log (standard error here), outside the logging stream.
  static void systemLog(const std::string& line);
};

}  // namespace platform
