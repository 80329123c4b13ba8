// The problem-report log sets on a tree of macOS paths below a temporary root.
#include "room/core/util/log_collector.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/commonkit/file_name.h"
#include "platform/commonkit/logging.h"
#include "platform/system/daemon_paths.h"
#include "platform/system/path_resolver.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using room::util::LogCollector;
using room::util::LogLocations;

class LogCollectorTest : public room::test::TempFolderTest {
 protected:
  void SetUp() override {
    root_ = folder().root();
    at_.root = root_;
    at_.homeFolder = "/home/room";
    at_.logFolder = root_ + "/logs";
    at_.roomLogs = Kit::CFileName::RoomLogSet();
    at_.assistantLogs = Kit::CFileName::AssistantLogSet();
    at_.automationLogs = Kit::CFileName::AutomationLogSet();
    at_.assistantSubFolder = Kit::CFileName::GetDovaRoomsAssistantLogSubFolderName();
    at_.utilLogFolder = root_ + "/logs/util";
    at_.expectedOwner = ::geteuid();
    fs::create_directories(root_ + "/tmp");
  }
  // A file of the given size (sparse, so large sizes cost nothing).
  std::string file(const std::string& path, off_t size = 1) {
    fs::create_directories(fs::path(path).parent_path());
    int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    EXPECT_GE(fd, 0) << path;
    EXPECT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
    return path;
  }
  LogCollector collector() const { return LogCollector(at_); }
  // Writes a program's log set into folder with the real process log, as the program does, with
  // files kept small so that `rotations` rotations happen; answers the files in the folder.
  std::vector<std::string> writeWithTheSink(const std::string& folder, const Kit::LogFileSet& set, int rotations) {
    Kit::LogFileSet small = set;
    small.fileLimit = 2048;
    EXPECT_TRUE(logging::InitProcessLog(folder, small, false));
    const std::string filler(200, 'x');
    for (int i = 0; i < rotations * 10; ++i) LOG_INFO_LINE << set.prefix << " line " << i << " " << filler;
    logging::CloseProcessLog();
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().string());
    std::sort(found.begin(), found.end());
    return found;
  }
  static std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  }

  std::string root_;
  LogLocations at_;
};

// Each program's set as its writer leaves it: the current file and the old copies the rotation
// made, every one of them non-empty, and nothing more (a set with its copies still to come, and a
// full one whose oldest copies fell off).
TEST_F(LogCollectorTest, EachLogSetIsWhatItsWriterWrote) {
  struct Case {
    const char* name;
    Kit::LogFileSet set;
    std::function<std::vector<std::string>(const LogCollector&)> collect;
  };
  const Case cases[] = {
      {"room", Kit::CFileName::RoomLogSet(), [](const LogCollector& c) { return c.roomLogs(); }},
      {"assistant", Kit::CFileName::AssistantLogSet(), [](const LogCollector& c) { return c.sipCallLogs(); }},
      {"automation", Kit::CFileName::AutomationLogSet(), [](const LogCollector& c) { return c.automationLogs(); }},
  };
  for (const Case& c : cases) {
    for (int rotations : {3, 15}) {
      SCOPED_TRACE(std::string(c.name) + ", rotations " + std::to_string(rotations));
      fs::remove_all(at_.logFolder);
      const std::vector<std::string> written = writeWithTheSink(at_.logFolder, c.set, rotations);
      ASSERT_GE(written.size(), 3u);
      ASSERT_LE(written.size(), static_cast<size_t>(c.set.fileCount()));
      const std::vector<std::string> collected = c.collect(collector());
      ASSERT_EQ(sorted(collected), written);
      // The current file first, then the copies newest first.
      EXPECT_EQ(collected.front(), c.set.currentFile(at_.logFolder));
      for (const auto& file : collected) EXPECT_GT(fs::file_size(file), 0u) << file;
    }
  }
}

TEST_F(LogCollectorTest, DaemonLogsBelowTwentyMebibytesAndListedTwiceWhenTwoKindsAskForThem) {
  const std::string log = file(root_ + "/Library/Logs/ZeduzadRoomsDaemon.log", LogCollector::kMaxDaemonLogBytes - 1);
  file(root_ + "/Library/Logs/ZeduzadRoomsDaemon_old.log", LogCollector::kMaxDaemonLogBytes);
  EXPECT_EQ(collector().daemonLogs(), std::vector<std::string>{log});
  // Sizes are read in 64 bits: a 5 GiB log is too large, not negative.
  file(log, 5LL << 30);
  EXPECT_TRUE(collector().daemonLogs().empty());
  file(log, 10);
  auto both = collector().existingLogsWithType(0x10 | 0x40000);
  EXPECT_EQ(std::count(both.begin(), both.end(), log), 2);
}

TEST_F(LogCollectorTest, SelectionByMask) {
  EXPECT_TRUE(collector().existingLogsWithType(0).empty());
  EXPECT_EQ(collector().existingLogsWithType(0x2), std::vector<std::string>{root_ + "/var/log/system.log"});
  auto all = collector().existingLogsWithType(0x2 | 0x40 | 0x10000);
  EXPECT_EQ(all, (std::vector<std::string>{root_ + "/var/log/system.log",
                                           root_ + "/home/room/Library/Logs/mac_os_res_usage.txt",
                                           at_.utilLogFolder + "/audio_test"}));
}

