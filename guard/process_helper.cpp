#include "guard/process_helper.h"

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "platform/commonkit/logging.h"
#include "platform/distnotify/distributed_notification_center.h"
#include "platform/foundation/dictionary.h"
#include "platform/system/command_runner.h"
#include "platform/system/path_resolver.h"
#include "platform/system/process_lookup.h"
#include "platform/system/recording_command_runner.h"
#include "platform/system/room_guard_lock.h"
#include "platform/system/tool_table.h"

namespace guard {

std::string savedStateFolder(const platform::sys::PathResolver& paths, const std::string& home) {
  return paths.resolveInHome(home, std::string("~/Library/Saved Application State/") + kHostInternalIdentifier +
                                       ".savedState");
}

}  // namespace guard

namespace {

platform::sys::ProcessQuery queryFor(const guard::GuardEnvironment& env, const std::string& name) {
  auto query = platform::sys::ProcessQuery::named(name, env.uid);
  if (name == guard::kHostProcessName) {
    // The room application is known by its process ids; every copy of its executable is looked at.
    query.executable = env.hostExecutable;
    return query;
  }
  if (name == guard::kScreenShareProcessName) query.executable = env.screenShareExecutable;
  // The room's companions share its session (and the guard's).
  query.session = env.session;
  return query;
}

std::vector<pid_t> runningCopies(const guard::GuardEnvironment& env, const char* name) {
  return env.processes.find(queryFor(env, name));
}

// The folder the room application keeps its files below, as its command line names it ("" for the
// machine's own folders). It is what makes a room one room: copies of one executable and user with the
// same root share its settings, home and sockets, whatever their log folder or controller port; a
// different root is another room. The room module asks for the room's guard by the same rule.
using platform::sys::roomRootOf;

}  // namespace

JMProcessHelper::JMProcessHelper(guard::GuardEnvironment env, platform::DistributedNotificationCenter* center)
    : env_(std::move(env)),
      center_(center),
      apps_(env_.processes, {queryFor(env_, guard::kHostProcessName), queryFor(env_, guard::kScreenShareProcessName)},
            env_.pollInterval) {}

JMProcessHelper::~JMProcessHelper() { stopListening(); }

void JMProcessHelper::init() {
  LOG_INFO_LINE << "[JMProcessHelper init]";
  isFastRecoveryRequired_ = false;
  initNotifications();
  const auto running = runningCopies(env_, guard::kHostProcessName);
  if (env_.roomPid > 0 && std::find(running.begin(), running.end(), env_.roomPid) != running.end()) {
    room_.insert(env_.roomPid);
    knowsRoom_ = true;
    // How the room application was started, for starting it again, and which room it is.
    rememberHostArguments(env_.roomPid);
    roomRoot_ = roomRootOf(hostArguments_);
    // One guard to a room: a guard that finds its room guarded already (two copies of the room started
    // at once each started one) leaves it to that one, touching nothing.
    if (env_.holdRoom && !env_.holdRoom(roomRoot_)) {
      LOG_WARNING_LINE << "[JMProcessHelper init], the room of pid " << env_.roomPid
                       << " has a guard already; this one leaves";
      standingDown_ = true;
      room_.clear();
      knowsRoom_ = false;
      stopListening();
      platform::mainQueue().post([this] {
        if (env_.terminate) env_.terminate();
      });
      return;
    }
    LOG_INFO_LINE << "[JMProcessHelper init], guarding the room application (pid " << env_.roomPid << ")";
    adoptTheRoomStartedAgain();
  } else {
    LOG_WARNING_LINE << "[JMProcessHelper init], no room application to guard: pid " << env_.roomPid
                     << " is not one of " << env_.hostExecutable;
  }
  startGuarding();
}

std::vector<pid_t> JMProcessHelper::roomCopies() {
  const auto running = runningCopies(env_, guard::kHostProcessName);
  std::erase_if(room_, [&](pid_t pid) { return std::find(running.begin(), running.end(), pid) == running.end(); });
  std::erase_if(copyArguments_, [&](const auto& copy) { return !room_.count(copy.first); });
  return std::vector<pid_t>(room_.begin(), room_.end());
}

