#include "platform/desktop/screen_saver.h"

#include <systemd/sd-bus.h>

#include <asio/posix/stream_descriptor.hpp>
#include <memory>
#include <set>
#include <string>

#include "platform/commonkit/logging.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/played_desktop.h"

namespace platform {

namespace {

constexpr const char* kService = "org.freedesktop.ScreenSaver";
constexpr const char* kPath = "/org/freedesktop/ScreenSaver";
constexpr const char* kInterface = "org.freedesktop.ScreenSaver";

class BusScreenSaver final : public ScreenSaver {
 public:
  explicit BusScreenSaver(std::string address) : address_(std::move(address)) {}
  ~BusScreenSaver() override {
    PlayedDesktop::shared().unwatchScreenSaver(this);
    *alive_ = false;
    unwatch();
    sd_bus_flush_close_unref(bus_);
  }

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
    if (PlayedDesktop::shared().screenSaverActive()) return true;
    sd_bus_message* reply = call("GetActive", "");
    if (!reply) return std::nullopt;
    int active = 0;
    const int r = sd_bus_message_read(reply, "b", &active);
    sd_bus_message_unref(reply);
    if (r < 0) return std::nullopt;
    return active != 0;
  }

  bool simulateUserActivity() override {
    if (PlayedDesktop::shared().screenSaverActive()) {
      // The activity ends the played screen saver: its watches hear it stop afterwards, as they
      // hear a real service's announcement. The desktop's own service is asked as well, where there
      // is one.
      mainQueue().post([] { PlayedDesktop::shared().playScreenSaver(false); });
      sd_bus_message_unref(call("SimulateUserActivity", ""));
      return true;
    }
    sd_bus_message* reply = call("SimulateUserActivity", "");
    sd_bus_message_unref(reply);
    return reply != nullptr;
  }

  bool watchActiveChanged(std::function<void(bool active)> changed) override {
    changed_ = std::move(changed);
    if (!changed_) {
      PlayedDesktop::shared().unwatchScreenSaver(this);
      unwatch();
      return true;
    }
    // A played desktop reaches the watch also where no session bus runs.
    PlayedDesktop::shared().watchScreenSaver(this, [this](bool active) {
      LOG_INFO_LINE << "[ScreenSaver] ActiveChanged (played desktop), active = " << active;
      if (auto changed = changed_) changed(active);
    });
    if (!open()) return false;
    return watch();
  }

 private:
  static int onActiveChanged(sd_bus_message* m, void* data, sd_bus_error*) {
    auto* self = static_cast<BusScreenSaver*>(data);
    int active = 0;
    if (sd_bus_message_read(m, "b", &active) < 0) {
      LOG_INFO_LINE << "[ScreenSaver] ActiveChanged without a state, ignored";
      return 0;
    }
    LOG_INFO_LINE << "[ScreenSaver] ActiveChanged, active = " << (active != 0);
    // A copy: the function may replace itself.
    if (auto changed = self->changed_) changed(active != 0);
    return 0;
  }

  // Subscribes to the signal and reads the bus on the main queue.
  bool watch() {
    if (slot_) return true;
    const int r = sd_bus_match_signal(bus_, &slot_, nullptr, kPath, kInterface, "ActiveChanged", onActiveChanged, this);
    if (r < 0) {
      LOG_WARNING_LINE << "[ScreenSaver] cannot watch ActiveChanged: " << -r;
      slot_ = nullptr;
      return false;
    }
    const int fd = sd_bus_get_fd(bus_);
    if (fd < 0) return false;
    stream_ = std::make_unique<asio::posix::stream_descriptor>(mainQueue().io(), fd);
    arm();
    // Signals that came with the subscription's answer wait in the connection's queue already.
    drainSoon();
    return true;
  }

  void unwatch() {
    if (stream_) {
      asio::error_code ignored;
      stream_->cancel(ignored);
      stream_->release();  // the connection owns the descriptor
      stream_.reset();
    }
    slot_ = sd_bus_slot_unref(slot_);
  }

  void arm() {
    std::weak_ptr<bool> alive = alive_;
    stream_->async_wait(asio::posix::stream_descriptor::wait_read, [this, alive](const asio::error_code& error) {
      auto live = alive.lock();
      if (!live || !*live || error || !stream_) return;
      drain();
      if (stream_) arm();
    });
  }

  // Handles every message waiting, including the signals a method call read while it waited for its
  // answer. A connection that broke stops the watch until a later call opens the bus again.
  void drain() {
    if (!bus_) return;
    int r = 0;
    while ((r = sd_bus_process(bus_, nullptr)) > 0) {
    }
    if (r < 0) {
      LOG_INFO_LINE << "[ScreenSaver] the bus went: " << -r;
      unwatch();
    }
  }

  void drainSoon() {
    if (!slot_) return;
    std::weak_ptr<bool> alive = alive_;
    mainQueue().post([this, alive] {
      auto live = alive.lock();
      if (live && *live) drain();
    });
  }

  bool open() {
    if (bus_ && sd_bus_is_open(bus_) > 0) return true;
    unwatch();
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
    if (changed_) watch();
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
      drainSoon();
      return nullptr;
    }
    sd_bus_error_free(&error);
    drainSoon();
    return reply;
  }

  std::string address_;
  sd_bus* bus_ = nullptr;
  sd_bus_slot* slot_ = nullptr;
  std::unique_ptr<asio::posix::stream_descriptor> stream_;
  std::function<void(bool)> changed_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool loggedOpen_ = false;
  std::set<std::string> loggedMethods_;
};

}  // namespace

std::unique_ptr<ScreenSaver> ScreenSaver::connect(const std::string& address) {
  return std::make_unique<BusScreenSaver>(address);
}

}  // namespace platform
