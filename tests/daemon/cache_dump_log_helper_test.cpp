#include <unistd.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "daemon/cache_dump_log_helper.h"
#include "platform/system/daemon_paths.h"
#include "tests/daemon/daemon_test_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class CacheDumpLogHelperTest : public room::test::DaemonTestFixture {
 protected:
  void SetUp() override {
    DaemonTestFixture::SetUp();
    home_ = root_ + user_.home;
    collector_ = std::make_unique<roomd::JRDaemonCacheDumpLogHelper>(env_);
    collector_->setUser(user_.home, user_.uid, user_.gid);
    // zip, played by the test: makes the archive and moves the files into it.
    runner_.setObserver([this](const std::vector<std::string>& argv) {
      if (argv[0] != "zip") return;
      {
        std::unique_lock lock(mutex_);
        zipCalls_.push_back(argv);
        released_.wait(lock, [this] { return !holdZip_; });
      }
      std::ofstream(argv[7]) << std::string(archiveSize_, 'z');
      for (size_t i = 8; i < argv.size(); ++i) fs::remove(argv[i]);
    });
  }
  void TearDown() override {
    collector_.reset();
    DaemonTestFixture::TearDown();
  }

  void collect() {
    collector_->saveCacheDumpLog();
    ASSERT_TRUE(platform::mainQueue().runUntil([this] { return !collector_->isSavingCacheDumpLog(); }, 5s));
    collector_->waitForWorkers();
  }
  std::string saveFolder() const { return home_ + "/Library/Logs/dovaRooms/CacheDumpLog"; }
  void putBundle(const std::string& name) {
    fs::create_directories(saveFolder());
    std::ofstream(saveFolder() + "/" + name) << "old";
  }
  std::vector<std::string> zippedNames() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (size_t i = 8; i < zipCalls_.back().size(); ++i) names.push_back(fs::path(zipCalls_.back()[i]).filename());
    return names;
  }

  std::string home_;
  std::unique_ptr<roomd::JRDaemonCacheDumpLogHelper> collector_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool holdZip_ = false;
  size_t archiveSize_ = 10;
  std::vector<std::vector<std::string>> zipCalls_;
};

TEST_F(CacheDumpLogHelperTest, TheNewestBundleReplacesTheOldestOfThree) {
  putBundle("JR_2020-01-01-000000-CacheDumpLog.zip");
  putBundle("jr_2020-01-02-000000-CacheDumpLog.zip");  // not a kept bundle: the prefix is case-sensitive
  putBundle("JR_2020-01-03-000000-CacheDumpLog.zip");
  putBundle("JR_2020-01-04-000000-CacheDumpLog.zip");
  collect();
  auto kept = collector_->getSortCacheLogFiles();
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0], "JR_2020-01-03-000000-CacheDumpLog.zip");
  EXPECT_EQ(kept[1], "JR_2020-01-04-000000-CacheDumpLog.zip");
  // The archive made in the daemon's folder is gone once kept.
  EXPECT_FALSE(fs::exists(root_ + platform::sys::kDaemonRecordFolder + "/" + kept[2]));
  struct stat st {};
  ASSERT_EQ(::lstat((saveFolder() + "/" + kept[2]).c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, user_.uid);
}

TEST_F(CacheDumpLogHelperTest, FourBundlesFromElsewhereLoseOnlyOne) {
  for (int day = 1; day <= 4; ++day) putBundle("JR_2020-01-0" + std::to_string(day) + "-000000-CacheDumpLog.zip");
  collect();
  EXPECT_EQ(collector_->getSortCacheLogFiles().size(), 4u);
}

TEST_F(CacheDumpLogHelperTest, AnArchiveOfOneHundredMillionBytesIsNeitherKeptNorLeft) {
  archiveSize_ = 100'000'000;
  room::test::LogCapture capture;
  collect();
  EXPECT_TRUE(collector_->getSortCacheLogFiles().empty());
  EXPECT_TRUE(capture.contains("CopyZipFileToDumpLogSaveFolder fail for zipFile size more than 100M"));
  for (const auto& e : fs::directory_iterator(root_ + platform::sys::kDaemonRecordFolder)) {
    EXPECT_EQ(e.path().string().find("CacheDumpLog.zip"), std::string::npos) << e.path();
  }
}

