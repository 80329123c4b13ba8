#pragma once

// Start-up of the base framework and its heartbeat.
//
// A process that uses the transport calls util_init() once on its main thread before creating
// sockets, and then calls main_heartbeat() from a main-queue timer (the daemon does so every
// 100 ms). The heartbeat runs the framework's periodic housekeeping; everything else of the
// framework is driven by the main queue itself.

#include <cstdint>

namespace mvx {

// Initialises the framework: `mode` 1 is the only mode (single process, callbacks on the main
// thread); `log_name` names the framework's own log stream ("log"), `log_limit` is the size in
// bytes at which that stream is cut, `log_level` is its verbosity (99 = everything). Answers 0, or
// -1 for an unknown mode. Calling it again changes the settings and answers 0.
int util_init(uint32_t mode, uint32_t flags, uint32_t reserved, const char* log_name, uint32_t log_limit,
              uint32_t log_level);
// Undoes util_init.
void util_uninit();
// True between util_init and util_uninit.
bool util_initialized();

// One beat of the framework's housekeeping. Answers the number of beats since util_init.
uint64_t main_heartbeat();

// The framework's thread manager. All of the framework's work runs on the main queue, so the
// manager keeps only the precision (in milliseconds) at which framework timers are checked.
class thread_mgr_t {
 public:
  // The manager, or nullptr before util_init.
  static thread_mgr_t* instance();
  void adjust_timer_precision(uint32_t milliseconds);
  uint32_t timer_precision() const { return precision_ms_; }

 private:
  uint32_t precision_ms_ = 10;
};

}  // namespace mvx
