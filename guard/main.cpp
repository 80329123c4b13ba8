// ZeduzadRoomsHelper: the guard that starts the room application again when it ends while no
// privileged daemon watches it. The room module starts it; the daemon ends it with SIGKILL once its
// own link is verified.
//
//   ZeduzadRoomsHelper [--help] [--host EXECUTABLE] [--room-pid PID] [--screen-share EXECUTABLE]
//                      [--relaunch-delay SECONDS] [--quit-grace SECONDS]
//
// The room application is the ViroDizazare beside the guard unless --host names another; only
// processes of that executable count as the room application. The guard watches the one that started
// it (or the one --room-pid names), the copies it starts in its place and any other copy with the
// same --root (or none), never another room run from the same installation. It is started again with the
// arguments the copy that ended ran with. While it guards a room it holds that room's guard lock
// (platform/system/room_guard_lock.h), by which the room module knows not to start another; a guard
// that finds the lock held leaves at once and touches nothing. The screen-share receiver is found by name unless
// --screen-share names its executable. --relaunch-delay replaces the 8 s wait before a relaunch
// (tests of the real program); --quit-grace replaces the 10 s a room application that asked its
// companions to quit has to end by itself (tests of the real program on a slowed build). SIGTERM
// only wakes the main queue, which runs the clean-up and exits with status 0. SIGUSR1 from the room
// application says it is ending in order for good (its own time is up, a person quit it, SIGTERM):
// once it has ended the guard quits instead of starting it again (also without a session bus).

#include <unistd.h>

#include <asio.hpp>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <limits>
#include <optional>

#include "guard/app_delegate.h"
#include "guard/guard_environment.h"
#include "platform/commonkit/file_name.h"
#include "platform/commonkit/logging.h"
#include "platform/distnotify/distributed_notification_center.h"
#include "platform/foundation/files.h"
#include "platform/foundation/log_folder.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/process_signals.h"
#include "platform/foundation/task.h"
#include "platform/foundation/workspace.h"
#include "platform/system/path_resolver.h"
#include "platform/system/process_lookup.h"
#include "platform/system/room_guard_lock.h"
#include "platform/system/task_command_runner.h"

namespace {

const char* const kUsage =
    "usage: ZeduzadRoomsHelper [--help] [--host EXECUTABLE] [--room-pid PID] [--screen-share EXECUTABLE]\n"
    "                          [--relaunch-delay SECONDS] [--quit-grace SECONDS]\n"
    "The guard: starts the room application again, with the arguments it ran with, 8 s after it ends\n"
    "(1 s after a fast-recovery notice) while no daemon watches it. The room module starts it from beside\n"
    "the host; the daemon ends it once its link to the room is verified. It quits with the room when the\n"
    "room asks its companions to quit, on its stop-guarding notice, or on SIGTERM (which also ends the\n"
    "room application). It logs to ZeduzadRoomsHelper.log in $ROOM_LOG_DIR.\n"
    "  --host EXECUTABLE           the room application to guard (default: ViroDizazare beside the guard)\n"
    "  --room-pid PID              the room application's process (default: the one that started the guard)\n"
    "  --screen-share EXECUTABLE   the screen-share receiver's executable (default: found by name)\n"
    "  --relaunch-delay SECONDS    the wait before a relaunch, 0 to 3600 (default 8)\n"
    "  --quit-grace SECONDS        how long a quitting room application has to end, 0 to 3600 (default 10)\n"
    "  --help                      print this text and exit\n";

}  // namespace

