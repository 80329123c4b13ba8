#pragma once

// The conversions every engine adapter follows between the room's values and the engine's:
//   - text to the engine: the UTF-8 bytes; a missing text and an empty one both give "";
//   - text from the engine: an empty engine text gives no text (std::nullopt), never "";
//   - lists of texts: element by element, in order;
//   - secrets (passwords, tokens, keys) stay in Kit::CSensitiveString both ways.

#include <optional>
#include <string>
#include <vector>

#include "platform/commonkit/cstring.h"
#include "platform/commonkit/sensitive_string.h"

namespace room::adapters {

inline Kit::CString toEngine(const std::string& text) { return text; }
inline Kit::CString toEngine(const std::optional<std::string>& text) { return text ? *text : Kit::CString(); }
inline Kit::CString toEngine(const char* text) { return text ? Kit::CString(text) : Kit::CString(); }

inline std::optional<std::string> fromEngine(const Kit::CString& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

inline std::optional<Kit::CSensitiveString> secretFromEngine(Kit::CSensitiveString secret) {
  if (secret.empty()) return std::nullopt;
  return secret;
}

inline std::vector<Kit::CString> toEngineList(const std::vector<std::string>& texts) {
  return std::vector<Kit::CString>(texts.begin(), texts.end());
}

}  // namespace room::adapters
