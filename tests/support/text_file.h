#pragma once

// The whole text of a file, "" when it cannot be read: for tests that look into logs and files a
// program wrote. And a file written whole, its folders made first: for tests that lay out a
// machine's files.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace room::test {

inline std::string readTextFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void writeTextFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace room::test
