#include <unistd.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "daemon/cache_dump_log_helper.h"
#include "platform/commonkit/file_name.h"
#include "platform/foundation/log_folder.h"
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
    target_.user = user_.name;
    target_.uid = user_.uid;
    target_.gid = user_.gid;
    target_.home = user_.home;
    target_.systemWide = true;
    // zip, played by the test: makes the archive and moves the files into it.
    runner_.setObserver([this](const std::vector<std::string>& argv) {
      if (argv[0] != "zip") return;
      {
        std::unique_lock lock(mutex_);
        zipCalls_.push_back(argv);
        released_.wait(lock, [this] { return !holdZip_; });
      }
      // A sparse archive: its size is what counts, and a large one costs no time to make.
      std::ofstream(argv[7]) << "z";
      fs::resize_file(argv[7], archiveSize_);
      // An archive over a piece's size: the pieces before the last one, NAME.z01 and on.
      const std::string stem = argv[7].substr(0, argv[7].size() - 4);
      for (int piece = 1; piece <= splitPieces_; ++piece) {
        const std::string name = stem + ".z0" + std::to_string(piece);
        std::ofstream(name) << "p";
        fs::resize_file(name, 524'288'000);
      }
      for (size_t i = 8; i < argv.size(); ++i) fs::remove(argv[i]);
    });
  }
  void TearDown() override {
    collector_.reset();
    DaemonTestFixture::TearDown();
  }

  void collect() {
    collector_->saveCacheDumpLog(target_);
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
    if (zipCalls_.empty()) return names;
    for (size_t i = 8; i < zipCalls_.back().size(); ++i) names.push_back(fs::path(zipCalls_.back()[i]).filename());
    return names;
  }

  std::vector<std::string> kept() const { return collector_->getSortCacheLogFiles(target_.home); }
  std::string workFolder() const { return root_ + platform::sys::kDaemonWorkFolder; }

  std::string home_;
  roomd::CollectionTarget target_;
  std::unique_ptr<roomd::JRDaemonCacheDumpLogHelper> collector_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool holdZip_ = false;
  size_t archiveSize_ = 10;
  int splitPieces_ = 0;
  std::vector<std::vector<std::string>> zipCalls_;
};

