#pragma once

// The daemon's command line and configuration file.
//
//   ZeduzadRoomsDaemon [--config FILE] [--port N] [--root DIR] [--room-user NAME] [--app-path PATH]
//                      [--app-name NAME] [--tools DIR] [--keyring FILE] [--audio-service NAME]
//                      [--dry-run] [--foreground]
//
//   --config FILE     the configuration file (default /etc/zeduzad-rooms/daemon.conf, below --root)
//   --port N          port to listen on (default 9096; 0 = a free port chosen by the system, which is
//                     then written to the port file)
//   --root DIR        keep every macOS path (/Library, /tmp, /etc, home folders, /run) below DIR
//   --room-user NAME  the account the room runs as: besides root, the only account that may verify
//                     (default: the user of the active session on seat0)
//   --app-path PATH   the room application (folder or executable; default "/Applications/Zeduzad Rooms.app");
//                     only its executable may verify for the room's account
//   --app-name NAME   its process name (default ViroDizazare)
//   --tools DIR       folder of the shipped scripts (default: "tools" beside the executable)
//   --keyring FILE    gpgv keyring with the key that signs update packages (default: the pinned keyring's one place,
//                     /etc/zeduzad-rooms/update-keyring.gpg; missing: updates refused)
//   --audio-service NAME  process restarted by the kill-core-audio request (default pipewire)
//   --dry-run         log every command instead of running it (nothing is killed, started or rebooted)
//   --watchdog-scale F  the watchdog's 30, 60 and 120 s times 0 < F <= 1 (tests of the real daemon)
//   --foreground      also write the log to standard error
//
// The configuration file holds the same settings, one "key = value" a line ("room-user",
// "app-path", "app-name", "tools", "keyring", "audio-service"); "#" starts a comment. The command
// line wins over the file. The file must be a root-owned regular file that no one else may write.

#include <string>

#include "platform/foundation/result.h"

namespace roomd {

struct DaemonOptions {
  std::string config;
  std::string port = "9096";
  std::string root;
  std::string roomUser;
  std::string appPath;
  std::string appName = "ViroDizazare";
  std::string toolsFolder;
  std::string keyring;
  std::string audioService = "pipewire";
  bool dryRun = false;
  double watchdogScale = 1.0;
  bool foreground = false;
};

// Parses argv over `base` (the settings of the configuration file); refused, with the reason, for
// an unknown option, a missing value, a bad port, a relative path or a bad name.
platform::Result<DaemonOptions> parseDaemonOptions(int argc, const char* const* argv, DaemonOptions base = {});

// Reads the settings of a configuration file's text over `base`; refused, with the reason naming the
// line, for a line that is not "key = value" with a known key.
platform::Result<DaemonOptions> parseDaemonConfig(const std::string& text, DaemonOptions base = {});

// The value of --config in argv, or "" when it is not given.
std::string configOption(int argc, const char* const* argv);

}  // namespace roomd
