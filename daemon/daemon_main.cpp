// ZeduzadRoomsDaemon: the room's privileged daemon. See daemon_options.h for its command line.

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <asio.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "daemon/cache_dump_log_helper.h"
#include "daemon/daemon_core.h"
#include "daemon/daemon_options.h"
#include "daemon/daemon_util_helper.h"
#include "daemon/remote_listener.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/process_signals.h"
#include "platform/system/daemon_paths.h"
#include "platform/system/dry_run_command_runner.h"
#include "platform/system/file_checks.h"
#include "platform/system/path_resolver.h"
#include "platform/system/process_lookup.h"
#include "platform/system/task_command_runner.h"
#include "platform/system/update_package.h"
#include "platform/system/user_accounts.h"

namespace {

namespace sys = platform::sys;

std::string executableFolder() {
  char path[PATH_MAX] = {};
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  return std::filesystem::path(std::string(path, static_cast<size_t>(n))).parent_path().string();
}

// The helper scripts: beside the executable in the build tree, in the installed layout beside the
// daemon's own folder (usr/lib/zeduzad-rooms/bin and usr/lib/zeduzad-rooms/tools).
std::string defaultToolsFolder() {
  const std::filesystem::path bin = executableFolder();
  std::error_code ec;
  if (std::filesystem::is_directory(bin / "tools", ec)) return (bin / "tools").string();
  if (std::filesystem::is_directory(bin.parent_path() / "tools", ec)) return (bin.parent_path() / "tools").string();
  return (bin / "tools").string();
}

}  // namespace

constexpr const char* kUsage =
    "usage: ZeduzadRoomsDaemon [--config FILE] [--port N] [--root DIR] [--room-user NAME] [--app-path PATH]\n"
    "                          [--app-name NAME] [--tools DIR] [--keyring FILE] [--audio-service NAME]\n"
    "                          [--dry-run] [--foreground] [--watchdog-scale F]\n"
    "  --config FILE     settings as \"key = value\" lines (default /etc/zeduzad-rooms/daemon.conf; keys\n"
    "                    room-user, app-path, app-name, tools, keyring, audio-service; the command line wins)\n"
    "  --port N          loopback port (default 9096; 0 picks a free one and writes it to the port file)\n"
    "  --root DIR        keep every file the daemon reads or writes below DIR\n"
    "  --room-user NAME  the room's account, the only one besides root that may verify\n"
    "                    (default: the user of the active session on seat0)\n"
    "  --app-name NAME   the room application's process name (default ViroDizazare)\n"
    "  --tools DIR       the folder of the daemon's helper scripts (default: tools beside the executable,\n"
    "                    else tools beside its folder, as installed)\n"
    "  --audio-service NAME  the sound system's process, restarted on the room's request (default pipewire)\n"
    "  --foreground      also write the log to standard error\n"
    "  --app-path PATH   the room application; only its executable may verify for the room's account\n"
    "  --keyring FILE    the keyring that update packages must be signed with\n"
    "                    (default /etc/zeduzad-rooms/update-keyring.gpg; no keyring: no updates)\n"
    "  --dry-run         log the commands that act instead of running them (checks still run,\n"
    "                    and packages are installed with dpkg --dry-run)\n"
    "  --watchdog-scale F  multiply the watchdog's 30, 60 and 120 s by 0 < F <= 1 (for tests)\n";

