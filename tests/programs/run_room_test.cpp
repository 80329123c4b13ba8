// scripts/run-room, README's first command, on what this build has built (--no-build, the preset of
// this build folder): its --help is a plain usage text; a trial room keeps to its own folders and
// ports (the user's settings and log folders stay untouched) and comes back after its room
// application is killed also when neither the guard nor the daemon is there to start it again. The
// terminal gets run-room's own lines only: where the logs are and the host's pid at every start.
// Stopped at any stage of its start in any way a person stops it (Ctrl-C, SIGTERM, closing its
// terminal), run-room leaves nothing of its room running.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <json/json.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/commonkit/file_name.h"
#include "platform/foundation/files.h"
#include "support/built_paths.h"
#include "support/child_program.h"
#include "support/fatal_signal_end.h"
#include "support/held_loopback_port.h"
#include "support/real_time_wait.h"
#include "support/reserved_port.h"
#include "support/temp_folder.h"
#include "support/text_file.h"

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

// The demo room's scenario without the parts named (its calendar, its events), so that nothing there
// ends, restarts or keeps the room busy.
Json::Value demoScenarioWithout(std::initializer_list<const char*> parts) {
  std::ifstream in(std::string(ROOM_SOURCE_DIR) + "/host/scenarios/demo.json");
  Json::Value scenario;
  std::string errors;
  EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &scenario, &errors)) << errors;
  for (const char* part : parts) scenario[part] = Json::Value(Json::arrayValue);
  return scenario;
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
  // The daemon's log of the machine's own run-room and the trial's, as they stand before the trial.
  const std::string state = fs::weakly_canonical(ROOM_BUILD_DIR).string() + "/run-room";
  const std::string ownDaemonLog = state + "/daemon/Library/Logs/ZeduzadRoomsDaemon.log";
  const std::string trialDaemonLog = state + "/trial/daemon/Library/Logs/ZeduzadRoomsDaemon.log";
  const size_t ownDaemonLogAtStart = readTextFile(ownDaemonLog).size();
  const size_t trialDaemonLogAtStart = readTextFile(trialDaemonLog).size();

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
      if (::waitpid(pid, nullptr, WNOHANG) == 0) endChild(pid);
    }
  } endRunner{runner};

  // run-room tells its host's pid, for kill -USR1, and that pid is the room application. (The pid is
  // read from run-room rather than from the processes of the executable: a child the room is starting
  // runs the same executable until its exec.)
  const std::string runsLine = "run-room: ViroDizazare runs (pid ";
  ASSERT_TRUE(waitInRealTime([&] { return said(runsLine); }, std::chrono::seconds(60)))
      << platform::readSmallFile(errors, 64 << 20).value_or("");
  const std::string told = platform::readSmallFile(errors, 64 << 20).value_or("");
  const pid_t first = static_cast<pid_t>(std::atoi(told.c_str() + told.find(runsLine) + runsLine.size()));
  ASSERT_TRUE(waitInRealTime(
      [&] {
        const auto now = processesOf(host);
        return std::find(now.begin(), now.end(), first) != now.end();
      },
      std::chrono::seconds(30)))
      << first << "\n" << told;
  EXPECT_TRUE(said("run-room: the room's logs are in " + fs::weakly_canonical(ROOM_BUILD_DIR).string() +
                   "/run-room/trial/logs"));
  // run-room names the trial room's own input socket, and a person's move sent there reaches the room.
  {
    const std::string lead = "scripts/room-input --input ";
    EXPECT_TRUE(waitInRealTime([&] { return said(" ACTION (--help lists them)"); }, std::chrono::seconds(30)));
    const std::string terminal = platform::readSmallFile(errors, 64 << 20).value_or("");
    const size_t at = terminal.find(lead);
    ASSERT_NE(at, std::string::npos) << terminal;
    const size_t end = terminal.find(" ACTION", at);
    ASSERT_NE(end, std::string::npos) << terminal;
    const std::string input = terminal.substr(at + lead.size(), end - at - lead.size());
    ASSERT_FALSE(input.empty()) << terminal;
    // run-room names the socket as it starts the room; the room makes it once it is up, which on a
    // loaded machine comes a while after the line.
    EXPECT_TRUE(waitInRealTime(
        [&] {
          std::error_code error;
          return fs::is_socket(input, error);
        },
        std::chrono::seconds(60)))
        << input;
    const std::string command =
        "'" + std::string(ROOM_SOURCE_DIR) + "/scripts/room-input' --input '" + input + "' move 123 45";
    EXPECT_EQ(std::system(command.c_str()), 0) << input;
    const std::string hostLog = fs::weakly_canonical(ROOM_BUILD_DIR).string() + "/run-room/trial/logs/ViroDizazare.log";
    EXPECT_TRUE(waitInRealTime(
        [&] {
          return platform::readSmallFile(hostLog, 64 << 20).value_or("").find(
                     "[ViroDizazare input] move on display 1 at {123, 45}") != std::string::npos;
        },
        std::chrono::seconds(30)));
  }
  if (::geteuid() == 0) {
    // The daemon's failure names the port it was given.
    EXPECT_TRUE(said("could not listen on its port " + std::to_string(daemonPort.port())));
    // The trial's daemon logs below the trial's folder, not into the log of the machine's own run-room.
    EXPECT_GT(readTextFile(trialDaemonLog).size(), trialDaemonLogAtStart);
    EXPECT_EQ(readTextFile(ownDaemonLog).size(), ownDaemonLogAtStart);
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

// One scripts/run-room of the test, started on this build (--no-build) with its terminal lines in a
// file; a run that is still going when the test ends is stopped (SIGTERM) and waited for.
class RunRoomProcess {
 public:
  RunRoomProcess(const std::string& preset, const std::string& folder, const std::vector<std::string>& arguments,
                 const std::vector<std::pair<std::string, std::string>>& environment)
      : errors_(folder + "/stderr") {
    fs::create_directories(folder);
    pid_ = ::fork();
    if (pid_ != 0) return;
    ::setpgid(0, 0);
    ::unsetenv("ROOM_LOG_DIR");
    ::unsetenv("ROOM_DEFAULTS_DIR");
    ::unsetenv("XDG_STATE_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", (folder + "/home").c_str(), 1);
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    std::freopen(errors_.c_str(), "w", stderr);
    std::freopen("/dev/null", "w", stdout);
    std::vector<std::string> args = {runRoom(), "--preset", preset, "--no-build"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ~RunRoomProcess() {
    if (pid_ > 0 && !ended_ && ::waitpid(pid_, nullptr, WNOHANG) == 0) endChild(pid_);
  }
  RunRoomProcess(const RunRoomProcess&) = delete;
  RunRoomProcess& operator=(const RunRoomProcess&) = delete;

  pid_t pid() const { return pid_; }
  std::string terminal() const { return platform::readSmallFile(errors_, 64 << 20).value_or(""); }
  bool said(const std::string& text) const { return terminal().find(text) != std::string::npos; }
  // The host this run started first (0 until it says so).
  pid_t host() const {
    const std::string text = terminal();
    const size_t at = text.find("ViroDizazare runs (pid ");
    return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + 23);
  }
  // Waits up to `limit` for the run to end; its exit code, or -1 when it has not ended.
  int waitForEnd(std::chrono::seconds limit) {
    int status = 0;
    if (!waitInRealTime([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, limit)) return -1;
    ended_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  std::string errors_;
  pid_t pid_ = -1;
  bool ended_ = false;
};

bool runs(pid_t pid) { return pid > 0 && ::kill(pid, 0) == 0; }

// Two rooms started from one build by one user, each by a run-room of its own (one a trial room, the
// other with folders, ports and live input of its own): stopping one run-room ends its room and its
// companions only; the other room and its guard keep running until their own run-room stops them.
TEST(RunRoomTest, StoppingOneRunRoomLeavesAnotherRoomOfTheSameBuildRunning) {
  const std::string preset = presetOfThisBuild();
  if (preset.empty()) GTEST_SKIP() << ROOM_BUILD_DIR << " is not a preset's build folder of the checkout";
  TempFolder folder("room-run-two");
  ReservedPort firstDaemonPort;  // bound, not listening: a daemon (run-room as root) cannot take it
  ReservedPort secondDaemonPort;
  const std::string app = fs::weakly_canonical(ROOM_BUILD_DIR).string() +
                          "/room/opt/zeduzad-rooms/Applications/Zeduzad Rooms.app/Contents/MacOS";
  const std::string host = app + "/ViroDizazare";
  const std::string guard = app + "/ZeduzadRoomsHelper";
  const std::vector<std::pair<std::string, std::string>> environment = {{"ROOM_DAEMON_OPTIONS", "--dry-run"}};

  RunRoomProcess first(preset, folder.path("first"),
                       {"--trial", "--controller-port", "0", "--daemon-port", std::to_string(firstDaemonPort.port()),
                        "--no-assistant"},
                       environment);
  ASSERT_TRUE(waitInRealTime([&] { return first.host() != 0; }, std::chrono::seconds(60))) << first.terminal();
  // The second starts once the first has laid the build out.
  RunRoomProcess second(preset, folder.path("second"),
                        {"--root", folder.path("second/root"), "--log-dir", folder.path("second/logs"), "--settings",
                         folder.path("second/settings"), "--controller-port", "0", "--daemon-port",
                         std::to_string(secondDaemonPort.port()), "--no-assistant", "--input",
                         folder.path("second/input")},
                        environment);
  ASSERT_TRUE(waitInRealTime([&] { return second.host() != 0; }, std::chrono::seconds(60))) << second.terminal();
  const pid_t firstHost = first.host();
  const pid_t secondHost = second.host();
  // Each room has started its guard.
  ASSERT_TRUE(waitInRealTime([&] { return processesOf(guard).size() == 2; }, std::chrono::seconds(60)));

  ::kill(first.pid(), SIGTERM);
  EXPECT_EQ(first.waitForEnd(std::chrono::seconds(90)), 0) << first.terminal();
  EXPECT_FALSE(runs(firstHost));
  EXPECT_TRUE(runs(secondHost)) << "the other run-room's room was stopped\n" << first.terminal();
  EXPECT_EQ(processesOf(host), std::vector<pid_t>{secondHost});
  EXPECT_EQ(processesOf(guard).size(), 1u) << "the other room's guard was stopped";
  EXPECT_FALSE(first.said("started again after it ended")) << first.terminal();
  EXPECT_TRUE(runs(second.pid()));

  ::kill(second.pid(), SIGTERM);
  EXPECT_EQ(second.waitForEnd(std::chrono::seconds(90)), 0) << second.terminal();
  EXPECT_TRUE(processesOf(host).empty());
  EXPECT_TRUE(waitInRealTime([&] { return processesOf(guard).empty(); }, std::chrono::seconds(30)));
}

// A run-room waits while another run-room of the same build folder configures, builds or lays it out
// (here the test holds that turn), and starts its room once the turn is over: two run-rooms started at
// once neither configure the build beside each other (which configures it again, aloud) nor lay out
// half-built programs.
TEST(RunRoomTest, ARunRoomWaitsForAnotherRunRoomsBuildOfTheSameFolder) {
  const std::string preset = presetOfThisBuild();
  if (preset.empty()) GTEST_SKIP() << ROOM_BUILD_DIR << " is not a preset's build folder of the checkout";
  TempFolder folder("room-run-turn");
  ReservedPort daemonPort;  // bound, not listening: a daemon (run-room as root) cannot take it
  const std::string lockPath = fs::weakly_canonical(ROOM_BUILD_DIR).string() + "/.run-room.lock";
  const int lock = ::open(lockPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(lock, 0) << lockPath;
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  RunRoomProcess run(preset, folder.path("run"),
                     {"--root", folder.path("run/root"), "--log-dir", folder.path("run/logs"), "--settings",
                      folder.path("run/settings"), "--controller-port", "0", "--daemon-port",
                      std::to_string(daemonPort.port()), "--no-assistant", "--input", folder.path("run/input")},
                     {{"ROOM_DAEMON_OPTIONS", "--dry-run"}});
  const bool waited = waitInRealTime(
      [&] { return run.said("run-room: waiting for another run-room's build of build/" + preset + "\n"); },
      std::chrono::seconds(60));
  EXPECT_TRUE(waited) << run.terminal();
  if (waited) {
    EXPECT_EQ(run.host(), 0) << run.terminal();
  }
  ::flock(lock, LOCK_UN);
  ::close(lock);
  ASSERT_TRUE(waitInRealTime([&] { return run.host() != 0; }, std::chrono::seconds(60))) << run.terminal();
  // The room is up (its host has started its main queue's timer) before run-room stops it.
  EXPECT_TRUE(waitInRealTime(
      [&] {
        return readTextFile(folder.path("run/logs/ViroDizazare.log")).find("create source timer success") !=
               std::string::npos;
      },
      std::chrono::seconds(60)));
  ::kill(run.pid(), SIGTERM);
  EXPECT_EQ(run.waitForEnd(std::chrono::seconds(90)), 0) << run.terminal();
}

// A person quits the room with its passcode (through the live input, as scripts/room-input sends it):
// the room asks the daemon to end it (as root, where run-room runs the daemon) and ends in order;
// nobody starts it again, and run-room stops by itself, leaving none of the room's programs, sockets
// or temporary folders behind.
TEST(RunRoomTest, ARoomAPersonQuitsWithItsPasscodeStaysQuitAndRunRoomStopsCleanly) {
  const std::string preset = presetOfThisBuild();
  if (preset.empty()) GTEST_SKIP() << ROOM_BUILD_DIR << " is not a preset's build folder of the checkout";
  TempFolder folder("room-run-quit");
  // A port that was free a moment ago, for the daemon (as root) to listen on.
  HeldLoopbackPort daemonPort;
  daemonPort.release();
  const std::string app = fs::weakly_canonical(ROOM_BUILD_DIR).string() +
                          "/room/opt/zeduzad-rooms/Applications/Zeduzad Rooms.app/Contents/MacOS";
  // The daemon of a room with a root of its own keeps its files below that root.
  const std::string daemonLogPath = folder.path("root/daemon/Library/Logs/ZeduzadRoomsDaemon.log");
  const size_t daemonLogAtStart = readTextFile(daemonLogPath).size();
  auto daemonLog = [&] { return readTextFile(daemonLogPath).substr(std::min(daemonLogAtStart, readTextFile(daemonLogPath).size())); };
  // The demo room without its calendar: no booking starts a meeting, which would keep the exit button down.
  const Json::Value scenario = demoScenarioWithout({"calendar"});
  const std::string scenarioPath = folder.path("scenario.json");
  std::ofstream(scenarioPath) << Json::writeString(Json::StreamWriterBuilder(), scenario);
  const std::string input = folder.path("input");
  fs::create_directories(folder.path("tmp"));
  fs::create_directories(folder.path("run"));
  ::chmod(folder.path("run").c_str(), 0700);

  RunRoomProcess run(preset, folder.path("run-room"),
                     {"--root", folder.path("root"), "--log-dir", folder.path("logs"), "--settings",
                      folder.path("settings"), "--controller-port", "0", "--daemon-port",
                      std::to_string(daemonPort.port()), "--no-assistant", "--scenario", scenarioPath, "--input",
                      input},
                     {{"ROOM_RUN_ROOM_RESTART_WAIT", "2"},
                      // No session bus (nor one of run-room's own): the guard hears nothing on a bus.
                      {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder.path("no-session-bus")},
                      {"TMPDIR", folder.path("tmp")},
                      {"XDG_RUNTIME_DIR", folder.path("run")}});
  auto hostLog = [&] { return readTextFile(folder.path("logs/ViroDizazare.log")); };
  ASSERT_TRUE(waitInRealTime([&] { return run.host() != 0; }, std::chrono::seconds(60))) << run.terminal();
  ASSERT_TRUE(waitInRealTime(
      [&] { return hostLog().find("[JMRoomControlHelper onDovaBoxLoginFinshed]") != std::string::npos; },
      std::chrono::seconds(60)))
      << hostLog();
  if (::geteuid() == 0) {
    // The room's daemon link verified: the daemon watches it (and has ended its guard).
    ASSERT_TRUE(waitInRealTime(
        [&] { return daemonLog().find("[JRHealthGurader startKeepingJRAlive]") != std::string::npos; },
        std::chrono::seconds(60)))
        << run.terminal() << daemonLog();
  }
  auto roomInput = [&](const std::vector<std::string>& action) {
    std::string command = "'" + std::string(ROOM_SOURCE_DIR) + "/scripts/room-input' --input '" + input + "'";
    for (const auto& word : action) command += " '" + word + "'";
    return std::system(command.c_str());
  };
  ASSERT_EQ(roomInput({"click-view", "exitViroDizazare"}), 0);
  ASSERT_TRUE(waitInRealTime(
      [&] { return hostLog().find("[JMPPasscodeWarning showTerminateAppWarning]") != std::string::npos; },
      std::chrono::seconds(30)))
      << hostLog();
  EXPECT_EQ(roomInput({"type", "2468"}), 0);
  EXPECT_EQ(roomInput({"key", "return"}), 0);

  // run-room stops by itself, and all went well.
  EXPECT_EQ(run.waitForEnd(std::chrono::seconds(120)), 0) << run.terminal() << daemonLog();
  EXPECT_TRUE(run.said("run-room: ViroDizazare exited 0")) << run.terminal();
  EXPECT_FALSE(run.said("run-room started ViroDizazare")) << run.terminal();
  EXPECT_FALSE(run.said("started again by the guard or the daemon")) << run.terminal();
  EXPECT_FALSE(run.said("quit on purpose")) << "it was killed\n" << run.terminal();
  if (::geteuid() == 0) {
    const std::string daemonText = daemonLog();
    EXPECT_NE(daemonText.find("[JRMsgHandler killJR], reason is"), std::string::npos) << daemonText;
    EXPECT_NE(daemonText.find("the room application has ended by itself"), std::string::npos) << daemonText;
    EXPECT_EQ(daemonText.find("startJrOnlyIfCrashed"), std::string::npos) << daemonText;
  }
  // The room application was started once, and none of its programs is left.
  const std::string text = hostLog();
  EXPECT_EQ(text.find("[ViroDizazare] starting", text.find("[ViroDizazare] starting") + 1), std::string::npos) << text;
  std::vector<pid_t> left;
  for (const auto& entry : fs::directory_iterator(app)) {
    for (pid_t pid : processesOf(entry.path().string())) left.push_back(pid);
  }
  EXPECT_TRUE(left.empty()) << ::testing::PrintToString(left);
  // Nothing of the room is left in its temporary and runtime folders: no socket, no folder.
  std::vector<std::string> leftovers;
  for (const char* place : {"tmp", "run"}) {
    for (const auto& entry : fs::recursive_directory_iterator(folder.path(place))) {
      if (!entry.is_directory()) leftovers.push_back(entry.path().string());
      else if (fs::is_empty(entry.path())) leftovers.push_back(entry.path().string());
    }
  }
  EXPECT_TRUE(leftovers.empty()) << ::testing::PrintToString(leftovers);
  EXPECT_FALSE(fs::exists(input));
}


// Two rooms of one build, each with a root of its own: each run-room's daemon keeps a folder and a log
// of its own below its room's root. A person quits room A (its daemon logs the room's request to end
// it); room B's room application then dies of SIGSEGV: a crash, which run-room B tells as one and
// recovers from, never "quit on purpose" because of room A's record.
TEST(RunRoomTest, AnotherRoomsQuitDoesNotMakeACrashAQuit) {
  const std::string preset = presetOfThisBuild();
  if (preset.empty()) GTEST_SKIP() << ROOM_BUILD_DIR << " is not a preset's build folder of the checkout";
  if (::geteuid() != 0) GTEST_SKIP() << "run-room starts the daemon only as root";
  TempFolder folder("room-run-crash");
  HeldLoopbackPort firstDaemonPort;
  HeldLoopbackPort secondDaemonPort;
  firstDaemonPort.release();
  secondDaemonPort.release();
  const std::string app = fs::weakly_canonical(ROOM_BUILD_DIR).string() +
                          "/room/opt/zeduzad-rooms/Applications/Zeduzad Rooms.app/Contents/MacOS";
  const std::string host = app + "/ViroDizazare";
  // The demo room without its calendar: no booking starts a meeting, which would keep the exit button down.
  const Json::Value scenario = demoScenarioWithout({"calendar"});
  const std::string scenarioPath = folder.path("scenario.json");
  std::ofstream(scenarioPath) << Json::writeString(Json::StreamWriterBuilder(), scenario);
  auto roomArguments = [&](const std::string& name, const HeldLoopbackPort& daemonPort) {
    return std::vector<std::string>{"--trial", "--root", folder.path(name + "/root"), "--log-dir",
                                    folder.path(name + "/logs"), "--settings", folder.path(name + "/settings"),
                                    "--controller-port", "0", "--daemon-port", std::to_string(daemonPort.port()),
                                    "--no-assistant", "--scenario", scenarioPath, "--input",
                                    folder.path(name + "/input")};
  };
  const std::vector<std::pair<std::string, std::string>> environment = {{"ROOM_RUN_ROOM_RESTART_WAIT", "2"}};
  // Room B's host is crashed on purpose: the signal ends it, as it ends an ordinary build's.
  auto crashingEnvironment = environment;
  for (auto& setting : fatalSignalsToTheSystemEnvironment()) crashingEnvironment.push_back(setting);
  auto daemonLogOf = [&](const std::string& name) {
    return readTextFile(folder.path(name + "/root/daemon/Library/Logs/ZeduzadRoomsDaemon.log"));
  };

  RunRoomProcess first(preset, folder.path("a"), roomArguments("a", firstDaemonPort), environment);
  ASSERT_TRUE(waitInRealTime([&] { return first.host() != 0; }, std::chrono::seconds(60))) << first.terminal();
  RunRoomProcess second(preset, folder.path("b"), roomArguments("b", secondDaemonPort), crashingEnvironment);
  ASSERT_TRUE(waitInRealTime([&] { return second.host() != 0; }, std::chrono::seconds(60))) << second.terminal();
  // Each daemon logs into its own room's folder and names that log.
  for (const auto& [name, run] : {std::pair<std::string, RunRoomProcess*>{"a", &first}, {"b", &second}}) {
    EXPECT_TRUE(run->said("log " + folder.path(name + "/root/daemon/Library/Logs/ZeduzadRoomsDaemon.log")))
        << run->terminal();
    ASSERT_TRUE(waitInRealTime(
        [&, name = name] { return daemonLogOf(name).find("[JRHealthGurader startKeepingJRAlive]") != std::string::npos; },
        std::chrono::seconds(60)))
        << name << "\n" << run->terminal() << daemonLogOf(name);
  }

  // A person quits room A with its passcode: A's daemon ends it, and run-room A stops by itself.
  auto roomInput = [&](const std::vector<std::string>& action) {
    std::string command =
        "'" + std::string(ROOM_SOURCE_DIR) + "/scripts/room-input' --input '" + folder.path("a/input") + "'";
    for (const auto& word : action) command += " '" + word + "'";
    return std::system(command.c_str());
  };
  ASSERT_TRUE(waitInRealTime(
      [&] {
        return readTextFile(folder.path("a/logs/ViroDizazare.log")).find("[JMRoomControlHelper onDovaBoxLoginFinshed]") !=
               std::string::npos;
      },
      std::chrono::seconds(60)));
  ASSERT_EQ(roomInput({"click-view", "exitViroDizazare"}), 0);
  ASSERT_TRUE(waitInRealTime(
      [&] {
        return readTextFile(folder.path("a/logs/ViroDizazare.log")).find("[JMPPasscodeWarning showTerminateAppWarning]") !=
               std::string::npos;
      },
      std::chrono::seconds(30)));
  EXPECT_EQ(roomInput({"type", "2468"}), 0);
  EXPECT_EQ(roomInput({"key", "return"}), 0);
  EXPECT_EQ(first.waitForEnd(std::chrono::seconds(120)), 0) << first.terminal();
  ASSERT_NE(daemonLogOf("a").find("[JRMsgHandler killJR], reason is"), std::string::npos) << daemonLogOf("a");
  EXPECT_EQ(daemonLogOf("b").find("[JRMsgHandler killJR]"), std::string::npos) << daemonLogOf("b");

  // Room B's room application crashes.
  const pid_t crashed = second.host();
  ASSERT_EQ(::kill(crashed, SIGSEGV), 0);
  EXPECT_TRUE(waitInRealTime([&] { return second.said("ViroDizazare ended with status 139;"); },
                             std::chrono::seconds(30)))
      << second.terminal();
  EXPECT_FALSE(second.said("quit on purpose")) << second.terminal();
  // It comes back (the guard, the daemon or run-room starts it again) and run-room B keeps going.
  EXPECT_TRUE(waitInRealTime(
      [&] {
        const auto now = processesOf(host);
        return now.size() == 1 && now.front() != crashed;
      },
      std::chrono::seconds(60)))
      << second.terminal();
  EXPECT_TRUE(runs(second.pid())) << second.terminal();

  ::kill(second.pid(), SIGTERM);
  // The crash counts against the room: run-room ends 1, having stopped everything it started.
  EXPECT_EQ(second.waitForEnd(std::chrono::seconds(90)), 1) << second.terminal();
  EXPECT_TRUE(processesOf(host).empty());
}

// The daemon run-room started ends while the room runs: run-room says so once, in its own words, with
// its status and whether anything starts the daemon again, and at the stop neither signals that pid again
// nor prints the shell's notice of a killed job. Its status counts as every other program's: killed, it
// makes run-room end 1; ended with 0 (SIGTERM from outside), run-room still ends 0.
TEST(RunRoomTest, ADaemonThatEndsIsToldOnceInWords) {
  const std::string preset = presetOfThisBuild();
  if (preset.empty()) GTEST_SKIP() << ROOM_BUILD_DIR << " is not a preset's build folder of the checkout";
  if (::geteuid() != 0) GTEST_SKIP() << "run-room starts the daemon only as root";
  struct Case {
    int signal;
    int status;
    int runRoomEnds;
  };
  for (const Case& c : {Case{SIGKILL, 137, 1}, Case{SIGTERM, 0, 0}}) {
    SCOPED_TRACE(c.signal);
    TempFolder folder("room-run-daemon-dies");
    HeldLoopbackPort daemonPort;
    daemonPort.release();
    RunRoomProcess run(preset, folder.path("run-room"),
                       {"--root", folder.path("root"), "--log-dir", folder.path("logs"), "--settings",
                        folder.path("settings"), "--controller-port", "0", "--daemon-port",
                        std::to_string(daemonPort.port()), "--no-assistant", "--input", folder.path("input")},
                       {{"ROOM_DAEMON_OPTIONS", "--dry-run"}});
    const std::string runs = "run-room: ZeduzadRoomsDaemon runs (pid ";
    ASSERT_TRUE(waitInRealTime([&] { return run.said(runs) && run.host() != 0; }, std::chrono::seconds(60)))
        << run.terminal();
    // The room is up (a room stopped while the host process is still loading ends by the signal).
    ASSERT_TRUE(waitInRealTime(
        [&] {
          return readTextFile(folder.path("logs/ViroDizazare.log")).find("create source timer success") !=
                 std::string::npos;
        },
        std::chrono::seconds(60)))
        << run.terminal();
    const std::string text = run.terminal();
    const pid_t daemon = std::atoi(text.c_str() + text.find(runs) + runs.size());
    ASSERT_GT(daemon, 0) << text;
    ASSERT_EQ(::kill(daemon, c.signal), 0);
    const std::string told = "run-room: ZeduzadRoomsDaemon (pid " + std::to_string(daemon) + ") ended with status " +
                             std::to_string(c.status) + "; nothing here starts it again";
    EXPECT_TRUE(waitInRealTime([&] { return run.said(told); }, std::chrono::seconds(30))) << run.terminal();

    ::kill(run.pid(), SIGTERM);
    EXPECT_EQ(run.waitForEnd(std::chrono::seconds(90)), c.runRoomEnds) << run.terminal();
    const std::string terminal = run.terminal();
    EXPECT_EQ(terminal.find(told, terminal.find(told) + 1), std::string::npos) << terminal;
    EXPECT_EQ(terminal.find("Killed"), std::string::npos) << terminal;
    EXPECT_FALSE(run.said("run-room: ZeduzadRoomsDaemon exited 0")) << terminal;
    EXPECT_FALSE(run.said("ZeduzadRoomsDaemon ended with status")) << terminal;
  }
}

// A trial room below a root of its own, with automatic sign-in to the computer (which a restart needs)
// below it, whose daemon cannot listen (its port bound by the test), and whose service asks through the
// web portal for a restart of the computer 15 s after the room starts. The guard then ends the room's
// programs and starts the room application again instead.
struct RestartingTrialRoom {
  explicit RestartingTrialRoom(TempFolder& folder) : folder(folder) {
    fs::create_directories(folder.path("root/etc/lightdm"));
    std::ofstream(folder.path("root/etc/lightdm/lightdm.conf")) << "[Seat:*]\nautologin-user=guest\n";
    Json::Value scenario = withoutRestart;
    Json::Value restart;
    restart["at"] = 15;
    restart["type"] = "portalCommand";
    restart["request"]["restartOS"] = true;
    scenario["events"].append(restart);
    std::ofstream(scenarioPath) << Json::writeString(Json::StreamWriterBuilder(), scenario);
  }
  std::vector<std::string> arguments() const {
    return {"--root",
            folder.path("root"),
            "--log-dir",
            folder.path("logs"),
            "--settings",
            folder.path("settings"),
            "--controller-port",
            "0",
            "--daemon-port",
            std::to_string(daemonPort.port()),
            "--no-assistant",
            "--scenario",
            scenarioPath,
            "--input",
            folder.path("input")};
  }
  std::string hostLog() const { return readTextFile(folder.path("logs/ViroDizazare.log")); }
  // The service sends the restart once; a room plays its scenario from its start, so the copy the guard
  // starts is to read one without it: written once the first room is up (it has read its own by then).
  bool restartOnlyOnce() const {
    if (!waitInRealTime([&] { return hostLog().find("create source timer success") != std::string::npos; },
                        std::chrono::seconds(60))) {
      return false;
    }
    std::ofstream(scenarioPath, std::ios::trunc) << Json::writeString(Json::StreamWriterBuilder(), withoutRestart);
    return true;
  }

  TempFolder& folder;
  ReservedPort daemonPort;  // bound, not listening: a daemon (run-room as root) cannot take it
  const Json::Value withoutRestart = demoScenarioWithout({"calendar", "events"});
  const std::string scenarioPath = folder.path("scenario.json");
};

// The web portal asks for a restart of the computer while no daemon watches the room (its port taken):
// the guard of a room below a root of its own ends the room's programs and starts the room application
// again instead. The room application that ended in order for that restart did not end for good: run-room
// keeps the room, the copy the guard started included, running until it is itself stopped.
TEST(RunRoomTest, ARoomTheGuardStartsAgainForARestartKeepsRunning) {
  const std::string preset = presetOfThisBuild();
  if (preset.empty()) GTEST_SKIP() << ROOM_BUILD_DIR << " is not a preset's build folder of the checkout";
  TempFolder folder("room-run-restart");
  RestartingTrialRoom room(folder);
  RunRoomProcess run(preset, folder.path("run-room"), room.arguments(), {{"ROOM_RUN_ROOM_RESTART_WAIT", "120"}});
  ASSERT_TRUE(waitInRealTime([&] { return run.host() != 0; }, std::chrono::seconds(60))) << run.terminal();
  const pid_t first = run.host();
  ASSERT_TRUE(room.restartOnlyOnce()) << run.terminal();
  auto guardLog = [&] { return readTextFile(folder.path("logs/ZeduzadRoomsHelper.log")); };
  // The guard starts the room application again once the first has ended.
  ASSERT_TRUE(waitInRealTime(
      [&] { return guardLog().find("the room application starts again") != std::string::npos && !runs(first); },
      std::chrono::seconds(120)))
      << run.terminal() << guardLog();
  ASSERT_TRUE(
      waitInRealTime([&] { return run.said("started again by the guard or the daemon"); }, std::chrono::seconds(60)))
      << run.terminal() << guardLog();
  EXPECT_FALSE(run.said("stopping the room")) << run.terminal();
  EXPECT_TRUE(runs(run.pid())) << run.terminal();
  // run-room names the copy the guard started, which runs.
  const std::string told = run.terminal();
  const size_t at = told.find("run-room: ViroDizazare runs (pid ", told.find("ended to start again"));
  ASSERT_NE(at, std::string::npos) << told;
  const pid_t copy = std::atoi(told.c_str() + at + std::strlen("run-room: ViroDizazare runs (pid "));
  EXPECT_TRUE(copy > 0 && copy != first && runs(copy)) << told;

  ::kill(run.pid(), SIGTERM);
  EXPECT_EQ(run.waitForEnd(std::chrono::seconds(90)), 0) << run.terminal();
  EXPECT_TRUE(run.said("ViroDizazare (started again after it ended) stopped")) << run.terminal();
}

// Stopped while its guard restarts it (the first room application has ended, the copy is not yet
// started): the copy the guard starts after the stop began is stopped as the first would have been, and
// ends in order; run-room leaves nothing of the room behind and exits 0.
TEST(RunRoomTest, AStopBetweenTheCopiesOfARestartEndsTheCopyTheGuardStartsInOrder) {
  const std::string preset = presetOfThisBuild();
  if (preset.empty()) GTEST_SKIP() << ROOM_BUILD_DIR << " is not a preset's build folder of the checkout";
  TempFolder folder("room-run-restart-stop");
  RestartingTrialRoom room(folder);
  RunRoomProcess run(preset, folder.path("run-room"), room.arguments(), {{"ROOM_RUN_ROOM_RESTART_WAIT", "120"}});
  ASSERT_TRUE(waitInRealTime([&] { return run.host() != 0; }, std::chrono::seconds(60))) << run.terminal();
  const pid_t first = run.host();
  ASSERT_TRUE(room.restartOnlyOnce()) << run.terminal();
  // The guard gives the room's programs 5 s to end before it starts the copy: the stop comes as soon
  // as the first has ended.
  ASSERT_TRUE(waitInRealTime([&] { return !runs(first); }, std::chrono::seconds(120))) << run.terminal();
  ::kill(run.pid(), SIGTERM);
  EXPECT_EQ(run.waitForEnd(std::chrono::seconds(90)), 0) << run.terminal();
  // Every room application that started ended in order (each says so as its last line).
  const std::string log = room.hostLog();
  const auto count = [&](const std::string& line) {
    size_t n = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("[ViroDizazare] starting"), count("[ViroDizazare] exit")) << run.terminal() << log;
  EXPECT_TRUE(run.said("ViroDizazare (started again after it ended) stopped") || count("[ViroDizazare] starting") == 1)
      << run.terminal();
}

// The menu's Stop Guarding: the room's guard stops watching and leaves, killing the room application
// (SIGKILL) as it goes. That is no crash: nobody starts the room again, run-room included, and run-room
// stops the rest (its daemon) by itself, all well. The same without a daemon: run as root, the daemon
// it starts ends at once (an option it does not know), which run-room tells with the daemon's own
// status and not as a port the daemon could not listen on.
TEST(RunRoomTest, AfterStopGuardingTheRoomStaysEndedAndRunRoomStopsTheRest) {
  const std::string preset = presetOfThisBuild();
  if (preset.empty()) GTEST_SKIP() << ROOM_BUILD_DIR << " is not a preset's build folder of the checkout";
  const std::string app = fs::weakly_canonical(ROOM_BUILD_DIR).string() +
                          "/room/opt/zeduzad-rooms/Applications/Zeduzad Rooms.app/Contents/MacOS";
  const std::string host = app + "/ViroDizazare";
  // The demo room without its calendar and events: nothing else ends or restarts it.
  const Json::Value scenario = demoScenarioWithout({"calendar", "events"});
  struct Case {
    const char* name;
    const char* daemonOptions;
    bool daemonRuns;
    bool guardLogAtItsBound;
  };
  for (const Case& c : {Case{"with its daemon (a dry run)", "--dry-run", true, false},
                        Case{"without a daemon (it ended at once)", "--no-such-option-of-the-test", false, false},
                        Case{"its guard's log moved aside as the guard starts", "--dry-run", true, true}}) {
    SCOPED_TRACE(c.name);
    TempFolder folder("room-run-stop-guarding");
    if (c.guardLogAtItsBound) {
      // Lines of earlier runs up to just below the log's bound: the guard's first line moves them
      // aside, so the line run-room looks for stands in a new, shorter file.
      const Kit::LogFileSet set = Kit::CFileName::GuardLogSet();
      fs::create_directories(folder.path("logs"));
      fs::permissions(folder.path("logs"), fs::perms::owner_all);
      std::ofstream full(set.currentFile(folder.path("logs")));
      const std::string line(99, 'x');
      for (int64_t written = 0; written + 100 <= set.fileLimit - 50; written += 100) full << line << '\n';
    }
    const std::string scenarioPath = folder.path("scenario.json");
    std::ofstream(scenarioPath) << Json::writeString(Json::StreamWriterBuilder(), scenario);
    HeldLoopbackPort daemonPort;
    daemonPort.release();
    const std::string input = folder.path("input");
    RunRoomProcess run(
        preset, folder.path("run-room"),
        {"--root", folder.path("root"), "--log-dir", folder.path("logs"), "--settings", folder.path("settings"),
         "--controller-port", "0", "--daemon-port", std::to_string(daemonPort.port()), "--no-assistant", "--scenario",
         scenarioPath, "--input", input},
        {{"ROOM_DAEMON_OPTIONS", c.daemonOptions}, {"ROOM_RUN_ROOM_RESTART_WAIT", "2"}});
    ASSERT_TRUE(waitInRealTime([&] { return run.host() != 0; }, std::chrono::seconds(60))) << run.terminal();
    const pid_t first = run.host();
    auto guardLog = [&] { return readTextFile(folder.path("logs/ZeduzadRoomsHelper.log")); };
    // The room's guard watches it (a dry-run daemon does not end it), and the room takes a person's input.
    ASSERT_TRUE(waitInRealTime(
        [&] {
          return guardLog().find("guarding the room application (pid " + std::to_string(first) + ")") !=
                 std::string::npos;
        },
        std::chrono::seconds(60)))
        << run.terminal() << guardLog();
    ASSERT_TRUE(waitInRealTime(
        [&] {
          std::error_code error;
          return fs::is_socket(input, error);
        },
        std::chrono::seconds(60)));
    const std::string command =
        "'" + std::string(ROOM_SOURCE_DIR) + "/scripts/room-input' --input '" + input + "' menu 'Stop Guarding'";
    ASSERT_EQ(std::system(command.c_str()), 0);

    // run-room stops by itself, and all went well.
    EXPECT_EQ(run.waitForEnd(std::chrono::seconds(90)), 0) << run.terminal() << guardLog();
    EXPECT_TRUE(
        run.said("run-room: ViroDizazare quit on purpose (status 137: its guard stopped guarding and ended "
                 "it); it is not started again"))
        << run.terminal();
    EXPECT_FALSE(run.said("run-room started ViroDizazare")) << run.terminal();
    EXPECT_FALSE(run.said("started again by the guard or the daemon")) << run.terminal();
    EXPECT_TRUE(processesOf(host).empty());
    if (::geteuid() == 0) {
      EXPECT_EQ(run.said("run-room: ZeduzadRoomsDaemon exited 0"), c.daemonRuns) << run.terminal();
      EXPECT_EQ(run.said(") ended with status 2; "), !c.daemonRuns) << run.terminal();
    }
    // Said only when the daemon's log says so.
    EXPECT_FALSE(run.said("could not listen on its port")) << run.terminal();
  }
}

// Every process that carries `mark` (run-room's mark, ZEDUZAD_ROOMS_RUN_ROOM=...) in its environment,
// with its executable. A forked shell keeps the environment it started with, so run-room itself and its
// own subshells never show the mark: only the programs it started do.
std::map<pid_t, std::string> processesMarked(const std::string& mark) {
  std::map<pid_t, std::string> found;
  if (mark.empty()) return found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string environment = platform::readSmallFile(entry.path().string() + "/environ", 1 << 20).value_or("");
    for (size_t at = 0; at < environment.size(); at = environment.find('\0', at) + 1) {
      const size_t end = environment.find('\0', at);
      if (environment.compare(at, end == std::string::npos ? std::string::npos : end - at, mark) == 0) {
        found[std::atoi(name.c_str())] = fs::read_symlink(entry.path() / "exe", ec).string();
        break;
      }
      if (end == std::string::npos) break;
    }
  }
  return found;
}

// The executable that the process `pid` runs ("" once it has ended).
std::string executableOf(pid_t pid) {
  std::error_code ec;
  return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).string();
}

// A process below `pid` (down to its children's children) that runs `executable`, or 0. Read from
// each parent's list of its children, a few small reads, so that a test sees a program as it starts
// (a scan of every process takes long on a busy machine).
pid_t startedBelow(pid_t pid, const std::string& executable, int depth = 2) {
  std::istringstream children(
      platform::readSmallFile("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children", 1 << 16)
          .value_or(""));
  for (pid_t child = 0; children >> child;) {
    if (executableOf(child) == executable) return child;
    if (depth > 1) {
      if (const pid_t below = startedBelow(child, executable, depth - 1)) return below;
    }
  }
  return 0;
}

// The mark of the run-room `runRoom` as one of the programs it started carries it ("" while none does).
std::string markOf(pid_t runRoom) {
  const std::string lead = "ZEDUZAD_ROOMS_RUN_ROOM=" + std::to_string(runRoom) + "-";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string environment = platform::readSmallFile(entry.path().string() + "/environ", 1 << 20).value_or("");
    const size_t at = environment.find(lead);
    if (at != std::string::npos && (at == 0 || environment[at - 1] == '\0')) {
      return environment.substr(at, environment.find('\0', at) - at);
    }
  }
  return "";
}

// One scripts/run-room of the test (--no-build) on a terminal of its own, as a person runs it: a
// pseudo-terminal whose session run-room leads, its process group in the terminal's foreground. The
// test presses Ctrl-C there (the terminal sends SIGINT to that group) or closes the terminal (which
// hangs up, and the shell that ran run-room sends SIGHUP to its process group). What run-room writes
// there is kept. A run still going when the test ends is ended, and so is whatever its room left.
class RunRoomOnATerminal {
 public:
  RunRoomOnATerminal(const std::string& preset, const std::string& folder, const std::vector<std::string>& arguments,
                     const std::vector<std::pair<std::string, std::string>>& environment) {
    fs::create_directories(folder);
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
      ADD_FAILURE() << "no pseudo-terminal: " << std::strerror(errno);
      return;
    }
    char name[128];
    if (::ptsname_r(master_, name, sizeof name) != 0) {
      ADD_FAILURE() << "no pseudo-terminal's name";
      return;
    }
    // The test holds the terminal's other end as well, so that its reads never see a hang-up before
    // run-room has opened it (only closing this end hangs the terminal up).
    held_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    pid_ = ::fork();
    if (pid_ == 0) {
      // A person's shell starts a command with the signals' ordinary dispositions, whatever the test's
      // own are (a shell cannot trap a signal it was started ignoring).
      for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) ::signal(signal, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      ::setsid();
      const int terminal = ::open(name, O_RDWR);  // the session's controlling terminal
      if (terminal < 0) ::_exit(126);
      for (int fd : {0, 1, 2}) ::dup2(terminal, fd);
      if (terminal > 2) ::close(terminal);
      // No session bus of the test's (run-room then starts one of the room's own) and no mark of another run.
      for (const char* unset : {"ROOM_LOG_DIR", "ROOM_DEFAULTS_DIR", "XDG_STATE_HOME", "XDG_CONFIG_HOME",
                                "DBUS_SESSION_BUS_ADDRESS", "ZEDUZAD_ROOMS_RUN_ROOM"}) {
        ::unsetenv(unset);
      }
      ::setenv("HOME", (folder + "/home").c_str(), 1);
      for (const auto& [variable, value] : environment) ::setenv(variable.c_str(), value.c_str(), 1);
      std::vector<std::string> args = {runRoom(), "--preset", preset, "--no-build"};
      args.insert(args.end(), arguments.begin(), arguments.end());
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    reader_ = std::thread([this] { read(); });
  }
  ~RunRoomOnATerminal() {
    if (pid_ > 0 && !ended_ && ::waitpid(pid_, nullptr, WNOHANG) == 0) endChild(pid_, SIGTERM, std::chrono::seconds(90));
    // A room that run-room left behind does not outlive the test.
    if (!mark_.empty()) {
      for (const auto& [pid, executable] : processesMarked(mark_)) {
        ::kill(pid, SIGKILL);
        ::kill(pid, SIGCONT);
      }
    }
    stopReading();
    if (master_ >= 0) ::close(master_);
    if (held_ >= 0) ::close(held_);
  }
  RunRoomOnATerminal(const RunRoomOnATerminal&) = delete;
  RunRoomOnATerminal& operator=(const RunRoomOnATerminal&) = delete;

  pid_t pid() const { return pid_; }
  std::string terminal() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return written_;
  }
  bool said(const std::string& text) const { return terminal().find(text) != std::string::npos; }
  // Its room's mark, once a program of its room carries it (and from then on).
  const std::string& mark() {
    if (mark_.empty()) mark_ = markOf(pid_);
    return mark_;
  }

  // Ctrl-C on its terminal.
  void pressCtrlC() { EXPECT_EQ(::write(master_, "\x03", 1), 1); }
  // The terminal window closes: the terminal hangs up (SIGHUP to run-room, which leads its session)
  // and the shell in it sends SIGHUP to the process group of the command it ran.
  void closeTerminal() {
    stopReading();
    ::close(master_);
    master_ = -1;
    ::killpg(pid_, SIGHUP);
  }
  // Waits up to `limit` for the run to end; its exit code, or 128 + the signal that ended it, or -1.
  int waitForEnd(std::chrono::seconds limit) {
    int status = 0;
    if (!waitInRealTime([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, limit)) return -1;
    ended_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  void read() {
    char buffer[4096];
    while (!stopReading_) {
      pollfd ready{master_, POLLIN, 0};
      if (::poll(&ready, 1, 20) <= 0 || !(ready.revents & POLLIN)) continue;
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      written_.append(buffer, static_cast<size_t>(n));
    }
  }
  void stopReading() {
    stopReading_ = true;
    if (reader_.joinable()) reader_.join();
  }

  int master_ = -1;
  int held_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  std::string mark_;
  std::atomic<bool> stopReading_{false};
  mutable std::mutex mutex_;
  std::string written_;
  std::thread reader_;
};

// A process the test holds still (SIGSTOP) so that run-room is stopped while that program is still
// starting; it goes on (SIGCONT) at the latest when the hold goes.
class HeldStill {
 public:
  explicit HeldStill(pid_t pid) : pid_(pid) { ::kill(pid_, SIGSTOP); }
  ~HeldStill() { release(); }
  pid_t pid() const { return pid_; }
  void release() {
    if (!released_) ::kill(pid_, SIGCONT);
    released_ = true;
  }

 private:
  pid_t pid_;
  bool released_ = false;
};

// The stages of run-room's start at which a test stops it.
enum class StartStage { kDaemonStarting, kHostStarting, kRoomUp };

// run-room stopped at one stage of its start in each way a person stops it (Ctrl-C, SIGTERM, closing
// its terminal): it stops what it has started so far, in order, and ends itself (not killed by the
// signal), leaving no program of its room running: not the daemon (in a session of its own, which the
// terminal's signals never reach), not the host, its companions or the guard, not the room's own
// session bus. The stage is held by keeping the program that is starting still (SIGSTOP) while
// run-room is stopped. (The cases run in RunRoomTest, one after another: the suite's other tests count
// every room of this build.)
void expectAStopInEachWayLeavesNothingRunning(StartStage stage) {
  const std::string preset = presetOfThisBuild();
  if (preset.empty()) GTEST_SKIP() << ROOM_BUILD_DIR << " is not a preset's build folder of the checkout";
  const bool root = ::geteuid() == 0;
  const std::string built = fs::weakly_canonical(ROOM_BUILD_DIR).string();
  const std::string programs = built + "/room/opt/zeduzad-rooms/Applications/Zeduzad Rooms.app/Contents/MacOS";
  const std::string daemon = built + "/room/usr/lib/zeduzad-rooms/bin/ZeduzadRoomsDaemon";
  enum class Way { kCtrlC, kSigterm, kTerminalClosed };
  struct WayCase {
    const char* name;
    Way way;
  };
  const Json::Value scenario = demoScenarioWithout({"calendar", "events"});
  for (const WayCase& way : {WayCase{"Ctrl-C", Way::kCtrlC}, WayCase{"SIGTERM", Way::kSigterm},
                             WayCase{"its terminal closed", Way::kTerminalClosed}}) {
    SCOPED_TRACE(way.name);
    TempFolder folder("room run-room stop");  // a folder whose path holds a space
    HeldLoopbackPort daemonPort;
    daemonPort.release();
    const std::string scenarioPath = folder.path("scenario.json");
    std::ofstream(scenarioPath) << Json::writeString(Json::StreamWriterBuilder(), scenario);
    std::vector<std::string> arguments = {
        "--root", folder.path("root"), "--log-dir", folder.path("logs"), "--settings", folder.path("settings"),
        "--controller-port", "0", "--daemon-port", std::to_string(daemonPort.port()), "--scenario", scenarioPath,
        "--input", folder.path("input")};
    // The assistant is among the programs of a room that is up; a room stopped sooner has no use for it.
    if (stage != StartStage::kRoomUp) arguments.push_back("--no-assistant");
    RunRoomOnATerminal run(preset, folder.path("run-room"), arguments, {{"ROOM_DAEMON_OPTIONS", "--dry-run"}});
    auto running = [&](const std::string& executable) {
      for (const auto& [pid, path] : processesMarked(run.mark())) {
        if (path == executable) return pid;
      }
      return pid_t{0};
    };
    const std::string hostLog = folder.path("logs/ViroDizazare.log");
    // The program that is starting, held still (it may not yet have replaced the shell run-room forked
    // for it, and carry no mark yet), and the others of the room that run as it is stopped.
    std::optional<HeldStill> held;
    std::vector<std::string> expected;
    switch (stage) {
      case StartStage::kDaemonStarting: {
        pid_t starting = 0;
        ASSERT_TRUE(waitInRealTime([&] { return (starting = startedBelow(run.pid(), daemon)) != 0; },
                                   std::chrono::seconds(60)))
            << run.terminal();
        held.emplace(starting);
        ASSERT_FALSE(run.said("ZeduzadRoomsDaemon runs")) << "the daemon had started\n" << run.terminal();
        break;
      }
      case StartStage::kHostStarting: {
        // run-room names its host as it starts it.
        const std::string told = "ViroDizazare runs (pid ";
        ASSERT_TRUE(waitInRealTime([&] { return run.said(told); }, std::chrono::seconds(60))) << run.terminal();
        const std::string terminal = run.terminal();
        const pid_t starting = std::atoi(terminal.c_str() + terminal.find(told) + told.size());
        ASSERT_GT(starting, 0) << terminal;
        held.emplace(starting);
        ASSERT_EQ(readTextFile(hostLog).find("create source timer success"), std::string::npos) << "the room was up";
        if (root) expected = {daemon};
        break;
      }
      case StartStage::kRoomUp:
        expected = {programs + "/ViroDizazare", programs + "/ZeduzadRoomsHelper",
                    programs + "/ZeduzadRoomsLogAssistant", programs + "/ZeduzadRoomsAssistant"};
        if (root) expected.push_back(daemon);
        ASSERT_TRUE(waitInRealTime(
            [&] {
              if (readTextFile(hostLog).find("create source timer success") == std::string::npos) return false;
              for (const auto& program : expected) {
                if (running(program) == 0) return false;
              }
              return true;
            },
            std::chrono::seconds(60)))
            << run.terminal() << ::testing::PrintToString(processesMarked(run.mark()));
        break;
    }
    const std::map<pid_t, std::string> before = processesMarked(run.mark());
    for (const auto& program : expected) EXPECT_NE(running(program), 0) << program << " does not run";

    switch (way.way) {
      case Way::kCtrlC: run.pressCtrlC(); break;
      case Way::kSigterm: ::kill(run.pid(), SIGTERM); break;
      case Way::kTerminalClosed: run.closeTerminal(); break;
    }
    if (held) held->release();
    const int ended = run.waitForEnd(std::chrono::seconds(90));
    // run-room itself ends (not by the signal), with 0 when every program it stopped exited 0; a program
    // stopped while it was still starting may have ended by the signal.
    if (stage == StartStage::kRoomUp) {
      EXPECT_EQ(ended, 0) << run.terminal();
    } else {
      EXPECT_TRUE(ended == 0 || ended == 1) << ended << "\n" << run.terminal();
    }
    if (way.way != Way::kTerminalClosed) EXPECT_TRUE(run.said("run-room: stopping the room")) << run.terminal();
    // Nothing of its room is left: no program carries its mark, and none of those that ran as it was
    // stopped runs.
    EXPECT_EQ(processesMarked(run.mark()), (std::map<pid_t, std::string>{}))
        << "ran as it was stopped: " << ::testing::PrintToString(before) << "\n" << run.terminal();
    for (const auto& [pid, executable] : before) {
      EXPECT_NE(executableOf(pid), executable) << executable << " (pid " << pid << ") still runs";
    }
    if (held) EXPECT_EQ(executableOf(held->pid()), "") << "the program stopped as it started still runs";
  }
}

TEST(RunRoomTest, AStopInEachWayWhileItsDaemonStartsLeavesNothingRunning) {
  if (::geteuid() != 0) GTEST_SKIP() << "run-room starts its daemon only as root";
  expectAStopInEachWayLeavesNothingRunning(StartStage::kDaemonStarting);
}

TEST(RunRoomTest, AStopInEachWayWhileItsHostStartsLeavesNothingRunning) {
  expectAStopInEachWayLeavesNothingRunning(StartStage::kHostStarting);
}

TEST(RunRoomTest, AStopInEachWayWithTheRoomUpLeavesNothingRunning) {
  expectAStopInEachWayLeavesNothingRunning(StartStage::kRoomUp);
}

}  // namespace
}  // namespace room::test
