#pragma once

// What digital signage needs of the rest of the room module, in one place.
//
// The signage manager decides once a second whether signage may play; it reads the room's state
// (meetings, calls, screens, tests on screen, operation hours, the calendar) and the three signage
// web options through this interface, and tells the controllers and the system screen saver what it
// does. The downloader asks the engine for content downloads through it, and the player control reads
// the room information it sends to the player. The room control hub implements it:
//
//   digitalSignageManager_ = std::make_unique<JRDigitalSignageManager>(*signageHost_, playerLink);
//
// Every call arrives on the main thread. An object of the room that does not exist (yet, or any
// more) answers as a message to nil would: NO, 0, nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace room::operations {

class JRDigitalSignageHost {
 public:
  virtual ~JRDigitalSignageHost() = default;

  // ---- The signage web options (JSON texts; nullopt when the profile holds none) ----
  virtual std::optional<std::string> digitalSignageOptionSettings() const = 0;
  virtual std::optional<std::string> digitalSignageOptionPlaylist() const = 0;
  virtual std::optional<std::string> digitalSignageOptionSchedulelist() const = 0;
  // The web profile marks the room as signage-only (the player may then exit more often).
  virtual bool isJRDigitalSignageOnly() const = 0;

  // ---- Whether signage may play ----
  virtual bool isJRIdleNow() const = 0;
  // Seconds the room has been idle.
  virtual double idleInterval() = 0;
  virtual bool isOutOfScheduledOperationTime() const = 0;
  virtual bool isShowingSharingInstructionOnJR() const = 0;
  virtual bool isShowingAudioDiagTestUI() const = 0;
  virtual bool isManualTestMicrophone() const = 0;
  virtual bool isShowingNetworkDiagnostic() const = 0;
  virtual bool isApplicationHidden() const = 0;
  // The calendar's meetings as (start, end) in seconds since 1970; empty without a calendar.
  virtual std::vector<std::pair<int64_t, int64_t>> calendarMeetingTimes() const = 0;

  // ---- The room's wall clock (its time zone) ----
  // A time written "yyyy-MM-dd HH:mm:ss" on the room's wall clock, in seconds since 1970; nullopt
  // when the text names no such time.
  virtual std::optional<int64_t> roomTimeFromLocalText(const std::string& text) const = 0;
  struct LocalClock {
    int32_t weekday = 1;  // 1 Sunday ... 7 Saturday
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
  };
  virtual LocalClock roomLocalClock(int64_t seconds) const = 0;

  // ---- Screens ----
  // The number of screens in use, 1 to 3.
  virtual int32_t getCountOfCurrentScreens() const = 0;
  virtual int32_t getMainVideoScreenGeographicalPos() const = 0;
  // The displays that show a desktop now, in system order: each with its stable number and frame.
  // The player is handed them, since the displays it inherited at start may be gone or more.
  struct Display {
    int32_t number = 0;
    double x = 0, y = 0, width = 0, height = 0;
  };
  virtual std::vector<Display> currentDisplays() const = 0;

  // ---- The controllers and the system screen saver ----
  virtual void dismissScreenSaver() = 0;
  virtual void disableScreenSaver() = 0;
  virtual void enableScreenSaver() = 0;
  // Tells the paired controllers that signage (the room's screen saver) started or stopped.
  virtual void notifyScreenSaverAction(bool started) = 0;

  // ---- What the player shows beside the content ----
  virtual std::string getDisplayingRoomName() const = 0;
  virtual std::string getDisplayingSharingCode() const = 0;
  // The signage token; "" when there is none.
  virtual std::string getDigitalSignageJak() const = 0;
  // The room's service address ("https://rooms.example.com"): the only host the token may go to.
  virtual std::string serviceAddress() const = 0;

  // ---- Content downloads through the engine ----
  // Asks the engine to download url to localPath (an extension added); the request's identifier, or
  // "" when the engine refused.
  virtual std::string downloadDigitalSignage(const std::string& url, const std::string& localPath) = 0;
  virtual void cancelDownloadDigitalSignage(const std::string& requestID) = 0;

  // ---- The player program ----
  // The player's executable ("" when the room ships none).
  virtual std::string signagePlayerExecutable() const = 0;
};

}  // namespace room::operations
