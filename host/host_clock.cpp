#include "host/host_clock.h"

#include <algorithm>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <optional>

namespace host {

// An Asio timer on its loop, aimed at the steady-clock moment that corresponds to its deadline on the
// host's clock. When time passes, the clock has each alarm aim itself again on its own loop, so one
// whose deadline now lies behind rings at the loop's next turn. A wake-up that completes after a
// newer aim (or after the alarm is gone) is ignored.
class HostClock::HostAlarm final : public platform::Alarm {
 public:
  HostAlarm(HostClock& clock, asio::io_context& loop, std::function<void()> wake)
      : clock_(clock), loop_(loop), state_(std::make_shared<State>(loop, std::move(wake))) {
    const std::lock_guard lock(clock_.alarmsMutex_);
    clock_.alarms_.push_back(this);
  }
  ~HostAlarm() override {
    {
      const std::lock_guard lock(clock_.alarmsMutex_);
      std::erase(clock_.alarms_, this);
    }
    state_->deadline.reset();
    ++state_->aim;
    state_->timer.cancel();
  }

  void set(platform::Duration deadline) override {
    state_->deadline = deadline;
    aim(state_, clock_.passed());
  }

  void clear() override {
    state_->deadline.reset();
    ++state_->aim;
    state_->timer.cancel();
  }

  // Called with the clock's alarms locked: the alarm is alive, and so is its loop.
  void timePassed() {
    asio::post(loop_, [weak = std::weak_ptr<State>(state_), &clock = clock_] {
      if (auto state = weak.lock(); state && state->deadline) aim(state, clock.passed());
    });
  }

 private:
  struct State {
    State(asio::io_context& loop, std::function<void()> w) : timer(loop), wake(std::move(w)) {}
    asio::steady_timer timer;
    uint64_t aim = 0;
    std::optional<platform::Duration> deadline;
    std::function<void()> wake;
  };

  static void aim(const std::shared_ptr<State>& state, platform::Duration passed) {
    // The system's monotonic clock reads the steady clock, so the deadline less the time that passed
    // at once is a steady-clock moment.
    const platform::Duration steady = *state->deadline - passed;
    state->timer.expires_at(
        std::chrono::steady_clock::time_point(std::chrono::duration_cast<std::chrono::steady_clock::duration>(steady)));
    const uint64_t aim = ++state->aim;
    state->timer.async_wait([state, aim](const asio::error_code& ec) {
      if (ec || state->aim != aim) return;
      state->deadline.reset();
      state->wake();
    });
  }

  HostClock& clock_;
  asio::io_context& loop_;
  std::shared_ptr<State> state_;
};

HostClock::HostClock() = default;

HostClock::~HostClock() = default;

std::unique_ptr<platform::Alarm> HostClock::createAlarm(asio::io_context& loop, std::function<void()> wake) {
  return std::make_unique<HostAlarm>(*this, loop, std::move(wake));
}

void HostClock::sleptFor(platform::Duration d) {
  if (d > platform::Duration::zero()) sleptNs_.fetch_add(d.count(), std::memory_order_acq_rel);
}

void HostClock::timePassed(platform::Duration d) {
  if (d <= platform::Duration::zero()) return;
  passedNs_.fetch_add(d.count(), std::memory_order_acq_rel);
  const std::lock_guard lock(alarmsMutex_);
  for (HostAlarm* alarm : alarms_) alarm->timePassed();
}

}  // namespace host
