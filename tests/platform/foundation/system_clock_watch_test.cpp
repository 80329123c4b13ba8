// The watch on the system's time zone, pointed at a zone file of the test's own: replacing the file
// (as the system's tools replace /etc/localtime) posts the time-zone notice on the main queue; other
// files of the folder do not, nor does anything after stop(). The clock half needs the right to set
// the machine's clock and is not exercised here.

#include "platform/foundation/system_clock_watch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/foundation/main_queue.h"
#include "platform/foundation/notification_center.h"
#include "support/real_time_wait.h"
#include "support/temp_folder.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

TEST(SystemClockWatchTest, ReplacingTheZoneFilePostsTheTimeZoneNotice) {
  room::test::TempFolder folder("clock-watch");
  const std::string zone = folder.path("localtime");
  std::ofstream(zone) << "UTC";
  int notices = 0;
  int clockNotices = 0;
  NotificationCenter::defaultCenter().addObserver(&notices, kSystemTimeZoneDidChangeNotification,
                                                  [&](const Notification&) { ++notices; });
  NotificationCenter::defaultCenter().addObserver(&clockNotices, kSystemClockDidChangeNotification,
                                                  [&](const Notification&) { ++clockNotices; });
  SystemClockWatch watch;
  ASSERT_TRUE(watch.start(zone));

  std::ofstream(folder.path("other")) << "not the zone";
  std::ofstream(folder.path("next")) << "Europe/Berlin";
  std::filesystem::rename(folder.path("next"), zone);
  EXPECT_TRUE(room::test::waitInRealTime(
      [&] {
        mainQueue().poll();
        return notices > 0;
      },
      10s));
  // One replacement, one notice: the unrelated file said nothing.
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(clockNotices, 0);

  watch.stop();
  std::ofstream(zone) << "America/New_York";
  mainQueue().poll();
  EXPECT_EQ(notices, 1);
  NotificationCenter::defaultCenter().removeObserver(&notices);
  NotificationCenter::defaultCenter().removeObserver(&clockNotices);
}

}  // namespace
}  // namespace platform
