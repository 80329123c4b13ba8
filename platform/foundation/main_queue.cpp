#include "platform/foundation/main_queue.h"

#include <algorithm>
#include <asio.hpp>
#include <atomic>
#include <limits>
#include <map>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/check.h"

namespace platform {

namespace detail {

struct TimerEntry;
// Ordered by deadline, then by when the timer was put in, so equal deadlines run in order.
using TimerKey = std::pair<Duration, uint64_t>;
using TimerList = std::multimap<TimerKey, std::shared_ptr<TimerEntry>>;

struct TimerEntry {
  MainQueue* queue = nullptr;  // set while the timer waits in that queue's list
  TimerList::iterator position;
  Duration deadline{};
  Duration interval{};  // zero for a one-shot
  Duration leeway{};
  std::function<void()> fn;
  int running = 0;        // calls of fn on the stack (a repeating timer's call may cancel it)
  bool finished = false;  // cancelled, or a one-shot that has run
};

}  // namespace detail

using detail::TimerEntry;
using detail::TimerKey;
using detail::TimerList;

namespace {

std::atomic<TurnEndHook> turnEndHook{nullptr};
std::atomic<WorkContextHook> workContextHook{nullptr};

// The work as it is to run later, with the context it was left in.
std::function<void()> withContext(std::function<void()>&& fn) {
  if (WorkContextHook hook = workContextHook.load(std::memory_order_relaxed)) return hook(std::move(fn));
  return std::move(fn);
}
thread_local int turnDepth = 0;

// Marks the thread as inside a turn; the hook runs when the outermost turn ends.
class TurnScope {
 public:
  TurnScope() { ++turnDepth; }
  ~TurnScope() {
    if (--turnDepth == 0) endTurn();
  }
  TurnScope(const TurnScope&) = delete;
  TurnScope& operator=(const TurnScope&) = delete;
  static void endTurn() {
    if (TurnEndHook hook = turnEndHook.load(std::memory_order_relaxed)) hook();
  }
};

// a + b for a non-negative b, held at the largest time instead of overflowing ("never" stays never).
Duration saturatingAdd(Duration a, Duration b) {
  if (a > Duration::max() - b) return Duration::max();
  return a + b;
}

}  // namespace

struct MainQueue::Impl {
  explicit Impl(MainQueue* owner) : self(owner) {}
  ~Impl() { dropAll(); }

  MainQueue* self;
  asio::io_context io;
  asio::executor_work_guard<asio::io_context::executor_type> guard{io.get_executor()};
  TimerList timers;
  uint64_t nextSequence = 0;
  bool stopRequested = false;
  // Declared after io, so it goes first: an Asio alarm lives on the loop.
  std::unique_ptr<Alarm> alarm;
  uint64_t alarmGeneration = 0;
  std::optional<Duration> aimedAt;  // where the alarm points, if anywhere
  // The thread that runs the queue; no thread until the first turn or timer operation binds one.
  std::atomic<std::thread::id> owner{};

  // The sequence check: the timer list and everything the posted work touches belong to one thread,
  // so a second thread running a turn or a timer operation would race with it unseen.
  bool onOwnerThread() {
    const std::thread::id self = std::this_thread::get_id();
    std::thread::id expected{};
    if (owner.compare_exchange_strong(expected, self)) return true;
    return expected == self;
  }

  void insert(const std::shared_ptr<TimerEntry>& entry) {
    entry->position = timers.emplace(TimerKey{entry->deadline, nextSequence++}, entry);
    entry->queue = self;
  }

  void unlink(TimerEntry& entry) {
    if (entry.queue != self) return;
    timers.erase(entry.position);
    entry.queue = nullptr;
  }

  // The alarm of the clock installed now; a new one when a test changed the clock.
  Alarm& currentAlarm() {
    if (!alarm || alarmGeneration != clockGeneration()) {
      alarm.reset();
      alarm = clock().createAlarm(io, [this] {
        aimedAt.reset();
        fireDue();
      });
      alarmGeneration = clockGeneration();
      aimedAt.reset();
    }
    return *alarm;
  }

