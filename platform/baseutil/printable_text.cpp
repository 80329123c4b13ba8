#include "platform/baseutil/printable_text.h"

#include <algorithm>

namespace platform {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void appendHexByte(std::string& out, unsigned char c) {
  out += "\\x";
  out += kHex[c >> 4];
  out += kHex[c & 0x0F];
}

// The length of the well-formed UTF-8 character at text[i], or 0 when the bytes there are not one.
size_t utf8Length(std::string_view text, size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  size_t length = 0;
  uint32_t min = 0;
  uint32_t cp = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, min = 0x80, cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, min = 0x800, cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, min = 0x10000, cp = lead & 0x07;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    const auto c = static_cast<unsigned char>(text[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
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
    } else if (size_t length = utf8Length(text, i); length > 0) {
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
