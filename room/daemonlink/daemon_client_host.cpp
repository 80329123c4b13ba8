#include "room/daemonlink/daemon_client_host.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "platform/foundation/files.h"

namespace room {

std::string JRDaemonClientHost::loginUserName() const {
  // The password database's name for the effective user, as the daemon looks it up.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name) {
    return found->pw_name;
  }
  return "";
}

std::string JRDaemonClientHost::userHomeFolder() const { return platform::homeFolder(); }

int32_t JRDaemonClientHost::processId() const { return static_cast<int32_t>(::getpid()); }

}  // namespace room
