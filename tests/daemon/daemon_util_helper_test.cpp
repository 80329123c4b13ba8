#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "daemon/cache_dump_log_helper.h"
#include "daemon/daemon_core.h"
#include "daemon/daemon_util_helper.h"
#include "daemon/health_guarder.h"
#include "platform/foundation/task.h"
#include "platform/system/daemon_paths.h"
#include "platform/system/task_command_runner.h"
#include "tests/daemon/daemon_test_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace sys = platform::sys;

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

mode_t modeOf(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st.st_mode & 07777;
}

class DaemonUtilHelperTest : public room::test::DaemonTestFixture {
 protected:
  void SetUp() override {
    DaemonTestFixture::SetUp();
    util_ = std::make_unique<roomd::JRDaemonUtilHelper>(env_);
  }
  std::string kcpassword() const { return root_ + "/etc/kcpassword"; }
  std::string dataFolder() const { return root_ + user_.home + "/Library/Application Support/ViroDizazare/data"; }
  std::unique_ptr<roomd::JRDaemonUtilHelper> util_;
};

TEST_F(DaemonUtilHelperTest, PasswordsArePaddedToWholeKeyLengths) {
  EXPECT_EQ(roomd::JRDaemonUtilHelper::encodeKcpassword("abcdefghijk").size(), 11u);
  const std::string twelve = roomd::JRDaemonUtilHelper::encodeKcpassword("abcdefghijkl");
  ASSERT_EQ(twelve.size(), 22u);
  EXPECT_EQ(static_cast<uint8_t>(twelve[0]), 'a' ^ 0x7D);
  EXPECT_EQ(static_cast<uint8_t>(twelve[11]), 'l' ^ 0x7D);  // the key starts over
  EXPECT_EQ(static_cast<uint8_t>(twelve[12]), 0x89);        // then the key bytes from position 1
  EXPECT_EQ(static_cast<uint8_t>(twelve[21]), 0x1F);
  EXPECT_EQ(roomd::JRDaemonUtilHelper::encodeKcpassword("").size(), 0u);
}

TEST_F(DaemonUtilHelperTest, APasswordIsWrittenInProcessNeverOnACommandLineOrInTheLog) {
  room::test::LogCapture capture;
  fs::create_directories(root_ + "/etc");
  ASSERT_EQ(util_->enableAutoLoginWithPassword(user_.name, "s3cret-pass"), 0);
  EXPECT_EQ(readAll(kcpassword()), roomd::JRDaemonUtilHelper::encodeKcpassword("s3cret-pass"));
  EXPECT_EQ(modeOf(kcpassword()), 0600u);
  EXPECT_EQ(runner_.commands(), (std::vector<std::vector<std::string>>{{"zeduzad-autologin", "enable", user_.name}}));
  for (const auto& line : capture.texts()) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;

  // An empty password sets the user and leaves the password file as it was.
  ASSERT_EQ(util_->enableAutoLoginWithPassword(user_.name, ""), 0);
  EXPECT_EQ(readAll(kcpassword()), roomd::JRDaemonUtilHelper::encodeKcpassword("s3cret-pass"));
  EXPECT_EQ(util_->enableAutoLoginWithPassword("", "x"), -1);
  EXPECT_EQ(util_->enableAutoLoginWithPassword("no-such-user-zzq", "x"), -1);
}

