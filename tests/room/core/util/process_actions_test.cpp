// The utility object's start-up process actions (the open-file limit, the guard application), its
// notices to the conference and its spoken announcements.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/appkit/accessibility.h"
#include "platform/foundation/task.h"
#include "platform/foundation/user_defaults.h"
#include "platform/system/process_lookup.h"
#include "room/core/util/process_environment.h"
#include "room/core/util/pt_util_helper.h"
#include "room/core/wrappers/notification_recorder.h"
#include "room/notifications/conference_notifications.h"
#include "support/log_capture.h"
#include "support/manual_time.h"
#include "support/real_time_wait.h"
#include "support/temp_folder.h"

namespace {

using room::test::LogCapture;

// A system whose open-file limit, guard and companion folder a test chooses, and which records what
// would be started instead of starting it.
class FakeEnvironment : public room::util::ProcessEnvironment {
 public:
  // The answer of the limit read. The other fields likewise steer or record one call each.
  bool readable = true;
  bool writable = true;
  rlimit limit{};
  // Each limit the helper tried to set, refused attempts included, so a test can tell "asked and
  // refused" from "never asked".
  std::vector<rlimit> written;
  bool guardRunning = false;
  std::vector<std::string> guardAskedFor;
  std::string folder;
  std::vector<std::pair<std::string, std::vector<std::string>>> launched;

  bool readOpenFileLimit(rlimit& out) override {
    // The limit is filled in even when the read is answered as failed, so a caller has to go by
    // the returned value and not by what it finds in the structure.
    out = limit;
    return readable;
  }
  bool writeOpenFileLimit(const rlimit& in) override {
    written.push_back(in);
    // A refused write leaves the limit as it was, while an accepted one shows in the next read, as
    // on a real system.
    if (writable) limit = in;
    return writable;
  }
  bool isGuardRunning(const std::string& executable) override {
    guardAskedFor.push_back(executable);
    return guardRunning;
  }
  std::string privateFrameworksPath() override { return folder; }
  bool launch(const std::string& executable, const std::vector<std::string>& args) override {
    // Nothing is started, and the launch is answered as successful; a test looks at the recorded
    // path and arguments instead.
    launched.emplace_back(executable, args);
    return true;
  }
};

// The helper is one shared object, so the fake system is put into it before each test and taken
// out after it. Each test gets a fresh fake with an empty companion folder.
class ProcessActionsTest : public room::test::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    util().setProcessEnvironment(&system_);
    system_.folder = folder_.root();
  }
  void TearDown() override {
    // The helper was given the address of a member of this fixture, so it has to let go of it
    // before the fixture is destroyed.
    util().setProcessEnvironment(nullptr);
    ManualTimeTest::TearDown();
  }
  static JPPTUtilHelper& util() { return *JPPTUtilHelper::sharedHelper(); }

  FakeEnvironment system_;
  room::test::TempFolder folder_{"process-actions"};
};

// The answer is the wanted number, not the limit in force: a soft limit of 4096 stays 4096 and is
// still answered with 2048. The hard limit is raised only when it is below the wanted number, so
// {256, 1024} becomes {2048, 2048} while {256, 4096} keeps its 4096.
TEST_F(ProcessActionsTest, TheOpenFileLimitIsRaisedToAtLeastTheWantedNumber) {
  // On Linux this is the largest value of the type, so a plain comparison already ranks
  // "unlimited" above 2048.
  constexpr rlim_t kUnlimited = RLIM_INFINITY;
  struct Case {
    const char* name;
    rlimit before;
    bool writable;
    int32_t answer;
    // Empty means that no write may be attempted at all, not just that the limit ends up the same.
    std::optional<rlimit> written;
  } cases[] = {
      {"soft below, hard above", {256, 4096}, true, 2048, rlimit{2048, 4096}},
      {"soft below, hard unlimited", {256, kUnlimited}, true, 2048, rlimit{2048, kUnlimited}},
      {"soft and hard below: both raised", {256, 1024}, true, 2048, rlimit{2048, 2048}},
      {"hard exactly the number", {256, 2048}, true, 2048, rlimit{2048, 2048}},
      {"soft exactly the number is raised again", {2048, 4096}, true, 2048, rlimit{2048, 4096}},
      {"soft above: unchanged", {4096, 8192}, true, 2048, std::nullopt},
      {"soft unlimited: unchanged", {kUnlimited, kUnlimited}, true, 2048, std::nullopt},
      {"the system refuses", {256, 1024}, false, -1, rlimit{2048, 2048}},
  };
  for (const auto& c : cases) {
    system_.limit = c.before;
    system_.writable = c.writable;
    system_.written.clear();
    EXPECT_EQ(util().increaseOpenFileMax(2048), c.answer) << c.name;
    // This has to stop the test on a mismatch, because the first written entry is read right
    // below.
    ASSERT_EQ(system_.written.size(), c.written ? 1u : 0u) << c.name;
    if (c.written) {
      EXPECT_EQ(system_.written[0].rlim_cur, c.written->rlim_cur) << c.name;
      EXPECT_EQ(system_.written[0].rlim_max, c.written->rlim_max) << c.name;
    }
  }
  // When the limit cannot be read, the answer is -1 as for a refused write, but nothing is
  // written, since there is no known limit to start from.
  system_.readable = false;
  system_.written.clear();
  EXPECT_EQ(util().increaseOpenFileMax(2048), -1);
  EXPECT_TRUE(system_.written.empty());
}

