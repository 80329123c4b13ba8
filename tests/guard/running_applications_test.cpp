// The guard's watch of launches and ends on a written process table: what it reports, and that a
// look reads only the processes it has not seen before.

#include "guard/running_applications.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/fake_process_lookup.h"
#include "tests/support/manual_time.h"
#include "tests/support/other_user.h"
#include "tests/support/real_time_wait.h"
#include "tests/support/temp_folder.h"

namespace running_applications_test {
namespace {

using namespace std::chrono_literals;

constexpr uid_t kUser = 1000;
constexpr pid_t kSession = 40;
constexpr pid_t kHostPid = 100;
constexpr auto kInterval = 500ms;
const std::string kHostExecutable = "/opt/zeduzad rooms/ViroDizazare";

class RunningApplicationsTest : public room::test::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    auto host = platform::sys::ProcessQuery::named("ViroDizazare", kUser);
    host.executable = kHostExecutable;
    auto receiver = platform::sys::ProcessQuery::named("Dirazar", kUser);
    receiver.session = kSession;
    apps_ = std::make_unique<guard::RunningApplications>(processes_, std::vector{host, receiver}, kInterval);
  }
  void TearDown() override {
    apps_.reset();
    ManualTimeTest::TearDown();
  }
  void start() {
    apps_->start([this](const std::string& name, pid_t pid) { events_.push_back("launched " + name + " " + std::to_string(pid)); },
                 [this](const std::string& name, pid_t pid) { events_.push_back("ended " + name + " " + std::to_string(pid)); });
    processes_.takeReads();
  }
  static room::test::FakeProcess host(pid_t pid) { return {pid, "ViroDizazare", kHostExecutable, kUser, kSession}; }
  static room::test::FakeProcess shell(pid_t pid) { return {pid, "sh", "/bin/sh", kUser, kSession}; }
  static room::test::FakeProcess receiver(pid_t pid) { return {pid, "Dirazar", "/opt/Dirazar", kUser, kSession}; }
  // Many processes of the machine that are none of the guard's.
  void addMachine(pid_t from, int count) {
    for (pid_t pid = from; pid < from + count; ++pid) processes_.add({pid, "sleep", "/bin/sleep", kUser, 7});
  }
  std::vector<std::string> take() { return std::exchange(events_, {}); }

  room::test::FakeProcessLookup processes_;
  std::unique_ptr<guard::RunningApplications> apps_;
  std::vector<std::string> events_;
};

// Idle, a look reads none of the machine's processes: only the room application, whether it has
// ended and which program it runs (it shares the receiver's session, so it could exec the receiver);
// a new process is read once (whether it is either application, not its start time when it is neither),
// and a process whose entry the kernel remade is asked its start time when it is an application, and
// read again as a new one when it is not.
TEST_F(RunningApplicationsTest, ALookReadsOnlyTheProcessesItHasNotSeen) {
  addMachine(1000, 1000);
  processes_.add(host(kHostPid));
  start();
  advance(kInterval * 20);
  EXPECT_EQ(processes_.takeReads(), 20u * 2);
  EXPECT_TRUE(take().empty());

  processes_.add({5000, "sleep", "/bin/sleep", kUser, 7});
  advance(kInterval);
  // Whether it is either application (outside the receiver's session it is not).
  EXPECT_EQ(processes_.takeReads(), 2u + 2u);
  advance(kInterval * 4);
  EXPECT_EQ(processes_.takeReads(), 4u * 2);

  processes_.forgetIdentity(1500);
  processes_.forgetIdentity(kHostPid);
  advance(kInterval);
  EXPECT_EQ(processes_.takeReads(), 2u + 1u + 2u);  // the room application's start time, the other read again
  EXPECT_TRUE(take().empty()) << "the same processes under another identity neither ended nor started";
}

