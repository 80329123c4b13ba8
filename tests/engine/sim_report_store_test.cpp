// The simulated service's report store: what it keeps of the room's logs is as private as the logs,
// and only the newest reports stay however many come.
#include "engine/sim/sim_report_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::sim::SimReportStore;

mode_t modeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Every path below the service's folder (the folder itself included) that is not private: folders
// other than 0700, files other than 0600.
std::vector<std::string> notPrivate(const fs::path& service) {
  std::vector<std::string> out;
  if (modeOf(service) != 0700) out.push_back(service.string());
  for (const auto& entry : fs::recursive_directory_iterator(service)) {
    const mode_t want = entry.is_directory() ? 0700 : 0600;
    if (modeOf(entry.path()) != want) out.push_back(entry.path().string());
  }
  return out;
}

std::set<std::string> reportsIn(const fs::path& store) {
  std::set<std::string> out;
  for (const auto& entry : fs::directory_iterator(store)) out.insert(entry.path().filename().string());
  return out;
}

class SimReportStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A log zip as the archive tool leaves it: readable by everyone.
    zip_ = folder_.path("staging/ZeduzadRoomsLog.zip");
    fs::create_directories(fs::path(zip_).parent_path());
    std::ofstream(zip_) << "PK\x03\x04 the room's logs";
    fs::permissions(zip_, fs::perms(0644));
    store_ = folder_.path("root/sim-service/reports");
  }
  room::test::TempFolder folder_{"report-store"};
  std::string zip_;
  fs::path store_;
};

TEST_F(SimReportStoreTest, ThirtyReportsBackToBackLeaveTheTenNewestAllPrivate) {
  const mode_t old = ::umask(022);
  SimReportStore store(store_.string());
  std::vector<std::string> ids;
  for (int i = 0; i < 30; ++i) {
    std::string why;
    const auto kept = store.keep({zip_}, 1, &why);
    ASSERT_TRUE(kept) << why;
    ids.push_back(kept->id);
    ASSERT_EQ(kept->files.size(), 1u);
    EXPECT_EQ(fs::path(kept->files[0]).filename(), "ZeduzadRoomsLog.zip");
  }
  ::umask(old);
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 30u) << "every report has its own id";
  EXPECT_EQ(reportsIn(store_), std::set<std::string>(ids.end() - 10, ids.end()));
  EXPECT_EQ(notPrivate(store_.parent_path()), std::vector<std::string>{});
}

// A store an earlier run (or an older room) left readable is made private, and its numbers go on:
// a new report never lands in an old report's folder.
TEST_F(SimReportStoreTest, AStoreLeftReadableIsMadePrivateAndItsNumbersGoOn) {
  for (const char* name : {"report-3", "report-12"}) {
    fs::create_directories(store_ / name);
    std::ofstream(store_ / name / "ZeduzadRoomsLog.zip") << "old";
    fs::permissions(store_ / name / "ZeduzadRoomsLog.zip", fs::perms(0644));
    fs::permissions(store_ / name, fs::perms(0755));
  }
  fs::permissions(store_, fs::perms(0755));
  fs::permissions(store_.parent_path(), fs::perms(0755));
  SimReportStore store(store_.string());
  std::string why;
  const auto kept = store.keep({zip_}, 4, &why);
  ASSERT_TRUE(kept) << why;
  EXPECT_EQ(kept->id, "report-13");
  EXPECT_EQ(reportsIn(store_), (std::set<std::string>{"report-3", "report-12", "report-13"}));
  EXPECT_EQ(notPrivate(store_.parent_path()), std::vector<std::string>{});
}

// An attachment that cannot be read is refused, and the report leaves nothing behind.
TEST_F(SimReportStoreTest, AReportWhoseAttachmentCannotBeReadLeavesNothing) {
  fs::create_directories(folder_.path("a-folder"));
  fs::create_symlink(zip_, folder_.path("a-link.zip"));
  for (const std::string& bad : {folder_.path("missing.zip"), folder_.path("a-folder"), folder_.path("a-link.zip")}) {
    SimReportStore store(store_.string());
    std::string why;
    EXPECT_FALSE(store.keep({zip_, bad}, 1, &why)) << bad;
    EXPECT_NE(why.find(bad), std::string::npos) << why;
    EXPECT_EQ(reportsIn(store_), std::set<std::string>{}) << bad;
  }
}

}  // namespace
