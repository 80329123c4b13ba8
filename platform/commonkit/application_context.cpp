/*
 * Reads and writes texts and flags by key and section, and holds the pointer through which the
 * process reaches its installed store. The typed methods go through read() or write(), which pass
 * store_ to the shared section helpers. The typed methods then turn the outcome into the bool or
 * the 1 and 0 their callers expect.
 */
#include "platform/commonkit/application_context.h"

#include "platform/commonkit/sectioned_store.h"

namespace Kit {

namespace {
CKitAppContext* g_appContext = nullptr;
}

CKitAppContext::CKitAppContext(std::string path) : store_(std::move(path)) {}

platform::Value CKitAppContext::read(const std::string& key, const std::string& section) const {
  return detail::readSectionValue(store_, key, section);
}

bool CKitAppContext::write(const std::string& key, platform::Value value, const std::string& section,
                           const std::source_location& where) {
  return detail::writeSectionValue(store_, key, std::move(value), section, where);
}

bool CKitAppContext::ReadString(const std::string& key, std::string& out, const std::string& section) const {
  platform::Value v = read(key, section);
  // A value of another type, such as a number, is refused and out keeps what it held.
  if (!v.isString()) return false;
  out = v.asString();
  return true;
}

int CKitAppContext::WriteString(const std::string& key, const std::string& value, const std::string& section,
                                std::source_location where) {
  return write(key, platform::Value(value), section, where) ? 1 : 0;
}

bool CKitAppContext::ReadBool(const std::string& key, int32_t& out, const std::string& section) const {
  return detail::readInt32(read(key, section), out);
}

int CKitAppContext::WriteBool(const std::string& key, bool value, const std::string& section,
                              std::source_location where) {
  return write(key, platform::Value(value ? 1 : 0), section, where) ? 1 : 0;
}

int CKitAppContext::IsKeyExist(const std::string& key, const std::string& section) const {
  // A null value counts as absent; a value of any other type counts as present.
  return read(key, section).isNull() ? 0 : 1;
}

CKitAppContext* GetAppContext() { return g_appContext; }

// Only the pointer is kept, so the context must stay alive until another one or null is installed.
void SetAppContext(CKitAppContext* context) { g_appContext = context; }

}  // namespace Kit
