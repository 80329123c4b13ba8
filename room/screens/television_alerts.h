#pragma once

#include <cstdint>

// The alerts every television window shows: the main television window and each extra one. The
// hub keeps its television windows in one list of these (the main one first, then the extra ones in
// their order) and passes each alert to all of them:
//
//   televisionWindows_.forEach([&](JMRoomTelevisionAlerts* w) { w->showUpcomingMeetingTime(5); });
//
// Everything runs on the main thread.
class JMRoomTelevisionAlerts {
 public:
  virtual ~JMRoomTelevisionAlerts() = default;

  virtual void showUpcomingMeetingTime(int32_t minutes) = 0;
  virtual void hideUpcomingMeetingTime() = 0;
  virtual void showEndingCurrentEventTime(int32_t minutes, bool isAutoEndingMeeting) = 0;
  virtual void hideEndingCurrentEventTime() = 0;
  virtual void showRoomWillBeOccupied() = 0;
  virtual void hideRoomWillBeOccupied() = 0;
  virtual void showConfAudioOnHoldAlert() = 0;
  virtual void hideConfAudioOnHoldAlert() = 0;
  // Shows or hides the room information over the window.
  virtual void wantsToShowPTInfo(bool show) = 0;
};
