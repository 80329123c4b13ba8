#pragma once

// JRDaemonCacheDumpLogHelper: after the room application broke its connection without asking for it
// (a crash, or a kill after a freeze), gathers the application's crash reports and freeze samples,
// its own logs, the system log and the last 30 minutes of the journal into one zip archive, and
// keeps the three newest archives in the user's log folder. It also takes the freeze sample that
// the watchdog asks for.
//
// The slow parts (the sample, the journal extract and zipping) run on a worker thread, which hands
// its result back to the main queue. Files are read without following symbolic links and only when
// they belong to the user (or to root, for the daemon's own files); the bundle is written into the
// user's folder through descriptors that follow no symbolic link and is given to the user.

#include <sys/types.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "daemon/daemon_environment.h"

namespace roomd {

class JRDaemonCacheDumpLogHelper {
 public:
  static constexpr uint64_t kCrashFolderLimit = 5'000'000;
  static constexpr uint64_t kArchiveLimit = 100'000'000;
  static constexpr size_t kBundlesKept = 3;

  explicit JRDaemonCacheDumpLogHelper(DaemonEnvironment env);
  ~JRDaemonCacheDumpLogHelper();
  JRDaemonCacheDumpLogHelper(const JRDaemonCacheDumpLogHelper&) = delete;
  JRDaemonCacheDumpLogHelper& operator=(const JRDaemonCacheDumpLogHelper&) = delete;

  // The verified user whose logs are collected: home from the password database, and the uid that
  // must own every file taken from that home. An empty home stops collections.
  void setUser(const std::string& home, uid_t uid, gid_t gid);
  const std::string& userHomeDirectory() const { return userHomeDirectory_; }

  void generateJRSpindumpFile();
  void saveCacheDumpLog();
  bool isSavingCacheDumpLog() const { return isSaving_; }
  // Waits for the worker threads (tests, and the daemon's exit).
  void waitForWorkers();
  // Joins the worker threads that have finished (also done whenever a new one starts); answers how
  // many are still running.
  size_t joinFinishedWorkers();
  void cleanup();

  // Where the bundles are kept for the current user.
  std::string saveFolder() const;
  // The kept bundles, oldest first.
  std::vector<std::string> getSortCacheLogFiles() const;

 private:
  struct Token;

  void copyMatchingFiles(const std::string& folder, const std::string& prefix, const std::string& suffix,
                         const std::string& alsoSuffix, uid_t owner, bool removeAfterCopy);
  bool createJRCacheDumpLogSaveFolder();
  void copyZipFileToDumpLogSaveFolder(const std::string& archive);
  void finishCollection(const std::string& archive);
  std::string recordFolder() const;

  DaemonEnvironment env_;
  std::string userHomeDirectory_;
  uid_t userUid_ = 0;
  gid_t userGid_ = 0;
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
