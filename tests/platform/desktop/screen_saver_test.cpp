// The screen saver over the session bus, against a screen-saver service of the test's own on a
// private bus daemon.

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "platform/desktop/screen_saver.h"
#include "platform/foundation/main_queue.h"
#include "support/fake_screen_saver_service.h"
#include "support/private_session_bus.h"
#include "support/real_time_wait.h"

namespace {

using room::test::FakeScreenSaverService;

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

TEST(ScreenSaverTest, HearsTheServiceAnnounceEachStartAndStopOnTheMainQueue) {
  room::test::PrivateSessionBus bus;
  ASSERT_FALSE(bus.address().empty());
  FakeScreenSaverService service(bus.address());
  ASSERT_TRUE(service.ready());
  auto saver = platform::ScreenSaver::connect(bus.address());
  std::vector<bool> heard;
  ASSERT_TRUE(saver->watchActiveChanged([&](bool active) { heard.push_back(active); }));

  using namespace std::chrono_literals;
  service.announce(true);
  ASSERT_TRUE(room::test::waitPumpingMainQueue([&] { return heard.size() == 1; }, 5s));
  EXPECT_TRUE(heard[0]);
  // A method call in between reads the next announcement off the bus with its answer: it is still
  // delivered.
  service.announce(false);
  ASSERT_TRUE(room::test::waitInRealTime([&] { return service.announced() == 2; }, 5s));
  EXPECT_EQ(saver->isActive(), false);
  ASSERT_TRUE(room::test::waitPumpingMainQueue([&] { return heard.size() == 2; }, 5s));
  EXPECT_FALSE(heard[1]);

  // Unwatched: a later announcement reaches nobody (shown after a call that follows it).
  ASSERT_TRUE(saver->watchActiveChanged({}));
  service.announce(true);
  ASSERT_TRUE(room::test::waitInRealTime([&] { return service.announced() == 3; }, 5s));
  EXPECT_EQ(saver->isActive(), true);
  platform::mainQueue().poll();
  EXPECT_EQ(heard.size(), 2u);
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
