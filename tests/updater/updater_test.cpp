#include <fcntl.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/foundation/files.h"
#include "platform/foundation/task.h"
#include "platform/system/path_resolver.h"
#include "platform/system/recording_command_runner.h"
#include "platform/system/task_command_runner.h"
#include "platform/system/update_package.h"
#include "tests/support/built_paths.h"
#include "tests/support/child_program.h"
#include "tests/support/fake_process_lookup.h"
#include "tests/support/log_capture.h"
#include "tests/support/real_time_wait.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_file.h"
#include "updater/updater_environment.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Argv = std::vector<std::string>;

constexpr uid_t kUser = 1000;

using room::test::readTextFile;

void writeFile(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << text;
}

// Signing keys made once for the whole test program: the room's (its public half is the pinned
// keyring) and someone else's.
class Signer {
 public:
  static Signer& shared() {
    static Signer signer;
    return signer;
  }
  bool usable() const { return usable_; }
  // Writes PACKAGE.sig made with the room's key, or with the other one.
  bool sign(const std::string& package, bool roomKey = true) {
    fs::remove(package + platform::sys::kUpdateSignatureSuffix);
    return gpg({"--local-user", roomKey ? "updates@example.com" : "else@example.com", "--output",
                package + platform::sys::kUpdateSignatureSuffix, "--detach-sign", package});
  }
  // The room key's public half as a keyring.
  bool exportKeyring(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    fs::remove(path);
    return gpg({"--output", path, "--export", "updates@example.com"});
  }

 private:
  Signer() {
    if (platform::Task::findExecutable("gpg").empty() || platform::Task::findExecutable("gpgv").empty()) return;
    fs::permissions(folder_.root(), fs::perms::owner_all);
    usable_ = gpg({"--quick-gen-key", "Room Updates <updates@example.com>", "ed25519", "sign", "never"}) &&
              gpg({"--quick-gen-key", "Someone Else <else@example.com>", "ed25519", "sign", "never"});
  }
  bool gpg(std::vector<std::string> args) {
    args.insert(args.begin(),
                {"--homedir", folder_.root(), "--batch", "--quiet", "--pinentry-mode", "loopback", "--passphrase", ""});
    return room::test::runChildProgram("/usr/bin/gpg", args).ok();
  }
  room::test::TempFolder folder_{"updater-gnupg"};
  bool usable_ = false;
};

// The package and signature tools really run; every other command (kills, the relaunch) is only
// recorded.
class PackageToolRunner final : public platform::sys::CommandRunner {
 public:
  platform::sys::CommandResult run(const Argv& argv, const platform::sys::CommandOptions& options) override {
    order_.push_back(argv.front());
    if (argv.front() == "dpkg-deb" || argv.front() == "dpkg" || argv.front() == "gpgv") {
      realRuns_.push_back(argv);
      auto result = real_.run(argv, options);
      if (afterRealRun_) afterRealRun_(argv);
      return result;
    }
    return recorder_.run(argv, options);
  }
  platform::sys::RecordingCommandRunner& recorder() { return recorder_; }
  const std::vector<std::string>& order() const { return order_; }
  // The package and signature tools as they ran.
  const std::vector<Argv>& realRuns() const { return realRuns_; }
  // Called after each real run (a test changes files between the steps).
  void setAfterRealRun(std::function<void(const Argv&)> after) { afterRealRun_ = std::move(after); }

 private:
  platform::sys::TaskCommandRunner real_{ROOM_TOOLS_DIR};
  platform::sys::RecordingCommandRunner recorder_;
  std::vector<std::string> order_;
  std::vector<Argv> realRuns_;
  std::function<void(const Argv&)> afterRealRun_;
};

