#pragma once

// What the guard needs of the machine, given to it in one piece so that the program and its tests
// build the same worker: the command runner its kills go through, the process table it counts the
// room application in, the way it starts the room application, and the times it waits.
//
//   guard::GuardEnvironment env(runner, processes);
//   env.hostExecutable = "/opt/zeduzad-rooms/bin/ViroDizazare";
//   env.savedStateFolder = guard::savedStateFolder(paths, home);
//   env.roomPid = platform::Task::launcherPid();     // the room application that started the guard
//   env.session = ::getsid(0);
//   env.launch = [](const std::string& path, const std::vector<std::string>& args) {
//     return platform::Task::launch(path, args);
//   };
//   env.argumentsOf = [](pid_t pid) { return platform::sys::processArguments(pid); };
//   env.terminate = [] { platform::mainQueue().stop(); };

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/clock.h"

namespace platform::sys {
class CommandRunner;
class PathResolver;
class ProcessLookup;
}  // namespace platform::sys

namespace guard {

// The process names that stand for the applications the guard knows.
inline constexpr const char* kHostProcessName = "ViroDizazare";
inline constexpr const char* kScreenShareProcessName = "Dirazar";

// The guard's executable, which the room module starts from beside the host.
inline constexpr const char* kGuardExecutableName = "ZeduzadRoomsHelper";
// The signal by which the room application tells its guard that it is ending in order for good (the
// quit notice's twin, which needs no session bus): the guard then does not start it again.
inline constexpr int kRoomQuittingSignal = SIGUSR1;

// The notifications the guard obeys. A notice whose user information names a room application
// (platform::kNotificationPosterPid) is obeyed only by that room's guard.
inline constexpr const char* kNotiStopGuarding = "Noti_JMPStopGuardingViroDizazare";
inline constexpr const char* kNotiFastRecovery = "Noti_ViroDizazare_Fast_Recovery";
inline constexpr const char* kNotiRestartOS = "Noti_ViroDizazare_Restart_OS";
inline constexpr const char* kNotiRequestQuit = "Noti_ViroDizazare_Request_Quit";

// What the guard logs, followed by the room application's pid, as it stops guarding on the notice and
// is about to kill that room application: it is not a crash, and nothing is to start it again.
// scripts/run-room reads this very text in the guard's log to tell such an end from a crash.
inline constexpr const char* kStopGuardingEndsTheRoom = "guarding stops, the room application ends for good: pid ";

// The identifier of the host's own code, which names the folder its saved window state is kept in.
inline constexpr const char* kHostInternalIdentifier = "us.dova.ViroDizazare.RoomPanel";

struct GuardEnvironment {
  static constexpr platform::Duration kPollInterval = std::chrono::milliseconds(500);

  GuardEnvironment(platform::sys::CommandRunner& runnerToUse, platform::sys::ProcessLookup& processTable)
      : runner(runnerToUse), processes(processTable) {}

  platform::sys::CommandRunner& runner;
  platform::sys::ProcessLookup& processes;
  // Whose applications are counted and killed: the guard never touches another user's processes.
  uid_t uid = 0;
  // The room application's executable; "" leaves the room application alone after it ends. When
  // given, only processes of this executable count as the room application (a name is only a claim).
  std::string hostExecutable;
  // The room application the guard watches: the one that started it (or that it was told). Another
  // room run from the same installation by the same user is never counted, killed or started: the
  // guard keeps to this process, the copies it starts in its place, and a copy started by someone
  // else with the same root folder (--root, or none: the same room, whatever its log folder or
  // ports). 0: no room to watch.
  pid_t roomPid = 0;
  // The guard's own session, which its room's companions share: the screen-share receiver and the
  // family a computer restart ends are looked for there only. nullopt: in every session of the user.
  std::optional<pid_t> session;
  // The screen-share receiver's executable; "" finds it by name alone.
  std::string screenShareExecutable;
  // The room application's saved-state folder (already resolved), removed before each relaunch.
  std::string savedStateFolder;
  // Starts the room application with the arguments (without waiting for it): its process id, or
  // nullopt when it could not be started.
  std::function<std::optional<pid_t>(const std::string& executable, const std::vector<std::string>& args)> launch;
  // The arguments (without the program) a running process was started with; empty when unknown.
  // The room application is started again with the arguments of the copy that ended, so it comes
  // back as the same room (scenario, folders, ports), not as a room of the defaults.
  std::function<std::vector<std::string>(pid_t pid)> argumentsOf;
  // Marks the room with that root (platform::sys::roomRootOf) as guarded by this guard for as long as
  // it runs; false when another guard guards it already (this one then leaves). Unset: nothing is
  // marked.
  std::function<bool(const std::string& roomRoot)> holdRoom;
  // Ends the guard's run loop (the program then runs its normal ending).
  std::function<void()> terminate;
  // The processes a computer restart ends, by name (the room's own family of programs).
  std::vector<std::string> restartFamily = {kHostProcessName, kScreenShareProcessName, "ZeduzadRoomsAssistant",
                                            "ZeduzadRoomsLogAssistant"};
  // How often the running applications are looked at for launches and terminations.
  platform::Duration pollInterval = kPollInterval;
  // How long the family has between SIGTERM and SIGKILL when the computer restarts.
  platform::Duration restartGrace = std::chrono::seconds(5);
  // How long a room application that asked its companions to quit has to end by itself before the
  // guard kills it.
  platform::Duration quitGrace = std::chrono::seconds(10);
  // The wait before a relaunch (the wait after a fast-recovery notice stays 1 s); tests of the real
  // program shorten it.
  platform::Duration relaunchDelay = std::chrono::seconds(8);
  // This process (never killed).
  pid_t selfPid = 0;
};

// The host's saved-state folder below a home folder.
std::string savedStateFolder(const platform::sys::PathResolver& paths, const std::string& home);

}  // namespace guard
