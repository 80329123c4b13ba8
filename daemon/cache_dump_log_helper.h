#pragma once

// JRDaemonCacheDumpLogHelper: after the room application broke its connection without asking for it
// (a crash, or a kill after a freeze), gathers the application's crash reports and freeze samples,
// its own logs, the system log and the last 30 minutes of the journal into one zip archive, and
// keeps the three newest archives in the user's log folder. It also takes the freeze sample that
// the watchdog asks for.
//
// A collection is for one user, fixed when it starts (CollectionTarget): whoever verifies while it
// runs changes nothing of where it goes. The system-wide logs (the system log and the journal) go
// only into collections for root or the room's account.
//
// The slow parts (the sample, the journal extract and zipping) run on a worker thread, which hands
// its result back to the main queue. Files are read without following symbolic links and only when
// they belong to the user (or to root, for the daemon's own files). Everything in the user's folder
// (the save folder and its missing parents, the bundle, the crash-file folder) is made with the
// user's own file-system rights (platform::sys::FileAccessAs), so it is the user's from the start:
// nothing is made as root there and handed over, and nothing is made where the user could not.

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "daemon/daemon_environment.h"

namespace roomd {

// Whose logs a collection gathers and where its bundle goes, taken when the collection starts.
struct CollectionTarget {
  std::string user;
  uid_t uid = 0;
  gid_t gid = 0;
  std::string home;         // from the password database; empty: nothing is collected
  bool systemWide = false;  // the system log and the journal go in (root or the room's account)
};

class JRDaemonCacheDumpLogHelper {
 public:
  static constexpr uint64_t kCrashFolderLimit = 5'000'000;
  static constexpr uint64_t kArchiveLimit = 100'000'000;
  static constexpr size_t kBundlesKept = 3;

  explicit JRDaemonCacheDumpLogHelper(DaemonEnvironment env);
  ~JRDaemonCacheDumpLogHelper();
  JRDaemonCacheDumpLogHelper(const JRDaemonCacheDumpLogHelper&) = delete;
  JRDaemonCacheDumpLogHelper& operator=(const JRDaemonCacheDumpLogHelper&) = delete;

  // Takes one stack sample of the room application: the process of `executable` run by `uid` (in
  // `session` when given).
  void generateJRSpindumpFile(const std::string& executable, uid_t uid, std::optional<pid_t> session = std::nullopt);
  void saveCacheDumpLog(const CollectionTarget& target);
  bool isSavingCacheDumpLog() const { return isSaving_; }
  // Waits for the worker threads (tests, and the daemon's exit).
  void waitForWorkers();
  // Joins the worker threads that have finished (also done whenever a new one starts); answers how
  // many are still running.
  size_t joinFinishedWorkers();
  void cleanup();

  // Where the bundles of a user with that home are kept.
  std::string saveFolder(const std::string& home) const;
  // The kept bundles of a user with that home, oldest first.
  std::vector<std::string> getSortCacheLogFiles(const std::string& home) const;
  // The kept bundles in the save folder `folderFd`, oldest first.
  static std::vector<std::string> getSortCacheLogFiles(int folderFd);

 private:
  // Removes what a collection cut short left in the daemon's folder `work`.
  static void removeLeftCollections(const std::string& work);
  struct Token;

  // Copies the files below `folder` whose path relative to it `wanted` takes.
  void copyMatchingFiles(const std::string& folder, const std::function<bool(const std::string&)>& wanted,
                         uid_t owner, bool removeAfterCopy);
  // Opens the user's save folder as the user (making what is missing), empties a crash-file folder
  // that has grown too large and makes a missing one. -1 when the user cannot have the folder.
  int openJRCacheDumpLogSaveFolder(const CollectionTarget& target);
  void copyZipFileToDumpLogSaveFolder(const std::string& archive, const CollectionTarget& target);
  void finishCollection(const std::string& archive, const CollectionTarget& target);
  // The daemon's own root-owned folder for samples and collections; "" when it cannot be trusted.
  std::string workFolder() const;

  DaemonEnvironment env_;
  std::string cacheDumpZipFile_;
  std::string tempFolder_;
  bool isSaving_ = false;
  // A worker thread and whether its work is over (it may then be joined at once).
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  // Joins the workers that have finished, then starts `work` on a new one.
  void startWorker(std::function<void()> work);
  size_t joinFinishedWorkersLocked();

  std::mutex workersMutex_;
  std::vector<Worker> workers_;
  // Lets a worker's hand-back find out that the helper is gone.
  std::shared_ptr<Token> token_;
};

}  // namespace roomd
