#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/dictionary.h"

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

  void set(const std::string& key, Value v);
  // Removes the written value; the key answers its registered default again.
  void remove(const std::string& key);
  // Values that answer for keys without a written value. They live in memory for this process only:
  // never written to the file, and a later registration of a key replaces the earlier one.
  void registerDefaults(const Dictionary& defaults);
  // Writes the file atomically (temporary file + rename). Returns false when it could not.
  bool synchronize();

 private:
  void load();
  std::string path_;
  Dictionary values_;
  Dictionary registered_;
};

}  // namespace platform
