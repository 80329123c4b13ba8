/*
 * Resolves the fixed paths of the port file, the update record and the service definition through
 * the shared PathResolver, afresh on each call.
 */
#include "room/daemonlink/daemon_link_files.h"

#include "platform/system/daemon_paths.h"
#include "platform/system/path_resolver.h"

namespace room {

std::string daemonPortFilePath() {
  return platform::sys::PathResolver::shared().resolve(platform::sys::kDaemonPortFile);
}

std::string roomUpdateRecordPath() { return platform::sys::PathResolver::shared().resolve(kRoomUpdateRecord); }

std::string daemonLaunchJobPath() { return platform::sys::PathResolver::shared().resolve(kDaemonLaunchJobFile); }

}  // namespace room
