#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

// Running programs and application bundles, the way the room sees them.
//
// An application bundle "Name.app" stands for the executable "Name" in the bundle's folder, so
// "<dir>/ZeduzadRoomsHelper.app" runs "<dir>/ZeduzadRoomsHelper".
class Workspace {
 public:
  // Process ids of running programs whose executable name is `name` (full names, also beyond the
  // kernel's 15-character command name: read from /proc/PID/cmdline).
  static std::vector<pid_t> processesNamed(const std::string& name);
  // The folder of the running executable: where the host keeps its companion programs.
  static std::string privateFrameworksPath();
  // The executable that stands for a bundle path ("" when the path names no bundle).
  static std::string bundleExecutable(const std::string& bundlePath);
};

// The macOS product version the room's version checks read ("10.15.7" unless
// $ROOM_SYSTEM_VERSION overrides it): the behaviours the room picks by version are those of a
// current system.
std::string systemProductVersion();

}  // namespace platform
