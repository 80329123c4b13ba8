// The screen saver over the session bus, against a screen-saver service of the test's own on a
// private bus daemon.

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

#include "platform/desktop/screen_saver.h"
#include "support/private_session_bus.h"

namespace {

// org.freedesktop.ScreenSaver on the bus, served from a thread of its own: it hands out cookies,
// remembers which inhibitions are held and whether it shows.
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
        int r = sd_bus_process(bus_, nullptr);
        if (r > 0) continue;
        sd_bus_wait(bus_, 50'000);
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
  bool active() const { return active_; }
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
};

TEST(ScreenSaverTest, InhibitsReleasesAndDismissesThroughTheService) {
  room::test::PrivateSessionBus bus;
  ASSERT_FALSE(bus.address().empty());
  FakeScreenSaverService service(bus.address());
  ASSERT_TRUE(service.ready());
  auto saver = platform::ScreenSaver::connect(bus.address());

  const auto cookie = saver->inhibit("ViroDizazare", "a meeting");
  ASSERT_TRUE(cookie);
  EXPECT_EQ(service.held(), std::set<uint32_t>{*cookie});
  EXPECT_TRUE(saver->uninhibit(*cookie));
  EXPECT_TRUE(service.held().empty());
  // A cookie the service does not know is refused.
  EXPECT_FALSE(saver->uninhibit(*cookie));

  EXPECT_EQ(saver->isActive(), false);
  service.setActive(true);
  EXPECT_EQ(saver->isActive(), true);
  EXPECT_TRUE(saver->simulateUserActivity());
  EXPECT_EQ(service.activity(), 1);
  EXPECT_EQ(saver->isActive(), false);
}

TEST(ScreenSaverTest, WithoutTheServiceEveryCallFailsAtOnce) {
  room::test::PrivateSessionBus bus;
  ASSERT_FALSE(bus.address().empty());
  auto saver = platform::ScreenSaver::connect(bus.address());
  EXPECT_FALSE(saver->inhibit("ViroDizazare", "a meeting"));
  EXPECT_FALSE(saver->uninhibit(1));
  EXPECT_FALSE(saver->isActive());
  EXPECT_FALSE(saver->simulateUserActivity());
}

TEST(ScreenSaverTest, WithoutABusEveryCallFails) {
  auto saver = platform::ScreenSaver::connect("unix:path=/nonexistent/bus-socket");
  EXPECT_FALSE(saver->inhibit("ViroDizazare", "a meeting"));
  EXPECT_FALSE(saver->isActive());
}

}  // namespace
