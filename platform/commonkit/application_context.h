#pragma once

#include <cstdint>
#include <source_location>
#include <string>

#include "platform/foundation/user_defaults.h"

namespace Kit {

// The host's application-context store: texts and flags in named sections, kept in one JSON file
// ({"section": {"key": value}}). A flag is stored as a number and read back as stored, so a caller
// can tell 1 from any other value. The host creates the store and installs it; a process without
// one has none (GetAppContext() answers null) and every reader must cope with that.
class CKitAppContext {
 public:
  explicit CKitAppContext(std::string path);

  const std::string& path() const { return store_.path(); }
  // True with the text when the key holds a text.
  bool ReadString(const std::string& key, std::string& out, const std::string& section) const;
  // 1 when written, 0 otherwise.
  // A write that fails keeps the value for reads and is written again by the store itself (see
  // platform::UserDefaults); `where`, the caller, is named in the log.
  int WriteString(const std::string& key, const std::string& value, const std::string& section,
                  std::source_location where = std::source_location::current());
  // True with the stored number when the key holds a number or a boolean (true reads as 1).
  bool ReadBool(const std::string& key, int32_t& out, const std::string& section) const;
  // Stores 1 or 0; answers 1 when written, 0 otherwise.
  int WriteBool(const std::string& key, bool value, const std::string& section,
                std::source_location where = std::source_location::current());
  // 1 when the key is present in the section, 0 otherwise.
  int IsKeyExist(const std::string& key, const std::string& section) const;

 private:
  platform::Value read(const std::string& key, const std::string& section) const;
  bool write(const std::string& key, platform::Value value, const std::string& section,
             const std::source_location& where);

  platform::UserDefaults store_;
};

// The process's application-context store, or null when the host installed none.
CKitAppContext* GetAppContext();
// Installs the store (null removes it); the caller keeps ownership.
void SetAppContext(CKitAppContext* context);

}  // namespace Kit