// An account that opens the room application's file once a second (a read, which the hint hears as a
// run) costs the new processes and a read of every process once in the spacing, not one at every
// look; a shell seen long before that then runs the room application is still seen within the
// spacing, and a fork that execs it at the next look.
TEST_F(RunningApplicationsTest, OpensOfTheRoomsFileReadEveryProcessAtMostOnceInTheSpacing) {
  constexpr int kMachine = 1000;
  addMachine(1000, kMachine);
  processes_.add(host(kHostPid));
  // A shell outside the receiver's session: nothing follows its program but the reads.
  processes_.add({200, "sh", "/bin/sh", kUser, 7});
  start();
  advance(kInterval * 10);
  processes_.takeReads();

  constexpr int kSeconds = 40;
  for (int second = 0; second < kSeconds; ++second) {
    processes_.open(kHostExecutable);
    advance(kInterval * 2);
  }
  // A read of every process is two looks of at most three reads a process (is it the room
  // application, could it become the receiver, is it that); an idle look reads the room application,
  // two reads. Reading every process at every look after an open reads 160,000.
  const size_t fullReads = kSeconds * 1s / guard::RunningApplications::kFullReadSpacing + 1;
  EXPECT_LE(processes_.takeReads(), fullReads * 2 * (kMachine + 2) * 3 + kSeconds * 2 * 3);
  EXPECT_TRUE(take().empty());

  // The shell runs the room application just after an open had every process read: the hint of its
  // run waits for the spacing, and is not forgotten meanwhile.
  advance(guard::RunningApplications::kFullReadSpacing);
  processes_.open(kHostExecutable);
  advance(kInterval * 2);
  processes_.exec({200, "ViroDizazare", kHostExecutable, kUser, 7});
  std::vector<std::string> reported;
  int looks = 0;
  for (; reported.empty() && looks < 20; ++looks) {
    advance(kInterval);
    reported = take();
  }
  EXPECT_EQ(reported, std::vector<std::string>{"launched ViroDizazare 200"});
  EXPECT_LE(looks * kInterval, guard::RunningApplications::kFullReadSpacing);

  // Right after that read of every process (its second look), a fork seen as a shell that then execs
  // the room application is seen at the next look, long before the next such read.
  advance(kInterval);
  processes_.add({300, "sh", "/bin/sh", kUser, 7});
  advance(kInterval);
  processes_.exec({300, "ViroDizazare", kHostExecutable, kUser, 7});
  advance(kInterval);
  EXPECT_EQ(take(), std::vector<std::string>{"launched ViroDizazare 300"});
}

// What the watch reports, each after one look: launches and ends, an id taken over by another
// process between two looks, and a process seen before that then runs the room's program.
TEST_F(RunningApplicationsTest, LaunchesAndEndsAreReportedOnce) {
  struct Case {
    const char* what;
    std::function<void(room::test::FakeProcessLookup&)> change;
    std::vector<std::string> reported;
  };
  const std::vector<Case> cases = {
      {"the room application ends", [](auto& p) { p.remove(kHostPid); }, {"ended ViroDizazare 100"}},
      {"a copy starts", [](auto& p) { p.add(host(300)); }, {"launched ViroDizazare 300"}},
      {"the receiver starts", [](auto& p) { p.add(receiver(301)); }, {"launched Dirazar 301"}},
      {"another process takes the room application's id",
       [](auto& p) {
         p.remove(kHostPid);
         p.add(host(kHostPid));
       },
       {"ended ViroDizazare 100", "launched ViroDizazare 100"}},
      {"a shell seen before runs the room application",
       [](auto& p) { p.exec(host(200)); },
       {"launched ViroDizazare 200"}},
      {"a shell seen before execs the receiver, which has no file to hear",
       [](auto& p) { p.exec(receiver(200)); },
       {"launched Dirazar 200"}},
      {"a process that was none of the guard's leaves its id to the receiver",
       [](auto& p) {
         p.remove(1001);
         p.add(receiver(1001));
       },
       {"launched Dirazar 1001"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    processes_.clear();
    addMachine(1000, 50);
    processes_.add(host(kHostPid));
    processes_.add(shell(200));
    start();
    advance(kInterval);
    c.change(processes_);
    advance(kInterval);
    EXPECT_EQ(take(), c.reported);
    // A shell's run of the room application is looked for in the next look too (its exec may still
    // be under way at the first); nothing is reported twice.
    advance(kInterval * 3);
    EXPECT_TRUE(take().empty());
    apps_->stop();
  }
}

// The watch's owner starts a copy itself and adopts it: its end is reported even when it ends before
// the watch's next look, once.
TEST_F(RunningApplicationsTest, AnAdoptedCopyThatEndsBeforeTheNextLookIsReportedEndedOnce) {
  start();
  processes_.add(host(kHostPid));
  apps_->adopt("ViroDizazare", kHostPid);
  processes_.remove(kHostPid);
  advance(kInterval);
  EXPECT_EQ(take(), std::vector<std::string>{"ended ViroDizazare 100"});
  advance(kInterval * 2);
  EXPECT_TRUE(take().empty());
}

// The watch on the real process table, with real children of the test's: a look finds what the
// kernel shows of them.
class RunningApplicationsOfRealProcessesTest : public room::test::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    // The room application known by its file, the receiver by its name in the session.
    for (const char* name : {"ViroDizazare", "Dirazar"}) std::filesystem::copy_file("/bin/sleep", folder_.path(name));
    auto host = platform::sys::ProcessQuery::named("ViroDizazare", ::getuid());
    host.executable = folder_.path("ViroDizazare");
    auto receiver = platform::sys::ProcessQuery::named("Dirazar", ::getuid());
    receiver.session = ::getsid(0);
    apps_ = std::make_unique<guard::RunningApplications>(processes_, std::vector{host, receiver}, kInterval);
    apps_->start(
        [this](const std::string& name, pid_t pid) { events_.push_back("launched " + name + " " + std::to_string(pid)); },
        [this](const std::string& name, pid_t pid) { events_.push_back("ended " + name + " " + std::to_string(pid)); });
  }
  void TearDown() override {
    apps_.reset();
    for (pid_t pid : children_) room::test::stopProgram(pid);
    ManualTimeTest::TearDown();
  }
  pid_t startChild(const std::string& program, const std::vector<std::string>& args) {
    const pid_t pid = room::test::startProgramAs(program, args, ::getuid(), ::getgid());
    if (pid > 0) children_.push_back(pid);
    return pid;
  }
  void stopChild(pid_t pid) {
    room::test::stopProgram(pid);
    std::erase(children_, pid);
  }
  // Once the child runs `program` (its exec is done).
  static bool runs(pid_t pid, const std::string& program) {
    return room::test::waitInRealTime(
        [&] { return platform::sys::processExecutable(pid) == platform::sys::resolvedPath(program); }, 5s);
  }
  static char stateOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
  }
  std::vector<std::string> take() { return std::exchange(events_, {}); }

  room::test::TempFolder folder_{"running applications"};
  platform::sys::ProcProcessLookup processes_;
  std::unique_ptr<guard::RunningApplications> apps_;
  std::vector<std::string> events_;
  std::vector<pid_t> children_;
};

