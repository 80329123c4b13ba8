#pragma once

// What the updater needs of the machine, given in one piece so that the program and its tests run
// the same pass: the command runner (kills, package tools, the signature check, the relaunch), the
// process table, the path resolver that places "/Applications", the pinned keyring and the home
// folder's "Library", and the way it waits.

#include <sys/types.h>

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

namespace updater {

// The host application's folder, as the package and "/Applications" name it.
inline constexpr const char* kApplicationFileName = "Zeduzad Rooms.app";
// The folder of the application's programs inside its folder.
inline constexpr const char* kApplicationExecutableFolder = "Contents/MacOS";
// Where the package carries the application folder (the Linux place of "/Applications").
inline constexpr const char* kPackagedApplication = "opt/zeduzad-rooms/Applications/Zeduzad Rooms.app";

// The programs ended before the installation, in this order: the guard, the screen-share receiver
// and the host application.
inline constexpr const char* kGuardProcessName = "ZeduzadRoomsHelper";
inline constexpr const char* kScreenShareProcessName = "Dirazar";
inline constexpr const char* kHostProcessName = "ViroDizazare";

struct UpdaterEnvironment {
  UpdaterEnvironment(platform::sys::CommandRunner& runnerToUse, platform::sys::ProcessLookup& processTable,
                     const platform::sys::PathResolver& resolver)
      : runner(runnerToUse), processes(processTable), paths(resolver) {}

  platform::sys::CommandRunner& runner;
  platform::sys::ProcessLookup& processes;
  const platform::sys::PathResolver& paths;
  // The command line after the program's name.
  std::vector<std::string> args;
  std::string home;
  std::string userName;
  // The folder of the shipped scripts the command runner starts (the relaunch tool among them).
  std::string toolsFolder;
  // Only this user's programs are ended, and only those of the room's session (the room that started
  // the updater and its companions share it) when given: another room run from the same installation
  // keeps running.
  uid_t uid = 0;
  std::optional<pid_t> session;
  // The folder of the programs of the room that started the updater (the folder of its room
  // application's executable): a room run from another installation than the one below the root (a
  // prefix, a build's layout) has its guard and room application there. Their copies in this folder
  // are ended as well as the installed application's, with the same user and session. Empty: none.
  std::string roomProgramsFolder;
  // Where the private copy of the package is made (a folder of the updater's own is created in it).
  std::string temporaryFolder;
  // The version of the room the package would replace (the updater's own: the room copies the
  // updater it runs with); a package older than it is refused. Empty: nothing is compared.
  std::string installedVersion;
  // Waits while the host application goes away.
  std::function<void(platform::Duration)> sleep;
};

// The whole run; answers the process's exit status (0 to 255). With "--check PACKAGE" it only runs
// the checks made before anything is ended: 0 when the package would be installed, 255 when not.
// The package and its signature are copied first into a private folder, and only that copy is
// checked and unpacked, so a package swapped after its check is never what gets installed.
int runUpdate(UpdaterEnvironment& env);

// The folder of the shipped scripts for a copy of the updater run from `programFolder`: "tools"
// beside it when that holds the relaunch tool, else the package's tools folder (through `paths`).
std::string findToolsFolder(const std::string& programFolder, const platform::sys::PathResolver& paths);

// The updater's command line, for --help.
extern const char* const kUsage;

}  // namespace updater
