#pragma once

// The processes below a process, as a test sees them: each one marked by its process id and its start
// time, so a process id the system has given to a newcomer in the meantime is not taken for it.
//
//   auto helpers = room::test::ProcessTree::below(playerPid);     // now
//   room::test::ProcessTree::stop(helpers);                        // SIGSTOP each
//   ... the road under test ...
//   EXPECT_EQ(room::test::ProcessTree::running(helpers), 0u);
//   room::test::ProcessTree::end(helpers);                         // SIGKILL what is left, if any

#include <signal.h>
#include <sys/types.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/files.h"
#include "platform/system/process_lookup.h"

namespace room::test {

class ProcessTree {
 public:
  struct Process {
    pid_t pid = 0;
    uint64_t startTime = 0;  // clock ticks after boot, /proc/PID/stat field 22
  };

  // Every process below `pid` now (zombies left out).
  static std::vector<Process> below(pid_t pid) {
    std::vector<Process> found;
    for (pid_t p : platform::sys::processDescendants(pid)) {
      char state = 0;
      uint64_t start = 0;
      if (read(p, &state, &start) && state != 'Z') found.push_back({p, start});
    }
    return found;
  }
  // How many of them still run: the same process (same start time) and not a zombie.
  static size_t running(const std::vector<Process>& processes) {
    size_t n = 0;
    for (const auto& p : processes) n += isRunning(p) ? 1 : 0;
    return n;
  }
  static void stop(const std::vector<Process>& processes) { signal(processes, SIGSTOP); }
  // Ends those of them that still run (a test's clean-up after a failure).
  static void end(const std::vector<Process>& processes) { signal(processes, SIGKILL); }

 private:
  static bool isRunning(const Process& p) {
    char state = 0;
    uint64_t start = 0;
    return read(p.pid, &state, &start) && state != 'Z' && start == p.startTime;
  }
  static void signal(const std::vector<Process>& processes, int signal) {
    for (const auto& p : processes) {
      if (isRunning(p)) ::kill(p.pid, signal);
    }
  }
  // The state and start time of a process from its stat line: after the command name in parentheses
  // come the state (field 3) and numbers, the start time being field 22.
  static bool read(pid_t pid, char* state, uint64_t* start) {
    const auto stat = platform::readSmallFile("/proc/" + std::to_string(pid) + "/stat", 4096);
    if (!stat) return false;
    const size_t close = stat->rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream fields(stat->substr(close + 1));
    fields >> *state;
    long long value = 0;
    for (int field = 4; field <= 22 && fields >> value; ++field) {
    }
    if (!fields) return false;
    *start = static_cast<uint64_t>(value);
    return true;
  }
};

}  // namespace room::test
