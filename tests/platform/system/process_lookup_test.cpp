#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/foundation/task.h"
#include "platform/system/process_lookup.h"
#include "tests/support/other_user.h"
#include "tests/support/real_time_wait.h"
#include "tests/support/temp_folder.h"

namespace {

namespace sys = platform::sys;
using namespace std::chrono_literals;

pid_t startAs(const std::string& program, uid_t uid, gid_t gid) {
  return room::test::startProgramAs(program, {"30"}, uid, gid);
}

void stop(pid_t pid) { room::test::stopProgram(pid); }

// The processes are real, so the lookup is polled in real time until it answers what is expected.
bool eventually(const std::function<bool()>& done) { return room::test::waitInRealTime(done, 5s); }

TEST(ProcessLookup, FindsProcessesByNamesLongerThanTheKernelsCommandName) {
  room::test::TempFolder folder("process_lookup");
  // Beyond the 15 characters the kernel keeps as the command name, and this run's own (a process of
  // an earlier run may still be on its way out).
  const std::string name = "ZeduzadRoomsLookupTest" + std::to_string(::getpid());
  const std::string program = folder.path(name);
  std::filesystem::copy_file("/bin/sleep", program);
  const pid_t pid = startAs(program, ::getuid(), ::getgid());
  ASSERT_GT(pid, 0);

  sys::ProcProcessLookup lookup;
  EXPECT_TRUE(eventually([&] { return lookup.find(sys::ProcessQuery::named(name)) == std::vector<pid_t>{pid}; }));
  EXPECT_TRUE(lookup.find(sys::ProcessQuery::named(name.substr(0, 15))).empty());  // the truncated name is not it
  EXPECT_TRUE(lookup.find(sys::ProcessQuery::named("")).empty());
  EXPECT_EQ(lookup.findFirst(sys::ProcessQuery::named("no-such-process-name-anywhere")), 0);
  stop(pid);
}

// The arguments come from the command line the kernel keeps: blanks and empty arguments are kept, the
// program is left out, and a command line cut short loses only its last, partial argument.
TEST(ProcessLookup, ArgumentsAreReadFromTheCommandLine) {
  room::test::TempFolder folder("process_arguments");
  struct Case {
    std::string cmdline;
    std::vector<std::string> arguments;
  };
  const std::vector<Case> cases = {
      {std::string("/opt/ViroDizazare\0--scenario\0/rooms/a b.json\0\0", 46), {"--scenario", "/rooms/a b.json", ""}},
      {std::string("/opt/ViroDizazare\0", 18), {}},
      {std::string("/opt/ViroDizazare\0--log-dir\0/lo", 31), {"--log-dir"}},
      {"", {}},
  };
  pid_t pid = 100;
  for (const auto& c : cases) {
    const std::string dir = folder.path("proc/" + std::to_string(++pid));
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/cmdline", std::ios::binary) << c.cmdline;
    EXPECT_EQ(sys::processArguments(pid, folder.path("proc")), c.arguments) << c.cmdline.size();
  }
  EXPECT_TRUE(sys::processArguments(999, folder.path("proc")).empty());  // gone

  // A real process.
  const pid_t sleeper = room::test::startProgramAs("/bin/sleep", {"30"}, ::getuid(), ::getgid());
  ASSERT_GT(sleeper, 0);
  EXPECT_TRUE(eventually([&] { return sys::processArguments(sleeper) == std::vector<std::string>{"30"}; }));
  stop(sleeper);
}

// Anyone can start a program with the room application's name; only the room application's own
// executable, run by the watched user, is the room application.
TEST(ProcessLookup, TheExecutableAndTheUserTellAProcessFromOneThatOnlyHasItsName) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to start a process as another user";
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  room::test::TempFolder folder("process_lookup");
  ::chmod(folder.root().c_str(), 0755);
  const std::string name = "ViroDizazare" + std::to_string(::getpid() % 1000);
  std::filesystem::create_directories(folder.path("app"));
  std::filesystem::create_directories(folder.path("other"));
  const std::string app = folder.path("app/" + name);
  const std::string impostor = folder.path("other/" + name);
  std::filesystem::copy_file("/bin/sleep", app);
  std::filesystem::copy_file("/bin/sleep", impostor);

