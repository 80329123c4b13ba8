// The watch on the system's time zone, pointed at a zone file of the test's own: replacing the file
// (as the system's tools replace /etc/localtime) posts the time-zone notice on the main queue; other
// files of the folder do not, nor does anything after stop(). The clock half needs the right to set
// the machine's clock and is not exercised here; what the watch waits on is, as the kernel lists it:
// the machine's clock and zone only for a process whose clock reads the machine's.

#include "platform/foundation/system_clock_watch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/foundation/clock.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/notification_center.h"
#include "support/machine_clock_waits.h"
#include "support/manual_time.h"
#include "support/real_time_wait.h"
#include "support/temp_folder.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

// On the test's own clock: a set of the machine's clock meanwhile is none of the watch's business.
class SystemClockWatchTest : public room::test::ManualTimeTest {};

TEST_F(SystemClockWatchTest, ReplacingTheZoneFilePostsTheTimeZoneNotice) {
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

// What the watch waits on follows the process's clock: the machine's clock, which the system clock
// and the host's read, has its set heard, and its zone file watched unless the watch is given one;
// a clock that keeps its own time (a test's) has neither of the machine's, only a zone file given.
TEST_F(SystemClockWatchTest, OnlyAProcessOnTheMachinesClockWaitsOnTheMachinesClockAndZone) {
  room::test::TempFolder folder("clock-watch-waits");
  const std::string ownZone = folder.path("localtime");
  std::ofstream(ownZone) << "UTC";
  SystemClock machine;
  struct Case {
    const char* name;
    Clock* processClock;
    std::string zoneFile;
    int clockSetTimers;
    int zoneFolderWatches;
  };
  const Case cases[] = {
      {"the machine's clock and zone", &machine, "", 1, 1},
      {"the machine's clock, a zone file of its own", &machine, ownZone, 1, 0},
      {"a clock of its own", &clock(), "", 0, 0},
      {"a clock of its own, a zone file of its own", &clock(), ownZone, 0, 0},
  };
  const room::test::MachineClockWaits before = room::test::machineClockWaits();
  for (const Case& c : cases) {
    setClock(c.processClock);
    SystemClockWatch watch;
    EXPECT_TRUE(watch.start(c.zoneFile)) << c.name;
    const room::test::MachineClockWaits waits = room::test::machineClockWaits();
    EXPECT_EQ(waits.clockSetTimers - before.clockSetTimers, c.clockSetTimers) << c.name;
    EXPECT_EQ(waits.zoneFolderWatches - before.zoneFolderWatches, c.zoneFolderWatches) << c.name;
    watch.stop();
    const room::test::MachineClockWaits after = room::test::machineClockWaits();
    EXPECT_EQ(after.clockSetTimers, before.clockSetTimers) << c.name << ": stopped";
    EXPECT_EQ(after.zoneFolderWatches, before.zoneFolderWatches) << c.name << ": stopped";
  }
  setClock(&clock());
}

}  // namespace
}  // namespace platform
