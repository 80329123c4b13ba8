/*
 * Trims a log folder so that each kind of file stays within a byte limit and a file count. The
 * folder is opened once, and listing and removal both work relative to that descriptor. A listed
 * file joins at most one group, that of the first record it matches or else the fallback's, and
 * each group is then sorted newest first and trimmed on its own. Owner and file type are checked
 * during the listing, so trim() relies on it for both.
 */
#include "platform/commonkit/log_cleaner.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/commonkit/logging.h"

namespace logging {

namespace {

struct LogFile {
  std::string name;
  uint64_t size = 0;
  int64_t modifiedNs = 0;
};

bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

bool endsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool matches(const std::string& name, const LogFilterItem_s& filter) {
  // The length test keeps prefix and suffix from sharing characters: with prefix "ab.l" and suffix
  // ".log", "ab.log" has 6 characters against 8 and does not match.
  return name.size() >= filter.prefix.size() + filter.suffix.size() && startsWith(name, filter.prefix) &&
         endsWith(name, filter.suffix);
}

// The folder's regular files of this user, without following any link.
std::vector<LogFile> listFiles(int folderFd) {
  std::vector<LogFile> files;
  // closedir() closes the descriptor it was given, so the stream gets a duplicate and folderFd
  // stays open for fstatat() here and unlinkat() in trim().
  const int listFd = ::dup(folderFd);
  if (listFd < 0) return files;
  DIR* dir = ::fdopendir(listFd);
  if (!dir) {
    ::close(listFd);
    return files;
  }
  const uid_t me = ::geteuid();
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != me) continue;
    files.push_back({name, static_cast<uint64_t>(st.st_size),
                     static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec});
  }
  ::closedir(dir);
  return files;
}

// Removes the files of one kind beyond its bounds, oldest first; the newest always stays.
int trim(int folderFd, const std::string& folder, std::vector<LogFile>& files, const LogFilterItem_s& filter) {
  std::sort(files.begin(), files.end(), [](const LogFile& a, const LogFile& b) {
    // Equal times fall back to the name, so what gets removed does not depend on the order
    // readdir() gives.
    return a.modifiedNs != b.modifiedNs ? a.modifiedNs > b.modifiedNs : a.name > b.name;
  });
  int removed = 0;
  uint64_t keptBytes = 0;
  uint32_t keptFiles = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    const LogFile& file = files[i];
    // The newest file may alone exceed maxBytes; min() then makes the room left 0 where the
    // unsigned subtraction would wrap. A file that does not fit does not end the loop: with a
    // limit of 100 and sizes 60, 50 and 30 from newest to oldest, the 50 goes and the 30 stays.
    const bool fits = keptFiles < filter.maxFiles && file.size <= filter.maxBytes - std::min(keptBytes, filter.maxBytes);
    if (i == 0 || fits) {
      keptBytes += file.size;
      ++keptFiles;
      continue;
    }
    if (::unlinkat(folderFd, file.name.c_str(), 0) == 0) {
      ++removed;
      LOG_INFO_LINE << "[CleanLogsWithFilters] removed " << folder << file.name << ", size = " << file.size;
    } else {
      LOG_WARNING_LINE << "[CleanLogsWithFilters] cannot remove " << folder << file.name << ": "
                       << std::strerror(errno);
    }
  }
  return removed;
}

}  // namespace

int CleanLogsWithFilters(const std::string& folder, const std::vector<LogFilterItem_s>& filters,
                         const LogFilterItem_s& fallback) {
  // With a trailing slash O_NOFOLLOW would not keep a link from being followed, so slashes are cut
  // first; a lone "/" is kept.
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const int folderFd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folderFd < 0) {
    LOG_INFO_LINE << "[CleanLogsWithFilters] cannot open " << path << ": " << std::strerror(errno);
    return -1;
  }
  // One group per record, the fallback's last.
  std::vector<std::vector<LogFile>> groups(filters.size() + 1);
  for (LogFile& file : listFiles(folderFd)) {
    const auto it = std::find_if(filters.begin(), filters.end(), [&](const auto& f) { return matches(file.name, f); });
    if (it != filters.end()) {
      groups[static_cast<size_t>(it - filters.begin())].push_back(std::move(file));
    } else if (file.name.find(".log") != std::string::npos && matches(file.name, fallback)) {
      groups.back().push_back(std::move(file));
    }
  }
  const std::string shown = path + "/";
  int removed = 0;
  for (size_t i = 0; i < filters.size(); ++i) removed += trim(folderFd, shown, groups[i], filters[i]);
  removed += trim(folderFd, shown, groups.back(), fallback);
  ::close(folderFd);
  return removed;
}

}  // namespace logging
