#include "platform/foundation/main_queue.h"

#include <asio.hpp>
#include <limits>
#include <vector>

namespace platform {

namespace detail {
struct TimerEntry {
  Duration deadline{};
  Duration interval{};  // zero for a one-shot
  std::function<void()> fn;
  bool cancelled = false;
  uint64_t sequence = 0;  // keeps equal deadlines in scheduling order
};
}  // namespace detail

using detail::TimerEntry;

TimerHandle& TimerHandle::operator=(TimerHandle&& other) noexcept {
  if (this != &other) {
    cancel();
    entry_ = std::move(other.entry_);
  }
  return *this;
}

void TimerHandle::cancel() {
  if (entry_) {
    entry_->cancelled = true;
    // Release what the call captured now, not when the deadline passes.
    auto fn = std::move(entry_->fn);
    entry_.reset();
  }
}

bool TimerHandle::active() const { return entry_ && !entry_->cancelled; }

struct MainQueue::Impl {
  asio::io_context io;
  asio::executor_work_guard<asio::io_context::executor_type> guard{io.get_executor()};
  asio::steady_timer wakeup{io};
  // Ordered by (deadline, sequence).
  std::multimap<std::pair<Duration, uint64_t>, std::shared_ptr<TimerEntry>> timers;
  uint64_t nextSequence = 0;
  bool stopRequested = false;
};

MainQueue& MainQueue::main() {
  // Never destroyed: objects with process lifetime may still hold handles at exit.
  static MainQueue* instance = new MainQueue();
  return *instance;
}

MainQueue::MainQueue() : impl_(std::make_unique<Impl>()) {}
MainQueue::~MainQueue() = default;

asio::io_context& MainQueue::io() { return impl_->io; }

void MainQueue::post(std::function<void()> fn) { asio::post(impl_->io, std::move(fn)); }

TimerHandle MainQueue::scheduleAfter(Duration delay, std::function<void()> fn) {
  return TimerHandle(addTimer(delay, Duration::zero(), std::move(fn)));
}

TimerHandle MainQueue::scheduleRepeating(Duration first, Duration interval, Duration /*leeway*/,
                                         std::function<void()> fn) {
  if (interval <= Duration::zero()) interval = std::chrono::milliseconds(1);
  return TimerHandle(addTimer(first, interval, std::move(fn)));
}

std::shared_ptr<TimerEntry> MainQueue::addTimer(Duration first, Duration interval, std::function<void()> fn) {
  auto entry = std::make_shared<TimerEntry>();
  entry->deadline = clock().monotonic() + std::max(first, Duration::zero());
  entry->interval = interval;
  entry->fn = std::move(fn);
  entry->sequence = impl_->nextSequence++;
  impl_->timers.emplace(std::make_pair(entry->deadline, entry->sequence), entry);
  armWakeup();
  return entry;
}

namespace {
bool usesManualClock() { return dynamic_cast<ManualClock*>(&clock()) != nullptr; }
}  // namespace

void MainQueue::armWakeup() {
  if (usesManualClock()) return;
  // Drop cancelled entries at the front so the wake-up aims at a live timer.
  while (!impl_->timers.empty() && impl_->timers.begin()->second->cancelled) {
    impl_->timers.erase(impl_->timers.begin());
  }
  if (impl_->timers.empty()) {
    impl_->wakeup.cancel();
    return;
  }
  Duration wait = impl_->timers.begin()->first.first - clock().monotonic();
  impl_->wakeup.expires_after(std::max(wait, Duration::zero()));
  impl_->wakeup.async_wait([this](const asio::error_code& ec) {
    if (ec) return;  // re-armed or cancelled
    fireDue();
  });
}

void MainQueue::fireDue() {
  const Duration now = clock().monotonic();
  // Collect first: a call may add or cancel timers.
  std::vector<std::shared_ptr<TimerEntry>> due;
  while (!impl_->timers.empty() && impl_->timers.begin()->first.first <= now) {
    due.push_back(impl_->timers.begin()->second);
    impl_->timers.erase(impl_->timers.begin());
  }
  for (auto& entry : due) {
    if (entry->cancelled) continue;
    if (entry->interval > Duration::zero()) {
      entry->deadline += entry->interval;
      if (entry->deadline <= now) entry->deadline = now + entry->interval;  // skip missed ticks
      impl_->timers.emplace(std::make_pair(entry->deadline, impl_->nextSequence++), entry);
      auto fn = entry->fn;  // the call may cancel its own timer
      if (fn) fn();
    } else {
      auto fn = std::move(entry->fn);
      entry->cancelled = true;
      if (fn) fn();
    }
  }
  armWakeup();
}

void MainQueue::run() {
  impl_->stopRequested = false;
  if (impl_->io.stopped()) impl_->io.restart();
  armWakeup();
  while (!impl_->stopRequested) {
    impl_->io.run_one();
  }
}

void MainQueue::stop() {
  impl_->stopRequested = true;
  // Wake run_one() if it is waiting.
  asio::post(impl_->io, [] {});
}

bool MainQueue::stopped() const { return impl_->stopRequested; }

size_t MainQueue::poll() {
  if (impl_->io.stopped()) impl_->io.restart();
  if (!usesManualClock()) fireDue();
  return impl_->io.poll();
}

bool MainQueue::runUntil(const std::function<bool()>& done, Duration limit) {
  if (impl_->io.stopped()) impl_->io.restart();
  armWakeup();
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    impl_->io.run_one_for(std::chrono::milliseconds(10));
  }
  return true;
}

void MainQueue::advance(Duration d) {
  auto* manual = dynamic_cast<ManualClock*>(&clock());
  if (!manual) return;
  if (impl_->io.stopped()) impl_->io.restart();
  impl_->io.poll();
  const Duration target = manual->monotonic() + d;
  for (;;) {
    while (!impl_->timers.empty() && impl_->timers.begin()->second->cancelled) {
      impl_->timers.erase(impl_->timers.begin());
    }
    if (impl_->timers.empty() || impl_->timers.begin()->first.first > target) break;
    const Duration next = impl_->timers.begin()->first.first;
    if (next > manual->monotonic()) manual->step(next - manual->monotonic());
    fireDue();
    impl_->io.poll();
  }
  if (target > manual->monotonic()) manual->step(target - manual->monotonic());
  impl_->io.poll();
}

size_t MainQueue::pendingTimers() const {
  size_t n = 0;
  for (const auto& [key, entry] : impl_->timers) {
    if (!entry->cancelled) ++n;
  }
  return n;
}

void MainQueue::reset() {
  impl_->timers.clear();
  impl_->wakeup.cancel();
  impl_->io.poll();
  impl_->io.restart();
  impl_->stopRequested = false;
}

}  // namespace platform
