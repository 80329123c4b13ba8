// ZeduzadRoomsDaemon: the room's privileged daemon. See daemon_options.h for its command line.

#include <limits.h>
#include <unistd.h>

#include <asio.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "daemon/cache_dump_log_helper.h"
#include "daemon/daemon_core.h"
#include "daemon/daemon_options.h"
#include "daemon/remote_listener.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/main_queue.h"
#include "platform/system/daemon_paths.h"
#include "platform/system/path_resolver.h"
#include "platform/system/process_lookup.h"
#include "platform/system/recording_command_runner.h"
#include "platform/system/sleeper.h"
#include "platform/system/task_command_runner.h"

namespace {

namespace sys = platform::sys;

std::string executableFolder() {
  char path[PATH_MAX] = {};
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  return std::filesystem::path(std::string(path, static_cast<size_t>(n))).parent_path().string();
}

}  // namespace

constexpr const char* kUsage =
    "usage: ZeduzadRoomsDaemon [--port N] [--root DIR] [--app-path PATH] [--app-name NAME] [--tools DIR]\n"
    "                          [--keyring FILE] [--audio-service NAME] [--dry-run] [--foreground]\n"
    "  --port N        loopback port (default 9096; 0 picks a free one and writes it to the port file)\n"
    "  --root DIR      keep every file the daemon reads or writes below DIR\n"
    "  --keyring FILE  the keyring that update packages must be signed with (no keyring: no updates)\n"
    "  --dry-run       log the commands it would run instead of running them\n";

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  std::string error;
  auto options = roomd::parseDaemonOptions(argc, argv, &error);
  if (!options) {
    std::fprintf(stderr, "ZeduzadRoomsDaemon: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  // Programs run as root are found on a fixed path only.
  ::setenv("PATH", sys::TaskCommandRunner::kSearchPath, 1);

  sys::PathResolver& paths = sys::PathResolver::shared();
  paths.setRoot(options->root);

  // Keep one old copy of the log, then open it.
  std::vector<std::string> rotation;
  roomd::rotateDaemonLog(paths.resolve(sys::kDaemonLogFile), paths.resolve(sys::kDaemonOldLogFile), &rotation);
  const std::filesystem::path logFile = paths.resolve(sys::kDaemonLogFile);
  logging::InitProcessLog(logFile.parent_path().string(), logFile.stem().string(), options->foreground);
  LOG_INFO_LINE << "Enter Daemon! ...";
  LOG_INFO_LINE << "Client version is " << roomd::kDaemonVersion;
  for (const auto& line : rotation) LOG_INFO_LINE << line;

  // Signals only wake the main queue; the work happens there.
  asio::signal_set signals(platform::mainQueue().io(), SIGTERM, SIGINT, SIGPIPE);
  bool terminated = false;
  std::function<void()> waitForSignal = [&] {
    signals.async_wait([&](const asio::error_code& ec, int signal) {
      if (ec) return;
      LOG_INFO_LINE << "DovaRoomsDaemon, receive signal " << signal;
      if (signal == SIGPIPE) {
        waitForSignal();
        return;
      }
      LOG_INFO_LINE << "Exit Daemon! ...";
      terminated = true;
      platform::mainQueue().stop();
    });
  };
  waitForSignal();

  if (::geteuid() != 0) {
    LOG_ERROR_LINE << "Return directly because daemon doesn't have root privilege";
    return -1;
  }

  sys::RealSleeper sleeper;
  sys::ProcProcessLookup processes;
  std::unique_ptr<sys::CommandRunner> runner;
  if (options->dryRun) {
    runner = std::make_unique<sys::RecordingCommandRunner>(true);
  } else {
    runner = std::make_unique<sys::TaskCommandRunner>(options->toolsFolder.empty() ? executableFolder() + "/tools"
                                                                                   : options->toolsFolder);
  }
  roomd::DaemonEnvironment env;
  env.runner = runner.get();
  env.sleeper = &sleeper;
  env.processes = &processes;
  env.paths = &paths;
  env.settings.appPath = options->appPath;
  env.settings.appName = options->appName;
  env.settings.toolsFolder = options->toolsFolder.empty() ? executableFolder() + "/tools" : options->toolsFolder;
  env.settings.packageKeyring = options->keyring;
  env.settings.audioServiceName = options->audioService;
  LOG_INFO_LINE << "ZeduzadRoomsDaemon, port = " << options->port << ", root = " << options->root
                << ", appPath = " << options->appPath << ", appName = " << options->appName
                << ", dryRun = " << options->dryRun;

  roomd::DaemonCore core(env, options->port);
  if (!core.start()) {
    LOG_ERROR_LINE << "Daemon Listen falied";
    sleeper.sleepFor(std::chrono::seconds(60));
    core.cleanup();
    return -1;
  }
  platform::mainQueue().run();
  core.cleanup();
  if (!terminated) {
    LOG_INFO_LINE << "Leave Daemon! ...";
  }
  return 0;
}
