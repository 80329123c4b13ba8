#pragma once

// The library's small thread layer: a joinable thread, a recursive lock, a condition variable, and
// clock readings. The device controls use a thread, one lock and one condition each (see
// device_control.h).

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace JJ {

class CSimpleThread {
 public:
  using ThreadFunction = void (*)(void* argument);

  CSimpleThread() = default;
  ~CSimpleThread() { Close(); }
  CSimpleThread(const CSimpleThread&) = delete;
  CSimpleThread& operator=(const CSimpleThread&) = delete;

  // Joins a thread still held, then starts one running function(argument). False when it could not
  // start. The name is not used.
  bool Create(ThreadFunction function, void* argument, const char* name);
  // Joins the thread, if any, and forgets it.
  void Close();
  bool IsCreated() const { return thread_.joinable(); }

 private:
  std::thread thread_;
};

// A recursive lock. Also a standard lockable, so std::lock_guard and std::unique_lock take it.
class CCriticalSection {
 public:
  explicit CCriticalSection(unsigned int /*unused*/ = 0) {}
  CCriticalSection(const CCriticalSection&) = delete;
  CCriticalSection& operator=(const CCriticalSection&) = delete;

  void Enter() { mutex_.lock(); }
  void Leave() { mutex_.unlock(); }
  void lock() { mutex_.lock(); }
  void unlock() { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};

class CConditionVariable {
 public:
  static constexpr unsigned long kInfinite = 0xFFFFFFFF;

  // Waits for a wake-up, releasing the lock (held once by the caller) while it waits.
  void SleepCS(CCriticalSection& lock);
  // As above, for at most `milliseconds` (kInfinite: no limit); false only when the time ran out.
  bool SleepCS(CCriticalSection& lock, unsigned long milliseconds);
  void Wake() { condition_.notify_one(); }
  void WakeAll() { condition_.notify_all(); }

 private:
  std::condition_variable_any condition_;
};

// Milliseconds of the monotonic clock, as a 32-bit value that wraps.
class CLRTickTime {
 public:
  void Init() {}
  uint32_t MillisecondTimestamp() const;
};
class CHRTickTime {
 public:
  void Init() {}
  uint32_t MillisecondTimestamp() const;
};

// Now as a 64-bit NTP timestamp: seconds since 1900 in the high half, the fraction of a second in
// units of 2^-32 in the low half (from microseconds).
uint64_t GetCurrentNTPTime();

}  // namespace JJ
