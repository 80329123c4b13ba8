#pragma once

// The system's login manager (org.freedesktop.login1) of the test's own, on a private bus, served from
// a thread of its own: it answers Inhibit as the login manager does, with the writing end of a pipe
// whose lock lasts until every copy of that end is closed, and keeps the reading ends, so a test sees
// which inhibitors were taken and whether each is still held. It announces that the computer is
// about to power off (PrepareForShutdown) when the test says so.
//
//   room::test::PrivateSessionBus bus;                      // the test's system bus
//   room::test::FakeLoginManager logind(bus.address());
//   ... the program under test runs with DBUS_SYSTEM_BUS_ADDRESS = bus.address() ...
//   logind.inhibitors()[0].why; logind.held(0);
//   logind.announceShutdown();          // the computer is about to power off
//   room::test::forgeShutdownNotice(bus.address());  // another account says the same, to all and to each

#include <fcntl.h>
#include <poll.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/private_bus_service.h"

namespace room::test {

class FakeLoginManager {
 public:
  struct Inhibitor {
    std::string what, who, why, mode;
    int readEnd = -1;
  };

  explicit FakeLoginManager(const std::string& address)
      : service_(address, "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                 kVtable, this, [this](sd_bus* bus) {
                   if (toAnnounce_.exchange(false)) {
                     sd_bus_emit_signal(bus, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                        "PrepareForShutdown", "b", 1);
                     sd_bus_flush(bus);
                     ++announced_;
                   }
                 }) {}
  ~FakeLoginManager() {
    service_.stop();
    for (const Inhibitor& i : inhibitors_) ::close(i.readEnd);
  }
  bool ready() const { return service_.ready(); }
  std::vector<Inhibitor> inhibitors() {
    std::lock_guard lock(mutex_);
    return inhibitors_;
  }
  void announceShutdown() { toAnnounce_ = true; }
  int announced() const { return announced_; }
  // Whether the i-th inhibitor is still held: some copy of its writing end is open.
  bool held(size_t i) {
    std::lock_guard lock(mutex_);
    if (i >= inhibitors_.size()) return false;
    pollfd p{inhibitors_[i].readEnd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 0;
  }

 private:
  static int inhibit(sd_bus_message* m, void* data, sd_bus_error*) {
    auto* self = static_cast<FakeLoginManager*>(data);
    const char* what = nullptr;
    const char* who = nullptr;
    const char* why = nullptr;
    const char* mode = nullptr;
    if (sd_bus_message_read(m, "ssss", &what, &who, &why, &mode) < 0) return -EINVAL;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return -errno;
    {
      // Kept before the answer goes: whoever hears the answer finds the inhibitor listed.
      std::lock_guard lock(self->mutex_);
      self->inhibitors_.push_back({what, who, why, mode, ends[0]});
    }
    // The answer carries a copy of the writing end; the manager keeps none of its own.
    const int r = sd_bus_reply_method_return(m, "h", ends[1]);
    ::close(ends[1]);
    return r;
  }
  static constexpr sd_bus_vtable kVtable[] = {
      SD_BUS_VTABLE_START(0), SD_BUS_METHOD("Inhibit", "ssss", "h", inhibit, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_VTABLE_END};

  std::mutex mutex_;
  std::vector<Inhibitor> inhibitors_;
  std::atomic<bool> toAnnounce_{false};
  std::atomic<int> announced_{0};
  // Last: its thread ends before the state above goes.
  PrivateBusService service_;
};

// Sends the login manager's power-off notice as another connection of the bus would: once to every
// listener and once straight to each connection on the bus, as any account may. Answers how many
// connections it was sent to straight, or -1 when the bus could not be reached.
inline int forgeShutdownNotice(const std::string& address) {
  sd_bus* bus = nullptr;
  auto notice = [&](const char* destination) {
    sd_bus_message* m = nullptr;
    bool sent = sd_bus_message_new_signal(bus, &m, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                          "PrepareForShutdown") >= 0 &&
                (!destination || sd_bus_message_set_destination(m, destination) >= 0) &&
                sd_bus_message_append(m, "b", 1) >= 0 && sd_bus_send(bus, m, nullptr) >= 0;
    sd_bus_message_unref(m);
    return sent;
  };
  int directed = -1;
  if (sd_bus_new(&bus) >= 0 && sd_bus_set_address(bus, address.c_str()) >= 0 && sd_bus_set_bus_client(bus, 1) >= 0 &&
      sd_bus_start(bus) >= 0 && notice(nullptr)) {
    char** names = nullptr;
    if (sd_bus_list_names(bus, &names, nullptr) >= 0) {
      directed = 0;
      const char* self = nullptr;
      sd_bus_get_unique_name(bus, &self);
      for (char** n = names; n && *n; ++n) {
        if ((*n)[0] == ':' && (!self || std::string(*n) != self) && notice(*n)) ++directed;
        std::free(*n);
      }
      std::free(names);
    }
    sd_bus_flush(bus);
  }
  sd_bus_flush_close_unref(bus);
  return directed;
}

}  // namespace room::test
