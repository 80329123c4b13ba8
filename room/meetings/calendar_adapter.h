#pragma once

#include <memory>

class JMGoogleCalendarItemAdapter;
class JMDovaCalendarWrapper;
namespace room {
class JRMeetingsHost;
}

// The boundary between the object side (calendar items) and the calendar chain's records, and the
// point from which the back end's results fan out: a list result to the invalid-account sheet (5016),
// the meeting scheduler (the first list after an event write the calendar answered with success), the
// controllers and the calendar engine; an insert or delete result to the meeting scheduler; an
// absent-count result to the check-in object. It owns the wrapper, and with it the whole chain below.
class JMDovaCalendarAdapter {
 public:
  explicit JMDovaCalendarAdapter(room::JRMeetingsHost& host);
  ~JMDovaCalendarAdapter();
  JMDovaCalendarAdapter(const JMDovaCalendarAdapter&) = delete;
  JMDovaCalendarAdapter& operator=(const JMDovaCalendarAdapter&) = delete;

  // Destroys the chain below; later operations answer NO.
  void cleanup();

  void setCalendarType(int32_t type);
  void refreshMeetingList();
  bool scheduleEventWithInterval(int32_t minutes);
  bool isCalendarBusy();
  // NO for a missing item.
  bool scheduleCalendarEvent(const JMGoogleCalendarItemAdapter* item);
  bool deleteCalendarEvent(const JMGoogleCalendarItemAdapter* item, bool deletingRecurringMaster);
  bool checkInCalendarEvent(const JMGoogleCalendarItemAdapter* item, bool checkInRecurringEvent);
  bool absentCalendarEvent(const JMGoogleCalendarItemAdapter* item);

  // Results from the wrapper.
  void onListCalendarReady(int32_t result);
  void onInsertCalendarReady(int32_t result);
  void onDeleteCalendarReady(int32_t result);
  void onAbsentCalendarReady(int32_t result);

  bool isSchedulingEvent() const { return _isSchedulingEvent; }
  JMDovaCalendarWrapper* calendarWrapper() const { return _calendarWrapper.get(); }

 private:
  void updateSchedulingCalendarResult();

  room::JRMeetingsHost& host_;
  std::unique_ptr<JMDovaCalendarWrapper> _calendarWrapper;
  bool _isSchedulingEvent = false;
  // The pending event write was answered with success; the next list tells the scheduler.
  bool _isEventWritten = false;
};

// Gates the calendar's write operations on the room account having a calendar, re-reads the calendar
// after every meeting, and starts instant and telephone meetings through the meeting status object.
class JMPMIPreSchedulerHelper {
 public:
  explicit JMPMIPreSchedulerHelper(room::JRMeetingsHost& host);
  ~JMPMIPreSchedulerHelper();
  JMPMIPreSchedulerHelper(const JMPMIPreSchedulerHelper&) = delete;
  JMPMIPreSchedulerHelper& operator=(const JMPMIPreSchedulerHelper&) = delete;

  void cleanup();
  void onConferenceEnd();
  void refreshCalendarList();
  void setCalendarType(int32_t type);
  bool scheduleEventWithInterval(int32_t minutes);
  bool scheduleCalendarEvent(const JMGoogleCalendarItemAdapter* item);
  bool deleteCalendarEvent(const JMGoogleCalendarItemAdapter* item, bool deletingRecurringMaster);
  bool isCalendarBusy();
  bool startInstanceMeetingWithDuraton(int32_t minutes);
  bool startPSTNMeetingWithDuraton(int32_t minutes);

  // Null after cleanup.
  JMDovaCalendarAdapter* calendarAdapter() const { return calendarAdapter_.get(); }

 private:
  bool hasDovaCalendar() const;

  room::JRMeetingsHost& host_;
  std::unique_ptr<JMDovaCalendarAdapter> calendarAdapter_;
};
