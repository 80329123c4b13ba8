#include "platform/foundation/system_power_watch.h"

#include <systemd/sd-bus.h>

#include <asio/posix/stream_descriptor.hpp>
#include <chrono>
#include <cstring>
#include <string>

#include "platform/foundation/clock.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/process_activity.h"

namespace platform {

// The connection and its wait live here, so a wait that completes after stop() finds the state gone
// instead of the watch.
struct SystemPowerWatch::State {
  explicit State(asio::io_context& io) : descriptor(io) {}
  ~State() {
    if (descriptor.is_open()) descriptor.release();  // the connection owns the descriptor
    sd_bus_slot_unref(slot);
    sd_bus_slot_unref(ownerSlot);
    sd_bus_slot_unref(ownerQuery);
    sd_bus_flush_close_unref(bus);
  }
  sd_bus* bus = nullptr;
  sd_bus_slot* slot = nullptr;
  sd_bus_slot* ownerSlot = nullptr;   // the login manager's name changing hands
  sd_bus_slot* ownerQuery = nullptr;  // who holds the name as the watch starts
  asio::posix::stream_descriptor descriptor;
  // The unique name (":1.N") of the login manager's connection; empty while no one holds its name.
  std::string owner;
  // The ignored notices' lines: at most kRefusalLines in a second, the rest counted into the next line.
  Duration refusalSecond{};
  int refusalLines = 0;
  int64_t unsaidRefusals = 0;
};

namespace {

constexpr std::chrono::microseconds kBusAnswerTimeout{500'000};
constexpr const char* kLoginManager = "org.freedesktop.login1";
constexpr const char* kBusDriver = "org.freedesktop.DBus";
constexpr int kRefusalLines = 3;

// Says that a notice was ignored, a few times a second at most: any account on the bus can send
// notices as fast as it likes.
void sayIgnored(SystemPowerWatch::State& state, const char* sender, const char* why) {
  const Duration now = clock().monotonic();
  if (state.refusalLines == 0 || now - state.refusalSecond >= std::chrono::seconds(1)) {
    state.refusalSecond = now;
    state.refusalLines = 0;
  }
  if (state.refusalLines >= kRefusalLines) {
    ++state.unsaidRefusals;
    return;
  }
  ++state.refusalLines;
  // The bus checks every sender's name (letters, digits, "_", "-", "." and ":") before it passes a
  // message on, so it is written as it came.
  std::string line = std::string("[SystemPowerWatch] a power-off notice from ") + (sender ? sender : "no sender") +
                     " is ignored: " + why;
  if (state.unsaidRefusals > 0) line += " (and " + std::to_string(state.unsaidRefusals) + " more before it)";
  state.unsaidRefusals = 0;
  ProcessActivity::systemLog(line);
}

// Whether the message comes from the bus itself, which alone tells who holds a name.
bool fromBusDriver(sd_bus_message* message) {
  const char* sender = sd_bus_message_get_sender(message);
  return sender && std::strcmp(sender, kBusDriver) == 0;
}

int onOwnerAnswer(sd_bus_message* reply, void* data, sd_bus_error*) {
  auto* state = static_cast<SystemPowerWatch::State*>(data);
  if (!fromBusDriver(reply)) return 0;
  if (sd_bus_message_is_method_error(reply, nullptr)) {
    // No one holds the name yet; a later owner is told by NameOwnerChanged. Another error (the bus
    // did not answer in time) leaves what NameOwnerChanged may have told meanwhile.
    if (sd_bus_message_is_method_error(reply, "org.freedesktop.DBus.Error.NameHasNoOwner")) state->owner.clear();
    return 0;
  }
  const char* owner = nullptr;
  if (sd_bus_message_read(reply, "s", &owner) >= 0 && owner) state->owner = owner;
  return 0;
}

int onOwnerChanged(sd_bus_message* message, void* data, sd_bus_error*) {
  auto* state = static_cast<SystemPowerWatch::State*>(data);
  // Only the bus's own broadcast tells: anyone can send a signal of that name straight to us.
  if (!fromBusDriver(message) || sd_bus_message_get_destination(message) != nullptr) return 0;
  const char* name = nullptr;
  const char* before = nullptr;
  const char* after = nullptr;
  if (sd_bus_message_read(message, "sss", &name, &before, &after) < 0 || !name || !after) return 0;
  if (std::strcmp(name, kLoginManager) == 0) state->owner = after;
  return 0;
}

int onPrepareForShutdown(sd_bus_message* message, void* data, sd_bus_error*) {
  auto* state = static_cast<SystemPowerWatch::State*>(data);
  // The bus hands a signal sent straight to this connection over whatever the subscription's sender
  // says, and every account may send one: only the login manager's broadcast counts.
  const char* sender = sd_bus_message_get_sender(message);
  if (sd_bus_message_get_destination(message) != nullptr) {
    sayIgnored(*state, sender, "it was sent to this program alone, the login manager announces to all");
    return 0;
  }
  if (!sender || state->owner.empty() || state->owner != sender) {
    sayIgnored(*state, sender, "it does not come from the login manager");
    return 0;
  }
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
  // Who holds the login manager's name: followed from now on, then asked, so no change falls between
  // the answer and the subscription (the bus sends the answer after every change it told before).
  if (sd_bus_add_match(state->bus, &state->ownerSlot,
                       "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
                       "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='org.freedesktop.login1'",
                       onOwnerChanged, state.get()) < 0 ||
      sd_bus_call_method_async(state->bus, &state->ownerQuery, kBusDriver, "/org/freedesktop/DBus", kBusDriver,
                               "GetNameOwner", onOwnerAnswer, state.get(), "s", kLoginManager) < 0) {
    return false;
  }
  if (sd_bus_match_signal(state->bus, &state->slot, kLoginManager, "/org/freedesktop/login1",
                          "org.freedesktop.login1.Manager", "PrepareForShutdown", onPrepareForShutdown,
                          state.get()) < 0) {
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
