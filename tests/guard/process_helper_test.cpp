#include "guard/process_helper.h"

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include <gtest/gtest.h>

#include "guard/app_delegate.h"
#include "platform/distnotify/distributed_notification_center.h"
#include "platform/system/path_resolver.h"
#include "platform/system/recording_command_runner.h"
#include "tests/support/fake_process_lookup.h"
#include "tests/support/log_capture.h"
#include "tests/support/manual_time.h"
#include "tests/support/private_session_bus.h"
#include "tests/support/real_time_wait.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using Argv = std::vector<std::string>;

constexpr uid_t kUser = 1000;
constexpr pid_t kGuardPid = 50;
constexpr pid_t kHostPid = 100;
constexpr pid_t kDirazarPid = 200;
// The session the room, its companions and the guard run in.
constexpr pid_t kSession = 40;
// The first process id the fake launch hands out.
constexpr pid_t kFirstLaunchedPid = 9000;

class GuardTest : public room::test::ManualTimeTest {
 protected:
  void SetUp() override {
    ManualTimeTest::SetUp();
    hostExecutable_ = folder_.path("Zeduzad Rooms/ViroDizazare");
    paths_.setRoot(folder_.path("root"));
    savedState_ = guard::savedStateFolder(paths_, "/home/ann");
  }

  guard::GuardEnvironment environment(pid_t roomPid = kHostPid) {
    guard::GuardEnvironment env(runner_, processes_);
    env.uid = kUser;
    env.selfPid = kGuardPid;
    env.roomPid = roomPid;
    env.session = kSession;
    env.hostExecutable = hostExecutable_;
    env.savedStateFolder = savedState_;
    env.argumentsOf = [this](pid_t pid) { return arguments_.count(pid) ? arguments_[pid] : Argv{}; };
    env.launch = [this](const std::string& path, const Argv& args) {
      launchArguments_.push_back(args);
      // The saved state is gone before the room application starts.
      savedStateAtLaunch_.push_back(std::filesystem::exists(savedState_));
      launches_.push_back(path);
      const pid_t pid = kFirstLaunchedPid + static_cast<pid_t>(launches_.size()) - 1;
      if (launchedCopiesRun_) addHost(pid);
      return std::optional<pid_t>(pid);
    };
    env.terminate = [this] { ++terminations_; };
    env.pollInterval = pollInterval_;
    return env;
  }

  void startHelper(platform::DistributedNotificationCenter* center = nullptr, pid_t roomPid = kHostPid) {
    helper_ = std::make_unique<JMProcessHelper>(environment(roomPid), center);
    helper_->init();
  }

  void addHost(pid_t pid) { processes_.add({pid, guard::kHostProcessName, hostExecutable_, kUser, kSession}); }
  void addDirazar(pid_t pid, pid_t session = kSession) {
    processes_.add({pid, guard::kScreenShareProcessName, "/opt/Dirazar", kUser, session});
  }
  void writeSavedState() {
    std::filesystem::create_directories(savedState_ + "/windows");
    std::ofstream(savedState_ + "/windows/data.data") << "state";
  }
  // The host ends; the watch sees it at its next look.
  void hostEnds(pid_t pid = kHostPid) {
    processes_.remove(pid);
    advance(guard::GuardEnvironment::kPollInterval);
  }
  Argv kill9(pid_t pid) { return {"kill", "-9", std::to_string(pid)}; }
  // The room and a second copy of it (same root, another port), both seen by the guard's watch.
  static constexpr pid_t kSecondCopy = 400;
  void runTwoCopies() {
    arguments_[kHostPid] = {"--root", "/rooms/a", "--controller-port", "24000"};
    arguments_[kSecondCopy] = {"--root", "/rooms/a", "--controller-port", "24004"};
    addHost(kHostPid);
    startHelper();
    addHost(kSecondCopy);
    advance(1s);  // the watch sees the second copy
  }
  // The guard has left, its application's clean-up run as the guard runs it, and the room's own copy
  // was neither killed nor started again.
  void expectTheRoomLeftRunningAsTheGuardLeaves() {
    EXPECT_EQ(terminations_, 1);
    helper_->onHelperWillLeave();
    for (const Argv& command : runner_.commands()) EXPECT_NE(command, kill9(kHostPid));
    EXPECT_TRUE(launches_.empty());
  }

