// The room as the package lays it out: the build is installed (cmake --install) into a temporary
// prefix once, and the installed host runs from there. The installed room must load and draw what
// the build tree's room does (its images, sounds and loadable modules are installed beside it), the
// package holds no test double, and a room that ends by itself leaves none of its companions behind
// (in the installed layout the guard lies beside the host, so the room starts it).

#include <gtest/gtest.h>
#include <json/json.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/files.h"
#include "platform/foundation/task.h"
#include "platform/system/daemon_paths.h"
#include "platform/system/path_resolver.h"
#include "platform/system/process_lookup.h"
#include "platform/system/update_package.h"
#include "room/daemonlink/auto_update_helper.h"
#include "room/daemonlink/daemon_link_files.h"
#include "support/built_paths.h"
#include "support/child_program.h"
#include "support/fake_auto_update_host.h"
#include "support/host_process.h"
#include "support/private_session_bus.h"
#include "support/reserved_port.h"
#include "support/temp_folder.h"
#include "support/text_file.h"

namespace room::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAppFolder = "/opt/zeduzad-rooms/Applications/Zeduzad Rooms.app/Contents/MacOS";

// The processes whose executable lies below folder (this user's; others' /proc/PID/exe is unreadable).
std::vector<std::pair<pid_t, std::string>> processesBelow(const std::string& folder) {
  std::vector<std::pair<pid_t, std::string>> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const auto exe = fs::read_symlink(entry.path() / "exe", ec);
    if (ec || exe.string().rfind(folder + "/", 0) != 0) continue;
    found.emplace_back(std::atoi(entry.path().filename().c_str()), exe.string());
  }
  return found;
}

std::string fileText(const std::string& path) { return platform::readSmallFile(path, 64 << 20).value_or(""); }

class InstalledRoomTest : public HostProcessFixture {
 protected:
  // One installation for the suite: it is the slow part.
  static void SetUpTestSuite() {
    prefix_ = std::make_unique<TempFolder>("room-installed");
    const std::string command = std::string("'") + ROOM_CMAKE_COMMAND + "' --install '" + ROOM_BUILD_DIR +
                                "' --prefix '" + prefix_->root() + "' >/dev/null";
    installStatus_ = std::system(command.c_str());
  }
  static void TearDownTestSuite() { prefix_.reset(); }

  void SetUp() override {
    ASSERT_EQ(installStatus_, 0) << "cmake --install failed";
    hostExecutable_ = appFolder() + "/ViroDizazare";
  }
  // A companion the test found still running does not outlive it.
  void TearDown() override {
    HostProcessFixture::TearDown();
    for (const auto& [pid, exe] : processesBelow(prefix_->root())) ::kill(pid, SIGKILL);
  }

  static std::string appFolder() { return prefix_->root() + kAppFolder; }

  // The installation's program `name` that `parent` started (or 0).
  static pid_t childProgram(pid_t parent, const std::string& name) {
    for (const auto& [pid, exe] : processesBelow(prefix_->root())) {
      if (fs::path(exe).filename() == name && platform::sys::processParent(pid) == parent) return pid;
    }
    return 0;
  }
  static bool runs(pid_t pid) { return !platform::sys::processExecutable(pid).empty(); }
  // Waits until each (parent, program) has started; their process ids, 0 for those that did not.
  static std::vector<pid_t> waitForChildPrograms(const std::vector<std::pair<pid_t, std::string>>& wanted) {
    std::vector<pid_t> found(wanted.size(), 0);
    waitUntil(
        [&] {
          for (size_t i = 0; i < wanted.size(); ++i) found[i] = childProgram(wanted[i].first, wanted[i].second);
          return std::find(found.begin(), found.end(), 0) == found.end();
        },
        std::chrono::seconds(60));
    return found;
  }

  // A second room run from the same installation: folders (logs, settings, home, root) and a daemon
  // port of its own; its arguments win over the fixture's.
  struct OtherRoom {
    TempFolder folder{"room-other"};
    ReservedPort daemonPort;
    std::vector<std::string> arguments(std::vector<std::string> more) const {
      std::vector<std::string> args = {"--log-dir",         folder.path("logs"), "--root",
                                       folder.path("root"), "--daemon-port",     std::to_string(daemonPort.port())};
      args.insert(args.end(), more.begin(), more.end());
      return args;
    }
    std::vector<std::pair<std::string, std::string>> environment(const std::string& bus) const {
      return {{"ROOM_DEFAULTS_DIR", folder.path("defaults")},       {"HOME", folder.path("home")},
              {"XDG_DATA_HOME", folder.path("home/.local/share")},  {"XDG_CONFIG_HOME", folder.path("home/.config")},
              {"XDG_STATE_HOME", folder.path("home/.local/state")}, {"DBUS_SESSION_BUS_ADDRESS", bus}};
    }
    std::string guardLog() const { return readTextFile(folder.path("logs/ZeduzadRoomsHelper.log")); }
  };

