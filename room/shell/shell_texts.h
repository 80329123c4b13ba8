#pragma once

#include <cstddef>
#include <string>

#include "platform/jcommonui/bundle_helper.h"
#include "room/core/string_extensions.h"

// Text helpers the shell's windows share.
namespace room::shell {

// The localised text for the key, or the fallback when the bundle has none.
inline std::string localized(const char* key, const char* fallback) {
  return JPBundleHelper::sharedInstance()->localizedString(key, fallback);
}

// Without leading and trailing white space and line breaks.
inline std::string trimmed(const std::string& text) { return room::text::trimWhitespaceAndNewline(text); }

// At most `limit` characters of the UTF-8 text, never cutting one in half.
inline std::string limitCharacters(const std::string& text, size_t limit) {
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Each character starts with a byte that is not a continuation byte (10xxxxxx).
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == limit) return text.substr(0, i);
  }
  return text;
}

}  // namespace room::shell