int main(int argc, char** argv) {
  std::string host = platform::Workspace::privateFrameworksPath() + "/ViroDizazare";
  std::string screenShare;
  std::optional<double> relaunchSeconds;
  std::optional<double> quitGraceSeconds;
  pid_t roomPid = platform::Task::launcherPid();
  for (int i = 1; i < argc; ++i) {
    // The room module starts the guard with one empty argument.
    if (argv[i][0] == '\0') continue;
    if (std::strcmp(argv[i], "--host") == 0 && i + 1 < argc) {
      host = argv[++i];
    } else if (std::strcmp(argv[i], "--room-pid") == 0 && i + 1 < argc) {
      char* end = nullptr;
      const long pid = std::strtol(argv[++i], &end, 10);
      if (!end || *end || pid <= 0 || pid > std::numeric_limits<pid_t>::max()) {
        std::cerr << "ZeduzadRoomsHelper: --room-pid takes a process id\n";
        return 2;
      }
      roomPid = static_cast<pid_t>(pid);
    } else if (std::strcmp(argv[i], "--screen-share") == 0 && i + 1 < argc) {
      screenShare = argv[++i];
    } else if ((std::strcmp(argv[i], "--relaunch-delay") == 0 || std::strcmp(argv[i], "--quit-grace") == 0) &&
               i + 1 < argc) {
      const char* option = argv[i];
      char* end = nullptr;
      const double seconds = std::strtod(argv[++i], &end);
      if (!end || *end || !(seconds >= 0 && seconds <= 3600)) {
        std::cerr << "ZeduzadRoomsHelper: " << option << " takes 0 to 3600 seconds\n";
        return 2;
      }
      (std::strcmp(option, "--quit-grace") == 0 ? quitGraceSeconds : relaunchSeconds) = seconds;
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::cout << kUsage;
      return 0;
    } else {
      std::cerr << "ZeduzadRoomsHelper: unknown argument: " << argv[i] << "\n" << kUsage;
      return 2;
    }
  }

  auto& queue = platform::mainQueue();
  asio::signal_set& signals = platform::processSignals({SIGTERM, guard::kRoomQuittingSignal});
  logging::InitProcessLog(platform::processLogFolder(), Kit::CFileName::GuardLogSet(), false);

  platform::sys::TaskCommandRunner runner(platform::Workspace::privateFrameworksPath() + "/tools");
  platform::sys::ProcProcessLookup processes;
  guard::GuardEnvironment env(runner, processes);
  env.uid = ::getuid();
  env.selfPid = ::getpid();
  env.hostExecutable = host;
  env.roomPid = roomPid;
  env.session = ::getsid(0);
  env.screenShareExecutable = screenShare;
  env.savedStateFolder = guard::savedStateFolder(platform::sys::PathResolver::shared(), platform::homeFolder());
  if (relaunchSeconds) {
    env.relaunchDelay = std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(*relaunchSeconds));
  }
  if (quitGraceSeconds) {
    env.quitGrace = std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(*quitGraceSeconds));
  }
  // The room application comes back as it ran: its options name its scenario, folders and ports.
  env.argumentsOf = [](pid_t pid) { return platform::sys::processArguments(pid); };
  env.launch = [](const std::string& path, const std::vector<std::string>& args) {
    return platform::Task::launch(path, args);
  };
  env.terminate = [&queue] { queue.stop(); };
  // The room module starts no guard for a room whose guard holds this lock; it goes when the guard
  // ends, however it ends.
  std::optional<platform::sys::RoomGuardLock> roomLock;
  env.holdRoom = [&roomLock](const std::string& root) {
    roomLock = platform::sys::RoomGuardLock::take(root, ::getuid());
    using Outcome = platform::sys::RoomGuardLock::Outcome;
    if (roomLock->outcome() == Outcome::kUnavailable) {
      LOG_WARNING_LINE << "[ViroDizazareHelper] the room's guard lock " << roomLock->path()
                       << " cannot be taken: " << roomLock->error();
    }
    return roomLock->outcome() != Outcome::kHeldByAnother;
  };

  AppDelegate delegate;
  std::function<void()> waitForSignal = [&] {
    signals.async_wait([&](const asio::error_code& ec, int signal) {
      if (ec) return;
      if (delegate.processSignal(signal)) {
        logging::CloseProcessLog();
        ::_exit(0);
      }
      waitForSignal();
    });
  };
  waitForSignal();

  delegate.applicationDidFinishLaunching(std::move(env), &platform::DistributedNotificationCenter::defaultCenter());
  queue.run();
  delegate.applicationShouldTerminate();
  delegate.applicationWillTerminate();
  logging::CloseProcessLog();
  return 0;
}
