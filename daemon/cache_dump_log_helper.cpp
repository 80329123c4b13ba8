/*
 * Gathers crash reports, process samples, the room application's log and, for system-wide targets,
 * the system log and journal into one zip in a user's save folder. A collection copies the files
 * into a private staging folder on the calling thread, then a worker thread reads the journal,
 * runs zip and posts the result to the main queue, where finishCollection delivers the archive and
 * clears isSaving_. That flag admits one collection at a time. Samples are a separate job: a
 * worker leaves them in the daemon's work folder, and the next collection picks them up. Access to
 * the user's save folder goes through that user's identity and open folder descriptors.
 */
#include "daemon/cache_dump_log_helper.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/file_name.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/files.h"
#include "platform/foundation/log_folder.h"
#include "platform/foundation/main_queue.h"
#include "platform/system/crash_report_names.h"
#include "platform/system/command_runner.h"
#include "platform/system/daemon_paths.h"
#include "platform/system/file_checks.h"
#include "platform/system/path_resolver.h"
#include "platform/system/process_lookup.h"
#include "platform/system/recording_command_runner.h"
#include "platform/system/tool_table.h"
#include "platform/system/user_accounts.h"

namespace roomd {

namespace sys = platform::sys;

// The link from a posted closure back to the helper. Closures hold the token by shared pointer, so
// it outlives the helper, and a null self tells them that the helper is gone. The pointer has no
// lock, so the destructor must run on the thread that drains the main queue.
struct JRDaemonCacheDumpLogHelper::Token {
  JRDaemonCacheDumpLogHelper* self = nullptr;
};

namespace {

constexpr const char* kCrashPrefix = platform::sys::kCrashReportPrefix;
constexpr const char* kBundlePrefix = "JR_";
// getSortCacheLogFiles knows a bundle by this prefix and suffix. removeLeftCollections searches
// for the literal "-CacheDumpLog.z", so a change to this suffix must be made there too.
constexpr const char* kBundleSuffix = "-CacheDumpLog.zip";
// Limit for each single file in decimal bytes, not for a collection as a whole.
constexpr uint64_t kMaxCopiedFile = 200'000'000;
// 64 MiB, or 67,108,864 bytes. The journal is captured in memory before it is written, so this
// also bounds what a collection holds there.
constexpr size_t kMaxJournal = 64u * 1024 * 1024;

bool endsWith(const std::string& s, const std::string& suffix) {
  // The length test comes first because the subtraction would wrap around for a string shorter
  // than the suffix.
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// Gives local time, not UTC. The result must fit in 64 bytes with its terminator, because strftime
// leaves the buffer unspecified when it does not; the longest format used here gives 19
// characters.
std::string formatLocal(platform::WallTime t, const char* format) {
  std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  ::localtime_r(&secs, &tm);
  char text[64];
  std::strftime(text, sizeof text, format, &tm);
  return text;
}

// Adds up file lengths below an open folder, working from descriptors so that no path is resolved
// again. A folder or entry that cannot be read counts as 0, so the total can be too low but the
// walk does not fail.
uint64_t treeSizeAt(int dirfd) {
  // closedir closes the descriptor given to fdopendir, so the stream gets a duplicate and the
  // caller keeps its own.
  int copy = ::fcntl(dirfd, F_DUPFD_CLOEXEC, 0);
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
    // A symbolic link is measured as the link itself; its target adds nothing and is not entered.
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

// Removes an entry and everything below it without following links. Results for the children are
// not collected: if one of them stays, removing the folder at the end fails, and that gives false.
bool removeTreeAt(int parentfd, const char* name) {
  int fd = ::openat(parentfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  // With O_DIRECTORY and O_NOFOLLOW the open fails for a plain file and for a symbolic link, so
  // this unlinks the entry itself and not what a link points to.
  if (fd < 0) return ::unlinkat(parentfd, name, 0) == 0;
  int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  DIR* dir = copy >= 0 ? ::fdopendir(copy) : nullptr;
  if (dir) {
    // The names are read in full before anything is removed, because it is unspecified whether
    // readdir still reports entries that change during the reading.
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

// Opens a plain file (no symbolic link, owned by `owner`, at most kMaxCopiedFile bytes) for a copy;
// -1 when it is anything else.
int openPlainFile(const std::string& source, uid_t owner) {
  // O_NONBLOCK keeps the open from waiting for a writer when the name turns out to be a FIFO.
  int in = ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return -1;
  struct stat st {};
  // The checks use the open descriptor, so they hold for the very file that will be read, even if
  // the name is replaced meanwhile.
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != owner ||
      static_cast<uint64_t>(st.st_size) > kMaxCopiedFile) {
    ::close(in);
    return -1;
  }
  return in;
}

// Writes what is left of `in` to `name` in the folder `dirfd`, replacing a file of that name. The
// copy belongs to whoever this thread acts as.
bool writeCopy(int in, int dirfd, const std::string& name) {
  ::unlinkat(dirfd, name.c_str(), 0);
  // O_EXCL makes the open fail if something has taken the name again since the unlink, so the data
  // goes only into a file created here.
  int out = ::openat(dirfd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (out < 0) return false;
  bool ok = platform::copyDescriptor(in, out, kMaxCopiedFile);
  // close stands on the left so that it runs even after a failed copy. Its result counts because
  // some file systems report a write error only then.
  ok = ::close(out) == 0 && ok;
  if (!ok) ::unlinkat(dirfd, name.c_str(), 0);
  return ok;
}

bool copyFileInto(const std::string& source, uid_t owner, int dirfd, const std::string& name) {
  return sys::copyPlainFileInto(source, owner, dirfd, name, 0644, kMaxCopiedFile);
}

}  // namespace

JRDaemonCacheDumpLogHelper::JRDaemonCacheDumpLogHelper(DaemonEnvironment env)
    : env_(std::move(env)), token_(std::make_shared<Token>()) {
  token_->self = this;
}

// The token is cleared before the joins. A worker that is still finishing can post its last step
// while they wait, and that closure then finds no helper and does nothing.
JRDaemonCacheDumpLogHelper::~JRDaemonCacheDumpLogHelper() {
  token_->self = nullptr;
  waitForWorkers();
}

void JRDaemonCacheDumpLogHelper::cleanup() {
  cacheDumpZipFile_.clear();
  isSaving_ = false;
}

void JRDaemonCacheDumpLogHelper::waitForWorkers() {
  std::vector<Worker> workers;
  {
    // The lock covers only the swap. The joins run without it, so another caller of startWorker is
    // not held up for as long as zip runs; a worker added after the swap is not waited for.
    std::lock_guard lock(workersMutex_);
    workers.swap(workers_);
  }
  for (auto& w : workers) {
    if (w.thread.joinable()) w.thread.join();
  }
}

// The caller must hold workersMutex_. The flag is the last thing a worker sets, so the join is
// short, and it must come before the erase because destroying a joinable std::thread ends the
// process. Returns how many workers are still unfinished.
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
  // The flag lives on the heap and is shared with the thread because the vector moves its Worker
  // entries when it grows. The work must not throw: an exception that leaves a thread's function
  // terminates the daemon.
  auto done = std::make_shared<std::atomic<bool>>(false);
  workers_.push_back(Worker{std::thread([work = std::move(work), done] {
                              work();
                              done->store(true);
                            }),
                            done});
}

// Returns an empty string when the folder cannot be ensured with the trusted owner and mode 0700.
// Callers must test for that before building a path, or the path would start at the file system's
// root.
std::string JRDaemonCacheDumpLogHelper::workFolder() const {
  const std::string folder = env_.paths->resolve(sys::kDaemonWorkFolder);
  auto owned = sys::ensureOwnedFolder(folder, env_.settings.trustedOwner, 0700);
  if (!owned) {
    LOG_ERROR_LINE << "[JRDaemonCacheDumpLogHelper] no trusted work folder: " << folder << ", " << owned.reason;
    return {};
  }
  return folder;
}

std::string JRDaemonCacheDumpLogHelper::saveFolder(const std::string& home) const {
  return env_.paths->resolveInHome(home, "~/Library/Logs/dovaRooms/CacheDumpLog");
}

void JRDaemonCacheDumpLogHelper::generateJRSpindumpFile(const std::string& executable, uid_t uid,
                                                        std::optional<pid_t> session) {
  LOG_INFO_LINE << "start generateJRSpindumpFile";
  const std::string folder = workFolder();
  if (folder.empty()) return;
  DaemonEnvironment env = env_;
  sys::ProcessQuery application;
  application.executable = executable;
  application.uid = uid;
  application.session = session;
  // The stamp is taken at the request, not when the sample is done. With process 4321 the report
  // is named kCrashPrefix, "4321_", the stamp and ".spindump.txt", which is the pattern
  // saveCacheDumpLog looks for in the work folder.
  const std::string stamp = formatLocal(platform::clock().wallNow(), "%Y-%m-%d-%H%M%S");
  // The sample takes seconds; it runs beside the main thread so the watchdog keeps ticking.
  startWorker([env, folder, stamp, application] {
    pid_t pid = env.processes->findFirst(application);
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

// Copies the wanted files below a folder into tempFolder_, which must already be set. The filter
// sees the path relative to the folder, so a prefix test on "sub/name" looks at "sub". The staging
// folder is flat: a copy keeps only its file name.
void JRDaemonCacheDumpLogHelper::copyMatchingFiles(const std::string& folder,
                                                   const std::function<bool(const std::string&)>& wanted,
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
    if (!wanted(relative)) continue;
    const std::string source = it->path().string();
    const std::string name = it->path().filename().string();
    // file_size returns the largest possible value on an error, so a file whose size cannot be
    // read is skipped here as well.
    if (it->file_size(ec) > kMaxCopiedFile) {
      LOG_WARNING_LINE << "[JRDaemonCacheDumpLogHelper copyFolder] file path = " << source << " big than 200M";
      continue;
    }
    if (copyFileInto(source, owner, tempfd, name)) {
      LOG_INFO_LINE << "[JRDaemonCacheDumpLogHelper copyFile ToFolder] Copy SrcFile: " << source
                    << "  To Folder:" << tempFolder_ << "  Succ!";
      // The source goes only after a successful copy, so a sample that could not be copied stays
      // for the next collection.
      if (removeAfterCopy) ::unlink(source.c_str());
    } else {
      LOG_WARNING_LINE << "[JRDaemonCacheDumpLogHelper copyFile ToFolder] Copy SrcFile: " << source
                       << "  To Folder:" << tempFolder_ << "  Fail!";
    }
  }
  ::close(tempfd);
}

// Returns a descriptor that the caller must close, or -1. The user's identity is held until the
// function returns, so the size check, the removal and the new crashfiles folder are all done with
// that user's rights.
int JRDaemonCacheDumpLogHelper::openJRCacheDumpLogSaveFolder(const CollectionTarget& target) {
  const std::string folder = saveFolder(target.home);
  sys::FileAccessAs asUser(target.uid, target.gid);
  int fd = asUser.active() ? sys::openFolderNoFollow(folder, true) : -1;
  if (fd < 0) {
    LOG_ERROR_LINE << "[JRDaemonCacheDumpLogHelper createFolder]: " << folder << " Failed";
    return -1;
  }
  int crash = ::openat(fd, "crashfiles", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (crash >= 0) {
    uint64_t size = treeSizeAt(crash);
    ::close(crash);
    // The crash folder is emptied as a whole once it reaches the limit; there is no trimming of
    // its oldest files.
    if (size >= kCrashFolderLimit && !removeTreeAt(fd, "crashfiles")) {
      LOG_ERROR_LINE << "[JRDaemonCacheDumpLogHelper deleteFolder]: " << folder << "/crashfiles Failed";
    }
  }
  ::mkdirat(fd, "crashfiles", 0755);
  return fd;
}

void JRDaemonCacheDumpLogHelper::removeLeftCollections(const std::string& work) {
  // What a collection cut short left in the daemon's folder (a daemon stopped while zip ran): its
  // staging folder, the archive and its pieces, zip's own temporary file. Only one collection runs at
  // a time, so nothing of this belongs to one under way.
  if (work.empty()) return;
  std::error_code ec;
  // Matches are listed first and removed afterwards, so the folder does not change under its own
  // iterator.
  std::vector<std::filesystem::path> left;
  for (const auto& entry : std::filesystem::directory_iterator(work, ec)) {
    const std::string name = entry.path().filename().string();
    // Stopping the pattern at ".z" covers both the finished name ending in ".zip" and split pieces
    // such as ".z01".
    const bool archive = startsWith(name, kBundlePrefix) && name.find("-CacheDumpLog.z") != std::string::npos;
    const bool staging = startsWith(name, "dovaRoomsCacheDumpTempLog.");
    const bool zipTemp = name.size() == 8 && startsWith(name, "zi");
    if (archive || staging || zipTemp) left.push_back(entry.path());
  }
  for (const auto& path : left) {
    std::filesystem::remove_all(path, ec);
    LOG_INFO_LINE << "[JRDaemonCacheDumpLogHelper] removed what an earlier collection left: " << path.string();
  }
}

void JRDaemonCacheDumpLogHelper::saveCacheDumpLog(const CollectionTarget& target) {
  LOG_INFO_LINE << "start saveCacheDumpLog, self.userHomeDirectory = " << platform::printableText(target.home)
                << "; _isSavingCacheDumpLog = " << isSaving_;
  // A request that arrives during a collection is dropped, not queued.
  if (target.home.empty() || isSaving_) return;
  isSaving_ = true;

  // A private folder inside the daemon's root-owned folder, never a fixed name in the shared /tmp.
  const std::string work = workFolder();
  // This must run before mkdtemp: the new staging folder's name starts with a prefix that the
  // removal matches, so in the other order it would be deleted at once.
  removeLeftCollections(work);
  std::string temp = work + "/dovaRoomsCacheDumpTempLog.XXXXXX";
  // mkdtemp replaces the X characters inside temp itself, so temp holds the real folder name
  // afterwards. With no work folder the call is skipped.
  if (work.empty() || !::mkdtemp(temp.data())) {
    LOG_ERROR_LINE << "[JRDaemonCacheDumpLogHelper createFolder]: " << temp << " Failed";
    isSaving_ = false;
    return;
  }
  tempFolder_ = temp;

  // Opened only for its side effects: the save folder and its crashfiles folder are prepared
  // early. A failure does not stop the collection, and finishCollection leads to a second attempt.
  if (int saved = openJRCacheDumpLogSaveFolder(target); saved >= 0) ::close(saved);
  const auto& paths = *env_.paths;
  // The inner lambda copies both strings because it is used after this call has returned.
  auto named = [](std::string prefix, std::string suffix) {
    return [prefix, suffix](const std::string& relative) {
      return startsWith(relative, prefix) && endsWith(relative, suffix);
    };
  };
  copyMatchingFiles(paths.resolveInHome(target.home, sys::kCrashReportFolder),
                    named(kCrashPrefix, sys::kCrashReportSuffix), target.uid, false);
  // Samples are moved rather than copied, so each successfully staged one is offered to a single
  // collection. The crash reports above stay with the user.
  copyMatchingFiles(work, named(kCrashPrefix, ".spindump.txt"), env_.settings.trustedOwner, true);
  // The room application's own log, the files its writer names (the current one and its old copies),
  // in the user's log folder.
  copyMatchingFiles(
      paths.resolveInHome(target.home, platform::kUserLogFolder),
      [set = Kit::CFileName::RoomLogSet()](const std::string& relative) { return set.holds(relative); }, target.uid,
      false);
  // The system log (/var/log/syslog where a syslog daemon writes one) and the journal hold every
  // user's and service's lines: only collections for root or the room's account take them.
  const bool systemWide = target.systemWide;
  if (systemWide) {
    const std::string systemLog = paths.resolve("/var/log/syslog");
    if (int tempfd = sys::openFolderNoFollow(tempFolder_); tempfd >= 0) {
      struct stat st {};
      // The lstat also supplies the owner passed to the copy, since the system log may belong to
      // an account other than the trusted owner.
      if (::lstat(systemLog.c_str(), &st) != 0) {
        // A machine with only the journal writes no such file: skipped, and said.
        LOG_INFO_LINE << "File " << systemLog << " does not exist!";
      } else if (!copyFileInto(systemLog, st.st_uid, tempfd, "syslog")) {
        LOG_WARNING_LINE << "File " << systemLog << " has no access privilege!";
      }
      ::close(tempfd);
    }
  }

  cacheDumpZipFile_.clear();
  DaemonEnvironment env = env_;
  const platform::WallTime now = platform::clock().wallNow();
  // The journal window is the 30 minutes before the request: one made at 14:05:00 asks for
  // 13:35:00 to 14:05:00, in local time.
  const std::string since = formatLocal(now - std::chrono::seconds(1800), "%Y-%m-%d %H:%M:%S");
  const std::string until = formatLocal(now, "%Y-%m-%d %H:%M:%S");
  // The stamp has a fixed width and runs from year to second, so sorting bundle names also sorts
  // them by time. getSortCacheLogFiles relies on this to put the oldest first.
  const std::string archive = work + "/" + kBundlePrefix + formatLocal(now, "%Y-%m-%d-%H%M%S") + kBundleSuffix;
  auto token = token_;
  // Everything is captured by value and the helper is reached only through the token, so the
  // worker reads no member that the main thread may change.
  startWorker([env, temp, since, until, archive, token, target, systemWide] {
    if (systemWide) {
      LOG_INFO_LINE << "Enter generateJRSymtemLogFile";
      platform::sys::CommandOptions capture;
      capture.captureOutput = true;
      capture.maxOutput = kMaxJournal;
      auto journal = env.runner->run(
          sys::toolCommand("log", {"--since", since, "--until", until, "--no-pager", "--quiet"}), capture);
      const std::string extract = temp + "/JR_System.log";
      int fd = ::open(extract.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      // A short write counts as a failure, and the partial extract is then removed so that it does
      // not enter the archive.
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
    }

    LOG_INFO_LINE << "start generateCacheDumpZipFile";
    LOG_INFO_LINE << "[JRDaemonCacheDumpLogHelper zipFolder] zipFolder with path: " << temp
                  << " To zip file:" << archive;
    // -j stores bare file names, -m deletes the inputs once they are archived, and -s 500m splits
    // the output at that size.
    std::vector<std::string> args = {"-9", "-q", "-j", "-m", "-s", "500m", archive};
    std::error_code ec;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(temp, ec)) {
      if (entry.is_regular_file(ec) && !entry.is_symlink(ec)) files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    args.insert(args.end(), files.begin(), files.end());
    std::string made;
    // With nothing staged zip is not run and made stays empty, but the closing step is still
    // posted.
    if (!files.empty()) {
      auto argv = sys::toolCommand("zip", std::move(args));
      int result = env.runner->run(argv).status;
      LOG_INFO_LINE << "[JRDaemonCacheDumpLogHelper zipFolder] format = " << sys::describeCommand(argv);
      LOG_INFO_LINE << "[JRDaemonCacheDumpLogHelper zipFolder] return: " << result;
      if (result == 0) made = archive;
      // An archive over 500 MB comes in pieces (NAME.z01, ... before its last one under NAME): far
      // over the size a bundle may have, so no piece is kept, and none is left behind.
      const std::string stem = archive.substr(0, archive.size() - std::string_view(".zip").size());
      // For an archive ending in "-CacheDumpLog.zip" the stem ends in "-CacheDumpLog", and the
      // loop tries ".z01", ".z02" and so on, with ".z09" followed by ".z10". It stops at the first
      // name it cannot remove, so an unsplit archive costs one failed unlink.
      bool split = false;
      for (int piece = 1; piece < 100; ++piece) {
        // Two digits, as zip numbers its pieces (.z01 .. .z99).
        const std::string suffix = (piece < 10 ? ".z0" : ".z") + std::to_string(piece);
        if (::unlink((stem + suffix).c_str()) != 0) break;
        split = true;
      }
      if (split) {
        LOG_WARNING_LINE << "CopyZipFileToDumpLogSaveFolder fail for zipFile size more than 100M";
        ::unlink(archive.c_str());
        // An empty name tells finishCollection that there is nothing to deliver.
        made.clear();
      }
    }
    // Needed although zip moves its inputs: the folder itself remains, and so do the files when
    // zip fails.
    std::filesystem::remove_all(temp, ec);
    // finishCollection changes members that have no lock, so it runs on the main queue. It is
    // posted after a failure too, because isSaving_ would otherwise stay set and later requests
    // would be dropped.
    platform::mainQueue().post([token, made, target] {
      if (token->self) token->self->finishCollection(made, target);
    });
  });
}

// Ends a collection on the main thread. The daemon's own archive is deleted whether or not the
// copy to the user succeeded, so a failed delivery is not tried again.
void JRDaemonCacheDumpLogHelper::finishCollection(const std::string& archive, const CollectionTarget& target) {
  cacheDumpZipFile_ = archive;
  if (!archive.empty()) {
    copyZipFileToDumpLogSaveFolder(archive, target);
    ::unlink(archive.c_str());
  }
  tempFolder_.clear();
  isSaving_ = false;
}

// A save folder that is missing or cannot be opened gives an empty list, the same as one without
// bundles.
std::vector<std::string> JRDaemonCacheDumpLogHelper::getSortCacheLogFiles(const std::string& home) const {
  int fd = sys::openFolderNoFollow(saveFolder(home));
  if (fd < 0) return {};
  auto names = getSortCacheLogFiles(fd);
  ::close(fd);
  return names;
}

std::vector<std::string> JRDaemonCacheDumpLogHelper::getSortCacheLogFiles(int folderFd) {
  std::vector<std::string> names;
  // The stream takes over the duplicate, so folderFd stays open for the caller, which still
  // removes and writes files through it.
  int fd = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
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

void JRDaemonCacheDumpLogHelper::copyZipFileToDumpLogSaveFolder(const std::string& archive,
                                                                const CollectionTarget& target) {
  struct stat st {};
  if (::lstat(archive.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  // An archive of exactly kArchiveLimit bytes is already refused.
  if (static_cast<uint64_t>(st.st_size) >= kArchiveLimit) {
    LOG_WARNING_LINE << "CopyZipFileToDumpLogSaveFolder fail for zipFile size more than 100M";
    return;
  }
  // The archive is read as root (it is the daemon's); everything in the user's folder is done as
  // the user.
  int in = openPlainFile(archive, env_.settings.trustedOwner);
  if (in < 0) return;
  const std::string folder = saveFolder(target.home);
  int fd = openJRCacheDumpLogSaveFolder(target);
  if (fd < 0) {
    LOG_ERROR_LINE << "[JRDaemonCacheDumpLogHelper copyFile ToFolder] folder not exist, path: " << folder;
    ::close(in);
    return;
  }
  bool copied = false;
  {
    sys::FileAccessAs asUser(target.uid, target.gid);
    if (asUser.active()) {
      auto kept = getSortCacheLogFiles(fd);
      // One bundle at most is removed for each one added, the oldest by name. With kBundlesKept
      // present the count stays the same; a folder that already holds more does not shrink to the
      // limit.
      if (kept.size() >= kBundlesKept) ::unlinkat(fd, kept.front().c_str(), 0);
      // The archive was opened before the change of identity, and an open descriptor stays
      // readable, so the user needs no access to the daemon's folder.
      copied = writeCopy(in, fd, std::filesystem::path(archive).filename().string());
    }
  }
  if (copied) {
    LOG_INFO_LINE << "[JRDaemonCacheDumpLogHelper copyFile ToFolder] Copy SrcFile: " << archive
                  << "  To Folder:" << folder << "  Succ!";
  } else {
    LOG_ERROR_LINE << "[JRDaemonCacheDumpLogHelper copyFile ToFolder] Copy SrcFile: " << archive
                   << "  To Folder:" << folder << "  Fail!";
  }
  ::close(fd);
  ::close(in);
}

}  // namespace roomd
