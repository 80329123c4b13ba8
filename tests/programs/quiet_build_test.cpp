// scripts/quiet-build, with which scripts/run-room builds, on a small CMake project of its own: a
// build with nothing to do prints nothing at all, and a build that fails shows the compiler's error
// and ends with the build's failure.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <utility>

#include "support/built_paths.h"
#include "support/temp_folder.h"
#include "support/text_file.h"

namespace room::test {
namespace {

// What the command writes to its standard output and error, and how it ended.
std::pair<std::string, int> run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return {"", -1};
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int status = ::pclose(pipe);
  return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(QuietBuildTest, NothingToDoSaysNothingAndAnErrorIsShown) {
  TempFolder project("room-quiet-build");
  writeTextFile(project.path("CMakeLists.txt"),
                "cmake_minimum_required(VERSION 3.19)\nproject(quiet CXX)\n"
                "file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)\n"
                "add_executable(quiet ${sources})\n");
  writeTextFile(project.path("CMakePresets.json"),
                R"({ "version": 3,
                     "configurePresets": [ { "name": "p", "generator": "Ninja", "binaryDir": "${sourceDir}/build" } ],
                     "buildPresets": [ { "name": "p", "configurePreset": "p" } ] })");
  writeTextFile(project.path("main.cpp"), "int main() { return 0; }\n");
  const std::string in = "cd '" + project.root() + "' && ";
  const std::string build = in + "'" + std::string(ROOM_SOURCE_DIR) + "/scripts/quiet-build' p 2";
  const auto configured = run(in + "'" + std::string(ROOM_CMAKE_COMMAND) + "' --preset p");
  ASSERT_EQ(configured.second, 0) << configured.first;
  const auto first = run(build);
  ASSERT_EQ(first.second, 0) << first.first;

  const auto again = run(build);
  EXPECT_EQ(again.second, 0);
  EXPECT_EQ(again.first, "") << "nothing changed, nothing said";

  writeTextFile(project.path("main.cpp"), "int main() { return undeclared_name; }\n");
  const auto broken = run(build);
  EXPECT_NE(broken.second, 0);
  EXPECT_NE(broken.first.find("undeclared_name"), std::string::npos) << broken.first;
  EXPECT_NE(broken.first.find("error"), std::string::npos) << broken.first;
}

}  // namespace
}  // namespace room::test
