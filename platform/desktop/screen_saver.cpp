#include "platform/desktop/screen_saver.h"

#include <systemd/sd-bus.h>

#include <set>
#include <string>

#include "platform/commonkit/logging.h"

namespace platform {

namespace {

constexpr const char* kService = "org.freedesktop.ScreenSaver";
constexpr const char* kPath = "/org/freedesktop/ScreenSaver";
constexpr const char* kInterface = "org.freedesktop.ScreenSaver";

class BusScreenSaver final : public ScreenSaver {
 public:
  explicit BusScreenSaver(std::string address) : address_(std::move(address)) {}
  ~BusScreenSaver() override { sd_bus_flush_close_unref(bus_); }

  std::optional<uint32_t> inhibit(const std::string& application, const std::string& reason) override {
    sd_bus_message* reply = call("Inhibit", "ss", application.c_str(), reason.c_str());
    if (!reply) return std::nullopt;
    uint32_t cookie = 0;
    const int r = sd_bus_message_read(reply, "u", &cookie);
    sd_bus_message_unref(reply);
    if (r < 0) return std::nullopt;
    return cookie;
  }

  bool uninhibit(uint32_t cookie) override {
    sd_bus_message* reply = call("UnInhibit", "u", cookie);
    sd_bus_message_unref(reply);
    return reply != nullptr;
  }

  std::optional<bool> isActive() override {
    sd_bus_message* reply = call("GetActive", "");
    if (!reply) return std::nullopt;
    int active = 0;
    const int r = sd_bus_message_read(reply, "b", &active);
    sd_bus_message_unref(reply);
    if (r < 0) return std::nullopt;
    return active != 0;
  }

  bool simulateUserActivity() override {
    sd_bus_message* reply = call("SimulateUserActivity", "");
    sd_bus_message_unref(reply);
    return reply != nullptr;
  }

 private:
  bool open() {
    if (bus_ && sd_bus_is_open(bus_) > 0) return true;
    sd_bus_flush_close_unref(bus_);
    bus_ = nullptr;
    int r = 0;
    if (address_.empty()) {
      r = sd_bus_open_user(&bus_);
    } else {
      r = sd_bus_new(&bus_);
      if (r >= 0) r = sd_bus_set_address(bus_, address_.c_str());
      if (r >= 0) r = sd_bus_set_bus_client(bus_, 1);
      if (r >= 0) r = sd_bus_start(bus_);
    }
    if (r >= 0) r = sd_bus_set_method_call_timeout(bus_, static_cast<uint64_t>(kCallTimeout.count()) * 1000);
    if (r < 0) {
      if (!loggedOpen_) {
        LOG_WARNING_LINE << "[ScreenSaver] no session bus: " << -r;
      }
      loggedOpen_ = true;
      sd_bus_flush_close_unref(bus_);
      bus_ = nullptr;
      return false;
    }
    return true;
  }

  // The reply of the method, or null (logged once per method) when the service did not give one.
  template <typename... Args>
  sd_bus_message* call(const char* method, const char* types, Args... args) {
    if (!open()) return nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const int r = sd_bus_call_method(bus_, kService, kPath, kInterface, method, &error, &reply, types, args...);
    if (r < 0) {
      // Once per method: without the service every question would fail the same way.
      if (loggedMethods_.insert(method).second) {
        LOG_INFO_LINE << "[ScreenSaver] " << method << " failed: " << (error.name ? error.name : "") << " (" << -r
                      << ")";
      }
      sd_bus_error_free(&error);
      return nullptr;
    }
    sd_bus_error_free(&error);
    return reply;
  }

  std::string address_;
  sd_bus* bus_ = nullptr;
  bool loggedOpen_ = false;
  std::set<std::string> loggedMethods_;
};

}  // namespace

std::unique_ptr<ScreenSaver> ScreenSaver::connect(const std::string& address) {
  return std::make_unique<BusScreenSaver>(address);
}

}  // namespace platform
