#include "room/core/adapters/objects/google_calendar_item_adapter.h"

#include "room/core/adapters/engine_text.h"

using room::adapters::fromEngine;

std::shared_ptr<JMGoogleCalendarItemAdapter> JMGoogleCalendarItemAdapter::initWithCalendarItem(
    const GOOGCalendarEvent_s* event) {
  if (!event) return nullptr;
  auto item = std::make_shared<JMGoogleCalendarItemAdapter>();
  item->event_ = *event;
  return item;
}

std::string JMGoogleCalendarItemAdapter::getMeetingNumber() const { return std::to_string(event_._meetNo); }
std::optional<std::string> JMGoogleCalendarItemAdapter::getSummary() const { return fromEngine(event_._summary); }
std::optional<std::string> JMGoogleCalendarItemAdapter::getStartTime() const { return fromEngine(event_._start_time); }
std::optional<std::string> JMGoogleCalendarItemAdapter::getEndTime() const { return fromEngine(event_._end_time); }
std::optional<std::string> JMGoogleCalendarItemAdapter::getEventID() const { return fromEngine(event_._event_id); }
std::optional<std::string> JMGoogleCalendarItemAdapter::getCreatorName() const {
  return fromEngine(event_._creator_name);
}
std::optional<std::string> JMGoogleCalendarItemAdapter::getCreatorEmail() const {
  return fromEngine(event_._creator_email);
}
std::optional<std::string> JMGoogleCalendarItemAdapter::getPersonalLink() const {
  return fromEngine(event_._personal_link);
}
std::optional<std::string> JMGoogleCalendarItemAdapter::getMeetingPassword() const {
  return fromEngine(event_._meetPassword);
}
