#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "daemon/cache_dump_log_helper.h"
#include "daemon/daemon_core.h"
#include "daemon/daemon_util_helper.h"
#include "daemon/health_guarder.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/task.h"
#include "platform/system/daemon_paths.h"
#include "platform/system/task_command_runner.h"
#include "platform/system/update_package.h"
#include "tests/daemon/daemon_test_fixture.h"
#include "tests/support/built_paths.h"
#include "tests/support/child_program.h"
#include "tests/support/log_capture.h"
#include "tests/support/real_time_wait.h"
#include "tests/support/temp_folder.h"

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
  EXPECT_EQ(runner_.commands(),
            (std::vector<std::vector<std::string>>{{"zeduzad-autologin", "--root", root_, "enable", user_.name}}));
  for (const auto& line : capture.texts()) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;

  // An empty password sets the user and leaves the password file as it was.
  ASSERT_EQ(util_->enableAutoLoginWithPassword(user_.name, ""), 0);
  EXPECT_EQ(readAll(kcpassword()), roomd::JRDaemonUtilHelper::encodeKcpassword("s3cret-pass"));
  EXPECT_EQ(util_->enableAutoLoginWithPassword("", "x"), -1);
  EXPECT_EQ(util_->enableAutoLoginWithPassword("no-such-user-zzq", "x"), -1);
}

// The display manager step is what turns automatic login on: when it fails, the answer is a failure
// and no password file is written or taken.
TEST_F(DaemonUtilHelperTest, AFailedDisplayManagerStepIsAnsweredAsAFailure) {
  room::test::LogCapture capture;
  fs::create_directories(root_ + "/etc");
  fs::create_directories(dataFolder());
  std::ofstream(dataFolder() + "/kcpassword") << "ENCODED";
  runner_.setResult("zeduzad-autologin", 256);
  EXPECT_EQ(util_->enableAutoLoginWithPassword(user_.name, "s3cret-pass"), 1);
  EXPECT_EQ(util_->enableAutoLoginWithPassword(user_.name, ""), 1);
  EXPECT_EQ(util_->enableAutoLoginWithFile(user_.name, dataFolder() + "/kcpassword", user_.name), 1);
  EXPECT_FALSE(fs::exists(kcpassword()));
  EXPECT_EQ(readAll(dataFolder() + "/kcpassword"), "ENCODED");
  EXPECT_TRUE(capture.contains("the display manager's automatic-login user could not be set"));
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
  EXPECT_EQ(runner_.commands().back(), (std::vector<std::string>{"zeduzad-autologin", "--root", root_, "disable"}));
}

// Below a root, a display-manager folder another account owns could be swapped for a link while the
// script works in it: the daemon runs no script there, and removes no password file.
TEST_F(DaemonUtilHelperTest, AutoLoginBelowARootWhoseFoldersAnotherAccountOwnsIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another account";
  constexpr uid_t kOther = 65534;
  fs::create_directories(root_ + "/etc/lightdm/lightdm.conf.d");
  std::ofstream(kcpassword()) << "ENCODED";
  ASSERT_EQ(::chown((root_ + "/etc/lightdm").c_str(), kOther, kOther), 0);
  EXPECT_NE(util_->enableAutoLoginWithPassword(user_.name, "s3cret-pass"), 0);
  EXPECT_NE(util_->disableAutoLogin(), 0);
  EXPECT_TRUE(runner_.commandsOf("zeduzad-autologin").empty());
  EXPECT_EQ(readAll(kcpassword()), "ENCODED");

  // The same folders root's again: both roads run.
  ASSERT_EQ(::chown((root_ + "/etc/lightdm").c_str(), 0, 0), 0);
  EXPECT_EQ(util_->disableAutoLogin(), 0);
  EXPECT_EQ(runner_.commandsOf("zeduzad-autologin").size(), 1u);

  // A root another account owns, without ROOT/etc: the account could put a link there after any look.
  fs::remove_all(root_ + "/etc");
  ASSERT_EQ(::chown(root_.c_str(), kOther, kOther), 0);
  EXPECT_NE(util_->enableAutoLoginWithPassword(user_.name, "s3cret-pass"), 0);
  EXPECT_NE(util_->disableAutoLogin(), 0);
  EXPECT_EQ(runner_.commandsOf("zeduzad-autologin").size(), 1u);
  EXPECT_FALSE(fs::exists(root_ + "/etc"));
  ASSERT_EQ(::chown(root_.c_str(), 0, 0), 0);
}

