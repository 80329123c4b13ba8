#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/api/engine_types.h"
#include "platform/commonkit/cstring.h"
#include "room/core/mx_pt_ui.h"
#include "room/meetings/calendar_interfaces.h"

class IMXPTMeetingHelper;

// A calendar back end: carries out the calendar operations on the engine's calendar of one service,
// one operation at a time, and turns the engine's calendar events into results for its operation
// sink. The Google back end (JMDovaGoogleCalendar) and the Exchange back end (JMDovaOutlookCalendar)
// share everything here and differ in the engine operations they call, the event numbers they own
// and two result rules (calendarServiceHooks below).
//
// The one-at-a-time rule: an operation sets the operation type before it calls the engine; while
// the type is not idle every other operation is refused (a check-in goes out even then, written
// without a result). The matching engine event returns the back end to idle. An operation that
// never reaches the engine (no meeting helper, no sink, parameters that cannot be built, or the
// engine refusing the request) returns the back end to idle at once, so the next refresh and write
// still go through.
//
// The back end is also the engine's calendar sink (CMXPTUI::setCalendarSink): every engine meeting
// event reaches DispatchCalendarEvent, which keeps the events of its own service. Main thread only.
class JMDovaCalendarType : public IDovaCalendarInterface, public IDovaCalendarSink {
 public:
  // A Google back end for 1, an Exchange one for 3, none otherwise.
  static std::unique_ptr<JMDovaCalendarType> newCalendarType(kJMPLoginRoomType type, ICalendarOperationSink* sink);

  ~JMDovaCalendarType() override = default;

  // IDovaCalendarInterface
  bool scheduleEventWithInterval(int32_t minutes) override;
  bool refreshMeetingList() override;
  void setCalendarType(kJMPLoginRoomType) override {}
  bool scheduleCalendarEvent(const GOOGCalendarEvent_s& event) override;
  bool deleteCalendarEvent(const GOOGCalendarEvent_s& event, bool deletingRecurringMaster) override;
  bool isCalendarBusy() override { return operationType_ != JMDovaCalendarOperationType_Idle; }
  bool checkInCalendarEvent(const GOOGCalendarEvent_s& event, bool recurring) override;
  bool absentCalendarEvent(const GOOGCalendarEvent_s& event) override;

  // IDovaCalendarSink
  void DispatchCalendarEvent(PT_MEETING_EVENT event, int32_t result, void* data) override;

  void setOperationType(JMDovaCalendarOperationType type) { operationType_ = type; }
  JMDovaCalendarOperationType getOperationType() const { return operationType_; }
  void setDurationMinutes(int32_t minutes) { durationMinutes_ = minutes; }
  int32_t getDurationMinutes() const { return durationMinutes_; }
  // Back to idle: no operation, no duration.
  void reset();

 protected:
  // The engine events one service owns.
  struct ServiceEvents {
    PT_MEETING_EVENT listed;
    PT_MEETING_EVENT inserted;
    PT_MEETING_EVENT deleted;
    PT_MEETING_EVENT propertyWritten;
    PT_MEETING_EVENT propertiesWritten;
  };

  JMDovaCalendarType(ICalendarOperationSink* sink, const char* className, ServiceEvents events);

  // The event properties every service keeps the room's check-in and a series' absences under.
  static constexpr const char* kCheckInProperty = "DOVA_CheckInStatus";
  static constexpr const char* kAbsentProperty = "DOVA_AbsentTimesForRecurringMeeting";
  // A list of texts as the engine's helper takes it.
  static std::vector<Kit::CString> texts(const std::vector<std::string>& list) { return {list.begin(), list.end()}; }

  // ---- What a service does on the engine (each answers whether the engine took the request) ----
  virtual bool listOnEngine(IMXPTMeetingHelper& helper) = 0;
  virtual bool fetchOnEngine(IMXPTMeetingHelper& helper, std::vector<GOOGCalendarEvent_s>& events) = 0;
  virtual bool insertOnEngine(IMXPTMeetingHelper& helper, const JMCalendarListDataHelper::CalendarParams& params) = 0;
  virtual bool deleteOnEngine(IMXPTMeetingHelper& helper, const GOOGCalendarEvent_s& event,
                              bool deletingRecurringMaster) = 0;
  // The check-in property of one event, with or without a reported result.
  virtual bool writeCheckInOnEngine(IMXPTMeetingHelper& helper, const GOOGCalendarEvent_s& event, bool withResult) = 0;
  // The check-in of a recurring event: its check-in status and the series' absent count.
  virtual bool writeRecurringCheckInOnEngine(IMXPTMeetingHelper& helper, const GOOGCalendarEvent_s& event) = 0;
  virtual bool writeAbsentOnEngine(IMXPTMeetingHelper& helper, const GOOGCalendarEvent_s& event) = 0;
  // The meeting number an insert event carries (0 without data).
  virtual int64_t insertedMeetingNumber(void* data) const = 0;
  // The absent count was written: what the service does with the result.
  virtual void onAbsentWritten(int32_t result) = 0;

  // The engine's meeting helper, or null when any link of the chain to it is missing.
  static IMXPTMeetingHelper* meetingHelper();
  // Fetches the listed events and hands them to the sink with the result; a list operation ends.
  void listResult(int32_t result);
  // Two records that carry only what a recurring check-in writes (the event's ids and one value).
  static GOOGCalendarEvent_s idsOf(const GOOGCalendarEvent_s& event);
  void logRecord(const char* operation, const GOOGCalendarEvent_s& event) const;

  ICalendarOperationSink* sink_;
  const char* className_;

 private:
  void onListed(int32_t result);
  void proceedToInsertCalendarEvent();
  void onInserted(int32_t result, void* data);
  void onDeleted(int32_t result, void* data);
  void onPropertyWritten(int32_t result);
  void onPropertiesWritten(int32_t result);
  // Records an operation that reached no engine: back to idle, logged.
  bool abandon(const char* operation);

  ServiceEvents events_;
  JMDovaCalendarOperationType operationType_ = JMDovaCalendarOperationType_Idle;
  int32_t durationMinutes_ = 0;
  // An instant booking waits for its list (an event write, also of type 2, does not).
  bool awaitingBookingList_ = false;
};
