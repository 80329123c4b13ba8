#pragma once

#include <string>

namespace platform {

// Application bundles and the running executable, the way the room sees them.
//
// An application bundle "Name.app" stands for the executable "Name" in the bundle's folder, so
// "<dir>/ZeduzadRoomsHelper.app" runs "<dir>/ZeduzadRoomsHelper".
class Workspace {
 public:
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