void JMProcessHelper::adoptTheRoomStartedAgain() {
  // A copy with the room's root is the same room, whatever else its options say (another log folder,
  // another controller port): it works on the room's folders. Another room of the same installation
  // has a root of its own.
  if (!env_.argumentsOf || !knowsRoom_) return;
  // A child the room application is starting (a tool, a companion) runs the room's executable with
  // its arguments from the fork until its exec: it is no copy of the room, and taking it for one would
  // make its exec look like a room that ended while the room itself still runs.
  std::set<pid_t> forks;
  for (pid_t room : room_) {
    auto query = queryFor(env_, guard::kHostProcessName);
    query.parent = room;
    for (pid_t child : env_.processes.find(query)) forks.insert(child);
  }
  for (pid_t pid : runningCopies(env_, guard::kHostProcessName)) {
    if (room_.count(pid) || forks.count(pid)) continue;
    auto args = env_.argumentsOf(pid);
    if (roomRootOf(args) != roomRoot_) continue;
    // A one-shot run of the room's program (it prints its input socket's path, its help, or its
    // screens, and ends) is no copy of the room: taken for one, its arguments would start it again.
    if (std::any_of(args.begin(), args.end(), [](const std::string& a) {
          return a == "--input-path" || a == "--help" || a == "-h" || a == "--dump-screens";
        })) {
      continue;
    }
    LOG_INFO_LINE << "[JMProcessHelper] the room application was started again (pid " << pid << ")";
    room_.insert(pid);
    // Its end is seen even should the watch have read it before it ran the room's program.
    apps_.adopt(guard::kHostProcessName, pid);
    if (!args.empty()) copyArguments_[pid] = std::move(args);
  }
}

bool JMProcessHelper::isForThisRoom(const platform::DistributedNotification& notice) const {
  const pid_t poster = platform::notificationPoster(notice);
  if (poster == 0 || room_.count(poster)) return true;
  LOG_INFO_LINE << "[JMProcessHelper] " << notice.name << " of another room (pid " << poster << ") ignored";
  return false;
}

void JMProcessHelper::rememberHostArguments(pid_t pid) {
  if (!env_.argumentsOf) return;
  // A copy that is already gone again leaves what was known.
  auto args = env_.argumentsOf(pid);
  if (args.empty()) return;
  if (hostArguments_.empty()) hostArguments_ = args;
  copyArguments_[pid] = std::move(args);
}

void JMProcessHelper::initNotifications() {
  LOG_INFO_LINE << "[JMProcessHelper initNotifications]";
  if (!center_) return;
  center_->addObserver(this, guard::kNotiStopGuarding, [this](const auto& n) {
    if (isForThisRoom(n)) onNotificationStopGuarding();
  });
  center_->addObserver(this, guard::kNotiFastRecovery, [this](const auto& n) {
    if (isForThisRoom(n)) onNotificationFastRecovery();
  });
  center_->addObserver(this, guard::kNotiRestartOS, [this](const auto& n) {
    if (isForThisRoom(n)) onNotificationRestartOS();
  });
  center_->addObserver(this, guard::kNotiRequestQuit, [this](const auto& n) {
    if (isForThisRoom(n)) onNotificationJRRequestQuit(platform::notificationPoster(n));
  });
}

void JMProcessHelper::startGuarding() {
  LOG_INFO_LINE << "-[JMProcessHelper startGuarding:]";
  apps_.start([this](const std::string& name, pid_t pid) { appLaunched(name, pid); },
              [this](const std::string& name, pid_t pid) { appTerminated(name, pid); });
  // The room application may have ended after it was last looked at and before the watch began,
  // which then never sees it end: such an end counts as one the watch saw (a second report of the
  // same end finds it gone from the room and does nothing).
  const auto running = runningCopies(env_, guard::kHostProcessName);
  for (pid_t pid : std::vector<pid_t>(room_.begin(), room_.end())) {
    if (std::find(running.begin(), running.end(), pid) == running.end()) appTerminated(guard::kHostProcessName, pid);
  }
  LOG_INFO_LINE << "[JMProcessHelper startGuarding], watching, room applications = " << roomCopies().size();
}