class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (platform::Task::findExecutable("dpkg-deb").empty()) GTEST_SKIP() << "no dpkg-deb";
    if (!Signer::shared().usable()) GTEST_SKIP() << "no gpg";
    paths_.setRoot(folder_.path("root"));
    ASSERT_TRUE(Signer::shared().exportKeyring(paths_.resolve(platform::sys::kUpdateKeyringFile)));
    installed_ = paths_.resolve("/Applications/Zeduzad Rooms.app");
    writeFile(installed_ + "/Contents/MacOS/ViroDizazare", "old");
    const std::string programs = installed_ + "/Contents/MacOS/";
    processes_.add({10, "ZeduzadRoomsHelper", programs + "ZeduzadRoomsHelper", kUser});
    processes_.add({11, "Dirazar", "/x/d", kUser});
    processes_.add({12, "ViroDizazare", programs + "ViroDizazare", kUser});
    // Left alone: another user's copy, and programs that only carry the names (another copy of the
    // room elsewhere, or anything named so).
    processes_.add({13, "ViroDizazare", programs + "ViroDizazare", kUser + 1});
    processes_.add({14, "ViroDizazare", "/home/ann/ViroDizazare", kUser});
    processes_.add({15, "ZeduzadRoomsHelper", "/tmp/ZeduzadRoomsHelper", kUser});
    runner_.recorder().setObserver([this](const Argv& argv) {
      if (argv.front() == "kill") processes_.remove(std::stoi(argv.back()));
    });
  }

  enum class Signature { kRoomKey, kOtherKey, kNone };

  // A package as the room's build makes it: the application folder below the Linux applications
  // place, signed as the release process signs it.
  std::string buildPackage(const std::string& name = "zeduzad-rooms", bool withApplication = true,
                           Signature signature = Signature::kRoomKey) {
    const std::string tree = folder_.path("pkg-" + name + std::to_string(withApplication));
    writeFile(tree + "/DEBIAN/control", "Package: " + name +
                                            "\nVersion: 2.0\nArchitecture: all\nMaintainer: Room <room@example.org>\n"
                                            "Description: room test package\n");
    if (withApplication) {
      writeFile(tree + "/" + updater::kPackagedApplication + "/Contents/MacOS/ViroDizazare", "new");
    } else {
      writeFile(tree + "/opt/zeduzad-rooms/README", "nothing");
    }
    const std::string deb = tree + ".deb";
    const auto status = room::test::runChildProgram(platform::Task::findExecutable("dpkg-deb"),
                                                    {"--root-owner-group", "--build", tree, deb});
    EXPECT_TRUE(status.ok()) << "dpkg-deb --build failed";
    if (signature != Signature::kNone) {
      EXPECT_TRUE(Signer::shared().sign(deb, signature == Signature::kRoomKey));
    }
    return deb;
  }

  int run(std::vector<std::string> args) {
    updater::UpdaterEnvironment env(runner_, processes_, paths_);
    env.args = std::move(args);
    env.home = "/home/ann";
    env.userName = "ann";
    env.uid = kUser;
    env.toolsFolder = toolsFolder_;
    env.temporaryFolder = folder_.root();
    env.installedVersion = installedVersion_;
    env.sleep = [this](platform::Duration d) { sleeps_.push_back(d); };
    return updater::runUpdate(env);
  }

  std::string installedContent() { return readTextFile(installed_ + "/Contents/MacOS/ViroDizazare"); }
  std::vector<Argv> recorded() { return runner_.recorder().commands(); }
  std::string updateLog() { return readTextFile(paths_.resolveInHome("/home/ann", "~/Library/Logs/jr_update.log")); }
  // Nothing of the staging or of the previous copy is left beside the installed application.
  std::vector<std::string> applicationsFolder() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(installed_).parent_path())) {
      names.push_back(e.path().filename().string());
    }
    return names;
  }

  room::test::TempFolder folder_{"updater"};
  platform::sys::PathResolver paths_;
  PackageToolRunner runner_;
  room::test::FakeProcessLookup processes_;
  std::string installed_;
  std::string toolsFolder_ = ROOM_TOOLS_DIR;
  // The version of the room the package replaces (the packages built here are 2.0); empty: none known.
  std::string installedVersion_;
  std::vector<platform::Duration> sleeps_;
};

