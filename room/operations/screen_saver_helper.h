#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/foundation/clock.h"

namespace platform {
class ScreenSaver;
}

// What the screen-saver object asks of the room before it lets the display sleep again.
class JRScreenSaverHost {
 public:
  virtual ~JRScreenSaverHost() = default;
  virtual bool isDigitalSignageEnabled() const = 0;
  virtual bool isMeetingInProgress() const = 0;
  virtual bool isInSIPCall() const = 0;
  virtual bool isAirPlayClientConnected() const = 0;
  // The desktop's screen saver started (true) or stopped (false): the controllers are told.
  virtual void notifyScreenSaverAction(bool started) = 0;
};

// Keeps the desktop's screen saver and display sleep away while the room must stay visible (a
// meeting, a phone call, a screen-share client, signage), and dismisses a showing screen saver when
// the room is used. The inhibition is one cookie of the desktop's screen-saver service: taken by the
// first disableScreenSaver, released by an enableScreenSaver that finds nothing needing the screens.
// Dismissals are at most one every kDismissGuardSeconds. The service's announcements of the screen
// saver starting and stopping are passed to the controllers, and each one lifts the dismissal guard.
class JRScreenSaverHelper {
 public:
  static constexpr double kDismissGuardSeconds = 5.0;

  JRScreenSaverHelper(JRScreenSaverHost& host, std::unique_ptr<platform::ScreenSaver> saver);
  // On the desktop's screen-saver service of the session bus.
  static std::unique_ptr<JRScreenSaverHelper> onSessionBus(JRScreenSaverHost& host);
  ~JRScreenSaverHelper();
  JRScreenSaverHelper(const JRScreenSaverHelper&) = delete;
  JRScreenSaverHelper& operator=(const JRScreenSaverHelper&) = delete;

  void cleanup();
  void dismissScreenSaver();
  void disableScreenSaver();
  void enableScreenSaver();
  // When the room last dismissed the screen saver; none before the first dismissal.
  std::optional<platform::WallTime> lastDateToDismissScreenSaver() const { return lastDismissed_; }

  bool isInhibited() const { return assertionId_ != 0; }
  // The service announced the screen saver started and has not announced it stopped since.
  bool isInScreenSaver() const { return isInScreenSaver_; }
  // Wakes the displays (and ends a showing screen saver) as a person's activity would; true when the
  // desktop took it.
  bool wakeDisplays();

 private:
  void onActiveChanged(bool active);

  JRScreenSaverHost& host_;
  std::unique_ptr<platform::ScreenSaver> saver_;
  uint32_t assertionId_ = 0;
  bool isDismissing_ = false;
  bool isInScreenSaver_ = false;
  std::optional<platform::WallTime> lastDismissed_;
};
