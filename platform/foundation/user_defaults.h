#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <source_location>
#include <string>

#include "platform/foundation/dictionary.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/result.h"

namespace platform {

// A persistent key-value store of one application domain, kept as a JSON file. Values are the
// platform Value kinds (numbers, booleans, texts, lists, dictionaries; objects are not stored).
//
// Nothing set is lost because a write failed. A write that fails (a full disk, a folder that cannot
// be written) keeps the change in memory, where get() answers it, and tells the log once, naming the
// cause and the code that made the change. The store then writes its file again by itself: a retry
// on the main queue while it is unsaved (kFirstRetry, then twice as long each time up to
// kLongestRetry), and saveUnsaved() at the program's orderly end, which tells the log of every file
// that still cannot be written. A store that goes while unsaved makes one last try of its own.
//
//   auto& defaults = platform::UserDefaults::standard();
//   defaults.set("speakerID", "sim-speaker-1");  // false when only memory holds it for now
//   ...
//   platform::UserDefaults::saveUnsaved();       // in the program's tear-down
//
// Stores belong to the main thread.
class UserDefaults {
 public:
  static constexpr std::chrono::seconds kFirstRetry{2};
  static constexpr std::chrono::seconds kLongestRetry{30};

  // The store of the running application. Its file is <folder>/<domain>.json where the folder is
  // $ROOM_DEFAULTS_DIR or ~/.config/zeduzad-rooms.
  static UserDefaults& standard();
  // Points the standard store at another domain file (tests and the host's --defaults option).
  static void setStandardPath(const std::string& path);
  // The store of another application domain, <domain>.json beside the standard store's file. It lives
  // as long as the process, so a change that could not be written yet is kept and written later.
  static UserDefaults& domain(const std::string& name);
  // Writes every store of the process that holds changes its file lacks; a program calls it in its
  // orderly end. A file that still cannot be written is told in the log (once for each store), since
  // its changes go with the process. Answers how many stores are still unsaved.
  static size_t saveUnsaved(std::source_location where = std::source_location::current());

  // The largest settings file read. A larger one is damaged: it is moved aside and read as no settings.
  static constexpr uint64_t kMaxFileBytes = 4u * 1024 * 1024;

  // Reads the file. A file that is not a regular file of at most kMaxFileBytes holding a JSON
  // dictionary is damaged: it is moved aside as <file>.damaged (then .damaged.1 to .9), reported
  // through reportProblem, and the store starts with no settings.
  explicit UserDefaults(std::string path);
  ~UserDefaults();
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;

  const std::string& path() const { return path_; }
  // The written value, else the registered default, else a null value.
  Value get(const std::string& key) const;
  // Whether a value is written (a registered default does not count).
  bool has(const std::string& key) const;
  bool boolFor(const std::string& key) const { return get(key).asBool(); }
  int64_t intFor(const std::string& key) const { return get(key).asInt(); }
  std::string stringFor(const std::string& key) const { return get(key).asString(); }

  // Sets the value and writes the file; true when the file now holds it. When the write fails (a full
  // disk, a folder that cannot be written) the value stays in memory, answers get(), and goes to the
  // file with the next write that succeeds, the store's own retries included; the failure is reported
  // once (reportProblem, naming `where`, the caller) until then, and a write that succeeds after
  // failures says so.
  bool set(const std::string& key, Value v, std::source_location where = std::source_location::current());
  // Removes the written value (the key answers its registered default again) and writes the file;
  // true when the file is as the store, as for set().
  bool remove(const std::string& key, std::source_location where = std::source_location::current());
  // Values that answer for keys without a written value. They live in memory for this process only:
  // never written to the file, and a later registration of a key replaces the earlier one.
  void registerDefaults(const Dictionary& defaults);
  // Writes the file atomically (temporary file + rename): the bytes written, or why it could not be
  // written (reported once, as for set()).
  Result<uint64_t> synchronize(std::source_location where = std::source_location::current());
  // Whether a change has not reached the file yet (the last write failed).
  bool unsaved() const { return failedWrites_ > 0; }
  // When the store next tries to write its unsaved file by itself (nullopt when it is saved).
  std::optional<Duration> nextRetryIn() const;

 private:
  void load();
  // Aims the retry at `delay` from now.
  void scheduleRetry(Duration delay);
  void retry();
  // The last try at the end of the store's life or the program's: a failure is told once.
  void saveAtEnd(std::source_location where);

  std::string path_;
  Dictionary values_;
  Dictionary registered_;
  // Writes that failed since the last one that succeeded.
  uint64_t failedWrites_ = 0;
  // The retry while unsaved, the wait it was aimed with and when it rings.
  TimerHandle retryTimer_;
  Duration retryDelay_{};
  Duration retryAt_{};
  // Whether the log was told that this store's unsaved changes are lost at the end.
  bool lossTold_ = false;
};

}  // namespace platform
