#pragma once

// The whole text of a file, "" when it cannot be read: for tests that look into logs and files a
// program wrote.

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

}  // namespace room::test
