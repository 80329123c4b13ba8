// The cost of the main queue's timer path, which every pump tick, tick source and delayed call uses.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/foundation/clock.h"
#include "platform/foundation/main_queue.h"

namespace {

void BM_RepeatingTimerTick(benchmark::State& state) {
  platform::ManualClock clock;
  platform::setClock(&clock);
  auto& queue = platform::mainQueue();
  queue.reset();
  int64_t ticks = 0;
  std::vector<platform::TimerHandle> timers;
  for (int i = 0; i < state.range(0); ++i) {
    timers.push_back(queue.scheduleRepeating(std::chrono::milliseconds(100), std::chrono::milliseconds(100),
                                             std::chrono::milliseconds(1), [&] { ++ticks; }));
  }
  for (auto _ : state) queue.advance(std::chrono::milliseconds(100));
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

}  // namespace
