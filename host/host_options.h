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
  bool foreground = false;        // also log to standard error
  double runSeconds = 0;          // > 0: shut down by itself after this long
  bool dumpScreens = false;       // print every window once start-up has settled, then shut down
  std::string dumpScreensFolder;  // with dumpScreens: also write display-N.png of every display here
  std::string screensFolder;      // SIGUSR1 also writes display-N.png of every display here
  // The machine's own services, replaced for tests and benchmarks so a test room never reaches them:
  std::string pathRoot;  // empty: the real places; else every system path lies below this folder
  int daemonPort = 0;    // 0: the daemon's usual port; else the loopback port the room dials
  // The room's controller listener port (0: a port the system chooses); unset: the room's own 9091.
  std::optional<uint16_t> controllerPort;
  bool startAssistant = true;  // start ZeduzadRoomsAssistant beside the host and serve its channel
};

// Parses the command line; nullopt with a message in *error on a bad argument.
std::optional<HostOptions> parseHostOptions(const std::vector<std::string>& args, std::string* error);

// Points the process (and the room module it loads) at the path root and daemon port the options
// name; does nothing for the real ones. Called before the module is loaded.
void applyServiceOptions(const HostOptions& options);

std::string hostUsage();

}  // namespace host
