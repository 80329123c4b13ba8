#pragma once

// The system's notice that the computer is about to power off or restart, posted on the process's
// default notification centre (on the main queue) for whoever must act before the session ends.
//
// The login manager announces it on the system bus (DBUS_SYSTEM_BUS_ADDRESS when set): its
// PrepareForShutdown signal with true. Only its broadcast counts: the notice must reach every
// listener (a signal sent to this connection alone does not) and come from the connection that holds
// the login manager's name now (followed through GetNameOwner and NameOwnerChanged), so no other
// program on the bus can make the room act as if the computer were going down. A notice ignored is
// logged, a few lines a second at most. The bus is read on the main queue; a system without a system
// bus has nothing to watch, and start() answers false.
//
//   platform::SystemPowerWatch watch;
//   watch.start();   // until stop() or destruction
//   platform::NotificationCenter::defaultCenter().addObserver(
//       this, platform::kWorkspaceWillPowerOffNotification, [this](const auto&) { prepare(); });

#include <memory>

namespace platform {

inline constexpr const char* kWorkspaceWillPowerOffNotification = "NSWorkspaceWillPowerOffNotification";
// The computer is about to sleep, and has woken up again.
inline constexpr const char* kWorkspaceWillSleepNotification = "NSWorkspaceWillSleepNotification";
inline constexpr const char* kWorkspaceDidWakeNotification = "NSWorkspaceDidWakeNotification";

class SystemPowerWatch {
 public:
  SystemPowerWatch();
  ~SystemPowerWatch();
  SystemPowerWatch(const SystemPowerWatch&) = delete;
  SystemPowerWatch& operator=(const SystemPowerWatch&) = delete;

  // Starts watching (again); false when the system bus cannot be reached or watched.
  bool start();
  void stop();

  // The connection and its wait (defined with the implementation).
  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace platform
