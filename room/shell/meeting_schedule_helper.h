#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The scheduling questions of the schedule window that need the engine: the default topic and the
// alternative hosts the account may schedule for. A process-wide object without state; without the
// engine every answer is 0, NO or no value.
//
//   auto hosts = JMMeetingScheduleHelper::sharedScheduleHelper().getAlternativeHosts();
//   // {"Myself", "Ann Lee", ...}: the pop-up's titles; index 0 schedules for the account itself
class JMMeetingScheduleHelper {
 public:
  // The first entry of the host list: the signed-in account.
  static constexpr const char* kMyName = "Myself";

  static JMMeetingScheduleHelper& sharedScheduleHelper();

  int32_t getAlternativeHostCount() const;
  bool shouldShowScheduleForScheduling() const { return getAlternativeHostCount() > 0; }
  // "Myself" and one display name per alternative host. An entry the engine cannot give ends the
  // list there; an entry without a display name makes the whole answer no value. Empty without the
  // engine or without alternative hosts.
  std::optional<std::vector<std::string>> getAlternativeHosts() const;
  // The host id behind a pop-up index: no value for "Myself" (index 0) or below, for an index the
  // engine has no entry for, and for an empty id.
  std::optional<std::string> getAlternativeHostIDAtIndex(int32_t index) const;
  // The display name of the first alternative host with the id; "" when none has it; no value for
  // an empty id or when there are no alternative hosts.
  std::optional<std::string> getHostNameFromID(const std::string& hostID) const;
  // The display name of the meeting's host, or no value when the host is the signed-in account.
  std::optional<std::string> getScheduleForHostNameByMeetingItem(int64_t meetingNumber) const;
  bool shouldShowScheduleForEditing(int64_t meetingNumber) const {
    return !getScheduleForHostNameByMeetingItem(meetingNumber).value_or("").empty();
  }
  // The default topic: "<name>'s Meeting" from the account's display name, or a plain title.
  std::string getMeetingTitle4Schedule() const;
  // The same from a given display name ("" for none).
  static std::string meetingTitleForName(const std::string& displayName);
  // First and last name joined by a space, or the e-mail address when both are empty.
  static std::string displayName(const std::string& firstName, const std::string& lastName,
                                 const std::string& email);
};