void JMProcessHelper::stopGuarding() {
  LOG_INFO_LINE << "[JMProcessHelper stopGuarding]";
  apps_.stop();
}

void JMProcessHelper::stopListening() {
  LOG_INFO_LINE << "[JMProcessHelper stopListening]";
  relaunches_.clear();  // the handles cancel their calls
  quitWait_.cancel();
  if (center_) center_->removeObserver(this);
  stopGuarding();
}

void JMProcessHelper::cleanup() {
  LOG_INFO_LINE << "[JMProcessHelper cleanup]";
  // SIGTERM goes back to its default action: a second one ends the guard even if the clean-up hangs.
  ::signal(SIGTERM, SIG_DFL);
  stopListening();
}

void JMProcessHelper::logLaunch(const std::string& name, pid_t pid) {
  LOG_INFO_LINE << "ViroDizazareHelper, launched " << name;
  LOG_INFO_LINE << "ViroDizazareHelper, launched " << name << " (pid " << pid << ")";
}

void JMProcessHelper::appLaunched(const std::string& name, pid_t pid) {
  if (name == guard::kHostProcessName) {
    adoptTheRoomStartedAgain();
    // Another room's application (of the same installation and user) is none of this guard's
    // business, not even in its log.
    if (!room_.count(pid)) return;
    rememberHostArguments(pid);
  }
  logLaunch(name, pid);
}

void JMProcessHelper::appTerminated(const std::string& name, pid_t pid) {
  // Another room's application (of the same installation and user) is none of this guard's business.
  if (name == guard::kHostProcessName && !room_.count(pid)) return;
  LOG_INFO_LINE << "ViroDizazareHelper, terminated " << name;
  LOG_INFO_LINE << "ViroDizazareHelper, appTerminated " << name << " (pid " << pid << ")";
  if (name.empty() || name != guard::kHostProcessName) return;
  room_.erase(pid);
  // The room comes back as the copy that ended ran (copies of one room may differ in their log folder
  // or ports).
  if (auto ended = copyArguments_.find(pid); ended != copyArguments_.end()) {
    hostArguments_ = std::move(ended->second);
    copyArguments_.erase(ended);
  }
  if (roomQuitting_ && !isFastRecoveryRequired_ && !quitting() && getRunningViroDizazareInstanceCount() == 0) {
    quitAfterTheRoomQuitByItself();
    return;
  }
  roomQuitting_ = false;
  platform::Duration delay = env_.relaunchDelay;
  relaunchIsFastRecovery_ = isFastRecoveryRequired_;
  if (isFastRecoveryRequired_) {
    isFastRecoveryRequired_ = false;
    delay = kFastRecoveryDelay;
  }
  std::erase_if(relaunches_, [](const platform::TimerHandle& h) { return !h.active(); });
  relaunches_.push_back(platform::mainQueue().scheduleAfter(delay, [this] { launchViroDizazare(); }));
}

size_t JMProcessHelper::pendingRelaunches() const {
  return static_cast<size_t>(
      std::count_if(relaunches_.begin(), relaunches_.end(), [](const platform::TimerHandle& h) { return h.active(); }));
}