TEST_F(CacheDumpLogHelperTest, TheNewestBundleReplacesTheOldestOfThree) {
  putBundle("JR_2020-01-01-000000-CacheDumpLog.zip");
  putBundle("jr_2020-01-02-000000-CacheDumpLog.zip");  // not a kept bundle: the prefix is case-sensitive
  putBundle("JR_2020-01-03-000000-CacheDumpLog.zip");
  putBundle("JR_2020-01-04-000000-CacheDumpLog.zip");
  collect();
  auto bundles = kept();
  ASSERT_EQ(bundles.size(), 3u);
  EXPECT_EQ(bundles[0], "JR_2020-01-03-000000-CacheDumpLog.zip");
  EXPECT_EQ(bundles[1], "JR_2020-01-04-000000-CacheDumpLog.zip");
  // The archive made in the daemon's folder is gone once kept.
  EXPECT_FALSE(fs::exists(workFolder() + "/" + bundles[2]));
  struct stat st {};
  ASSERT_EQ(::lstat((saveFolder() + "/" + bundles[2]).c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, user_.uid);
}

TEST_F(CacheDumpLogHelperTest, FourBundlesFromElsewhereLoseOnlyOne) {
  for (int day = 1; day <= 4; ++day) putBundle("JR_2020-01-0" + std::to_string(day) + "-000000-CacheDumpLog.zip");
  collect();
  EXPECT_EQ(kept().size(), 4u);
}

TEST_F(CacheDumpLogHelperTest, AnArchiveOfOneHundredMillionBytesIsNeitherKeptNorLeft) {
  archiveSize_ = 100'000'000;
  room::test::LogCapture capture;
  collect();
  EXPECT_TRUE(kept().empty());
  EXPECT_TRUE(capture.contains("CopyZipFileToDumpLogSaveFolder fail for zipFile size more than 100M"));
  for (const auto& e : fs::directory_iterator(workFolder())) {
    EXPECT_EQ(e.path().string().find("CacheDumpLog.zip"), std::string::npos) << e.path();
  }
}

// An archive zip had to split: its last piece alone is small, but the archive is far over what a
// bundle may hold. No piece is kept, and none is left in the daemon's folder.
TEST_F(CacheDumpLogHelperTest, AnArchiveInPiecesIsNeitherKeptNorLeft) {
  splitPieces_ = 2;
  room::test::LogCapture capture;
  collect();
  EXPECT_TRUE(kept().empty());
  EXPECT_TRUE(capture.contains("CopyZipFileToDumpLogSaveFolder fail for zipFile size more than 100M"));
  for (const auto& e : fs::directory_iterator(workFolder())) {
    EXPECT_EQ(e.path().string().find("CacheDumpLog."), std::string::npos) << e.path();
  }
}

// A log larger than a bundle may carry is left out, and the log says why.
TEST_F(CacheDumpLogHelperTest, ALogOverTwoHundredMillionBytesIsLeftOutWithItsReason) {
  const std::string logs = home_ + std::string(platform::kUserLogFolder).substr(1);
  const Kit::LogFileSet roomLogs = Kit::CFileName::RoomLogSet();
  fs::create_directories(logs);
  std::ofstream(roomLogs.currentFile(logs)) << "log";
  std::ofstream(roomLogs.oldFile(logs, 1)) << "o";
  fs::resize_file(roomLogs.oldFile(logs, 1), 200'000'001);
  room::test::LogCapture capture;
  collect();
  auto names = zippedNames();
  EXPECT_NE(std::find(names.begin(), names.end(), fs::path(roomLogs.currentFile(logs)).filename()), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), fs::path(roomLogs.oldFile(logs, 1)).filename()), names.end());
  EXPECT_TRUE(capture.contains("file path = " + roomLogs.oldFile(logs, 1) + " big than 200M"));
}

// A daemon stopped while zip made an archive left it, its pieces, zip's temporary file and the
// staging folder in its folder: the next collection removes them, and keeps the freeze samples.
TEST_F(CacheDumpLogHelperTest, WhatACollectionCutShortLeftIsRemovedByTheNext) {
  const std::string work = workFolder();
  fs::create_directories(work + "/dovaRoomsCacheDumpTempLog.Ab12Cd/sub");
  for (const char* name : {"JR_2026-12-17-082400-CacheDumpLog.z01", "JR_2026-12-17-082400-CacheDumpLog.zip", "zi3Kq9Lm",
                           "ViroDizazare_77_x.spindump.txt"}) {
    std::ofstream(work + "/" + name) << "left";
  }
  collect();
  EXPECT_EQ(kept().size(), 1u);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(work)) names.push_back(e.path().filename());
  EXPECT_TRUE(names.empty()) << ::testing::PrintToString(names);  // the sample went into the bundle
  auto zipped = zippedNames();
  EXPECT_NE(std::find(zipped.begin(), zipped.end(), "ViroDizazare_77_x.spindump.txt"), zipped.end());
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
  const std::string records = workFolder();
  fs::create_directories(records);
  ::chmod(records.c_str(), 0700);
  std::ofstream(records + "/ViroDizazare_77_x.spindump.txt") << "stacks";
  fs::create_directories(home_ + "/Library/Logs/DiagnosticReports/sub");
  std::ofstream(home_ + "/Library/Logs/DiagnosticReports/ViroDizazare_1.crash") << "crash";
  std::ofstream(home_ + "/Library/Logs/DiagnosticReports/Other_1.crash") << "other";
  std::ofstream(root_ + "/secret") << "secret";
  fs::create_symlink(root_ + "/secret", home_ + "/Library/Logs/DiagnosticReports/ViroDizazare_2.crash");
  // The room application's log as its writer names it, in the user's log folder; the other
  // programs' logs there stay out.
  const std::string logs = home_ + std::string(platform::kUserLogFolder).substr(1);
  const Kit::LogFileSet roomLogs = Kit::CFileName::RoomLogSet();
  fs::create_directories(logs);
  std::ofstream(roomLogs.currentFile(logs)) << "log";
  std::ofstream(roomLogs.oldFile(logs, 1)) << "older";
  std::ofstream(Kit::CFileName::AssistantLogSet().currentFile(logs)) << "no";
  std::ofstream(logs + "/unrelated.log") << "no";
  collect();
  auto names = zippedNames();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"JR_System.log", fs::path(roomLogs.oldFile(logs, 1)).filename(),
                                             fs::path(roomLogs.currentFile(logs)).filename(), "ViroDizazare_1.crash",
                                             "ViroDizazare_77_x.spindump.txt"}));
  EXPECT_FALSE(fs::exists(records + "/ViroDizazare_77_x.spindump.txt"));  // moved, not copied
  EXPECT_TRUE(fs::exists(home_ + "/Library/Logs/DiagnosticReports/ViroDizazare_1.crash"));
  const auto journal = runner_.commandsOf("journalctl");
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0][1], "--since");
}

