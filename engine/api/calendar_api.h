#pragma once

// The engine's operations on the room account's calendar, one family per calendar service: a Google
// calendar and an Exchange calendar. They belong to the engine's meeting helper (IMXPTMeetingHelper
// derives from this interface). Listing the calendar and fetching the listed events are the meeting
// helper's own ListGoogleCalendar, GetGoogleCalendarEvents and GetOutlookCalendarEvents.
//
// Every operation answers at once whether the engine took it (true) and reports its outcome later as
// a meeting event to the room's sink (IMXPTAppSink::SinkMeetingEvent), from inside the engine's idle
// processing, with the result (0 success, anything else a failure code of the service; 5016 means
// that the room account cannot reach its calendar) and a data pointer borrowed for the call:
//
//   event | operation                                    | data
//   ------+----------------------------------------------+------------------------------------------
//   11    | Google: ListGoogleCalendar                   | none
//   12    | Google: InsertGoogleCalendarEvent            | the inserted GOOGCalendarEvent_s (as asked for, on a
//   failure) 14    | Google: DeleteGoogleCalendarEvent            | the meeting number as decimal Kit::CString 15    |
//   Google: UpdateGoogleCalendarEventProperty    | none 16    | Google: UpdateGoogleCalendarEventsProperties | none 17
//   | Exchange: ListOutlookCalendar                | none 18    | Exchange: InsertOutlookCalendarEvent         | its
//   meeting number as decimal Kit::CString 19    | Exchange: UpdateOutlookCalendarEventProperty | none 20    |
//   Exchange: UpdateOutlookCalendarEventsProperties | none 21    | Exchange: DeleteOutlookCalendarEvent         | the
//   meeting number as decimal Kit::CString
//
// The Set...Property operations write without reporting anything. Times are whole seconds since
// 1970-01-01 00:00 UTC. Extended properties are named texts on an event; the room writes
// "DOVA_CheckInStatus" on an event and "DOVA_AbsentTimesForRecurringMeeting" on a series.

#include <cstdint>
#include <vector>

#include "platform/commonkit/cstring.h"

struct GOOGCalendarEvent_s;

class IMXPTCalendarOperations {
 public:
  virtual ~IMXPTCalendarOperations() = default;

  // --- Google calendar ---
  virtual bool InsertGoogleCalendarEvent(const Kit::CString& description, int64_t start, int64_t end,
                                         const Kit::CString& title, bool checkedIn, const Kit::CString& location,
                                         const Kit::CString& scheduledBy,
                                         const std::vector<Kit::CString>& attendees) = 0;
  // eventId: an event, an occurrence or a whole series (its recurring event id). scheduledByRoom: the
  // room booked the event itself (from a local presentation or the scheduling panel).
  virtual bool DeleteGoogleCalendarEvent(const Kit::CString& eventId, bool scheduledByRoom) = 0;
  // Writes name = value on targetEventId, or on the event's own id when targetEventId is empty.
  virtual bool UpdateGoogleCalendarEventProperty(const GOOGCalendarEvent_s& event, const Kit::CString& name,
                                                 const Kit::CString& value, const Kit::CString& targetEventId) = 0;
  virtual bool SetGoogleCalendarEventProperty(const GOOGCalendarEvent_s& event, const Kit::CString& name,
                                              const Kit::CString& value) = 0;
  // Each record of the list names its event (and series) and carries the one value to write: a
  // non-empty _check_in_status writes "DOVA_CheckInStatus", a non-empty
  // _absent_times_for_recurring_meeting writes "DOVA_AbsentTimesForRecurringMeeting".
  virtual bool UpdateGoogleCalendarEventsProperties(const GOOGCalendarEvent_s& event,
                                                    const std::vector<GOOGCalendarEvent_s>& events) = 0;

  // --- Exchange calendar: events are addressed by record and change key ---
  virtual bool ListOutlookCalendar() = 0;
  virtual bool InsertOutlookCalendarEvent(const Kit::CString& description, int64_t start, int64_t end,
                                          const Kit::CString& title, bool checkedIn, const Kit::CString& location,
                                          const Kit::CString& scheduledBy,
                                          const std::vector<Kit::CString>& attendees) = 0;
  virtual bool DeleteOutlookCalendarEvent(const GOOGCalendarEvent_s& event, const Kit::CString& changeKey,
                                          bool deletingRecurringMaster) = 0;
  virtual bool UpdateOutlookCalendarEventProperty(const GOOGCalendarEvent_s& event, const Kit::CString& changeKey,
                                                  const Kit::CString& name, const Kit::CString& value) = 0;
  virtual bool SetOutlookCalendarEventProperty(const GOOGCalendarEvent_s& event, const Kit::CString& changeKey,
                                               const Kit::CString& name, const Kit::CString& value) = 0;
  virtual bool UpdateOutlookCalendarEventsProperties(const std::vector<GOOGCalendarEvent_s>& events) = 0;
};
