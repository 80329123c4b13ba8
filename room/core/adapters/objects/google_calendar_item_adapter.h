#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/api/engine_records.h"
#include "platform/foundation/clock.h"

// One calendar event in object form, for the room's object-side code (the calendar engine's lists,
// automatic start and end, check-in and release, scheduling, the records sent to controllers). It
// holds its own copy of the engine's record, so it stays valid after the engine has moved on; it
// never changes after it is made: a changed event arrives as a new item in a new list.
//
// Texts answer std::nullopt when the record's text is empty or is not valid UTF-8. The dates read
// the time texts with the utility object's machine date format: a text without a zone ("Z" or an
// offset such as "+02:00") or with fractional seconds gives no date.
class JMGoogleCalendarItemAdapter {
 public:
  // A copy of the record; nullptr gives nullptr.
  static std::shared_ptr<JMGoogleCalendarItemAdapter> initWithCalendarItem(const GOOGCalendarEvent_s* event);

  // The record itself, valid while the item lives; the calendar operations pass it to the back ends.
  const GOOGCalendarEvent_s* getCalendarItem() const { return &event_; }

  // The meeting number as decimal text ("0" when the event has none).
  std::string getMeetingNumber() const;
  std::optional<std::string> getSummary() const;
  std::optional<std::string> getStartTime() const;
  std::optional<std::string> getEndTime() const;
  std::optional<platform::WallTime> getStartDate() const;
  std::optional<platform::WallTime> getEndDate() const;
  std::optional<std::string> getEventID() const;
  std::optional<std::string> getEventChangeKey() const;
  // The low 32 bits of who scheduled the event (1: the room's meeting scheduler).
  int32_t getScheduledFromFlag() const;
  std::optional<std::string> getCreatorName() const;
  std::optional<std::string> getCreatorEmail() const;
  bool isPrivateMeeting() const;
  std::optional<std::string> getAccessRole() const;
  // In byte order of the texts; nullopt when there are none.
  std::optional<std::vector<std::string>> getEffeciveRights() const;
  std::optional<std::string> getCheckInStatus() const;
  // 0 when the event carries no meeting of another service.
  int32_t getThirdPartyMeetingServiceProvider() const;
  // Decimal text ("0" when none).
  std::string getThirdPartyMeetingNumber() const;
  std::optional<std::vector<std::string>> getThirdPartygetMeetingDialNumbers() const;
  std::optional<std::string> getThirdPartySipAddress() const;
  std::optional<std::string> getThirdPartyH323Address() const;
  std::optional<std::string> getPersonalLink() const;
  std::optional<std::string> getLocation() const;
  std::optional<std::string> getRecurringEventID() const;
  std::optional<std::string> getItemType() const;
  std::optional<std::string> getAbsentRecurringMeetingTimes() const;
  std::optional<std::string> getMeetingPassword() const;

 private:
  GOOGCalendarEvent_s event_;
};
