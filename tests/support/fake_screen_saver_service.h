#pragma once

// The desktop's screen-saver service (org.freedesktop.ScreenSaver) of the test's own, on a private
// bus, served from a thread of its own: it hands out cookies, remembers which inhibitions are held,
// whether the screen saver shows and how often a person's activity was simulated, and announces a
// start or stop (ActiveChanged) when the test says the screen saver starts or stops.
//
//   room::test::PrivateSessionBus bus;
//   room::test::FakeScreenSaverService service(bus.address());
//   service.announce(true);          // the screen saver starts

#include <systemd/sd-bus.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace room::test {

class FakeScreenSaverService {
 public:
  explicit FakeScreenSaverService(const std::string& address) {
    if (sd_bus_new(&bus_) < 0 || sd_bus_set_address(bus_, address.c_str()) < 0 || sd_bus_set_bus_client(bus_, 1) < 0 ||
        sd_bus_start(bus_) < 0) {
      return;
    }
    if (sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", kVtable,
                                 this) < 0 ||
        sd_bus_request_name(bus_, "org.freedesktop.ScreenSaver", 0) < 0) {
      return;
    }
    ready_ = true;
    thread_ = std::thread([this] {
      while (!stop_) {
        // The bus belongs to this thread: announcements the test asks for go out from here.
        if (const int pending = toAnnounce_.exchange(-1); pending >= 0) {
          sd_bus_emit_signal(bus_, "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged", "b",
                             pending);
          sd_bus_flush(bus_);
          ++announced_;
        }
        int r = sd_bus_process(bus_, nullptr);
        if (r > 0) continue;
        sd_bus_wait(bus_, 20'000);
      }
    });
  }
  ~FakeScreenSaverService() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    sd_bus_flush_close_unref(bus_);
  }
  bool ready() const { return ready_; }
  std::set<uint32_t> held() {
    std::lock_guard lock(mutex_);
    return held_;
  }
  void setActive(bool active) { active_ = active; }
  // The screen saver starts or stops, and the service announces it (ActiveChanged).
  void announce(bool active) {
    active_ = active;
    toAnnounce_ = active ? 1 : 0;
  }
  bool active() const { return active_; }
  // How many announcements went out on the bus.
  int announced() const { return announced_; }
  int activity() const { return activity_; }

 private:
  static int inhibit(sd_bus_message* m, void* data, sd_bus_error*) {
    auto* self = static_cast<FakeScreenSaverService*>(data);
    const char* app = nullptr;
    const char* reason = nullptr;
    if (sd_bus_message_read(m, "ss", &app, &reason) < 0) return -EINVAL;
    std::lock_guard lock(self->mutex_);
    const uint32_t cookie = ++self->next_;
    self->held_.insert(cookie);
    return sd_bus_reply_method_return(m, "u", cookie);
  }
  static int uninhibit(sd_bus_message* m, void* data, sd_bus_error* error) {
    auto* self = static_cast<FakeScreenSaverService*>(data);
    uint32_t cookie = 0;
    if (sd_bus_message_read(m, "u", &cookie) < 0) return -EINVAL;
    std::lock_guard lock(self->mutex_);
    if (self->held_.erase(cookie) == 0) {
      return sd_bus_error_set(error, "org.freedesktop.DBus.Error.InvalidArgs", "no such cookie");
    }
    return sd_bus_reply_method_return(m, "");
  }
  static int getActive(sd_bus_message* m, void* data, sd_bus_error*) {
    return sd_bus_reply_method_return(m, "b", static_cast<FakeScreenSaverService*>(data)->active_.load() ? 1 : 0);
  }
  static int simulate(sd_bus_message* m, void* data, sd_bus_error*) {
    auto* self = static_cast<FakeScreenSaverService*>(data);
    ++self->activity_;
    self->active_ = false;
    return sd_bus_reply_method_return(m, "");
  }
  static constexpr sd_bus_vtable kVtable[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_METHOD("Inhibit", "ss", "u", inhibit, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("UnInhibit", "u", "", uninhibit, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("GetActive", "", "b", getActive, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("SimulateUserActivity", "", "", simulate, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_VTABLE_END};

  sd_bus* bus_ = nullptr;
  bool ready_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::set<uint32_t> held_;
  uint32_t next_ = 0;
  std::atomic<bool> active_{false};
  std::atomic<int> activity_{0};
  std::atomic<int> toAnnounce_{-1};
  std::atomic<int> announced_{0};
};

}  // namespace room::test
