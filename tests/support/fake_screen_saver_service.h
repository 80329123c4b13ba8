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

#include "tests/support/private_bus_service.h"

namespace room::test {

class FakeScreenSaverService {
 public:
  explicit FakeScreenSaverService(const std::string& address)
      : service_(address, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
                 kVtable, this, [this](sd_bus* bus) {
                   if (const int pending = toAnnounce_.exchange(-1); pending >= 0) {
                     sd_bus_emit_signal(bus, "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
                                        "ActiveChanged", "b", pending);
                     sd_bus_flush(bus);
                     ++announced_;
                   }
                 }) {}
  bool ready() const { return service_.ready(); }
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

  std::mutex mutex_;
  std::set<uint32_t> held_;
  uint32_t next_ = 0;
  std::atomic<bool> active_{false};
  std::atomic<int> activity_{0};
  std::atomic<int> toAnnounce_{-1};
  std::atomic<int> announced_{0};
  // Last: its thread ends before the state above goes.
  PrivateBusService service_;
};

}  // namespace room::test
