// Every program the system installs (the host, the daemon and the helper tools the daemon runs)
// answers --help with its usage on standard output and exit status 0, and does nothing else.
// Before this, the host refused --help as an unknown argument, and the tools either refused it or
// went on to act.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/built_paths.h"

namespace {

struct Outcome {
  int status = -1;
  std::string out;
};

Outcome run(const std::string& program, const std::string& argument) {
  Outcome outcome;
  const std::string command = "'" + program + "' " + argument + " 2>/dev/null </dev/null";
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
  std::vector<std::string> all = {ROOM_HOST_PROGRAM, ROOM_DAEMON_PROGRAM};
  for (const auto& entry : std::filesystem::directory_iterator(ROOM_TOOLS_DIR)) all.push_back(entry.path().string());
  return all;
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
  ASSERT_GE(all.size(), 3u);
  for (const auto& program : all) {
    SCOPED_TRACE(program);
    if (!scriptReadsHelp(program)) {
      ADD_FAILURE() << "does not handle --help; not run";
      continue;
    }
    const Outcome help = run(program, "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: ", 0), 0u) << help.out;
    // Its own name, so a reader knows which program the text is for.
    EXPECT_NE(help.out.find(std::filesystem::path(program).filename().string()), std::string::npos) << help.out;
  }
}

TEST(ProgramsHelpTest, AnUnknownOptionIsStillRefused) {
  for (const auto& program : {std::string(ROOM_HOST_PROGRAM), std::string(ROOM_DAEMON_PROGRAM)}) {
    SCOPED_TRACE(program);
    EXPECT_NE(run(program, "--no-such-option").status, 0);
  }
}

}  // namespace
