#pragma once

// What the daemon's objects are given instead of reaching for the operating system themselves: the
// command runner, the process lookup, the path resolver, the account directory and the room's
// settings. Production wires in the real ones; tests wire in recorders, fakes and a temporary root.
// Every wait of the daemon is a main-queue timer, so tests drive time with the manual clock.

#include <sys/types.h>

#include <string>

namespace platform::sys {
class CommandRunner;
class ProcessLookup;
class PathResolver;
class AccountDirectory;
}  // namespace platform::sys

namespace roomd {

struct DaemonSettings {
  // The room application: an application folder ("/Applications/Zeduzad Rooms.app", resolved) or an
  // executable. Empty means the default folder. Its executable is the only program that may verify
  // for the room's account.
  std::string appPath;
  // The room application's process name, as the process table shows it.
  std::string appName = "ViroDizazare";
  // The account the room runs as. Empty means the user of the active session on seat0 (the one at
  // the room's screens).
  std::string roomUser;
  // Folder of the shipped scripts (tools/).
  std::string toolsFolder;
  // Keyring (gpgv) holding the pinned key that signs update packages; empty: updates are refused.
  std::string packageKeyring;
  // Process name of the system audio service restarted by the kill-core-audio request.
  std::string audioServiceName = "pipewire";
  // The watchdog's times (30 s warning, 60 s freeze sample, 120 s kill) are multiplied by this; only
  // tests of the real daemon shorten them.
  double watchdogScale = 1.0;
  // Owner of the records, folders and the room application the daemon trusts (root; tests that
  // cannot be root change it).
  uid_t trustedOwner = 0;
  // Whether the room's restart of the computer restarts the computer. The installed daemon's does; a
  // daemon kept below a root (--root: a trial room's, beside the machine's own life) never restarts
  // the machine: it ends the room's programs and starts the room again, as the room's guard does below
  // a root. The daemon's main sets it from --root.
  bool restartsTheComputer = false;
};

struct DaemonEnvironment {
  platform::sys::CommandRunner* runner = nullptr;
  platform::sys::ProcessLookup* processes = nullptr;
  const platform::sys::PathResolver* paths = nullptr;
  const platform::sys::AccountDirectory* accounts = nullptr;
  DaemonSettings settings;
};

// The application family, by process name.
inline constexpr const char* kGuardProcess = "ZeduzadRoomsHelper";
inline constexpr const char* kScreenShareProcess = "Dirazar";
inline constexpr const char* kAssistantProcess = "ZeduzadRoomsAssistant";
inline constexpr const char* kAutomationApiProcess = "ZeduzadRoomsAutomation";
inline constexpr const char* kSignageProcess = "ZeduzadRoomsDigitalSignage";
inline constexpr const char* kLogAssistantProcess = "ZeduzadRoomsLogAssistant";

// The room application's default folder and the folder its executable lies in.
inline constexpr const char* kDefaultAppPath = "/Applications/Zeduzad Rooms.app";
inline constexpr const char* kAppExecutableFolder = "Contents/MacOS";

// The daemon's version, as it logs it.
inline constexpr const char* kDaemonVersion = "20.3.5098.0804";

}  // namespace roomd
