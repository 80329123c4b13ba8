#pragma once

#include <sys/types.h>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/result.h"

namespace platform {

// Whether a folder may hold this process's files: missing (it will be created private), or a folder
// owned by this user or root that nobody else can write to.
bool isTrustedFolder(const std::string& folder);
// Why it may not, for a log line ("" when it may): "is not a folder", "belongs to another user (uid
// 1001)", "can be written by other users (mode 1777)", or "cannot be examined: " and the system's
// reason (a file standing where one of its parents goes, no permission to look).
std::string whyFolderIsNotTrusted(const std::string& folder);

// The one atomic file writer of the system. Writes contents to path through a temporary file in
// the same folder (created exclusively, close-on-exec, with exactly `mode` before the first byte)
// that is flushed to disk and renamed over path, so a reader sees the old file or the whole new one,
// never half a file. Creates missing parent folders (mode 0700) and refuses an existing parent that
// is not trusted (isTrustedFolder). Answers the bytes written, or why nothing was, in the system's own
// words where the system refused ("cannot write: No space left on device", "cannot create a temporary
// file: Permission denied", "the folder F can be written by other users (mode 1777)"), leaving no
// temporary file behind.
Result<uint64_t> saveFileAtomically(const std::string& path, const std::string& contents, mode_t mode = 0644);
// The same, answering only whether it worked.
bool writeFileAtomically(const std::string& path, const std::string& contents, mode_t mode = 0644);

// Reads a whole regular file of at most maxBytes; nullopt when missing, not a regular file, a
// symbolic link, too large, or unreadable.
std::optional<std::string> readSmallFile(const std::string& path, size_t maxBytes = 1 << 20);
// The same, saying why it read nothing, for a person who named the file: "does not exist", "is a
// symbolic link", "is a folder, not a file", "is not a regular file", "is larger than 16 MiB (17825792
// bytes)", or "cannot be opened: ", "cannot be read: " and the system's reason.
Result<std::string> readBoundedFile(const std::string& path, size_t maxBytes);

// Copies what remains of `in` to `out` (both open descriptors), refusing more than maxBytes.
// Returns false on a read or write error or when the input is longer than maxBytes.
bool copyDescriptor(int in, int out, uint64_t maxBytes);

// The user's home folder (from $HOME, else the password database).
std::string homeFolder();

// The user's documents folder: XDG_DOCUMENTS_DIR of the user's user-dirs.dirs ($XDG_CONFIG_HOME, else
// ~/.config), else ~/Documents. It may not exist yet.
std::string documentsFolder();
// The folder to measure for the documents' file system: the documents folder itself; only when it is
// the default ~/Documents and nothing is there yet, the home folder it would be made in (when that is
// a folder). A folder the user's settings name, or one that is there but cannot be reached (a link
// that loops or leads nowhere, a home folder that does not exist), is given as it is, so measuring it
// fails rather than measuring an enclosing folder's file system.
std::string documentsFileSystemFolder();

}  // namespace platform
