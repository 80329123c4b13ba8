#pragma once

#include "room/core/room_events.h"

namespace room {
class JRConferenceEventsHost;
}

// The room control hub's roomDelegate: the room-wide work when a conference becomes ready or is
// left (the device object, the call-control device's call state, the screen saver, the
// optimise-video-sharing reset, the own-video option), and the flag that a meeting is being rejoined
// automatically after a drop. The hub calls it from its conference fan-out and after sign-in; it
// reaches everything outside the meetings subsystem through its host. Main thread only.
class JMRoomControlDelegate final : public room::JRConferenceReadyObserver, public room::JRConferenceLeaveObserver {
 public:
  explicit JMRoomControlDelegate(room::JRConferenceEventsHost& host);
  JMRoomControlDelegate(const JMRoomControlDelegate&) = delete;
  JMRoomControlDelegate& operator=(const JMRoomControlDelegate&) = delete;

  void cleanup();
  void notifyOnConfReady() override;
  void notifyOnConfLeave() override;
  // Switches the stored optimise-video-sharing setting off and lets the controllers see the generic
  // settings again: the option lasts at most one meeting.
  void disableOptimizeVideoSharing();
  // After sign-in and after each meeting: the optimisation off and the own-video option applied anew
  // (forced), the controllers told the generic settings once for both.
  void resetMeetingOptions();
  // Applies the profile's hide-my-own-video option through remote management when forced or when it
  // changed since it was last applied.
  void updateHideMyScreenVideoOption(bool force);
  void notifyHasAutoReconnectingMeeting(bool has);
  bool hasAutoReconnectingMeetingInProgress() const { return hasAutoReconnectingMeeting_; }
  bool isHideMyLocalVideoEnable() const { return isHideMyLocalVideoEnable_; }

 private:
  void switchOffOptimizeVideoSharing();

  room::JRConferenceEventsHost& host_;
  bool hasAutoReconnectingMeeting_ = false;
  bool isHideMyLocalVideoEnable_ = false;
};
