/*
 * Reads, writes and copies files with explicit limits, and works out where the user's home and
 * documents folders are. Saving first asks for a reason to refuse the parent folder, then goes
 * through a temporary file. Reading opens the file once and does its checks and its reads on that
 * one descriptor. Failures travel as text inside a Result, and the simpler variants reduce that to
 * a bool or an empty optional. The documents lookup is built on the same bounded reader and reads
 * the user's settings again at each call.
 */
#include "platform/foundation/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>

namespace platform {

// Uses stat(), so a symbolic link to a folder is judged by the folder it leads to. An empty answer
// means no objection, which includes a folder that does not exist: saveFileAtomically() relies on
// this to go on and create it.
std::string whyFolderIsNotTrusted(const std::string& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) {
    const int error = errno;
    if (error == ENOENT) return {};
    return std::string("cannot be examined: ") + std::strerror(error);
  }
  if (!S_ISDIR(st.st_mode)) return "is not a folder";
  if (st.st_uid != ::geteuid() && st.st_uid != 0)
    return "belongs to another user (uid " + std::to_string(st.st_uid) + ")";
  // The sticky bit makes no exception: a folder of mode 1777 is refused like one of mode 0777. The
  // mask 07777 drops the file-type bits, leaving at most four octal digits for the buffer.
  if ((st.st_mode & S_IWOTH) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%o", static_cast<unsigned>(st.st_mode & 07777));
    return std::string("can be written by other users (mode ") + mode + ")";
  }
  return {};
}

bool isTrustedFolder(const std::string& folder) { return whyFolderIsNotTrusted(folder).empty(); }

Result<uint64_t> saveFileAtomically(const std::string& path, const std::string& contents, mode_t mode) {
  using Saved = Result<uint64_t>;
  const auto because = [](const std::string& what, int error) {
    return Saved::failure(what + ": " + std::strerror(error));
  };
  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  // A bare file name has an empty parent, so the folder checks and the creation are skipped and
  // the file goes to the current directory.
  if (!parent.empty()) {
    if (const std::string why = whyFolderIsNotTrusted(parent.string()); !why.empty())
      return Saved::failure("the folder " + parent.string() + " " + why);
  }
  if (!parent.empty() && !std::filesystem::exists(parent, ec)) {
    std::filesystem::create_directories(parent, ec);
    if (ec) return Saved::failure("cannot create the folder " + parent.string() + ": " + ec.message());
    ::chmod(parent.c_str(), 0700);
  }
  // Placed beside the target because rename() cannot cross file systems. mkostemp() replaces the
  // X's in the string itself, so tmp names the real file for the later rename and unlink.
  std::string tmp = path + ".XXXXXX";
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return because("cannot create a temporary file", errno);
  // Holds the first failure. Each later step runs only while it is empty, so every failure from
  // here on reaches the single cleanup below.
  std::optional<Saved> failed;
  // mkostemp() creates the file with mode 0600. fchmod() then sets the requested mode without the
  // umask taking bits away.
  if (::fchmod(fd, mode) != 0) failed = because("cannot set the mode", errno);
  size_t done = 0;
  while (!failed && done < contents.size()) {
    ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so it is reported as a full disk instead of with a
      // stale error.
      failed = because("cannot write", n < 0 ? errno : ENOSPC);
      break;
    }
    done += static_cast<size_t>(n);
  }
  // The flush comes before the rename, so the new name is not given to contents that have not been
  // flushed.
  if (!failed && ::fsync(fd) != 0) failed = because("cannot flush", errno);
  // The descriptor is closed even after a failure, but a close error does not replace the earlier
  // reason.
  if (::close(fd) != 0 && !failed) failed = because("cannot close", errno);
  if (!failed && ::rename(tmp.c_str(), path.c_str()) != 0) failed = because("cannot replace the file", errno);
  if (failed) {
    ::unlink(tmp.c_str());
    return *failed;
  }
  return static_cast<uint64_t>(contents.size());
}

bool writeFileAtomically(const std::string& path, const std::string& contents, mode_t mode) {
  return saveFileAtomically(path, contents, mode).ok();
}

