/*
 * Checks the table that maps tool names to their Linux forms: each listed tool has a consistent
 * entry, shipped scripts are present and executable, and commands come out as argument vectors
 * with no shell quoting.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/system/tool_table.h"
#include "support/built_paths.h"

namespace {

using platform::sys::ToolKind;

TEST(ToolTable, EveryToolTheDaemonRunsHasALinuxForm) {
  for (const char* tool : {"installer", "pkgutil", "shutdown", "killall", "kill", "open", "su", "spindump", "log",
                           "defaults", "kextload", "zip", "stat", "pgrep"}) {
    SCOPED_TRACE(tool);
    const auto* entry = platform::sys::findTool(tool);
    // An assertion, not an expectation: the lines below dereference the entry, so a missing tool
    // must end the test here.
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->note.empty());
    // Holds in both directions: an in-process entry names no program, and every other kind must
    // name one.
    EXPECT_EQ(entry->kind == ToolKind::kInProcess, entry->linuxProgram.empty());
  }
  EXPECT_EQ(platform::sys::findTool("caffeinate-nothing"), nullptr);
}

TEST(ToolTable, ShippedScriptsExistAndAreExecutable) {
  for (const auto& entry : platform::sys::toolTable()) {
    if (entry.kind != ToolKind::kShippedScript) continue;
    const std::string path = std::string(ROOM_TOOLS_DIR) + "/" + std::string(entry.linuxProgram);
    SCOPED_TRACE(path);
    EXPECT_EQ(::access(path.c_str(), X_OK), 0);
  }
}

TEST(ToolTable, CommandsAreArgumentVectors) {
  EXPECT_EQ(platform::sys::toolCommand("shutdown", {"-r", "now"}), (std::vector<std::string>{"shutdown", "-r", "now"}));
  // A value with blanks or shell characters stays one argument.
  EXPECT_EQ(platform::sys::toolCommand("open", {"/Applications/Zeduzad Rooms.app; rm -rf /"}),
            (std::vector<std::string>{"zeduzad-open", "/Applications/Zeduzad Rooms.app; rm -rf /"}));
  // A name that yields no command gives an empty vector, so a caller must check for that before it
  // takes the first element as the program.
  EXPECT_TRUE(platform::sys::toolCommand("touch", {"x"}).empty());
  EXPECT_TRUE(platform::sys::toolCommand("nonexistent", {}).empty());
}

}  // namespace
