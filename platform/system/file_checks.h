#pragma once

// Checks on files and folders that a privileged process is pointed at or relies on.
//
// Every check looks at the path itself with lstat (a symbolic link is refused, never followed), and
// the opening helpers use O_NOFOLLOW, so a file cannot be swapped for a link between check and use
// without the open failing.

#include <sys/types.h>

#include <optional>
#include <string>

namespace platform::sys {

struct FileCheck {
  bool ok = false;
  std::string reason;  // why not, for the log
  explicit operator bool() const { return ok; }
};

enum class FileKind { kRegularFile, kFolder };

// True when no component of the absolute path is a symbolic link.
bool hasNoSymlinks(const std::string& path);

// The path is absolute, without "." or ".." components and without symbolic links, and names a
// file of `kind`; when `owner` is given the file belongs to that uid; a regular file is at most
// maxSize bytes.
FileCheck checkPath(const std::string& path, FileKind kind, std::optional<uid_t> owner = std::nullopt,
                    uint64_t maxSize = UINT64_MAX);

// A file the daemon may trust: a regular file, no symbolic link, owned by `owner`, in a folder
// owned by `owner` that no one else may write.
FileCheck checkTrustedFile(const std::string& path, uid_t owner);

// A file that decides what a privileged program trusts (the pinned keyring): the checks of
// checkPath, the file owned by `owner` and writable by no one else, and every folder above it owned
// by root or `owner` and writable by no one else, so that nobody else can replace the file or a
// folder on its way. A folder others may write (/tmp) passes only with its sticky bit, which keeps
// them from renaming or removing what is not theirs.
FileCheck checkTrustedPath(const std::string& path, FileKind kind, uid_t owner, uint64_t maxSize = UINT64_MAX);

// Makes sure `path` is a folder owned by `owner` with exactly `mode`, creating it (and missing
// parents, 0755) when absent. Fails when it exists as anything else, belongs to someone else or is a
// symbolic link: such a folder may have been planted and is not used.
FileCheck ensureOwnedFolder(const std::string& path, uid_t owner, mode_t mode);

// Reads a whole regular file of at most maxSize bytes through O_NOFOLLOW, checking owner and type
// on the open descriptor.
std::optional<std::string> readCheckedFile(const std::string& path, std::optional<uid_t> owner, uint64_t maxSize,
                                           std::string* reason = nullptr);

// The same for `name` opened relative to the folder descriptor `folderFd` (no symbolic link followed
// at the last step), so a folder checked once cannot be swapped under the read.
std::optional<std::string> readCheckedFileAt(int folderFd, const std::string& name, std::optional<uid_t> owner,
                                             uint64_t maxSize, std::string* reason = nullptr);

// Opens an absolute folder one component at a time with O_NOFOLLOW | O_DIRECTORY, so a symbolic link
// anywhere on the way fails the open. With `createMissing`, missing folders are made (0755); they
// belong to whoever makes them, so a privileged caller that makes folders in a user's home does so
// as the user (FileAccessAs in user_accounts.h) and never hands a folder of its own over. Answers
// the descriptor (the caller closes it) or -1.
int openFolderNoFollow(const std::string& path, bool createMissing = false);

// Copies the regular file `source` (opened without following a symbolic link, owned by `owner` when
// given, at most maxSize bytes) to `name` in the folder `folderFd`, replacing a file of that name,
// created exclusively and without following a link, with `mode`; the copy belongs to the caller. So
// what is checked afterwards is this copy, which nobody else can change. False (with the reason)
// when the source is anything else or the copy fails; a partial copy is removed.
bool copyPlainFileInto(const std::string& source, std::optional<uid_t> owner, int folderFd, const std::string& name,
                       mode_t mode, uint64_t maxSize, std::string* reason = nullptr);

// Creates an empty file exclusively (O_CREAT|O_EXCL|O_NOFOLLOW) or finds it already there as a
// regular file owned by the caller's uid. True when the file exists afterwards.
bool touchFile(const std::string& path, mode_t mode);

}  // namespace platform::sys
