#include "platform/baseutil/printable_text.h"

#include <algorithm>

#include "platform/foundation/utf8.h"

namespace platform {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void appendHexByte(std::string& out, unsigned char c) {
  out += "\\x";
  out += kHex[c >> 4];
  out += kHex[c & 0x0F];
}

}  // namespace

std::string printableText(std::string_view text, size_t maxBytes) {
  // Most texts are plain printable ASCII within the limit: one scan, one copy.
  if (text.size() <= maxBytes && std::all_of(text.begin(), text.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c >= 0x20 && c < 0x7F && c != '\\';
      })) {
    return std::string(text);
  }
  std::string out;
  out.reserve(std::min(text.size(), maxBytes) + 8);
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t step = 1;
    if (c < 0x80) {
      if (i + 1 > maxBytes) break;
      switch (c) {
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        case '\\':
          out += "\\\\";
          break;
        default:
          if (c < 0x20 || c == 0x7F) {
            appendHexByte(out, c);
          } else {
            out += static_cast<char>(c);
          }
      }
    } else if (size_t length = platform::utf8CharacterAt(text, i); length > 0) {
      // Whole characters only: a text is never cut inside one.
      if (i + length > maxBytes) break;
      // The C1 controls (U+0080 to U+009F) act on terminals like the C0 ones.
      if (length == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
        out += "\\u00";
        out += kHex[static_cast<unsigned char>(text[i + 1]) >> 4];
        out += kHex[static_cast<unsigned char>(text[i + 1]) & 0x0F];
      } else {
        out.append(text.substr(i, length));
      }
      step = length;
    } else {
      if (i + 1 > maxBytes) break;
      appendHexByte(out, c);  // not UTF-8
    }
    i += step;
  }
  if (i < text.size()) out += "...";
  return out;
}

}  // namespace platform
