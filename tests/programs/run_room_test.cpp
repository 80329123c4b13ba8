// scripts/run-room, README's first command, on what this build has built (--no-build, the preset of
// this build folder): its --help is a plain usage text; a trial room keeps to its own folders and
// ports (the user's settings and log folders stay untouched) and comes back after its room
// application is killed also when neither the guard nor the daemon is there to start it again. The
// terminal gets run-room's own lines only: where the logs are and the host's pid at every start.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/files.h"
#include "support/built_paths.h"
#include "support/real_time_wait.h"
#include "support/reserved_port.h"
#include "support/temp_folder.h"

namespace room::test {
namespace {

namespace fs = std::filesystem;

// The preset whose build folder this is (run-room builds into build/PRESET), or "" when the build
// folder is not one of the checkout's presets.
std::string presetOfThisBuild() {
  const fs::path build = fs::weakly_canonical(ROOM_BUILD_DIR);
  if (build.parent_path() != fs::weakly_canonical(fs::path(ROOM_SOURCE_DIR) / "build")) return "";
  return build.filename().string();
}

std::string runRoom() { return std::string(ROOM_SOURCE_DIR) + "/scripts/run-room"; }

std::vector<pid_t> processesOf(const std::string& executable) {
  std::vector<pid_t> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const auto exe = fs::read_symlink(entry.path() / "exe", ec);
    if (!ec && exe == executable) found.push_back(std::atoi(entry.path().filename().c_str()));
  }
  return found;
}

TEST(RunRoomTest, HelpIsAPlainUsageThatExplainsEachOption) {
  FILE* pipe = ::popen(("'" + runRoom() + "' --help 2>&1").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[512];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int status = ::pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(out.rfind("usage: scripts/run-room", 0), 0u) << out;
  // Not its own source: no comment lines, no code.
  EXPECT_EQ(out.find("\n#"), std::string::npos) << out;
  EXPECT_EQ(out.find("set -euo"), std::string::npos) << out;
  for (const char* option : {"--preset", "--no-build", "--trial", "--root", "--log-dir", "--settings",
                             "--controller-port", "--daemon-port", "--verbose"}) {
    EXPECT_NE(out.find(std::string("\n  ") + option), std::string::npos) << option << " is not explained";
  }
}

TEST(RunRoomTest, ATrialRoomKeepsToItsOwnFoldersAndComesBackAfterACrash) {
  const std::string preset = presetOfThisBuild();
  if (preset.empty()) GTEST_SKIP() << ROOM_BUILD_DIR << " is not a preset's build folder of the checkout";
  TempFolder folder("room-run-room");
  ReservedPort daemonPort;  // bound, not listening: a daemon (run-room as root) cannot take it
  const std::string errors = folder.path("stderr");
  const std::string host = fs::weakly_canonical(ROOM_BUILD_DIR).string() +
                           "/room/opt/zeduzad-rooms/Applications/Zeduzad Rooms.app/Contents/MacOS/ViroDizazare";

  const pid_t runner = ::fork();
  ASSERT_GE(runner, 0);
  if (runner == 0) {
    ::setpgid(0, 0);
    ::setenv("HOME", folder.path("home").c_str(), 1);
    ::unsetenv("ROOM_LOG_DIR");
    ::unsetenv("ROOM_DEFAULTS_DIR");
    ::unsetenv("XDG_STATE_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("ROOM_RUN_ROOM_RESTART_WAIT", "2", 1);
    ::setenv("ROOM_DAEMON_OPTIONS", "--dry-run", 1);
    std::freopen(errors.c_str(), "w", stderr);
    std::freopen("/dev/null", "w", stdout);
    const std::string port = std::to_string(daemonPort.port());
    ::execl(runRoom().c_str(), runRoom().c_str(), "--preset", preset.c_str(), "--no-build", "--trial",
            "--controller-port", "0", "--daemon-port", port.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  auto said = [&](const std::string& text) {
    return platform::readSmallFile(errors, 64 << 20).value_or("").find(text) != std::string::npos;
  };
  // A room that never came up or never came back does not outlive the test.
  struct EndRunner {
    pid_t pid;
    ~EndRunner() {
      if (::waitpid(pid, nullptr, WNOHANG) == 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
      }
    }
  } endRunner{runner};

  ASSERT_TRUE(waitInRealTime([&] { return processesOf(host).size() == 1; }, std::chrono::seconds(60)))
      << platform::readSmallFile(errors, 64 << 20).value_or("");
  // Its pid, for kill -USR1, and where its log is.
  const pid_t first = processesOf(host).front();
  ASSERT_TRUE(waitInRealTime([&] { return said("ViroDizazare runs (pid " + std::to_string(first) + ")"); },
                             std::chrono::seconds(30)))
      << platform::readSmallFile(errors, 64 << 20).value_or("");
  EXPECT_TRUE(said("run-room: the room's logs are in " + fs::weakly_canonical(ROOM_BUILD_DIR).string() +
                   "/run-room/trial/logs"));
  if (::geteuid() == 0) {
    // The daemon's failure names the port it was given.
    EXPECT_TRUE(said("could not listen on its port " + std::to_string(daemonPort.port())));
  }
  // As after the daemon has ended the guard and cannot start a room for a user without a graphical
  // session (root at a text console): only run-room is left to start the room again.
  const std::string guard = fs::path(host).parent_path() / "ZeduzadRoomsHelper";
  ASSERT_TRUE(waitInRealTime([&] { return !processesOf(guard).empty(); }, std::chrono::seconds(30)));
  for (pid_t pid : processesOf(guard)) ::kill(pid, SIGKILL);
  ASSERT_TRUE(waitInRealTime([&] { return processesOf(guard).empty(); }, std::chrono::seconds(10)));
  ::kill(first, SIGKILL);
  EXPECT_TRUE(waitInRealTime(
      [&] {
        const auto now = processesOf(host);
        return now.size() == 1 && now.front() != first;
      },
      std::chrono::seconds(30)))
      << platform::readSmallFile(errors, 64 << 20).value_or("");
  EXPECT_TRUE(said("run-room started ViroDizazare"));
  if (!processesOf(host).empty()) {
    const pid_t second = processesOf(host).front();
    EXPECT_TRUE(waitInRealTime([&] { return said("ViroDizazare runs (pid " + std::to_string(second) + ")"); },
                               std::chrono::seconds(10)));
  }

  ::kill(runner, SIGTERM);
  int status = 0;
  ASSERT_TRUE(waitInRealTime([&] { return ::waitpid(runner, &status, WNOHANG) == runner; }, std::chrono::seconds(60)));
  // The crash counts against the room: run-room ends 1, having stopped everything it started.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_TRUE(said("run-room: stopping the room"));
  EXPECT_TRUE(processesOf(host).empty());
  // Quiet: nothing but run-room's own lines reached its terminal (not the host's log, not the
  // shell's notice of the killed room application).
  const std::string terminal = platform::readSmallFile(errors, 64 << 20).value_or("");
  size_t lines = 0;
  for (size_t at = 0; at < terminal.size(); at = terminal.find('\n', at) + 1) {
    ++lines;
    EXPECT_EQ(terminal.compare(at, 10, "run-room: "), 0) << terminal.substr(at, terminal.find('\n', at) - at);
    if (terminal.find('\n', at) == std::string::npos) break;
  }
  EXPECT_LT(lines, 30u) << terminal;
  // The user's own settings and log folders were never touched.
  EXPECT_FALSE(fs::exists(folder.path("home/.local/state/zeduzad-rooms")));
  EXPECT_FALSE(fs::exists(folder.path("home/.config/zeduzad-rooms")));
  EXPECT_TRUE(fs::exists(fs::path(ROOM_BUILD_DIR) / "run-room/trial/logs/ViroDizazare.log"));
}

}  // namespace
}  // namespace room::test
