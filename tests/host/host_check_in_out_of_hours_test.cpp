// The real host outside its operation hours with a booking waiting for check-in: the room sleeps
// (black windows, televisions in standby), but when the check-in reminder comes up it wakes, so the
// people in the room see the reminder before the booking is released.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <string>

#include "tests/host/demo_room_fixture.h"

namespace {

using namespace std::chrono_literals;

// The demo room's account, hours switched off on every day (televisions off and controllers dimmed
// outside them), two televisions, and a booking with check-in: it starts 720 s after the scenario is
// loaded and is released 600 s after its start without a check-in, the reminder coming in its last
// minute. The simulated computer sleeps 1200 s at 20 s, so the room is idle long enough to sleep and
// the booking has been running for 500 s when it wakes: the reminder is due about 40 s later. The
// room's 10 s check may miss the reminder's first ten seconds on a busy machine; the portal's
// calendar change at 65 s has it read the calendar again, which shows the reminder anywhere in its
// last minute.
constexpr const char* kCheckInScenario = R"({
  "room": { "name": "Aurora Conference Room", "shortName": "Aurora", "resourceEmail": "aurora@rooms.example.com",
            "controllerToken": "demo-controller-token-7d31b9" },
  "account": { "userName": "Aurora Conference Room", "email": "aurora-room@example.com",
               "password": "demo-password", "token": "demo-room-token-4f9c2a71" },
  "autoLogin": true,
  "profile": { "googleCalendar": true },
  "operationTime": { "start": 0, "end": 86399999, "options": 7, "days": 0 },
  "cec": { "televisions": 2 },
  "checkIn": { "enabled": true, "priorTime": 600, "releaseTime": 600, "notify": false,
               "deleteRecurring": false, "releaseCount": 3 },
  "calendar": [ { "id": "standup", "summary": "Design review", "creatorName": "Ravi",
                  "creatorEmail": "ravi@example.com", "meetingNumber": 85550001111,
                  "startsInSeconds": 720, "durationSeconds": 3600 } ],
  "events": [ { "at": 20, "type": "systemSleep", "seconds": 1200 },
              { "at": 65, "type": "portalCommand", "request": { "calendarEvent": true } } ]
})";

using HostCheckInOutOfHoursTest = room::test::DemoRoomFixture;

// A time zone in which it is about noon now: the booking, the sleep and the reminder then fall on
// one day, whatever the hour the test runs at (the room's calendar keeps to today's bookings).
std::string zoneAtNoon() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  const int offset = 12 - utc.tm_hour;  // local = UTC + offset, from -11 to +12 hours
  return "TST" + std::to_string(-offset);
}

TEST_F(HostCheckInOutOfHoursTest, TheCheckInReminderWakesTheSleepingRoom) {
  const std::string scenario = folder_ + "/check-in.json";
  std::ofstream(scenario) << kCheckInScenario;
  pid_t pid = start({"--scenario", scenario, "--screens", folder_ + "/live", "--run-seconds", "150"}, nullptr,
                    {{"ROOM_SCREENS", "1920x1080,1280x800"}, {"TZ", zoneAtNoon()}});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitForLog("[JMRoomControlHelper onDovaBoxLoginFinshed]", 30s)) << log();

  // Asleep: black windows and the televisions in standby.
  ASSERT_TRUE(waitForLog("-[JROperationTimeHelper drawBlackScreen]", 60s)) << log();
  ASSERT_TRUE(waitForLog("DovaCECWrapper::OnCECStandbyAllDevices, result is 1", 10s)) << log();

  // The reminder comes up: the room wakes while it shows.
  ASSERT_TRUE(waitForLog("[JMRoomMainVideoController showCheckInAlert]", 75s)) << log();
  ASSERT_TRUE(waitForLog("-[JROperationTimeHelper dismissBlackScreen]", 10s)) << log();
  ASSERT_TRUE(waitForLog("DovaCECWrapper::OnCECPowerOnAllDevices, result is 1", 10s)) << log();
  const std::string awake = dumpWindows(pid);
  ASSERT_FALSE(awake.empty()) << log();
  EXPECT_EQ(occurrences(awake, "Window \"Check-in reminder\""), 1u) << awake;
  const size_t reminder = awake.find("Window \"Check-in reminder\"");
  ASSERT_NE(reminder, std::string::npos) << awake;
  EXPECT_NE(awake.substr(reminder, awake.find('\n', reminder) - reminder).find(" visible"), std::string::npos)
      << awake;
  EXPECT_EQ(occurrences(awake, "Window \"Black screen\" level 112 frame {0, 0, 1920, 1080} visible"), 0u) << awake;
  EXPECT_LT(pixelShare(folder_ + "/live/display-1.png", black), 0.99);

  ::kill(pid, SIGTERM);
  EXPECT_EQ(wait(pid, 30s), 0);
}

}  // namespace