  static inline std::unique_ptr<TempFolder> prefix_;
  static inline int installStatus_ = -1;
};

// Everything the built programs read from beside their libraries is installed beside the installed
// ones, file for file; what only tests link is not.
TEST_F(InstalledRoomTest, TheLayoutHoldsWhatTheProgramsLoadAndNoTestDouble) {
  const fs::path built = fs::path(ROOM_BUILT_LIBRARY_DIR) / "resources";
  size_t images = 0;
  std::vector<std::string> missing;
  for (const auto& entry : fs::recursive_directory_iterator(built)) {
    if (!entry.is_regular_file()) continue;
    const auto relative = fs::relative(entry.path(), built);
    if (relative.begin()->string() == "images") ++images;
    if (!fs::is_regular_file(fs::path(appFolder()) / "resources" / relative)) missing.push_back(relative.string());
  }
  EXPECT_GT(images, 10u) << "the build drew no images into " << built;
  EXPECT_TRUE(missing.empty()) << missing.size() << " resources not installed, among them " << missing.front();
  // The programs load their modules (the assistant's jSipCallApp.bundle...) from their own folder:
  // every module the build makes lies beside them.
  const std::string modules = ROOM_LOADABLE_MODULE_NAMES;
  EXPECT_NE(modules.find("jSipCallApp.bundle"), std::string::npos) << modules;
  EXPECT_NE(modules.find("jMedia.bundle"), std::string::npos) << modules;
  for (size_t from = 0; from < modules.size();) {
    const size_t colon = std::min(modules.find(':', from), modules.size());
    const std::string name = modules.substr(from, colon - from);
    if (!name.empty()) {
      EXPECT_TRUE(fs::is_regular_file(appFolder() + "/" + name)) << name;
    }
    from = colon + 1;
  }
  for (const auto& entry : fs::recursive_directory_iterator(prefix_->root())) {
    EXPECT_EQ(entry.path().filename().string().find("fake"), std::string::npos) << entry.path();
  }
  // The daemon's folder holds the libraries it loads (the room's programs run from theirs below).
  const std::string daemon = prefix_->root() + "/usr/lib/zeduzad-rooms/bin/ZeduzadRoomsDaemon";
  EXPECT_EQ(std::system(("'" + daemon + "' --help >/dev/null 2>&1").c_str()), 0);
}

// The room takes its daemon as installed on the computer by the daemon's service unit, which the
// package installs where the room looks for it.
TEST_F(InstalledRoomTest, TheDaemonsServiceUnitLiesWhereTheRoomLooksForIt) {
  EXPECT_TRUE(fs::is_regular_file(prefix_->root() + room::kDaemonLaunchJobFile)) << room::kDaemonLaunchJobFile;
}

// The installed host draws every display with the installed images (no placeholder), its assistant
// loads its module, and once the host has ended by itself no program of the installation runs, also
// without a session bus.
TEST_F(InstalledRoomTest, TheInstalledRoomDrawsItsImagesAndLeavesNoCompanionBehind) {
  const std::string pictures = folder_ + "/pictures";
  // As at a text console or over ssh: no session bus, so the guard cannot hear the room's quit notice.
  const pid_t host = start({"--dump-screens", pictures}, nullptr,
                           {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder_ + "/no-session-bus"}});
  ASSERT_GT(host, 0);
  ASSERT_EQ(wait(host), 0) << log();
  EXPECT_TRUE(fs::is_regular_file(pictures + "/display-1.png"));

  const std::string hostLog = log();
  EXPECT_EQ(hostLog.find("drawing a placeholder"), std::string::npos) << hostLog;
  EXPECT_NE(hostLog.find("screens written to"), std::string::npos) << hostLog;
  // The room found the guard beside the host and started it: this is the installed layout.
  EXPECT_TRUE(waitForLog("runJMPGuardianProcess], launchedTaskWithLaunchPath", std::chrono::seconds(1))) << hostLog;

  // The companions follow the host; the guard lets it finish and quits without starting it again.
  EXPECT_TRUE(waitUntil([&] { return processesBelow(prefix_->root()).empty(); }, std::chrono::seconds(20)))
      << ::testing::PrintToString(processesBelow(prefix_->root()));
  const std::string assistantLog = fileText(folder_ + "/logs/ZeduzadRoomsAssistant.log");
  EXPECT_NE(assistantLog.find("Enter DovaRoomsAssistant"), std::string::npos) << assistantLog;
  EXPECT_EQ(assistantLog.find("cannot load jSipCallApp.bundle"), std::string::npos) << assistantLog;
  EXPECT_EQ(assistantLog.find("jSipCallApp.bundle is not installed"), std::string::npos) << assistantLog;
  // Its media module is installed beside it too, loaded and told of the assistant's start-up.
  EXPECT_EQ(assistantLog.find("jMedia.bundle"), std::string::npos) << assistantLog;
  EXPECT_NE(assistantLog.find("[jMedia] com.Dova.app.mainboard.notifyAfterInit, AppName = ZeduzadRoomsAssistant"),
            std::string::npos)
      << assistantLog;
  EXPECT_EQ(assistantLog.find(" W module_loader"), std::string::npos) << assistantLog;
  // Nothing started the room again after it ended.
  EXPECT_EQ(log().find("ViroDizazare] starting", hostLog.find("ViroDizazare] exit")), std::string::npos) << log();
}