  const pid_t mine = startAs(app, ::getuid(), ::getgid());
  const pid_t anotherUsers = startAs(app, nobody->pw_uid, nobody->pw_gid);
  const pid_t sameNameOnly = startAs(impostor, ::getuid(), ::getgid());
  ASSERT_GT(mine, 0);
  ASSERT_GT(anotherUsers, 0);
  ASSERT_GT(sameNameOnly, 0);

  sys::ProcProcessLookup lookup;
  sys::ProcessQuery byName = sys::ProcessQuery::named(name);
  sys::ProcessQuery theApplication;
  theApplication.executable = app;
  theApplication.uid = ::getuid();
  sys::ProcessQuery anyUsersApplication;
  anyUsersApplication.executable = app;
  std::vector<pid_t> all = {mine, anotherUsers, sameNameOnly};
  std::sort(all.begin(), all.end());
  EXPECT_TRUE(eventually([&] { return lookup.find(byName) == all; }));
  EXPECT_EQ(lookup.find(theApplication), std::vector<pid_t>{mine});
  auto both = std::vector<pid_t>{mine, anotherUsers};
  std::sort(both.begin(), both.end());
  EXPECT_EQ(lookup.find(anyUsersApplication), both);
  EXPECT_EQ(sys::processExecutable(anotherUsers), app);
  EXPECT_EQ(sys::processUid(anotherUsers), std::optional<uid_t>(nobody->pw_uid));

  // An update replacing the file does not make the running program someone else.
  std::filesystem::remove(app);
  EXPECT_EQ(sys::processExecutable(mine), app);
  EXPECT_EQ(lookup.find(theApplication), std::vector<pid_t>{mine});

  for (pid_t pid : all) stop(pid);
  EXPECT_TRUE(lookup.find(byName).empty());
  EXPECT_FALSE(sys::processUid(mine).has_value());
}

}  // namespace

// The processes below one are found through every process's parent, however deep, parents first; a
// command name with blanks and parentheses does not shift the fields.
// Opening and reading a watched executable runs nothing. Where the kernel tells the opens that run a
// file from the others to any user (Linux 5.13 on), the hint hears the run and not the read, also of a
// file an update put in the executable's place; then an account that reads the room's file as often as
// it likes costs a watch nothing.
TEST(ProcessLookup, AWatchHearsRunsOfItsExecutablesAndNotReadsOfThem) {
  room::test::TempFolder folder("process_watch_reads");
  const std::string program = folder.path("Zeduzad watched sleep");
  std::filesystem::copy_file("/bin/sleep", program);
  sys::ProcProcessLookup lookup;
  const auto hint = lookup.watchExecutions({program});
  utsname system{};
  int major = 0;
  int minor = 0;
  ASSERT_EQ(::uname(&system), 0);
  ASSERT_EQ(std::sscanf(system.release, "%d.%d", &major, &minor), 2) << system.release;
  if (major > 5 || (major == 5 && minor >= 13)) {
    EXPECT_TRUE(hint->hearsRunsAlone()) << "Linux " << system.release << " tells runs from reads";
  }
  if (!hint->hearsRunsAlone()) GTEST_SKIP() << "this kernel tells no run from a read of the file";
  const auto read = [&] {
    char buffer[4096];
    std::ifstream(program, std::ios::binary).read(buffer, sizeof buffer);
  };
  EXPECT_FALSE(hint->executed());
  for (int i = 0; i < 3; ++i) read();
  EXPECT_FALSE(hint->executed()) << "a read of the file was taken for a run";
  const pid_t pid = startAs(program, ::getuid(), ::getgid());
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(eventually([&] { return sys::processExecutable(pid) == sys::resolvedPath(program); }));
  EXPECT_TRUE(hint->executed());
  EXPECT_FALSE(hint->executed());
  stop(pid);

  // An update puts a new file in the executable's place.
  std::filesystem::remove(program);
  std::filesystem::copy_file("/bin/sleep", program);
  hint->executed();  // the replacement itself may count as a run
  read();
  EXPECT_FALSE(hint->executed()) << "a read of the new file was taken for a run";
  const pid_t again = startAs(program, ::getuid(), ::getgid());
  ASSERT_GT(again, 0);
  ASSERT_TRUE(eventually([&] { return sys::processExecutable(again) == sys::resolvedPath(program); }));
  EXPECT_TRUE(hint->executed());
  stop(again);
}

