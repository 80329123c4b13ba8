/*
 * Turns the calendar steps of JMDovaCalendarType into the engine's Exchange calls, one call per
 * override, with the engine's answer returned as a bool. Writes and deletions of a single event
 * pass the change key held in that event, so the caller should hand over the record as last
 * fetched. The payload of an insertion is a text here, not an event record as in the Google back
 * end.
 */
#include "room/meetings/dova_outlook_calendar.h"

#include <cstdlib>

#include "engine/api/meeting_helper_api.h"
#include "platform/commonkit/logging.h"

// The numbers are not in ascending order: 21 stands third, where the Google back end has 14. Keep
// the positions when editing the list.
JMDovaOutlookCalendar::JMDovaOutlookCalendar(ICalendarOperationSink* sink)
    : JMDovaCalendarType(sink, "JMDovaOutlookCalendar", {17, 18, 21, 19, 20}) {}

bool JMDovaOutlookCalendar::listOnEngine(IMXPTMeetingHelper& helper) { return helper.ListOutlookCalendar(); }

bool JMDovaOutlookCalendar::fetchOnEngine(IMXPTMeetingHelper& helper, std::vector<GOOGCalendarEvent_s>& events) {
  return helper.GetOutlookCalendarEvents(events) == 1;
}

bool JMDovaOutlookCalendar::insertOnEngine(IMXPTMeetingHelper& helper,
                                           const JMCalendarListDataHelper::CalendarParams& params) {
  return helper.InsertOutlookCalendarEvent(params.description, params.start, params.end, params.summary,
                                           params.checkedIn, params.location, params.scheduledBy,
                                           texts(params.attendees));
}

bool JMDovaOutlookCalendar::deleteOnEngine(IMXPTMeetingHelper& helper, const GOOGCalendarEvent_s& event,
                                           bool deletingRecurringMaster) {
  // The same event record is passed for an occurrence and for a series; the flag alone tells the
  // engine which of the two to delete.
  return helper.DeleteOutlookCalendarEvent(event, event._event_change_key, deletingRecurringMaster);
}

bool JMDovaOutlookCalendar::writeCheckInOnEngine(IMXPTMeetingHelper& helper, const GOOGCalendarEvent_s& event,
                                                 bool withResult) {
  if (!withResult) {
    return helper.SetOutlookCalendarEventProperty(event, event._event_change_key, kCheckInProperty,
                                                  event._check_in_status);
  }
  return helper.UpdateOutlookCalendarEventProperty(event, event._event_change_key, kCheckInProperty,
                                                   event._check_in_status);
}

bool JMDovaOutlookCalendar::writeRecurringCheckInOnEngine(IMXPTMeetingHelper& helper,
                                                          const GOOGCalendarEvent_s& event) {
  GOOGCalendarEvent_s checkIn = idsOf(event);
  checkIn._check_in_status = event._check_in_status;
  // A check-in of a recurring meeting starts its count of absences afresh.
  GOOGCalendarEvent_s absent = idsOf(event);
  absent._absent_times_for_recurring_meeting = "0";
  // Unlike the other property writes here, this call takes no separate change key: the two records
  // carry what idsOf copied plus one property each.
  return helper.UpdateOutlookCalendarEventsProperties({checkIn, absent});
}

bool JMDovaOutlookCalendar::writeAbsentOnEngine(IMXPTMeetingHelper& helper, const GOOGCalendarEvent_s& event) {
  return helper.UpdateOutlookCalendarEventProperty(event, event._event_change_key, kAbsentProperty,
                                                   event._absent_times_for_recurring_meeting);
}

int64_t JMDovaOutlookCalendar::insertedMeetingNumber(void* data) const {
  const auto* text = static_cast<const Kit::CString*>(data);
  // strtoll stops at the first character that is not a digit, so "123 45" gives 123 and a text
  // without leading digits gives 0, the same result as null data.
  return text ? std::strtoll(text->c_str(), nullptr, 10) : 0;
}

void JMDovaOutlookCalendar::onAbsentWritten(int32_t result) {
  // The reset runs with or without a sink, and before the sink is told, so a sink that reacts at
  // once finds the operation closed.
  reset();
  if (sink_) sink_->onAbsentCalendarReady(result);
}
