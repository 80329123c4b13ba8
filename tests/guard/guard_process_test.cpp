// The real guard executable: SIGTERM makes it kill the one running copy of the room application
// and exit with status 0. The room application is a copy of a harmless program under the host's
// name in the test's own folder, so no other room application on the machine counts.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/commonkit/file_name.h"
#include "tests/support/built_paths.h"
#include "tests/support/real_time_wait.h"
#include "tests/support/temp_folder.h"
#include "tests/support/text_file.h"

namespace {

using namespace std::chrono_literals;

pid_t spawn(const std::string& path, std::vector<std::string> args, const std::string& logDir = {},
            const std::string& home = {}) {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (!logDir.empty()) ::setenv("ROOM_LOG_DIR", logDir.c_str(), 1);
    // A room without a root keeps its files (the guard's lock among them) below the home folder.
    if (!home.empty()) ::setenv("HOME", home.c_str(), 1);
    // No session bus of the desktop: the guard's notifications stay unreachable in this test.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
    std::vector<char*> argv;
    args.insert(args.begin(), path);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
    ::_exit(127);
  }
  return pid;
}

bool exited(pid_t pid, int* status) { return ::waitpid(pid, status, WNOHANG) == pid; }

// A child that is killed and reaped when the test ends early.
struct Child {
  pid_t pid = 0;
  ~Child() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  // True once it has ended; its status is kept.
  bool ended(int* status) {
    if (pid <= 0 || !exited(pid, status)) return false;
    pid = 0;
    return true;
  }
};

using room::test::readTextFile;

// A room application that harms nothing: a copy of sleep under the host's name in the test's folder.
std::string sleepingHost(room::test::TempFolder& folder) {
  const std::string host = folder.path("ViroDizazare");
  std::filesystem::copy_file("/bin/sleep", host);
  std::filesystem::permissions(host, std::filesystem::perms::owner_all);
  return host;
}

// The real guard of the room application `host` (pid `hostPid`), logging into `logs`.
pid_t spawnGuard(room::test::TempFolder& folder, const std::string& host, pid_t hostPid, const std::string& logs) {
  return spawn(GUARD_EXECUTABLE,
               {"--host", host, "--room-pid", std::to_string(hostPid), "--screen-share", folder.path("Dirazar")}, logs,
               folder.path("home"));
}

// A room application that harms nothing and carries a room's mark in its command line: a copy of the
// shell under the host's name that sleeps on (the shell ignores the words after its script).
std::string shellHost(room::test::TempFolder& folder) {
  const std::string host = folder.path("ViroDizazare");
  std::filesystem::copy_file("/bin/sh", host);
  std::filesystem::permissions(host, std::filesystem::perms::owner_all);
  return host;
}
std::vector<std::string> shellHostArguments(const std::string& root) {
  std::vector<std::string> args = {"-c", "while :; do sleep 1; done", "ViroDizazare"};
  if (!root.empty()) args.insert(args.end(), {"--root", root});
  return args;
}

// The guard's log names the launches of its own room's application only: a copy of its room (the same
// root) started through a shell the guard saw before that shell ran the room's program is seen, and
// a room of another root from the same installation is never logged.
TEST(GuardProcess, TheGuardLogsItsOwnRoomsLaunchesAndNoOtherRooms) {
  room::test::TempFolder folder("guard-process rooms");
  const std::string host = shellHost(folder);
  const std::string root = folder.path("room a");
  Child hostProcess{spawn(host, shellHostArguments(root))};
  ASSERT_GT(hostProcess.pid, 0);
  Child guardProcess{spawn(GUARD_EXECUTABLE,
                           {"--host", host, "--room-pid", std::to_string(hostProcess.pid), "--screen-share",
                            folder.path("Dirazar")},
                           folder.path("logs"), folder.path("home"))};
  ASSERT_GT(guardProcess.pid, 0);
  const std::string log = folder.path("logs/ZeduzadRoomsHelper.log");
  ASSERT_TRUE(room::test::waitInRealTime([&] { return readTextFile(log).find("startGuarding") != std::string::npos; },
                                         10000ms));

  Child otherRoom{spawn(host, shellHostArguments(folder.path("room b")))};
  ASSERT_GT(otherRoom.pid, 0);
  // The copy of the room is a shell for its first seconds (the guard reads it then), and then runs
  // the room's program.
  std::vector<std::string> later = {"-c", "sleep 2; exec \"$0\" \"$@\"", host};
  const auto copyArgs = shellHostArguments(root);
  later.insert(later.end(), copyArgs.begin(), copyArgs.end());
  Child copy{spawn("/bin/sh", later)};
  ASSERT_GT(copy.pid, 0);
  const std::string copyLaunched = "launched ViroDizazare (pid " + std::to_string(copy.pid) + ")";
  ASSERT_TRUE(room::test::waitInRealTime([&] { return readTextFile(log).find(copyLaunched) != std::string::npos; },
                                         20000ms))
      << readTextFile(log);
  const std::string text = readTextFile(log);
  EXPECT_EQ(text.find("(pid " + std::to_string(otherRoom.pid) + ")"), std::string::npos) << text;
}