TEST_F(UpdaterTest, InstallsThePackageSwapsItInAndStartsTheRoomApplication) {
  const std::string deb = buildPackage();
  room::test::LogCapture logs;
  EXPECT_EQ(run({deb}), 0);
  // The old copy's removal is logged as a status: 0 when it went.
  EXPECT_TRUE(logs.contains("remove local installation file after installation finished, result = 0"));
  EXPECT_EQ(installedContent(), "new");
  EXPECT_EQ(applicationsFolder(), std::vector<std::string>{"Zeduzad Rooms.app"});
  EXPECT_EQ(recorded(), (std::vector<Argv>{{"kill", "-9", "10"},
                                           {"kill", "-9", "11"},
                                           {"kill", "-9", "12"},
                                           {"zeduzad-open", "-a", installed_ + "/Contents/MacOS/ViroDizazare"}}));
  // The package's signature and name are checked before anything is ended, and it is unpacked after.
  EXPECT_EQ(runner_.order(),
            (std::vector<std::string>{"gpgv", "dpkg-deb", "kill", "kill", "kill", "dpkg-deb", "zeduzad-open"}));
  EXPECT_EQ(runner_.recorder().commands().size(), 4u);
  EXPECT_EQ(sleeps_, std::vector<platform::Duration>{2s});
  const std::string log = updateLog();
  EXPECT_NE(log.find("Zeduzad Rooms.app\n"), std::string::npos) << log;
  EXPECT_NE(log.find("user ann is"), std::string::npos) << log;
}

TEST_F(UpdaterTest, TheRelaunchStatusIsTheExitStatus) {
  runner_.recorder().setResult("zeduzad-open", 256);  // exit code 1
  EXPECT_EQ(run({buildPackage()}), 1);
  EXPECT_EQ(installedContent(), "new");
}

// The package's own version decides, not an announcement's: a package as new as the room it replaces
// is installed again (one older is among the refusals below).
TEST_F(UpdaterTest, APackageAsNewAsTheInstalledRoomIsInstalled) {
  installedVersion_ = "2.0";
  EXPECT_EQ(run({buildPackage()}), 0);
  EXPECT_EQ(installedContent(), "new");
  EXPECT_NE(std::find(runner_.order().begin(), runner_.order().end(), "dpkg"), runner_.order().end())
      << "the versions were compared";
}

TEST_F(UpdaterTest, AFreshInstallNeedsNoOldCopy) {
  fs::remove_all(installed_);
  EXPECT_EQ(run({buildPackage()}), 0);
  EXPECT_EQ(installedContent(), "new");
}

TEST_F(UpdaterTest, WaitsAtMostFiveRoundsForTheRoomApplicationToGo) {
  runner_.recorder().setObserver({});  // the kills change nothing
  EXPECT_EQ(run({buildPackage()}), 0);
  EXPECT_EQ(sleeps_, std::vector<platform::Duration>(5, 2s));
  EXPECT_EQ(installedContent(), "new");
}

TEST_F(UpdaterTest, CheckOnlyAnswersWhetherThePackageWouldBeInstalledAndChangesNothing) {
  EXPECT_EQ(run({"--check", buildPackage()}), 0);
  EXPECT_EQ(run({"--check", buildPackage("zeduzad-rooms", true, Signature::kOtherKey)}), 255);
  EXPECT_TRUE(recorded().empty());
  EXPECT_EQ(runner_.order(), (std::vector<std::string>{"gpgv", "dpkg-deb", "gpgv"}));
  EXPECT_EQ(installedContent(), "old");
  EXPECT_EQ(applicationsFolder(), std::vector<std::string>{"Zeduzad Rooms.app"});
}

