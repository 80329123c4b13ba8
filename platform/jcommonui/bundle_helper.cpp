/*
 * Keeps one table of texts by key and answers lookups from it. The shared instance starts with the
 * built-in strings, and loadStringsFile() swaps in a whole new table made by the same parser.
 */
#include "platform/jcommonui/bundle_helper.h"

#include "platform/foundation/files.h"

extern const char* const kRoomEnglishStrings;  // generated from resources/en.strings

JPBundleHelper* JPBundleHelper::sharedInstance() {
  static auto* instance = new JPBundleHelper();
  return instance;
}

JPBundleHelper::JPBundleHelper() : strings_(parseStrings(kRoomEnglishStrings)) {}

bool JPBundleHelper::loadStringsFile(const std::string& path) {
  auto text = platform::readSmallFile(path, 8 << 20);
  if (!text) return false;
  // The old table is replaced, not merged: a key found only in the built-in strings falls back to
  // the key or the default afterwards.
  strings_ = parseStrings(*text);
  return true;
}

std::string JPBundleHelper::localizedString(const std::string& key) const {
  auto it = strings_.find(key);
  return it == strings_.end() ? key : it->second;
}

std::string JPBundleHelper::localizedString(const std::string& key, const std::string& defaultText) const {
  auto it = strings_.find(key);
  return it == strings_.end() ? defaultText : it->second;
}

// Works line by line and does not ask for the closing semicolon. When a key occurs twice, the
// later text wins.
std::map<std::string, std::string> JPBundleHelper::parseStrings(const std::string& text) {
  std::map<std::string, std::string> out;
  size_t pos = 0;
  // Reads a quoted text with \" \\ \n escapes starting at text[i] == '"'.
  auto readQuoted = [&](size_t& i, std::string& value) {
    if (i >= text.size() || text[i] != '"') return false;
    ++i;
    value.clear();
    while (i < text.size() && text[i] != '"') {
      if (text[i] == '\\' && i + 1 < text.size()) {
        ++i;
        // Only \n is translated; any other escaped character stands for itself.
        value += text[i] == 'n' ? '\n' : text[i];
      } else {
        value += text[i];
      }
      ++i;
    }
    if (i >= text.size()) return false;
    ++i;
    return true;
  };
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    size_t i = text.find('"', pos);
    std::string key, value;
    if (i < end && readQuoted(i, key)) {
      size_t eq = text.find('=', i);
      size_t q = eq == std::string::npos ? eq : text.find('"', eq);
      // npos is larger than any end, so a missing "=" or quote fails the same test as one found on
      // a later line.
      if (eq < end && q < end && readQuoted(q, value)) out[key] = value;
    }
    pos = end + 1;
  }
  return out;
}
