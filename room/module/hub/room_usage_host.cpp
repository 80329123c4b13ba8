/*
 * Answers usage tracking's questions about the room at the moment they are asked and stores
 * nothing between calls. Meeting data comes through the shared window bridge, automatic-end
 * permission from the user profile, and the rest from the context and the objects it hands out.
 * When a source is missing the answer is an empty string, false, an empty list or no value. The
 * free function at the end guards access to the event centre and uses none of the host's state.
 */
#include "room/module/hub/room_usage_host.h"
#include "room/module/hub/controller_link_parts.h"

#include "jovobox_control_records.pb.h"

#include "room/controller/meeting_window_bridge.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/room_data_helper.h"
#include "room/core/adapters/objects/google_calendar_item_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/core/mx_pt_ui.h"
#include "room/meetings/check_in_helper.h"
#include "room/meetings/meeting_auto_launcher.h"
#include "room/module/hub/meeting_window_answers.h"
#include "room/telephony/pstn_call_out_helper.h"
#include "room/telephony/telephony_objects.h"
#include "room/usage/usage_event_center.h"

namespace {

// The check-in object's and the automatic start's answers; a missing object answers as a room without it.
bool checkInEnabled(const JRCheckInHelper* checkIn) { return checkIn && checkIn->isUserEnableCheckIn(); }

// No launcher and no upcoming meeting both give no value, so a caller learns only that no start is
// known.
std::optional<platform::WallTime> nextAutoStartDate(const JRMeetingAutoLauncher* launcher) {
  if (!launcher) return std::nullopt;
  const auto next = launcher->nextMeetingForAutoStart();
  if (!next) return std::nullopt;
  return next->getStartDate();
}

}  // namespace

// The meeting window's meeting data ("" and NO without a window).
std::string JMRoomUsageHost::meetingID() const {
  JMPMTDataProtocol* data = JRMeetingWindowBridge::meetingData();
  // An absent window and a window without a meeting ID both read as "".
  return data ? data->getMeetingID().value_or("") : "";
}

bool JMRoomUsageHost::isScheduleForLaptopShare() const { return room::hub::meetingIsScheduledForLaptopShare(); }

bool JMRoomUsageHost::isPSTNCalloutMeeting() const { return room::hub::meetingIsPSTNCallout(); }

bool JMRoomUsageHost::isEnteringOrEnteredMeeting() const { return context_.isEnteringOrEnteredMeeting(); }

bool JMRoomUsageHost::isJoinOnlyMode() const { return context_.isJoinOnlyMode(); }

std::vector<std::string> JMRoomUsageHost::numbersInCalling() const {
  return context_.pstnCallOutHelper() ? context_.pstnCallOutHelper()->numbersInCalling() : std::vector<std::string>{};
}

std::vector<std::string> JMRoomUsageHost::numbersToCallOut() const {
  std::vector<std::string> numbers;
  if (const PSTNCallOutHelper* phone = context_.pstnCallOutHelper()) {
    // Each entry is a number with a name; the names are left out and the order is kept, so
    // {("100", "A"), ("200", "B")} gives "100", "200".
    for (const auto& [number, name] : phone->numbersToCallOut()) numbers.push_back(number);
  }
  return numbers;
}

std::optional<int32_t> JMRoomUsageHost::calendarMeetingServiceProvider() const {
  JPRoomDataHelper* data = room::hub::roomDataOf(context_.remoteControlHelper());
  // No value here means that the room data object is absent, which differs from the 0 described
  // below.
  if (!data) return std::nullopt;
  // An item never set, or one without a third-party record, reads as service provider 0.
  return data->getMeetingItemStartFromCalendar().thirdpartymeeting().serviceprovider();
}

bool JMRoomUsageHost::isEnableAutoEndScheduleMeet() const {
  JPUserProfileAdapter* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
  return profile && profile->isEnableAutoEndScheduleMeet();
}

bool JMRoomUsageHost::isUserEnableCheckIn() const { return checkInEnabled(context_.checkInHelper()); }

std::optional<platform::WallTime> JMRoomUsageHost::nextAutoStartMeetingStartDate() const {
  return nextAutoStartDate(context_.meetingAutoLauncher());
}

room::JRUsageEventCenter* boundUsageEventCenter() {
  CMXPTUI* ui = CMXPTUI::GetInstance();
  // Both checks come before shareInstance(), so an early call does not touch the event centre.
  // Null is not remembered: the next call checks again.
  if (!ui || !ui->GetPTAppApi()) return nullptr;
  return room::JRUsageEventCenter::shareInstance();
}
