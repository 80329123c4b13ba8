/*
 * Answers who a local user is and whether they have a session, and lets a thread reach files with
 * a user's rights. Lookups by name, by uid and from the seat file all end in fromEntry, which
 * copies a password entry into a UserAccount. Session paths go through the resolver, while
 * accounts come straight from the system's password database.
 */
#include "platform/system/user_accounts.h"

#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/stat.h>

#include <charconv>
#include <filesystem>
#include <sstream>
#include <vector>

#include "platform/foundation/files.h"
#include "platform/system/path_resolver.h"

namespace platform::sys {

namespace {

// The reentrant lookups report an unknown user as success with a null result, so this null check
// is what turns one into nullopt.
std::optional<UserAccount> fromEntry(const passwd* pw) {
  if (!pw || !pw->pw_name) return std::nullopt;
  UserAccount account;
  account.uid = pw->pw_uid;
  account.gid = pw->pw_gid;
  account.name = pw->pw_name;
  account.home = pw->pw_dir ? pw->pw_dir : "";
  account.shell = pw->pw_shell ? pw->pw_shell : "";
  return account;
}

}  // namespace

std::optional<UserAccount> lookupUser(const std::string& name) {
  if (name.empty() || name.size() > 256) return std::nullopt;
  passwd entry{};
  passwd* result = nullptr;
  // The entry's strings point into this buffer, so it must live until fromEntry has copied them.
  // An entry too large for it makes the call fail and reads as no account.
  std::vector<char> buffer(16384);
  if (::getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &result) != 0) return std::nullopt;
  return fromEntry(result);
}

std::optional<UserAccount> lookupUser(uid_t uid) {
  passwd entry{};
  passwd* result = nullptr;
  std::vector<char> buffer(16384);
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &result) != 0) return std::nullopt;
  return fromEntry(result);
}

bool isSystemAccount(const UserAccount& account) {
  if (account.uid < kFirstPersonUid) return true;
  const std::string shell = std::filesystem::path(account.shell).filename().string();
  return shell == "nologin" || shell == "false";
}

// -1 is no valid id, so these calls change nothing and just answer the ids in force, which the
// destructor puts back.
FileAccessAs::FileAccessAs(uid_t uid, gid_t gid)
    : previousUid_(static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1)))),
      previousGid_(static_cast<gid_t>(::setfsgid(static_cast<gid_t>(-1)))) {
  // The group first: once the uid is the user's, changing the group may no longer be allowed.
  ::setfsgid(gid);
  ::setfsuid(uid);
  // The calls answer the previous value whether or not they worked; asking again tells.
  active_ = static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))) == uid &&
            static_cast<gid_t>(::setfsgid(static_cast<gid_t>(-1))) == gid;
}

// The uid goes back first, since the right to change the group may return only with it.
FileAccessAs::~FileAccessAs() {
  ::setfsuid(previousUid_);
  ::setfsgid(previousGid_);
}

bool userHasSession(uid_t uid, const PathResolver& paths) {
  struct stat st {};
  const std::string runtime = paths.resolve("/run/user/" + std::to_string(uid));
  return ::lstat(runtime.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<UserAccount> consoleUser(const PathResolver& paths) {
  auto text = platform::readSmallFile(paths.resolve("/run/systemd/seats/seat0"), 64 * 1024);
  if (!text) return std::nullopt;
  std::istringstream lines(*text);
  std::string line;
  while (std::getline(lines, line)) {
    static constexpr std::string_view kKey = "ACTIVE_UID=";
    if (line.compare(0, kKey.size(), kKey) != 0) continue;
    unsigned long uid = 0;
    const char* begin = line.data() + kKey.size();
    const char* end = line.data() + line.size();
    auto [ptr, ec] = std::from_chars(begin, end, uid);
    // The whole rest of the line must be a number: "ACTIVE_UID=1000" gives 1000, while
    // "ACTIVE_UID=" and "ACTIVE_UID=1000x" give no user.
    if (ec != std::errc() || ptr != end || begin == end) return std::nullopt;
    return lookupUser(static_cast<uid_t>(uid));
  }
  return std::nullopt;
}

}  // namespace platform::sys