class UpdaterRefusalTest : public UpdaterTest, public ::testing::WithParamInterface<const char*> {
 public:
  std::vector<std::string> argsFor(const std::string& c) {
    if (c == "NoArgument") return {};
    if (c == "TwoArguments") return {buildPackage(), "extra"};
    if (c == "CheckWithoutPackage") return {"--check"};
    if (c == "EmptyPath") return {""};
    if (c == "MissingFile") return {folder_.path("gone.deb")};
    if (c == "NotAPackage") {
      writeFile(folder_.path("junk.deb"), "not a package");
      Signer::shared().sign(folder_.path("junk.deb"));
      return {folder_.path("junk.deb")};
    }
    if (c == "Unsigned") return {buildPackage("zeduzad-rooms", true, Signature::kNone)};
    if (c == "SignedByAnotherKey") return {buildPackage("zeduzad-rooms", true, Signature::kOtherKey)};
    if (c == "ChangedAfterSigning") {
      const std::string deb = buildPackage();
      std::ofstream(deb, std::ios::app) << "tail";
      return {deb};
    }
    if (c == "SignatureOfAnotherPackage") {
      const std::string deb = buildPackage();
      fs::copy_file(buildPackage("zeduzad-rooms", false) + ".sig", deb + ".sig", fs::copy_options::overwrite_existing);
      return {deb};
    }
    if (c == "SignedButAnotherName") return {buildPackage("someone-else")};
    if (c == "NoPinnedKeyring") {
      fs::remove(paths_.resolve(platform::sys::kUpdateKeyringFile));
      return {buildPackage()};
    }
    if (c == "KeyringWritableByOthers") {
      fs::permissions(paths_.resolve(platform::sys::kUpdateKeyringFile), fs::perms::others_write, fs::perm_options::add);
      return {buildPackage()};
    }
    if (c == "KeyringInAFolderAnyoneMayWrite") {
      fs::permissions(fs::path(paths_.resolve(platform::sys::kUpdateKeyringFile)).parent_path(), fs::perms::all);
      return {buildPackage()};
    }
    if (c == "KeyringBelowAFolderAnyoneMayWrite") {
      fs::permissions(paths_.resolve("/etc"), fs::perms::all);
      return {buildPackage()};
    }
    if (c == "KeyringThroughALink") {
      const std::string folder = fs::path(paths_.resolve(platform::sys::kUpdateKeyringFile)).parent_path().string();
      fs::rename(folder, folder + ".real");
      fs::create_directory_symlink(folder + ".real", folder);
      return {buildPackage()};
    }
    if (c == "SignatureIsALink") {
      const std::string deb = buildPackage();
      fs::rename(deb + ".sig", deb + ".sig.real");
      fs::create_symlink(deb + ".sig.real", deb + ".sig");
      return {deb};
    }
    if (c == "OlderThanTheInstalledRoom") {
      installedVersion_ = "2.0.1";
      return {buildPackage()};
    }
    if (c == "NoRelaunchTool") {
      toolsFolder_ = folder_.path("no-tools");
      fs::create_directories(toolsFolder_);
      return {buildPackage()};
    }
    return {};
  }
};

// Every refusal comes before anything is ended: the room keeps running and its application stays.
TEST_P(UpdaterRefusalTest, RefusedWithStatus255AndNothingEndedOrChanged) {
  auto args = argsFor(GetParam());
  EXPECT_EQ(run(args), 255);
  EXPECT_TRUE(recorded().empty());
  EXPECT_EQ(installedContent(), "old");
  EXPECT_EQ(applicationsFolder(), std::vector<std::string>{"Zeduzad Rooms.app"});
}

INSTANTIATE_TEST_SUITE_P(Cases, UpdaterRefusalTest,
                         ::testing::Values("NoArgument", "TwoArguments", "CheckWithoutPackage", "EmptyPath",
                                           "MissingFile", "NotAPackage", "Unsigned", "SignedByAnotherKey",
                                           "ChangedAfterSigning", "SignatureOfAnotherPackage", "SignedButAnotherName",
                                           "NoPinnedKeyring", "KeyringWritableByOthers",
                                           "KeyringInAFolderAnyoneMayWrite", "KeyringBelowAFolderAnyoneMayWrite",
                                           "KeyringThroughALink", "SignatureIsALink", "OlderThanTheInstalledRoom",
                                           "NoRelaunchTool"),
                         [](const auto& info) { return std::string(info.param); });

// The package is checked and unpacked from a copy of the updater's own: a package swapped for
// another after its signature was checked is not what gets installed, and nothing is read from the
// path the room handed over after the copy was made.
TEST_F(UpdaterTest, APackageSwappedAfterItsCheckIsNotWhatGetsInstalled) {
  const std::string deb = buildPackage();
  const std::string other = folder_.path("other");
  writeFile(other + "/DEBIAN/control",
            "Package: zeduzad-rooms\nVersion: 3.0\nArchitecture: all\nMaintainer: Room <room@example.org>\n"
            "Description: room test package\n");
  writeFile(other + "/" + updater::kPackagedApplication + "/Contents/MacOS/ViroDizazare", "swapped");
  ASSERT_TRUE(room::test::runChildProgram(platform::Task::findExecutable("dpkg-deb"),
                                          {"--root-owner-group", "--build", other, other + ".deb"})
                  .ok());
  runner_.setAfterRealRun([&](const Argv& argv) {
    if (argv.front() == "gpgv") fs::copy_file(other + ".deb", deb, fs::copy_options::overwrite_existing);
  });
  EXPECT_EQ(run({deb}), 0);
  EXPECT_EQ(installedContent(), "new");
  for (const auto& argv : runner_.realRuns()) {
    EXPECT_EQ(std::find(argv.begin(), argv.end(), deb), argv.end()) << "ran on the handed-over path";
  }
  // The private copy is gone with the run.
  for (const auto& entry : fs::directory_iterator(folder_.root())) {
    EXPECT_EQ(entry.path().filename().string().rfind("zeduzad-update-", 0), std::string::npos) << entry.path();
  }
}

