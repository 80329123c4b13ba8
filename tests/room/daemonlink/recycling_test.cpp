// Nightly maintenance on the manual clock in UTC: the restart rule table, the ticks of a Saturday
// night and of an audio failure, the window's bounds, the automatic sign-in read from the display
// manager's settings, and the controller's and web portal's restart requests with the rejoin.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/foundation/user_defaults.h"
#include "room/daemonlink/recycling_use_helper.h"
#include "tests/support/fake_recycling_host.h"
#include "tests/support/manual_time.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_file.h"

namespace room::test {
namespace {

using namespace std::chrono_literals;

// Seconds since 1970 of a UTC date and time.
int64_t utc(int year, int month, int day, int hour, int minute) {
  tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  return static_cast<int64_t>(::timegm(&t));
}

// 2026-12-12 is a Saturday, 2026-12-15 a Tuesday.
const int64_t kSaturdayMidnight = utc(2026, 12, 12, 0, 0);

class RecyclingTest : public ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    if (const char* tz = ::getenv("TZ")) savedTz_ = tz;
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    setUptime(2 * 86400);
    setAutoLoginUser("rooms");
  }
  void TearDown() override {
    helper_.reset();
    if (savedTz_) {
      ::setenv("TZ", savedTz_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
    ManualTimeTest::TearDown();
  }

  void setNow(int64_t seconds) { clock().setWallNow(platform::WallTime(std::chrono::seconds(seconds))); }
  void setUptime(double seconds) { writeTextFile(root_.path("proc/uptime"), std::to_string(seconds) + " 100.00\n"); }
  void setAutoLoginUser(const std::string& user) {
    writeTextFile(root_.path("etc/lightdm/lightdm.conf.d/50-zeduzad-autologin.conf"),
              user.empty() ? "[Seat:*]\n" : "[Seat:*]\nautologin-user=" + user + "\nautologin-user-timeout=0\n");
  }
  JRRecyclingUseHelper& helper() {
    if (!helper_) helper_ = std::make_unique<JRRecyclingUseHelper>(host_, defaults_, SystemInfoReader(root_.root()));
    return *helper_;
  }

  TempFolder root_{"recycling"};
  platform::UserDefaults defaults_{root_.path("defaults.json")};
  FakeRecyclingHost host_;
  std::unique_ptr<JRRecyclingUseHelper> helper_;
  std::optional<std::string> savedTz_;
};

struct RuleRow {
  const char* name;
  JRRestartFacts facts;
  bool restart;
};

class RecyclingRuleTest : public ::testing::TestWithParam<RuleRow> {};

TEST_P(RecyclingRuleTest, TheRestartRuleDecidesInItsOrder) {
  EXPECT_EQ(JRRecyclingUseHelper::canRestartOSNow(GetParam().facts), GetParam().restart);
}

// Facts: option, audio issue, in meeting, automatic sign-in, restart night, window, restarted
// automatically today, restarted by hand today.
INSTANTIATE_TEST_SUITE_P(
    Rules, RecyclingRuleTest,
    ::testing::Values(RuleRow{"SaturdayNightWithTheOption", {true, false, false, true, true, true, false, false}, true},
                      RuleRow{"OptionOffAndNoAudioIssue", {false, false, false, true, true, true, false, false}, false},
                      RuleRow{"InAMeeting", {true, true, true, true, true, true, false, false}, false},
                      RuleRow{"NoAutomaticSignIn", {true, true, false, false, true, true, false, false}, false},
                      RuleRow{"WeekdayWithoutAudioIssue", {true, false, false, true, false, true, false, false}, false},
                      RuleRow{"WeekdayAudioIssueInWindow", {false, true, false, true, false, true, false, false}, true},
                      RuleRow{"WeekdayAudioIssueOutsideWindow", {false, true, false, true, false, false, false, false},
                              false},
                      RuleRow{"AlreadyRestartedToday", {true, true, false, true, true, true, true, false}, false},
                      RuleRow{"StartedByHandToday", {true, false, false, true, true, true, false, true}, false},
                      RuleRow{"StartedByHandTodayAudioIssue", {true, true, false, true, true, true, false, true}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecyclingTest, ASaturdayNightRestartsOnceAndRecordsTheDay) {
  host_.autoRestart = true;
  setNow(kSaturdayMidnight + 2 * 3600);
  helper().processIdleMessages();
  EXPECT_EQ(host_.daemonRestarts, 1);
  EXPECT_EQ(defaults_.intFor(JRRecyclingUseHelper::kRestartDateKey), kSaturdayMidnight);
  setNow(kSaturdayMidnight + 5 * 3600);
  helper().processIdleMessages();
  EXPECT_EQ(host_.daemonRestarts, 1);
}

TEST_F(RecyclingTest, AComputerStartedAfterMidnightRestartsOnlyForAnAudioIssue) {
  host_.autoRestart = true;
  setNow(kSaturdayMidnight + 2 * 3600);
  setUptime(5400);  // started at 00:30
  helper().processIdleMessages();
  EXPECT_EQ(host_.restarts(), 0);
  helper().setAudioIssueDetected(true);
  helper().processIdleMessages();
  EXPECT_EQ(host_.restarts(), 1);
}

// A Tuesday with an audio issue and the option off: the window's bounds decide.
struct WindowRow {
  const char* name;
  int hour, minute;
  bool restart;
};

class RecyclingWindowTest : public RecyclingTest, public ::testing::WithParamInterface<WindowRow> {};

TEST_P(RecyclingWindowTest, AnAudioIssueRestartsInsideTheWindowOnly) {
  setNow(utc(2026, 12, 15, GetParam().hour, GetParam().minute));
  helper().setAudioIssueDetected(true);
  helper().processIdleMessages();
  EXPECT_EQ(host_.restarts(), GetParam().restart ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Bounds, RecyclingWindowTest,
                         ::testing::Values(WindowRow{"At0300", 3, 0, true}, WindowRow{"At0559", 5, 59, true},
                                           WindowRow{"At0601", 6, 1, false}, WindowRow{"At0059", 0, 59, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct AutoLoginRow {
  const char* name;
  std::string lightdmUser;
  std::string gdm;  // the GDM settings file, "" for none
  bool valid;
};

class RecyclingAutoLoginTest : public RecyclingTest, public ::testing::WithParamInterface<AutoLoginRow> {};

TEST_P(RecyclingAutoLoginTest, TheAutomaticSignInIsReadFromTheDisplayManager) {
  setAutoLoginUser(GetParam().lightdmUser);
  if (!GetParam().gdm.empty()) writeTextFile(root_.path("etc/gdm3/daemon.conf"), GetParam().gdm);
  EXPECT_EQ(helper().isOSAutoLoginEnabled(), GetParam().valid);
}

INSTANTIATE_TEST_SUITE_P(
    Users, RecyclingAutoLoginTest,
    ::testing::Values(AutoLoginRow{"TheRoomsOwnUser", "rooms", "", true},
                      AutoLoginRow{"AnotherExistingUser", "frontdesk", "", true},
                      AutoLoginRow{"GuestInAnyCase", "GuEsT", "", true},
                      AutoLoginRow{"AnUnknownUser", "nobody-here", "", false},
                      AutoLoginRow{"NoneSet", "", "", false},
                      AutoLoginRow{"GdmEnabled", "", "[daemon]\nAutomaticLoginEnable=true\nAutomaticLogin=rooms\n", true},
                      AutoLoginRow{"GdmDisabled", "", "[daemon]\nAutomaticLoginEnable=false\nAutomaticLogin=rooms\n",
                                   false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecyclingTest, AControllersRestartWithRejoinRejoinsAfterTheNextSignIn) {
  host_.daemonVerified = false;
  host_.activeMeeting = 123;
  EXPECT_TRUE(helper().onJRCRestartOS(true, true));
  EXPECT_EQ(host_.leaves, 1);
  // Without a verified daemon link the guard restarts the computer and the room quits.
  EXPECT_TRUE(host_.needRestartOS);
  EXPECT_EQ(host_.restartNotifications, 1);
  EXPECT_EQ(host_.terminations, 1);
  EXPECT_EQ(defaults_.intFor(JRRecyclingUseHelper::kSavedMeetingKey), 123);
  // A scheduled-restart day is not recorded for a requested restart.
  EXPECT_FALSE(defaults_.has(JRRecyclingUseHelper::kRestartDateKey));

  helper_.reset();
  helper().onDovaBoxLoginFinshed();
  EXPECT_EQ(host_.joined, std::vector<std::string>{"123"});
  EXPECT_FALSE(defaults_.has(JRRecyclingUseHelper::kSavedMeetingKey));
  EXPECT_EQ(host_.upTimes, std::vector<int64_t>{2 * 86400});
}

TEST_F(RecyclingTest, ARestartWithoutAutomaticSignInIsRefusedAndTheMeetingGoesOn) {
  setAutoLoginUser("");
  host_.activeMeeting = 123;
  EXPECT_FALSE(helper().onWebRestartOS(true));
  EXPECT_FALSE(helper().onJRCRestartOS(true, true));
  EXPECT_EQ(host_.leaves, 0);
  EXPECT_EQ(host_.restarts(), 0);
  EXPECT_FALSE(defaults_.has(JRRecyclingUseHelper::kSavedMeetingKey));
  // A controller that only answers the audio question is not refused.
  EXPECT_TRUE(helper().onJRCRestartOS(false, false));
}

TEST_F(RecyclingTest, TheTimerTicksEveryThreeHoursAndReportsTheSignInEverySixHours) {
  setNow(utc(2026, 12, 15, 12, 0));
  host_.daemonVerified = false;
  helper();
  advance(64min);
  EXPECT_TRUE(host_.autoLoginReports.empty());
  advance(JRRecyclingUseHelper::kInterval);
  EXPECT_EQ(host_.autoLoginReports, std::vector<bool>{true});
  EXPECT_EQ(host_.supportSets, std::vector<int32_t>{3});
  advance(JRRecyclingUseHelper::kInterval * 2);
  EXPECT_EQ(host_.autoLoginReports.size(), 2u);
  helper().cleanup();
  advance(JRRecyclingUseHelper::kInterval * 4);
  EXPECT_EQ(host_.autoLoginReports.size(), 2u);
}

}  // namespace
}  // namespace room::test
