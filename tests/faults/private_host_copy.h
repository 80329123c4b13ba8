#pragma once

// A copy of the host executable of the test's own. The guard and the daemon know the room
// application by its executable file, while every other test's host runs the one the build puts
// beside the tests: a copy keeps them from watching, counting, sampling or killing another test's
// room. The copy loads the build's room module and libraries.
//
//   const auto copy = room::test::makePrivateHostCopy(folder_);
//   hostExecutable_ = copy.executable;                  // HostProcessFixture runs it
//   start(copy.arguments, nullptr, {copy.libraryPath});

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/host_process.h"

namespace room::test {

struct PrivateHostCopy {
  std::string executable;
  // What the copy needs on its command line: the build's room module.
  std::vector<std::string> arguments;
  // The environment variable that finds the build's libraries.
  std::pair<std::string, std::string> libraryPath;
};

inline PrivateHostCopy makePrivateHostCopy(const std::string& folder) {
  const std::filesystem::path original = besideThisProgram(HOST_EXECUTABLE_NAME);
  PrivateHostCopy copy;
  std::filesystem::create_directories(folder + "/app");
  copy.executable = folder + "/app/" + original.filename().string();
  std::filesystem::copy_file(original, copy.executable);
  copy.arguments = {"--module", besideThisProgram(ROOM_MODULE_LIBRARY_NAME)};
  copy.libraryPath = {"LD_LIBRARY_PATH", original.parent_path().string()};
  return copy;
}

}  // namespace room::test
