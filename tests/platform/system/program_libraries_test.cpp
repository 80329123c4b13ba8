#include "platform/system/program_libraries.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/foundation/task.h"
#include "tests/support/built_paths.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
namespace sys = platform::sys;

bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The libraries a program names come from its own dynamic section; a file that is no ELF program, or
// one cut short, names none.
TEST(ProgramLibraries, NeededLibrariesAreReadFromTheDynamicSection) {
  const auto needed = sys::neededLibraries(SYSTEM_TEST_PROGRAM);
  EXPECT_TRUE(contains(needed, "libplatform_system.so")) << ::testing::PrintToString(needed);
  EXPECT_TRUE(contains(needed, "libc.so.6")) << ::testing::PrintToString(needed);

  room::test::TempFolder folder("program_libraries");
  std::ofstream(folder.path("script")) << "#!/bin/sh\n";
  EXPECT_TRUE(sys::neededLibraries(folder.path("script")).empty());
  EXPECT_TRUE(sys::neededLibraries(folder.path("missing")).empty());
  // The headers alone: the sections they point at lie beyond the end.
  std::ifstream in(SYSTEM_TEST_PROGRAM, std::ios::binary);
  std::string head(4096, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  std::ofstream(folder.path("cut"), std::ios::binary) << head;
  EXPECT_TRUE(sys::neededLibraries(folder.path("cut")).empty());
}

// A program copied with its libraries runs from its new folder: everything it loads from beside itself
// went with it, the system's libraries stayed where they are.
TEST(ProgramLibraries, AProgramCopiedWithItsLibrariesTakesWhatLiesBesideIt) {
  room::test::TempFolder folder("program_libraries");
  const std::string into = folder.path("upgrade");
  fs::create_directories(into);
  std::string why;
  ASSERT_TRUE(sys::copyProgramWithLibraries(SYSTEM_TEST_PROGRAM, into, &why)) << why;
  const std::string name = fs::path(SYSTEM_TEST_PROGRAM).filename().string();
  EXPECT_TRUE(fs::is_regular_file(into + "/" + name));
  EXPECT_TRUE(platform::Task::isExecutableFile(into + "/" + name));
  // Directly and through another library.
  for (const char* library :
       {"libplatform_system.so", "libplatform_commonkit.so", "libplatform_foundation.so", "libplatform_baseutil.so"}) {
    EXPECT_TRUE(fs::is_regular_file(into + "/" + library)) << library;
  }
  EXPECT_FALSE(fs::exists(into + "/libc.so.6"));

  EXPECT_FALSE(sys::copyProgramWithLibraries(folder.path("missing"), into, &why));
  EXPECT_NE(why.find("is not a program"), std::string::npos) << why;
  fs::create_directory_symlink(into, folder.path("link"));
  EXPECT_FALSE(sys::copyProgramWithLibraries(SYSTEM_TEST_PROGRAM, folder.path("link"), &why));
}

}  // namespace
