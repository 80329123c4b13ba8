#pragma once

#include <string>
#include <vector>

namespace room {

// The desktop services the shell windows use: where the host keeps its companion applications,
// whether one of them runs, starting one with an argument vector (never through a shell), opening
// a file with the user's default application and showing a file in the file manager.
//
//   room::JRDesktopWorkspace& desktop = room::JRDesktopWorkspace::system();
//   if (!desktop.isApplicationRunning(exe)) desktop.launchApplication(exe, {"1", "0"}, &error);
//
// Tests hand the shell a recorder (tests/support/recording_desktop_workspace.h) in place of the
// system's. Main thread only.
class JRDesktopWorkspace {
 public:
  virtual ~JRDesktopWorkspace() = default;

  // The host's private-frameworks folder: the folder of the running executable.
  virtual std::string privateFrameworksPath() = 0;
  // Whether this user runs a process from that executable file. A process of another user, or one
  // that only carries the name, does not count.
  virtual bool isApplicationRunning(const std::string& executable) = 0;
  // Starts the executable with the arguments, without waiting for it. False with a description in
  // *error when it could not be started.
  virtual bool launchApplication(const std::string& executable, const std::vector<std::string>& args,
                                 std::string* error) = 0;
  // Opens the file with the default application for its kind.
  virtual bool openWithDefaultApplication(const std::string& path) = 0;
  // Shows the file in the file manager.
  virtual bool revealInFileViewer(const std::string& path) = 0;

  // The process's own.
  static JRDesktopWorkspace& system();
};

}  // namespace room
