/*
 * Keeps the framework's settings, beat counter and thread manager in one process-wide state.
 * util_init fills in the settings and raises the flag that decides whether
 * thread_mgr_t::instance() answers the manager or null.
 */
#include "platform/baseutil/base_util.h"

#include <string>

#include "platform/commonkit/logging.h"

namespace mvx {

namespace {

struct BaseState {
  bool initialized = false;
  std::string logName;
  uint32_t logLimit = 0;
  uint32_t logLevel = 0;
  uint64_t beats = 0;
  thread_mgr_t threadManager;
};

BaseState& state() {
  static BaseState* s = new BaseState();  // used until the process ends
  return *s;
}

}  // namespace

int util_init(uint32_t mode, uint32_t /*flags*/, uint32_t /*reserved*/, const char* log_name, uint32_t log_limit,
              uint32_t log_level) {
  // Checked before anything is stored, so a refused call leaves earlier settings as they were.
  if (mode != 1) {
    LOG_ERROR_LINE << "util_init(), unsupported mode = " << mode;
    return -1;
  }
  auto& s = state();
  s.initialized = true;
  s.logName = log_name ? log_name : "";
  s.logLimit = log_limit;
  s.logLevel = log_level;
  s.beats = 0;
  return 0;
}

// Only the flag falls; the settings, beat count and timer precision stay.
void util_uninit() { state().initialized = false; }

bool util_initialized() { return state().initialized; }

uint64_t main_heartbeat() { return ++state().beats; }

thread_mgr_t* thread_mgr_t::instance() { return state().initialized ? &state().threadManager : nullptr; }

void thread_mgr_t::adjust_timer_precision(uint32_t milliseconds) {
  // Zero is raised to 1, so the precision is at least one millisecond.
  precision_ms_ = milliseconds == 0 ? 1 : milliseconds;
}

}  // namespace mvx