void JMProcessHelper::launchViroDizazare() {
  LOG_INFO_LINE << "[JMProcessHelper launchViroDizazare]";
  adoptTheRoomStartedAgain();
  if (getRunningViroDizazareInstanceCount() != 0) return;
  LOG_INFO_LINE << "[JMProcessHelper launchViroDizazare], jpPath = " << env_.hostExecutable;
  if (env_.hostExecutable.empty()) return;
  cleanDovaRoomsSavedState();
  const auto launched = env_.launch ? env_.launch(env_.hostExecutable, hostArguments_) : std::nullopt;
  if (!launched) {
    LOG_WARNING_LINE << "[JMProcessHelper launchViroDizazare], the room application could not be started";
    return;
  }
  // The copy started in the room's place is the room from now on, and the watch knows it from its
  // start: a copy that ends before the watch's next look (it was asked to quit at once) is still seen
  // to end.
  room_.insert(*launched);
  // It runs as the guard started it, whatever copies come and go beside it meanwhile.
  copyArguments_[*launched] = hostArguments_;
  apps_.adopt(guard::kHostProcessName, *launched);
  logLaunch(guard::kHostProcessName, *launched);
}

void JMProcessHelper::cleanDovaRoomsSavedState() {
  LOG_INFO_LINE << "[JMProcessHelper cleanDovaRoomsSavedState]";
  const std::string& path = env_.savedStateFolder;
  LOG_INFO_LINE << "[JMProcessHelper cleanDovaRoomsSavedState], strPath = " << path;
  if (path.empty()) return;
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(path, ec);
  const bool exists = std::filesystem::exists(status);
  const bool isDir = std::filesystem::is_directory(status);
  LOG_INFO_LINE << "[JMProcessHelper cleanDovaRoomsSavedState], isExist = " << exists << ", isDir = " << isDir;
  if (!exists || !isDir) return;
  std::filesystem::remove_all(path, ec);
  LOG_INFO_LINE << "[JMProcessHelper cleanDovaRoomsSavedState], result = " << !ec;
  if (ec) {
    LOG_INFO_LINE << "[JMProcessHelper cleanDovaRoomsSavedState], error = " << ec.message();
  }
}

int JMProcessHelper::getRunningViroDizazareInstanceCount() {
  const int count = static_cast<int>(roomCopies().size());
  LOG_INFO_LINE << "[JMProcessHelper getRunningViroDizazareInstanceCount], count = " << count;
  return count;
}

pid_t JMProcessHelper::getRunningViroDizazareProcessID() {
  auto ids = roomCopies();
  LOG_INFO_LINE << "[JMProcessHelper getRunningViroDizazareProcessID], count = " << ids.size();
  if (ids.size() != 1) return 0;
  LOG_INFO_LINE << "[JMProcessHelper getRunningViroDizazareProcessID], pid = " << ids.front();
  return ids.front();
}

pid_t JMProcessHelper::getRunningDirazarProcessID() {
  auto ids = runningCopies(env_, guard::kScreenShareProcessName);
  LOG_INFO_LINE << "[JMProcessHelper getRunningDirazarProcessID], count = " << ids.size();
  const pid_t pid = ids.empty() ? 0 : ids.front();
  LOG_INFO_LINE << "[JMProcessHelper getRunningDirazarProcessID], pid = " << pid;
  return pid;
}

void JMProcessHelper::killProcess(pid_t pid, int signal, const char* operation) {
  auto argv = platform::sys::toolCommand("kill", {"-" + std::to_string(signal), std::to_string(pid)});
  LOG_INFO_LINE << "[JMProcessHelper " << operation << "], strCmd = " << platform::sys::describeCommand(argv);
  // A failed kill is not retried: the process is gone or not ours.
  env_.runner.run(argv);
}

void JMProcessHelper::killRunningViroDizazare() {
  LOG_INFO_LINE << "[JMProcessHelper killRunningViroDizazare]";
  const pid_t pid = getRunningViroDizazareProcessID();
  if (pid > 0) killProcess(pid, 9, "killRunningViroDizazare");
}

void JMProcessHelper::killRunningDirazar() {
  LOG_INFO_LINE << "[JMProcessHelper killRunningDirazar]";
  const pid_t pid = getRunningDirazarProcessID();
  if (pid > 0) killProcess(pid, 9, "killRunningDirazar");
}

