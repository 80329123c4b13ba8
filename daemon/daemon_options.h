#pragma once

// The daemon's command line.
//
//   ZeduzadRoomsDaemon [--port N] [--root DIR] [--app-path PATH] [--app-name NAME] [--tools DIR]
//                      [--keyring FILE] [--audio-service NAME] [--dry-run] [--foreground]
//
//   --port N          port to listen on (default 9096; 0 = a free port chosen by the system, which is
//                     then written to the port file)
//   --root DIR        keep every macOS path (/Library, /tmp, /etc, home folders, /run) below DIR
//   --app-path PATH   the room application (folder or executable; default "/Applications/Zeduzad Rooms.app")
//   --app-name NAME   its process name (default ViroDizazare)
//   --tools DIR       folder of the shipped scripts (default: "tools" beside the executable)
//   --keyring FILE    gpgv keyring with the key that signs update packages (no default: updates refused)
//   --audio-service NAME  process restarted by the kill-core-audio request (default pipewire)
//   --dry-run         log every command instead of running it (nothing is killed, started or rebooted)
//   --foreground      also write the log to standard error

#include <optional>
#include <string>

namespace roomd {

struct DaemonOptions {
  std::string port = "9096";
  std::string root;
  std::string appPath;
  std::string appName = "ViroDizazare";
  std::string toolsFolder;
  std::string keyring;
  std::string audioService = "pipewire";
  bool dryRun = false;
  bool foreground = false;
};

// Parses argv; nullopt (with *error set) for an unknown option, a missing value or a bad port.
std::optional<DaemonOptions> parseDaemonOptions(int argc, const char* const* argv, std::string* error);

}  // namespace roomd
