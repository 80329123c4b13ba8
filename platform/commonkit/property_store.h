#pragma once

#include <cstdint>
#include <source_location>
#include <string>

#include "platform/foundation/user_defaults.h"

namespace Kit {

// The host's property store: integers, flags and texts in named sections, kept in one JSON file
// ({"section": {"key": value}}). Every operation takes a last argument that selects a storage
// variant in the host's framework; this system always passes 0 and the stand-in keeps one variant.
// The host creates and installs the store; GetDovaAppPropData() answers null without one.
class CDovaAppPropData {
 public:
  explicit CDovaAppPropData(std::string path);

  const std::string& path() const { return store_.path(); }
  // True with the value when the key holds a number (or a boolean, read as 0 or 1).
  bool ReadInt(const std::string& key, int32_t& out, const std::string& section, int variant) const;
  // As ReadInt: a flag is read back as the number stored.
  bool ReadBool(const std::string& key, int32_t& out, const std::string& section, int variant) const;
  bool ReadString(const std::string& key, std::string& out, const std::string& section, int variant) const;
  // True when written. A write that fails keeps the value for reads and is written again by the store
  // itself (see platform::UserDefaults); `where`, the caller, is named in the log.
  bool WriteInt(const std::string& key, int32_t value, const std::string& section, int variant,
                std::source_location where = std::source_location::current());
  bool WriteBool(const std::string& key, bool value, const std::string& section, int variant,
                 std::source_location where = std::source_location::current());
  bool WriteString(const std::string& key, const std::string& value, const std::string& section, int variant,
                   std::source_location where = std::source_location::current());

 private:
  platform::Value read(const std::string& key, const std::string& section) const;
  bool write(const std::string& key, platform::Value value, const std::string& section,
             const std::source_location& where);

  platform::UserDefaults store_;
};

CDovaAppPropData* GetDovaAppPropData();
void SetDovaAppPropData(CDovaAppPropData* store);

}  // namespace Kit
