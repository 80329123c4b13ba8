#pragma once

// The desktop's screen saver and display sleep, as the session bus's org.freedesktop.ScreenSaver
// service offers them: an inhibition keeps the screen saver and display sleep away until it is
// released; the active state tells whether the screen saver shows; simulated user activity dismisses
// it.
//
//   auto saver = platform::ScreenSaver::connect();        // the session bus
//   std::optional<uint32_t> cookie = saver->inhibit("ViroDizazare", "A meeting is in progress");
//   ...
//   if (cookie) saver->uninhibit(*cookie);
//
// Every call is a method call that waits at most kCallTimeout for its answer, on the calling (main)
// thread; a desktop without the service, or one that does not answer in time, gives nullopt or
// false (logged once per kind of failure), never an exception. Nothing is kept between calls except
// the bus connection, which is made again after it was lost.
//
// The service announces every start and stop of the screen saver (its ActiveChanged signal):
//   saver->watchActiveChanged([this](bool active) { ... });   // on the main queue
// The watch reads the bus on the main queue (no thread of its own) and ends with the object. A desktop
// played on this machine (platform/foundation/played_desktop.h) reaches the watch the same way, also
// where no session bus runs; while its screen saver shows, isActive() answers true and
// simulateUserActivity() ends it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class ScreenSaver {
 public:
  static constexpr std::chrono::milliseconds kCallTimeout{500};

  virtual ~ScreenSaver() = default;

  // The service on the bus at address (a D-Bus address); empty: the session bus
  // (DBUS_SESSION_BUS_ADDRESS).
  static std::unique_ptr<ScreenSaver> connect(const std::string& address = {});

  // Keeps the screen saver and display sleep away; the cookie releases it.
  virtual std::optional<uint32_t> inhibit(const std::string& application, const std::string& reason) = 0;
  virtual bool uninhibit(uint32_t cookie) = 0;
  // Whether the screen saver shows now.
  virtual std::optional<bool> isActive() = 0;
  // Ends a showing screen saver as a person's activity would, and wakes sleeping displays.
  virtual bool simulateUserActivity() = 0;
  // Calls changed with the new state each time the service announces that the screen saver started
  // (true) or stopped (false); a second call replaces the function. False (logged) when the bus
  // cannot be watched; the watch is set up again when a later call finds the bus back.
  virtual bool watchActiveChanged(std::function<void(bool active)> changed) = 0;
};

}  // namespace platform
