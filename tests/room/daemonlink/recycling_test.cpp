// Nightly maintenance on the manual clock in UTC: the restart rule table, the ticks of a Saturday
// night and of an audio failure, the window's bounds, the automatic sign-in read from the display
// manager's settings, and the controller's and web portal's restart requests with the rejoin.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "platform/commonkit/file_name.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "room/daemonlink/recycling_use_helper.h"
#include "room/notifications/conference_notifications.h"
#include "tests/support/fake_recycling_host.h"
#include "tests/support/log_capture.h"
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
  void setUptime(double seconds) {
    clock().setUptime(std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(seconds)));
  }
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
    ::testing::Values(
        RuleRow{"SaturdayNightWithTheOption", {true, false, false, true, true, true, false, false}, true},
        RuleRow{"OptionOffAndNoAudioIssue", {false, false, false, true, true, true, false, false}, false},
        RuleRow{"InAMeeting", {true, true, true, true, true, true, false, false}, false},
        RuleRow{"NoAutomaticSignIn", {true, true, false, false, true, true, false, false}, false},
        RuleRow{"WeekdayWithoutAudioIssue", {true, false, false, true, false, true, false, false}, false},
        RuleRow{"WeekdayAudioIssueInWindow", {false, true, false, true, false, true, false, false}, true},
        RuleRow{"WeekdayAudioIssueOutsideWindow", {false, true, false, true, false, false, false, false}, false},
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
  helper().audioIssueDetector()->setIsAudioIssueDetected(true);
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
  helper().audioIssueDetector()->setIsAudioIssueDetected(true);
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
    ::testing::Values(
        AutoLoginRow{"TheRoomsOwnUser", "rooms", "", true}, AutoLoginRow{"AnotherExistingUser", "frontdesk", "", true},
        AutoLoginRow{"GuestInAnyCase", "GuEsT", "", true}, AutoLoginRow{"AnUnknownUser", "nobody-here", "", false},
        AutoLoginRow{"NoneSet", "", "", false},
        AutoLoginRow{"GdmEnabled", "", "[daemon]\nAutomaticLoginEnable=true\nAutomaticLogin=rooms\n", true},
        AutoLoginRow{"GdmDisabled", "", "[daemon]\nAutomaticLoginEnable=false\nAutomaticLogin=rooms\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecyclingTest, APipeOrFolderInTheDisplayManagersPlaceReadsAsNoAutomaticSignIn) {
  // Nothing writes to the pipe: a reader that opened it blocking would hang here for good.
  const std::string lightdm = root_.path("etc/lightdm/lightdm.conf.d/50-zeduzad-autologin.conf");
  std::filesystem::create_directories(std::filesystem::path(lightdm).parent_path());
  std::filesystem::remove(lightdm);
  ASSERT_EQ(::mkfifo(lightdm.c_str(), 0600), 0);
  std::filesystem::create_directories(root_.path("etc/gdm3/daemon.conf"));
  EXPECT_FALSE(helper().isOSAutoLoginEnabled());
}

// The guard restarts the computer when the room asks it over the session bus (below a root, the room
// application); without a bus to ask it, it carries the room's own restart out. Either way the room comes
// back, so it ends as for its own restart, never as for good (which would have whoever watches the room
// application stop its companions and the copy the guard starts).
TEST_F(RecyclingTest, ARestartThroughTheGuardEndsTheRoomAsItsOwnRestart) {
  host_.daemonVerified = false;
  for (const bool delivered : {true, false}) {
    SCOPED_TRACE(delivered ? "the guard is told" : "no bus");
    host_.restartNoticeDelivered = delivered;
    int roomRestarts = 0;
    platform::NotificationCenter::defaultCenter().addObserver(&roomRestarts, kNoti_RestartViroDizazareApp,
                                                              [&](const platform::Notification&) { ++roomRestarts; });
    EXPECT_TRUE(helper().onJRCRestartOS(true, false));
    platform::NotificationCenter::defaultCenter().removeObserver(&roomRestarts);
    EXPECT_EQ(roomRestarts, 1);
  }
  EXPECT_EQ(host_.terminations, 2);
}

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

// ---- A system audio failure ----

using AdminReport = std::tuple<bool, bool, bool>;

struct AudioFailureRow {
  const char* name;
  bool inMeeting;
  bool autoLogin;
  int hour;  // on a Tuesday
  bool option;
  bool upcomingMeeting;
  // What follows: the controllers asked, a restart, or the administrators' report.
  bool asked;
  bool restart;
  bool reported;
};

class RecyclingAudioFailureTest : public RecyclingTest, public ::testing::WithParamInterface<AudioFailureRow> {};

TEST_P(RecyclingAudioFailureTest, AnAudioFailureIsHandledAsTheRoomStands) {
  const AudioFailureRow& row = GetParam();
  setNow(utc(2026, 12, 15, row.hour, 0));
  if (!row.autoLogin) setAutoLoginUser("");
  host_.activeMeeting = row.inMeeting ? 77 : 0;
  host_.autoRestart = row.option;
  host_.noUpcomingMeeting = !row.upcomingMeeting;
  helper().onAudioTimestampIssue(1);
  EXPECT_TRUE(host_.detector->issue);
  EXPECT_EQ(host_.controllerNotices, row.asked ? std::vector<int32_t>{1} : std::vector<int32_t>{});
  EXPECT_EQ(host_.restarts(), row.restart ? 1 : 0);
  EXPECT_EQ(host_.adminReports.size(), row.reported ? 1u : 0u);
  if (row.reported) {
    EXPECT_EQ(host_.adminReports[0], AdminReport(!row.option, !row.autoLogin, true));
  }
  EXPECT_EQ(host_.detector->reported, row.reported);
  // Health reporting hears of the failure whatever was done.
  EXPECT_EQ(host_.audioErrorReports, std::vector<bool>{true});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecyclingAudioFailureTest,
    ::testing::Values(
        AudioFailureRow{"InAMeetingTheControllersAreAsked", true, true, 14, false, false, true, false, false},
        AudioFailureRow{"InAMeetingWithoutAutoLoginItIsReported", true, false, 14, true, false, false, false, true},
        AudioFailureRow{"InTheWindowItRestarts", false, true, 3, false, true, false, true, false},
        AudioFailureRow{"InTheWindowWithoutAutoLoginItIsReported", false, false, 3, true, false, false, false, true},
        AudioFailureRow{"ByDayWithTheOptionItRestarts", false, true, 14, true, false, false, true, false},
        AudioFailureRow{"ByDayWithoutTheOptionItIsReported", false, true, 14, false, false, false, false, true},
        AudioFailureRow{"ByDayBeforeAMeetingItIsReported", false, true, 14, true, true, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecyclingTest, TheAdministratorsAreToldOfAnAudioFailureOnce) {
  setNow(utc(2026, 12, 15, 14, 0));
  helper().onAudioTimestampIssue(0);
  helper().onAudioTimestampIssue(1);
  EXPECT_EQ(host_.adminReports.size(), 1u);
  EXPECT_EQ(host_.restarts(), 0);
}

TEST_F(RecyclingTest, AFailureRightAfterARestartAndRejoinIsReportedNotAsked) {
  setNow(utc(2026, 12, 15, 14, 0));
  defaults_.set(JRRecyclingUseHelper::kSavedMeetingKey, platform::Value(int64_t{123}));
  helper().onDovaBoxLoginFinshed();
  host_.activeMeeting = 123;  // joined, not ready yet
  helper().onAudioTimestampIssue(0);
  EXPECT_TRUE(host_.controllerNotices.empty());
  EXPECT_EQ(host_.adminReports.size(), 1u);
}

TEST_F(RecyclingTest, AnUnansweredControllerQuestionEndsInTheReport) {
  setNow(utc(2026, 12, 15, 14, 0));
  host_.activeMeeting = 77;
  helper().onAudioTimestampIssue(0);
  ASSERT_EQ(host_.controllerNotices.size(), 1u);
  helper().onControllerConnected();
  EXPECT_EQ(host_.adminReports.size(), 1u);
  // The question is settled: a later leave reports nothing more.
  host_.detector->reported = false;
  helper().notifyOnConfLeave();
  EXPECT_EQ(host_.adminReports.size(), 1u);
}

TEST_F(RecyclingTest, AControllerThatDeclinesTheRestartHasTheFailureReported) {
  setNow(utc(2026, 12, 15, 14, 0));
  host_.activeMeeting = 77;
  helper().onAudioTimestampIssue(0);
  EXPECT_TRUE(helper().onJRCRestartOS(false, false));
  EXPECT_EQ(host_.adminReports.size(), 1u);
  EXPECT_EQ(host_.restarts(), 0);
  // The question is answered: a later disconnect reports nothing more.
  host_.detector->reported = false;
  helper().onControllerDisconnected();
  EXPECT_EQ(host_.adminReports.size(), 1u);
}

TEST_F(RecyclingTest, AFailedSelfTestLeavesTheMeetingAndRestarts) {
  host_.activeMeeting = 77;
  helper().onAudioDiagTestFailed();
  EXPECT_EQ(host_.leaves, 1);
  EXPECT_EQ(host_.daemonRestarts, 1);
  EXPECT_FALSE(defaults_.has(JRRecyclingUseHelper::kRestartDateKey));
}

TEST_F(RecyclingTest, SignInReportsTheAudioStateAndTheSelectedDevices) {
  helper().audioIssueDetector()->setIsAudioIssueDetected(true);
  helper().onDovaBoxLoginFinshed();
  EXPECT_EQ(host_.audioErrorReports, std::vector<bool>{true});
  EXPECT_EQ(host_.deviceNameReports, 1);
}

// ---- The night's jobs ----

class RecyclingNightlyJobsTest : public RecyclingTest {
 protected:
  void SetUp() override {
    RecyclingTest::SetUp();
    host_.locations.logFolder = root_.path("logs");
    host_.locations.roomLogs = Kit::CFileName::RoomLogSet();
    host_.locations.assistantLogs = Kit::CFileName::AssistantLogSet();
    host_.locations.automationLogs = Kit::CFileName::AutomationLogSet();
    host_.locations.assistantSubFolder = Kit::CFileName::GetDovaRoomsAssistantLogSubFolderName();
    host_.locations.utilLogFolder = root_.path("logs/util");
  }
  // `count` log files named prefix.N.log in the folder, N = 0 the newest.
  void writeLogs(const std::string& folder, const std::string& prefix, int count) {
    for (int i = 0; i < count; ++i) {
      const std::string path = root_.path(folder + "/" + prefix + "." + std::to_string(i) + ".log");
      writeTextFile(path, "line\n");
      std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(i));
    }
  }
  size_t filesIn(const std::string& folder) {
    size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root_.path(folder))) n += entry.is_regular_file();
    return n;
  }
};

TEST_F(RecyclingNightlyJobsTest, InsideTheWindowEachJobRunsOnceAndTheNextWindowRunsThemAgain) {
  // The helper's own timer may tick as well while the clock advances; each tick inside the window
  // asks the detector, which keeps itself to once a night, so only the ticks made here are counted.
  const auto tick = [&](int64_t when) {
    setNow(when);
    helper();  // made on first use, with its detector
    const int checks = host_.detector->checks;
    const int diagTests = host_.detector->diagTests;
    helper().processIdleMessages();
    return std::pair(host_.detector->checks - checks, host_.detector->diagTests - diagTests);
  };
  EXPECT_EQ(tick(utc(2026, 12, 15, 2, 0)), std::pair(1, 1));
  EXPECT_EQ(host_.restarts(), 0);
  EXPECT_EQ(host_.passcodeRefreshes, 1);
  // The room phone's query and the web settings follow after their delays.
  EXPECT_EQ(host_.pbxQueries, 0);
  advance(JRRecyclingUseHelper::kPbxQueryDelay);
  EXPECT_EQ(host_.pbxQueries, 1);
  EXPECT_EQ(host_.webSettingsRequests, 0);
  advance(JRRecyclingUseHelper::kWebSettingsDelay - JRRecyclingUseHelper::kPbxQueryDelay);
  EXPECT_EQ(host_.webSettingsRequests, 1);

  EXPECT_EQ(tick(utc(2026, 12, 15, 5, 0)), std::pair(1, 1));
  advance(JRRecyclingUseHelper::kWebSettingsDelay);
  EXPECT_EQ(host_.passcodeRefreshes, 1);
  EXPECT_EQ(host_.pbxQueries, 1);
  EXPECT_EQ(host_.webSettingsRequests, 1);

  // Out of the window the detector's night and the jobs are re-armed, and nothing is checked.
  host_.detector->detectingFinished = true;
  host_.detector->diagTestFinished = true;
  EXPECT_EQ(tick(utc(2026, 12, 15, 8, 0)), std::pair(0, 0));
  EXPECT_FALSE(host_.detector->detectingFinished);
  EXPECT_FALSE(host_.detector->diagTestFinished);
  EXPECT_EQ(tick(utc(2026, 12, 16, 2, 0)), std::pair(1, 1));
  advance(JRRecyclingUseHelper::kWebSettingsDelay);
  EXPECT_EQ(host_.passcodeRefreshes, 2);
  EXPECT_EQ(host_.pbxQueries, 2);
  EXPECT_EQ(host_.webSettingsRequests, 2);
}

TEST_F(RecyclingNightlyJobsTest, InAMeetingOnlyTheLogsAreCleanedAndTheRestWaitsForTheNextTick) {
  writeLogs("logs", "ViroDizazare", 13);
  setNow(utc(2026, 12, 15, 2, 0));
  host_.activeMeeting = 77;
  room::test::LogCapture log;
  helper().processIdleMessages();
  // The assistant's and automation program's own folders are not there: nothing to clean, no error.
  EXPECT_FALSE(log.contains("cannot open")) << ::testing::PrintToString(log.texts());
  advance(JRRecyclingUseHelper::kWebSettingsDelay);
  EXPECT_EQ(filesIn("logs"), 11u);
  EXPECT_EQ(host_.passcodeRefreshes, 0);
  EXPECT_EQ(host_.pbxQueries, 0);
  EXPECT_EQ(host_.webSettingsRequests, 0);

  // Out of the meeting, with the room phone in a call: the query still waits.
  host_.activeMeeting = 0;
  host_.phoneBusy = true;
  setNow(utc(2026, 12, 15, 5, 0));
  helper().processIdleMessages();
  advance(JRRecyclingUseHelper::kWebSettingsDelay);
  EXPECT_EQ(host_.passcodeRefreshes, 1);
  EXPECT_EQ(host_.pbxQueries, 0);
  EXPECT_EQ(host_.webSettingsRequests, 1);
}

TEST_F(RecyclingNightlyJobsTest, LogCleaningKeepsEachFolderWithinItsRecordsAndTouchesNothingElse) {
  writeLogs("logs", "ViroDizazare", 13);
  writeLogs("logs", "ZeduzadRoomsAssistant", 12);
  writeLogs("logs", "jaapi", 12);
  writeLogs("logs/assistant", "ZeduzadRoomsAssistant", 14);
  writeLogs("logs/util/jaapi", "jaapi", 15);
  writeLogs("elsewhere", "ViroDizazare", 13);
  writeTextFile(root_.path("logs/ViroDizazare_last_log_file_id.txt"), "3");
  setNow(utc(2026, 12, 15, 2, 0));
  helper().processIdleMessages();
  EXPECT_EQ(filesIn("logs"), 11u * 3 + 1);
  EXPECT_TRUE(std::filesystem::exists(root_.path("logs/ViroDizazare.10.log")));
  EXPECT_FALSE(std::filesystem::exists(root_.path("logs/ViroDizazare.11.log")));
  EXPECT_EQ(filesIn("logs/assistant"), 11u);
  EXPECT_EQ(filesIn("logs/util/jaapi"), 11u);
  EXPECT_EQ(filesIn("elsewhere"), 13u);
  // Once a night: files written since stay until the next window.
  writeLogs("logs", "ViroDizazare", 13);
  setNow(utc(2026, 12, 15, 5, 0));
  helper().processIdleMessages();
  EXPECT_EQ(filesIn("logs"), 11u * 3 + 1 + 2);
}

// The cleaning's records take in the files each program's own writer makes: the real process log
// writes and rotates the room's, the assistant's and the automation program's sets (each file kept
// small here), one old copy is then grown past the set's budget, and the night's cleaning removes
// exactly that copy. A record that named the files otherwise would leave them to the fallback's
// 4 GiB and remove nothing.
TEST_F(RecyclingNightlyJobsTest, LogCleaningTakesInTheFilesTheWritersMake) {
  for (const Kit::LogFileSet& set :
       {Kit::CFileName::RoomLogSet(), Kit::CFileName::AssistantLogSet(), Kit::CFileName::AutomationLogSet()}) {
    SCOPED_TRACE(set.prefix);
    const std::string folder = root_.path("logs");
    std::filesystem::remove_all(folder);
    Kit::LogFileSet small = set;
    small.fileLimit = 2048;
    ASSERT_TRUE(logging::InitProcessLog(folder, small, false));
    const std::string filler(200, 'x');
    for (int i = 0; i < 200; ++i) LOG_INFO_LINE << "line " << i << " " << filler;
    logging::CloseProcessLog();
    const std::vector<std::string> files = set.files(folder);
    ASSERT_EQ(filesIn("logs"), files.size());
    std::filesystem::resize_file(files[3], set.folderBudget);
    // Oldest last, as the rotation made them.
    for (size_t i = 0; i < files.size(); ++i) {
      ASSERT_TRUE(std::filesystem::exists(files[i])) << files[i];
      std::filesystem::last_write_time(files[i],
                                       std::filesystem::file_time_type::clock::now() - std::chrono::minutes(i));
    }
    helper_.reset();
    setNow(utc(2026, 12, 15, 2, 0));
    helper().processIdleMessages();
    for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(std::filesystem::exists(files[i]), i != 3) << files[i];
  }
}

TEST_F(RecyclingNightlyJobsTest, CleanupCancelsTheWaitingJobsAndCleansUpTheDetector) {
  setNow(utc(2026, 12, 15, 2, 0));
  helper().processIdleMessages();
  helper().cleanup();
  advance(JRRecyclingUseHelper::kWebSettingsDelay);
  EXPECT_EQ(host_.pbxQueries, 0);
  EXPECT_EQ(host_.webSettingsRequests, 0);
  EXPECT_EQ(host_.detectorCleanups, 1);
  EXPECT_EQ(helper().audioIssueDetector(), nullptr);
}

}  // namespace
}  // namespace room::test