TEST_F(ProcessActionsTest, StartUpAsksForTwoThousandFortyEightAndLogsTheLimits) {
  // Both numbers are below 2048, so the logged pair must be the limit read before the raise, not
  // the one after it.
  system_.limit = {256, 1024};
  LogCapture capture;
  util().resetFileHandleCount();
  EXPECT_TRUE(capture.contains("-[JPPTUtilHelper increaseOpenFileMax:] rlim_cur = 256, rlim_max = 1024"));
  EXPECT_TRUE(capture.contains("[JPPTUtilHelper resetFileHandleCount], result = 2048"));
  EXPECT_EQ(system_.limit.rlim_cur, 2048u);
}

// The obstacles are removed one at a time: no file, a file that is not executable, a guard that
// already runs. Each of them alone must prevent the launch, so the steps build on each other and
// cannot be reordered.
TEST_F(ProcessActionsTest, TheGuardStartsOnceFromTheCompanionFolderWithOneEmptyArgument) {
  const std::string executable = folder_.path("ZeduzadRoomsHelper");
  LogCapture capture;
  util().runJMPGuardianProcess();
  EXPECT_TRUE(system_.launched.empty()) << "no guard installed";

  std::ofstream(executable) << "#!/bin/sh\n";
  ASSERT_EQ(::chmod(executable.c_str(), 0644), 0);
  util().runJMPGuardianProcess();
  EXPECT_TRUE(system_.launched.empty()) << "not executable";

  ASSERT_EQ(::chmod(executable.c_str(), 0755), 0);
  system_.guardRunning = true;
  // Emptied so that the check below sees only the question asked by the next call.
  system_.guardAskedFor.clear();
  util().runJMPGuardianProcess();
  EXPECT_TRUE(system_.launched.empty()) << "this user runs it already";
  EXPECT_EQ(system_.guardAskedFor, std::vector<std::string>{executable}) << "asked by its executable file";

  system_.guardRunning = false;
  // The earlier calls may have logged the same opening lines, so the capture starts afresh and the
  // order is checked on the launching call alone.
  capture.clear();
  util().runJMPGuardianProcess();
  ASSERT_EQ(system_.launched.size(), 1u);
  EXPECT_EQ(system_.launched[0].first, executable);
  // One empty string is not the same as an empty list: the started program still receives an
  // argument.
  EXPECT_EQ(system_.launched[0].second, std::vector<std::string>{""});
  EXPECT_TRUE(
      capture.inOrder({"[JPPTUtilHelper runJMPGuardianProcess]",
                       "[JPPTUtilHelper runJMPGuardianProcess], path = " + folder_.path("ZeduzadRoomsHelper.app"),
                       "[JPPTUtilHelper runJMPGuardianProcess], executablePath = " + executable,
                       "[JPPTUtilHelper runJMPGuardianProcess], launchedTaskWithLaunchPath"}));
}

