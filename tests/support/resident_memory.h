#pragma once

// The resident memory of this process, for tests that show memory going back to the system.

#include <fstream>
#include <string>

namespace room::test {

// Whether freed memory can go back to the system in this build. AddressSanitizer keeps what is freed
// in its quarantine, so resident memory says nothing there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kFreedMemoryCanReturn = false;
#else
inline constexpr bool kFreedMemoryCanReturn = true;
#endif

// VmRSS of /proc/self/status, in bytes; -1 when it cannot be read.
inline long residentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6)) * 1024;
  }
  return -1;
}

}  // namespace room::test