TEST_F(DaemonUtilHelperTest, APasswordFileIsTakenOnlyFromTheRequestingUsersDataFolder) {
  fs::create_directories(dataFolder());
  fs::create_directories(root_ + "/etc");
  fs::create_directories(root_ + "/elsewhere");
  std::ofstream(dataFolder() + "/kcpassword") << "ENCODED";
  std::ofstream(root_ + "/elsewhere/kcpassword") << "OTHER";
  fs::create_symlink(root_ + "/elsewhere/kcpassword", dataFolder() + "/linked");

  EXPECT_EQ(util_->enableAutoLoginWithFile("", dataFolder() + "/kcpassword", user_.name), -1);
  EXPECT_EQ(util_->enableAutoLoginWithFile(user_.name, "", user_.name), -2);
  EXPECT_EQ(util_->enableAutoLoginWithFile(user_.name, root_ + "/elsewhere/kcpassword", user_.name), -3);
  EXPECT_EQ(util_->enableAutoLoginWithFile(user_.name, dataFolder() + "/linked", user_.name), -3);
  EXPECT_EQ(util_->enableAutoLoginWithFile(user_.name, dataFolder() + "/missing", user_.name), -3);
  EXPECT_FALSE(fs::exists(kcpassword()));

  ASSERT_EQ(util_->enableAutoLoginWithFile(user_.name, dataFolder() + "/kcpassword", user_.name), 0);
  EXPECT_EQ(readAll(kcpassword()), "ENCODED");
  EXPECT_EQ(modeOf(kcpassword()), 0600u);
  EXPECT_FALSE(fs::exists(dataFolder() + "/kcpassword"));  // removed after use
  EXPECT_TRUE(fs::exists(root_ + "/elsewhere/kcpassword"));

  EXPECT_EQ(util_->disableAutoLogin(), 0);
  EXPECT_FALSE(fs::exists(kcpassword()));
  EXPECT_EQ(runner_.commands().back(), (std::vector<std::string>{"zeduzad-autologin", "disable"}));
}

// The folder is swapped for a link to another folder while the login user is being set: neither
// the read nor the removal may follow it.
TEST_F(DaemonUtilHelperTest, ADataFolderSwappedForALinkLeadsToNoDeletionOutside) {
  fs::create_directories(dataFolder());
  fs::create_directories(root_ + "/etc");
  fs::create_directories(root_ + "/elsewhere");
  std::ofstream(dataFolder() + "/kcpassword") << "ENCODED";
  std::ofstream(root_ + "/elsewhere/kcpassword") << "VICTIM";
  const std::string moved = dataFolder() + ".moved";
  runner_.setObserver([&](const std::vector<std::string>& argv) {
    if (argv[0] != "zeduzad-autologin") return;
    fs::rename(dataFolder(), moved);
    fs::create_directory_symlink(root_ + "/elsewhere", dataFolder());
  });

  ASSERT_EQ(util_->enableAutoLoginWithFile(user_.name, dataFolder() + "/kcpassword", user_.name), 0);
  EXPECT_EQ(readAll(root_ + "/elsewhere/kcpassword"), "VICTIM");
  EXPECT_EQ(readAll(kcpassword()), "ENCODED");
  EXPECT_FALSE(fs::exists(moved + "/kcpassword"));  // the checked folder's file went

  // Once the link is in place, the request is refused before any command runs or anything goes.
  runner_.setObserver(nullptr);
  runner_.clear();
  EXPECT_EQ(util_->enableAutoLoginWithFile(user_.name, dataFolder() + "/kcpassword", user_.name), -3);
  EXPECT_TRUE(runner_.commands().empty());
  EXPECT_EQ(readAll(root_ + "/elsewhere/kcpassword"), "VICTIM");

  // A file that cannot be read is not removed either.
  fs::remove(dataFolder());
  fs::rename(moved, dataFolder());
  fs::create_directory(dataFolder() + "/kcpassword");
  EXPECT_EQ(util_->enableAutoLoginWithFile(user_.name, dataFolder() + "/kcpassword", user_.name), -3);
  EXPECT_TRUE(fs::is_directory(dataFolder() + "/kcpassword"));
}

TEST_F(DaemonUtilHelperTest, TheFamilyIsKilledInOrderWithTheLogAssistantLast) {
  util_->killJr(user_.name);
  const std::vector<std::vector<std::string>> expected = {
      killCommand("ZeduzadRoomsHelper", 9),
      killCommand("Dirazar", 9),
      killCommand("ViroDizazare", 9),
      killCommand("ZeduzadRoomsAssistant", 9),
      killCommand("JAAPI", 9),
      killCommand("ZeduzadRoomsDigitalSignage", 9),
      killCommand("ZeduzadRoomsLogAssistant", 15),
      killCommand("ZeduzadRoomsLogAssistant", 9),
  };
  EXPECT_EQ(runner_.commands(), expected);
  EXPECT_EQ(sleeper_.pausesInSeconds(), std::vector<long>{3});  // the log assistant's pause, even if none ran
  EXPECT_EQ(util_->killProcessByName("", 9), -1);
}