// Without a session bus (a text console, ssh) the guard cannot hear the room's quit notice: a host
// ended in order by SIGTERM tells its guard directly, which quits with it instead of starting it
// again; a host that crashed is started again by its guard, as the room it was.
TEST_F(InstalledRoomTest, WithoutABusTheGuardLeavesAHostEndedInOrderAndStartsACrashedOneAgain) {
  const std::vector<std::pair<std::string, std::string>> noBus = {
      {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder_ + "/no-session-bus"}};
  auto guardLog = [&] { return readTextFile(folder_ + "/logs/ZeduzadRoomsHelper.log"); };
  auto guardedBy = [&](pid_t host) {
    const pid_t guard = waitForChildPrograms({{host, "ZeduzadRoomsHelper"}})[0];
    // Watching: the guard has seen the room application run and hears of its end.
    const std::string guarding = "guarding the room application (pid " + std::to_string(host) + ")";
    EXPECT_TRUE(waitUntil(
        [&] {
          const std::string text = guardLog();
          const size_t at = text.find(guarding);
          return at != std::string::npos && text.find("watching, room applications = 1", at) != std::string::npos;
        },
        std::chrono::seconds(30)))
        << guardLog();
    return guard;
  };

  const pid_t ended = start({"--no-assistant"}, nullptr, noBus);
  ASSERT_GT(ended, 0);
  const pid_t firstGuard = guardedBy(ended);
  ASSERT_NE(firstGuard, 0) << log();
  ::kill(ended, SIGTERM);
  EXPECT_EQ(wait(ended), 0) << log();
  // A guard that has quit starts nothing.
  EXPECT_TRUE(waitUntil([&] { return !runs(firstGuard); }, std::chrono::seconds(30))) << guardLog();
  EXPECT_NE(guardLog().find("[JMProcessHelper onRoomQuitting]"), std::string::npos) << guardLog();
  EXPECT_EQ(guardLog().find("[JMProcessHelper launchViroDizazare]"), std::string::npos) << guardLog();
  EXPECT_EQ(hostStarts(), 1u) << log();

  const pid_t crashed = start({"--no-assistant"}, nullptr, noBus);
  ASSERT_GT(crashed, 0);
  const pid_t secondGuard = guardedBy(crashed);
  ASSERT_NE(secondGuard, 0) << log();
  ::kill(crashed, SIGKILL);
  EXPECT_EQ(wait(crashed), 128 + SIGKILL);
  EXPECT_TRUE(waitUntil([&] { return hostStarts() == 3; }, std::chrono::seconds(60))) << guardLog();
  pid_t again = 0;
  EXPECT_TRUE(waitUntil(
      [&] {
        for (const auto& [pid, exe] : processesBelow(prefix_->root())) {
          if (fs::path(exe).filename() == "ViroDizazare" && pid != crashed) again = pid;
        }
        return again != 0;
      },
      std::chrono::seconds(10)));
  // The copy the guard started ends in order and takes its guard with it.
  if (again != 0) ::kill(again, SIGTERM);
  EXPECT_TRUE(waitUntil([&] { return processesBelow(prefix_->root()).empty(); }, std::chrono::seconds(30)))
      << ::testing::PrintToString(processesBelow(prefix_->root())) << guardLog();
  EXPECT_EQ(hostStarts(), 3u) << log();
}

