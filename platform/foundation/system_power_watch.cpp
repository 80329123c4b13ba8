#include "platform/foundation/system_power_watch.h"

#include <systemd/sd-bus.h>

#include <asio/posix/stream_descriptor.hpp>
#include <chrono>

#include "platform/foundation/main_queue.h"
#include "platform/foundation/notification_center.h"

namespace platform {

// The connection and its wait live here, so a wait that completes after stop() finds the state gone
// instead of the watch.
struct SystemPowerWatch::State {
  explicit State(asio::io_context& io) : descriptor(io) {}
  ~State() {
    if (descriptor.is_open()) descriptor.release();  // the connection owns the descriptor
    sd_bus_slot_unref(slot);
    sd_bus_flush_close_unref(bus);
  }
  sd_bus* bus = nullptr;
  sd_bus_slot* slot = nullptr;
  asio::posix::stream_descriptor descriptor;
};

namespace {

constexpr std::chrono::microseconds kBusAnswerTimeout{500'000};

int onPrepareForShutdown(sd_bus_message* message, void*, sd_bus_error*) {
  int starting = 0;
  if (sd_bus_message_read(message, "b", &starting) < 0 || !starting) return 0;
  // Posted after the bus is read: an observer may end the watch, or the process.
  mainQueue().post([] { NotificationCenter::defaultCenter().post(kWorkspaceWillPowerOffNotification); });
  return 0;
}

// Reads what the bus has (the signals call onPrepareForShutdown), then waits for more.
void readBus(const std::shared_ptr<SystemPowerWatch::State>& state) {
  for (;;) {
    const int r = sd_bus_process(state->bus, nullptr);
    if (r < 0) return;  // the connection is gone: nothing more comes
    if (r == 0) break;
  }
  std::weak_ptr<SystemPowerWatch::State> weak = state;
  state->descriptor.async_wait(asio::posix::stream_descriptor::wait_read, [weak](const asio::error_code& ec) {
    auto s = weak.lock();
    if (ec || !s) return;
    readBus(s);
  });
}

}  // namespace

SystemPowerWatch::SystemPowerWatch() = default;

SystemPowerWatch::~SystemPowerWatch() { stop(); }

bool SystemPowerWatch::start() {
  stop();
  auto state = std::make_shared<State>(mainQueue().io());
  if (sd_bus_open_system(&state->bus) < 0) return false;
  // The subscription is answered while the room starts, on the main thread: a bus that does not answer
  // soon is given up rather than waited for.
  sd_bus_set_method_call_timeout(state->bus, kBusAnswerTimeout.count());
  if (sd_bus_match_signal(state->bus, &state->slot, "org.freedesktop.login1", "/org/freedesktop/login1",
                          "org.freedesktop.login1.Manager", "PrepareForShutdown", onPrepareForShutdown, nullptr) < 0) {
    return false;
  }
  const int fd = sd_bus_get_fd(state->bus);
  if (fd < 0) return false;
  state->descriptor.assign(fd);
  readBus(state);
  state_ = std::move(state);
  return true;
}

void SystemPowerWatch::stop() { state_.reset(); }

}  // namespace platform
