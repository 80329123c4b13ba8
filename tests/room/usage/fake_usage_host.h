/*
 * Each question usage tracking asks about the room is answered straight from a public field, so a
 * test can change the answer between two calls.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "room/usage/usage_host.h"

namespace room::test {

// The room as usage tracking sees it, with every answer a plain field a test sets.
class FakeUsageHost : public JRUsageTrackingHost {
 public:
  std::string meetingID() const override { return meetingId; }
  bool isScheduleForLaptopShare() const override { return laptopShare; }
  bool isPSTNCalloutMeeting() const override { return pstnCalloutMeeting; }
  bool isEnteringOrEnteredMeeting() const override { return inMeeting; }
  bool isJoinOnlyMode() const override { return joinOnly; }
  std::vector<std::string> numbersInCalling() const override { return calling; }
  std::vector<std::string> numbersToCallOut() const override { return toCallOut; }
  std::optional<int32_t> calendarMeetingServiceProvider() const override { return serviceProvider; }
  bool isEnableAutoEndScheduleMeet() const override { return autoEndScheduledMeetings; }
  bool isUserEnableCheckIn() const override { return checkInEnabled; }
  std::optional<platform::WallTime> nextAutoStartMeetingStartDate() const override { return nextAutoStart; }

  std::string meetingId = "m-81";
  bool laptopShare = false;
  bool pstnCalloutMeeting = false;
  // True from the start, so a fresh fake is a room inside meeting m-81. A test of an idle room
  // must clear this flag, and the meeting id as well if it matters.
  bool inMeeting = true;
  bool joinOnly = false;
  std::vector<std::string> calling;
  std::vector<std::string> toCallOut;
  // Empty says that there is no provider to report, which differs from a provider whose number is
  // 0.
  std::optional<int32_t> serviceProvider;
  bool autoEndScheduledMeetings = false;
  bool checkInEnabled = false;
  std::optional<platform::WallTime> nextAutoStart;
};

}  // namespace room::test
