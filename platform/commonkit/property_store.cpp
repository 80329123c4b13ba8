/*
 * Gives typed access to values grouped in sections of one store. The typed writers wrap their
 * argument in a platform::Value, and the typed readers leave out untouched when they return false.
 * Both go through the private read and write, which use the shared section helpers.
 */
#include "platform/commonkit/property_store.h"

#include "platform/commonkit/sectioned_store.h"

namespace Kit {

namespace {
CDovaAppPropData* g_propData = nullptr;
}

CDovaAppPropData::CDovaAppPropData(std::string path) : store_(std::move(path)) {}

platform::Value CDovaAppPropData::read(const std::string& key, const std::string& section) const {
  return detail::readSectionValue(store_, key, section);
}

bool CDovaAppPropData::write(const std::string& key, platform::Value value, const std::string& section,
                             const std::source_location& where) {
  // Puts back the whole section with this one key replaced, so its other keys survive; an empty
  // key gives false.
  return detail::writeSectionValue(store_, key, std::move(value), section, where);
}

bool CDovaAppPropData::ReadInt(const std::string& key, int32_t& out, const std::string& section, int) const {
  // A number outside 32 bits, such as 2147483648, gives false instead of a truncated value.
  return detail::readInt32(read(key, section), out);
}

bool CDovaAppPropData::ReadBool(const std::string& key, int32_t& out, const std::string& section, int) const {
  // No narrowing to 0 or 1: a stored 5 reads back as 5.
  return detail::readInt32(read(key, section), out);
}

bool CDovaAppPropData::ReadString(const std::string& key, std::string& out, const std::string& section, int) const {
  platform::Value v = read(key, section);
  if (!v.isString()) return false;
  out = v.asString();
  return true;
}

bool CDovaAppPropData::WriteInt(const std::string& key, int32_t value, const std::string& section, int,
                                std::source_location where) {
  return write(key, platform::Value(static_cast<int64_t>(value)), section, where);
}

bool CDovaAppPropData::WriteBool(const std::string& key, bool value, const std::string& section, int,
                                 std::source_location where) {
  return write(key, platform::Value(value ? 1 : 0), section, where);
}

bool CDovaAppPropData::WriteString(const std::string& key, const std::string& value, const std::string& section, int,
                                   std::source_location where) {
  return write(key, platform::Value(value), section, where);
}

CDovaAppPropData* GetDovaAppPropData() { return g_propData; }

// Keeps only the pointer; a store that is replaced is not deleted here.
void SetDovaAppPropData(CDovaAppPropData* store) { g_propData = store; }

}  // namespace Kit