TEST_F(DaemonUtilHelperTest, RestartingTheComputerRecordsItAndRunsShutdown) {
  util_->restartOS();
  EXPECT_EQ(runner_.commands().back(), (std::vector<std::string>{"shutdown", "-r", "now"}));
  EXPECT_TRUE(util_->isRestartOSRecordExist());
  EXPECT_TRUE(fs::exists(root_ + sys::kRestartOSRecord));
}

TEST_F(DaemonUtilHelperTest, AStillRunningApplicationIsLeftAlone) {
  room::test::LogCapture capture;
  processes_.setRunning("ViroDizazare", 321);
  util_->startJrOnlyIfCrashed(user_.name, "");
  EXPECT_EQ(sleeper_.pausesInSeconds(), (std::vector<long>{2, 4, 8, 16, 32}));
  EXPECT_TRUE(capture.contains("Found running jr, return directly"));
  EXPECT_TRUE(runner_.commands().empty());
}

TEST_F(DaemonUtilHelperTest, WithoutASessionOrAUserNothingIsTriedAndNothingWaits) {
  struct Case {
    const char* name;
    std::string user;
    bool session;
    const char* logged;
  };
  const Case cases[] = {
      {"no session", user_.name, false, "has no session, nothing to start"},
      {"no such user", "no-such-user-zzq", true, "no such user no-such-user-zzq, nothing to start"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    room::test::LogCapture capture;
    runner_.clear();
    sleeper_.clear();
    fs::remove_all(root_ + "/run/user");
    if (c.session) fs::create_directories(root_ + "/run/user/" + std::to_string(user_.uid));
    util_->startJrOnlyIfCrashed(c.user, "");
    EXPECT_TRUE(runner_.commands().empty());
    EXPECT_TRUE(sleeper_.pausesInSeconds().empty());
    EXPECT_TRUE(capture.contains(c.logged));
  }
}

TEST_F(DaemonUtilHelperTest, ASessionEndingDuringTheSecondSeriesEndsTheTries) {
  runner_.setResult("runuser", 256);
  int starts = 0;
  runner_.setObserver([&](const std::vector<std::string>& argv) {
    if (argv[0] == "runuser" && ++starts == 8) fs::remove_all(root_ + "/run/user");
  });
  util_->startJrOnlyIfCrashed(user_.name, "");
  EXPECT_LE(runner_.commandsOf("runuser").size(), 10u);
  long total = 0;
  for (long s : sleeper_.pausesInSeconds()) total += s;
  EXPECT_LT(total, 600);
}

TEST_F(DaemonUtilHelperTest, TheSecondSeriesTriesFourWaysToStart) {
  runner_.setResult("runuser", 256);
  util_->startJrOnlyIfCrashed(user_.name, "");
  auto starts = runner_.commandsOf("runuser");
  ASSERT_GE(starts.size(), 10u);
  const std::string app = defaultApp();
  const std::string exe = app + "/Contents/MacOS/ViroDizazare";
  EXPECT_EQ(starts[5], startCommand(app));  // the last of the first series
  EXPECT_EQ(starts[6], startCommand(app));
  EXPECT_EQ(starts[7],
            (std::vector<std::string>{"runuser", "-u", user_.name, "--", "/opt/tools/zeduzad-open", "-a", exe}));
  EXPECT_EQ(starts[8],
            (std::vector<std::string>{"runuser", "-u", user_.name, "--", "/opt/tools/zeduzad-open", "--login", app}));
  EXPECT_EQ(starts[9], (std::vector<std::string>{"runuser", "-u", user_.name, "--", "/opt/tools/zeduzad-open",
                                                 "--login", "-a", exe}));
}

TEST_F(DaemonUtilHelperTest, OnlyTheConfiguredRootOwnedApplicationPassesItsCheck) {
  fs::create_directories(defaultApp() + "/Contents/MacOS");
  ::chmod(defaultApp().c_str(), 0755);
  EXPECT_TRUE(util_->validateJRAppCodeSign(defaultApp()));
  fs::create_directories(root_ + "/Other.app");
  EXPECT_FALSE(util_->validateJRAppCodeSign(root_ + "/Other.app"));
  fs::create_directory_symlink(defaultApp(), root_ + "/Link.app");
  EXPECT_FALSE(util_->validateJRAppCodeSign(root_ + "/Link.app"));
  ::chmod(defaultApp().c_str(), 0777);
  EXPECT_FALSE(util_->validateJRAppCodeSign(defaultApp()));
  EXPECT_FALSE(util_->validateJRAppCodeSign(""));
}

TEST_F(DaemonUtilHelperTest, RecordsAreTrustedOnlyInTheDaemonsOwnFolder) {
  util_->createUpdateOSRecordWithUser(user_.name);
  EXPECT_TRUE(util_->isUpdateRecordExist());
  EXPECT_EQ(util_->getUpdatePkgPathFromRecord(), "");
  ASSERT_TRUE(util_->recordUpdatePkgPath("/var/packages/room.deb"));
  EXPECT_EQ(util_->getUpdatePkgPathFromRecord(), "/var/packages/room.deb");
  util_->clearUpdateRecord();
  EXPECT_FALSE(util_->isUpdateRecordExist());
  // A record replaced by a symbolic link is not trusted.
  const std::string record = root_ + sys::kUpdateRecord;
  std::ofstream(root_ + "/elsewhere") << "";
  fs::create_symlink(root_ + "/elsewhere", record);
  EXPECT_FALSE(util_->isUpdateRecordExist());
}

// The package check with the real gpg tools: a package signed by the pinned key passes and the copy
// that was checked is what gets installed.
TEST_F(DaemonUtilHelperTest, PackagesAreCheckedAgainstThePinnedKeyOnARootOwnedCopy) {
  if (platform::Task::findExecutable("gpg").empty() || platform::Task::findExecutable("gpgv").empty()) {
    GTEST_SKIP() << "gpg is not installed";
  }
  const std::string gnupg = root_ + "/gnupg";
  fs::create_directories(gnupg);
  ::chmod(gnupg.c_str(), 0700);
  auto gpg = [&](std::vector<std::string> args) {
    args.insert(args.begin(),
                {"--homedir", gnupg, "--batch", "--quiet", "--pinentry-mode", "loopback", "--passphrase", ""});
    return platform::Task::runSync("/usr/bin/gpg", args).ok();
  };
  ASSERT_TRUE(gpg({"--quick-gen-key", "Room Updates <updates@example.com>", "ed25519", "sign", "never"}));
  const std::string package = root_ + "/incoming/room-update.deb";
  fs::create_directories(root_ + "/incoming");
  std::ofstream(package) << "the package";
  ASSERT_TRUE(gpg({"--output", package + ".sig", "--detach-sign", package}));
  const std::string keyring = root_ + "/update-keyring.gpg";
  ASSERT_TRUE(gpg({"--output", keyring, "--export"}));

  sys::TaskCommandRunner realRunner("/nonexistent");
  env_.runner = &realRunner;
  env_.settings.packageKeyring = keyring;
  roomd::JRDaemonUtilHelper util(env_);
  std::string staged;
  ASSERT_TRUE(util.validateJRPkgCodeSign(package, &staged));
  EXPECT_EQ(staged, root_ + sys::kPackageStagingFolder + "/room-update.deb");
  EXPECT_EQ(readAll(staged), "the package");
  EXPECT_EQ(modeOf(root_ + sys::kPackageStagingFolder), 0700u);

  std::ofstream(package, std::ios::app) << " changed";
  EXPECT_FALSE(util.validateJRPkgCodeSign(package, &staged));
  fs::remove(package + ".sig");
  EXPECT_FALSE(util.validateJRPkgCodeSign(package, &staged));
}

TEST(DaemonLogRotation, KeepsALogBelowTheLimitAndMovesALargerOneOverTheOldCopy) {
  char folder[] = "/tmp/daemon_log_XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string log = std::string(folder) + "/ZeduzadRoomsDaemon.log";
  const std::string old = std::string(folder) + "/ZeduzadRoomsDaemon_old.log";
  std::ofstream(old) << "previous old copy";
  std::ofstream(log) << "";
  fs::resize_file(log, 5242880);
  std::vector<std::string> lines;
  roomd::rotateDaemonLog(log, old, &lines);
  EXPECT_EQ(lines, std::vector<std::string>{"log file size is 5242880"});
  EXPECT_TRUE(fs::exists(log));
  fs::resize_file(log, 5242881);
  lines.clear();
  roomd::rotateDaemonLog(log, old, &lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"log file size is 5242881", "backup log file"}));
  EXPECT_FALSE(fs::exists(log));
  EXPECT_EQ(fs::file_size(old), 5242881u);

  // Sizes past 32 bits (a sparse file) are compared whole: 4 GiB + 1 byte would read as 1 byte in
  // 32 bits, and 2 GiB as a negative size.
  for (uintmax_t size : {uintmax_t{1} << 31, (uintmax_t{1} << 32) + 1}) {
    SCOPED_TRACE(size);
    std::ofstream(log) << "";
    std::error_code ec;
    fs::resize_file(log, size, ec);
    if (ec) {
      fs::remove_all(folder);
      GTEST_SKIP() << "no sparse files here: " << ec.message();
    }
    lines.clear();
    roomd::rotateDaemonLog(log, old, &lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"log file size is " + std::to_string(size), "backup log file"}));
    EXPECT_FALSE(fs::exists(log));
  }
  fs::remove_all(folder);
}