// The room's own system: a process counts as this room's guard only when this user runs it from the
// guard's executable file and it is the one this room started or the one that started this room. A
// guard that another room started from the same executable does not count. The test process stands
// in for the room.
TEST_F(ProcessActionsTest, TheSystemKnowsItsOwnGuardByItsExecutableFileUserAndParentage) {
  // This is the real environment and not the fixture's fake, so the processes below are really
  // started and have to be killed again.
  auto& system = room::util::ProcessEnvironment::system();
  const std::string guard = folder_.path("ZeduzadRoomsHelper");
  // A private copy of sleep gives the guard an executable path of its own, which no process
  // outside this test runs from.
  std::filesystem::copy_file("/bin/sleep", guard);
  ::chmod(guard.c_str(), 0755);
  // A newly started child shows its parent's executable until it has replaced its image, so the
  // link is polled until it names the guard.
  auto runs = [&](pid_t pid) {
    return room::test::waitInRealTime(
        [&] { return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe") == guard; },
        std::chrono::seconds(10));
  };
  // Only the executable is set, so the query finds a copy whoever started it. This is what
  // separates "runs somewhere" from "is this room's guard".
  platform::sys::ProcessQuery anyCopy;
  anyCopy.executable = guard;
  // Another room's guard: started by a shell of its own, not by this process.
  const auto shell = platform::Task::launch("/bin/sh", {"-c", "\"$0\" 30; :", guard});
  ASSERT_TRUE(shell.has_value());
  // Without this wait the next check could pass merely because the other guard had not started
  // yet.
  ASSERT_TRUE(room::test::waitInRealTime([&] { return platform::sys::ProcProcessLookup().findFirst(anyCopy) != 0; },
                                         std::chrono::seconds(10)));
  EXPECT_FALSE(system.isGuardRunning(guard));
  // This room's own guard.
  const auto own = platform::Task::launch(guard, {"30"});
  ASSERT_TRUE(own.has_value() && runs(*own));
  EXPECT_TRUE(system.isGuardRunning(guard));
  ::kill(*own, SIGKILL);
  // The kill takes effect a little later, so the answer is polled. The other room's guard still
  // runs at this point and must not count.
  EXPECT_TRUE(room::test::waitInRealTime([&] { return !system.isGuardRunning(guard); }, std::chrono::seconds(10)));
  ::kill(*shell, SIGKILL);
  // Killing the shell does not end the sleep it started, so the remaining copies are looked up by
  // their executable and ended here.
  for (pid_t pid : platform::sys::ProcProcessLookup().find(anyCopy)) ::kill(pid, SIGKILL);
  // The guard that started this room: here the test's own parent stands in for it.
  EXPECT_TRUE(system.isGuardRunning(std::filesystem::read_symlink("/proc/" + std::to_string(::getppid()) + "/exe")));
  EXPECT_FALSE(system.isGuardRunning(folder_.path("NoSuchGuard")));
}

// Notices to the conference wait for the main queue; a notice of a name already waiting is not
// queued again, whatever its dictionary.
TEST_F(ProcessActionsTest, QueuedNoticesOfOneNameCoalesce) {
  room::test::NotificationRecorder recorder;
  recorder.during([] {
    util().postMessage("Noti_A", {{"n", platform::Value(1)}});
    util().postMessage("Noti_A", {{"n", platform::Value(2)}});
    util().postMessage("Noti_B", {});
    util().notifyConferenceAboutPTProcessID();
    util().notifyConferenceAboutPTProcessID();
  });
  // Five calls leave three notices, in the order in which each name was first queued.
  ASSERT_EQ(recorder.names(), (std::vector<std::string>{"Noti_A", "Noti_B", kNoti_PTNotifyConferenceProcessID}));
  EXPECT_FALSE(recorder.received[0].atOnce);
  // The waiting notice keeps its own dictionary: the second call with n = 2 is dropped as a whole,
  // not merged into the first.
  EXPECT_EQ(recorder.received[0].value("n"), platform::Value(1));
  EXPECT_EQ(recorder.received[2].value(kParam_PTNotifyConferenceProcessID),
            platform::Value(static_cast<int64_t>(::getpid())));
  // Once delivered, the name may be queued again.
  recorder.clear();
  recorder.during([] { util().postMessage("Noti_A", {}); });
  EXPECT_EQ(recorder.names(), std::vector<std::string>{"Noti_A"});
}

TEST_F(ProcessActionsTest, AnnouncementsAreSpokenThroughTheScreenReaderLayer) {
  platform::UserDefaults::setStandardPath(folder_.path("defaults.json"));
  // The list of announcements is shared by the whole process, so it is emptied for the counts
  // below to start at zero.
  appkit::AccessibilityAnnouncements::shared().clear();
  appkit::setVoiceOverRunning(false);
  EXPECT_FALSE(util().isVoiceOverRunning());
  util().accessibilityReadString("");
  EXPECT_TRUE(appkit::AccessibilityAnnouncements::shared().all().empty());
  appkit::setVoiceOverRunning(true);
  EXPECT_TRUE(util().isVoiceOverRunning());
  util().accessibilityReadString("The room is not available");
  ASSERT_EQ(appkit::AccessibilityAnnouncements::shared().all().size(), 1u);
  EXPECT_EQ(appkit::AccessibilityAnnouncements::shared().last().text, "The room is not available");
  EXPECT_TRUE(appkit::AccessibilityAnnouncements::shared().last().voiceOverRunning);
  // The screen reader flag belongs to the process and not to the fixture, so it is switched off
  // again for the tests that follow.
  appkit::setVoiceOverRunning(false);
}

}  // namespace