  // When the loop must wake next. Waking at the smallest deadline + leeway would serve every timer in
  // time; the last deadline before that moment runs exactly the same timers, only sooner, so that is
  // the wake-up. A lone timer thus runs at its deadline.
  std::optional<Duration> wakeTime() const {
    if (timers.empty()) return std::nullopt;
    Duration latest = Duration::max();
    Duration wake{};
    for (auto it = timers.begin(); it != timers.end() && it->first.first <= latest; ++it) {
      const TimerEntry& entry = *it->second;
      wake = entry.deadline;
      latest = std::min(latest, saturatingAdd(entry.deadline, entry.leeway));
    }
    return wake;
  }

  void aimAlarm() {
    Alarm& current = currentAlarm();
    const std::optional<Duration> wake = wakeTime();
    if (wake == aimedAt) return;
    aimedAt = wake;
    if (wake) {
      current.set(*wake);
    } else {
      current.clear();
    }
  }

  void fireDue() {
    const Duration now = clock().monotonic();
    // Take the due timers out first: a call may add or cancel timers.
    std::vector<std::shared_ptr<TimerEntry>> due;
    while (!timers.empty() && timers.begin()->first.first <= now) {
      due.push_back(timers.begin()->second);
      unlink(*due.back());
    }
    for (auto& entry : due) {
      if (entry->finished) continue;  // cancelled by an earlier call of this round
      // A due timer still holds its call: cancel(), its handle's end and reset() take the call only
      // from timers they mark finished, so a timer is never fired after its owner cleaned it up.
      ROOM_DCHECK(entry->fn);
      if (!entry->fn) {
        // Never reached in a debug build (the check above stops it); a release build drops such a
        // timer rather than let an empty call throw out of the queue.
        entry->finished = true;
        continue;
      }
      if (entry->interval > Duration::zero()) {
        entry->deadline = saturatingAdd(entry->deadline, entry->interval);
        if (entry->deadline <= now) {
          // Runs missed while the queue could not run are skipped, and the timer keeps its beat: the
          // next run is the first of its own times after now.
          const int64_t missed = (now - entry->deadline) / entry->interval;
          const Duration skipped = missed >= std::numeric_limits<int64_t>::max() / entry->interval.count()
                                       ? Duration::max()
                                       : entry->interval * (missed + 1);
          entry->deadline = saturatingAdd(entry->deadline, skipped);
        }
        insert(entry);
        ++entry->running;
        entry->fn();
        --entry->running;
        // Cancelled by its own call: what it captured goes now that the call is over.
        if (entry->finished && entry->running == 0) std::function<void()>().swap(entry->fn);
      } else {
        entry->finished = true;
        auto fn = std::move(entry->fn);
        fn();
      }
    }
    aimAlarm();
  }

  void cancel(TimerEntry& entry) {
    entry.finished = true;
    unlink(entry);
    // What the call captured goes at once, after the list is consistent again (its destructors may
    // cancel other timers); a call that is running keeps its state until it returns.
    std::function<void()> captured;
    if (entry.running == 0) captured.swap(entry.fn);
    aimAlarm();
  }

