#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/foundation/task.h"
#include "platform/system/path_resolver.h"
#include "platform/system/recording_command_runner.h"
#include "platform/system/task_command_runner.h"
#include "tests/support/built_paths.h"
#include "tests/support/fake_process_lookup.h"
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

// The package tool really runs; every other command (kills, the relaunch) is only recorded.
class PackageToolRunner final : public platform::sys::CommandRunner {
 public:
  platform::sys::CommandResult run(const Argv& argv, const platform::sys::CommandOptions& options) override {
    order_.push_back(argv.front());
    if (argv.front() == "dpkg-deb") return real_.run(argv, options);
    return recorder_.run(argv, options);
  }
  platform::sys::RecordingCommandRunner& recorder() { return recorder_; }
  const std::vector<std::string>& order() const { return order_; }

 private:
  platform::sys::TaskCommandRunner real_{ROOM_TOOLS_DIR};
  platform::sys::RecordingCommandRunner recorder_;
  std::vector<std::string> order_;
};

class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (platform::Task::findExecutable("dpkg-deb").empty()) GTEST_SKIP() << "no dpkg-deb";
    paths_.setRoot(folder_.path("root"));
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

  // A package as the room's build makes it: the application folder below the Linux applications place.
  std::string buildPackage(const std::string& name = "zeduzad-rooms", bool withApplication = true) {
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
    const auto status = platform::Task::runSync(platform::Task::findExecutable("dpkg-deb"),
                                                {"--root-owner-group", "--build", tree, deb});
    EXPECT_TRUE(status.ok()) << "dpkg-deb --build failed";
    return deb;
  }

  int run(std::vector<std::string> args) {
    updater::UpdaterEnvironment env(runner_, processes_, paths_);
    env.args = std::move(args);
    env.home = "/home/ann";
    env.userName = "ann";
    env.uid = kUser;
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
  std::vector<platform::Duration> sleeps_;
};

TEST_F(UpdaterTest, InstallsThePackageSwapsItInAndStartsTheRoomApplication) {
  const std::string deb = buildPackage();
  EXPECT_EQ(run({deb}), 0);
  EXPECT_EQ(installedContent(), "new");
  EXPECT_EQ(applicationsFolder(), std::vector<std::string>{"Zeduzad Rooms.app"});
  EXPECT_EQ(recorded(), (std::vector<Argv>{{"kill", "-9", "10"},
                                           {"kill", "-9", "11"},
                                           {"kill", "-9", "12"},
                                           {"zeduzad-open", installed_}}));
  // The package is checked before anything is ended, and unpacked after.
  EXPECT_EQ(runner_.order(), (std::vector<std::string>{"dpkg-deb", "kill", "kill", "kill", "dpkg-deb", "zeduzad-open"}));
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

class UpdaterRefusalTest : public UpdaterTest, public ::testing::WithParamInterface<const char*> {
 public:
  std::vector<std::string> argsFor(const std::string& c) {
    if (c == "NoArgument") return {};
    if (c == "TwoArguments") return {buildPackage(), "extra"};
    if (c == "EmptyPath") return {""};
    if (c == "MissingFile") return {folder_.path("gone.deb")};
    if (c == "NotAPackage") {
      writeFile(folder_.path("junk.deb"), "not a package");
      return {folder_.path("junk.deb")};
    }
    if (c == "OtherPackage") return {buildPackage("someone-else")};
    return {};
  }
};

TEST_P(UpdaterRefusalTest, RefusedWithStatus255AndNothingEndedOrChanged) {
  auto args = argsFor(GetParam());
  EXPECT_EQ(run(args), 255);
  EXPECT_TRUE(recorded().empty());
  EXPECT_EQ(installedContent(), "old");
  EXPECT_EQ(applicationsFolder(), std::vector<std::string>{"Zeduzad Rooms.app"});
}

INSTANTIATE_TEST_SUITE_P(Cases, UpdaterRefusalTest,
                         ::testing::Values("NoArgument", "TwoArguments", "EmptyPath", "MissingFile", "NotAPackage",
                                           "OtherPackage"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(UpdaterTest, APackageWithoutTheApplicationKeepsTheOldOneAndRestartsIt) {
  EXPECT_EQ(run({buildPackage("zeduzad-rooms", false)}), 255);
  EXPECT_EQ(installedContent(), "old");
  EXPECT_EQ(applicationsFolder(), std::vector<std::string>{"Zeduzad Rooms.app"});
  EXPECT_EQ(recorded().back(), (Argv{"zeduzad-open", installed_}));
}

// The real executable refuses a bad command line without touching anything.
TEST(UpdaterProcess, NoArgumentExits255) {
  room::test::TempFolder folder("updater-process");
  ::setenv("ROOM_LOG_DIR", folder.path("logs").c_str(), 1);
  ::setenv("ROOM_PATH_ROOT", folder.path("root").c_str(), 1);
  auto status = platform::Task::runSync(UPDATER_EXECUTABLE, {});
  EXPECT_EQ(status.code, 255);
  status = platform::Task::runSync(UPDATER_EXECUTABLE, {folder.path("missing.deb")});
  EXPECT_EQ(status.code, 255);
  EXPECT_FALSE(fs::exists(folder.path("root")));
}

}  // namespace
