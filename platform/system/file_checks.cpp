/*
 * Judges files and folders by type, owner, size, mode and symbolic links, and reads, copies, opens
 * or creates them under the same rules. The path checks build on checkPath and answer a FileCheck
 * whose reason says what was refused. The reading and copying helpers open first and then judge
 * the descriptor, so the file they checked is the file they use. They hold raw descriptors, so
 * each early return after an open has to close what is open by then.
 */
#include "platform/system/file_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/foundation/files.h"

namespace platform::sys {

namespace {

bool hasDotComponents(const std::string& path) {
  for (const auto& part : std::filesystem::path(path)) {
    if (part == "." || part == "..") return true;
  }
  return false;
}

FileCheck refuse(std::string reason) { return FileCheck{false, std::move(reason)}; }

}  // namespace

// Tests each longer prefix in turn: for "/a/b" first "/a", then "/a/b". A prefix that lstat cannot
// read does not count as a link, so a missing path answers true; checkPath finds missing files
// with its own lstat. Doubled slashes give empty components, which are skipped.
bool hasNoSymlinks(const std::string& path) {
  if (path.empty() || path.front() != '/') return false;
  std::string prefix;
  size_t pos = 1;
  while (pos <= path.size()) {
    size_t next = path.find('/', pos);
    if (next == std::string::npos) next = path.size();
    if (next > pos) {
      prefix = path.substr(0, next);
      struct stat st {};
      if (::lstat(prefix.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return false;
    }
    pos = next + 1;
  }
  return true;
}

FileCheck checkPath(const std::string& path, FileKind kind, std::optional<uid_t> owner, uint64_t maxSize) {
  if (path.empty() || path.front() != '/') return refuse("not an absolute path");
  if (hasDotComponents(path)) return refuse("path has . or .. components");
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return refuse(std::string("missing: ") + std::strerror(errno));
  // The lstat above refuses to follow only the last component; a link in a folder further up is
  // found here.
  if (!hasNoSymlinks(path)) return refuse("path goes through a symbolic link");
  if (kind == FileKind::kRegularFile && !S_ISREG(st.st_mode)) return refuse("not a regular file");
  if (kind == FileKind::kFolder && !S_ISDIR(st.st_mode)) return refuse("not a folder");
  if (owner && st.st_uid != *owner) {
    return refuse("owned by uid " + std::to_string(st.st_uid) + ", not " + std::to_string(*owner));
  }
  // The limit is inclusive: with maxSize 100, a file of 100 bytes passes and one of 101 is
  // refused. Folders have no size check.
  if (kind == FileKind::kRegularFile && static_cast<uint64_t>(st.st_size) > maxSize) {
    return refuse("larger than " + std::to_string(maxSize) + " bytes");
  }
  return FileCheck{true, {}};
}

FileCheck checkTrustedFile(const std::string& path, uid_t owner) {
  FileCheck file = checkPath(path, FileKind::kRegularFile, owner);
  if (!file) return file;
  const std::string folder = std::filesystem::path(path).parent_path().string();
  FileCheck dir = checkPath(folder, FileKind::kFolder, owner);
  if (!dir) return refuse("folder " + dir.reason);
  struct stat st {};
  // checkPath does not look at mode bits, so the folder is read again for them. Either group or
  // other write permission is enough to refuse it.
  if (::lstat(folder.c_str(), &st) != 0 || (st.st_mode & (S_IWGRP | S_IWOTH))) {
    return refuse("folder writable by others");
  }
  return FileCheck{true, {}};
}

FileCheck checkTrustedPath(const std::string& path, FileKind kind, uid_t owner, uint64_t maxSize) {
  FileCheck file = checkPath(path, kind, owner, maxSize);
  if (!file) return file;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return refuse("vanished while checked");
  if (st.st_mode & (S_IWGRP | S_IWOTH)) return refuse("writable by others");
  // Climbs from the parent to the root: for "/etc/keys/ring" it looks at "/etc/keys", "/etc" and
  // "/". checkPath has already insisted on an absolute path, so the climb reaches the root and
  // ends there.
  for (std::filesystem::path folder = std::filesystem::path(path).parent_path();; folder = folder.parent_path()) {
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      return refuse("folder " + folder.string() + " is not a folder");
    }
    if (st.st_uid != 0 && st.st_uid != owner) {
      return refuse("folder " + folder.string() + " is owned by uid " + std::to_string(st.st_uid));
    }
    // Mode 1777 passes because of the sticky bit; 0777 or 0775 is refused.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !(st.st_mode & S_ISVTX)) {
      return refuse("folder " + folder.string() + " is writable by others");
    }
    if (folder == folder.root_path()) break;
  }
  return FileCheck{true, {}};
}

FileCheck ensureOwnedFolder(const std::string& path, uid_t owner, mode_t mode) {
  if (path.empty() || path.front() != '/') return refuse("not an absolute path");
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Another process may create the folder between the lstat and this call, so EEXIST is no
    // failure. The lstat that follows reads whatever is there now, and the checks below judge it
    // like a folder that existed from the start.
    if (::mkdir(path.c_str(), mode) != 0 && errno != EEXIST) {
      return refuse(std::string("cannot create: ") + std::strerror(errno));
    }
    if (::lstat(path.c_str(), &st) != 0) return refuse("vanished after creation");
  }
  if (S_ISLNK(st.st_mode)) return refuse("is a symbolic link");
  if (!S_ISDIR(st.st_mode)) return refuse("not a folder");
  if (st.st_uid != owner) return refuse("owned by uid " + std::to_string(st.st_uid));
  // The umask cuts the mode given to mkdir: 0775 under umask 022 becomes 0755. The chmod restores
  // the exact mode, and also corrects a folder that was there before with another one.
  if ((st.st_mode & 07777) != mode && ::chmod(path.c_str(), mode) != 0) return refuse("cannot set its mode");
  return FileCheck{true, {}};
}

