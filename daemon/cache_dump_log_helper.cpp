#include "daemon/cache_dump_log_helper.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/commonkit/logging.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/files.h"
#include "platform/foundation/main_queue.h"
#include "platform/system/command_runner.h"
#include "platform/system/daemon_paths.h"
#include "platform/system/file_checks.h"
#include "platform/system/path_resolver.h"
#include "platform/system/process_lookup.h"
#include "platform/system/recording_command_runner.h"
#include "platform/system/tool_table.h"

namespace roomd {

namespace sys = platform::sys;

struct JRDaemonCacheDumpLogHelper::Token {
  JRDaemonCacheDumpLogHelper* self = nullptr;
};

namespace {

constexpr const char* kCrashPrefix = "ViroDizazare_";
constexpr const char* kBundlePrefix = "JR_";
constexpr const char* kBundleSuffix = "-CacheDumpLog.zip";
constexpr uint64_t kMaxCopiedFile = 200'000'000;
constexpr size_t kMaxJournal = 64u * 1024 * 1024;

bool endsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

std::string formatLocal(platform::WallTime t, const char* format) {
  std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  ::localtime_r(&secs, &tm);
  char text[64];
  std::strftime(text, sizeof text, format, &tm);
  return text;
}

uint64_t treeSizeAt(int dirfd) {
  int copy = ::dup(dirfd);
  if (copy < 0) return 0;
  DIR* dir = ::fdopendir(copy);
  if (!dir) {
    ::close(copy);
    return 0;
  }
  uint64_t total = 0;
  while (dirent* e = ::readdir(dir)) {
    if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
    struct stat st {};
    if (::fstatat(dirfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      int sub = ::openat(dirfd, e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub >= 0) {
        total += treeSizeAt(sub);
        ::close(sub);
      }
    } else {
      total += static_cast<uint64_t>(st.st_size);
    }
  }
  ::closedir(dir);
  return total;
}

bool removeTreeAt(int parentfd, const char* name) {
  int fd = ::openat(parentfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return ::unlinkat(parentfd, name, 0) == 0;
  int copy = ::dup(fd);
  DIR* dir = copy >= 0 ? ::fdopendir(copy) : nullptr;
  if (dir) {
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir)) {
      if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) names.emplace_back(e->d_name);
    }
    ::closedir(dir);
    for (const auto& n : names) removeTreeAt(fd, n.c_str());
  } else if (copy >= 0) {
    ::close(copy);
  }
  ::close(fd);
  return ::unlinkat(parentfd, name, AT_REMOVEDIR) == 0;
}

// Copies a plain file (no symbolic link, owned by `owner`, at most kMaxCopiedFile bytes) to `name`
// in the folder `dirfd`, replacing a file of that name, and gives the copy to uid/gid.
bool copyFileInto(const std::string& source, uid_t owner, int dirfd, const std::string& name, uid_t uid, gid_t gid) {
  int in = ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return false;
  struct stat st {};
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != owner ||
      static_cast<uint64_t>(st.st_size) > kMaxCopiedFile) {
    ::close(in);
    return false;
  }
  ::unlinkat(dirfd, name.c_str(), 0);
  int out = ::openat(dirfd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = platform::copyDescriptor(in, out, kMaxCopiedFile);
  if (::fchown(out, uid, gid) != 0) ok = false;
  ::close(out);
  ::close(in);
  if (!ok) ::unlinkat(dirfd, name.c_str(), 0);
  return ok;
}

}  // namespace

JRDaemonCacheDumpLogHelper::JRDaemonCacheDumpLogHelper(DaemonEnvironment env)
    : env_(std::move(env)), token_(std::make_shared<Token>()) {
  token_->self = this;
}

JRDaemonCacheDumpLogHelper::~JRDaemonCacheDumpLogHelper() {
  token_->self = nullptr;
  waitForWorkers();
}

void JRDaemonCacheDumpLogHelper::setUser(const std::string& home, uid_t uid, gid_t gid) {
  userHomeDirectory_ = home;
  userUid_ = uid;
  userGid_ = gid;
}

void JRDaemonCacheDumpLogHelper::cleanup() {
  userHomeDirectory_.clear();
  cacheDumpZipFile_.clear();
  isSaving_ = false;
}

