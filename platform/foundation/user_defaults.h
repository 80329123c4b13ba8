#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/dictionary.h"
#include "platform/foundation/result.h"

namespace platform {

// A persistent key-value store of one application domain, kept as a JSON file. Values are the
// platform Value kinds (numbers, booleans, texts, lists, dictionaries; objects are not stored).
class UserDefaults {
 public:
  // The store of the running application. Its file is <folder>/<domain>.json where the folder is
  // $ROOM_DEFAULTS_DIR or ~/.config/zeduzad-rooms.
  static UserDefaults& standard();
  // Points the standard store at another domain file (tests and the host's --defaults option).
  static void setStandardPath(const std::string& path);

  // The largest settings file read. A larger one is damaged: it is moved aside and read as no settings.
  static constexpr uint64_t kMaxFileBytes = 4u * 1024 * 1024;

  // Reads the file. A file that is not a regular file of at most kMaxFileBytes holding a JSON
  // dictionary is damaged: it is moved aside as <file>.damaged (then .damaged.1 to .9), reported
  // through reportProblem, and the store starts with no settings.
  explicit UserDefaults(std::string path);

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
  // file with the next write that succeeds; the failure is reported once (reportProblem) until then,
  // and a write that succeeds after failures says so.
  bool set(const std::string& key, Value v);
  // Removes the written value (the key answers its registered default again) and writes the file;
  // true when the file is as the store, as for set().
  bool remove(const std::string& key);
  // Values that answer for keys without a written value. They live in memory for this process only:
  // never written to the file, and a later registration of a key replaces the earlier one.
  void registerDefaults(const Dictionary& defaults);
  // Writes the file atomically (temporary file + rename): the bytes written, or why it could not be
  // written (reported once, as for set()).
  Result<uint64_t> synchronize();
  // Whether a change has not reached the file yet (the last write failed).
  bool unsaved() const { return failedWrites_ > 0; }

 private:
  void load();
  std::string path_;
  Dictionary values_;
  Dictionary registered_;
  // Writes that failed since the last one that succeeded.
  uint64_t failedWrites_ = 0;
};

}  // namespace platform