TEST_F(CacheDumpLogHelperTest, ASecondBreakWhileZippingIsDropped) {
  holdZip_ = true;
  room::test::LogCapture capture;
  collector_->saveCacheDumpLog(target_);
  ASSERT_TRUE(platform::mainQueue().runUntil(
      [this] {
        std::lock_guard lock(mutex_);
        return !zipCalls_.empty();
      },
      5s));
  collector_->saveCacheDumpLog(target_);
  EXPECT_TRUE(capture.contains("_isSavingCacheDumpLog = 1"));
  {
    std::lock_guard lock(mutex_);
    holdZip_ = false;
  }
  released_.notify_all();
  ASSERT_TRUE(platform::mainQueue().runUntil([this] { return !collector_->isSavingCacheDumpLog(); }, 5s));
  collector_->waitForWorkers();
  EXPECT_EQ(zipCalls_.size(), 1u);
  EXPECT_EQ(kept().size(), 1u);
}

TEST_F(CacheDumpLogHelperTest, FinishedWorkersAreJoinedWithoutWaitingForTheEnd) {
  runApplication(4242);
  for (int i = 0; i < 3; ++i) collector_->generateJRSpindumpFile(appExecutable(), user_.uid);
  ASSERT_TRUE(platform::mainQueue().runUntil([this] { return collector_->joinFinishedWorkers() == 0; }, 5s));
  EXPECT_EQ(runner_.commandsOf("zeduzad-sample-process").size(), 3u);
}

TEST_F(CacheDumpLogHelperTest, NothingIsCollectedWithoutAHomeFolder) {
  target_.home.clear();
  collector_->saveCacheDumpLog(target_);
  EXPECT_FALSE(collector_->isSavingCacheDumpLog());
  EXPECT_TRUE(runner_.commands().empty());
}

}  // namespace