  room::test::TempFolder folder_{"guard"};
  platform::sys::PathResolver paths_;
  platform::sys::RecordingCommandRunner runner_;
  room::test::FakeProcessLookup processes_;
  std::string hostExecutable_;
  std::string savedState_;
  std::vector<std::string> launches_;
  std::vector<Argv> launchArguments_;
  std::map<pid_t, Argv> arguments_;
  std::vector<bool> savedStateAtLaunch_;
  int terminations_ = 0;
  // Whether a copy the guard launches is in the process table from its start, as a real one is.
  bool launchedCopiesRun_ = false;
  platform::Duration pollInterval_ = guard::GuardEnvironment::kPollInterval;
  // Declared before the worker, so they outlive it.
  std::unique_ptr<room::test::PrivateSessionBus> bus_;
  std::unique_ptr<platform::DistributedNotificationCenter> center_;
  std::unique_ptr<JMProcessHelper> helper_;
};

TEST_F(GuardTest, RelaunchesTheHostEightSecondsAfterItEndsWithItsSavedStateRemoved) {
  addHost(kHostPid);
  startHelper();
  writeSavedState();
  hostEnds();
  advance(8s - 1ms);
  EXPECT_TRUE(launches_.empty());
  advance(1ms);
  ASSERT_EQ(launches_, std::vector<std::string>{hostExecutable_});
  EXPECT_EQ(savedStateAtLaunch_, std::vector<bool>{false});
}

// The room application ends while the guard is starting its watch (after the guard found it, before
// the watch first looked): it is started again all the same, once.
TEST_F(GuardTest, AHostThatEndsBeforeTheWatchBeginsIsStartedAgain) {
  addHost(kHostPid);
  startHelper();
  helper_->stopGuarding();
  processes_.remove(kHostPid);
  helper_->startGuarding();
  advance(8s);
  EXPECT_EQ(launches_, std::vector<std::string>{hostExecutable_});
  advance(20s);
  EXPECT_EQ(launches_.size(), 1u);
}

TEST_F(GuardTest, OtherApplicationsEndingStartNothing) {
  addHost(kHostPid);
  addDirazar(kDirazarPid);
  processes_.add({300, "ViroDizazare", "/elsewhere/ViroDizazare", kUser});  // only the name
  processes_.add({301, "ViroDizazare", hostExecutable_, kUser + 1});         // another user's copy
  startHelper();
  processes_.remove(kDirazarPid);
  processes_.remove(300);
  processes_.remove(301);
  advance(20s);
  EXPECT_TRUE(launches_.empty());
  EXPECT_EQ(helper_->pendingRelaunches(), 0u);
}

TEST_F(GuardTest, FastRecoveryRelaunchesAfterOneSecondOnceThenEightAgain) {
  addHost(kHostPid);
  startHelper();
  helper_->onNotificationFastRecovery();
  hostEnds();
  advance(1s - 1ms);
  EXPECT_TRUE(launches_.empty());
  advance(1ms);
  ASSERT_EQ(launches_.size(), 1u);
  EXPECT_FALSE(helper_->isFastRecoveryRequired());

  addHost(kHostPid + 1);
  advance(1s);  // the watch sees the new copy
  hostEnds(kHostPid + 1);
  advance(8s - 1ms);
  EXPECT_EQ(launches_.size(), 1u);
  advance(1ms);
  EXPECT_EQ(launches_.size(), 2u);
}

// The room application's own word that it ends for good (the signal that needs no session bus):
// once it has ended the guard quits instead of starting it again; after a fast-recovery notice it is
// started again as usual, and the word holds for one ending only.
TEST_F(GuardTest, ARoomThatSaidItQuitsIsNotStartedAgainAndTheGuardQuits) {
  addHost(kHostPid);
  writeSavedState();
  startHelper();
  helper_->onRoomQuitting();
  advance(5s);  // the room is still tearing down: nothing happens yet
  EXPECT_EQ(terminations_, 0);
  hostEnds();
  EXPECT_EQ(terminations_, 1);
  EXPECT_FALSE(std::filesystem::exists(savedState_));
  EXPECT_TRUE(runner_.commands().empty());  // nothing left to kill
  advance(20s);
  EXPECT_TRUE(launches_.empty());
}