TEST(GuardProcess, SigtermKillsTheSingleHostAndExitsZero) {
  room::test::TempFolder folder("guard-process");
  const std::string host = sleepingHost(folder);
  Child hostProcess{spawn(host, {"60"})};
  ASSERT_GT(hostProcess.pid, 0);

  Child guardProcess{spawnGuard(folder, host, hostProcess.pid, folder.path("logs"))};
  ASSERT_GT(guardProcess.pid, 0);
  // The guard is guarding (its signal handling is in place before that) once its log says so.
  const std::string log = folder.path("logs/ZeduzadRoomsHelper.log");
  ASSERT_TRUE(room::test::waitInRealTime([&] { return readTextFile(log).find("startGuarding") != std::string::npos; },
                                         10000ms));
  ::kill(guardProcess.pid, SIGTERM);

  int guardStatus = 0;
  ASSERT_TRUE(room::test::waitInRealTime([&] { return guardProcess.ended(&guardStatus); }, 10000ms));
  EXPECT_TRUE(WIFEXITED(guardStatus));
  EXPECT_EQ(WEXITSTATUS(guardStatus), 0);
  EXPECT_NE(readTextFile(log).find("[ViroDizazareHelper cleanupHelper]"), std::string::npos);

  int hostStatus = 0;
  ASSERT_TRUE(room::test::waitInRealTime([&] { return hostProcess.ended(&hostStatus); }, 10000ms));
  EXPECT_TRUE(WIFSIGNALED(hostStatus));
  EXPECT_EQ(WTERMSIG(hostStatus), SIGKILL);
}

// A room has one guard: a guard started for a room whose guard runs (two copies of the room started at
// once each started one) leaves at once, exits 0 and kills nothing; the room's guard guards on.
TEST(GuardProcess, AGuardOfARoomThatHasOneLeavesItAndKillsNothing) {
  room::test::TempFolder folder("guard-process");
  const std::string host = folder.path("ViroDizazare");
  std::filesystem::copy_file("/bin/sh", host);
  std::filesystem::permissions(host, std::filesystem::perms::owner_all);
  // The room's root is in its command line, where the guard reads it; the shell ignores its words.
  Child hostProcess{spawn(host, {"-c", "while :; do sleep 1; done", "ViroDizazare", "--root", folder.path("root")})};
  ASSERT_GT(hostProcess.pid, 0);
  const std::vector<std::string> guardArgs = {
      "--host", host, "--room-pid", std::to_string(hostProcess.pid), "--screen-share", folder.path("Dirazar")};
  Child first{spawn(GUARD_EXECUTABLE, guardArgs, folder.path("logs"), folder.path("home"))};
  ASSERT_GT(first.pid, 0);
  const std::string firstLog = folder.path("logs/ZeduzadRoomsHelper.log");
  ASSERT_TRUE(room::test::waitInRealTime(
      [&] { return readTextFile(firstLog).find("startGuarding") != std::string::npos; }, 10000ms));

  Child second{spawn(GUARD_EXECUTABLE, guardArgs, folder.path("logs-second"), folder.path("home"))};
  ASSERT_GT(second.pid, 0);
  int status = 0;
  ASSERT_TRUE(room::test::waitInRealTime([&] { return second.ended(&status); }, 10000ms));
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string secondLog = readTextFile(folder.path("logs-second/ZeduzadRoomsHelper.log"));
  EXPECT_NE(secondLog.find("has a guard already; this one leaves"), std::string::npos) << secondLog;
  EXPECT_EQ(secondLog.find("strCmd"), std::string::npos) << secondLog;
  EXPECT_EQ(::waitpid(hostProcess.pid, nullptr, WNOHANG), 0) << "the room application was ended";
  EXPECT_EQ(::waitpid(first.pid, nullptr, WNOHANG), 0) << "the room's guard ended";
}

// The guard's log keeps its bound as the room's other logs do: a log at its limit is moved aside
// when the guard starts, and the guard writes on in a fresh one.
TEST(GuardProcess, TheGuardsLogIsRotatedAtItsBound) {
  room::test::TempFolder folder("guard-process");
  const Kit::LogFileSet set = Kit::CFileName::GuardLogSet();
  ASSERT_GT(set.fileLimit, 0);
  const std::string logs = folder.path("logs");
  std::filesystem::create_directories(logs);
  std::filesystem::permissions(logs, std::filesystem::perms::owner_all);
  ASSERT_EQ(set.currentFile(logs), logs + "/ZeduzadRoomsHelper.log");
  {
    std::ofstream full(set.currentFile(logs));
    const std::string line(99, 'x');
    for (int64_t written = 0; written + 100 <= set.fileLimit - 50; written += 100) full << line << '\n';
  }
  const std::string host = sleepingHost(folder);
  Child hostProcess{spawn(host, {"60"})};
  ASSERT_GT(hostProcess.pid, 0);
  Child guardProcess{spawnGuard(folder, host, hostProcess.pid, logs)};
  ASSERT_GT(guardProcess.pid, 0);
  ASSERT_TRUE(room::test::waitInRealTime(
      [&] { return readTextFile(set.currentFile(logs)).find("startGuarding") != std::string::npos; }, 10000ms))
      << "the guard's log at " << std::filesystem::file_size(set.currentFile(logs)) << " bytes was not rotated";
  EXPECT_TRUE(std::filesystem::exists(set.oldFile(logs, 1)));
  EXPECT_LT(std::filesystem::file_size(set.currentFile(logs)), 64u * 1024);
  EXPECT_EQ(readTextFile(set.currentFile(logs)).find("xxxxxxxx"), std::string::npos);
}

}  // namespace
