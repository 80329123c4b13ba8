#pragma once

// The one table of the macOS command-line tools that the room's processes run and what runs in
// their place on Linux: the same tool where Linux has it, a Linux tool with the same purpose, a
// small script shipped in tools/ that does the nearest Linux action, or work done in the process.
//
//   toolCommand("shutdown", {"-r", "now"})      -> {"shutdown", "-r", "now"}
//   toolCommand("open", {app})                  -> {"zeduzad-open", app}
// The runner resolves argv[0]: a shipped script in the tools folder, any other program on a fixed
// system search path.

#include <string>
#include <string_view>
#include <vector>

namespace platform::sys {

enum class ToolKind {
  kSameTool,       // Linux has the tool itself
  kLinuxTool,      // a Linux tool with the same purpose, other arguments
  kShippedScript,  // a script in tools/ doing the nearest Linux action
  kInProcess,      // done in the process; nothing is run
};

struct ToolMapping {
  std::string_view macTool;       // as the macOS system names it
  std::string_view linuxProgram;  // argv[0] on Linux ("" for kInProcess)
  ToolKind kind;
  std::string_view note;  // what the Linux form does, and what it does not
};

// Every mapping, in the table's order.
const std::vector<ToolMapping>& toolTable();
// The mapping of a macOS tool, or nullptr.
const ToolMapping* findTool(std::string_view macTool);
// True when argv[0] names one of the shipped scripts.
bool isShippedScript(std::string_view program);
// The Linux argv for a macOS tool with Linux arguments. A tool that is not in the table, or is done
// in process, gives an empty vector.
std::vector<std::string> toolCommand(std::string_view macTool, std::vector<std::string> args);

}  // namespace platform::sys
