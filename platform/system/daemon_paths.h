#pragma once

// The fixed files shared by the daemon and its client, as macOS paths for PathResolver.
//
// Everything the daemon trusts lives in folders that only root can create: the runtime folder under
// /run (created by the service manager, RuntimeDirectory=, and by the daemon itself when it runs
// without one) for the port file and the records that last until the computer restarts, and the
// daemon's folder under /Library (/var/lib/zeduzad-rooms) for what must outlast a restart and for
// its work. Nothing lives in /tmp, where any user could create the folder first. A reader trusts a
// file there only when the folder and the file are owned by root and neither is a symbolic link.

namespace platform::sys {

// The environment variable that gives the room module a daemon port other than the usual one. The
// module has no command line of its own: the host stand-in sets it for tests and benchmarks, so a
// test room never reaches the machine's own daemon. Only decimal digits naming 1..65535 count.
inline constexpr const char* kDaemonPortVariable = "ROOM_DAEMON_PORT";

// The reverse-DNS prefix of the daemon's record files.
inline constexpr const char* kRecordPrefix = "us.dova.zeduzadrooms.";

// Root-owned runtime folder (0755) holding the port file and the records of this boot.
inline constexpr const char* kDaemonRecordFolder = "/run/zeduzad-rooms";
// Holds the listening port in decimal, no line end; present only while the daemon listens on a port
// the system chose. Written atomically (temporary file and rename) with mode 0644.
inline constexpr const char* kDaemonPortFile = "/run/zeduzad-rooms/us.dova.zeduzadrooms.DaemonServerPort";
inline constexpr const char* kUpdateRecord = "/run/zeduzad-rooms/us.dova.zeduzadrooms.ZeduzadRoomUpdateRecord";
inline constexpr const char* kUpdatePkgPathRecord =
    "/run/zeduzad-rooms/us.dova.zeduzadrooms.ZeduzadRoomUpdatePkgPathRecord";
inline constexpr const char* kUpdateMd5CheckFailedRecord =
    "/run/zeduzad-rooms/us.dova.zeduzadrooms.ZeduzadRoomUpdateMd5CheckFailedRecord";
// Outlasts a restart of the computer, which is what it records.
inline constexpr const char* kRestartOSRecord = "/Library/us.dova.zeduzadrooms.ZeduzadRoomRestartOSRecord";

// The daemon's log and its one old copy.
inline constexpr const char* kDaemonLogFile = "/Library/Logs/ZeduzadRoomsDaemon.log";
inline constexpr const char* kDaemonOldLogFile = "/Library/Logs/ZeduzadRoomsDaemon_old.log";

// The daemon's own root-owned folder (0700) for its work: freeze samples, crash-log collections
// under way, and update packages.
inline constexpr const char* kDaemonWorkFolder = "/Library/us.dova.zeduzadrooms.daemon";
// Where update packages are copied (root-owned, 0700) after their signature check and before they
// are installed, so the file installed is the file checked.
inline constexpr const char* kPackageStagingFolder = "/Library/us.dova.zeduzadrooms.daemon/packages";

// The daemon's configuration file (key = value lines; see the daemon's --help).
inline constexpr const char* kDaemonConfigFile = "/etc/zeduzad-rooms/daemon.conf";

}  // namespace platform::sys
