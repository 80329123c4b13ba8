/*
 * Answers the desktop's screen-saver interface on the session bus when no other program owns its
 * name. startWhereMissing() connects, registers the methods and claims the name, then hands the
 * bus to a thread that processes calls until the service is destroyed. Callers' holds live in a
 * map from cookie to application name. A mutex guards that map, as the bus thread changes it while
 * holds() may read it from another.
 */
#include "host/screen_saver_service.h"

#include <systemd/sd-bus.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"

namespace host {

namespace {

constexpr const char* kName = "org.freedesktop.ScreenSaver";
constexpr const char* kPath = "/org/freedesktop/ScreenSaver";
constexpr const char* kInterface = "org.freedesktop.ScreenSaver";
// How long the thread waits on the bus at a time before it looks whether it is to stop.
constexpr uint64_t kWaitMicroseconds = 250'000;
// Texts of the callers are logged at most this long.
constexpr size_t kTextBytes = 200;

#define SAVER_LOG LOG_INFO_LINE << "[ViroDizazare screen saver] "

}  // namespace

struct ScreenSaverService::State {
  // The order matters: the thread uses the bus until it is joined, so the bus is closed only
  // afterwards. The join may take one wait, about a quarter of a second. When the start failed
  // there is no thread to join, and sd-bus accepts a null bus here.
  ~State() {
    stop = true;
    if (thread.joinable()) thread.join();
    sd_bus_flush_close_unref(bus);
  }

  // Runs on the bus thread, from sd_bus_process(). The two strings belong to the message, so the
  // name is copied into the map. sd_bus_error_set() returns a negative errno, which sd-bus turns
  // into an error reply to the caller.
  static int inhibit(sd_bus_message* m, void* data, sd_bus_error* error) {
    auto* self = static_cast<State*>(data);
    const char* application = nullptr;
    const char* reason = nullptr;
    if (sd_bus_message_read(m, "ss", &application, &reason) < 0) {
      return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, "Inhibit takes an application and a reason");
    }
    std::lock_guard lock(self->mutex);
    if (self->held.size() >= kMaxHolds) {
      // Logged once per full spell: the flag stays set through further refusals until a release
      // clears it, so a caller that keeps asking cannot flood the log.
      if (!std::exchange(self->saidFull, true)) {
        LOG_WARNING_LINE << "[ViroDizazare screen saver] refused a hold while " << kMaxHolds << " are held";
      }
      return sd_bus_error_set(error, SD_BUS_ERROR_LIMITS_EXCEEDED, "too many holds");
    }
    // The first hold gets cookie 1. After 4294967295 the counter wraps to 0 and is stepped on to
    // 1.
    if (++self->next == 0) ++self->next;  // 0 is no cookie
    const uint32_t cookie = self->next;
    self->held.emplace(cookie, platform::printableText(application ? application : "", kTextBytes));
    SAVER_LOG << "display sleep held for " << self->held[cookie] << " ("
              << platform::printableText(reason ? reason : "", kTextBytes) << "), cookie " << cookie << ", "
              << self->held.size() << " held";
    return sd_bus_reply_method_return(m, "u", cookie);
  }

