#pragma once

// Reading the daemon's port file. The daemon writes it only when it had to listen on a port the
// system chose, into its runtime folder under /run (platform/system/daemon_paths.h, through the path
// resolver). Its content is taken only when that folder is a real folder (not a symbolic link) owned
// by root and writable by nobody else, and the file is a regular file (no symbolic link, one link)
// owned by root that holds a decimal port number from 1 to 65535 and nothing else but surrounding
// white space; anything else is refused, and the client connects to the usual port.

#include <sys/types.h>
#include <string>

namespace room {

struct DaemonPortFileReading {
  enum class Status {
    kMissing,     // no file: the daemon listens on its usual port
    kPort,        // port holds the number, in decimal
    kUnreadable,  // could not be opened or read (reason says why)
    kRefused,     // exists but is not trusted or holds no port number (reason says why)
  };
  Status status = Status::kMissing;
  std::string port;
  std::string reason;
};

// `trustedOwner` is the uid that must own the folder and the file: root, except in tests that cannot
// create files owned by root.
DaemonPortFileReading readDaemonPortFile(const std::string& path, uid_t trustedOwner = 0);

}  // namespace room
