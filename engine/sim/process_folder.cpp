#include "engine/sim/process_folder.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/commonkit/logging.h"

namespace engine::sim {

namespace {

constexpr const char* kEngineFolders[] = {kServiceFolder, kCalendarFilesFolder, kMessengerAvatarsFolder,
                                          kFavoriteAvatarsFolder, kAccountPictureFolder};
constexpr size_t kTemplateLetters = 6;

// The pid in "PREFIX-PID-XXXXXX" for one of the engine's prefixes; nullopt for any other name.
std::optional<pid_t> makerOf(std::string_view name) {
  for (std::string_view prefix : kEngineFolders) {
    if (name.size() <= prefix.size() + 1 || name.substr(0, prefix.size()) != prefix || name[prefix.size()] != '-') {
      continue;
    }
    std::string_view rest = name.substr(prefix.size() + 1);
    const size_t dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash > 9 || rest.size() - dash - 1 != kTemplateLetters) {
      return std::nullopt;
    }
    const std::string_view letters = rest.substr(dash + 1);
    if (!std::all_of(letters.begin(), letters.end(), [](unsigned char c) { return std::isalnum(c); })) {
      return std::nullopt;
    }
    pid_t pid = 0;
    const auto parsed = std::from_chars(rest.data(), rest.data() + dash, pid);
    if (parsed.ec != std::errc() || parsed.ptr != rest.data() + dash || pid <= 0) return std::nullopt;
    return pid;
  }
  return std::nullopt;
}

// A process that this one may not signal (another user's) still runs.
bool runs(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

// The lock files of this process's folders, held until the process ends or the folder is removed.
struct HeldLocks {
  std::mutex mutex;
  std::vector<int> fds;
};
HeldLocks& heldLocks() {
  static HeldLocks* locks = new HeldLocks();
  return *locks;
}

// Holds the lock of a folder just made. A folder this process removed since (its lock file has no
// name left) lets go of its lock, so the number held stays that of the folders that exist.
void holdOwnerLock(const std::string& folder) {
  const std::string path = folder + "/" + kOwnerLockFile;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return;
  }
  auto& locks = heldLocks();
  std::lock_guard<std::mutex> lock(locks.mutex);
  std::erase_if(locks.fds, [](int held) {
    struct stat info {};
    if (::fstat(held, &info) == 0 && info.st_nlink > 0) return false;
    ::close(held);
    return true;
  });
  locks.fds.push_back(fd);
}

enum class Owner { kHolds, kGone, kNoLock };

// Whether a live process (in any pid namespace that shares the folder) holds the folder's lock.
Owner ownerOf(const std::string& folder) {
  const std::string path = folder + "/" + kOwnerLockFile;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? Owner::kNoLock : Owner::kHolds;
  struct stat info {};
  Owner owner = Owner::kHolds;
  // Anything but a free lock on this user's file keeps the folder.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
      ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    owner = Owner::kGone;
  }
  ::close(fd);
  return owner;
}

// A folder without a lock file is an older host's, or one whose maker is between making it and its
// lock file: it is taken for abandoned only once it has not changed for this long.
constexpr std::chrono::seconds kUnlockedFolderAge(60);

bool olderThan(const struct stat& info, std::chrono::seconds age) {
  const auto changed = std::chrono::system_clock::from_time_t(info.st_mtim.tv_sec);
  return std::chrono::system_clock::now() - changed > age;
}

}  // namespace

std::string temporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? std::string(tmp) : std::string("/tmp");
}

std::string makeProcessFolder(const std::string& parent, const std::string& prefix) {
  std::string templ = parent + "/" + prefix + "-" + std::to_string(::getpid()) + "-XXXXXX";
  if (!::mkdtemp(templ.data())) return {};
  holdOwnerLock(templ);
  return templ;
}

size_t removeFoldersOfEndedHosts(const std::string& parent) {
  std::error_code ec;
  std::filesystem::directory_iterator entries(parent, ec);
  if (ec) return 0;
  size_t removed = 0;
  for (; entries != std::filesystem::directory_iterator(); entries.increment(ec)) {
    if (ec) break;
    const std::string name = entries->path().filename().string();
    const auto pid = makerOf(name);
    if (!pid || *pid == ::getpid()) continue;
    // lstat: a link named like a host's folder is not one. Once checked, the folder cannot be swapped
    // for something else by another user: in a sticky temporary folder only its owner (this user)
    // may rename or remove it.
    struct stat info {};
    const std::string path = entries->path().string();
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & 077) != 0) {
      continue;
    }
    if (runs(*pid)) continue;
    // The process id alone does not say the folder is abandoned: a host in another pid namespace
    // that shares this temporary folder may run under a number that is free here. Its lock does.
    const Owner owner = ownerOf(path);
    if (owner == Owner::kHolds || (owner == Owner::kNoLock && !olderThan(info, kUnlockedFolderAge))) continue;
    std::error_code removeError;
    std::filesystem::remove_all(path, removeError);
    if (removeError) {
      LOG_WARNING_LINE << "[SimEngine] the folder " << path << " of the ended process " << *pid
                       << " cannot be removed: " << removeError.message();
      continue;
    }
    LOG_INFO_LINE << "[SimEngine] removed the folder " << path << " left by the ended process " << *pid;
    ++removed;
  }
  return removed;
}

}  // namespace engine::sim
