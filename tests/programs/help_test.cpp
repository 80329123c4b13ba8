// Every program the system installs (the host, its companions, the daemon and the helper tools the
// daemon runs) answers --help with its usage on standard output and exit status 0, and does nothing
// else: it writes no log and starts nothing. The programs come from the package's own list
// (cmake/Packaging.cmake), so a program added to the package is checked without a change here.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/built_paths.h"
#include "support/real_time_wait.h"
#include "support/temp_folder.h"

namespace {

struct Outcome {
  int status = -1;
  std::string out;
};

// Runs the program with its folders (log, home, path root) below `sandbox`; one that ignores the
// argument and goes on running is ended after the real-time bound (status 124).
Outcome run(const std::string& program, const std::string& argument, const std::string& sandbox) {
  Outcome outcome;
  const auto bound =
      std::chrono::duration_cast<std::chrono::seconds>(room::test::realTimeLimit(std::chrono::seconds(10)));
  const std::string command = "ROOM_LOG_DIR='" + sandbox + "/logs' HOME='" + sandbox +
                              "/home' ZEDUZAD_ROOMS_PATH_ROOT='" + sandbox + "/root' XDG_STATE_HOME='" + sandbox +
                              "/state' timeout -k 2 " + std::to_string(bound.count()) + " '" + program + "' " +
                              argument + " 2>/dev/null </dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return outcome;
  char buffer[512];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) outcome.out.append(buffer, n);
  const int status = ::pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  return outcome;
}

std::vector<std::string> programs() {
  std::vector<std::string> all;
  const std::string installed = ROOM_INSTALLED_PROGRAM_FILES;
  for (size_t from = 0; from <= installed.size();) {
    const size_t colon = std::min(installed.find(':', from), installed.size());
    if (colon > from) all.push_back(installed.substr(from, colon - from));
    from = colon + 1;
  }
  for (const auto& entry : std::filesystem::directory_iterator(ROOM_TOOLS_DIR)) all.push_back(entry.path().string());
  return all;
}

// The options the usage's synopsis (its lines up to the first blank-led description) names: "[--x".
std::vector<std::string> optionsNamedIn(const std::string& usage) {
  std::vector<std::string> options;
  const size_t end = usage.find("\n  -");
  const std::string synopsis = usage.substr(0, end);
  for (size_t at = synopsis.find("[--"); at != std::string::npos; at = synopsis.find("[--", at + 1)) {
    const size_t stop = synopsis.find_first_of(" ]|", at + 1);
    const std::string option = synopsis.substr(at + 1, stop - at - 1);
    if (option != "--help") options.push_back(option);
  }
  return options;
}

bool emptyOrMissing(const std::string& folder) {
  std::error_code ec;
  return !std::filesystem::exists(folder, ec) || std::filesystem::is_empty(folder, ec);
}

// A helper tool is a script that acts on the machine when it runs (loads a kernel module, installs a
// package): one that does not read --help first is reported without being run.
bool scriptReadsHelp(const std::string& path) {
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text.rfind("#!", 0) != 0 || text.find("--help") != std::string::npos;
}