// A staging folder an earlier run left and that cannot be emptied (here a file marked immutable) is
// not unpacked into: its leftovers would end up in the new application. The old one stays.
TEST_F(UpdaterTest, AStagingFolderThatCannotBeEmptiedKeepsTheOldApplication) {
  const std::string staging = fs::path(installed_).parent_path().string() + "/.Zeduzad Rooms.app.staging";
  fs::create_directories(staging + "/Zeduzad Rooms.app/Contents/MacOS");
  const std::string stuck = staging + "/Zeduzad Rooms.app/Contents/MacOS/leftover";
  writeFile(stuck, "old");
  const int fd = ::open(stuck.c_str(), O_RDONLY);
  int flags = 0;
  const bool marked = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                      (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
  if (fd >= 0) ::close(fd);
  if (!marked) GTEST_SKIP() << "this file system or user cannot mark a file immutable";
  const int status = run({buildPackage()});
  const int clear = ::open(stuck.c_str(), O_RDONLY);
  flags &= ~FS_IMMUTABLE_FL;
  if (clear >= 0) {
    ::ioctl(clear, FS_IOC_SETFLAGS, &flags);
    ::close(clear);
  }
  EXPECT_EQ(status, 255);
  EXPECT_EQ(installedContent(), "old");
  EXPECT_EQ(recorded().back(), (Argv{"zeduzad-open", "-a", installed_ + "/Contents/MacOS/ViroDizazare"}));
}

TEST_F(UpdaterTest, APackageWithoutTheApplicationKeepsTheOldOneAndRestartsIt) {
  EXPECT_EQ(run({buildPackage("zeduzad-rooms", false)}), 255);
  EXPECT_EQ(installedContent(), "old");
  EXPECT_EQ(applicationsFolder(), std::vector<std::string>{"Zeduzad Rooms.app"});
  EXPECT_EQ(recorded().back(), (Argv{"zeduzad-open", "-a", installed_ + "/Contents/MacOS/ViroDizazare"}));
}

// The real executable refuses a bad command line without touching anything, and explains itself.
TEST(UpdaterProcess, NoArgumentExits255AndHelpPrintsTheUsage) {
  room::test::TempFolder folder("updater-process");
  ::setenv("ROOM_LOG_DIR", folder.path("logs").c_str(), 1);
  ::setenv(platform::sys::kPathRootVariable, folder.path("root").c_str(), 1);
  auto status = room::test::runChildProgram(UPDATER_EXECUTABLE, {});
  EXPECT_EQ(status.code, 255);
  status = room::test::runChildProgram(UPDATER_EXECUTABLE, {folder.path("missing.deb")});
  EXPECT_EQ(status.code, 255);
  EXPECT_FALSE(fs::exists(folder.path("root")));
  std::string usage;
  status = room::test::runChildProgram(UPDATER_EXECUTABLE, {"--help"}, &usage);
  EXPECT_EQ(status.code, 0);
  EXPECT_EQ(usage.rfind("usage: ZeduzadRoomsUpdater PACKAGE.deb\n", 0), 0u) << usage;
  EXPECT_NE(usage.find("--check"), std::string::npos);
  EXPECT_FALSE(fs::exists(folder.path("root")));
  // Without a log folder of its own, a run below a root logs below that root's home.
  ::unsetenv("ROOM_LOG_DIR");
  status = room::test::runChildProgram(UPDATER_EXECUTABLE, {folder.path("missing.deb")});
  ::setenv("ROOM_LOG_DIR", folder.path("logs").c_str(), 1);
  EXPECT_EQ(status.code, 255);
  EXPECT_TRUE(fs::exists(folder.path("root") + platform::homeFolder() + "/.local/state/zeduzad-rooms/logs/" +
                         "ZeduzadRoomsUpdater.log"));
}

// The installed layout as the room uses it without a daemon: the room's user (here nobody) runs the
// copy of the updater that the room made in its data folder, away from the application and its
// tools. With the application folder root's, the copy refuses before it ends anything; once the
// user may replace it, the copy finds the package's tools, installs and starts the new room.
TEST(UpdaterProcess, TheCopyInTheDataFolderRefusesARootOwnedApplicationAndInstallsAWritableOne) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the updater as another user";
  if (platform::Task::findExecutable("dpkg-deb").empty() || !Signer::shared().usable()) GTEST_SKIP() << "no tools";
  const struct passwd* nobody = ::getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  room::test::TempFolder folder("updater-installed");
  ::chmod(folder.root().c_str(), 0755);
  const std::string root = folder.path("root");
  platform::sys::PathResolver paths(root);
  const std::string applications = paths.resolve("/Applications");
  const std::string installed = applications + "/Zeduzad Rooms.app";
  writeFile(installed + "/Contents/MacOS/ViroDizazare", "old");
  ASSERT_TRUE(Signer::shared().exportKeyring(paths.resolve(platform::sys::kUpdateKeyringFile)));
  const std::string tools = paths.resolve(platform::sys::kPackagedToolsFolder);
  fs::create_directories(tools);
  fs::copy_file(std::string(ROOM_TOOLS_DIR) + "/zeduzad-open", tools + "/zeduzad-open");
  // The copy as the room makes it, in the user's application-support folder.
  const std::string copy = paths.resolveInHome("/home/nobody", "~/Library/Application Support") +
                           "/Zeduzad Rooms.app/upgrade/bin/ZeduzadRoomsUpdater";
  fs::create_directories(fs::path(copy).parent_path());
  fs::copy_file(UPDATER_EXECUTABLE, copy);
  // The new room application only tells that it was started.
  const std::string tree = folder.path("tree");
  // The updater refuses a package older than the room it came with: this one is the room's own version.
  writeFile(tree + "/DEBIAN/control", std::string("Package: zeduzad-rooms\nVersion: ") + ROOM_TEST_PROJECT_VERSION +
                                          "\nArchitecture: all\nMaintainer: Room <room@example.org>\n"
                                          "Description: room test package\n");
  const std::string program = tree + "/" + updater::kPackagedApplication + "/Contents/MacOS/ViroDizazare";
  writeFile(program, "#!/bin/sh\necho started > \"$0.started\"\n");
  ::chmod(program.c_str(), 0755);
  const std::string deb = folder.path("zeduzad-rooms.deb");
  ASSERT_TRUE(room::test::runChildProgram(platform::Task::findExecutable("dpkg-deb"),
                                          {"--root-owner-group", "--build", tree, deb})
                  .ok());
  ASSERT_TRUE(Signer::shared().sign(deb));
  fs::create_directories(folder.path("logs"));
  ::chmod(folder.path("logs").c_str(), 01777);
  ::setenv("ROOM_LOG_DIR", folder.path("logs").c_str(), 1);
  ::setenv(platform::sys::kPathRootVariable, root.c_str(), 1);
  auto asNobody = [&] {
    return room::test::runChildProgram("/usr/bin/setpriv",
                                       {"--reuid=" + std::to_string(nobody->pw_uid),
                                        "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups", "--", copy, deb})
        .code;
  };
  const std::string updaterLog = folder.path("logs/ZeduzadRoomsUpdater.log");

  EXPECT_EQ(asNobody(), 255);
  EXPECT_EQ(readTextFile(installed + "/Contents/MacOS/ViroDizazare"), "old");
  EXPECT_NE(readTextFile(updaterLog).find("is not writable by nobody"), std::string::npos) << readTextFile(updaterLog);
  EXPECT_EQ(readTextFile(updaterLog).find("removePreviousJPApp"), std::string::npos) << "nothing was ended";

  // The room's own application folder, as a room installed by its user has it.
  for (const auto& path : {applications, installed, installed + "/Contents", installed + "/Contents/MacOS",
                           installed + "/Contents/MacOS/ViroDizazare"}) {
    ASSERT_EQ(::chown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0) << path;
  }
  EXPECT_EQ(asNobody(), 0) << readTextFile(updaterLog);
  EXPECT_TRUE(room::test::waitInRealTime(
      [&] { return fs::exists(installed + "/Contents/MacOS/ViroDizazare.started"); }, std::chrono::seconds(10)))
      << "the new room application was not started";
  EXPECT_NE(readTextFile(installed + "/Contents/MacOS/ViroDizazare").find("started"), std::string::npos);
  ::unsetenv(platform::sys::kPathRootVariable);
}

}  // namespace
