#pragma once

#include "room/usage/usage_host.h"

class JMRemoteControlHelper;
class JRCheckInHelper;
class JRMeetingAutoLauncher;
class PSTNCallOutHelper;
namespace room {
class JRUsageEventCenter;
}

// What the usage-tracking host reads of the room: its meeting and join-only state and the objects
// whose answers usage events carry (each null while it does not exist). It only reads. The hub is
// the room's one implementation; a test may give its own.
class JMRoomUsageContext {
 public:
  virtual bool isEnteringOrEnteredMeeting() const = 0;
  virtual bool isJoinOnlyMode() const = 0;

  virtual PSTNCallOutHelper* pstnCallOutHelper() const = 0;
  virtual JMRemoteControlHelper* remoteControlHelper() const = 0;
  virtual JRCheckInHelper* checkInHelper() const = 0;
  virtual JRMeetingAutoLauncher* meetingAutoLauncher() const = 0;

 protected:
  ~JMRoomUsageContext() = default;
};

// What usage tracking needs of the room, answered from the host's meeting window (through the shared
// UI bridge) and its context's objects at the moment of each call. An absent object answers as a
// message to nil would. The hub owns one and installs it as the usage-tracking host while it
// exists.
class JMRoomUsageHost final : public room::JRUsageTrackingHost {
 public:
  explicit JMRoomUsageHost(const JMRoomUsageContext& context) : context_(context) {}

  std::string meetingID() const override;
  bool isScheduleForLaptopShare() const override;
  bool isPSTNCalloutMeeting() const override;
  bool isEnteringOrEnteredMeeting() const override;
  bool isJoinOnlyMode() const override;
  std::vector<std::string> numbersInCalling() const override;
  std::vector<std::string> numbersToCallOut() const override;
  std::optional<int32_t> calendarMeetingServiceProvider() const override;
  bool isEnableAutoEndScheduleMeet() const override;
  bool isUserEnableCheckIn() const override;
  std::optional<platform::WallTime> nextAutoStartMeetingStartDate() const override;

 private:
  const JMRoomUsageContext& context_;
};

// The shared usage event centre, once the engine's room-application API is bound; null before. The
// usage-tracking facade looks for the engine's usage log once, when it is first used, and stays
// silent for good if that is before the engine is bound: no room event may reach it earlier.
room::JRUsageEventCenter* boundUsageEventCenter();
