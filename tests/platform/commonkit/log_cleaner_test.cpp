// The log folder cleaner: each kind of log kept within its file count and its bytes, oldest files
// removed first, the newest always kept, files of no kind and without ".log" left alone, and nothing
// reached through a link or outside the folder.

#include "platform/commonkit/log_cleaner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_folder.h"

namespace room::test {
namespace {

namespace fs = std::filesystem;

class LogCleanerTest : public ::testing::Test {
 protected:
  // A file of `bytes` bytes whose age is `age` seconds.
  std::string writeLog(const std::string& name, size_t bytes, int age, const std::string& under = "logs") {
    const std::string path = folder_.path(under + "/" + name);
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << std::string(bytes, 'x');
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(age));
    return path;
  }
  bool has(const std::string& name) const { return fs::exists(fs::symlink_status(folder_.path("logs/" + name))); }
  std::string logs() const { return folder_.path("logs") + "/"; }

  TempFolder folder_{"log-cleaner"};
  const logging::LogFilterItem_s fallback_{"", "", 4294967295u, 20};
};

TEST_F(LogCleanerTest, EachKindKeepsItsNewestFilesUpToItsCount) {
  for (int i = 0; i < 13; ++i) writeLog("ViroDizazare." + std::to_string(i) + ".log", 10, 100 + i);
  for (int i = 0; i < 22; ++i) writeLog("Other" + std::to_string(i) + ".log", 10, 100 + i);
  writeLog("ViroDizazare_last_log_file_id.txt", 10, 5000);
  writeLog("notes.txt", 10, 5000);
  const std::vector<logging::LogFilterItem_s> filters{{"ViroDizazare", ".log", 283115520, 11}};

  EXPECT_EQ(logging::CleanLogsWithFilters(logs(), filters, fallback_), 4);

  for (int i = 0; i < 11; ++i) EXPECT_TRUE(has("ViroDizazare." + std::to_string(i) + ".log")) << i;
  EXPECT_FALSE(has("ViroDizazare.11.log"));
  EXPECT_FALSE(has("ViroDizazare.12.log"));
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(has("Other" + std::to_string(i) + ".log")) << i;
  EXPECT_FALSE(has("Other20.log"));
  EXPECT_FALSE(has("Other21.log"));
  // Neither kind of log: never counted, never removed.
  EXPECT_TRUE(has("ViroDizazare_last_log_file_id.txt"));
  EXPECT_TRUE(has("notes.txt"));
}

TEST_F(LogCleanerTest, BytesBeyondTheLimitGoOldestFirstButTheNewestStays) {
  writeLog("jaapi.0.log", 400, 10);
  writeLog("jaapi.1.log", 400, 20);
  writeLog("jaapi.2.log", 400, 30);
  writeLog("ZeduzadRoomsAssistant.log", 5000, 10);
  const std::vector<logging::LogFilterItem_s> filters{{"ZeduzadRoomsAssistant", ".log", 1000, 11},
                                                       {"jaapi", "", 1000, 11}};
  EXPECT_EQ(logging::CleanLogsWithFilters(logs(), filters, fallback_), 1);
  EXPECT_TRUE(has("jaapi.0.log"));
  EXPECT_TRUE(has("jaapi.1.log"));
  EXPECT_FALSE(has("jaapi.2.log"));
  // Alone of its kind and over the limit: the file its program writes to stays.
  EXPECT_TRUE(has("ZeduzadRoomsAssistant.log"));
}

TEST_F(LogCleanerTest, LinksSubfoldersAndPlacesOutsideAreNeverReached) {
  const std::string outside = writeLog("ViroDizazare.old.log", 10, 9000, "elsewhere");
  writeLog("ViroDizazare.log", 10, 1);
  fs::create_symlink(outside, folder_.path("logs/ViroDizazare.1.log"));
  writeLog("inner.log", 10, 9000, "logs/ViroDizazare.9.log");
  const std::vector<logging::LogFilterItem_s> filters{{"ViroDizazare", ".log", 283115520, 1}};

  EXPECT_EQ(logging::CleanLogsWithFilters(logs(), filters, fallback_), 0);
  EXPECT_TRUE(fs::exists(outside));
  EXPECT_TRUE(has("ViroDizazare.1.log"));
  EXPECT_TRUE(fs::exists(folder_.path("logs/ViroDizazare.9.log/inner.log")));

  // A log folder that is itself a link is not opened at all.
  fs::create_directories(folder_.path("real"));
  writeLog("ViroDizazare.a.log", 10, 10, "real");
  writeLog("ViroDizazare.b.log", 10, 20, "real");
  fs::create_directory_symlink(folder_.path("real"), folder_.path("linked"));
  EXPECT_EQ(logging::CleanLogsWithFilters(folder_.path("linked") + "/", filters, fallback_), -1);
  EXPECT_TRUE(fs::exists(folder_.path("real/ViroDizazare.b.log")));
}

}  // namespace
}  // namespace room::test
