#pragma once

// The machine's time zone ($TZ) set for the life of the object and put back afterwards, so a test
// knows the local times the process computes.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace room::test {

class ScopedMachineZone {
 public:
  explicit ScopedMachineZone(const char* zone) {
    if (const char* before = std::getenv("TZ")) saved_ = before;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ScopedMachineZone() {
    if (saved_) {
      ::setenv("TZ", saved_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  ScopedMachineZone(const ScopedMachineZone&) = delete;
  ScopedMachineZone& operator=(const ScopedMachineZone&) = delete;

 private:
  std::optional<std::string> saved_;
};

}  // namespace room::test
