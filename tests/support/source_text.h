#pragma once

// The project's own source read as text, for tests that check a rule over the whole tree: a file's
// text without its comments, and the C++ files of a folder.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace room::test {

// The source without its comments (string and character literals kept as they are).
inline std::string withoutComments(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      // A raw string literal is kept whole.
      if (c == '"' && i > 0 && s[i - 1] == 'R') {
        const size_t open = s.find('(', i);
        const std::string close = ")" + s.substr(i + 1, open - i - 1) + "\"";
        const size_t end = s.find(close, open);
        const size_t stop = end == std::string::npos ? s.size() : end + close.size();
        out.append(s, i, stop - i);
        i = stop;
        continue;
      }
      size_t j = i + 1;
      while (j < s.size() && s[j] != c && s[j] != '\n') j += s[j] == '\\' ? 2 : 1;
      out.append(s, i, std::min(j + 1, s.size()) - i);
      i = j + 1;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      const size_t end = s.find("*/", i + 2);
      i = end == std::string::npos ? s.size() : end + 2;
      out += ' ';
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

struct SourceFile {
  std::string path;  // below the source folder
  std::string text;  // without comments
};

// Every .h and .cpp file below root/folder (none when the folder is missing), without comments.
inline std::vector<SourceFile> sourceFilesUnder(const std::filesystem::path& root, const std::string& folder) {
  std::vector<SourceFile> out;
  if (!std::filesystem::exists(root / folder)) return out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    out.push_back({std::filesystem::relative(entry.path(), root).string(), withoutComments(text.str())});
  }
  return out;
}

}  // namespace room::test
