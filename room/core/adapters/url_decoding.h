#pragma once

#include <string>
#include <string_view>

namespace room::adapters {

// Percent-decodes a text the way the engine encodes paths: every "%XX" with two hexadecimal digits
// becomes that byte; anything else, an incomplete or malformed "%" sequence included, is kept as it
// is. "+" stays "+", since the engine encodes file paths, not form fields.
inline std::string percentDecode(std::string_view text) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = hex(text[i + 1]);
      int lo = hex(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace room::adapters
