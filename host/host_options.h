#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct HostOptions {
  std::string scenarioPath;       // empty: the embedded demo scenario
  std::string modulePath;         // empty: libRoomPanelUI.so beside the executable
  std::string logFolder;          // empty: $ROOM_LOG_DIR or ~/.local/state/zeduzad-rooms/logs
  bool help = false;              // --help: print the usage and exit
  bool foreground = false;        // also log to standard error
  double runSeconds = 0;          // > 0: shut down by itself after this long
  bool dumpScreens = false;       // print every window once start-up has settled, then shut down
  std::string dumpScreensFolder;  // with dumpScreens: also write display-N.png of every display here
  std::string screensFolder;      // SIGUSR1 also writes display-N.png of every display here
  // The machine's own services, replaced for tests and benchmarks so a test room never reaches them:
  // empty: the real places; else every system path, and the settings unless $ROOM_DEFAULTS_DIR names
  // a folder, lie below this folder
  std::string pathRoot;
  int daemonPort = 0;    // 0: the daemon's usual port; else the loopback port the room dials
  // The room's controller listener port (0: a port the system chooses); unset: the room's own 9091.
  std::optional<uint16_t> controllerPort;
  bool startAssistant = true;  // start ZeduzadRoomsAssistant beside the host and serve its channel
  // --input [SOCKET]: read a person's pointer and keys events from a socket; the room's own socket
  // (defaultInputPath()) unless a path is given.
  bool input = false;
  std::string inputPath;
  bool printInputPath = false;  // --input-path: print where --input listens and exit
  // --launched-to-join: the host was started by a meeting's join link in a browser, and records so
  // for the room while it runs.
  bool launchedToJoin = false;
};

// Parses the command line; nullopt with a message in *error on a bad argument.
std::optional<HostOptions> parseHostOptions(const std::vector<std::string>& args, std::string* error);

// The variable naming the folder of the settings files (the user defaults and the host's stores).
inline constexpr const char* kSettingsFolderVariable = "ROOM_DEFAULTS_DIR";

// Where the settings live under a path root when no settings folder is named: the home's
// .config/zeduzad-rooms, mapped below the root as every other home path is.
std::string settingsFolderBelowRoot(const std::string& root);

// Points the process (and the room module it loads) at the path root, its settings folder and the
// daemon port the options name; does nothing for the real ones. Called before the module is loaded.
void applyServiceOptions(const HostOptions& options);

// The room's own live input socket: "input" in the room's channel folder, which follows --root and is
// kept short enough for a socket whatever the root. Valid once applyServiceOptions has run.
std::string defaultInputPath();

// Where the options have the live input listen: the path given, else the room's own.
std::string inputPathOf(const HostOptions& options);

std::string hostUsage();

}  // namespace host
