#pragma once

// The desktop's screen-saver service (org.freedesktop.ScreenSaver on the session bus), played by the
// host where the session has none: a bus the room's start made itself, or a desktop without a screen
// saver. The room keeps display sleep away through it while the screens must stay visible (a meeting,
// a phone call, signage), so without a service its hold always failed. The stand-in hands out holds
// (Inhibit, a cookie each) and takes them back (UnInhibit), logging each with whose it is and why, as
// the room's displays would now stay awake or may sleep again; the screen saver it answers for never
// shows (GetActive is false; the played desktop's screen saver reaches the room by itself), and a
// person's activity (SimulateUserActivity) is taken without more. Where the desktop's own service
// holds the name, the stand-in steps aside and serves nothing.
//
//   auto saver = host::ScreenSaverService::startWhereMissing();   // null where the desktop has one
//
// The service answers from a thread of its own, on a bus connection of its own, so that the room's
// calls, which wait for their answer on the main thread, are answered meanwhile. At most kMaxHolds
// holds are kept at once; a further Inhibit is refused (logged once until a hold is released).

#include <cstddef>
#include <memory>
#include <string>

namespace host {

class ScreenSaverService {
 public:
  static constexpr size_t kMaxHolds = 64;

  // Serves on the bus at address (empty: the session bus) when no other program holds the service's
  // name; null, with the reason logged, otherwise.
  static std::unique_ptr<ScreenSaverService> startWhereMissing(const std::string& address = {});
  // Stops serving: the name goes with the connection.
  ~ScreenSaverService();
  ScreenSaverService(const ScreenSaverService&) = delete;
  ScreenSaverService& operator=(const ScreenSaverService&) = delete;

  // How many holds are taken and not yet released.
  size_t holds() const;

 private:
  struct State;
  explicit ScreenSaverService(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace host
