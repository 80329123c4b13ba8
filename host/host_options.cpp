/*
 * Turns the command line into a HostOptions and carries the chosen folders and ports to the room
 * and its companions. parseHostOptions only reads and checks the arguments; applyServiceOptions
 * then sets the path root in this process and writes environment variables, which programs started
 * later inherit. So it has to run before the companions start and before those variables are read.
 * In the options an empty string or a zero daemon port means not given.
 */
#include "host/host_options.h"

#include <cstdlib>
#include <string_view>

#include "platform/commonkit/ipc_channel.h"
#include "platform/foundation/files.h"
#include "platform/system/daemon_paths.h"
#include "platform/system/path_resolver.h"

namespace host {

namespace {

// A port number 1..65535 written in decimal digits only, or 0.
int portNumber(std::string_view text) {
  // Five digits reach 99999 at most, so the sum below cannot overflow an int. Leading zeros count
  // towards the five: "00080" is 80, "000080" is refused.
  if (text.empty() || text.size() > 5) return 0;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  // 70000 has five digits but is no port, so it gives 0, as a written "0" does; callers need only
  // the one test.
  return value <= 65535 ? value : 0;
}

}  // namespace

// The text is kept by hand: an option added to parseHostOptions, or a default that changes, has to
// be changed here too.
std::string hostUsage() {
  return "usage: ViroDizazare [--help] [--foreground] [--scenario FILE] [--module FILE] [--log-dir DIR] [--run-seconds "
         "N]\n"
         "                   [--dump-screens [DIR]] [--screens DIR] [--root DIR] [--daemon-port N]\n"
         "                   [--controller-port PORT] [--no-assistant] [--input [SOCKET]] [--input-path]\n"
         "                   [--launched-to-join]\n"
         "The host stand-in: runs the simulated meeting engine and loads the room module, which starts the\n"
         "room's companions. SIGINT or SIGTERM tears the room down and exits 0.\n"
         "  --foreground          log to standard error as well as to the log file\n"
         "  --scenario FILE       the simulated engine's scenario (default: scenario.json in the settings\n"
         "                        folder when there is one, else the embedded demo room)\n"
         "  --module FILE         the room module to load (default: libRoomPanelUI.so beside the host)\n"
         "  --log-dir DIR         the log folder of the host and its companions\n"
         "                        (default: $ROOM_LOG_DIR or ~/.local/state/zeduzad-rooms/logs)\n"
         "  --run-seconds N       stop by itself after N seconds\n"
         "  --dump-screens [DIR]  start the room, print every display and window, exit; with DIR also draw\n"
         "                        each display into DIR/display-N.png\n"
         "  --screens DIR         draw every display into DIR on SIGUSR1 (which also logs the windows)\n"
         "  --root DIR            keep the room's system files (its /Library, /tmp, run and settings folders)\n"
         "                        below the absolute folder DIR, so a trial room leaves the machine's alone\n"
         "                        (it still reports this machine: /proc, /sys and os-release are read here)\n"
         "  --daemon-port N       reach the daemon on port N (default: the port its port file names, or 9096)\n"
         "  --controller-port PORT  listen for controllers on PORT instead of 9091 (0: the system chooses)\n"
         "  --no-assistant        do not start ZeduzadRoomsAssistant (no television control, no SIP calls)\n"
         "  --input [SOCKET]      read a person's pointer and keys events, one JSON object a line, from the\n"
         "                        Unix socket SOCKET (made, mode 0600; its folder must be this user's and\n"
         "                        writable by no one else), each writer's lines by themselves; without\n"
         "                        SOCKET, from the room's own socket (--input-path); scripts/room-input\n"
         "                        writes them\n"
         "  --input-path          print the room's own input socket (it follows --root) and exit\n"
         "  --launched-to-join    play a host that a meeting's join link in a browser started: its launch\n"
         "                        action is \"join\" while it runs, so the room quits once a meeting is over\n"
         "  --help                print this text and exit\n"
         "Environment: ROOM_SCREENS=1280x800,3840x2160 sets the displays, in pixels from left to right (the\n"
         "main television is on the second of two or more; 3000 pixels wide or more, or @2x, is high-density:\n"
         "drawn at scale 2); ROOM_DEFAULTS_DIR the settings folder.\n";
}

std::string defaultInputPath() { return mvx_ipc::ChannelFolder() + "/input"; }

std::string inputPathOf(const HostOptions& options) {
  return options.inputPath.empty() ? defaultInputPath() : options.inputPath;
}

// The home folder is appended whole, so root must not end in a slash to give a tidy path: "/trial"
// with the home "/home/u" gives "/trial/home/u/.config/zeduzad-rooms".
std::string settingsFolderBelowRoot(const std::string& root) {
  return root + platform::homeFolder() + "/.config/zeduzad-rooms";
}

// Without --root, a picture folder or a daemon port it changes nothing, and variables already in
// the environment stand. Setting the environment is not thread-safe against other threads reading
// it, so call this while the process still has one thread.
void applyServiceOptions(const HostOptions& options) {
  if (!options.pathRoot.empty()) {
    platform::sys::PathResolver::shared().setRoot(options.pathRoot);
    // The assistant's channel folder follows the root too, and the assistant inherits it.
    ::setenv("ZEDUZAD_ROOMS_IPC_DIR", (options.pathRoot + "/run/zeduzad-rooms-ipc").c_str(), 1);
    // The signage player reads the room's content cache below the same root, and the updater finds
    // the pinned keyring and the installed application there.
    ::setenv(platform::sys::kPathRootVariable, options.pathRoot.c_str(), 1);
    // The settings (speaker volume, sign-in choices...) stay below the root too, so a trial or test
    // run never changes the machine's own; a settings folder named explicitly still wins.
    const char* named = std::getenv(kSettingsFolderVariable);
    // A variable that is set but empty counts as unnamed, which is why the call below overwrites.
    if (named == nullptr || *named == '\0')
      ::setenv(kSettingsFolderVariable, settingsFolderBelowRoot(options.pathRoot).c_str(), 1);
  }
  // The signage player draws its displays beside the host's pictures.
  const std::string& pictures = options.screensFolder.empty() ? options.dumpScreensFolder : options.screensFolder;
  // With both picture folders given, the one from --screens wins.
  if (!pictures.empty()) ::setenv("ROOM_SIGNAGE_SCREENS_DIR", pictures.c_str(), 1);
  if (options.daemonPort != 0)
    ::setenv(platform::sys::kDaemonPortVariable, std::to_string(options.daemonPort).c_str(), 1);
}

// Reads args from index 0, so the program's own name must not be among them. The first bad
// argument ends the parse with error filled in, and error must not be null; on success it is left
// untouched. An option given twice keeps its later value.
std::optional<HostOptions> parseHostOptions(const std::vector<std::string>& args, std::string* error) {
  HostOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like, even one starting with a dash, and moves i
    // onto it so the loop does not read it again as an option.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        *error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    // Parsing goes on after --help, so a bad argument further along still fails the whole line.
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--foreground") {
      o.foreground = true;
    } else if (a == "--dump-screens") {
      o.dumpScreens = true;
      // An optional folder for the pictures of the displays.
      if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-') o.dumpScreensFolder = args[++i];
    } else if (a == "--screens") {
      if (!value(o.screensFolder)) return std::nullopt;
    } else if (a == "--scenario") {
      if (!value(o.scenarioPath)) return std::nullopt;
    } else if (a == "--module") {
      if (!value(o.modulePath)) return std::nullopt;
    } else if (a == "--log-dir") {
      if (!value(o.logFolder)) return std::nullopt;
    } else if (a == "--controller-port") {
      std::string text;
      if (!value(text)) return std::nullopt;
      char* end = nullptr;
      const long port = std::strtol(text.c_str(), &end, 10);
      // strtol itself would skip blanks and accept a sign, so the first character must be a digit;
      // *end refuses trailing text such as "90x". A number too large for long comes back as its
      // maximum and fails the range test. Zero passes here, unlike for --daemon-port.
      if (text.empty() || text[0] < '0' || text[0] > '9' || !end || *end || port < 0 || port > 65535) {
        *error = "--controller-port takes a port from 0 to 65535";
        return std::nullopt;
      }
      o.controllerPort = static_cast<uint16_t>(port);
    } else if (a == "--root") {
      if (!value(o.pathRoot)) return std::nullopt;
      // The root is put in front of absolute paths by plain joining, "/trial" +
      // "/run/zeduzad-rooms-ipc", so a relative one would depend on each process's working folder.
      if (o.pathRoot.empty() || o.pathRoot[0] != '/') {
        *error = "--root takes an absolute folder";
        return std::nullopt;
      }
    } else if (a == "--daemon-port") {
      std::string text;
      if (!value(text)) return std::nullopt;
      o.daemonPort = portNumber(text);
      if (o.daemonPort == 0) {
        *error = "--daemon-port takes a port number from 1 to 65535";
        return std::nullopt;
      }
    } else if (a == "--run-seconds") {
      std::string text;
      if (!value(text)) return std::nullopt;
      char* end = nullptr;
      o.runSeconds = std::strtod(text.c_str(), &end);
      // Fractions such as 1.5 are accepted. An empty text converts to 0 and so is refused here;
      // the upper limit is 365 days, 31536000 seconds.
      if (!end || *end || o.runSeconds <= 0 || o.runSeconds > 86400 * 365) {
        *error = "--run-seconds takes a positive number of seconds";
        return std::nullopt;
      }
    } else if (a == "--no-assistant") {
      o.startAssistant = false;
    } else if (a == "--input") {
      // The next argument is taken only when it is not empty and has no leading dash: in "--input
      // --foreground" the path stays empty and --foreground is read on the next turn.
      o.input = true;
      // An optional socket path; without one, the room's own socket.
      if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-') o.inputPath = args[++i];
      // Checked here so that a path too long for a socket is refused with a clear message at the
      // start; the length is in bytes, not characters.
      if (o.inputPath.size() > mvx_ipc::kMaxSocketPathBytes) {
        *error = "--input takes a socket path of at most " + std::to_string(mvx_ipc::kMaxSocketPathBytes) + " bytes";
        return std::nullopt;
      }
    } else if (a == "--input-path") {
      o.printInputPath = true;
    } else if (a == "--launched-to-join") {
      o.launchedToJoin = true;
    } else {
      *error = "unknown argument: " + a;
      return std::nullopt;
    }
  }
  // Options are not checked against each other: --screens and --dump-screens may come together,
  // and applyServiceOptions settles which folder counts.
  return o;
}

}  // namespace host