// The room's own restart (the portal's restart command, no daemon) is not an end for good: the host
// does not tell its guard the room quits, and the guard starts it again also without a session bus.
TEST_F(InstalledRoomTest, WithoutABusTheRoomsOwnRestartIsStartedAgainByItsGuard) {
  std::ifstream in(ROOM_DEMO_SCENARIO);
  Json::Value scenario;
  std::string errors;
  ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &scenario, &errors)) << errors;
  Json::Value restart;
  restart["at"] = 12;
  restart["type"] = "portalCommand";
  restart["request"]["restartApp"]["delay"] = 0;
  scenario["events"].append(restart);
  const std::string path = folder_ + "/restarting.json";
  std::ofstream(path) << Json::writeString(Json::StreamWriterBuilder(), scenario);

  const pid_t host = start({"--no-assistant", "--scenario", path}, nullptr,
                           {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder_ + "/no-session-bus"}});
  ASSERT_GT(host, 0);
  ASSERT_NE(waitForChildPrograms({{host, "ZeduzadRoomsHelper"}})[0], 0) << log();
  EXPECT_EQ(wait(host, std::chrono::seconds(90)), 0) << log();
  EXPECT_TRUE(waitForLog("[JRRemoteManagementHelper doRestartJR]", std::chrono::seconds(1))) << log();
  // The copy the guard starts is stopped before its own restart comes round.
  pid_t again = 0;
  EXPECT_TRUE(waitUntil(
      [&] {
        for (const auto& [pid, exe] : processesBelow(prefix_->root())) {
          if (fs::path(exe).filename() == "ViroDizazare" && pid != host) again = pid;
        }
        return again != 0;
      },
      std::chrono::seconds(60)))
      << readTextFile(folder_ + "/logs/ZeduzadRoomsHelper.log");
  EXPECT_TRUE(waitUntil([&] { return hostStarts() == 2; }, std::chrono::seconds(30))) << log();
  if (again != 0) ::kill(again, SIGTERM);
  EXPECT_TRUE(waitUntil([&] { return processesBelow(prefix_->root()).empty(); }, std::chrono::seconds(30)))
      << ::testing::PrintToString(processesBelow(prefix_->root()));
  EXPECT_EQ(hostStarts(), 2u) << log();
}

// The host tells how each companion it or its room started ended; the log assistant and the assistant
// come back after they were killed. (The guard is not started again: it is the daemon's to end.)
TEST_F(InstalledRoomTest, ACompanionsEndIsLoggedAndAKilledAssistantIsStartedAgain) {
  const pid_t host = start({});
  ASSERT_GT(host, 0);
  auto companion = [&](const std::string& name) -> pid_t {
    for (const auto& [pid, exe] : processesBelow(prefix_->root())) {
      if (fs::path(exe).filename() == name) return pid;
    }
    return 0;
  };
  ASSERT_TRUE(waitForLog("[AssistantServer] the assistant connected", std::chrono::seconds(30))) << log();
  ASSERT_TRUE(waitUntil([&] { return companion("ZeduzadRoomsHelper") != 0; }, std::chrono::seconds(10))) << log();

  const pid_t guard = companion("ZeduzadRoomsHelper");
  ::kill(guard, SIGKILL);
  EXPECT_TRUE(waitForLog("ZeduzadRoomsHelper (pid " + std::to_string(guard) + ") ended, code -1, signal 9",
                         std::chrono::seconds(10)))
      << log();

  // The log assistant: its end told, and the room starts it again a second later.
  ASSERT_TRUE(waitUntil([&] { return companion("ZeduzadRoomsLogAssistant") != 0; }, std::chrono::seconds(10)));
  const pid_t logAssistant = companion("ZeduzadRoomsLogAssistant");
  ::kill(logAssistant, SIGKILL);
  EXPECT_TRUE(waitForLog("the log assistant (pid " + std::to_string(logAssistant) + ") ended, code -1, signal 9",
                         std::chrono::seconds(10)))
      << log();
  EXPECT_TRUE(waitUntil(
      [&] {
        const pid_t now = companion("ZeduzadRoomsLogAssistant");
        return now != 0 && now != logAssistant;
      },
      std::chrono::seconds(10)));

  const pid_t assistant = companion("ZeduzadRoomsAssistant");
  ASSERT_NE(assistant, 0);
  ::kill(assistant, SIGKILL);
  EXPECT_TRUE(waitForLog("[AssistantServer] the assistant ended, code -1, signal 9", std::chrono::seconds(10)))
      << log();
  EXPECT_TRUE(waitUntil(
      [&] {
        const std::string text = log();
        const size_t first = text.find("[AssistantServer] the assistant connected");
        return first != std::string::npos &&
               text.find("[AssistantServer] the assistant connected", first + 1) != std::string::npos;
      },
      std::chrono::seconds(20)))
      << log();
  EXPECT_NE(companion("ZeduzadRoomsAssistant"), 0);

  ::kill(host, SIGTERM);
  EXPECT_EQ(wait(host), 0) << log();
  EXPECT_TRUE(waitUntil([&] { return processesBelow(prefix_->root()).empty(); }, std::chrono::seconds(20)));
}

}  // namespace
}  // namespace room::test

