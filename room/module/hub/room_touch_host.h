#pragma once

#include "room/screens/touch/touch_host.h"

class JMRoomControlHelper;

// What the touch window and the idle page need of the room, answered from the hub's objects at the
// moment of each call; a missing object answers as a room without it.
class JMRoomTouchHubHost final : public JMTouchWindowHost {
 public:
  explicit JMRoomTouchHubHost(JMRoomControlHelper& hub) : hub_(hub) {}

  bool isInMeeting() const override;
  bool dovaHasGoogleCalendar() const override;
  bool dovaHasOutlookCalendar() const override;
  void setCalendarType(int32_t type) override;
  void reconnectRoom() override;
  void detachIdleView() override;

 private:
  JMRoomControlHelper& hub_;
};
