#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace appkit {

class Menu;

// The running application: its main menu, whether it is the active application, its sudden
// termination switch, and the request to terminate.
class Application {
 public:
  static Application& shared();

  std::shared_ptr<Menu> mainMenu() const { return mainMenu_; }
  void setMainMenu(std::shared_ptr<Menu> menu) { mainMenu_ = std::move(menu); }

  bool isActive() const { return active_; }
  // Becoming active again brings back the windows a hide took away.
  void activateIgnoringOtherApps();
  // Stopping being active hides the windows that hide on deactivation (Window::hidesOnDeactivate).
  void setActive(bool active);
  // Hides the application: every window on screen leaves it and the application is no longer the
  // active one, until it is activated again (a person brings it back, the browser hands it an
  // address), which brings those windows back. A window ordered front while the application is
  // hidden stays off the displays too and comes back with the others (Window::orderFront), so a
  // meeting that starts meanwhile does not put half the room over an empty display.
  void hide();
  bool isHidden() const { return hidden_; }

  // Asks the application to quit. The process ends the way it ends on a termination signal: the
  // handler, by default, sends SIGTERM to this process, whose owner runs its orderly shut-down on the
  // main queue. Tests install a handler of their own.
  void terminate(const void* sender);
  using TerminateHandler = std::function<void(const void* sender)>;
  // Null restores the default.
  void setTerminateHandler(TerminateHandler handler) { terminateHandler_ = std::move(handler); }

  // Opens an http or https address in the user's browser; false for any other address or when no
  // browser can be started. Tests install a handler of their own.
  bool openURL(const std::string& url);
  using OpenURLHandler = std::function<bool(const std::string& url)>;
  void setOpenURLHandler(OpenURLHandler handler) { openURLHandler_ = std::move(handler); }

  // Shows a file or folder in the desktop's file manager: the folder that holds it opens (file
  // managers differ in how they select an item; opening its folder works with every one). Each
  // request is logged; false for an empty path or when no file manager can be started (logged too).
  // The host installs its stand-in for the file manager; tests may install a handler of their own.
  bool revealInFileViewer(const std::string& path);
  using FileViewerHandler = std::function<bool(const std::string& path)>;
  // Null restores the desktop's file manager.
  void setFileViewerHandler(FileViewerHandler handler) { fileViewerHandler_ = std::move(handler); }

  // The system may end the process without asking while sudden termination is enabled (a count of
  // enable calls less disable calls above zero).
  void enableSuddenTermination() { ++suddenTermination_; }
  void disableSuddenTermination() { --suddenTermination_; }
  int suddenTerminationCount() const { return suddenTermination_; }

 private:
  void unhide();

  std::shared_ptr<Menu> mainMenu_;
  bool active_ = true;
  bool hidden_ = false;
  TerminateHandler terminateHandler_;
  OpenURLHandler openURLHandler_;
  FileViewerHandler fileViewerHandler_;
  int suddenTermination_ = 0;
};

}  // namespace appkit