void JMProcessHelper::onHelperWillLeave() {
  LOG_INFO_LINE << "[JMProcessHelper onHelperWillLeave]";
  // The room and its receiver belong to the guard that guards the room.
  if (standingDown_) return;
  // A guard that leaves as one of two copies quit leaves the other running.
  if (quitKillsTheRoom_) killRunningViroDizazare();
  killRunningDirazar();
}

std::vector<pid_t> JMProcessHelper::getRunningProcessIDs(bool ownCompanionsOnly) {
  LOG_INFO_LINE << "[JMProcessHelper getRunningProcessIDs]";
  LOG_INFO_LINE << "[JMProcessHelper getRunningProcessIDs], currentPID = " << env_.selfPid;
  std::vector<pid_t> ids;
  const auto copies = roomCopies();
  for (const auto& name : env_.restartFamily) {
    std::vector<pid_t> running;
    if (name == guard::kHostProcessName) {
      running = copies;
    } else if (ownCompanionsOnly) {
      // A room below a root is restarted alone, beside other rooms of the user's session: only the
      // companions its own copies started end, never another room's.
      for (pid_t copy : copies) {
        auto query = queryFor(env_, name);
        query.parent = copy;
        const auto children = env_.processes.find(query);
        running.insert(running.end(), children.begin(), children.end());
      }
    } else {
      running = env_.processes.find(queryFor(env_, name));
    }
    for (pid_t pid : running) {
      if (pid <= 0 || pid == env_.selfPid || std::find(ids.begin(), ids.end(), pid) != ids.end()) continue;
      ids.push_back(pid);
    }
  }
  LOG_INFO_LINE << "[JMProcessHelper getRunningProcessIDs], count = " << ids.size();
  return ids;
}

void JMProcessHelper::performRestartingAction() {
  LOG_INFO_LINE << "[JMProcessHelper performRestartingAction]";
  // The room's own programs get SIGTERM and a grace period to save their state, then SIGKILL; no
  // other process of the session (nor of another user) is touched.
  auto family = getRunningProcessIDs(restartingTrialRoom_);
  for (pid_t pid : family) killProcess(pid, 15, "killRunningProcesses");
  restart_ = platform::mainQueue().scheduleAfter(env_.restartGrace,
                                                 [this, family = std::move(family)] { finishRestart(family); });
}

void JMProcessHelper::finishRestart(std::vector<pid_t> family) {
  const auto stillRunning = getRunningProcessIDs();
  for (pid_t pid : family) {
    if (std::find(stillRunning.begin(), stillRunning.end(), pid) != stillRunning.end()) {
      killProcess(pid, 9, "killRunningProcesses");
    }
  }
  cleanDovaRoomsSavedState();
  // A room run below a root of its own is a trial beside the machine's own life: the computer is not
  // restarted for it; its room application starts again as the computer's restart would start it.
  if (restartingTrialRoom_) {
    LOG_INFO_LINE << "[JMProcessHelper sendAppleEventToSystemProcess], the room runs below " << roomRoot_
                  << ": the computer is not restarted, the room application starts again";
    restartingTrialRoom_ = false;
    launchViroDizazare();
    startGuarding();
    return;
  }
  auto argv = platform::sys::toolCommand("shutdown", {"-r", "now"});
  LOG_INFO_LINE << "[JMProcessHelper sendAppleEventToSystemProcess], EventToSend = "
                << platform::sys::describeCommand(argv);
  const auto result = env_.runner.run(argv);
  LOG_INFO_LINE << "[JMProcessHelper onNotificationRestartOS], error = " << result.status;
  // The applications are gone already; the guard ends whether or not the restart was accepted.
  if (env_.terminate) env_.terminate();
}

