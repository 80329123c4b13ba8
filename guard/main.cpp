// ZeduzadRoomsHelper: the guard that starts the room application again when it ends while no
// privileged daemon watches it. The room module starts it; the daemon ends it with SIGKILL once its
// own link is verified.
//
//   ZeduzadRoomsHelper [--host EXECUTABLE] [--screen-share EXECUTABLE] [--relaunch-delay SECONDS]
//
// The room application is the ViroDizazare beside the guard unless --host names another; only
// processes of that executable count as the room application. It is started again with the
// arguments the copy that ended ran with. The screen-share receiver is found by name unless
// --screen-share names its executable. --relaunch-delay replaces the 8 s wait before a relaunch
// (tests of the real program). SIGTERM only wakes the main queue, which runs the clean-up and exits
// with status 0.

#include <unistd.h>

#include <asio.hpp>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <optional>

#include "guard/app_delegate.h"
#include "guard/guard_environment.h"
#include "platform/commonkit/logging.h"
#include "platform/distnotify/distributed_notification_center.h"
#include "platform/foundation/files.h"
#include "platform/foundation/log_folder.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/task.h"
#include "platform/foundation/workspace.h"
#include "platform/system/path_resolver.h"
#include "platform/system/process_lookup.h"
#include "platform/system/task_command_runner.h"

int main(int argc, char** argv) {
  std::string host = platform::Workspace::privateFrameworksPath() + "/ViroDizazare";
  std::string screenShare;
  std::optional<double> relaunchSeconds;
  for (int i = 1; i < argc; ++i) {
    // The room module starts the guard with one empty argument.
    if (argv[i][0] == '\0') continue;
    if (std::strcmp(argv[i], "--host") == 0 && i + 1 < argc) {
      host = argv[++i];
    } else if (std::strcmp(argv[i], "--screen-share") == 0 && i + 1 < argc) {
      screenShare = argv[++i];
    } else if (std::strcmp(argv[i], "--relaunch-delay") == 0 && i + 1 < argc) {
      char* end = nullptr;
      const double seconds = std::strtod(argv[++i], &end);
      if (!end || *end || !(seconds >= 0 && seconds <= 3600)) {
        std::cerr << "ZeduzadRoomsHelper: --relaunch-delay takes 0 to 3600 seconds\n";
        return 2;
      }
      relaunchSeconds = seconds;
    } else {
      std::cerr << "usage: ZeduzadRoomsHelper [--host EXECUTABLE] [--screen-share EXECUTABLE] [--relaunch-delay SECONDS]\n";
      return 2;
    }
  }

  auto& queue = platform::mainQueue();
  asio::signal_set signals(queue.io(), SIGTERM);
  logging::InitProcessLog(platform::processLogFolder(), "ZeduzadRoomsHelper", false);

  platform::sys::TaskCommandRunner runner(platform::Workspace::privateFrameworksPath() + "/tools");
  platform::sys::ProcProcessLookup processes;
  guard::GuardEnvironment env(runner, processes);
  env.uid = ::getuid();
  env.selfPid = ::getpid();
  env.hostExecutable = host;
  env.screenShareExecutable = screenShare;
  env.savedStateFolder = guard::savedStateFolder(platform::sys::PathResolver::shared(), platform::homeFolder());
  if (relaunchSeconds) {
    env.relaunchDelay = std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(*relaunchSeconds));
  }
  // The room application comes back as it ran: its options name its scenario, folders and ports.
  env.argumentsOf = [](pid_t pid) { return platform::sys::processArguments(pid); };
  env.launch = [](const std::string& path, const std::vector<std::string>& args) {
    return platform::Task::launch(path, args).has_value();
  };
  env.terminate = [&queue] { queue.stop(); };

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
