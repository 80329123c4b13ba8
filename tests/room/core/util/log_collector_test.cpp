// The problem-report log sets on a tree of macOS paths below a temporary root.
#include "room/core/util/log_collector.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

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
    at_.roomLogPrefix = "ViroDizazare";
    at_.roomLogCount = 3;
    at_.assistantLogPrefix = "ZeduzadRoomsAssistant";
    at_.assistantLogCount = 2;
    at_.assistantSubFolder = "assistant";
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

  std::string root_;
  LogLocations at_;
};

TEST_F(LogCollectorTest, RoomLogSetHasTheIndexAndTheNumberedFilesThatExist) {
  file(at_.logFolder + "/ViroDizazare_last_log_file_id.txt");
  file(at_.logFolder + "/ViroDizazare_0.log");
  file(at_.logFolder + "/ViroDizazare_2.log");
  file(at_.logFolder + "/ViroDizazare_3.log");  // beyond the count
  EXPECT_EQ(collector().roomLogs(),
            (std::vector<std::string>{at_.logFolder + "/ViroDizazare_last_log_file_id.txt",
                                      at_.logFolder + "/ViroDizazare_0.log", at_.logFolder + "/ViroDizazare_2.log"}));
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

TEST_F(LogCollectorTest, AutomationLogsAreTheIndexAndTenNumberedFiles) {
  file(at_.logFolder + "/jaapi_last_log_file_id.txt");
  for (int i = 0; i < 12; ++i) file(at_.logFolder + "/jaapi_" + std::to_string(i) + ".log");
  auto logs = collector().automationLogs();
  ASSERT_EQ(logs.size(), 11u);
  EXPECT_EQ(logs.back(), at_.logFolder + "/jaapi_9.log");
  at_.logAssistEnabled = false;
  EXPECT_EQ(collector().automationLogs(), std::vector<std::string>{at_.utilLogFolder + "/jaapi"});
}

TEST_F(LogCollectorTest, AssistantLogsMoveToTheirSubFolderOnlyWithoutTheLogAssistant) {
  file(at_.logFolder + "/zeduzadphonesip.log");
  file(at_.logFolder + "/ZeduzadRoomsAssistant_0.log");
  file(at_.logFolder + "/assistant/ZeduzadRoomsAssistant_1.log");
  EXPECT_EQ(collector().sipCallLogs(), (std::vector<std::string>{at_.logFolder + "/zeduzadphonesip.log",
                                                                 at_.logFolder + "/ZeduzadRoomsAssistant_0.log"}));
  at_.logAssistEnabled = false;
  EXPECT_EQ(collector().sipCallLogs(),
            (std::vector<std::string>{at_.logFolder + "/zeduzadphonesip.log",
                                      at_.logFolder + "/assistant/ZeduzadRoomsAssistant_1.log"}));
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

TEST(LogLocationsTest, MacPathsMapToTheLinuxPlaces) {
  LogLocations at;
  at.homeFolder = "/home/ann";
  EXPECT_EQ(at.resolve("/Library/Logs/jpinstall.log"), "/var/log/zeduzad-rooms/jpinstall.log");
  EXPECT_EQ(at.resolve("/var/log/system.log"), "/var/log/syslog");
  EXPECT_EQ(at.resolve("/tmp"), "/tmp");
  EXPECT_EQ(at.inHome("/Library/Logs/jr_update.log"), "/home/ann/.local/share/zeduzad-rooms/Logs/jr_update.log");
}

}  // namespace