void JRDaemonCacheDumpLogHelper::waitForWorkers() {
  std::vector<Worker> workers;
  {
    std::lock_guard lock(workersMutex_);
    workers.swap(workers_);
  }
  for (auto& w : workers) {
    if (w.thread.joinable()) w.thread.join();
  }
}

size_t JRDaemonCacheDumpLogHelper::joinFinishedWorkersLocked() {
  std::erase_if(workers_, [](Worker& w) {
    if (!w.done->load()) return false;
    if (w.thread.joinable()) w.thread.join();
    return true;
  });
  return workers_.size();
}

size_t JRDaemonCacheDumpLogHelper::joinFinishedWorkers() {
  std::lock_guard lock(workersMutex_);
  return joinFinishedWorkersLocked();
}

void JRDaemonCacheDumpLogHelper::startWorker(std::function<void()> work) {
  std::lock_guard lock(workersMutex_);
  // Finished workers are joined here rather than at exit, so a long-running daemon does not keep
  // one ended thread per collection or sample. What a worker uses is copied into it, and the
  // destructor joins the rest, so nothing it touches goes away while it runs.
  joinFinishedWorkersLocked();
  auto done = std::make_shared<std::atomic<bool>>(false);
  workers_.push_back(Worker{std::thread([work = std::move(work), done] {
                              work();
                              done->store(true);
                            }),
                            done});
}

std::string JRDaemonCacheDumpLogHelper::recordFolder() const { return env_.paths->resolve(sys::kDaemonRecordFolder); }

std::string JRDaemonCacheDumpLogHelper::saveFolder() const {
  return env_.paths->resolveInHome(userHomeDirectory_, "~/Library/Logs/dovaRooms/CacheDumpLog");
}

void JRDaemonCacheDumpLogHelper::generateJRSpindumpFile() {
  LOG_INFO_LINE << "start generateJRSpindumpFile";
  if (!sys::ensureOwnedFolder(recordFolder(), env_.settings.trustedOwner, 0755)) {
    LOG_ERROR_LINE << "generateJRSpindumpFile, no trusted folder for the sample";
    return;
  }
  DaemonEnvironment env = env_;
  const std::string folder = recordFolder();
  const std::string stamp = formatLocal(platform::clock().wallNow(), "%Y-%m-%d-%H%M%S");
  // The sample takes seconds; it runs beside the main thread so the watchdog keeps ticking.
  startWorker([env, folder, stamp] {
    pid_t pid = env.processes->findFirst(env.settings.appName);
    if (pid == 0) {
      LOG_INFO_LINE << "generateJRSpindumpFile, no running " << env.settings.appName;
    } else {
      const std::string report = folder + "/" + kCrashPrefix + std::to_string(pid) + "_" + stamp + ".spindump.txt";
      auto argv = sys::toolCommand("spindump", {std::to_string(pid), report});
      int result = env.runner->run(argv).status;
      LOG_INFO_LINE << "generateJRSpindumpFile, command = " << sys::describeCommand(argv) << ", result = " << result;
    }
    LOG_INFO_LINE << "end generateJRSpindumpFile";
  });
}

void JRDaemonCacheDumpLogHelper::copyMatchingFiles(const std::string& folder, const std::string& prefix,
                                                   const std::string& suffix, const std::string& alsoSuffix,
                                                   uid_t owner, bool removeAfterCopy) {
  std::error_code ec;
  if (!std::filesystem::is_directory(std::filesystem::symlink_status(folder, ec)) || !sys::hasNoSymlinks(folder)) {
    return;
  }
  int tempfd = sys::openFolderNoFollow(tempFolder_);
  if (tempfd < 0) return;
  // The iterator does not descend through symbolic links to folders.
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
    const std::string relative = std::filesystem::relative(it->path(), folder, ec).string();
    const bool wanted = (startsWith(relative, prefix) && endsWith(relative, suffix)) ||
                        (!alsoSuffix.empty() && endsWith(relative, alsoSuffix));
    if (!wanted) continue;
    const std::string source = it->path().string();
    const std::string name = it->path().filename().string();
    if (copyFileInto(source, owner, tempfd, name, env_.settings.trustedOwner, 0)) {
      LOG_INFO_LINE << "[JRDaemonCacheDumpLogHelper copyFile ToFolder] Copy SrcFile: " << source
                    << "  To Folder:" << tempFolder_ << "  Succ!";
      if (removeAfterCopy) ::unlink(source.c_str());
    } else {
      LOG_WARNING_LINE << "[JRDaemonCacheDumpLogHelper copyFile ToFolder] Copy SrcFile: " << source
                       << "  To Folder:" << tempFolder_ << "  Fail!";
    }
  }
  ::close(tempfd);
}

