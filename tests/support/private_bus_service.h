#pragma once

// A bus service of the test's own: it connects to a private bus, serves one object with the given method
// table, claims its well-known name and runs the bus from a thread of its own. Before it handles what has
// arrived, the thread calls eachTurn with the bus, so signals the test asks for go out from the thread that
// owns the bus. A fake holds it as its last member, so the thread has ended before the fake's own state goes.
//
//   PrivateBusService service_{address, "org.example.Name", "/org/example/Name", "org.example.Name", kVtable, this,
//                              [this](sd_bus* bus) { ... sd_bus_emit_signal(bus, ...) ... }};

#include <systemd/sd-bus.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace room::test {

class PrivateBusService {
 public:
  PrivateBusService(const std::string& address, const char* name, const char* path, const char* interface,
                    const sd_bus_vtable* vtable, void* userdata, std::function<void(sd_bus*)> eachTurn)
      : eachTurn_(std::move(eachTurn)) {
    if (sd_bus_new(&bus_) < 0 || sd_bus_set_address(bus_, address.c_str()) < 0 || sd_bus_set_bus_client(bus_, 1) < 0 ||
        sd_bus_start(bus_) < 0) {
      return;
    }
    if (sd_bus_add_object_vtable(bus_, nullptr, path, interface, vtable, userdata) < 0 ||
        sd_bus_request_name(bus_, name, 0) < 0) {
      return;
    }
    ready_ = true;
    thread_ = std::thread([this] {
      while (!stop_) {
        eachTurn_(bus_);
        if (sd_bus_process(bus_, nullptr) > 0) continue;
        sd_bus_wait(bus_, 20'000);
      }
    });
  }
  ~PrivateBusService() {
    stop();
    sd_bus_flush_close_unref(bus_);
  }
  PrivateBusService(const PrivateBusService&) = delete;
  PrivateBusService& operator=(const PrivateBusService&) = delete;

  // Whether the service claimed its name and serves.
  bool ready() const { return ready_; }
  // Ends the thread: no method is served after it. For a fake whose own clean-up must not meet a call.
  void stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::function<void(sd_bus*)> eachTurn_;
  sd_bus* bus_ = nullptr;
  bool ready_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace room::test
