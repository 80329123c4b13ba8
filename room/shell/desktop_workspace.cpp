/*
 * Implements the desktop services with one object per process: executables are started directly
 * through the task launcher, files are handed to xdg-open, and running programs are looked up in
 * the process list.
 */
#include "room/shell/desktop_workspace.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/appkit/application.h"
#include "platform/foundation/task.h"
#include "platform/foundation/workspace.h"
#include "platform/system/process_lookup.h"

namespace room {
namespace {

// Opens a file or folder with the desktop's opener, started with an argument vector.
bool openWithDesktopOpener(const std::string& path) {
  // Without xdg-open on the machine the answer is false. True means that the opener was started,
  // not that it managed to open the path.
  const std::string opener = platform::Task::findExecutable("xdg-open");
  return !opener.empty() && platform::Task::launch(opener, {path}).has_value();
}

class SystemDesktopWorkspace final : public JRDesktopWorkspace {
 public:
  std::string privateFrameworksPath() override { return platform::Workspace::privateFrameworksPath(); }

  bool isApplicationRunning(const std::string& executable) override {
    platform::sys::ProcessQuery query;
    query.executable = executable;
    query.uid = ::getuid();
    // A result of 0 stands for no matching process.
    return platform::sys::ProcProcessLookup().findFirst(query) != 0;
  }

  bool launchApplication(const std::string& executable, const std::vector<std::string>& args,
                         std::string* error) override {
    if (platform::Task::launch(executable, args)) return true;
    // errno belongs to the failed launch just above and has to be read before another call can
    // change it.
    if (error) *error = std::strerror(errno);
    return false;
  }

  bool openWithDefaultApplication(const std::string& path) override { return openWithDesktopOpener(path); }

  // The application's file viewer: the desktop's file manager, or the host's stand-in for it.
  bool revealInFileViewer(const std::string& path) override {
    return appkit::Application::shared().revealInFileViewer(path);
  }
};

}  // namespace

JRDesktopWorkspace& JRDesktopWorkspace::system() {
  // Built at the first call and kept until the process exits.
  static SystemDesktopWorkspace workspace;
  return workspace;
}

}  // namespace room
