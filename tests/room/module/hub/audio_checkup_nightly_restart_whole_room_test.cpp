// The nightly automatic audio checkup that fails, in the whole room: the real hub on the simulated
// engine with the host's meeting window, on the manual clock, on a computer that signs its user in by
// itself. A failed automatic checkup restarts the computer at most once a night: the room keeps the
// date of that restart, and a second failure the same night leaves the computer running.

#include <gtest/gtest.h>
#include <unicode/calendar.h>
#include <unicode/timezone.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/sim/scenario.h"
#include "engine/sim/sim_audio_diag_test.h"
#include "engine/sim/sim_engine.h"
#include "engine/sim/sim_messenger.h"
#include "platform/appkit/application.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/user_defaults.h"
#include "platform/system/user_accounts.h"
#include "room/devices/audio_diag_test_helper.h"
#include "room/module/whole_room_fixture.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

// Seconds from 1970 to 1 January 2001, the epoch of the stored restart date.
constexpr int64_t kSecondsTo2001 = 978307200;

// Today's midnight in the clock's zone, in seconds from 2001, as the room keeps it.
int64_t midnightFrom2001(int64_t daysBack) {
  UErrorCode status = U_ZERO_ERROR;
  icu::TimeZone* zone = icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(platform::clock().timeZone()));
  std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(zone, status));
  const auto nowMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(platform::clock().wallNow().time_since_epoch()).count();
  calendar->setTime(static_cast<UDate>(nowMs), status);
  calendar->set(UCAL_HOUR_OF_DAY, 0);
  calendar->set(UCAL_MINUTE, 0);
  calendar->set(UCAL_SECOND, 0);
  calendar->set(UCAL_MILLISECOND, 0);
  calendar->add(UCAL_DATE, static_cast<int32_t>(-daysBack), status);
  return static_cast<int64_t>(calendar->getTime(status) / 1000) - kSecondsTo2001;
}

struct NightCase {
  const char* name;
  int64_t restartedDaysAgo;  // the night of the last restart for a failed checkup; -1 for none
  bool restarts;
};
void PrintTo(const NightCase& c, std::ostream* os) { *os << c.name; }

class NightlyAudioCheckupRestartTest : public WholeRoomFixture, public ::testing::WithParamInterface<NightCase> {
 protected:
  void TearDown() override {
    appkit::Application::shared().setTerminateHandler(nullptr);
    WholeRoomFixture::TearDown();
  }
};

TEST_P(NightlyAudioCheckupRestartTest, AFailedAutomaticCheckupRestartsTheComputerOnceANight) {
  const NightCase& c = GetParam();
  // Five to one in the morning, before the night's maintenance window.
  tm local{};
  const time_t now = std::chrono::system_clock::to_time_t(clock().wallNow());
  localtime_r(&now, &local);
  local.tm_hour = 0;
  local.tm_min = 55;
  local.tm_sec = 0;
  local.tm_isdst = -1;
  clock().setWallNow(std::chrono::system_clock::from_time_t(::mktime(&local)));
  if (c.restartedDaysAgo >= 0) {
    platform::UserDefaults::standard().set(JRAudioDiagTestHelper::kLastDateToReboot,
                                           midnightFrom2001(c.restartedDaysAgo));
  }
  // The computer signs its user in by itself.
  const auto account = platform::sys::lookupUser(::geteuid());
  ASSERT_TRUE(account.has_value());
  const std::string conf = folder_ + "/root/etc/lightdm/lightdm.conf.d/50-zeduzad-autologin.conf";
  std::filesystem::create_directories(std::filesystem::path(conf).parent_path());
  std::ofstream(conf) << "[Seat:*]\nautologin-user=" << account->name << "\n";
  int terminations = 0;
  appkit::Application::shared().setTerminateHandler([&](const void*) { ++terminations; });

  engine::sim::Scenario s = signedInWithMeeting(81234567890);
  s.audioDiagTest.ready = true;
  s.audioDiagTest.echoLevel = 1;  // the checkup fails
  engine_.loadScenario(std::move(s));
  startRoom();
  ASSERT_TRUE(advanceUntil([&] { return hub().isRoomLoggedOn() && engine_.messenger().connected(); }, 30s));
  // The night's check starts the automatic checkup within the hour and a few minutes.
  ASSERT_TRUE(advanceUntil([&] { return engine_.audioDiagTest().startedTests() == 1; }, 80min, 1s));
  ASSERT_TRUE(advanceUntil([&] { return !engine_.audioDiagTest().running(); }, 60s));
  // The restart comes 15 s after the result.
  advance(30s);
  EXPECT_EQ(terminations, c.restarts ? 1 : 0);
  const int64_t stored = platform::UserDefaults::standard().intFor(JRAudioDiagTestHelper::kLastDateToReboot);
  if (c.restarts) {
    EXPECT_EQ(stored, midnightFrom2001(0)) << "the night of the restart is kept";
  } else {
    EXPECT_EQ(stored, midnightFrom2001(c.restartedDaysAgo)) << "unchanged";
  }
}

INSTANTIATE_TEST_SUITE_P(Nights, NightlyAudioCheckupRestartTest,
                         ::testing::Values(NightCase{"NoRestartBefore", -1, true},
                                           NightCase{"RestartedLastNight", 1, true},
                                           NightCase{"RestartedTonight", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace room::test