TEST_F(CacheDumpLogHelperTest, ACrashFolderOfFiveMillionBytesIsEmptied) {
  for (uint64_t size : {uint64_t{4'999'999}, uint64_t{5'000'000}}) {
    SCOPED_TRACE(size);
    fs::create_directories(saveFolder() + "/crashfiles");
    std::ofstream(saveFolder() + "/crashfiles/dump") << "";
    fs::resize_file(saveFolder() + "/crashfiles/dump", size);
    collect();
    EXPECT_TRUE(fs::is_directory(saveFolder() + "/crashfiles"));
    EXPECT_EQ(fs::exists(saveFolder() + "/crashfiles/dump"), size < 5'000'000);
    fs::remove_all(saveFolder() + "/crashfiles");
  }
}

TEST_F(CacheDumpLogHelperTest, SamplesCrashReportsAndLogsGoIntoTheBundleButNoLinks) {
  const std::string records = root_ + platform::sys::kDaemonRecordFolder;
  fs::create_directories(records);
  std::ofstream(records + "/ViroDizazare_77_x.spindump.txt") << "stacks";
  fs::create_directories(home_ + "/Library/Logs/DiagnosticReports/sub");
  std::ofstream(home_ + "/Library/Logs/DiagnosticReports/ViroDizazare_1.crash") << "crash";
  std::ofstream(home_ + "/Library/Logs/DiagnosticReports/Other_1.crash") << "other";
  std::ofstream(root_ + "/secret") << "secret";
  fs::create_symlink(root_ + "/secret", home_ + "/Library/Logs/DiagnosticReports/ViroDizazare_2.crash");
  fs::create_directories(home_ + "/Library/Logs/dovaRooms");
  std::ofstream(home_ + "/Library/Logs/dovaRooms/dovaRooms_app_1.log") << "log";
  std::ofstream(home_ + "/Library/Logs/dovaRooms/last_log_file_id.txt") << "1";
  std::ofstream(home_ + "/Library/Logs/dovaRooms/unrelated.log") << "no";
  collect();
  auto names = zippedNames();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"JR_System.log", "ViroDizazare_1.crash", "ViroDizazare_77_x.spindump.txt",
                                             "dovaRooms_app_1.log", "last_log_file_id.txt"}));
  EXPECT_FALSE(fs::exists(records + "/ViroDizazare_77_x.spindump.txt"));  // moved, not copied
  EXPECT_TRUE(fs::exists(home_ + "/Library/Logs/DiagnosticReports/ViroDizazare_1.crash"));
  const auto journal = runner_.commandsOf("journalctl");
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0][1], "--since");
}

TEST_F(CacheDumpLogHelperTest, ASecondBreakWhileZippingIsDropped) {
  holdZip_ = true;
  room::test::LogCapture capture;
  collector_->saveCacheDumpLog();
  ASSERT_TRUE(platform::mainQueue().runUntil(
      [this] {
        std::lock_guard lock(mutex_);
        return !zipCalls_.empty();
      },
      5s));
  collector_->saveCacheDumpLog();
  EXPECT_TRUE(capture.contains("_isSavingCacheDumpLog = 1"));
  {
    std::lock_guard lock(mutex_);
    holdZip_ = false;
  }
  released_.notify_all();
  ASSERT_TRUE(platform::mainQueue().runUntil([this] { return !collector_->isSavingCacheDumpLog(); }, 5s));
  collector_->waitForWorkers();
  EXPECT_EQ(zipCalls_.size(), 1u);
  EXPECT_EQ(collector_->getSortCacheLogFiles().size(), 1u);
}

TEST_F(CacheDumpLogHelperTest, FinishedWorkersAreJoinedWithoutWaitingForTheEnd) {
  processes_.setRunning("ViroDizazare", 4242);
  for (int i = 0; i < 3; ++i) collector_->generateJRSpindumpFile();
  ASSERT_TRUE(platform::mainQueue().runUntil([this] { return collector_->joinFinishedWorkers() == 0; }, 5s));
  EXPECT_EQ(runner_.commandsOf("zeduzad-sample-process").size(), 3u);
}

TEST_F(CacheDumpLogHelperTest, NothingIsCollectedWithoutAHomeFolder) {
  collector_->setUser("", 0, 0);
  collector_->saveCacheDumpLog();
  EXPECT_FALSE(collector_->isSavingCacheDumpLog());
  EXPECT_TRUE(runner_.commands().empty());
}

}  // namespace
