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
  // The room's controller listener port (0: a port the system chooses); unset: the room's own 9091.
  std::optional<uint16_t> controllerPort;
};

// Parses the command line; nullopt with a message in *error on a bad argument.
std::optional<HostOptions> parseHostOptions(const std::vector<std::string>& args, std::string* error);

std::string hostUsage();

}  // namespace host