TEST_F(LogCollectorTest, AutomationLogsComeFromTheirFolderWithoutTheLogAssistant) {
  at_.logAssistEnabled = false;
  EXPECT_EQ(collector().automationLogs(), std::vector<std::string>{at_.utilLogFolder + "/jaapi"});
}

TEST_F(LogCollectorTest, AssistantLogsMoveToTheirSubFolderOnlyWithoutTheLogAssistant) {
  const Kit::LogFileSet set = Kit::CFileName::AssistantLogSet();
  file(at_.logFolder + "/zeduzadphonesip.log");
  file(set.currentFile(at_.logFolder));
  file(set.oldFile(at_.logFolder + "/assistant", 1));
  EXPECT_EQ(collector().sipCallLogs(),
            (std::vector<std::string>{at_.logFolder + "/zeduzadphonesip.log", set.currentFile(at_.logFolder)}));
  at_.logAssistEnabled = false;
  EXPECT_EQ(collector().sipCallLogs(), (std::vector<std::string>{at_.logFolder + "/zeduzadphonesip.log",
                                                                 set.oldFile(at_.logFolder + "/assistant", 1)}));
}

TEST_F(LogCollectorTest, ReceiverCrashReportsAreCappedAtTwenty) {
  const std::string reports = root_ + "/home/room/Library/Logs/DiagnosticReports";
  for (int i = 0; i < 25; ++i) file(reports + "/dirazar_" + std::to_string(i) + ".crash");
  file(reports + "/other_1.crash");
  auto logs = collector().receiverLogs();
  ASSERT_EQ(logs.size(), 21u);
  EXPECT_EQ(logs.front(), at_.logFolder + "/share");
}

TEST_F(LogCollectorTest, FreezeSamplesFromTmpAreRegularFilesOfTheUserOrRootAndAtMostFive) {
  for (int i = 0; i < 7; ++i) file(root_ + "/tmp/ViroDizazare_" + std::to_string(i) + ".spindump.txt");
  EXPECT_EQ(collector().missedFreezeDumpFiles()->size(), 5u);
  for (int i = 0; i < 7; ++i) fs::remove(root_ + "/tmp/ViroDizazare_" + std::to_string(i) + ".spindump.txt");

  // A link to another file and a folder with the sample's name are never taken.
  const std::string secret = file(root_ + "/secret.txt");
  fs::create_symlink(secret, root_ + "/tmp/ViroDizazare_link.spindump.txt");
  fs::create_directories(root_ + "/tmp/ViroDizazare_dir.spindump.txt");
  const std::string mine = file(root_ + "/tmp/ViroDizazare_mine.spindump.txt");
  EXPECT_EQ(*collector().missedFreezeDumpFiles(), std::vector<std::string>{mine});

  // Somebody else's file is left out (changing owners needs root).
  const std::string theirs = file(root_ + "/tmp/ViroDizazare_theirs.spindump.txt");
  if (::chown(theirs.c_str(), 12345, 12345) != 0) GTEST_SKIP() << "cannot change owners here";
  at_.expectedOwner = 1000;
  auto taken = *collector().missedFreezeDumpFiles();
  EXPECT_EQ(std::count(taken.begin(), taken.end(), theirs), 0);
  // Root's samples (the daemon writes them) are taken for any user.
  EXPECT_EQ(std::count(taken.begin(), taken.end(), mine), ::geteuid() == 0 ? 1 : 0);

  fs::remove_all(root_ + "/tmp");
  EXPECT_EQ(collector().missedFreezeDumpFiles(), std::nullopt);
}

// A room started below a root (the host's --root) reads the daemon's log below that root, never the
// machine's own.
TEST(LogLocationsTest, TheRunningRoomsPlacesFollowThePathResolversRoot) {
  room::test::TempFolder temp{"log_locations"};
  platform::sys::PathResolver::shared().setRoot(temp.root());
  const LogLocations at = LogLocations::current();
  platform::sys::PathResolver::shared().setRoot("");
  EXPECT_EQ(at.root, temp.root());
  const std::string daemonLog = temp.root() + platform::sys::kDaemonLogFile;
  EXPECT_EQ(at.resolve(platform::sys::kDaemonLogFile), daemonLog);
  fs::create_directories(fs::path(daemonLog).parent_path());
  std::ofstream(daemonLog) << "daemon line\n";
  EXPECT_EQ(LogCollector(at).daemonLogs(), std::vector<std::string>{daemonLog});
  EXPECT_EQ(at.roomLogs.prefix, Kit::CFileName::GetDovaRoomsLogPrefixName());
}

TEST(LogLocationsTest, MacPathsMapToTheLinuxPlaces) {
  LogLocations at;
  at.homeFolder = "/home/ann";
  EXPECT_EQ(at.resolve("/Library/Logs/jpinstall.log"), "/var/log/zeduzad-rooms/jpinstall.log");
  EXPECT_EQ(at.resolve("/var/log/system.log"), "/var/log/syslog");
  EXPECT_EQ(at.resolve("/tmp"), "/tmp");
  EXPECT_EQ(at.inHome("/Library/Logs/jr_update.log"), "/home/ann/.local/share/zeduzad-rooms/Logs/jr_update.log");
}

}  // namespace