// An application killed while its parent does not reap it stays in the process table as a zombie,
// with its entry and identity: it has ended all the same.
TEST_F(RunningApplicationsOfRealProcessesTest, AKilledApplicationLeftUnreapedHasEnded) {
  struct Case {
    const char* name;
    bool ownSession;  // outside the receiver's session: no process there could become the receiver
  };
  for (const Case& c : {Case{"ViroDizazare", true}, Case{"Dirazar", false}}) {
    const char* name = c.name;
    SCOPED_TRACE(name);
    // setsid runs the program in the same process, in a session of its own.
    const pid_t pid = c.ownSession ? startChild("/usr/bin/setsid", {folder_.path(name), "30"})
                                   : startChild(folder_.path(name), {"30"});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(runs(pid, folder_.path(name)));
    advance(kInterval);
    EXPECT_EQ(take(), std::vector<std::string>{std::string("launched ") + name + " " + std::to_string(pid)});
    advance(kInterval * 2);  // the looks after a run of the room's file are over: the watch is idle

    ::kill(pid, SIGKILL);
    ASSERT_TRUE(room::test::waitInRealTime([&] { return stateOf(pid) == 'Z'; }, 5s));
    advance(kInterval);
    EXPECT_EQ(take(), std::vector<std::string>{std::string("ended ") + name + " " + std::to_string(pid)});
    advance(kInterval * 3);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(stateOf(pid), 'Z') << "the test reaped it before the watch looked";
  }
}

// A wrapper seen first as a shell that then execs the receiver (which has no file of its own to
// hear) is the receiver from then on, and its end is reported.
TEST_F(RunningApplicationsOfRealProcessesTest, AWrapperThatExecsTheReceiverLaunchesIt) {
  const std::string go = folder_.path("go");
  ASSERT_EQ(::mkfifo(go.c_str(), 0600), 0);
  const pid_t pid = startChild("/bin/sh", {"-c", "read line < \"$1\"; exec \"$0\" 30", folder_.path("Dirazar"), go});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(runs(pid, "/bin/sh"));
  advance(kInterval * 2);
  EXPECT_TRUE(take().empty());

  // The shell reads its go from the pipe once it has opened it.
  int fd = -1;
  ASSERT_TRUE(room::test::waitInRealTime([&] { return (fd = ::open(go.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; }, 5s));
  ASSERT_EQ(::write(fd, "\n", 1), 1);
  ::close(fd);
  ASSERT_TRUE(runs(pid, folder_.path("Dirazar")));
  advance(kInterval);
  EXPECT_EQ(take(), std::vector<std::string>{"launched Dirazar " + std::to_string(pid)});

  stopChild(pid);
  advance(kInterval);
  EXPECT_EQ(take(), std::vector<std::string>{"ended Dirazar " + std::to_string(pid)});
}

}  // namespace
}  // namespace running_applications_test
