#pragma once

namespace platform {
struct Notification;
}

// The workspace's notice that the computer is about to power off, posted on the default
// notification centre.
extern const char* const kWorkspaceWillPowerOffNotification;

// Handles the operating system's power-off: outside a meeting it has the daemon end the room
// application, marks the system as shutting down and asks the application to quit. During a meeting
// (entered or being entered) it leaves the power-off to the system.
class JPPTSystemHelper {
 public:
  JPPTSystemHelper();
  ~JPPTSystemHelper();
  JPPTSystemHelper(const JPPTSystemHelper&) = delete;
  JPPTSystemHelper& operator=(const JPPTSystemHelper&) = delete;

  bool isSystemShuttingDown() const { return isSystemShuttingDown_; }
  void onSystemWillShutDown(const platform::Notification& n);
  void cleanUp();

 private:
  void initNotifications();

  bool isSystemShuttingDown_ = false;
};
