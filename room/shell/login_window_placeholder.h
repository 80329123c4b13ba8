#pragma once

// The application-level shell controller the loader holds, until it is built: it answers what a
// missing controller answers (no settings window, no main window, not signed in) and does nothing
// else. Main thread only.
class JPLoginWindowController {
 public:
  void* settingWindowController() const { return nullptr; }
  void* mainWindowController() const { return nullptr; }
  bool isMainWindowLoaded() const { return false; }
  bool logged() const { return false; }
  void cleanBeforeShuttingDown() {}
  void handleReopen() {}
  void showAboutDialog() {}
};
