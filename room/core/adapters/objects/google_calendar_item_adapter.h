#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/api/engine_records.h"

// One calendar event in object form. It holds its own copy of the engine's record, so it stays
// valid after the engine has moved on; it never changes after it is made. The meetings subsystem
// grows it with the date readers and the protocol's further queries.
class JMGoogleCalendarItemAdapter {
 public:
  // A copy of the record; nullptr gives nullptr.
  static std::shared_ptr<JMGoogleCalendarItemAdapter> initWithCalendarItem(const GOOGCalendarEvent_s* event);

  const GOOGCalendarEvent_s* getCalendarItem() const { return &event_; }

  // The meeting number as decimal text ("0" when the event has none).
  std::string getMeetingNumber() const;
  std::optional<std::string> getSummary() const;
  std::optional<std::string> getStartTime() const;
  std::optional<std::string> getEndTime() const;
  std::optional<std::string> getEventID() const;
  std::optional<std::string> getCreatorName() const;
  std::optional<std::string> getCreatorEmail() const;
  std::optional<std::string> getPersonalLink() const;
  std::optional<std::string> getMeetingPassword() const;

 private:
  GOOGCalendarEvent_s event_;
};
