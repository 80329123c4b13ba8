#include "platform/foundation/system_clock_watch.h"

#include <sys/inotify.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <asio/posix/stream_descriptor.hpp>
#include <cerrno>
#include <cstdint>

#include "platform/foundation/clock.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/notification_center.h"

namespace platform {

// The descriptors and their waits live here, so a wait that completes after stop() finds the state
// gone instead of the watch.
struct SystemClockWatch::State {
  explicit State(asio::io_context& io) : clockTimer(io), zoneFolder(io) {}
  asio::posix::stream_descriptor clockTimer;
  asio::posix::stream_descriptor zoneFolder;
  std::string zoneName;
  std::array<char, 4096> events{};
  uint64_t expirations = 0;
};

namespace {

constexpr const char* kMachineZoneFile = "/etc/localtime";

// A timer set far ahead on the real-time clock, cancelled by the kernel when that clock is set.
bool armClockTimer(int fd) {
  itimerspec far{};
  far.it_value.tv_sec = INT32_MAX;
  return ::timerfd_settime(fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &far, nullptr) == 0;
}

void waitForClock(const std::shared_ptr<SystemClockWatch::State>& state);
void waitForZone(const std::shared_ptr<SystemClockWatch::State>& state);

}  // namespace

SystemClockWatch::SystemClockWatch() = default;

SystemClockWatch::~SystemClockWatch() { stop(); }

bool SystemClockWatch::start(const std::string& zoneFile) {
  stop();
  state_ = std::make_shared<State>(mainQueue().io());
  // A clock of the process's own (a test's manual clock) moves only when its owner moves it: the
  // machine's clock being set, or the machine's zone changing, is none of its business. Every other
  // clock reads the machine's (the host's adds only the time a scenario lets pass).
  const Clock& processClock = clock();
  const bool watchClock = dynamic_cast<const ManualClock*>(&processClock) == nullptr;
  const bool watchZone = !zoneFile.empty() || (watchClock && processClock.timeZone().empty());
  if (!watchClock && !watchZone) return true;  // nothing to watch is no failure
  bool watching = false;
  const int timer = watchClock ? ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC) : -1;
  if (timer >= 0 && armClockTimer(timer)) {
    state_->clockTimer.assign(timer);
    waitForClock(state_);
    watching = true;
  } else if (timer >= 0) {
    ::close(timer);
  }
  if (!watchZone) return watching;
  const std::string zonePath = zoneFile.empty() ? std::string(kMachineZoneFile) : zoneFile;
  const size_t slash = zonePath.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : zonePath.substr(0, slash);
  state_->zoneName = slash == std::string::npos ? zonePath : zonePath.substr(slash + 1);
  const int notify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (notify >= 0 && ::inotify_add_watch(notify, folder.c_str(),
                                         IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_ATTRIB) >= 0) {
    state_->zoneFolder.assign(notify);
    waitForZone(state_);
    watching = true;
  } else if (notify >= 0) {
    ::close(notify);
  }
  return watching;
}

void SystemClockWatch::stop() {
  if (!state_) return;
  asio::error_code ignored;
  state_->clockTimer.close(ignored);
  state_->zoneFolder.close(ignored);
  state_.reset();
}

namespace {

void waitForClock(const std::shared_ptr<SystemClockWatch::State>& state) {
  std::weak_ptr<SystemClockWatch::State> weak = state;
  state->clockTimer.async_wait(asio::posix::stream_descriptor::wait_read, [weak](const asio::error_code& ec) {
    auto s = weak.lock();
    if (ec || !s || !s->clockTimer.is_open()) return;
    const int fd = s->clockTimer.native_handle();
    // A set clock makes the read fail with ECANCELED; the timer must then be armed again.
    const ssize_t n = ::read(fd, &s->expirations, sizeof s->expirations);
    if (n < 0 && errno == ECANCELED) {
      armClockTimer(fd);
      NotificationCenter::defaultCenter().post(kSystemClockDidChangeNotification);
    } else if (n < 0 && errno != EAGAIN) {
      return;  // the watch is broken; stop listening rather than spin
    }
    if (weak.lock()) waitForClock(s);
  });
}

void waitForZone(const std::shared_ptr<SystemClockWatch::State>& state) {
  std::weak_ptr<SystemClockWatch::State> weak = state;
  state->zoneFolder.async_wait(asio::posix::stream_descriptor::wait_read, [weak](const asio::error_code& ec) {
    auto s = weak.lock();
    if (ec || !s || !s->zoneFolder.is_open()) return;
    bool changed = false;
    for (;;) {
      const ssize_t n = ::read(s->zoneFolder.native_handle(), s->events.data(), s->events.size());
      if (n <= 0) {
        if (n < 0 && errno != EAGAIN) return;
        break;
      }
      for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(s->events.data() + at);
        if (event->len > 0 && s->zoneName == event->name) changed = true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    if (changed) {
      // The C library reads the zone again only when told to.
      ::tzset();
      NotificationCenter::defaultCenter().post(kSystemTimeZoneDidChangeNotification);
    }
    if (weak.lock()) waitForZone(s);
  });
}

}  // namespace

}  // namespace platform