std::optional<std::string> readCheckedFile(const std::string& path, std::optional<uid_t> owner, uint64_t maxSize,
                                           std::string* reason) {
  return readCheckedFileAt(AT_FDCWD, path, owner, maxSize, reason);
}

std::optional<std::string> readCheckedFileAt(int folderFd, const std::string& name, std::optional<uid_t> owner,
                                             uint64_t maxSize, std::string* reason) {
  auto fail = [&](std::string why) -> std::optional<std::string> {
    if (reason) *reason = std::move(why);
    return std::nullopt;
  };
  // Without O_NONBLOCK, opening a named pipe for reading would wait for a writer; with it the open
  // returns and the type check below refuses the pipe.
  int fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail(std::string("cannot open: ") + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail("not a regular file");
  }
  if (owner && st.st_uid != *owner) {
    ::close(fd);
    return fail("owned by uid " + std::to_string(st.st_uid));
  }
  if (static_cast<uint64_t>(st.st_size) > maxSize) {
    ::close(fd);
    return fail("too large");
  }
  std::string out;
  char buffer[8192];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return fail("read failed");
    }
    if (n == 0) break;
    // The file may grow after fstat, so the bytes actually read are counted against the limit too.
    if (out.size() + static_cast<size_t>(n) > maxSize) {
      ::close(fd);
      return fail("too large");
    }
    out.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

bool copyPlainFileInto(const std::string& source, std::optional<uid_t> owner, int folderFd, const std::string& name,
                       mode_t mode, uint64_t maxSize, std::string* reason) {
  auto fail = [&](std::string why) {
    if (reason) *reason = std::move(why);
    return false;
  };
  // The name has to be a single component, otherwise the removal and the creation below could
  // reach outside folderFd.
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return fail("bad name");
  const int in = ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return fail(std::string("cannot open: ") + std::strerror(errno));
  struct stat st {};
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return fail("not a regular file");
  }
  if ((owner && st.st_uid != *owner) || static_cast<uint64_t>(st.st_size) > maxSize) {
    ::close(in);
    return fail(owner && st.st_uid != *owner ? "owned by uid " + std::to_string(st.st_uid) : std::string("too large"));
  }
  ::unlinkat(folderFd, name.c_str(), 0);
  // O_EXCL needs the name to be free, hence the removal just before. If something takes the name
  // in between, this open fails instead of writing into it.
  const int out = ::openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (out < 0) {
    ::close(in);
    return fail(std::string("cannot create the copy: ") + std::strerror(errno));
  }
  bool ok = platform::copyDescriptor(in, out, maxSize);
  // The umask may have cut the mode at creation, so it is set again. Here and at the close, the
  // call stands before "&& ok" so that it runs even after an earlier failure; a failed close
  // counts as a failed copy.
  ok = ::fchmod(out, mode) == 0 && ok;
  ok = ::close(out) == 0 && ok;
  ::close(in);
  if (!ok) {
    ::unlinkat(folderFd, name.c_str(), 0);
    return fail("the copy failed");
  }
  return true;
}

// Keeps the parent folder open while opening the next component relative to it, so renaming a
// folder already passed does not redirect the walk. For "/a/b" it opens "/", then "a" in it, then
// "b" in that.
int openFolderNoFollow(const std::string& path, bool createMissing) {
  if (path.empty() || path.front() != '/' || hasDotComponents(path)) return -1;
  int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::size_t start = 1;
  while (fd >= 0 && start < path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) {
      const std::string name = path.substr(start, end - start);
      int next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (next < 0 && errno == ENOENT && createMissing) {
        // EEXIST means someone else made the folder meanwhile. The second open uses the same
        // flags, so a link put there is still refused.
        if (::mkdirat(fd, name.c_str(), 0755) == 0 || errno == EEXIST) {
          next = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
      }
      ::close(fd);
      // A failed open leaves -1 here, which ends the loop and becomes the answer.
      fd = next;
    }
    start = end + 1;
  }
  return fd;
}

bool touchFile(const std::string& path, mode_t mode) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  if (errno != EEXIST) return false;
  struct stat st {};
  // A file found already there keeps its mode and content; only its type and owner are checked.
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

}  // namespace platform::sys