class HealthGuraderStartsTest : public room::test::DaemonTestFixture {
 protected:
  void SetUp() override {
    DaemonTestFixture::SetUp();
    fs::create_directories(root_ + "/run/systemd/seats");
    std::ofstream(root_ + "/run/systemd/seats/seat0") << "ACTIVE=c1\nACTIVE_UID=" << user_.uid << "\n";
    util_ = std::make_unique<roomd::JRDaemonUtilHelper>(env_);
    started_ = clock().uptime();
    guarder_ = std::make_unique<roomd::JRHealthGurader>(util_.get(), nullptr);
  }
  void TearDown() override {
    guarder_.reset();
    util_.reset();
    DaemonTestFixture::TearDown();
  }
  std::vector<long> startTimes() { return startTimes_; }

  std::unique_ptr<roomd::JRDaemonUtilHelper> util_;
  std::unique_ptr<roomd::JRHealthGurader> guarder_;
  std::vector<long> startTimes_;
  platform::Duration started_{};
};

TEST_F(HealthGuraderStartsTest, AfterAnUpdateStartsAreTriedFourTimesAndTheRecordGoesAt450Seconds) {
  util_->createUpdateOSRecordWithUser(user_.name);
  runner_.setObserver([&](const std::vector<std::string>& argv) {
    if (argv[0] == "runuser") {
      startTimes_.push_back(
          static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(clock().uptime() - started_).count()));
    }
  });
  advance(449s);
  EXPECT_EQ(startTimes(), (std::vector<long>{30, 90, 180, 300}));
  EXPECT_TRUE(util_->isUpdateRecordExist());
  advance(1s);
  EXPECT_FALSE(util_->isUpdateRecordExist());
}

TEST_F(HealthGuraderStartsTest, WithoutAnUpdateRecordAt30SecondsNothingIsTriedLater) {
  advance(31s);
  util_->createUpdateOSRecordWithUser(user_.name);
  advance(500s);
  EXPECT_TRUE(runner_.commandsOf("runuser").empty());
}

TEST_F(HealthGuraderStartsTest, AfterARestartOfTheComputerTheApplicationStartsAt180Seconds) {
  util_->createRestartOSRecord();
  advance(179s);
  EXPECT_TRUE(runner_.commandsOf("runuser").empty());
  advance(1s);
  EXPECT_EQ(runner_.commandsOf("runuser"), std::vector<std::vector<std::string>>{startCommand(defaultApp())});
  EXPECT_FALSE(util_->isRestartOSRecordExist());
}

}  // namespace
