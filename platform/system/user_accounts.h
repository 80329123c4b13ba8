#pragma once

// Local user accounts and their sessions, from the password database and systemd-logind's runtime
// files (read through the path resolver, so tests can lay them out in a temporary folder).

#include <sys/types.h>

#include <optional>
#include <string>

namespace platform::sys {

class PathResolver;

struct UserAccount {
  uid_t uid = 0;
  gid_t gid = 0;
  std::string name;
  std::string home;
};

// The account of a user name or id, or nullopt when the password database has none.
std::optional<UserAccount> lookupUser(const std::string& name);
std::optional<UserAccount> lookupUser(uid_t uid);

// True when the user has a login session: logind keeps /run/user/UID while the user has one.
bool userHasSession(uid_t uid, const PathResolver& paths);

// The user of the active session on the first seat (the one at the screens), from
// /run/systemd/seats/seat0 ("ACTIVE_UID=..."); nullopt when no one is logged in there.
std::optional<UserAccount> consoleUser(const PathResolver& paths);

}  // namespace platform::sys