bool JRDaemonCacheDumpLogHelper::createJRCacheDumpLogSaveFolder() {
  int fd = sys::openFolderNoFollow(saveFolder(), sys::FolderOwner{userUid_, userGid_});
  if (fd < 0) {
    LOG_ERROR_LINE << "[JRDaemonCacheDumpLogHelper createFolder]: " << saveFolder() << " Failed";
    return false;
  }
  int crash = ::openat(fd, "crashfiles", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (crash >= 0) {
    uint64_t size = treeSizeAt(crash);
    ::close(crash);
    if (size >= kCrashFolderLimit && !removeTreeAt(fd, "crashfiles")) {
      LOG_ERROR_LINE << "[JRDaemonCacheDumpLogHelper deleteFolder]: " << saveFolder() << "/crashfiles Failed";
    }
  }
  if (::mkdirat(fd, "crashfiles", 0755) == 0) {
    if (::fchownat(fd, "crashfiles", userUid_, userGid_, AT_SYMLINK_NOFOLLOW) != 0) {
      LOG_WARNING_LINE << "[JRDaemonCacheDumpLogHelper createFolder]: crashfiles cannot be given to its user";
    }
  }
  ::close(fd);
  return true;
}

void JRDaemonCacheDumpLogHelper::saveCacheDumpLog() {
  LOG_INFO_LINE << "start saveCacheDumpLog, self.userHomeDirectory = " << userHomeDirectory_
                << "; _isSavingCacheDumpLog = " << isSaving_;
  if (userHomeDirectory_.empty() || isSaving_) return;
  isSaving_ = true;

  // A private folder inside the daemon's root-owned folder, never a fixed name in the shared /tmp.
  if (!sys::ensureOwnedFolder(recordFolder(), env_.settings.trustedOwner, 0755)) {
    LOG_ERROR_LINE << "saveCacheDumpLog, no trusted folder for the collection";
    isSaving_ = false;
    return;
  }
  std::string temp = recordFolder() + "/dovaRoomsCacheDumpTempLog.XXXXXX";
  if (!::mkdtemp(temp.data())) {
    LOG_ERROR_LINE << "[JRDaemonCacheDumpLogHelper createFolder]: " << temp << " Failed";
    isSaving_ = false;
    return;
  }
  tempFolder_ = temp;

  createJRCacheDumpLogSaveFolder();
  const auto& paths = *env_.paths;
  copyMatchingFiles(paths.resolveInHome(userHomeDirectory_, "~/Library/Logs/DiagnosticReports"), kCrashPrefix, ".crash",
                    {}, userUid_, false);
  copyMatchingFiles(recordFolder(), kCrashPrefix, ".spindump.txt", {}, env_.settings.trustedOwner, true);
  copyMatchingFiles(paths.resolveInHome(userHomeDirectory_, "~/Library/Logs/dovaRooms"), "dovaRooms_app_", ".log",
                    "last_log_file_id.txt", userUid_, false);
  // The system log: /var/log/syslog where a syslog daemon writes one.
  const std::string systemLog = paths.resolve("/var/log/syslog");
  if (int tempfd = sys::openFolderNoFollow(tempFolder_); tempfd >= 0) {
    struct stat st {};
    if (::lstat(systemLog.c_str(), &st) == 0 &&
        !copyFileInto(systemLog, st.st_uid, tempfd, "syslog", env_.settings.trustedOwner, 0)) {
      LOG_WARNING_LINE << "File " << systemLog << " has no access privilege!";
    }
    ::close(tempfd);
  }

  cacheDumpZipFile_.clear();
  DaemonEnvironment env = env_;
  const platform::WallTime now = platform::clock().wallNow();
  const std::string since = formatLocal(now - std::chrono::seconds(1800), "%Y-%m-%d %H:%M:%S");
  const std::string until = formatLocal(now, "%Y-%m-%d %H:%M:%S");
  const std::string archive =
      recordFolder() + "/" + kBundlePrefix + formatLocal(now, "%Y-%m-%d-%H%M%S") + kBundleSuffix;
  auto token = token_;
  startWorker([env, temp, since, until, archive, token] {
    LOG_INFO_LINE << "Enter generateJRSymtemLogFile";
    platform::sys::CommandOptions capture;
    capture.captureOutput = true;
    capture.maxOutput = kMaxJournal;
    auto journal = env.runner->run(
        sys::toolCommand("log", {"--since", since, "--until", until, "--no-pager", "--quiet"}), capture);
    const std::string extract = temp + "/JR_System.log";
    int fd = ::open(extract.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool written =
        fd >= 0 && journal.ok() &&
        ::write(fd, journal.output.data(), journal.output.size()) == static_cast<ssize_t>(journal.output.size());
    if (fd >= 0) ::close(fd);
    if (written) {
      LOG_INFO_LINE << "End generateJRSymtemLogFile JR_System.log generate success...";
    } else {
      ::unlink(extract.c_str());
      LOG_WARNING_LINE << "End generateJRSymtemLogFile JR_System.log generate fail...";
    }

    LOG_INFO_LINE << "start generateCacheDumpZipFile";
    LOG_INFO_LINE << "[JRDaemonCacheDumpLogHelper zipFolder] zipFolder with path: " << temp
                  << " To zip file:" << archive;
    std::vector<std::string> args = {"-9", "-q", "-j", "-m", "-s", "500m", archive};
    std::error_code ec;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(temp, ec)) {
      if (entry.is_regular_file(ec) && !entry.is_symlink(ec)) files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    args.insert(args.end(), files.begin(), files.end());
    std::string made;
    if (!files.empty()) {
      auto argv = sys::toolCommand("zip", std::move(args));
      int result = env.runner->run(argv).status;
      LOG_INFO_LINE << "[JRDaemonCacheDumpLogHelper zipFolder] format = " << sys::describeCommand(argv);
      LOG_INFO_LINE << "[JRDaemonCacheDumpLogHelper zipFolder] return: " << result;
      if (result == 0) made = archive;
    }
    std::filesystem::remove_all(temp, ec);
    platform::mainQueue().post([token, made] {
      if (token->self) token->self->finishCollection(made);
    });
  });
}

void JRDaemonCacheDumpLogHelper::finishCollection(const std::string& archive) {
  cacheDumpZipFile_ = archive;
  if (!archive.empty()) {
    copyZipFileToDumpLogSaveFolder(archive);
    ::unlink(archive.c_str());
  }
  tempFolder_.clear();
  isSaving_ = false;
}

std::vector<std::string> JRDaemonCacheDumpLogHelper::getSortCacheLogFiles() const {
  std::vector<std::string> names;
  int fd = sys::openFolderNoFollow(saveFolder());
  if (fd < 0) return names;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return names;
  }
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (startsWith(name, kBundlePrefix) && endsWith(name, kBundleSuffix)) names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return ::strcasecmp(a.c_str(), b.c_str()) < 0; });
  return names;
}