namespace {

// The settings of the configuration file, which must be root's and closed to everyone else; a
// missing file gives the defaults. Refused, with the reason, for a file that is there but not usable.
platform::Result<roomd::DaemonOptions> readConfig(const std::string& path) {
  using Read = platform::Result<roomd::DaemonOptions>;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return roomd::DaemonOptions{};
  auto check = sys::checkPath(path, sys::FileKind::kRegularFile, 0, 64 * 1024);
  if (!check || (st.st_mode & (S_IWGRP | S_IWOTH))) {
    return Read::failure("configuration file " + path + " refused: " + (check ? "others may write it" : check.reason));
  }
  std::string reason;
  auto text = sys::readCheckedFile(path, 0, 64 * 1024, &reason);
  if (!text) return Read::failure("configuration file " + path + ": " + reason);
  auto options = roomd::parseDaemonConfig(*text);
  if (!options) return Read::failure("configuration file " + path + ": " + options.reason());
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // The command line once for where the configuration is, then again over the configuration.
  auto options = roomd::parseDaemonOptions(argc, argv);
  if (options) {
    sys::PathResolver configPaths(options->root);
    const std::string config =
        options->config.empty() ? configPaths.resolve(sys::kDaemonConfigFile) : options->config;
    auto base = readConfig(config);
    options = base ? roomd::parseDaemonOptions(argc, argv, std::move(base).value()) : std::move(base);
  }
  if (!options) {
    std::fprintf(stderr, "ZeduzadRoomsDaemon: %s\n%s", options.reason().c_str(), kUsage);
    return 2;
  }
  // Programs run as root are found on a fixed path only.
  ::setenv("PATH", sys::TaskCommandRunner::kSearchPath, 1);

  sys::PathResolver& paths = sys::PathResolver::shared();
  paths.setRoot(options->root);

  // Keep one old copy of the log, then open it.
  std::vector<std::string> rotation;
  const std::string logPath = paths.resolve(sys::kDaemonLogFile);
  const std::string oldLogPath = paths.resolve(sys::kDaemonOldLogFile);
  roomd::rotateDaemonLog(logPath, oldLogPath, &rotation);
  const std::filesystem::path logFile = logPath;
  // The log keeps its size while the daemon runs: the sink moves it over the old copy once it
  // reaches the limit, whatever a peer makes the daemon write.
  logging::InitProcessLog(logFile.parent_path().string(), logFile.stem().string(), options->foreground,
                          roomd::daemonLogRotation(oldLogPath), roomd::kDaemonLogAccess);
  LOG_INFO_LINE << "Enter Daemon! ...";
  LOG_INFO_LINE << "Client version is " << roomd::kDaemonVersion;
  for (const auto& line : rotation) LOG_INFO_LINE << line;

  // Signals only wake the main queue; the work happens there. SIGTERM ends the daemon at once, also
  // while it waits to restart the room application.
  std::unique_ptr<roomd::DaemonCore> core;
  asio::signal_set& signals = platform::processSignals({SIGTERM, SIGINT, SIGPIPE});
  std::function<void()> waitForSignal = [&] {
    signals.async_wait([&](const asio::error_code& ec, int signal) {
      if (ec) return;
      LOG_INFO_LINE << "DovaRoomsDaemon, receive signal " << signal;
      if (signal == SIGPIPE) {
        waitForSignal();
        return;
      }
      LOG_INFO_LINE << "Exit Daemon! ...";
      if (core) core->listener().cleanup();
      // Whatever is still under way (a pause, a worker zipping logs) ends with the process; the
      // lines written so far reach the file first.
      logging::FlushProcessLog();
      std::_Exit(0);
    });
  };
  waitForSignal();

  if (::geteuid() != 0) {
    LOG_ERROR_LINE << "Return directly because daemon doesn't have root privilege";
    return -1;
  }

  sys::ProcProcessLookup processes;
  sys::SystemAccountDirectory accounts(paths);
  std::unique_ptr<sys::CommandRunner> runner;
  const std::string tools = options->toolsFolder.empty() ? defaultToolsFolder() : options->toolsFolder;
  if (options->dryRun) {
    // A trial run may answer requests for days: it keeps only the last commands it was asked for.
    runner = std::make_unique<sys::DryRunCommandRunner>(std::make_unique<sys::TaskCommandRunner>(tools),
                                                        roomd::kDryRunCommandsKept);
  } else {
    runner = std::make_unique<sys::TaskCommandRunner>(tools);
  }
  roomd::DaemonEnvironment env;
  env.runner = runner.get();
  env.processes = &processes;
  env.paths = &paths;
  env.accounts = &accounts;
  env.settings.appPath = options->appPath;
  env.settings.appName = options->appName;
  env.settings.roomUser = options->roomUser;
  env.settings.toolsFolder = tools;
  // The pinned keyring has one place, shared with the updater; --keyring only moves it (tests).
  env.settings.packageKeyring = options->keyring.empty() ? paths.resolve(sys::kUpdateKeyringFile) : options->keyring;
  env.settings.audioServiceName = options->audioService;
  env.settings.watchdogScale = options->watchdogScale;
  env.settings.restartsTheComputer = options->root.empty();
  LOG_INFO_LINE << "ZeduzadRoomsDaemon, port = " << options->port << ", root = " << options->root
                << ", roomUser = " << (options->roomUser.empty() ? "(the user at seat0)" : options->roomUser)
                << ", appPath = " << options->appPath << ", appName = " << options->appName
                << ", dryRun = " << options->dryRun;

  core = std::make_unique<roomd::DaemonCore>(env, options->port);
  int status = 0;
  platform::TimerHandle giveUp;
  if (!core->start()) {
    LOG_ERROR_LINE << "Daemon Listen falied";
    // A minute's pause before the service manager starts it again; SIGTERM still ends it at once.
    giveUp = platform::mainQueue().scheduleAfter(std::chrono::seconds(60), [&] {
      status = -1;
      platform::mainQueue().stop();
    });
  }
  platform::mainQueue().run();
  core->cleanup();
  if (status == 0) {
    LOG_INFO_LINE << "Leave Daemon! ...";
  }
  return status;
}
