#pragma once

// The files the daemon client touches, resolved for this system (platform::sys::PathResolver):
// the daemon's port file (in the daemon's root-owned runtime folder), the room module's own update
// record and the daemon's service definition.

#include <string>

namespace room {

// The room module's update record under /tmp. It is a different file from the daemon's update
// record; the room only deletes it at start.
inline constexpr const char* kRoomUpdateRecord = "/tmp/us.dova.zeduzadrooms.JRUpdateRecord";
// The service definition that installs the daemon as a system service: the unit the package installs
// (cmake/Packaging.cmake), which the room takes as the daemon being registered on this computer.
inline constexpr const char* kDaemonLaunchJobFile = "/lib/systemd/system/zeduzad-rooms-daemon.service";

std::string daemonPortFilePath();
std::string roomUpdateRecordPath();
std::string daemonLaunchJobPath();

}  // namespace room
