#pragma once

// The guard's worker: it watches its room application and starts it again after it ends, unless
// the room runs again by then; it obeys the stop-guarding, fast-recovery, restart and quit
// notifications of its room; and when the guard leaves it kills the room application (when exactly
// one copy runs) and the screen-share receiver.
//
// "Its room" is the process it was given (GuardEnvironment::roomPid), the copies it starts in its
// place and a copy someone else starts with the same root folder (--root, or none), whatever its
// other options; another room run from the same installation by the same user (another root) is never
// counted, killed or started.
//
//   JMProcessHelper helper(env, &platform::DistributedNotificationCenter::defaultCenter());
//   helper.init();                 // registers and starts guarding
//   ...
//   helper.onHelperWillLeave();    // on the way out
//   helper.cleanup();              // cancels the pending relaunches and every registration
//
// Everything runs on the main queue. A relaunch is a delayed call owned by the worker, so cleanup()
// (or the worker's end) cancels it.

#include <sys/types.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "guard/guard_environment.h"
#include "guard/running_applications.h"
#include "platform/foundation/main_queue.h"

namespace platform {
class DistributedNotificationCenter;
struct DistributedNotification;
}  // namespace platform

class JMProcessHelper {
 public:
  // The wait before a relaunch after a fast-recovery notice (otherwise GuardEnvironment::relaunchDelay).
  static constexpr platform::Duration kFastRecoveryDelay = std::chrono::seconds(1);

  // center may be null: then no notification reaches the worker but through the on... calls.
  JMProcessHelper(guard::GuardEnvironment env, platform::DistributedNotificationCenter* center);
  ~JMProcessHelper();
  JMProcessHelper(const JMProcessHelper&) = delete;
  JMProcessHelper& operator=(const JMProcessHelper&) = delete;

  void init();
  void initNotifications();
  void startGuarding();
  void stopGuarding();
  void stopListening();
  void cleanup();

  void appLaunched(const std::string& name, pid_t pid);
  void appTerminated(const std::string& name, pid_t pid);

  void launchViroDizazare();
  void killRunningViroDizazare();
  void killRunningDirazar();
  void cleanDovaRoomsSavedState();
  void performRestartingAction();
  void onHelperWillLeave();

  int getRunningViroDizazareInstanceCount();
  pid_t getRunningViroDizazareProcessID();
  pid_t getRunningDirazarProcessID();
  // The processes a computer restart ends: the room's family of this user, without this process.
  // The room's family of programs by name; with ownCompanionsOnly, of the companions only those the
  // room's own copies started (another room of the session keeps its own).
  std::vector<pid_t> getRunningProcessIDs(bool ownCompanionsOnly = false);

  void onNotificationStopGuarding();
  void onNotificationFastRecovery();
  void onNotificationRestartOS();
  // `poster` is the process that posted the notice (0 when the notice does not say).
  void onNotificationJRRequestQuit(pid_t poster = 0);
  // The room application told the guard directly (kRoomQuittingSignal) that it is ending in order
  // for good: when it has ended, the guard quits instead of starting it again, unless a fast recovery
  // was announced. This reaches the guard also without a session bus, where the quit notice cannot.
  void onRoomQuitting();

  bool isFastRecoveryRequired() const { return isFastRecoveryRequired_; }
  // True while a quit request waits for the room application to end by itself.
  bool quitting() const { return quitWait_.active(); }
  size_t pendingRelaunches() const;
  bool guarding() const { return apps_.watching(); }
  // True when the room had a guard already, so this one leaves it alone and quits.
  bool standingDown() const { return standingDown_; }

 private:
  // The room ended after saying it quits for good: the guard cleans up and quits.
  void quitAfterTheRoomQuitByItself();
  void killProcess(pid_t pid, int signal, const char* operation);
  void rememberHostArguments(pid_t pid);
  // Every start of an application is logged, the guard's own starts of the room included.
  void logLaunch(const std::string& name, pid_t pid);
  // The running copies of this guard's room application (those of its room that ended are dropped).
  std::vector<pid_t> roomCopies();
  // Takes a running copy someone else started with the room's root folder as the room's own.
  void adoptTheRoomStartedAgain();
  // Whether a notice is for this guard: it names no room, or this guard's room.
  bool isForThisRoom(const platform::DistributedNotification& notice) const;
  void finishQuit();
  void finishRestart(std::vector<pid_t> family);

  guard::GuardEnvironment env_;
  platform::DistributedNotificationCenter* center_;
  guard::RunningApplications apps_;
  bool isFastRecoveryRequired_ = false;
  bool roomQuitting_ = false;
  // A trial room below a root is being ended to be started again in the computer's stead.
  bool restartingTrialRoom_ = false;
  // The pending relaunch answers a fast recovery (and stays when the room's word comes after it).
  bool relaunchIsFastRecovery_ = false;
  std::vector<platform::TimerHandle> relaunches_;
  platform::TimerHandle restart_;
  platform::TimerHandle quitWait_;
  platform::Duration quitWaited_{};
  // Whether the copy that asked to quit was the room's only one (see onNotificationJRRequestQuit).
  bool quitKillsTheRoom_ = true;
  // The arguments the room application is started again with: those of the copy that ended last.
  std::vector<std::string> hostArguments_;
  // The arguments of each running copy of the room, as far as they are known.
  std::map<pid_t, std::vector<std::string>> copyArguments_;
  // The folder the room keeps its files below ("" for the machine's own): its copies share it.
  std::string roomRoot_;
  // The room application's processes: the one given, and those started in its place.
  std::set<pid_t> room_;
  // Whether the room application was ever seen (its arguments are known).
  bool knowsRoom_ = false;
  // Another guard guards the room: this one guards nothing and kills nothing on its way out.
  bool standingDown_ = false;
};
