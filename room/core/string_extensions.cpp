/*
 * Stateless text helpers: a height estimate for wrapped text, trimming, percent-encoding, grouping
 * of meeting numbers, an email check and a comparison that ignores case. Texts are UTF-8 held in
 * byte strings, so the wrapping and grouping code counts characters apart from bytes.
 */
#include "room/core/string_extensions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <regex>
#include <vector>

#include "platform/jcommonui/product_build.h"

namespace room::text {

namespace {

// A fixed ASCII set, independent of the locale; no byte of a multi-byte UTF-8 character can match
// it, so trimming does not cut one apart.
bool isSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Number of characters (not bytes) of a UTF-8 text.
size_t characterCount(const std::string& s) {
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so "é" (two bytes) counts as
  // one.
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

struct Group {
  size_t start;
  size_t length;
};

// Each start must lie within s, or substr throws; the callers pick the groups by the length of s
// first.
std::string joinGroups(const std::string& s, std::initializer_list<Group> groups, char separator) {
  std::string out;
  for (const auto& g : groups) {
    if (!out.empty()) out += separator;
    out += s.substr(g.start, g.length);
  }
  return out;
}

}  // namespace

// An estimate without font metrics: a character is taken as half the font size wide and a line as
// 1.2 times it high. At size 20 and width 100 a line holds 10 characters, so "hello world" takes
// two lines and the answer is 48.
float heightForStringWithFont(const std::string& text, float fontSize, float width) {
  if (text.empty() || fontSize <= 0) return 0;
  const float charWidth = fontSize * 0.5f;
  // At least one character per line, since perLine is a divisor below.
  const size_t perLine = std::max<size_t>(1, static_cast<size_t>(std::floor(width / charWidth)));
  size_t lines = 0;
  size_t start = 0;
  // The <= lets a text ending in a newline count its last, empty line: "a\n" gives two.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Greedy word wrap.
    size_t used = 0;
    size_t paragraphLines = 1;
    size_t pos = 0;
    while (pos < paragraph.size()) {
      size_t next = paragraph.find(' ', pos);
      size_t word = characterCount(paragraph.substr(pos, next == std::string::npos ? std::string::npos : next - pos));
      // The extra 1 is the space before a word that is not first on its line.
      size_t need = used == 0 ? word : used + 1 + word;
      if (need <= perLine) {
        used = need;
      } else if (used == 0) {
        // A word longer than a line is split. With 10 per line, 25 characters add two lines and
        // leave 5 used; 20 add one and leave a full line of 10, not 0, which would read as an
        // empty line.
        paragraphLines += (word - 1) / perLine;
        used = word % perLine == 0 ? perLine : word % perLine;
      } else {
        ++paragraphLines;
        // The word starts on a new line, counted above; only the further lines it fills are added
        // here.
        paragraphLines += word > perLine ? (word - 1) / perLine : 0;
        used = word > perLine ? (word % perLine == 0 ? perLine : word % perLine) : word;
      }
      if (next == std::string::npos) break;
      pos = next + 1;
    }
    lines += paragraphLines;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return static_cast<float>(lines) * fontSize * 1.2f;
}

std::string trimWhitespaceAndNewline(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && isSpace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && isSpace(static_cast<unsigned char>(text[e - 1]))) --e;
  return text.substr(b, e - b);
}

std::string stringByUrlEncoding(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Works byte by byte, so "é" becomes %C3%A9 and a space %20. The unsigned type keeps bytes above
  // 127 valid for isalnum and as indexes into hex.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0xF];
    }
  }
  return out;
}

std::string formatMeetingNumber(const std::string& n) {
  // A text with multi-byte characters is switched to 0 and so to the placeholder, as byte offsets
  // could cut a character. Only the length is checked, not that the characters are digits.
  switch (characterCount(n) == n.size() ? n.size() : 0) {
    case 9:
      return joinGroups(n, {{0, 3}, {3, 3}, {6, 3}}, '-');
    case 10:
      return joinGroups(n, {{0, 3}, {3, 3}, {6, 4}}, '-');
    case 11:
      // 12345678901 becomes 1234-567-8901 in this build and 123-4567-8901 in others.
      if (JMProductBuildMgr::isBuildForQuarrow()) return joinGroups(n, {{0, 4}, {4, 3}, {7, 4}}, '-');
      return joinGroups(n, {{0, 3}, {3, 4}, {7, 4}}, '-');
    default:
      return "000-000-000";
  }
}

std::string formatMeetingNumberWithSpace(const std::string& n) {
  switch (characterCount(n) == n.size() ? n.size() : 0) {
    case 9:
      return joinGroups(n, {{0, 3}, {3, 3}, {6, 3}}, ' ');
    case 10:
      return joinGroups(n, {{0, 3}, {3, 3}, {6, 4}}, ' ');
    case 11:
      return joinGroups(n, {{0, 3}, {3, 4}, {7, 4}}, ' ');
    default:
      return "000-000-000";
  }
}

// Groups 9 or 10 characters only; any other length, 11 included, gives the placeholder.
std::string separatedMeetingNumber(const std::string& n) {
  switch (characterCount(n) == n.size() ? n.size() : 0) {
    case 9:
      return joinGroups(n, {{0, 3}, {3, 3}, {6, 3}}, ' ');
    case 10:
      return joinGroups(n, {{0, 3}, {3, 3}, {6, 4}}, ' ');
    default:
      return "000 000 000";
  }
}

bool isValidEmailAddress(const std::string& text, bool strict) {
  static const std::regex strictPattern(R"([A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{1,30})");
  static const std::regex loosePattern(R"(.+@.+\.[A-Za-z]{2}[A-Za-z]*)");
  // No address is longer than 254 characters; refusing longer texts also keeps the matcher, which
  // recurses once per character, off the stack's edge.
  constexpr size_t kMaxAddressLength = 254;
  if (text.size() > kMaxAddressLength) return false;
  return std::regex_match(text, strict ? strictPattern : loosePattern);
}

bool isEqualToStringIgnoreCase(const std::string& a, const std::string& b) {
  // The sizes are compared first because std::equal reads as many bytes from b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace room::text
