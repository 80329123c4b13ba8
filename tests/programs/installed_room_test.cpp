// The room as the package lays it out: the build is installed (cmake --install) into a temporary
// prefix once, and the installed host runs from there. The installed room must load and draw what
// the build tree's room does (its images, sounds and loadable modules are installed beside it), the
// package holds no test double, and a room that ends by itself leaves none of its companions behind
// (in the installed layout the guard lies beside the host, so the room starts it).

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/files.h"
#include "support/built_paths.h"
#include "support/host_process.h"
#include "support/temp_folder.h"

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
  // The engine's media module is not shipped: the assistant goes on without it, with no warning.
  EXPECT_NE(assistantLog.find("jMedia.bundle is not installed"), std::string::npos) << assistantLog;
  EXPECT_EQ(assistantLog.find(" W module_loader"), std::string::npos) << assistantLog;
  // Nothing started the room again after it ended.
  EXPECT_EQ(log().find("ViroDizazare] starting", hostLog.find("ViroDizazare] exit")), std::string::npos) << log();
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
  EXPECT_TRUE(waitForLog("[AssistantServer] the assistant ended, code -1, signal 9", std::chrono::seconds(10))) << log();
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
