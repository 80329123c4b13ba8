/*
 * Turns the calendar steps of JMDovaCalendarType into the engine's Google calls, one call per
 * override, and hands the engine's answer back as a bool. Check-in status and absent count are
 * read from the event as the caller left them, so they must be set before a write. The outcome of
 * an insertion or an absent write is handled by insertedMeetingNumber and onAbsentWritten, which
 * work on what the base class passes in.
 */
#include "room/meetings/dova_google_calendar.h"

#include "engine/api/meeting_helper_api.h"
#include "platform/commonkit/logging.h"

JMDovaGoogleCalendar::JMDovaGoogleCalendar(ICalendarOperationSink* sink)
    : JMDovaCalendarType(sink, "JMDovaGoogleCalendar", {11, 12, 14, 15, 16}) {}

bool JMDovaGoogleCalendar::listOnEngine(IMXPTMeetingHelper& helper) { return helper.ListGoogleCalendar(); }

bool JMDovaGoogleCalendar::fetchOnEngine(IMXPTMeetingHelper& helper, std::vector<GOOGCalendarEvent_s>& events) {
  // Exactly 1 counts as success; another return value makes the fetch fail.
  return helper.GetGoogleCalendarEvents(events) == 1;
}

bool JMDovaGoogleCalendar::insertOnEngine(IMXPTMeetingHelper& helper,
                                          const JMCalendarListDataHelper::CalendarParams& params) {
  return helper.InsertGoogleCalendarEvent(params.description, params.start, params.end, params.summary,
                                          params.checkedIn, params.location, params.scheduledBy,
                                          texts(params.attendees));
}

bool JMDovaGoogleCalendar::deleteOnEngine(IMXPTMeetingHelper& helper, const GOOGCalendarEvent_s& event,
                                          bool deletingRecurringMaster) {
  // The chosen id goes to the engine unchecked, so a master deletion needs an event that carries
  // its recurring event id.
  const Kit::CString& id = deletingRecurringMaster ? event._recurring_event_id : event._event_id;
  const bool scheduledByRoom = event._scheduled_from == 1 || event._scheduled_from == 2;
  return helper.DeleteGoogleCalendarEvent(id, scheduledByRoom);
}

bool JMDovaGoogleCalendar::writeCheckInOnEngine(IMXPTMeetingHelper& helper, const GOOGCalendarEvent_s& event,
                                                bool withResult) {
  if (!withResult) return helper.SetGoogleCalendarEventProperty(event, kCheckInProperty, event._check_in_status);
  return helper.UpdateGoogleCalendarEventProperty(event, kCheckInProperty, event._check_in_status, "");
}

bool JMDovaGoogleCalendar::writeRecurringCheckInOnEngine(IMXPTMeetingHelper& helper, const GOOGCalendarEvent_s& event) {
  // Each record holds the ids and one changed property. The absent count goes out as the event
  // holds it, not forced to "0" as in the Outlook back end.
  GOOGCalendarEvent_s checkIn = idsOf(event);
  checkIn._check_in_status = event._check_in_status;
  GOOGCalendarEvent_s absent = idsOf(event);
  absent._absent_times_for_recurring_meeting = event._absent_times_for_recurring_meeting;
  return helper.UpdateGoogleCalendarEventsProperties(event, {checkIn, absent});
}

bool JMDovaGoogleCalendar::writeAbsentOnEngine(IMXPTMeetingHelper& helper, const GOOGCalendarEvent_s& event) {
  return helper.UpdateGoogleCalendarEventProperty(event, kAbsentProperty, event._absent_times_for_recurring_meeting,
                                                  event._recurring_event_id);
}

// The cast checks nothing: data must point to a GOOGCalendarEvent_s. Null gives 0.
int64_t JMDovaGoogleCalendar::insertedMeetingNumber(void* data) const {
  const auto* inserted = static_cast<const GOOGCalendarEvent_s*>(data);
  return inserted ? inserted->_meetNo : 0;
}

void JMDovaGoogleCalendar::onAbsentWritten(int32_t result) {
  if (!sink_) return;
  // The reset precedes the sink call and the new listing, so neither meets the finished
  // operation's state.
  reset();
  sink_->onAbsentCalendarReady(result);
  listResult(0);
}
