/*
 * Turns a room's arguments into a root folder, the root into the path of a lock file, and that
 * path into an flock tied to an open descriptor. The guard's side and the asking side build the
 * path with the same function, so they meet on one file only if both pass the same root and uid. A
 * RoomGuardLock owns its descriptor, and closing it gives up the lock; the file itself stays on
 * disk, so its presence alone says nothing about a running guard.
 */
#include "platform/system/room_guard_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "platform/foundation/files.h"
#include "platform/system/path_resolver.h"

namespace platform::sys {

std::string roomRootOf(const std::vector<std::string>& args) {
  std::string root;
  // The bound leaves out a trailing "--root" with no value, and the inner ++i keeps a value from
  // being read as an option. A later "--root" replaces an earlier one, even with "".
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "--root") root = args[++i];
  }
  if (root.empty()) return root;
  // Works on the text alone, so the folder need not exist and symbolic links are not followed:
  // "/srv/a/../b/" becomes "/srv/b/", then "/srv/b". The size test below keeps "/" whole.
  std::string normal = std::filesystem::path(root).lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

std::string roomGuardLockPath(const std::string& roomRoot, uid_t uid) {
  const std::string name = "ZeduzadRoomsHelper-" + std::to_string(uid) + ".lock";
  if (!roomRoot.empty()) return PathResolver(roomRoot).resolve("/run/" + name);
  const std::string home = homeFolder();
  if (home.empty()) return {};
  return PathResolver().resolveInHome(home, "~/Library/" + name);
}

RoomGuardLock RoomGuardLock::take(const std::string& roomRoot, uid_t uid) {
  RoomGuardLock lock;
  lock.path_ = roomGuardLockPath(roomRoot, uid);
  if (lock.path_.empty()) {
    lock.error_ = "no folder for the lock";
    return lock;
  }
  std::error_code ec;
  // The error code is not looked at: if the folder is still missing, the open below fails and
  // supplies the message.
  std::filesystem::create_directories(std::filesystem::path(lock.path_).parent_path(), ec);
  const int fd = ::open(lock.path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    lock.error_ = std::strerror(errno);
    return lock;
  }
  struct stat info {};
  // Checks the opened descriptor rather than the path, so the file examined is the very one that
  // gets locked.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != uid) {
    ::close(fd);
    lock.error_ = "not a file of this user";
    return lock;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, since close may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) {
      lock.outcome_ = Outcome::kHeldByAnother;
    } else {
      lock.error_ = std::strerror(error);
    }
    return lock;
  }
  lock.fd_ = fd;
  lock.outcome_ = Outcome::kTaken;
  return lock;
}

RoomGuardLock::RoomGuardLock(RoomGuardLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      outcome_(std::exchange(other.outcome_, Outcome::kUnavailable)),
      path_(std::move(other.path_)),
      error_(std::move(other.error_)) {}

RoomGuardLock& RoomGuardLock::operator=(RoomGuardLock&& other) noexcept {
  if (this != &other) {
    // Gives up the lock held so far before adopting the other; the source is left with -1, so its
    // destructor closes nothing.
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    outcome_ = std::exchange(other.outcome_, Outcome::kUnavailable);
    path_ = std::move(other.path_);
    error_ = std::move(other.error_);
  }
  return *this;
}

RoomGuardLock::~RoomGuardLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool isRoomGuarded(const std::string& roomRoot, uid_t uid) {
  const std::string path = roomGuardLockPath(roomRoot, uid);
  if (path.empty()) return false;
  // Without O_NONBLOCK, a FIFO at this path would block the open until a writer came.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  bool held = false;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == uid) {
    // A shared lock is refused only while the guard's exclusive one is held; taken, it goes at once.
    held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  }
  ::close(fd);
  return held;
}

}  // namespace platform::sys