// The shipped script, run by a daemon kept below a root, sets and clears the display manager's
// automatic login there and never touches the machine's settings.
TEST_F(DaemonUtilHelperTest, TheAutoLoginScriptOfADaemonBelowARootKeepsToTheRoot) {
  sys::TaskCommandRunner realRunner(ROOM_TOOLS_DIR);
  env_.runner = &realRunner;
  roomd::JRDaemonUtilHelper util(env_);
  const std::string conf = root_ + "/etc/lightdm/lightdm.conf.d/50-zeduzad-autologin.conf";
  fs::create_directories(root_ + "/etc/lightdm");
  const bool machineHadIt = fs::exists("/etc/lightdm/lightdm.conf.d/50-zeduzad-autologin.conf");

  ASSERT_EQ(util.enableAutoLoginWithPassword(user_.name, ""), 0);
  EXPECT_EQ(readAll(conf), "[Seat:*]\nautologin-user=" + user_.name + "\nautologin-user-timeout=0\n");
  EXPECT_EQ(fs::exists("/etc/lightdm/lightdm.conf.d/50-zeduzad-autologin.conf"), machineHadIt);

  EXPECT_EQ(util.disableAutoLogin(), 0);
  EXPECT_FALSE(fs::exists(conf));
  EXPECT_EQ(fs::exists("/etc/lightdm/lightdm.conf.d/50-zeduzad-autologin.conf"), machineHadIt);

  // The tree below a root may be the room account's own: a link planted where the script writes
  // leads it nowhere outside the root.
  room::test::TempFolder outside("autologin-outside");
  const std::string victim = outside.path("victim.txt");
  std::ofstream(victim) << "ORIGINAL\n";
  fs::create_directories(root_ + "/etc/lightdm/lightdm.conf.d");
  fs::create_symlink(victim, conf + ".tmp");
  ASSERT_EQ(util.enableAutoLoginWithPassword(user_.name, ""), 0);
  EXPECT_EQ(readAll(victim), "ORIGINAL\n");
  EXPECT_EQ(readAll(conf), "[Seat:*]\nautologin-user=" + user_.name + "\nautologin-user-timeout=0\n");
  EXPECT_EQ(modeOf(conf), 0644u);
  ASSERT_EQ(util.disableAutoLogin(), 0);

  fs::remove_all(root_ + "/etc/lightdm/lightdm.conf.d");
  fs::create_directory_symlink(outside.root(), root_ + "/etc/lightdm/lightdm.conf.d");
  EXPECT_NE(util.enableAutoLoginWithPassword(user_.name, ""), 0);
  EXPECT_FALSE(fs::exists(outside.path("50-zeduzad-autologin.conf")));
  EXPECT_EQ(readAll(victim), "ORIGINAL\n");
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

// A package older than the installed version is refused: a signed package cannot take the room
// back to a version with faults that were mended since. So is a package of another name, whatever
// its version: the signing key may sign other packages, and only the room's is installed. The room's
// package of the same or a newer version, or when none is installed, passes.
TEST_F(DaemonUtilHelperTest, APackageOlderThanTheInstalledVersionOrOfAnotherNameIsRefused) {
  const std::string staged = root_ + "/staged.deb";
  struct Case {
    const char* name;
    std::string fields;     // dpkg-deb --field
    int installedStatus;    // dpkg-query
    std::string installed;  // the installed version
    int olderStatus;        // dpkg --compare-versions NEW lt OLD: 0 when older
    bool refused;
  };
  const Case cases[] = {
      {"older", "Package: zeduzad-rooms\nVersion: 1.0\n", 0, "2.0", 0, true},
      {"newer or the same", "Package: zeduzad-rooms\nVersion: 2.0\n", 0, "2.0", 256, false},
      {"not installed", "Package: zeduzad-rooms\nVersion: 1.0\n", 256, "", 0, false},
      {"no version to read", "", 0, "2.0", 0, true},
      {"another package's name", "Package: zeduzad-rooms-tools\nVersion: 9.0\n", 256, "", 256, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    runner_.clear();
    runner_.setResult("dpkg-deb", 0, c.fields);
    runner_.setResult("dpkg-query", c.installedStatus, c.installed);
    runner_.setResult("dpkg", c.olderStatus);
    EXPECT_EQ(util_->refusesPackage(staged), c.refused);
    ASSERT_FALSE(runner_.commandsOf("dpkg-deb").empty());
    EXPECT_EQ(runner_.commandsOf("dpkg-deb")[0],
              (std::vector<std::string>{"dpkg-deb", "--field", staged, "Package", "Version"}));
    if (c.fields.find("Package: zeduzad-rooms\n") != 0) {
      EXPECT_TRUE(runner_.commandsOf("dpkg-query").empty()) << "no other package's version is looked up";
    } else if (c.installedStatus == 0) {
      EXPECT_EQ(
          runner_.commandsOf("dpkg"),
          (std::vector<std::vector<std::string>>{
              {"dpkg", "--compare-versions", c.fields.substr(c.fields.find("Version: ") + 9, 3), "lt", c.installed}}));
    }
  }
}

// A real package takes minutes to install; the installer gets an hour, and one that is stopped for
// taking longer is logged as such.
TEST_F(DaemonUtilHelperTest, TheInstallerHasAnHourAndBeingStoppedIsLogged) {
  room::test::LogCapture capture;
  util_->installDovaRoomsWithPkgPath(root_ + "/staged.deb");
  ASSERT_EQ(runner_.optionsOf("zeduzad-install-package").size(), 1u);
  EXPECT_EQ(runner_.optionsOf("zeduzad-install-package")[0].timeLimit, std::optional<platform::Duration>(60min));
  EXPECT_FALSE(capture.contains("did not end within"));
  sys::CommandResult stopped;
  stopped.status = 9;
  stopped.timedOut = true;
  runner_.setResult("zeduzad-install-package", stopped);
  util_->installDovaRoomsWithPkgPath(root_ + "/staged.deb");
  EXPECT_TRUE(capture.contains("the installer did not end within 60 minutes and was stopped"));
}

// The family as the package installs it: the room's programs beside the room application, in the
// order they are ended, each running once in the room's session.
const std::vector<std::string> kFamily = {"ZeduzadRoomsHelper",
                                          "Dirazar",
                                          "ViroDizazare",
                                          "ZeduzadRoomsAssistant",
                                          "ZeduzadRoomsAutomation",
                                          "ZeduzadRoomsDigitalSignage",
                                          "ZeduzadRoomsLogAssistant"};

TEST_F(DaemonUtilHelperTest, TheFamilyIsKilledInOrderWithTheLogAssistantLast) {
  for (size_t i = 0; i < kFamily.size(); ++i) runProgram(static_cast<pid_t>(300 + i), kFamily[i], 77);
  bool done = false;
  util_->killJr({user_.name, 77}, [&] { done = true; });
  std::vector<std::vector<std::string>> expected;
  for (pid_t pid = 300; pid < 306; ++pid) expected.push_back(killCommand({pid}, 9));
  expected.push_back(killCommand({306}, 15));
  EXPECT_EQ(runner_.commands(), expected);
  // The log assistant has 3 s to flush, on a timer: nothing else happens meanwhile.
  advance(2999ms);
  EXPECT_FALSE(done);
  EXPECT_EQ(runner_.commands().size(), expected.size());
  advance(1ms);
  EXPECT_TRUE(done);
  expected.push_back(killCommand({306}, 9));
  EXPECT_EQ(runner_.commands(), expected);
}

// Two rooms run from one installation by one user, each in a session of its own: every kill for a
// room (its guard once its link verifies, its family after a freeze, an update or a restart, its log
// assistant's flush) reaches that room's programs only. Programs that only carry a family name, and
// another user's, are never reached; a room whose session is unknown reaches its programs in every
// session of its user.
TEST_F(DaemonUtilHelperTest, KillsReachOnlyTheRoomsOwnProgramsInItsOwnSession) {
  for (size_t i = 0; i < kFamily.size(); ++i) {
    runProgram(static_cast<pid_t>(300 + i), kFamily[i], 77);  // this room
    runProgram(static_cast<pid_t>(400 + i), kFamily[i], 88);  // another room of the same installation
  }
  processes_.add({500, "ZeduzadRoomsHelper", programExecutable("ZeduzadRoomsHelper"), user_.uid + 4242, 77});
  processes_.add({501, "ZeduzadRoomsHelper", root_ + "/elsewhere/ZeduzadRoomsHelper", user_.uid, 77});
  const roomd::RoomScope room{user_.name, 77};

  util_->killViroDizazareHelper(room);
  EXPECT_EQ(runner_.commands(), std::vector<std::vector<std::string>>{killCommand({300}, 9)});
  runner_.clear();
  util_->killJr(room);
  advance(3s);
  for (const auto& argv : runner_.commands()) {
    ASSERT_EQ(argv.size(), 5u);
    EXPECT_GE(std::stoi(argv.back()), 300) << "another room's, another user's or a same-named program was killed";
    EXPECT_LT(std::stoi(argv.back()), 400);
  }
  EXPECT_EQ(runner_.commands().size(), kFamily.size() + 1);
  runner_.clear();
  // The installed daemon's restart of the computer (below a root it ends the family as killJr does).
  env_.settings.restartsTheComputer = true;
  util_ = std::make_unique<roomd::JRDaemonUtilHelper>(env_);
  util_->restartOS(room);
  EXPECT_EQ(runner_.commands(), std::vector<std::vector<std::string>>{killCommand({306}, 15)});

  runner_.clear();
  util_->killViroDizazareHelper({user_.name, std::nullopt});
  EXPECT_EQ(runner_.commands(), std::vector<std::vector<std::string>>{killCommand({300, 400}, 9)});
  // Without a user, nothing is killed.
  runner_.clear();
  EXPECT_EQ(util_->killRoomProgram("ZeduzadRoomsLogAssistant", 15, {"", 77}), -1);
  EXPECT_EQ(util_->killRoomProgram("", 9, room), -1);
  EXPECT_EQ(util_->killProcessByName("pipewire", 3, ""), -1);
  EXPECT_TRUE(runner_.commands().empty());
}

// The sound system is the account's, not one room's: it is found by its name, and only the user's.
TEST_F(DaemonUtilHelperTest, TheSoundSystemIsRestartedOnlyForTheUser) {
  processes_.add({600, "pipewire", "/usr/bin/pipewire", user_.uid});
  processes_.add({601, "pipewire", "/usr/bin/pipewire", user_.uid + 4242});
  EXPECT_EQ(util_->killCoreAudio(user_.name), 0);
  EXPECT_EQ(runner_.commands(), std::vector<std::vector<std::string>>{killCommand({600}, 3)});
  EXPECT_EQ(util_->getRunningDovaRoomProcessID(user_.uid), 0);
  runApplication(602);
  EXPECT_EQ(util_->getRunningDovaRoomProcessID(user_.uid), 602);
}

TEST_F(DaemonUtilHelperTest, RestartingTheComputerFlushesOnlyTheRoomsLogAssistantThenRunsShutdown) {
  // As the installed daemon, kept below no root.
  env_.settings.restartsTheComputer = true;
  util_ = std::make_unique<roomd::JRDaemonUtilHelper>(env_);
  runProgram(306, "ZeduzadRoomsLogAssistant");
  util_->restartOS({user_.name, std::nullopt});
  EXPECT_EQ(runner_.commands(), std::vector<std::vector<std::string>>{killCommand({306}, 15)});
  advance(3s);
  EXPECT_EQ(runner_.commands().back(), (std::vector<std::string>{"shutdown", "-r", "now"}));
  EXPECT_TRUE(util_->isRestartOSRecordExist());
  EXPECT_TRUE(fs::exists(root_ + sys::kRestartOSRecord));
}

// Below a root (a daemon kept below one, or a room run with a --root of its own) the room's restart of
// the computer restarts the room alone: its programs end, by pid (the log assistant flushed first),
// and once the room application has gone it is started again with the command line it ran with. No
// shutdown runs and no restart record is left. The installed daemon with a room below no root (or one
// whose root is unknown) restarts the computer.
TEST_F(DaemonUtilHelperTest, BelowARootTheRoomsRestartOfTheComputerRestartsTheRoomAlone) {
  struct Case {
    const char* name;
    bool restartsTheComputer;
    std::optional<std::string> roomRoot;
    std::string why;  // "" when the computer restarts
  };
  const std::vector<std::string> ranWith = {"--root", "/srv/trial room", "--log-dir", "/srv/logs"};
  const Case cases[] = {
      {"a daemon below a root, a room below a root", false, "/srv/trial room", "the daemon runs below " + root_},
      {"a daemon below a root, a room below none", false, "", "the daemon runs below " + root_},
      {"a daemon below a root, a room unknown", false, std::nullopt, "the daemon runs below " + root_},
      {"the installed daemon, a room below a root", true, "/srv/trial room", "the room runs below /srv/trial room"},
      {"the installed daemon, a room below none", true, "", ""},
      {"the installed daemon, a room unknown", true, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    room::test::LogCapture capture;
    env_.settings.restartsTheComputer = c.restartsTheComputer;
    util_ = std::make_unique<roomd::JRDaemonUtilHelper>(env_);
    runner_.clear();
    processes_.clear();
    fs::remove_all(root_ + sys::kRestartOSRecord);
    processes_.add({321, "ViroDizazare", appExecutable(), user_.uid, ::getsid(0), 0, ranWith});
    runProgram(322, "ZeduzadRoomsHelper");
    runProgram(323, "ZeduzadRoomsLogAssistant");
    const roomd::RoomScope scope{user_.name, ::getsid(0), c.roomRoot};
    EXPECT_EQ(util_->restartOSBelow(scope), c.why);
    util_->restartOS(scope, "", ranWith);
    advance(3s);
    if (c.why.empty()) {
      EXPECT_EQ(runner_.commands().back(), (std::vector<std::string>{"shutdown", "-r", "now"}));
      EXPECT_TRUE(fs::exists(root_ + sys::kRestartOSRecord));
      EXPECT_TRUE(runner_.commandsOf("runuser").empty());
      continue;
    }
    EXPECT_TRUE(capture.contains("[JRDaemonUtilHelper restartOS], " + c.why +
                                 ": the computer is not restarted, the room's programs end and the room "
                                 "application starts again"));
    // The family, by pid: the guard and the room application at once, the log assistant flushed (15),
    // then ended (9).
    const auto commands = runner_.commands();
    for (const auto& kill :
         {killCommand({322}, 9), killCommand({321}, 9), killCommand({323}, 15), killCommand({323}, 9)}) {
      EXPECT_NE(std::find(commands.begin(), commands.end(), kill), commands.end())
          << ::testing::PrintToString(kill) << "\n"
          << ::testing::PrintToString(commands);
    }
    // The kills have ended them.
    processes_.clear();
    advance(10s);
    EXPECT_TRUE(runner_.commandsOf("shutdown").empty());
    EXPECT_FALSE(fs::exists(root_ + sys::kRestartOSRecord));
    auto start = startCommand(defaultApp());
    start.insert(start.end(), ranWith.begin(), ranWith.end());
    EXPECT_EQ(runner_.commandsOf("runuser"), std::vector<std::vector<std::string>>{start});
  }
}

TEST_F(DaemonUtilHelperTest, AStillRunningApplicationIsLeftAlone) {
  room::test::LogCapture capture;
  runApplication(321);
  util_->startJrOnlyIfCrashed(user_.name, "");
  advance(61s);  // checked at 0, 2, 6, 14 and 30 s
  EXPECT_FALSE(capture.contains("Found running jr, return directly"));
  advance(1s);  // and at 62 s
  EXPECT_TRUE(capture.contains("Found running jr, return directly"));
  EXPECT_FALSE(util_->isStartSequenceRunning());
  EXPECT_TRUE(runner_.commands().empty());
}

// Only the user's own room application counts as running: a same-named process of another user, or
// one of the same user that runs another program, does not hold the start back.
TEST_F(DaemonUtilHelperTest, AProcessThatOnlyHasTheNameDoesNotHoldTheStartBack) {
  room::test::LogCapture capture;
  processes_.add({600, "ViroDizazare", appExecutable(), user_.uid + 4242});
  processes_.add({601, "ViroDizazare", root_ + "/elsewhere/ViroDizazare", user_.uid});
  util_->startJrOnlyIfCrashed(user_.name, "");
  EXPECT_TRUE(capture.contains("[JRDaemonUtilHelper startJrOnlyIfCrashed], no running JR"));
  advance(4s);  // the log assistant's 3 s, then the first pause
  EXPECT_EQ(runner_.commandsOf("runuser"), std::vector<std::vector<std::string>>{startCommand(defaultApp())});
}

// Rooms run side by side from one installation differ by their --root: the room that broke counts
// only a copy with its own root as still (or again) running, never another room's copy.
TEST_F(DaemonUtilHelperTest, OnlyACopyWithTheRoomsOwnRootHoldsTheStartBack) {
  struct Case {
    const char* name;
    std::optional<std::string> root;  // the broken room's, as its verified connection told it
    std::vector<std::string> copy;    // the arguments of the copy that runs
    bool counted;
  };
  const std::vector<Case> cases = {
      {"another room's root", "/srv/room1", {"--root", "/srv/room2"}, false},
      {"a room without a root beside a root room", "/srv/room1", {"--log-dir", "/tmp/l"}, false},
      {"a root room beside the room without one", "", {"--root", "/srv/room2"}, false},
      {"the same root, other options", "/srv/room1", {"--log-dir", "/x", "--root", "/srv/room1/"}, true},
      {"no root, other options", "", {"--controller-port", "19091"}, true},
      {"the room is not known", std::nullopt, {"--root", "/srv/room2"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    room::test::LogCapture capture;
    runner_.clear();
    processes_.clear();
    processes_.add({650, "ViroDizazare", appExecutable(), user_.uid, 0, 0, c.copy});
    EXPECT_EQ(util_->getRunningDovaRoomProcessID(user_.uid, c.root), c.counted ? 650 : 0);
    util_->startJrOnlyIfCrashed(user_.name, "", std::nullopt, c.root);
    EXPECT_EQ(capture.contains("[JRDaemonUtilHelper startJrOnlyIfCrashed], no running JR"), !c.counted);
    advance(62s);
    EXPECT_EQ(capture.contains("Found running jr, return directly"), c.counted);
    EXPECT_EQ(runner_.commandsOf("runuser").empty(), c.counted);
    advance(3600s);  // whatever is left of the sequence ends
  }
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
    accounts_.setSession(user_.uid, c.session);
    util_->startJrOnlyIfCrashed(c.user, "");
    EXPECT_FALSE(util_->isStartSequenceRunning());
    advance(1h);
    EXPECT_TRUE(runner_.commands().empty());
    EXPECT_TRUE(capture.contains(c.logged));
  }
}

TEST_F(DaemonUtilHelperTest, ASessionEndingDuringTheSecondSeriesEndsTheTries) {
  runner_.setResult("runuser", 256);
  int starts = 0;
  runner_.setObserver([&](const std::vector<std::string>& argv) {
    if (argv[0] == "runuser" && ++starts == 8) accounts_.setSession(user_.uid, false);
  });
  util_->startJrOnlyIfCrashed(user_.name, "");
  advance(10min);
  EXPECT_FALSE(util_->isStartSequenceRunning());
  EXPECT_LE(runner_.commandsOf("runuser").size(), 10u);
}

TEST_F(DaemonUtilHelperTest, TheSecondSeriesTriesFourWaysToStart) {
  runner_.setResult("runuser", 256);
  std::vector<long> when;
  const platform::Duration begun = clock().uptime();
  runner_.setObserver([&](const std::vector<std::string>& argv) {
    if (argv[0] == "runuser")
      when.push_back(std::chrono::duration_cast<std::chrono::seconds>(clock().uptime() - begun).count());
  });
  util_->startJrOnlyIfCrashed(user_.name, "");
  // The daemon goes on while the sequence waits; it ends by itself after about half an hour.
  advance(30min);
  EXPECT_TRUE(util_->isStartSequenceRunning());
  advance(10min);
  EXPECT_FALSE(util_->isStartSequenceRunning());
  auto starts = runner_.commandsOf("runuser");
  ASSERT_GE(starts.size(), 10u);
  // After the log assistant's 3 s: pauses of 1, 2, 4, 8, 16 and 32 s, then the four ways 2 s apart.
  EXPECT_EQ(std::vector<long>(when.begin(), when.begin() + 10),
            (std::vector<long>{4, 6, 10, 18, 34, 66, 67, 69, 71, 73}));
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

// A room that ran with a command line comes back with it: every way to start hands it to the open
// script after the application, one argument each.
TEST_F(DaemonUtilHelperTest, EveryWayToStartPassesTheRoomsCommandLineAfterTheApplication) {
  runner_.setResult("runuser", 256);
  const std::vector<std::string> args = {"--root", "/srv/room 1", "--controller-port", "23201"};
  util_->startJrOnlyIfCrashed(user_.name, "", std::nullopt, "/srv/room 1", args);
  advance(80s);  // the first series and the first round of the four ways
  const auto starts = runner_.commandsOf("runuser");
  ASSERT_GE(starts.size(), 10u);
  const std::string app = defaultApp();
  const std::string exe = app + "/Contents/MacOS/ViroDizazare";
  const std::vector<std::vector<std::string>> ways = {{app}, {"-a", exe}, {"--login", app}, {"--login", "-a", exe}};
  for (size_t i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    std::vector<std::string> wanted = {"runuser", "-u", user_.name, "--", "/opt/tools/zeduzad-open"};
    const auto& way = ways[i < 6 ? 0 : i - 6];
    wanted.insert(wanted.end(), way.begin(), way.end());
    wanted.insert(wanted.end(), args.begin(), args.end());
    EXPECT_EQ(starts[i], wanted);
  }
  util_->cleanup();
}

// The room's arguments reach the started program as they were, each its own argument, through the
// real runuser and the shipped open script: no shell splits, expands or runs any of them, and the
// logged command keeps them on one line, quoted so that no two command lines read the same.
TEST_F(DaemonUtilHelperTest, TheRoomsArgumentsReachTheProgramUnchangedThroughTheOpenScript) {
  if (::geteuid() != 0) GTEST_SKIP() << "runuser runs only as root";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* logged;  // how the start command's log line shows the arguments
  };
  const std::vector<Case> cases = {
      {"blanks and quotes",
       {"--root", "/srv/a room", "it's", "say \"hi\"", "  "},
       R"(--root "/srv/a room" it's "say \"hi\"" "  ")"},
      {"shell expansions",
       {"$HOME", "`touch expanded`", "$(touch expanded)", "*", "a;touch expanded", "~"},
       R"x($HOME "`touch expanded`" "$(touch expanded)" * "a;touch expanded" ~)x"},
      {"line ends and backslashes",
       {"line1\nline2", "tab\there", "back\\slash\\"},
       R"(line1\nline2 tab\there back\\slash\\)"},
      {"options of the open script itself and an empty one",
       {"--login", "-a", "--help", ""},
       R"(--login -a --help "")"},
      {"none", {}, nullptr},
  };
  sys::TaskCommandRunner realRunner(ROOM_TOOLS_DIR);
  env_.runner = &realRunner;
  env_.settings.toolsFolder = ROOM_TOOLS_DIR;
  roomd::JRDaemonUtilHelper util(env_);
  // The room application writes down how many arguments it was started with and each of them, NUL
  // after each.
  const std::string macos = defaultApp() + "/Contents/MacOS";
  fs::create_directories(macos);
  std::ofstream(macos + "/ViroDizazare")
      << "#!/bin/sh\n"
         "out=\"$(dirname \"$0\")/arguments\"\n"
         "printf '%s\\0' \"$#\" \"$@\" > \"$out.part\" && mv \"$out.part\" \"$out\"\n";
  ::chmod((macos + "/ViroDizazare").c_str(), 0755);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(macos + "/arguments");
    room::test::LogCapture capture;
    ASSERT_EQ(util.startProcessWithSU(user_.name, "", c.args), 0);
    ASSERT_TRUE(room::test::waitInRealTime([&] { return fs::exists(macos + "/arguments"); }, 20s));
    std::string wanted = std::to_string(c.args.size()) + '\0';
    for (const auto& arg : c.args) wanted += arg + '\0';
    EXPECT_EQ(readAll(macos + "/arguments"), wanted);
    // The open script's home is the user's; nothing was run there or here.
    EXPECT_FALSE(fs::exists(user_.home + "/expanded"));
    EXPECT_FALSE(fs::exists("expanded"));
    const int at = capture.indexOf("[JRDaemonUtilHelper startProcessWithSU], startJr command is: ");
    ASSERT_GE(at, 0);
    const std::string line = capture.texts()[at];
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    const std::string app = "\"" + defaultApp() + "\"";
    if (c.logged) {
      EXPECT_NE(line.find(app + " " + c.logged + ", result is 0"), std::string::npos) << line;
    } else {
      EXPECT_NE(line.find(app + ", result is 0"), std::string::npos) << line;
    }
  }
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

// The pinned keyring decides which key signs the updates: it is trusted only as root's file that no
// one else may write, in folders that no one else may write (a sticky folder such as /tmp passes:
// others cannot rename what is not theirs there). Each refusal comes before any package is read.
TEST_F(DaemonUtilHelperTest, AKeyringOthersCouldReplaceIsRefusedBeforeAnythingIsChecked) {
  fs::create_directories(root_ + "/pkgs");
  std::ofstream(root_ + "/pkgs/room.deb") << "package";
  std::ofstream(root_ + "/pkgs/room.deb.sig") << "signature";
  struct Case {
    const char* name;
    std::function<std::string()> keyring;  // makes the keyring, answers its path
    const char* logged;
  };
  auto keyringIn = [&](const std::string& folder, mode_t folderMode, mode_t fileMode) {
    fs::create_directories(folder);
    ::chmod(folder.c_str(), folderMode);
    const std::string keyring = folder + "/update-keyring.gpg";
    std::ofstream(keyring) << "key";
    ::chmod(keyring.c_str(), fileMode);
    return keyring;
  };
  const std::vector<Case> cases = {
      {"trusted", [&] { return keyringIn(root_ + "/etc/trusted", 0755, 0644); }, nullptr},
      {"in a sticky folder open to all", [&] { return keyringIn(root_ + "/etc/sticky", 01777, 0644); }, nullptr},
      {"writable by others", [&] { return keyringIn(root_ + "/etc/loose", 0755, 0666); }, "writable by others"},
      {"writable by the group", [&] { return keyringIn(root_ + "/etc/group", 0755, 0664); }, "writable by others"},
      {"in a folder anyone may write", [&] { return keyringIn(root_ + "/etc/open", 0777, 0644); },
       "/etc/open is writable by others"},
      {"below a folder anyone may write",
       [&] {
         const std::string keyring = keyringIn(root_ + "/etc/open-above/inner", 0755, 0644);
         ::chmod((root_ + "/etc/open-above").c_str(), 0777);
         return keyring;
       },
       "/etc/open-above is writable by others"},
      {"through a symbolic link",
       [&] {
         keyringIn(root_ + "/etc/real", 0755, 0644);
         fs::create_directory_symlink(root_ + "/etc/real", root_ + "/etc/linked");
         return root_ + "/etc/linked/update-keyring.gpg";
       },
       "symbolic link"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    room::test::LogCapture capture;
    runner_.clear();
    env_.settings.packageKeyring = c.keyring();
    roomd::JRDaemonUtilHelper util(env_);
    std::string staged;
    util.validateJRPkgCodeSign(root_ + "/pkgs/room.deb", &staged);
    if (c.logged) {
      EXPECT_TRUE(runner_.commands().empty()) << "the package was checked against an untrusted keyring";
      EXPECT_TRUE(capture.contains(std::string("refused: keyring ")));
      EXPECT_TRUE(capture.contains(c.logged));
    } else {
      EXPECT_EQ(runner_.commandsOf("gpgv").size(), 1u);
    }
  }
}

// The package check with the real gpg tools: the room's package signed by the pinned key passes and
// the copy that was checked is what gets installed; a changed package, a missing signature and a
// package of another name signed by the same key are refused.
TEST_F(DaemonUtilHelperTest, PackagesAreCheckedAgainstThePinnedKeyOnARootOwnedCopy) {
  if (platform::Task::findExecutable("gpg").empty() || platform::Task::findExecutable("gpgv").empty() ||
      platform::Task::findExecutable("dpkg-deb").empty()) {
    GTEST_SKIP() << "gpg or dpkg-deb is not installed";
  }
  const std::string gnupg = root_ + "/gnupg";
  fs::create_directories(gnupg);
  ::chmod(gnupg.c_str(), 0700);
  auto gpg = [&](std::vector<std::string> args) {
    args.insert(args.begin(),
                {"--homedir", gnupg, "--batch", "--quiet", "--pinentry-mode", "loopback", "--passphrase", ""});
    return room::test::runChildProgram("/usr/bin/gpg", args).ok();
  };
  ASSERT_TRUE(gpg({"--quick-gen-key", "Room Updates <updates@example.com>", "ed25519", "sign", "never"}));
  fs::create_directories(root_ + "/incoming");
  // Real Debian packages, signed with the key; the room's of a version newer than any installed one.
  auto signedPackage = [&](const std::string& name, const std::string& file) {
    const std::string tree = root_ + "/tree-" + name;
    fs::create_directories(tree + "/DEBIAN");
    std::ofstream(tree + "/DEBIAN/control") << "Package: " << name << "\nVersion: 99999.0\nArchitecture: all\n"
                                               "Maintainer: Room Updates <updates@example.com>\nDescription: test\n";
    const std::string package = root_ + "/incoming/" + file;
    EXPECT_TRUE(room::test::runChildProgram("/usr/bin/dpkg-deb", {"--build", tree, package}).ok());
    EXPECT_TRUE(gpg({"--output", package + ".sig", "--detach-sign", package}));
    return package;
  };
  const std::string package = signedPackage(sys::kRoomPackageName, "room-update.deb");
  const std::string other = signedPackage("zeduzad-rooms-tools", "other-update.deb");
  const std::string keyring = root_ + "/update-keyring.gpg";
  ASSERT_TRUE(gpg({"--output", keyring, "--export"}));

  sys::TaskCommandRunner realRunner("/nonexistent");
  env_.runner = &realRunner;
  env_.settings.packageKeyring = keyring;
  roomd::JRDaemonUtilHelper util(env_);
  std::string staged;
  ASSERT_TRUE(util.validateJRPkgCodeSign(package, &staged));
  EXPECT_EQ(staged, root_ + sys::kPackageStagingFolder + "/room-update.deb");
  EXPECT_EQ(readAll(staged), readAll(package));
  EXPECT_EQ(modeOf(root_ + sys::kPackageStagingFolder), 0700u);

  staged.clear();
  EXPECT_FALSE(util.validateJRPkgCodeSign(other, &staged));
  EXPECT_TRUE(staged.empty());
  EXPECT_FALSE(fs::exists(root_ + sys::kPackageStagingFolder + "/other-update.deb"));

  std::ofstream(package, std::ios::app) << " changed";
  EXPECT_FALSE(util.validateJRPkgCodeSign(package, &staged));
  fs::remove(package + ".sig");
  EXPECT_FALSE(util.validateJRPkgCodeSign(package, &staged));
}

TEST(DaemonLogRotation, KeepsALogBelowTheLimitAndMovesALargerOneOverTheOldCopy) {
  room::test::TempFolder temp("daemon_log");
  const std::string folder = temp.root();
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
    if (ec) GTEST_SKIP() << "no sparse files here: " << ec.message();
    lines.clear();
    roomd::rotateDaemonLog(log, old, &lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"log file size is " + std::to_string(size), "backup log file"}));
    EXPECT_FALSE(fs::exists(log));
  }
}

// The log is kept within its size while the daemon runs, not only when it starts: the process
// log's sink moves it over the old copy before a line would take it past the limit.
TEST(DaemonLogRotation, ALogThatGrowsWhileTheDaemonRunsIsRotated) {
  room::test::TempFolder temp("daemon_log");
  const std::string log = temp.path("ZeduzadRoomsDaemon.log");
  const std::string old = temp.path("ZeduzadRoomsDaemon_old.log");
  std::ofstream(log) << "";
  fs::resize_file(log, roomd::kDaemonLogLimit - 150);  // room for one line of about 95 bytes, not two
  ASSERT_TRUE(logging::InitProcessLog(temp.root(), "ZeduzadRoomsDaemon", false, roomd::daemonLogRotation(old)));
  LOG_INFO_LINE << "the last line of the full log";
  EXPECT_FALSE(fs::exists(old)) << "the limit was not reached before this line";
  LOG_INFO_LINE << "the line that would pass the limit";
  ASSERT_TRUE(fs::exists(old));
  EXPECT_LE(fs::file_size(old), static_cast<uintmax_t>(roomd::kDaemonLogLimit));
  EXPECT_NE(readAll(old).find("the last line of the full log"), std::string::npos);
  LOG_INFO_LINE << "after the rotation";
  EXPECT_LT(fs::file_size(log), 4096u);
  const std::string text = readAll(log);
  EXPECT_NE(text.find("backup log file"), std::string::npos);
  EXPECT_NE(text.find("the line that would pass the limit"), std::string::npos);
  EXPECT_NE(text.find("after the rotation"), std::string::npos);
  logging::CloseProcessLog();
}

class HealthGuraderStartsTest : public room::test::DaemonTestFixture {
 protected:
  void SetUp() override {
    DaemonTestFixture::SetUp();
    accounts_.setSeatUser(user_.name);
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
