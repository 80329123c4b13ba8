#pragma once

// What of the machine's clock this process waits on, as the kernel lists its descriptors
// (/proc/self/fdinfo): timers that end when the machine's real-time clock is set, and watches on the
// folder of the machine's zone file. A room on a test's own clock must hold neither, or a set of the
// machine's clock (a time service's step, another test's) would reach it as the scenario's.

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace room::test {

struct MachineClockWaits {
  int clockSetTimers = 0;     // real-time timers cancelled when the clock is set
  int zoneFolderWatches = 0;  // inotify watches on the folder of /etc/localtime
};

inline MachineClockWaits machineClockWaits() {
  MachineClockWaits waits;
  struct stat zoneFolder {};
  char inode[32] = "";
  if (::stat("/etc", &zoneFolder) == 0) {
    std::snprintf(inode, sizeof inode, " ino:%llx ", static_cast<unsigned long long>(zoneFolder.st_ino));
  }
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fdinfo", ec)) {
    std::ifstream file(entry.path());
    std::stringstream text;
    text << file.rdbuf();
    const std::string info = text.str();
    // A timerfd lists its clock (0: CLOCK_REALTIME) and the flags it was set with (3: an absolute
    // time, cancelled on a set of the clock).
    if (info.find("\nclockid: 0\n") != std::string::npos && info.find("\nsettime flags: 03\n") != std::string::npos) {
      ++waits.clockSetTimers;
    }
    // An inotify descriptor lists a line per watch, with the watched inode in hexadecimal.
    for (size_t at = info.find("inotify wd:"); *inode && at != std::string::npos;
         at = info.find("inotify wd:", at + 1)) {
      const size_t end = info.find('\n', at);
      if (info.substr(at, end - at).find(inode) != std::string::npos) ++waits.zoneFolderWatches;
    }
  }
  return waits;
}

}  // namespace room::test