namespace {

// The watchdog's sample is of the watched user's room application: not of a process that only
// has its name, nor of another user's copy of it.
TEST_F(CacheDumpLogHelperTest, TheSampleIsOfTheWatchedUsersApplicationOnly) {
  const uid_t stranger = user_.uid + 4242;
  processes_.add({100, "ViroDizazare", appExecutable(), stranger});
  processes_.add({101, "ViroDizazare", root_ + "/elsewhere/ViroDizazare", user_.uid});
  collector_->generateJRSpindumpFile(appExecutable(), user_.uid);
  collector_->waitForWorkers();
  EXPECT_TRUE(runner_.commandsOf("zeduzad-sample-process").empty());
  runApplication(102);
  collector_->generateJRSpindumpFile(appExecutable(), user_.uid);
  collector_->waitForWorkers();
  ASSERT_EQ(runner_.commandsOf("zeduzad-sample-process").size(), 1u);
  EXPECT_EQ(runner_.commandsOf("zeduzad-sample-process")[0][1], "102");
}

// The system log and the journal hold every user's lines: only a collection for root or the room's
// account takes them.
TEST_F(CacheDumpLogHelperTest, SystemWideLogsGoOnlyIntoCollectionsForRootOrTheRoomsAccount) {
  fs::create_directories(root_ + "/var/log");
  std::ofstream(root_ + "/var/log/syslog") << "everyone's lines";
  for (bool systemWide : {false, true}) {
    SCOPED_TRACE(systemWide);
    fs::create_directories(home_ + "/Library/Logs/dovaRooms");
    std::ofstream(home_ + "/Library/Logs/dovaRooms/dovaRooms_app_1.log") << "log";
    runner_.clear();
    target_.systemWide = systemWide;
    collect();
    auto names = zippedNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "syslog"), systemWide ? 1 : 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "JR_System.log"), systemWide ? 1 : 0);
    EXPECT_EQ(runner_.commandsOf("journalctl").size(), systemWide ? 1u : 0u);
  }
}

// A machine that keeps only the journal has no system log file: the collection says so and goes on.
TEST_F(CacheDumpLogHelperTest, AMissingSystemLogIsSkippedWithALine) {
  room::test::LogCapture log;
  target_.systemWide = true;
  collect();
  EXPECT_TRUE(log.contains("/var/log/syslog does not exist!"));
  auto names = zippedNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "JR_System.log"), 1);
}

// Everything in a user's folder is made with the user's own rights: it is the user's from the start,
// and where the user could not make a folder, none is made.
TEST_F(CacheDumpLogHelperTest, NothingIsMadeAsRootInTheUsersFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  auto nobody = platform::sys::lookupUser("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  ::chmod(root_.c_str(), 0755);
  fs::create_directories(root_ + "/home/ann");
  ::chmod((root_ + "/home").c_str(), 0755);
  // Ann's own log, so that there is something to collect, and the folder the bundles go below.
  const std::string log = Kit::CFileName::RoomLogSet().currentFile(std::string(platform::kUserLogFolder).substr(1));
  fs::create_directories(root_ + "/home/ann" + fs::path(log).parent_path().string());
  std::ofstream(root_ + "/home/ann" + log) << "log";
  fs::create_directories(root_ + "/home/ann/Library/Logs/dovaRooms");
  for (const auto& made : {"", "/.local", "/.local/state", "/.local/state/zeduzad-rooms",
                           "/.local/state/zeduzad-rooms/logs", "/Library", "/Library/Logs", "/Library/Logs/dovaRooms"}) {
    ASSERT_EQ(::chown((root_ + "/home/ann" + made).c_str(), nobody->uid, nobody->gid), 0);
  }
  ASSERT_EQ(::chown((root_ + "/home/ann" + log).c_str(), nobody->uid, nobody->gid), 0);
  target_ = {"ann", nobody->uid, nobody->gid, "/home/ann", false};
  const std::string saved = root_ + "/home/ann/Library/Logs/dovaRooms/CacheDumpLog";

  collect();
  std::vector<std::string> madeByRoot;
  for (auto it = fs::recursive_directory_iterator(root_ + "/home/ann"); it != fs::recursive_directory_iterator();
       ++it) {
    struct stat st {};
    ::lstat(it->path().c_str(), &st);
    if (st.st_uid != nobody->uid) madeByRoot.push_back(it->path());
  }
  EXPECT_TRUE(madeByRoot.empty()) << madeByRoot.front();
  EXPECT_EQ(collector_->getSortCacheLogFiles(target_.home).size(), 1u);
  EXPECT_TRUE(fs::is_directory(saved + "/crashfiles"));

  // A folder on the way that the user may not write: root could make the rest, the user cannot.
  fs::remove_all(saved);
  ASSERT_EQ(::chown((root_ + "/home/ann/Library/Logs/dovaRooms").c_str(), 0, 0), 0);
  collect();
  EXPECT_FALSE(fs::exists(saved));
}

}  // namespace
