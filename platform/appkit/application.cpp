#include "platform/appkit/application.h"

#include <signal.h>
#include <unistd.h>

#include "platform/appkit/menu.h"
#include "platform/appkit/window.h"
#include "platform/foundation/task.h"

namespace appkit {

Application& Application::shared() {
  static Application app;
  return app;
}

void Application::setActive(bool active) {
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
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
  if (openURLHandler_) return openURLHandler_(url);
  std::string opener = platform::Task::findExecutable("xdg-open");
  return !opener.empty() && platform::Task::launch(opener, {url}).has_value();
}

}  // namespace appkit
