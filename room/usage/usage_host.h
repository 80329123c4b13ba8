#pragma once

// What usage tracking needs of the rest of the room module, in one place.
//
// The usage-tracking facade (JRUsageTrackingHelper) adds to each event what the feature that reports
// it does not pass: the current meeting's id, whether the room is in a meeting, whether the paired
// controller runs the room in join-only mode. The usage event centre (JRUsageEventCenter) also looks
// at the phone call-out and at the meeting last started from the calendar to tell a phone event from
// a meeting event. All of it lives elsewhere: in the host's meeting window behind the shared UI
// bridge, and in feature objects of the room control hub. The assembly's JMRoomUsageHost
// (room/module/hub/room_usage_host.h) answers it from those; the hub owns one and installs it while
// it exists:
//
//   room::JRUsageTrackingHelper::setSharedHost(usageHost_.get());   // and setSharedHost(nullptr) in cleanup
//
// Until a host is installed the facade logs nothing, and it sends nothing at all when the engine's
// usage log was not bound when it was first made. Every call arrives on the main thread; a receiver
// that does not exist answers as a message to nil would (NO, 0, an empty list or text).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/clock.h"

namespace room {

class JRUsageTrackingHost {
 public:
  virtual ~JRUsageTrackingHost() = default;

  // ---- The host's meeting window (jmpMTData of the shared UI bridge) ----
  // The current meeting's id (getMeetingID), "" when there is none.
  virtual std::string meetingID() const = 0;
  // Whether the current meeting is scheduled for laptop sharing (isScheduleForLaptopShare).
  virtual bool isScheduleForLaptopShare() const = 0;
  // Whether the current meeting is a phone call-out meeting (isPSTNCalloutMeeting).
  virtual bool isPSTNCalloutMeeting() const = 0;

  // ---- The room control hub's feature objects ----
  // The meeting-status object: a meeting is in progress or being entered (isEnteringOrEnteredMeeting).
  virtual bool isEnteringOrEnteredMeeting() const = 0;
  // The hub's isJoinOnlyMode: the room runs in join-only mode with a paired controller.
  virtual bool isJoinOnlyMode() const = 0;
  // The PSTN call-out object: the numbers being called now (numbersInCalling) and those waiting to
  // be called when the conference is ready (numbersToCallOut), each in its text form.
  virtual std::vector<std::string> numbersInCalling() const = 0;
  virtual std::vector<std::string> numbersToCallOut() const = 0;
  // The controller link's room data object: the service provider (field ServiceProvider of the
  // ThirdPartyMeeting record) of the meeting item it stores for the meeting last started from the
  // calendar (getMeetingItemStartFromCalendar); 0 when the item has no such record or was never set;
  // nullopt only when there is no room data object.
  virtual std::optional<int32_t> calendarMeetingServiceProvider() const = 0;
  // The shared user profile: the room account's web option to end scheduled meetings automatically
  // (isEnableAutoEndScheduleMeet).
  virtual bool isEnableAutoEndScheduleMeet() const = 0;
  // The check-in object: check-in is enabled in the account's web options (isUserEnableCheckIn).
  virtual bool isUserEnableCheckIn() const = 0;
  // The automatic launcher: the start date of its next meeting to start automatically
  // (nextMeetingForAutoStart, getStartDate); nullopt when there is none or it has no start date.
  virtual std::optional<platform::WallTime> nextAutoStartMeetingStartDate() const = 0;
};

}  // namespace room