  static int uninhibit(sd_bus_message* m, void* data, sd_bus_error* error) {
    auto* self = static_cast<State*>(data);
    uint32_t cookie = 0;
    if (sd_bus_message_read(m, "u", &cookie) < 0) {
      return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, "UnInhibit takes a cookie");
    }
    std::lock_guard lock(self->mutex);
    const auto it = self->held.find(cookie);
    if (it == self->held.end()) {
      SAVER_LOG << "release of cookie " << cookie << " refused: no such hold";
      return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, "no such cookie");
    }
    // Logged before the erase, as the name is read from the entry; hence the size less one, so
    // releasing one of three holds logs 2.
    SAVER_LOG << "display sleep released by " << it->second << ", cookie " << cookie << ", " << self->held.size() - 1
              << " held";
    self->held.erase(it);
    self->saidFull = false;
    return sd_bus_reply_method_return(m, "");
  }

  // The screen saver this service answers for never shows.
  static int getActive(sd_bus_message* m, void*, sd_bus_error*) { return sd_bus_reply_method_return(m, "b", 0); }
  static int simulateUserActivity(sd_bus_message* m, void*, sd_bus_error*) { return sd_bus_reply_method_return(m, ""); }

  // The signatures must match what the handlers read and reply: "ss" in and "u" out for Inhibit.
  // sd-bus keeps a pointer to this table rather than a copy, so it has to be static.
  static constexpr sd_bus_vtable kVtable[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_METHOD("Inhibit", "ss", "u", inhibit, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("UnInhibit", "u", "", uninhibit, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("GetActive", "", "b", getActive, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("SimulateUserActivity", "", "", simulateUserActivity, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_VTABLE_END};

  void serve() {
    while (!stop) {
      const int r = sd_bus_process(bus, nullptr);
      // A positive result means something was processed and more may be queued, so it tries again
      // before waiting. Only 0 leads to the wait, whose limit lets the loop notice stop on a quiet
      // bus.
      if (r > 0) continue;
      if (r < 0) {
        LOG_WARNING_LINE << "[ViroDizazare screen saver] the bus went: " << std::strerror(-r)
                         << "; the stand-in serves no more";
        // Only the thread ends here; the holds stay in the map, and holds() goes on counting them.
        return;
      }
      sd_bus_wait(bus, kWaitMicroseconds);
    }
  }

  // Used by the starting thread until the bus thread runs, then by that thread alone until it is
  // joined.
  sd_bus* bus = nullptr;
  mutable std::mutex mutex;
  std::map<uint32_t, std::string> held;  // cookie -> the application that holds it
  uint32_t next = 0;
  bool saidFull = false;
  std::atomic<bool> stop{false};
  std::thread thread;
};

std::unique_ptr<ScreenSaverService> ScreenSaverService::startWhereMissing(const std::string& address) {
  auto state = std::make_unique<State>();
  int r = 0;
  if (address.empty()) {
    r = sd_bus_open_user(&state->bus);
  } else {
    r = sd_bus_new(&state->bus);
    if (r >= 0) r = sd_bus_set_address(state->bus, address.c_str());
    // Marks the connection as one to a bus daemon, so that starting it does the bus greeting; it
    // must be set before the start.
    if (r >= 0) r = sd_bus_set_bus_client(state->bus, 1);
    if (r >= 0) r = sd_bus_start(state->bus);
  }
  if (r < 0) {
    SAVER_LOG << "no session bus (" << std::strerror(-r) << "): display sleep cannot be held";
    return nullptr;
  }
  // The object is registered before the name is claimed, so whoever finds the name finds the
  // methods too. The state's address goes to the handlers as their data; it lives on the heap and
  // stays put when its owner is moved.
  r = sd_bus_add_object_vtable(state->bus, nullptr, kPath, kInterface, State::kVtable, state.get());
  // With no flags the request neither queues nor replaces an owner: a name already taken comes
  // back as -EEXIST.
  if (r >= 0) r = sd_bus_request_name(state->bus, kName, 0);
  if (r == -EEXIST || r == -EALREADY) {
    SAVER_LOG << "the desktop's own screen-saver service answers on the session bus";
    return nullptr;
  }
  if (r < 0) {
    LOG_WARNING_LINE << "[ViroDizazare screen saver] cannot serve " << kName << ": " << std::strerror(-r);
    return nullptr;
  }
  SAVER_LOG << "the session bus has no screen-saver service: the host serves " << kName;
  // The thread gets the plain pointer, as state itself is moved into the service below; the join
  // in ~State keeps the object alive for as long as the thread runs.
  State* serving = state.get();
  state->thread = std::thread([serving] { serving->serve(); });
  return std::unique_ptr<ScreenSaverService>(new ScreenSaverService(std::move(state)));
}

ScreenSaverService::ScreenSaverService(std::unique_ptr<State> state) : state_(std::move(state)) {}

ScreenSaverService::~ScreenSaverService() = default;

size_t ScreenSaverService::holds() const {
  std::lock_guard lock(state_->mutex);
  return state_->held.size();
}

}  // namespace host
