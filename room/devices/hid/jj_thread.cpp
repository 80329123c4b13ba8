/*
 * Wraps a standard thread and condition variable, and reads time from the platform clock. Both
 * tick classes return the same monotonic reading, while the NTP time follows the wall clock.
 */
#include "room/devices/hid/jj_thread.h"

#include <chrono>
#include <system_error>

#include "platform/foundation/clock.h"

namespace JJ {

bool CSimpleThread::Create(ThreadFunction function, void* argument, const char* /*name*/) {
  // Assigning to a std::thread that is still joinable would terminate the process, so the old one
  // is joined first.
  Close();
  if (!function) return false;
  try {
    thread_ = std::thread(function, argument);
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void CSimpleThread::Close() {
  if (thread_.joinable()) thread_.join();
}

// Can also return without a wake-up, so the caller must recheck its condition.
void CConditionVariable::SleepCS(CCriticalSection& lock) { condition_.wait(lock); }

bool CConditionVariable::SleepCS(CCriticalSection& lock, unsigned long milliseconds) {
  if (milliseconds == kInfinite) {
    condition_.wait(lock);
    return true;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  return condition_.wait_until(lock, deadline) == std::cv_status::no_timeout;
}

namespace {
uint32_t monotonicMilliseconds() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(platform::clock().monotonic()).count();
  // Keeps the low 32 bits, which wrap after about 49.7 days.
  return static_cast<uint32_t>(ms);
}
}  // namespace

uint32_t CLRTickTime::MillisecondTimestamp() const { return monotonicMilliseconds(); }
uint32_t CHRTickTime::MillisecondTimestamp() const { return monotonicMilliseconds(); }

uint64_t GetCurrentNTPTime() {
  // Seconds from 1900-01-01 to 1970-01-01.
  constexpr uint64_t kNtpEpochOffset = 2208988800ULL;
  auto sinceUnix =
      std::chrono::duration_cast<std::chrono::microseconds>(platform::clock().wallNow().time_since_epoch()).count();
  // A wall clock before 1970 counts as 1970; a negative value would turn huge in the unsigned
  // casts.
  if (sinceUnix < 0) sinceUnix = 0;
  const auto seconds = static_cast<uint64_t>(sinceUnix / 1000000) + kNtpEpochOffset;
  const auto micros = static_cast<uint64_t>(sinceUnix % 1000000);
  // Half a second is 500000 microseconds, giving 0x80000000; micros stays below 2^20, so its shift
  // fits in 64 bits.
  return (seconds << 32) | ((micros << 32) / 1000000);
}

}  // namespace JJ
