#include "platform/appkit/application.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

#include "platform/appkit/menu.h"
#include "platform/appkit/window.h"
#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/task.h"

namespace appkit {

Application& Application::shared() {
  static Application app;
  return app;
}

void Application::activateIgnoringOtherApps() {
  active_ = true;
  unhide();
}

void Application::hide() {
  hidden_ = true;
  size_t hidden = 0;
  for (Window* w : Window::windows()) {
    if (!w->isVisible()) continue;
    w->holdUntilUnhide();
    ++hidden;
  }
  LOG_INFO_LINE << "[NSApplication hide:], windows = " << hidden;
  setActive(false);
}

void Application::unhide() {
  if (!hidden_) return;
  hidden_ = false;
  // The windows that wait come back as they stand now: those ordered out or closed meanwhile stay
  // away, those ordered front meanwhile come too, each where it was last ordered in its level.
  const size_t shown = Window::showWindowsHeldUntilUnhide();
  LOG_INFO_LINE << "[NSApplication unhide:], windows = " << shown;
}

void Application::setActive(bool active) {
  if (active) unhide();
  const bool resigns = active_ && !active;
  active_ = active;
  if (!resigns) return;
  for (Window* w : Window::windows()) {
    if (w->hidesOnDeactivate() && w->isVisible()) w->orderOut();
  }
}

void Application::terminate(const void* sender) {
  if (terminateHandler_) {
    terminateHandler_(sender);
    return;
  }
  ::kill(::getpid(), SIGTERM);
}

bool Application::openURL(const std::string& url) {
  // Only web addresses go to the browser; a scheme reads the same in either case. Anything else (an
  // address without its scheme would be taken for a file) is refused, and the log says so.
  std::string scheme = url.substr(0, std::min(url.find(':'), url.size()));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  if ((scheme != "https" && scheme != "http") || url.compare(scheme.size(), 3, "://") != 0) {
    LOG_WARNING_LINE << "[NSWorkspace openURL:], not a web address, not opened: " << platform::printableText(url);
    return false;
  }
  if (openURLHandler_) return openURLHandler_(url);
  std::string opener = platform::Task::findExecutable("xdg-open");
  return !opener.empty() && platform::Task::launch(opener, {url}).has_value();
}

bool Application::revealInFileViewer(const std::string& path) {
  LOG_INFO_LINE << "[NSWorkspace revealInFileViewer:], " << platform::printableText(path);
  if (path.empty()) return false;
  if (fileViewerHandler_) return fileViewerHandler_(path);
  std::filesystem::path shown(path);
  if (!shown.has_filename()) shown = shown.parent_path();  // "/a/b/" is the folder b
  const std::string folder = shown.parent_path().string();
  const std::string opener = platform::Task::findExecutable("xdg-open");
  if (opener.empty() || folder.empty() || !platform::Task::launch(opener, {folder})) {
    LOG_WARNING_LINE << "[NSWorkspace revealInFileViewer:], no file manager could be started, not shown: "
                     << platform::printableText(path);
    return false;
  }
  return true;
}

}  // namespace appkit