TEST(ProcessLookup, TheProcessesBelowOneAreItsChildrenAndTheirsParentsFirst) {
  room::test::TempFolder folder("process_descendants");
  const std::pair<pid_t, std::string> stats[] = {{10, "10 (player) S 1 10 10"},
                                                 {11, "11 (web (page) process) S 10 10 10"},
                                                 {12, "12 (a) S 11 10 10"},
                                                 {13, "13 (b)) S 12 10 10"},
                                                 {14, "14 (network) T 10 10 10"},
                                                 {20, "20 (stranger) S 1 20 20"},
                                                 {21, "21 (stranger's child) S 20 20 20"}};
  for (const auto& [pid, line] : stats) {
    std::filesystem::create_directories(folder.path(std::to_string(pid)));
    std::ofstream(folder.path(std::to_string(pid) + "/stat")) << line << " 0 -1 4194560 0 0\n";
  }
  EXPECT_EQ(sys::processDescendants(10, folder.root()), (std::vector<pid_t>{11, 14, 12, 13}));
  EXPECT_EQ(sys::processDescendants(12, folder.root()), (std::vector<pid_t>{13}));
  EXPECT_TRUE(sys::processDescendants(13, folder.root()).empty());
  EXPECT_TRUE(sys::processDescendants(99, folder.root()).empty());
}

// For a watch that reads each process once: the list names a running process with an identity that
// stays while it runs, its start time stays as well, and it is read like find() reads it; the hint
// hears each run of a watched executable (also of a file put in its place), and nothing else.
TEST(ProcessLookup, AWatchListsProcessesKeepsTheirIdentityAndHearsRunsOfItsExecutables) {
  room::test::TempFolder folder("process_watch");
  const std::string program = folder.path("Zeduzad watched sleep");
  std::filesystem::copy_file("/bin/sleep", program);
  sys::ProcProcessLookup lookup;
  const auto hint = lookup.watchExecutions({program, folder.path("not there")});
  EXPECT_FALSE(hint->executed());

  const pid_t other = room::test::startProgramAs("/bin/sleep", {"30"}, ::getuid(), ::getgid());
  ASSERT_GT(other, 0);
  ASSERT_TRUE(eventually([&] { return sys::processExecutable(other) == sys::resolvedPath("/bin/sleep"); }));
  EXPECT_FALSE(hint->executed()) << "another program's run was taken for the watched one's";

  const pid_t pid = startAs(program, ::getuid(), ::getgid());
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(eventually([&] { return sys::processExecutable(pid) == sys::resolvedPath(program); }));
  EXPECT_TRUE(hint->executed());
  EXPECT_FALSE(hint->executed());
  const auto identityOf = [&](pid_t wanted) -> std::optional<uint64_t> {
    for (const auto& listed : lookup.list()) {
      if (listed.pid == wanted) return listed.identity;
    }
    return std::nullopt;
  };
  const auto identity = identityOf(pid);
  ASSERT_TRUE(identity.has_value());
  EXPECT_NE(identityOf(other), identity);
  EXPECT_EQ(identityOf(pid), identity);
  const auto started = lookup.startTime(pid);
  ASSERT_TRUE(started.has_value());
  EXPECT_EQ(lookup.startTime(pid), started);
  EXPECT_NE(lookup.startTime(::getpid()), started);
  auto query = sys::ProcessQuery::named("Zeduzad watched sleep", ::getuid());
  query.executable = sys::resolvedPath(program);  // a watch resolves it once
  EXPECT_TRUE(lookup.matches(pid, query));
  EXPECT_FALSE(lookup.matches(other, query));
  EXPECT_TRUE(lookup.mayBecome(other, query)) << "the same user's process could exec the program";
  EXPECT_EQ(lookup.executable(pid), sys::resolvedPath(program));
  EXPECT_FALSE(lookup.ended(pid));

  // An update puts a new file in the executable's place: its runs are heard too.
  stop(pid);
  std::filesystem::remove(program);
  std::filesystem::copy_file("/bin/sleep", program);
  hint->executed();  // the replacement itself may count as a run
  const pid_t again = startAs(program, ::getuid(), ::getgid());
  ASSERT_GT(again, 0);
  ASSERT_TRUE(eventually([&] { return sys::processExecutable(again) == sys::resolvedPath(program); }));
  EXPECT_TRUE(hint->executed());
  stop(again);
  stop(other);
  EXPECT_FALSE(identityOf(pid).has_value());
  EXPECT_FALSE(lookup.startTime(pid).has_value());
  EXPECT_TRUE(lookup.ended(pid));
}