namespace {

// A bound as a person reads it: "16 MiB", "64 KiB", else in bytes.
std::string boundText(size_t bytes) {
  // Only exact multiples get a unit: 1572864 is no whole number of MiB and reads "1536 KiB", while
  // 1500 reads "1500 bytes".
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

Result<std::string> readBoundedFile(const std::string& path, size_t maxBytes) {
  using Read = Result<std::string>;
  const auto tooLarge = [maxBytes](const std::string& size) {
    return Read::failure("is larger than " + boundText(maxBytes) + " (" + size + ")");
  };
  // Non-blocking, so that a named pipe in the file's place does not hold the reader at the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT) return Read::failure("does not exist");
    if (error == ELOOP) return Read::failure("is a symbolic link");
    return Read::failure(std::string("cannot be opened: ") + std::strerror(error));
  }
  struct stat st {};
  // Examines the open descriptor, not the path, so the checks hold for the very file that is read
  // even if the name is replaced meanwhile.
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    return Read::failure(std::string("cannot be examined: ") + std::strerror(error));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return Read::failure(S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file");
  }
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return tooLarge(std::to_string(st.st_size) + " bytes");
  }
  std::string out;
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return Read::failure(std::string("cannot be read: ") + std::strerror(error));
    }
    if (n == 0) break;
    // A file that grows while it is read is held to the same bound.
    if (out.size() + static_cast<size_t>(n) > maxBytes) {
      ::close(fd);
      return tooLarge("it grew while it was read");
    }
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

std::optional<std::string> readSmallFile(const std::string& path, size_t maxBytes) {
  auto read = readBoundedFile(path, maxBytes);
  if (!read) return std::nullopt;
  return std::move(read).value();
}

bool copyDescriptor(int in, int out, uint64_t maxBytes) {
  uint64_t copied = 0;
  char buffer[64 * 1024];
  for (;;) {
    ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    copied += static_cast<uint64_t>(n);
    // The chunk that crosses the limit is not written, but earlier chunks already are, so a false
    // return can leave partial output. Input of exactly maxBytes passes.
    if (copied > maxBytes) return false;
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += w;
    }
  }
}

std::string homeFolder() {
  // An empty HOME counts as unset.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

namespace {

struct DocumentsSetting {
  std::string folder;
  bool named = false;  // by the user's folder settings, else the default ~/Documents
};

DocumentsSetting documentsSetting() {
  const std::string home = homeFolder();
  std::string config = home + "/.config";
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') config = xdg;
  DocumentsSetting documents{home + "/Documents", false};
  // The file is shell assignments, each value "$HOME/..." or an absolute path in double quotes; the
  // last assignment of the name counts, a value of another form is not taken.
  const std::optional<std::string> text = readSmallFile(config + "/user-dirs.dirs", 64 * 1024);
  size_t start = 0;
  while (text && start < text->size()) {
    size_t end = text->find('\n', start);
    if (end == std::string::npos) end = text->size();
    std::string line = text->substr(start, end - start);
    start = end + 1;
    // On a blank line the search gives npos, which erases the whole line.
    line.erase(0, line.find_first_not_of(" \t"));
    static const std::string kName = "XDG_DOCUMENTS_DIR=";
    if (line.compare(0, kName.size(), kName) != 0) continue;
    std::string value = line.substr(kName.size());
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r')) value.pop_back();
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    std::string path;
    for (size_t i = 1; i + 1 < value.size(); ++i) {
      // A backslash yields the character after it; one right before the closing quote has nothing
      // to escape and stays.
      if (value[i] == '\\' && i + 2 < value.size()) ++i;
      path += value[i];
    }
    if (path == "$HOME" || path.compare(0, 6, "$HOME/") == 0) {
      // Dropping the five characters of "$HOME" keeps the slash: "$HOME/Papers" with home /home/u
      // gives /home/u/Papers, and "$HOME" alone gives the home folder.
      documents = {home + path.substr(5), true};
    } else if (!path.empty() && path[0] == '/') {
      documents = {path, true};
    }
  }
  return documents;
}

}  // namespace

std::string documentsFolder() { return documentsSetting().folder; }

std::string documentsFileSystemFolder() {
  const DocumentsSetting documents = documentsSetting();
  if (documents.named) return documents.folder;
  struct stat st {};
  // lstat() does not follow a link, so a dangling link at this path counts as present.
  if (::lstat(documents.folder.c_str(), &st) == 0 || errno != ENOENT) return documents.folder;
  // Nothing at ~/Documents yet: it would be made in the home folder, when that is a folder.
  const std::string home = homeFolder();
  if (::stat(home.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return home;
  return documents.folder;
}

}  // namespace platform
