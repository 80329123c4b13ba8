/*
 * Holds the mapping from macOS tools to their Linux forms and answers lookups by walking it from
 * the top. The table is searched from two sides: findTool and toolCommand go by the macOS name,
 * while isShippedScript goes by the Linux program, which is what a runner sees in argv[0]. A new
 * shipped script therefore needs its row here before the runner will look for it in the tools
 * folder.
 */
#include "platform/system/tool_table.h"

namespace platform::sys {

const std::vector<ToolMapping>& toolTable() {
  // Built on the first call and constant from then on, so the references and pointers handed out
  // stay valid while the program runs. The string views point at literals, which need no owner.
  static const std::vector<ToolMapping> table = {
      {"installer", "zeduzad-install-package", ToolKind::kShippedScript,
       "installs a Debian package (dpkg --install) that already passed its signature check"},
      {"pkgutil", "gpgv", ToolKind::kLinuxTool,
       "--check-signature becomes a detached-signature check against the room's pinned keyring"},
      {"shutdown", "shutdown", ToolKind::kSameTool, "shutdown -r now restarts the computer"},
      {"caffeinate", "systemd-inhibit", ToolKind::kLinuxTool,
       "-i -t N becomes a logind idle and sleep inhibitor held by `sleep N`, started in a session of its own"},
      {"killall", "", ToolKind::kInProcess,
       "no program is ended by its name: the room's programs are found by executable, user and session in /proc "
       "and signalled by process id (kill)"},
      {"kill", "kill", ToolKind::kSameTool, "sends a signal to a process id"},
      {"open", "zeduzad-open", ToolKind::kShippedScript,
       "starts an application folder or executable detached in the user's session"},
      {"su", "runuser", ToolKind::kLinuxTool, "runs a program as a user without a shell (runuser -u)"},
      {"stat", "", ToolKind::kInProcess, "the console user is the active user of seat0 (/run/systemd/seats/seat0)"},
      {"pgrep", "", ToolKind::kInProcess, "processes are found by name in /proc (comm and cmdline)"},
      {"spindump", "zeduzad-sample-process", ToolKind::kShippedScript,
       "writes the stacks of every thread of a process (gdb or eu-stack) to a report file"},
      {"log", "journalctl", ToolKind::kLinuxTool, "log show --start --end becomes journalctl --since --until"},
      {"defaults", "zeduzad-autologin", ToolKind::kShippedScript,
       "the loginwindow autoLoginUser key becomes the display manager's automatic-login user"},
      {"kextload", "zeduzad-install-audio-device", ToolKind::kShippedScript,
       "no kernel extension: loads the ALSA loopback device (snd-aloop) as the virtual audio device"},
      {"kextunload", "zeduzad-install-audio-device", ToolKind::kShippedScript, "see kextload"},
      {"kextutil", "zeduzad-install-audio-device", ToolKind::kShippedScript, "see kextload"},
      {"zip", "zip", ToolKind::kSameTool, "Info-ZIP zip"},
      {"touch", "", ToolKind::kInProcess, "records are created in process (exclusive, no symbolic links)"},
      {"echo", "", ToolKind::kInProcess, "records are written in process, atomically"},
      {"rm", "", ToolKind::kInProcess, "files are removed in process"},
      {"cp", "", ToolKind::kInProcess, "files are copied in process"},
      {"chmod", "", ToolKind::kInProcess, "modes are set in process"},
      {"find", "", ToolKind::kInProcess, "folders are walked in process"},
      {"bash", "", ToolKind::kInProcess,
       "no script text is run: the automatic-login password file is written in process"},
  };
  return table;
}

const ToolMapping* findTool(std::string_view macTool) {
  for (const auto& entry : toolTable()) {
    // Compares the whole name, so "/bin/kill" does not find "kill".
    if (entry.macTool == macTool) return &entry;
  }
  return nullptr;
}

bool isShippedScript(std::string_view program) {
  for (const auto& entry : toolTable()) {
    // The kind must match as well as the name: "zeduzad-open" is true, "gpgv" is false as a Linux
    // tool, and "open" is false because it is a macOS name. Several rows may share one script, as
    // the three kext tools do; the first match settles it.
    if (entry.kind == ToolKind::kShippedScript && entry.linuxProgram == program) return true;
  }
  return false;
}

std::vector<std::string> toolCommand(std::string_view macTool, std::vector<std::string> args) {
  const ToolMapping* entry = findTool(macTool);
  // In-process rows have an empty linuxProgram, so without this test "touch" would give a command
  // whose argv[0] is "". Callers get the same empty vector for an unknown tool and must use
  // findTool to tell the two apart.
  if (!entry || entry->kind == ToolKind::kInProcess) return {};
  std::vector<std::string> argv;
  argv.reserve(args.size() + 1);
  // Only the program name is translated. The arguments follow unchanged and in order, so they must
  // already suit the Linux tool: "su" with {"-u", "bob", "id"} gives {"runuser", "-u", "bob",
  // "id"}.
  argv.emplace_back(entry->linuxProgram);
  for (auto& a : args) argv.push_back(std::move(a));
  return argv;
}

}  // namespace platform::sys
