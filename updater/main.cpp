// ZeduzadRoomsUpdater: installs an upgrade package of the room when no privileged daemon can.
//
//   ZeduzadRoomsUpdater PACKAGE.deb
//   ZeduzadRoomsUpdater --check PACKAGE.deb     (the checks only)
//
// It checks the package (its signature against the pinned keyring, its name, its version against the
// room it came with), that the installed application can be replaced and that the room can be
// started again; only then it ends the guard, the screen-share receiver and the room application,
// unpacks the package beside the installed application, swaps it in by rename (the old one stays on
// any failure), starts the room application again and exits with the outcome: 0 when installed and
// started, 255 when the request or the package is refused (nothing ended or changed), another status
// when the installation or the start failed. $ZEDUZAD_ROOMS_PATH_ROOT (set by a room started with
// --root) places every folder below that root.

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <thread>

#include "platform/commonkit/file_name.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/files.h"
#include "platform/foundation/log_folder.h"
#include "platform/foundation/task.h"
#include "platform/foundation/workspace.h"
#include "platform/system/path_resolver.h"
#include "platform/system/process_lookup.h"
#include "platform/system/task_command_runner.h"
#include "updater/updater_environment.h"

namespace {

std::string userName() {
  const struct passwd* pw = ::getpwuid(::getuid());
  return pw && pw->pw_name ? pw->pw_name : "";
}

// The folder of the room application that started this updater (the process that launched it, as
// its executable file tells, not as it names itself), or "" when it was started otherwise. Read
// first of all: the room quits soon after it has handed the package over.
std::string roomProgramsFolder() {
  const pid_t launcher = platform::Task::launcherPid();
  if (launcher <= 0 || platform::sys::processUid(launcher) != ::getuid()) return {};
  const std::filesystem::path executable = platform::sys::processExecutable(launcher);
  if (executable.filename() != updater::kHostProcessName) return {};
  return executable.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::cout << updater::kUsage;
    return 0;
  }
  const std::string roomPrograms = roomProgramsFolder();
  auto& paths = platform::sys::PathResolver::shared();
  // A room started below a root hands its root on: the keyring, the application and, unless the room
  // names a log folder, this program's log are the room's.
  if (const char* root = std::getenv(platform::sys::kPathRootVariable); root && *root == '/') paths.setRoot(root);
  const char* logDir = std::getenv("ROOM_LOG_DIR");
  logging::InitProcessLog(
      logDir && *logDir ? std::string(logDir) : paths.resolveInHome(platform::homeFolder(), platform::kUserLogFolder),
      Kit::CFileName::UpdaterLogSet(), false);

  // The room runs a copy of this program from its data folder, where no tools lie beside it.
  const std::string tools = updater::findToolsFolder(platform::Workspace::privateFrameworksPath(), paths);
  platform::sys::TaskCommandRunner runner(tools);
  platform::sys::ProcProcessLookup processes;
  updater::UpdaterEnvironment env(runner, processes, paths);
  env.toolsFolder = tools;
  env.args.assign(argv + std::min(argc, 1), argv + argc);
  env.home = platform::homeFolder();
  env.userName = userName();
  env.uid = ::getuid();
  env.session = ::getsid(0);
  env.roomProgramsFolder = roomPrograms;
  std::error_code ec;
  env.temporaryFolder = std::filesystem::temp_directory_path(ec).string();
  env.installedVersion = ROOM_VERSION;
  // The updater has no event loop: it is one pass that waits where it must.
  env.sleep = [](platform::Duration d) { std::this_thread::sleep_for(d); };

  const int status = updater::runUpdate(env);
  logging::CloseProcessLog();
  return status;
}