namespace room::test {
namespace {

// The room copies the updater into its data folder to run it there when no daemon can install: the
// copy of an installation that does not lie where the package puts it (this one's prefix) starts,
// since the libraries it loads from beside itself went with it.
TEST_F(InstalledRoomTest, TheUpdaterCopyTheRoomMakesInItsDataFolderStarts) {
  FakeAutoUpdateHost host;
  host.frameworks = appFolder();
  host.support = folder_ + "/home/Library/Application Support";
  JRUpdateInstallHelper installer(host);
  ASSERT_TRUE(installer.checkIfUpdaterReady());
  ASSERT_TRUE(installer.prepareUpdater());
  const std::string copy = installer.getDovaRoomsUpdaterDirectory() + "/ZeduzadRoomsUpdater";
  ASSERT_TRUE(fs::is_regular_file(copy));
  std::string usage;
  const auto status = room::test::runChildProgram(copy, {"--help"}, &usage);
  EXPECT_EQ(status.code, 0) << "127: the copy did not find its libraries";
  EXPECT_EQ(usage.rfind("usage: ZeduzadRoomsUpdater", 0), 0u) << usage;
  installer.cleanup();
}

// A room run from an installation of its own (this prefix) below a root of its own, with no daemon,
// hands an update to the copy of the updater it made, and then does not quit (it hangs; here it is
// stopped). The room application is a member of its session, not its leader, as a room started again
// by its guard or inside a desktop session is. The updater finds the guard and the room application
// by the executables of the room that started it and ends them before it installs, whatever else
// lies below the root.
TEST_F(InstalledRoomTest, TheUpdaterEndsTheGuardAndAHungRoomApplicationOfTheRoomThatStartedIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "the pinned keyring must be root's";
  if (platform::Task::findExecutable("gpg").empty() || platform::Task::findExecutable("gpgv").empty() ||
      platform::Task::findExecutable("dpkg-deb").empty()) {
    GTEST_SKIP() << "gpg or dpkg-deb is not installed";
  }
  const std::string root = rootFolder();
  // The signed package: a room application that only tells it was started.
  const std::string gnupg = folder_ + "/gnupg";
  fs::create_directories(gnupg);
  fs::permissions(gnupg, fs::perms::owner_all);
  auto gpg = [&](std::vector<std::string> args) {
    args.insert(args.begin(),
                {"--homedir", gnupg, "--batch", "--quiet", "--pinentry-mode", "loopback", "--passphrase", ""});
    return runChildProgram("/usr/bin/gpg", args).ok();
  };
  ASSERT_TRUE(gpg({"--quick-gen-key", "Room Updates <updates@example.com>", "ed25519", "sign", "never"}));
  const std::string keyring = root + platform::sys::kUpdateKeyringFile;
  fs::create_directories(fs::path(keyring).parent_path());
  ASSERT_TRUE(gpg({"--output", keyring, "--export"}));
  const std::string tree = folder_ + "/tree";
  const std::string program = tree + "/opt/zeduzad-rooms/Applications/Zeduzad Rooms.app/Contents/MacOS/ViroDizazare";
  fs::create_directories(tree + "/DEBIAN");
  fs::create_directories(fs::path(program).parent_path());
  std::ofstream(tree + "/DEBIAN/control") << "Package: zeduzad-rooms\nVersion: 99.0.0\nArchitecture: all\n"
                                             "Maintainer: Room <room@example.org>\nDescription: room test package\n";
  std::ofstream(program) << "#!/bin/sh\necho started > \"$0.started\"\n";
  fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  const std::string deb = folder_ + "/update/ZeduzadRoomsUpdate.deb";
  fs::create_directories(fs::path(deb).parent_path());
  ASSERT_TRUE(
      runChildProgram(platform::Task::findExecutable("dpkg-deb"), {"--root-owner-group", "--build", tree, deb}).ok());
  ASSERT_TRUE(gpg({"--output", deb + platform::sys::kUpdateSignatureSuffix, "--detach-sign", deb}));
  // The tool that starts the room again, where the package puts it below the root.
  const std::string tools = root + platform::sys::kPackagedToolsFolder;
  fs::create_directories(tools);
  fs::copy_file(prefix_->root() + platform::sys::kPackagedToolsFolder + "/zeduzad-open", tools + "/zeduzad-open");

  // Another room of the same installation and user, in a session of its own, is left alone.
  const std::string noBus = "unix:path=" + folder_ + "/no-session-bus";
  OtherRoom other;
  newSession_ = true;
  const pid_t otherHost = start(other.arguments({"--no-assistant"}), nullptr, other.environment(noBus));
  newSession_ = false;
  ASSERT_GT(otherHost, 0);
  const pid_t host = start({"--no-assistant"}, nullptr, {{"DBUS_SESSION_BUS_ADDRESS", noBus}});
  ASSERT_GT(host, 0);
  const auto guards = waitForChildPrograms({{host, "ZeduzadRoomsHelper"}, {otherHost, "ZeduzadRoomsHelper"}});
  const pid_t guard = guards[0];
  ASSERT_TRUE(guard != 0 && guards[1] != 0) << log();
  ASSERT_NE(platform::sys::processSession(host), host) << "the room application leads no session here";

  // The copy of the updater the room makes in its data folder.
  FakeAutoUpdateHost room;
  room.frameworks = appFolder();
  room.support = folder_ + "/home/Library/Application Support";
  JRUpdateInstallHelper installer(room);
  ASSERT_TRUE(installer.checkIfUpdaterReady());
  ASSERT_TRUE(installer.prepareUpdater());
  const std::string copy = installer.getDovaRoomsUpdaterDirectory() + "/ZeduzadRoomsUpdater";

  // The room hangs after the hand-over: it does not quit by itself.
  ASSERT_EQ(::kill(host, SIGSTOP), 0);
  // Started as the room starts it: in the room's session, marked with the room application that
  // launched it, with the room's root.
  ::setenv("ROOM_LAUNCHER_PID", std::to_string(host).c_str(), 1);
  ::setenv(platform::sys::kPathRootVariable, root.c_str(), 1);
  ::setenv("ROOM_LOG_DIR", (folder_ + "/logs").c_str(), 1);
  const auto status = runChildProgram(copy, {deb}, nullptr, std::chrono::seconds(60));
  ::unsetenv("ROOM_LAUNCHER_PID");
  ::unsetenv(platform::sys::kPathRootVariable);
  ::unsetenv("ROOM_LOG_DIR");
  const std::string updaterLog = readTextFile(folder_ + "/logs/ZeduzadRoomsUpdater.log");
  EXPECT_EQ(status.code, 0) << updaterLog;

  // Both were found and ended by the updater, before it installed and started the new room.
  for (const char* name : {"ZeduzadRoomsHelper", "ViroDizazare"}) {
    const size_t at = updaterLog.find(std::string("bundleID = ") + name);
    ASSERT_NE(at, std::string::npos) << updaterLog;
    EXPECT_EQ(updaterLog.find("app count = 1", at), updaterLog.find("app count = ", at)) << name << "\n" << updaterLog;
  }
  EXPECT_NE(updaterLog.find("kill app, strCmd = kill -9 " + std::to_string(guard)), std::string::npos) << updaterLog;
  EXPECT_NE(updaterLog.find("kill app, strCmd = kill -9 " + std::to_string(host)), std::string::npos) << updaterLog;
  EXPECT_EQ(wait(host, std::chrono::seconds(10)), 128 + SIGKILL) << "the hung room application was not ended";
  EXPECT_TRUE(waitUntil([&] { return !runs(guard); }, std::chrono::seconds(10))) << "the guard was not ended";
  EXPECT_TRUE(waitUntil(
      [&] { return fs::exists(root + "/Applications/Zeduzad Rooms.app/Contents/MacOS/ViroDizazare.started"); },
      std::chrono::seconds(10)))
      << updaterLog;
  EXPECT_EQ(::waitpid(otherHost, nullptr, WNOHANG), 0) << "the other room was ended";
  EXPECT_TRUE(runs(guards[1])) << "the other room's guard was ended";
  installer.cleanup();
  ::kill(otherHost, SIGTERM);
  EXPECT_EQ(wait(otherHost), 0);
}

// Two rooms run from one installation by one user, in one session and on one session bus: each
// starts a guard of its own, and when one room quits its guard leaves with it and touches nothing of
// the other, which keeps running with its guard (the quit notice named its room, so the other guard
// ignored it).
TEST_F(InstalledRoomTest, OfTwoRoomsFromOneInstallationOneQuitsAndTheOtherKeepsRunning) {
  PrivateSessionBus bus;
  if (bus.address().empty()) GTEST_SKIP() << "no dbus-daemon";
  OtherRoom other;
  const pid_t first = start({"--no-assistant"}, nullptr, {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
  ASSERT_GT(first, 0);
  const pid_t second = start(other.arguments({"--no-assistant"}), nullptr, other.environment(bus.address()));
  ASSERT_GT(second, 0);
  const auto guards = waitForChildPrograms({{first, "ZeduzadRoomsHelper"}, {second, "ZeduzadRoomsHelper"}});
  const pid_t firstGuard = guards[0];
  const pid_t secondGuard = guards[1];
  ASSERT_TRUE(firstGuard != 0 && secondGuard != 0) << "each room starts its own guard\n" << log() << other.guardLog();
  // Both guards watch their rooms and hear their notices.
  const std::string firstGuardLog = folder_ + "/logs/ZeduzadRoomsHelper.log";
  for (const std::string& guardLog : {firstGuardLog, other.folder.path("logs/ZeduzadRoomsHelper.log")}) {
    ASSERT_TRUE(
        waitUntil([&] { return readTextFile(guardLog).find("watching, room applications") != std::string::npos; },
                  std::chrono::seconds(30)))
        << readTextFile(guardLog);
  }

  ::kill(first, SIGTERM);
  EXPECT_EQ(wait(first), 0) << log();
  // The first room's guard has done with its room (its kills, had it any for the other room, came
  // before it leaves): its room's word reached it (the quit notice, or the signal that goes with it
  // when the room ends for good), and it started nothing.
  EXPECT_TRUE(waitUntil([&] { return !runs(firstGuard); }, std::chrono::seconds(60)));
  const std::string firstGuardText = readTextFile(firstGuardLog);
  EXPECT_TRUE(firstGuardText.find("[JMProcessHelper onNotificationJRRequestQuit]") != std::string::npos ||
              firstGuardText.find("[JMProcessHelper onRoomQuitting]") != std::string::npos)
      << firstGuardText;
  EXPECT_EQ(firstGuardText.find("[JMProcessHelper launchViroDizazare]"), std::string::npos) << firstGuardText;
  EXPECT_EQ(::waitpid(second, nullptr, WNOHANG), 0) << "the other room was ended";
  EXPECT_TRUE(runs(secondGuard));
  EXPECT_TRUE(waitUntil(
      [&] { return other.guardLog().find("Noti_ViroDizazare_Request_Quit of another room") != std::string::npos; },
      std::chrono::seconds(10)))
      << other.guardLog();
  EXPECT_EQ(other.guardLog().find("onNotificationJRRequestQuit"), std::string::npos) << other.guardLog();

  ::kill(second, SIGTERM);
  EXPECT_EQ(wait(second), 0);
}

// A room has one guard. A second copy of a room started by hand (the same --root, a log folder and a
// controller port of its own) finds the room's guard running, though that guard is neither its parent
// nor its child, and starts none; a room of another root started from the same installation starts
// its own.
TEST_F(InstalledRoomTest, ASecondCopyOfARoomStartsNoGuardWhileAnotherRoomStartsItsOwn) {
  const std::string noBus = "unix:path=" + folder_ + "/no-session-bus";
  const pid_t first = start({"--no-assistant"}, nullptr, {{"DBUS_SESSION_BUS_ADDRESS", noBus}});
  ASSERT_GT(first, 0);
  const pid_t guard = waitForChildPrograms({{first, "ZeduzadRoomsHelper"}})[0];
  ASSERT_NE(guard, 0) << log();
  const std::string guardLog = folder_ + "/logs/ZeduzadRoomsHelper.log";
  ASSERT_TRUE(waitUntil([&] { return readTextFile(guardLog).find("watching, room applications") != std::string::npos; },
                        std::chrono::seconds(30)))
      << readTextFile(guardLog);

  // The guards of the installation that run now.
  const auto guards = [&] {
    std::vector<pid_t> found;
    for (const auto& [pid, exe] : processesBelow(prefix_->root())) {
      if (fs::path(exe).filename() == "ZeduzadRoomsHelper") found.push_back(pid);
    }
    std::sort(found.begin(), found.end());
    return found;
  };
  const std::string secondLogs = folder_ + "/logs-second";
  const pid_t second = start({"--no-assistant", "--log-dir", secondLogs, "--controller-port", "0"}, nullptr,
                             {{"DBUS_SESSION_BUS_ADDRESS", noBus}});
  ASSERT_GT(second, 0);
  // The room module has decided about the guard once its start-up has gone past it.
  const auto secondLog = [&] { return readTextFile(secondLogs + "/ViroDizazare.log"); };
  ASSERT_TRUE(waitUntil([&] { return secondLog().find("create source timer success") != std::string::npos; },
                        std::chrono::seconds(60)))
      << secondLog();
  EXPECT_NE(secondLog().find("runJMPGuardianProcess], the room's guard runs already"), std::string::npos)
      << secondLog();
  EXPECT_EQ(secondLog().find("launchedTaskWithLaunchPath"), std::string::npos) << secondLog();
  EXPECT_EQ(childProgram(second, "ZeduzadRoomsHelper"), 0);
  EXPECT_EQ(guards(), std::vector<pid_t>{guard});

  OtherRoom other;
  const pid_t otherHost = start(other.arguments({"--no-assistant"}), nullptr, other.environment(noBus));
  ASSERT_GT(otherHost, 0);
  const pid_t otherGuard = waitForChildPrograms({{otherHost, "ZeduzadRoomsHelper"}})[0];
  EXPECT_NE(otherGuard, 0) << other.guardLog();
  EXPECT_TRUE(runs(guard));
}

// The daemon serves one of two rooms run from one installation by one user, each in a session of its
// own: it ends the guard of the room it serves once its link verifies, and that room's family when
// its heartbeat stops (the watchdog's times shortened); the other room, its guard and its log
// assistant keep running. It runs as installed, with no --tools: its helper scripts lie beside its folder.
TEST_F(InstalledRoomTest, TheDaemonsKillsReachOnlyTheRoomItServes) {
  if (::geteuid() != 0) GTEST_SKIP() << "the daemon runs only as root";
  const std::string daemonRoot = folder_ + "/daemon";
  const pid_t daemon = ::fork();
  if (daemon == 0) {
    std::vector<std::string> args = {prefix_->root() + "/usr/lib/zeduzad-rooms/bin/ZeduzadRoomsDaemon",
                                     "--port",
                                     "0",
                                     "--root",
                                     daemonRoot,
                                     "--app-path",
                                     fs::path(appFolder()).parent_path().parent_path().string(),
                                     "--watchdog-scale",
                                     "0.05"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ASSERT_GT(daemon, 0);
  auto daemonLog = [&] { return readTextFile(daemonRoot + platform::sys::kDaemonLogFile); };
  std::string port;
  ASSERT_TRUE(waitUntil(
      [&] {
        port = readTextFile(daemonRoot + platform::sys::kDaemonPortFile);
        return !port.empty();
      },
      std::chrono::seconds(30)))
      << daemonLog();

  newSession_ = true;
  const std::string noBus = "unix:path=" + folder_ + "/no-session-bus";
  OtherRoom other;
  const pid_t second = start(other.arguments({"--no-assistant"}), nullptr, other.environment(noBus));
  ASSERT_GT(second, 0);
  const auto companions = waitForChildPrograms({{second, "ZeduzadRoomsHelper"}, {second, "ZeduzadRoomsLogAssistant"}});
  const pid_t secondGuard = companions[0];
  const pid_t secondLogAssistant = companions[1];
  ASSERT_TRUE(secondGuard != 0 && secondLogAssistant != 0);

  const pid_t served = start({"--no-assistant", "--daemon-port", port}, nullptr, {{"DBUS_SESSION_BUS_ADDRESS", noBus}});
  ASSERT_GT(served, 0);
  const std::string session = "in session " + std::to_string(served);
  ASSERT_TRUE(waitUntil([&] { return daemonLog().find("ZeduzadRoomsHelper of root " + session) != std::string::npos; },
                        std::chrono::seconds(60)))
      << daemonLog();
  // The watchdog ends the served room's family: the room application (a signal's end), then its
  // log assistant once it had its time to flush.
  EXPECT_EQ(wait(served), 128 + SIGKILL) << daemonLog();
  EXPECT_TRUE(waitUntil(
      [&] {
        return daemonLog().find("ZeduzadRoomsLogAssistant of root " + session) != std::string::npos &&
               daemonLog().find("processName = ZeduzadRoomsLogAssistant, signal = 9") != std::string::npos;
      },
      std::chrono::seconds(30)))
      << daemonLog();
  EXPECT_TRUE(waitUntil(
      [&] {
        for (const auto& [pid, exe] : processesBelow(prefix_->root())) {
          if (platform::sys::processSession(pid) == served) return false;
        }
        return true;
      },
      std::chrono::seconds(30)))
      << "a program of the served room is left";
  // The other room never was the daemon's to end.
  EXPECT_EQ(::waitpid(second, nullptr, WNOHANG), 0) << "the other room was ended";
  EXPECT_TRUE(runs(secondGuard)) << "the other room's guard was ended";
  EXPECT_TRUE(runs(secondLogAssistant)) << "the other room's log assistant was ended";
  EXPECT_EQ(daemonLog().find(" in any session"), std::string::npos) << daemonLog();
  // Started without --tools, the installed daemon found its helper scripts (the freeze's sample among
  // them) where the package put them.
  EXPECT_NE(daemonLog().find("zeduzad-sample-process"), std::string::npos) << daemonLog();
  EXPECT_EQ(daemonLog().find("program not found"), std::string::npos) << daemonLog();

  endChild(daemon);
  ::kill(second, SIGTERM);
  EXPECT_EQ(wait(second), 0);
}

}  // namespace
}  // namespace room::test