void JRDaemonCacheDumpLogHelper::copyZipFileToDumpLogSaveFolder(const std::string& archive) {
  struct stat st {};
  if (::lstat(archive.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  if (static_cast<uint64_t>(st.st_size) >= kArchiveLimit) {
    LOG_WARNING_LINE << "CopyZipFileToDumpLogSaveFolder fail for zipFile size more than 100M";
    return;
  }
  int fd = sys::openFolderNoFollow(saveFolder(), sys::FolderOwner{userUid_, userGid_});
  if (fd < 0) {
    LOG_ERROR_LINE << "[JRDaemonCacheDumpLogHelper copyFile ToFolder] folder not exist, path: " << saveFolder();
    return;
  }
  auto kept = getSortCacheLogFiles();
  if (kept.size() >= kBundlesKept) ::unlinkat(fd, kept.front().c_str(), 0);
  const std::string name = std::filesystem::path(archive).filename().string();
  if (copyFileInto(archive, env_.settings.trustedOwner, fd, name, userUid_, userGid_)) {
    LOG_INFO_LINE << "[JRDaemonCacheDumpLogHelper copyFile ToFolder] Copy SrcFile: " << archive
                  << "  To Folder:" << saveFolder() << "  Succ!";
  } else {
    LOG_ERROR_LINE << "[JRDaemonCacheDumpLogHelper copyFile ToFolder] Copy SrcFile: " << archive
                   << "  To Folder:" << saveFolder() << "  Fail!";
  }
  ::close(fd);
}

}  // namespace roomd
