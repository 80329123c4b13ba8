#include "platform/foundation/clock.h"

#include <algorithm>
#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>
#include <ctime>
#include <optional>

namespace platform {

namespace {

// An Asio timer on the loop. Each aim gets a number; a wake-up that completes after a newer aim
// (or after the alarm is gone) is ignored, so a stale completion never rings.
class SteadyAlarm final : public Alarm {
 public:
  SteadyAlarm(asio::io_context& loop, std::function<void()> wake)
      : timer_(loop), state_(std::make_shared<State>(State{0, std::move(wake)})) {}
  ~SteadyAlarm() override { ++state_->aim; }

  void set(Duration deadline) override {
    // monotonic() reads the steady clock, so a deadline is a steady-clock time point as it stands.
    timer_.expires_at(std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(deadline)));
    const uint64_t aim = ++state_->aim;
    timer_.async_wait([state = state_, aim](const asio::error_code& ec) {
      if (ec || state->aim != aim) return;
      state->wake();
    });
  }

  void clear() override {
    ++state_->aim;
    timer_.cancel();
  }

 private:
  struct State {
    uint64_t aim;
    std::function<void()> wake;
  };
  asio::steady_timer timer_;
  std::shared_ptr<State> state_;
};

}  // namespace

Duration SystemClock::monotonic() const {
  return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
}

WallTime SystemClock::wallNow() const { return std::chrono::system_clock::now(); }

std::string SystemClock::timeZone() const { return {}; }

Duration SystemClock::uptime() const {
  timespec ts{};
  ::clock_gettime(CLOCK_BOOTTIME, &ts);
  return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

std::unique_ptr<Alarm> SystemClock::createAlarm(asio::io_context& loop, std::function<void()> wake) {
  return std::make_unique<SteadyAlarm>(loop, std::move(wake));
}

// An alarm that rings only when its ManualClock is advanced past its time. It outlives its clock
// safely: a clock that goes first leaves it detached, and a detached alarm never rings.
class ManualClock::ManualAlarm final : public Alarm {
 public:
  ManualAlarm(ManualClock* clock, asio::io_context& loop, std::function<void()> wake)
      : clock_(clock), loop_(loop), wake_(std::move(wake)) {
    clock_->alarms_.push_back(this);
  }
  ~ManualAlarm() override {
    if (clock_) std::erase(clock_->alarms_, this);
  }

  void set(Duration deadline) override { deadline_ = deadline; }
  void clear() override { deadline_.reset(); }

 private:
  friend class ManualClock;
  ManualClock* clock_;
  asio::io_context& loop_;
  std::function<void()> wake_;
  std::optional<Duration> deadline_;
};

ManualClock::ManualClock()
    // A fixed, readable start: 2026-01-05 09:00:00 UTC, a Monday.
    : wall_(std::chrono::sys_days{std::chrono::year{2026} / 1 / 5} + std::chrono::hours{9}) {}

ManualClock::~ManualClock() {
  for (ManualAlarm* alarm : alarms_) alarm->clock_ = nullptr;
}

std::unique_ptr<Alarm> ManualClock::createAlarm(asio::io_context& loop, std::function<void()> wake) {
  return std::make_unique<ManualAlarm>(this, loop, std::move(wake));
}

void ManualClock::step(Duration d) {
  monotonic_ += d;
  wall_ += std::chrono::duration_cast<WallTime::duration>(d);
  uptime_ += d;
}

void ManualClock::runReadyWork() {
  // Work may end an alarm (and with it its loop), so each loop is looked up again before it runs.
  std::vector<asio::io_context*> loops;
  for (ManualAlarm* alarm : alarms_) {
    if (std::find(loops.begin(), loops.end(), &alarm->loop_) == loops.end()) loops.push_back(&alarm->loop_);
  }
  for (asio::io_context* loop : loops) {
    const bool stillHere =
        std::any_of(alarms_.begin(), alarms_.end(), [&](ManualAlarm* a) { return &a->loop_ == loop; });
    if (!stillHere) continue;
    if (loop->stopped()) loop->restart();
    loop->poll();
  }
}

void ManualClock::advance(Duration d) {
  const Duration target = monotonic_ + std::max(d, Duration::zero());
  runReadyWork();
  for (;;) {
    // The earliest alarm due by the target; the first made wins a tie.
    ManualAlarm* next = nullptr;
    for (ManualAlarm* alarm : alarms_) {
      if (alarm->deadline_ && *alarm->deadline_ <= target && (!next || *alarm->deadline_ < *next->deadline_)) {
        next = alarm;
      }
    }
    if (next == nullptr) break;
    if (*next->deadline_ > monotonic_) step(*next->deadline_ - monotonic_);
    next->deadline_.reset();
    auto wake = next->wake_;  // the call may end the alarm itself
    wake();
    runReadyWork();
  }
  if (target > monotonic_) step(target - monotonic_);
  runReadyWork();
}

namespace {

// The whole-second range a WallTime can hold, with a margin.
constexpr int64_t kWallLimitSeconds =
    std::chrono::duration_cast<std::chrono::seconds>(WallTime::duration::max()).count() - 1;

}  // namespace

double secondsSinceReferenceDate(WallTime t) {
  return std::chrono::duration<double>(t.time_since_epoch()).count() -
         static_cast<double>(kSecondsFrom1970ToReferenceDate);
}

WallTime wallTimeFromSeconds(int64_t seconds) {
  seconds = std::clamp(seconds, -kWallLimitSeconds, kWallLimitSeconds);
  return WallTime(std::chrono::duration_cast<WallTime::duration>(std::chrono::seconds(seconds)));
}

WallTime wallTimeFromMilliseconds(double milliseconds) {
  constexpr double limit = static_cast<double>(kWallLimitSeconds) * 1000.0;
  if (!(milliseconds == milliseconds)) milliseconds = 0;  // NaN
  milliseconds = std::clamp(milliseconds, -limit, limit);
  return WallTime(
      std::chrono::duration_cast<WallTime::duration>(std::chrono::milliseconds(static_cast<int64_t>(milliseconds))));
}

namespace {
SystemClock& systemClock() {
  static SystemClock instance;
  return instance;
}
Clock* g_clock = nullptr;
uint64_t g_clockGeneration = 0;
}  // namespace

Clock& clock() { return g_clock ? *g_clock : systemClock(); }

void setClock(Clock* c) {
  g_clock = c;
  ++g_clockGeneration;
}

uint64_t clockGeneration() { return g_clockGeneration; }

}  // namespace platform
