#pragma once

// The fixed files shared by the daemon and its client, as macOS paths for PathResolver.
//
// Everything the daemon trusts in /tmp lives in one folder owned by root and writable only by root
// (kDaemonRecordFolder); a reader trusts a file there only when the folder and the file are owned by
// root and neither is a symbolic link.

namespace platform::sys {

// The reverse-DNS prefix of the daemon's record files.
inline constexpr const char* kRecordPrefix = "us.dova.zeduzadrooms.";

// Root-owned folder (0755) holding the port file and the records that live under /tmp.
inline constexpr const char* kDaemonRecordFolder = "/tmp/us.dova.zeduzadrooms.daemon";
// Holds the listening port in decimal, no line end; present only while the daemon listens on a port
// the system chose. Written atomically (temporary file and rename) with mode 0644.
inline constexpr const char* kDaemonPortFile = "/tmp/us.dova.zeduzadrooms.daemon/us.dova.zeduzadrooms.DaemonServerPort";
inline constexpr const char* kUpdateRecord =
    "/tmp/us.dova.zeduzadrooms.daemon/us.dova.zeduzadrooms.ZeduzadRoomUpdateRecord";
inline constexpr const char* kUpdatePkgPathRecord =
    "/tmp/us.dova.zeduzadrooms.daemon/us.dova.zeduzadrooms.ZeduzadRoomUpdatePkgPathRecord";
inline constexpr const char* kUpdateMd5CheckFailedRecord =
    "/tmp/us.dova.zeduzadrooms.daemon/us.dova.zeduzadrooms.ZeduzadRoomUpdateMd5CheckFailedRecord";
inline constexpr const char* kRestartOSRecord = "/Library/us.dova.zeduzadrooms.ZeduzadRoomRestartOSRecord";

// The daemon's log and its one old copy.
inline constexpr const char* kDaemonLogFile = "/Library/Logs/ZeduzadRoomsDaemon.log";
inline constexpr const char* kDaemonOldLogFile = "/Library/Logs/ZeduzadRoomsDaemon_old.log";

// Where update packages are copied (root-owned, 0700) after their signature check and before they
// are installed, so the file installed is the file checked.
inline constexpr const char* kPackageStagingFolder = "/Library/us.dova.zeduzadrooms.daemon/packages";

}  // namespace platform::sys