  // Lets go of every timer; their handles stay valid and inactive.
  void dropAll() {
    std::vector<std::function<void()>> captured;
    for (auto& [key, entry] : timers) {
      entry->queue = nullptr;
      entry->finished = true;
      if (entry->running == 0) captured.push_back(std::move(entry->fn));
    }
    timers.clear();
  }
};

TimerHandle& TimerHandle::operator=(TimerHandle&& other) noexcept {
  if (this != &other) {
    cancel();
    entry_ = std::move(other.entry_);
  }
  return *this;
}

void TimerHandle::cancel() {
  if (!entry_) return;
  const std::shared_ptr<TimerEntry> entry = std::move(entry_);
  if (entry->queue) {
    // Only the queue's thread edits its timer list; an owner ended on another thread is a mistake.
    ROOM_DCHECK(entry->queue->impl_->onOwnerThread());
    entry->queue->impl_->cancel(*entry);
  } else {
    // Not waiting in a list: already run, dropped by reset(), or taken out to run this round.
    entry->finished = true;
    if (entry->running == 0) std::function<void()>().swap(entry->fn);
  }
}

bool TimerHandle::active() const { return entry_ && !entry_->finished; }

MainQueue& MainQueue::main() {
  // Never destroyed: objects with process lifetime may still hold handles at exit.
  static MainQueue* instance = new MainQueue();
  return *instance;
}

MainQueue::MainQueue() : impl_(std::make_unique<Impl>(this)) {}
MainQueue::~MainQueue() = default;

asio::io_context& MainQueue::io() { return impl_->io; }

void MainQueue::post(std::function<void()> fn) { asio::post(impl_->io, withContext(std::move(fn))); }

bool MainQueue::calledOnQueueThread() { return impl_->onOwnerThread(); }

namespace {

std::shared_ptr<TimerEntry> makeEntry(Duration first, Duration interval, Duration leeway, std::function<void()> fn) {
  auto entry = std::make_shared<TimerEntry>();
  entry->deadline = saturatingAdd(clock().monotonic(), std::max(first, Duration::zero()));
  entry->interval = interval;
  entry->leeway = std::max(leeway, Duration::zero());
  entry->fn = std::move(fn);
  return entry;
}

}  // namespace

TimerHandle MainQueue::scheduleAfter(Duration delay, std::function<void()> fn) {
  ROOM_DCHECK(impl_->onOwnerThread());
  auto entry = makeEntry(delay, Duration::zero(), Duration::zero(), withContext(std::move(fn)));
  impl_->insert(entry);
  impl_->aimAlarm();
  return TimerHandle(std::move(entry));
}

TimerHandle MainQueue::scheduleRepeating(Duration first, Duration interval, Duration leeway, std::function<void()> fn) {
  ROOM_DCHECK(impl_->onOwnerThread());
  if (interval <= Duration::zero()) interval = std::chrono::milliseconds(1);
  auto entry = makeEntry(first, interval, leeway, std::move(fn));
  impl_->insert(entry);
  impl_->aimAlarm();
  return TimerHandle(std::move(entry));
}

void MainQueue::run() {
  // Posted work, socket completions and timers run only on the queue's own thread.
  ROOM_DCHECK(impl_->onOwnerThread());
  impl_->stopRequested = false;
  if (impl_->io.stopped()) impl_->io.restart();
  impl_->aimAlarm();
  while (!impl_->stopRequested) {
    TurnScope turn;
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
  ROOM_DCHECK(impl_->onOwnerThread());
  TurnScope turn;
  if (impl_->io.stopped()) impl_->io.restart();
  impl_->fireDue();
  return impl_->io.poll();
}

bool MainQueue::runUntil(const std::function<bool()>& done, Duration limit) {
  ROOM_DCHECK(impl_->onOwnerThread());
  if (impl_->io.stopped()) impl_->io.restart();
  impl_->aimAlarm();
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    TurnScope turn;
    impl_->io.run_one_for(std::chrono::milliseconds(10));
  }
  return true;
}

void setTurnEndHook(TurnEndHook hook) { turnEndHook.store(hook, std::memory_order_relaxed); }

bool insideQueueTurn() { return turnDepth > 0; }

void setWorkContextHook(WorkContextHook hook) { workContextHook.store(hook, std::memory_order_relaxed); }

size_t MainQueue::pendingTimers() const { return impl_->timers.size(); }

void MainQueue::reset() {
  // Not checked: a fixture's reset is what hands the queue to the next case's thread.
  impl_->dropAll();
  impl_->aimAlarm();
  impl_->io.poll();
  impl_->io.restart();
  impl_->stopRequested = false;
  // The next case may run the queue from a thread of its own.
  impl_->owner.store(std::thread::id{});
}

}  // namespace platform