TEST(ProgramsHelpTest, EveryProgramAnswersHelpWithItsUsage) {
  const auto all = programs();
  // The host, the guard, the assistant, the log assistant and the daemon at least, and the tools.
  ASSERT_GE(all.size(), 8u);
  for (const auto& name : {"ViroDizazare", "ZeduzadRoomsHelper", "ZeduzadRoomsAssistant", "ZeduzadRoomsLogAssistant",
                           "ZeduzadRoomsDaemon"}) {
    EXPECT_TRUE(std::any_of(all.begin(), all.end(),
                            [&](const std::string& p) { return std::filesystem::path(p).filename() == name; }))
        << name << " is not among the installed programs";
  }
  for (const auto& program : all) {
    SCOPED_TRACE(program);
    if (!scriptReadsHelp(program)) {
      ADD_FAILURE() << "does not handle --help; not run";
      continue;
    }
    room::test::TempFolder sandbox("room-help");
    const Outcome help = run(program, "--help", sandbox.root());
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.rfind("usage: ", 0) == 0 || help.out.rfind("Usage: ", 0) == 0) << help.out;
    // Its own name, so a reader knows which program the text is for.
    EXPECT_NE(help.out.find(std::filesystem::path(program).filename().string()), std::string::npos) << help.out;
    // Every option its synopsis names is explained on a line of its own.
    for (const auto& option : optionsNamedIn(help.out)) {
      EXPECT_NE(help.out.find("\n  " + option), std::string::npos) << option << " is not explained:\n" << help.out;
    }
    // It only answered: no log written, nothing kept below its home or root.
    EXPECT_TRUE(emptyOrMissing(sandbox.path("logs")));
    EXPECT_TRUE(emptyOrMissing(sandbox.path("root")));
  }
}

// Refused at once with a non-zero status, not ignored (a companion that ran on would be ended by
// the time limit, 124).
TEST(ProgramsHelpTest, AnUnknownOptionIsStillRefused) {
  std::vector<std::string> checked = {ROOM_HOST_PROGRAM, ROOM_DAEMON_PROGRAM};
  for (const auto& program : programs()) {
    const auto name = std::filesystem::path(program).filename();
    if (name == "ZeduzadRoomsHelper" || name == "ZeduzadRoomsAssistant" || name == "ZeduzadRoomsLogAssistant")
      checked.push_back(program);
  }
  ASSERT_EQ(checked.size(), 5u);
  for (const auto& program : checked) {
    SCOPED_TRACE(program);
    room::test::TempFolder sandbox("room-help");
    const int status = run(program, "--no-such-option", sandbox.root()).status;
    EXPECT_NE(status, 0);
    EXPECT_NE(status, 124);
    EXPECT_TRUE(emptyOrMissing(sandbox.path("logs")));
  }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizerBuild = true;
#else
constexpr bool kSanitizerBuild = false;
#endif

// In a sanitizer build, the programs that load libraries with thread-local variables at run time
// start with the sanitizer's stand-in for __tls_get_addr off, whose misreading of those blocks kills
// the leak check's tracer at random (platform/foundation/sanitizer_defaults.h). The sanitizer tells
// its settings when started with help=1.
TEST(ProgramsSanitizerSettings, TheProgramsThatLoadLibrariesStartWithTheThreadLocalStandInOff) {
  if (!kSanitizerBuild) GTEST_SKIP() << "not a sanitizer build";
  room::test::TempFolder sandbox("sanitizer-settings");
  const std::vector<std::string> all = programs();
  for (const char* name :
       {"ViroDizazare", "ZeduzadRoomsDigitalSignage", "ZeduzadRoomsAssistant", "ZeduzadRoomsLogAssistant"}) {
    SCOPED_TRACE(name);
    const auto program = std::find_if(all.begin(), all.end(), [&](const std::string& p) {
      return std::filesystem::path(p).filename() == name;
    });
    ASSERT_NE(program, all.end());
    const std::string command = "ASAN_OPTIONS=help=1 ROOM_LOG_DIR='" + sandbox.path("logs") + "' HOME='" +
                                sandbox.path("home") + "' '" + *program + "' --help 2>&1 >/dev/null </dev/null";
    std::string settings;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      char buffer[4096];
      size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) settings.append(buffer, n);
      ::pclose(pipe);
    }
    const size_t flag = settings.find("\tintercept_tls_get_addr\n");
    ASSERT_NE(flag, std::string::npos) << settings.substr(0, 2000);
    const size_t value = settings.find("(Current Value: ", flag);
    ASSERT_NE(value, std::string::npos);
    EXPECT_EQ(settings.compare(value, 22, "(Current Value: false)"), 0) << settings.substr(flag, 200);
  }
}

}  // namespace
