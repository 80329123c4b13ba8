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
};

// Keeps the desktop's screen saver and display sleep away while the room must stay visible (a
// meeting, a phone call, a screen-share client, signage), and dismisses a showing screen saver when
// the room is used. The inhibition is one cookie of the desktop's screen-saver service: taken by the
// first disableScreenSaver, released by an enableScreenSaver that finds nothing needing the screens.
// Dismissals are at most one every kDismissGuardSeconds.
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

 private:
  JRScreenSaverHost& host_;
  std::unique_ptr<platform::ScreenSaver> saver_;
  uint32_t assertionId_ = 0;
  bool isDismissing_ = false;
  std::optional<platform::WallTime> lastDismissed_;
};
