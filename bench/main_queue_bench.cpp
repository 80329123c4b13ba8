// The cost of the main queue's timer path, which every pump tick, tick source and delayed call uses.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

#include "platform/foundation/clock.h"
#include "platform/foundation/main_queue.h"

namespace {

void BM_RepeatingTimerTick(benchmark::State& state) {
  platform::ManualClock clock;
  platform::setClock(&clock);
  auto& queue = platform::mainQueue();
  queue.reset();  // takes the manual clock's alarm
  int64_t ticks = 0;
  std::vector<platform::TimerHandle> timers;
  for (int i = 0; i < state.range(0); ++i) {
    timers.push_back(queue.scheduleRepeating(std::chrono::milliseconds(100), std::chrono::milliseconds(100),
                                             std::chrono::milliseconds(1), [&] { ++ticks; }));
  }
  for (auto _ : state) clock.advance(std::chrono::milliseconds(100));
  state.SetItemsProcessed(ticks);
  timers.clear();
  queue.reset();
  platform::setClock(nullptr);
}
BENCHMARK(BM_RepeatingTimerTick)->Arg(1)->Arg(64)->Arg(1024);

void BM_ScheduleAndCancel(benchmark::State& state) {
  auto& queue = platform::mainQueue();
  queue.reset();
  for (auto _ : state) {
    auto handle = queue.scheduleAfter(std::chrono::seconds(10), [] {});
    handle.cancel();
  }
  queue.reset();
}
BENCHMARK(BM_ScheduleAndCancel);

long residentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// A watchdog re-armed on every message: each re-arm cancels the waiting 10 s timer and schedules
// a new one, while the room's 100 ms pump waits ahead of it. The cancelled timers must leave the
// queue at once, so memory stays flat however often the timer is re-armed.
void BM_RearmTenSecondTimer(benchmark::State& state) {
  auto& queue = platform::mainQueue();
  queue.reset();
  auto pump = queue.scheduleRepeating(std::chrono::milliseconds(100), std::chrono::milliseconds(100),
                                      std::chrono::milliseconds(1), [] {});
  const long before = residentKiB();
  platform::TimerHandle watchdog;
  for (auto _ : state) {
    watchdog = queue.scheduleAfter(std::chrono::seconds(10), [] {});
    queue.poll();
  }
  state.counters["pending_timers"] = static_cast<double>(queue.pendingTimers());
  state.counters["rss_growth_MiB"] = static_cast<double>(residentKiB() - before) / 1024.0;
  watchdog.cancel();
  queue.reset();
}
BENCHMARK(BM_RearmTenSecondTimer)->Iterations(1000000);

}  // namespace