void JMProcessHelper::onNotificationStopGuarding() {
  LOG_INFO_LINE << "[JMProcessHelper onNotificationStopGuarding]";
  // Two copies mean a hand-over between copies is under way: guarding goes on.
  if (getRunningViroDizazareInstanceCount() >= 2) return;
  // The room application this guard leaves goes with it (SIGKILL) and nothing starts it again; said
  // before the kill, so that whoever watches the room does not take its end for a crash.
  if (const pid_t room = getRunningViroDizazareProcessID(); room > 0) {
    LOG_INFO_LINE << "[JMProcessHelper onNotificationStopGuarding], " << guard::kStopGuardingEndsTheRoom << room;
  }
  cleanup();
  if (env_.terminate) env_.terminate();
}

void JMProcessHelper::onNotificationFastRecovery() {
  LOG_INFO_LINE << "[JMProcessHelper onNotificationFastRecovery]";
  isFastRecoveryRequired_ = true;
}

void JMProcessHelper::onNotificationRestartOS() {
  LOG_INFO_LINE << "[JMProcessHelper onNotificationRestartOS]";
  if (roomRoot_.empty()) {
    cleanup();
  } else {
    // A trial room below a root is started again rather than the computer: its guard stays, and
    // only stops watching while it ends the room's programs itself (their quitting is part of it).
    restartingTrialRoom_ = true;
    relaunches_.clear();
    stopGuarding();
  }
  performRestartingAction();
}

void JMProcessHelper::onRoomQuitting() {
  LOG_INFO_LINE << "[JMProcessHelper onRoomQuitting], _isFastRecoveryRequired = " << isFastRecoveryRequired_;
  if (restartingTrialRoom_) return;  // the room quits because this guard restarts it
  roomQuitting_ = true;
  // The room says so before it ends, but on a busy machine the watch's turn that sees it gone can run
  // before the turn that takes its word: the relaunch the watch scheduled then gives way to the word.
  // A relaunch of a fast recovery stays, as it would have had the word come first.
  std::erase_if(relaunches_, [](const platform::TimerHandle& h) { return !h.active(); });
  if (!relaunches_.empty() && !relaunchIsFastRecovery_ && !quitting() && getRunningViroDizazareInstanceCount() == 0) {
    quitAfterTheRoomQuitByItself();
  }
}

void JMProcessHelper::quitAfterTheRoomQuitByItself() {
  // The room application ended by itself (it said so): nothing to start again.
  LOG_INFO_LINE << "[JMProcessHelper appTerminated], the room application quit by itself; the guard quits";
  cleanup();
  cleanDovaRoomsSavedState();
  if (env_.terminate) env_.terminate();
}

void JMProcessHelper::onNotificationJRRequestQuit(pid_t poster) {
  LOG_INFO_LINE << "[JMProcessHelper onNotificationJRRequestQuit], _isFastRecoveryRequired = "
                << isFastRecoveryRequired_;
  if (restartingTrialRoom_) return;  // the room quits because this guard restarts it
  // The room application is quitting for a fast recovery: it is to be started again, not left down.
  if (isFastRecoveryRequired_ || quitting()) return;
  // Only a room that runs as one copy is killed should it outstay its time: beside another copy of
  // the room, the one that quits goes by itself and the other is left running, also as the guard ends.
  // The one copy still running is left too when it is not the one that asked (the one that did has
  // ended before the notice was read).
  const pid_t single = getRunningViroDizazareProcessID();
  quitKillsTheRoom_ = single > 0 && (poster <= 0 || single == poster);
  cleanup();
  // The room application that asked is tearing itself down: it gets the time to finish (and to end
  // with its own status) before it is killed. It is looked for at the watch's pace.
  quitWaited_ = {};
  quitWait_ = platform::mainQueue().scheduleRepeating(env_.pollInterval, env_.pollInterval, env_.pollInterval / 4, [this] {
    quitWaited_ += env_.pollInterval;
    if (getRunningViroDizazareInstanceCount() == 0 || quitWaited_ >= env_.quitGrace) finishQuit();
  });
}

void JMProcessHelper::finishQuit() {
  quitWait_.cancel();
  if (quitKillsTheRoom_) killRunningViroDizazare();
  killRunningDirazar();
  cleanDovaRoomsSavedState();
  if (env_.terminate) env_.terminate();
}
