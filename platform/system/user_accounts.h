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
  std::string shell;
};

// The first uid of the accounts of people; below it are the system's own accounts.
inline constexpr uid_t kFirstPersonUid = 1000;

// A system account: a uid below kFirstPersonUid, or a shell that refuses logins (nologin, false),
// as "nobody" has. Such an account never runs the room.
bool isSystemAccount(const UserAccount& account);

// The account of a user name or id, or nullopt when the password database has none.
std::optional<UserAccount> lookupUser(const std::string& name);
std::optional<UserAccount> lookupUser(uid_t uid);

// True when the user has a login session: logind keeps /run/user/UID while the user has one.
bool userHasSession(uid_t uid, const PathResolver& paths);

// The user of the active session on the first seat (the one at the screens), from
// /run/systemd/seats/seat0 ("ACTIVE_UID=..."); nullopt when no one is logged in there.
std::optional<UserAccount> consoleUser(const PathResolver& paths);

// The accounts and sessions a privileged process asks about, as one seam: the system's own
// (SystemAccountDirectory) or a test's.
class AccountDirectory {
 public:
  virtual ~AccountDirectory() = default;
  virtual std::optional<UserAccount> byName(const std::string& name) const = 0;
  virtual std::optional<UserAccount> byUid(uid_t uid) const = 0;
  // The user of the active session on seat0 (consoleUser), or nullopt.
  virtual std::optional<UserAccount> seatUser() const = 0;
  // Whether the user has a login session (userHasSession).
  virtual bool hasSession(uid_t uid) const = 0;
};

// The password database and logind's runtime files, read through `paths`.
class SystemAccountDirectory final : public AccountDirectory {
 public:
  explicit SystemAccountDirectory(const PathResolver& paths) : paths_(paths) {}
  std::optional<UserAccount> byName(const std::string& name) const override { return lookupUser(name); }
  std::optional<UserAccount> byUid(uid_t uid) const override { return lookupUser(uid); }
  std::optional<UserAccount> seatUser() const override { return consoleUser(paths_); }
  bool hasSession(uid_t uid) const override { return userHasSession(uid, paths_); }

 private:
  const PathResolver& paths_;
};

// While it lives, the calling thread reaches the file system as the user (setfsuid and setfsgid):
// the kernel checks the user's rights, not root's, and whatever the thread creates belongs to the
// user from the start. A privileged process uses it to work in a user's folders, so that nothing it
// creates there is root's (or has to be handed over), and no link or folder the user planted lets it
// reach further than the user could. Other threads keep their own rights. The supplementary groups
// stay the process's own.
//
//   {
//     platform::sys::FileAccessAs asUser(account.uid, account.gid);
//     if (!asUser.active()) return;
//     int fd = openFolderNoFollow(folder, ...);   // created as the user when missing
//   }
class FileAccessAs {
 public:
  FileAccessAs(uid_t uid, gid_t gid);
  ~FileAccessAs();
  FileAccessAs(const FileAccessAs&) = delete;
  FileAccessAs& operator=(const FileAccessAs&) = delete;
  // True when the thread now acts as the user.
  bool active() const { return active_; }

 private:
  uid_t previousUid_;
  gid_t previousGid_;
  bool active_ = false;
};

}  // namespace platform::sys