// The copy the guard started is asked to quit before the watch ever looked at it (it ends in order
// within a poll interval of its start): the guard still sees it end, and quits with it.
TEST_F(GuardTest, ACopyTheGuardStartedThatQuitsBeforeTheWatchLooksTakesTheGuardWithIt) {
  launchedCopiesRun_ = true;
  pollInterval_ = 3s;  // so the start, 8 s after an end the watch saw, falls between two looks
  addHost(kHostPid);
  startHelper();
  processes_.remove(kHostPid);  // a crash, seen at the next look and started again 8 s later
  advance(3s);
  advance(8s);
  ASSERT_EQ(launches_.size(), 1u);
  helper_->onRoomQuitting();  // the new copy quits at once, before the watch looks again
  processes_.remove(kFirstLaunchedPid);
  advance(3s);
  EXPECT_EQ(terminations_, 1);
  advance(20s);
  EXPECT_EQ(launches_.size(), 1u);
}

// The word can reach the guard after its watch has seen the room end (both wait in one turn of a busy
// machine, and the watch's comes first): the relaunch already scheduled gives way to the word; one
// for a fast recovery does not.
TEST_F(GuardTest, TheRoomsWordAfterItsEndWithdrawsTheRelaunchUnlessItIsAFastRecovery) {
  addHost(kHostPid);
  startHelper();
  hostEnds();
  ASSERT_EQ(helper_->pendingRelaunches(), 1u);
  helper_->onRoomQuitting();
  EXPECT_EQ(terminations_, 1);
  advance(20s);
  EXPECT_TRUE(launches_.empty());

  addHost(kHostPid + 1);
  startHelper(nullptr, kHostPid + 1);
  helper_->onNotificationFastRecovery();
  hostEnds(kHostPid + 1);
  helper_->onRoomQuitting();
  advance(1s);
  EXPECT_EQ(launches_.size(), 1u);
  EXPECT_EQ(terminations_, 1);
}

// While it tears down, the room application starts tools: from the fork to the exec such a child runs
// the room's executable with the room's arguments. It is no copy of the room, and its exec is no end of
// one: the room's word still holds when the room itself ends.
TEST_F(GuardTest, AChildTheQuittingRoomStartsIsNoCopyOfTheRoom) {
  const Argv args = {"--no-assistant", "--log-dir", "/tmp/room/logs"};
  arguments_[kHostPid] = args;
  addHost(kHostPid);
  startHelper();
  helper_->onRoomQuitting();
  constexpr pid_t kChild = kHostPid + 7;
  arguments_[kChild] = args;
  processes_.add({kChild, guard::kHostProcessName, hostExecutable_, kUser, kSession, /*parent=*/kHostPid});
  advance(guard::GuardEnvironment::kPollInterval);
  processes_.remove(kChild);  // its exec: no longer the room's executable
  advance(guard::GuardEnvironment::kPollInterval);
  EXPECT_EQ(terminations_, 0);
  hostEnds();
  EXPECT_EQ(terminations_, 1);
  advance(20s);
  EXPECT_TRUE(launches_.empty());
}

TEST_F(GuardTest, ARoomThatSaidItQuitsForAFastRecoveryComesBack) {
  addHost(kHostPid);
  startHelper();
  helper_->onNotificationFastRecovery();
  helper_->onRoomQuitting();
  hostEnds();
  advance(1s);
  EXPECT_EQ(launches_.size(), 1u);
  EXPECT_EQ(terminations_, 0);

  // The next ending without a word of its own is a crash: started again after 8 s.
  addHost(kHostPid + 1);
  advance(1s);
  hostEnds(kHostPid + 1);
  advance(8s);
  EXPECT_EQ(launches_.size(), 2u);
  EXPECT_EQ(terminations_, 0);
}

TEST_F(GuardTest, NothingIsStartedWhenTheHostIsBackBeforeTheDelayRunsOut) {
  addHost(kHostPid);
  startHelper();
  hostEnds();
  addHost(kHostPid + 1);  // started by someone else
  advance(10s);
  EXPECT_TRUE(launches_.empty());
}

TEST_F(GuardTest, AnEmptyHostPathStartsNothing) {
  hostExecutable_.clear();
  processes_.add({kHostPid, guard::kHostProcessName, "/x/ViroDizazare", kUser});
  startHelper();
  hostEnds();
  advance(10s);
  EXPECT_TRUE(launches_.empty());
}

