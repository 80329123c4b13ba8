// The guard's watch of launches and ends on a written process table: what it reports, and that a
// look reads only the processes it has not seen before.

#include "guard/running_applications.h"

#include <gtest/gtest.h>

#include "tests/support/fake_process_lookup.h"
#include "tests/support/manual_time.h"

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

// Idle, a look reads no process whatever the machine runs; a new process is read once, and a process
// whose entry the kernel remade is asked only its start time.
TEST_F(RunningApplicationsTest, ALookReadsOnlyTheProcessesItHasNotSeen) {
  addMachine(1000, 1000);
  processes_.add(host(kHostPid));
  start();
  advance(kInterval * 20);
  EXPECT_EQ(processes_.takeReads(), 0u);
  EXPECT_TRUE(take().empty());

  processes_.add({5000, "sleep", "/bin/sleep", kUser, 7});
  advance(kInterval);
  EXPECT_EQ(processes_.takeReads(), 3u);  // its start time, and whether it is either application
  advance(kInterval * 4);
  EXPECT_EQ(processes_.takeReads(), 0u);

  processes_.forgetIdentity(1500);
  processes_.forgetIdentity(kHostPid);
  advance(kInterval);
  EXPECT_EQ(processes_.takeReads(), 2u);  // each one's start time only
  EXPECT_TRUE(take().empty()) << "the same processes under another identity neither ended nor started";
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

}  // namespace
}  // namespace running_applications_test
