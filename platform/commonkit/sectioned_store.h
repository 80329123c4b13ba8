#pragma once

#include <cstdint>
#include <limits>
#include <source_location>
#include <string>

#include "platform/foundation/user_defaults.h"

// Helpers shared by the two host stores, which keep {"section": {"key": value}} in one JSON file.
namespace Kit::detail {

inline platform::Value readSectionValue(const platform::UserDefaults& store, const std::string& key,
                                        const std::string& section) {
  platform::Value sectionValue = store.get(section);
  if (!sectionValue.isDictionary()) return {};
  return platform::valueFor(sectionValue.asDictionary(), key);
}

// `where` is the code that asked for the write, named in the log when it fails.
inline bool writeSectionValue(platform::UserDefaults& store, const std::string& key, platform::Value value,
                              const std::string& section, const std::source_location& where) {
  if (key.empty()) return false;
  platform::Value sectionValue = store.get(section);
  platform::Dictionary entries = sectionValue.isDictionary() ? sectionValue.asDictionary() : platform::Dictionary{};
  entries[key] = std::move(value);
  return store.set(section, platform::Value(std::move(entries)), where);
}

// A stored number that fits 32 bits (a boolean reads as 0 or 1).
inline bool readInt32(const platform::Value& v, int32_t& out) {
  if (!v.isNumber() && !v.isBool()) return false;
  int64_t n = v.asInt();
  if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) return false;
  out = static_cast<int32_t>(n);
  return true;
}

}  // namespace Kit::detail