TEST_F(GuardTest, RequestQuitAfterFastRecoveryIsIgnoredAndTheHostComesBackAfterOneSecond) {
  addHost(kHostPid);
  startHelper();
  helper_->onNotificationFastRecovery();
  helper_->onNotificationJRRequestQuit();
  EXPECT_TRUE(runner_.commands().empty());
  EXPECT_EQ(terminations_, 0);
  EXPECT_TRUE(helper_->guarding());
  hostEnds();
  advance(1s);
  EXPECT_EQ(launches_.size(), 1u);
}

struct QuitCase {
  const char* name;
  std::optional<platform::Duration> hostLeavesAfter;  // nullopt: the host stays
  platform::Duration guardEndsAfter;
  std::vector<std::vector<std::string>> kills;
};

void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

class GuardQuitTest : public GuardTest, public ::testing::WithParamInterface<QuitCase> {};

// The room application that asks its companions to quit is tearing itself down: it gets its time to
// end with its own status, and is killed only when it does not; the screen share goes either way.
TEST_P(GuardQuitTest, RequestQuitWaitsForTheHostThenKillsWhatIsLeftRemovesTheSavedStateAndQuits) {
  const auto& c = GetParam();
  addHost(kHostPid);
  addDirazar(kDirazarPid);
  startHelper();
  writeSavedState();
  helper_->onNotificationJRRequestQuit();
  helper_->onNotificationJRRequestQuit();  // a repeated request changes nothing
  EXPECT_FALSE(helper_->guarding());
  EXPECT_TRUE(helper_->quitting());
  if (c.hostLeavesAfter) {
    advance(*c.hostLeavesAfter);
    processes_.remove(kHostPid);
  }
  const auto waited = c.hostLeavesAfter.value_or(platform::Duration{});
  advance(c.guardEndsAfter - waited - 1ms);
  EXPECT_TRUE(runner_.commands().empty());
  EXPECT_EQ(terminations_, 0);
  advance(1ms);
  EXPECT_EQ(runner_.commands(), c.kills);
  EXPECT_FALSE(std::filesystem::exists(savedState_));
  EXPECT_EQ(terminations_, 1);
  processes_.remove(kHostPid);
  advance(20s);
  EXPECT_TRUE(launches_.empty());
  EXPECT_EQ(terminations_, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GuardQuitTest,
    ::testing::Values(QuitCase{"HostEndsByItself", 3200ms, 3500ms, {{"kill", "-9", "200"}}},
                      QuitCase{"HostStays", std::nullopt, 10s, {{"kill", "-9", "100"}, {"kill", "-9", "200"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A one-shot run of the room's program with the room's root (asking for its input socket's path) is
// no copy of the room: when the room is started again (here in a trial room's restart), it starts with
// its own arguments, not the one-shot's.
TEST_F(GuardTest, AOneShotRunOfTheRoomsProgramIsNoCopyOfTheRoom) {
  constexpr pid_t kOneShot = 4242;
  arguments_[kHostPid] = {"--root", "/rooms/a", "--controller-port", "29501"};
  arguments_[kOneShot] = {"--root", "/rooms/a", "--input-path"};
  addHost(kHostPid);
  startHelper();
  addHost(kOneShot);
  advance(guard::GuardEnvironment::kPollInterval);
  hostEnds(kOneShot);
  advance(8s);
  EXPECT_TRUE(launchArguments_.empty());
  runner_.setObserver([this](const Argv& argv) {
    if (argv == kill9(kHostPid)) processes_.remove(kHostPid);
  });
  helper_->onNotificationRestartOS();
  advance(5s);
  EXPECT_EQ(launchArguments_, (std::vector<Argv>{{"--root", "/rooms/a", "--controller-port", "29501"}}));
}

TEST_F(GuardTest, TheHostIsStartedAgainWithTheArgumentsOfTheCopyThatEnded) {
  arguments_[kHostPid] = {"--scenario", "/rooms/a b.json", ""};
  addHost(kHostPid);
  startHelper();
  hostEnds();
  advance(8s);
  ASSERT_EQ(launchArguments_, (std::vector<Argv>{{"--scenario", "/rooms/a b.json", ""}}));

  // The copy it started is the room now: when it ends, it is started again as it ran.
  arguments_[kFirstLaunchedPid] = {"--scenario", "/rooms/a b.json", ""};
  addHost(kFirstLaunchedPid);
  advance(1s);
  hostEnds(kFirstLaunchedPid);
  advance(8s);
  ASSERT_EQ(launchArguments_.size(), 2u);
  EXPECT_EQ(launchArguments_.back(), (Argv{"--scenario", "/rooms/a b.json", ""}));
}

// A second copy of the room (another controller port, another log folder) comes and goes beside the
// copy the guard started: when the guard's copy ends, the room comes back as that copy ran, not as the
// second copy did.
TEST_F(GuardTest, TheGuardsOwnCopyComesBackWithItsOwnArgumentsAfterASecondCopyEnded) {
  const Argv room = {"--root", "/rooms/a", "--controller-port", "20020"};
  const Argv second = {"--root", "/rooms/a", "--controller-port", "20024", "--no-assistant"};
  launchedCopiesRun_ = true;
  arguments_[kHostPid] = room;
  addHost(kHostPid);
  startHelper();
  hostEnds();
  advance(8s);
  ASSERT_EQ(launchArguments_, (std::vector<Argv>{room}));

  arguments_[kSecondCopy] = second;
  addHost(kSecondCopy);
  advance(1s);  // the watch sees the second copy start
  hostEnds(kSecondCopy);
  advance(8s);  // the room still runs: nothing is started
  ASSERT_EQ(launchArguments_.size(), 1u);

  hostEnds(kFirstLaunchedPid);
  advance(8s);
  ASSERT_EQ(launchArguments_.size(), 2u);
  EXPECT_EQ(launchArguments_.back(), room);
}

// Two rooms run from one installation by one user (in one session, where the executable, the user
// and the session cannot tell them apart): the guard keeps to the room that started it. The other
// room's end starts nothing, its notices are not this guard's, and when its own room quits the guard
// waits for that room alone and kills nothing of the other, which keeps running.
TEST_F(GuardTest, AnotherRoomOfTheSameInstallationIsNeitherStartedNorKilled) {
  constexpr pid_t kOtherRoom = 300;
  arguments_[kHostPid] = {"--root", "/rooms/a"};
  arguments_[kOtherRoom] = {"--root", "/rooms/b"};
  arguments_[kOtherRoom + 1] = {"--root", "/rooms/b"};
  addHost(kHostPid);
  addHost(kOtherRoom);
  addDirazar(kDirazarPid);
  addDirazar(kDirazarPid + 1, kSession + 1);  // another session's screen share
  startHelper();
  EXPECT_EQ(helper_->getRunningViroDizazareInstanceCount(), 1);

  hostEnds(kOtherRoom);
  addHost(kOtherRoom + 1);  // the other room started again: not this guard's room either
  advance(20s);
  EXPECT_TRUE(launches_.empty());
  EXPECT_EQ(helper_->getRunningViroDizazareInstanceCount(), 1);

  // The guard's own room quits; the other keeps running.
  helper_->onNotificationJRRequestQuit();
  advance(2s);
  processes_.remove(kHostPid);
  advance(20s);
  EXPECT_EQ(terminations_, 1);
  EXPECT_EQ(runner_.commands(), (std::vector<Argv>{kill9(kDirazarPid)}));
  EXPECT_TRUE(launches_.empty());
}

// Two copies of the room run and one of them quits by itself: the copy that goes on running is not
// killed, neither at once nor when the quitting one has had its time; the guard leaves.
TEST_F(GuardTest, ACopyThatQuitsBesideAnotherLeavesTheOtherRunning) {
  runTwoCopies();
  helper_->onNotificationJRRequestQuit();
  advance(1s);
  processes_.remove(kSecondCopy);
  advance(20s);
  expectTheRoomLeftRunningAsTheGuardLeaves();
}

// The copy that asked to quit has ended by the time the guard reads its notice: the one copy left
// did not ask, and is left running as the guard leaves.
TEST_F(GuardTest, ACopyGoneBeforeItsQuitIsReadLeavesTheOtherRunning) {
  runTwoCopies();
  processes_.remove(kSecondCopy);
  helper_->onNotificationJRRequestQuit(kSecondCopy);
  advance(20s);
  expectTheRoomLeftRunningAsTheGuardLeaves();
}

TEST_F(GuardTest, StopGuardingIsIgnoredWhileTwoCopiesRun) {
  addHost(kHostPid);
  addHost(kHostPid + 1);
  startHelper();
  helper_->onNotificationStopGuarding();
  EXPECT_EQ(terminations_, 0);
  EXPECT_TRUE(helper_->guarding());
  hostEnds(kHostPid);
  processes_.remove(kHostPid + 1);
  advance(8s);
  EXPECT_EQ(launches_.size(), 1u);
}

TEST_F(GuardTest, StopGuardingWithOneCopyEndsTheGuardAndCancelsAPendingRelaunch) {
  addHost(kHostPid);
  startHelper();
  hostEnds();
  helper_->onNotificationStopGuarding();
  EXPECT_EQ(terminations_, 1);
  EXPECT_FALSE(helper_->guarding());
  EXPECT_EQ(helper_->pendingRelaunches(), 0u);
  advance(20s);
  EXPECT_TRUE(launches_.empty());
}

TEST_F(GuardTest, EveryTerminationSchedulesItsOwnAttempt) {
  addHost(kHostPid);
  startHelper();
  hostEnds();
  addHost(kHostPid + 1);
  advance(1s);
  hostEnds(kHostPid + 1);
  EXPECT_EQ(helper_->pendingRelaunches(), 2u);
  advance(8s);
  // The first attempt starts the host (the fake table does not show it), the second as well: each
  // attempt looks for a running copy itself.
  EXPECT_EQ(launches_.size(), 2u);
}

struct LeaveCase {
  const char* name;
  int hostCopies;
  bool dirazar;
  std::vector<Argv> kills;
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class GuardLeaveTest : public GuardTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(GuardLeaveTest, SigtermKillsASingleHostAndTheScreenShareThenExits) {
  const auto& c = GetParam();
  for (int i = 0; i < c.hostCopies; ++i) addHost(kHostPid + i);
  if (c.dirazar) {
    addDirazar(kDirazarPid);
    addDirazar(kDirazarPid + 1);
  }
  AppDelegate delegate;
  delegate.applicationDidFinishLaunching(environment(), nullptr);
  EXPECT_FALSE(delegate.processSignal(SIGHUP));
  EXPECT_TRUE(runner_.commands().empty());
  EXPECT_NE(delegate.helper(), nullptr);

  EXPECT_TRUE(delegate.processSignal(SIGTERM));
  EXPECT_EQ(runner_.commands(), c.kills);
  EXPECT_EQ(delegate.helper(), nullptr);
  delegate.cleanupHelper();  // a second clean-up does nothing
  delegate.applicationWillTerminate();
  EXPECT_EQ(runner_.commands(), c.kills);
  EXPECT_EQ(platform::mainQueue().pendingTimers(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GuardLeaveTest,
    ::testing::Values(LeaveCase{"OneHost", 1, true, {{"kill", "-9", "100"}, {"kill", "-9", "200"}}},
                      LeaveCase{"TwoHosts", 2, true, {{"kill", "-9", "200"}}},
                      LeaveCase{"NoHost", 0, false, {}}, LeaveCase{"HostOnly", 1, false, {{"kill", "-9", "100"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuardTest, RestartEndsTheRoomFamilyGentlyThenForcefullyAndAsksForTheRestart) {
  addHost(kHostPid);
  addDirazar(kDirazarPid);
  processes_.add({301, "ZeduzadRoomsAssistant", "/opt/a", kUser, kSession});
  processes_.add({302, "ZeduzadRoomsAssistant", "/opt/a", kUser + 1, kSession});       // another user's
  processes_.add({304, "ZeduzadRoomsAssistant", "/opt/a", kUser, kSession + 1});       // another room's
  processes_.add({kGuardPid, "ZeduzadRoomsLogAssistant", "/opt/l", kUser, kSession});  // stands for this process
  processes_.add({303, "Finder", "/opt/f", kUser, kSession});
  startHelper();
  writeSavedState();
  runner_.setObserver([this](const Argv& argv) {
    if (argv == Argv{"kill", "-15", "301"}) processes_.remove(301);  // this one leaves at once
  });
  helper_->onNotificationRestartOS();
  EXPECT_EQ(runner_.commands(),
            (std::vector<Argv>{{"kill", "-15", "100"}, {"kill", "-15", "200"}, {"kill", "-15", "301"}}));
  EXPECT_EQ(terminations_, 0);
  advance(5s);
  EXPECT_EQ(runner_.commands(),
            (std::vector<Argv>{{"kill", "-15", "100"},
                               {"kill", "-15", "200"},
                               {"kill", "-15", "301"},
                               kill9(kHostPid),
                               kill9(kDirazarPid),
                               {"shutdown", "-r", "now"}}));
  EXPECT_FALSE(std::filesystem::exists(savedState_));
  EXPECT_EQ(terminations_, 1);
  // The host ending during the restart starts nothing.
  advance(20s);
  EXPECT_TRUE(launches_.empty());
}

// A room below a root of its own is a trial room: its restart ends its programs and starts the room
// application again as it ran, and never restarts the computer.
TEST_F(GuardTest, ARoomBelowARootIsStartedAgainInsteadOfRestartingTheComputer) {
  arguments_[kHostPid] = {"--root", "/rooms/a"};
  arguments_[kFirstLaunchedPid] = {"--root", "/rooms/a"};
  launchedCopiesRun_ = true;
  addHost(kHostPid);
  startHelper();
  // The room ends on the guard's SIGTERM, as a room does.
  runner_.setObserver([this](const Argv& argv) {
    if (argv == Argv{"kill", "-15", std::to_string(kHostPid)}) processes_.remove(kHostPid);
  });
  // Its log assistant, and another room's of the same session and user, which stays.
  processes_.add({501, "ZeduzadRoomsLogAssistant", "/opt/l", kUser, kSession, /*parent=*/kHostPid});
  processes_.add({502, "ZeduzadRoomsLogAssistant", "/opt/l", kUser, kSession, /*parent=*/kHostPid + 7});
  helper_->onNotificationRestartOS();
  EXPECT_EQ(runner_.commandsOf("kill"),
            (std::vector<Argv>{{"kill", "-15", std::to_string(kHostPid)}, {"kill", "-15", "501"}}));
  // The room says it quits as it ends on this road: that is the restart, not a quit of the room.
  helper_->onNotificationJRRequestQuit();
  helper_->onRoomQuitting();
  advance(5s);
  EXPECT_TRUE(runner_.commandsOf("shutdown").empty());
  EXPECT_EQ(terminations_, 0);
  EXPECT_EQ(launchArguments_, (std::vector<Argv>{{"--root", "/rooms/a"}}));
  // The guard goes on guarding the room it started again: that one ending is started again too.
  advance(1s);
  hostEnds(kFirstLaunchedPid);
  advance(8s);
  EXPECT_EQ(launchArguments_.size(), 2u);
}

TEST_F(GuardTest, AFailedRestartStillEndsTheGuard) {
  startHelper();
  runner_.setResult("shutdown", 256);
  helper_->onNotificationRestartOS();
  advance(5s);
  EXPECT_EQ(runner_.commandsOf("shutdown").size(), 1u);
  EXPECT_EQ(terminations_, 1);
}

// The four notifications reach the worker over the session bus, and its clean-up stops them.
TEST_F(GuardTest, NotificationsArriveOverTheBus) {
  bus_ = std::make_unique<room::test::PrivateSessionBus>();
  if (bus_->address().empty()) GTEST_SKIP() << "no dbus-daemon";
  center_ = platform::DistributedNotificationCenter::connect(bus_->address());
  auto* center = center_.get();
  addHost(kHostPid);
  addDirazar(kDirazarPid);
  startHelper(center);
  auto waitFor = [](const std::function<bool()>& done) {
    return platform::mainQueue().runUntil(done, room::test::realTimeLimit(10s));
  };

  // Another room's notices (they name their room) are not this guard's; this room's are.
  room::test::LogCapture capture;
  center->post(guard::kNotiFastRecovery, {{platform::kNotificationPosterPid, kHostPid + 1}});
  center->post(guard::kNotiStopGuarding, {{platform::kNotificationPosterPid, kHostPid + 1}});
  ASSERT_TRUE(waitFor([&] { return capture.contains("Noti_JMPStopGuardingViroDizazare of another room"); }));
  EXPECT_FALSE(helper_->isFastRecoveryRequired());
  EXPECT_EQ(terminations_, 0);
  center->post(guard::kNotiFastRecovery, {{platform::kNotificationPosterPid, kHostPid}});
  ASSERT_TRUE(waitFor([&] { return helper_->isFastRecoveryRequired(); }));
  center->post(guard::kNotiStopGuarding);
  ASSERT_TRUE(waitFor([&] { return terminations_ == 1; }));
  EXPECT_EQ(runner_.commands(), (std::vector<Argv>{}));  // the guard program's clean-up kills, not this
  EXPECT_EQ(center->observerCount(guard::kNotiStopGuarding), 0u);
  EXPECT_EQ(center->observerCount(guard::kNotiRestartOS), 0u);
}

}  // namespace
