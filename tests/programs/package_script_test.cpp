// scripts/package around CPack: its --help is a plain usage text, and the package lands where it is
// asked for (by default in the build folder, where CPack writes it) with the script ending 0. CPack
// is stood in for by a small program first on PATH that writes the package where CPack would (the
// real CPack run is the package.make fixture, which packages this build in the default way).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/foundation/task.h"
#include "support/built_paths.h"
#include "support/child_program.h"
#include "support/temp_folder.h"
#include "support/text_file.h"

namespace room::test {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out;  // standard output and error
};

// Runs `command` with /bin/sh in `folder`, with the stand-in CPack first on PATH.
Outcome run(const std::string& folder, const std::string& command) {
  Outcome outcome;
  const std::string line = "cd '" + folder + "' && PATH='" + folder + "/bin':\"$PATH\" " + command + " 2>&1";
  outcome.status = room::test::runChildProgram("/bin/sh", {"-c", line}, &outcome.out).code;
  return outcome;
}

std::string script() { return std::string(ROOM_SOURCE_DIR) + "/scripts/package"; }

class PackageScript : public ::testing::Test {
 protected:
  void SetUp() override {
    // CPack as the script runs it: in the build folder, writing zeduzad-rooms.deb there.
    writeTextFile(folder_.path("bin/cpack"), "#!/bin/sh\nprintf 'package %s\\n' \"$*\" > zeduzad-rooms.deb\n");
    ::chmod(folder_.path("bin/cpack").c_str(), 0755);
    writeTextFile(folder_.path("build/CPackConfig.cmake"), "# configured\n");
  }

  TempFolder folder_{"room-package-script"};
};

TEST_F(PackageScript, HelpIsAPlainUsageThatExplainsEachOption) {
  const Outcome help = run(folder_.root(), "'" + script() + "' --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: scripts/package", 0), 0u) << help.out;
  // Not its own source: no comment lines, no code.
  EXPECT_EQ(help.out.find("#"), std::string::npos) << help.out;
  EXPECT_EQ(help.out.find("set -euo"), std::string::npos) << help.out;
  for (const char* option : {"--preset", "--build-dir", "--version", "--output", "--no-build", "-h, --help"}) {
    EXPECT_NE(help.out.find(std::string("\n  ") + option), std::string::npos) << option << " is not explained";
  }
}

// Where the package goes: the build folder by default (also when it is named through a link), or
// the folder --output names, relative to where the script was started.
TEST_F(PackageScript, ThePackageLandsWhereItIsAskedForAndTheScriptEndsZero) {
  fs::create_directory_symlink(folder_.path("build"), folder_.path("build-link"));
  const std::string build = fs::canonical(folder_.path("build")).string();
  struct Case {
    const char* arguments;
    const char* landsIn;  // below the test's folder
    const char* cpackArguments;
  };
  const Case cases[] = {
      {"--build-dir build --version 5.99.0", "build", "-G DEB -D CPACK_PACKAGE_VERSION=5.99.0"},
      {"--build-dir build --output build-link", "build", "-G DEB"},
      {"--build-dir build --output out", "out", "-G DEB"},
      {"--build-dir build --output out/nested", "out/nested", "-G DEB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    fs::remove_all(folder_.path("out"));
    fs::remove(folder_.path("build/zeduzad-rooms.deb"));
    const Outcome made = run(folder_.root(), "'" + script() + "' " + c.arguments);
    EXPECT_EQ(made.status, 0) << made.out;
    const std::string package = fs::canonical(folder_.path(c.landsIn)).string() + "/zeduzad-rooms.deb";
    EXPECT_EQ(made.out, package + "\n");
    EXPECT_EQ(readTextFile(package), std::string("package ") + c.cpackArguments + "\n");
    if (package != build + "/zeduzad-rooms.deb") {
      EXPECT_FALSE(fs::exists(build + "/zeduzad-rooms.deb")) << "moved, not copied";
    }
  }
}

TEST_F(PackageScript, AFolderThatIsNotConfiguredOrAnUnknownArgumentIsRefused) {
  fs::create_directories(folder_.path("empty"));
  const Outcome unconfigured = run(folder_.root(), "'" + script() + "' --build-dir empty");
  EXPECT_EQ(unconfigured.status, 1);
  EXPECT_NE(unconfigured.out.find("is not configured"), std::string::npos) << unconfigured.out;
  const Outcome unknown = run(folder_.root(), "'" + script() + "' --build-dir build --frobnicate");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.out.find("unknown argument --frobnicate"), std::string::npos) << unknown.out;
}

}  // namespace
}  // namespace room::test
