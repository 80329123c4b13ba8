#pragma once

// The interfaces of the calendar chain (the calendar facade's operations going down to the active
// calendar back end, and the back end's results coming back up):
//
//   JMCalendarUtilHelper -> JMPMIPreSchedulerHelper -> JMDovaCalendarAdapter -> JMDovaCalendarWrapper
//     -> JMCalendarHelper -> JMDovaGoogleCalendar / JMDovaOutlookCalendar -> the engine's meeting helper
//
// Operations travel down as IDovaCalendarInterface; results travel up as IDovaCalendarSinkInterface,
// and the back ends ask their operation sink (ICalendarOperationSink, the calendar core) for a free
// slot and for the parameters of an event to write. A result of 0 means success. Everything runs on
// the main thread.

#include <cstdint>
#include <string>
#include <vector>

#include "room/meetings/calendar_list_data_helper.h"

struct GOOGCalendarEvent_s;

// The calendar type: 1 Google, 3 Exchange (Outlook); any other value means no calendar back end.
using kJMPLoginRoomType = int32_t;
inline constexpr kJMPLoginRoomType kJMPLoginRoomTypeNone = 0;
inline constexpr kJMPLoginRoomType kJMPLoginRoomTypeGoogle = 1;
inline constexpr kJMPLoginRoomType kJMPLoginRoomTypeOutlook = 3;

// The operation a back end is carrying out; a back end is busy while it is not idle.
enum JMDovaCalendarOperationType : int32_t {
  JMDovaCalendarOperationType_Idle = 0,
  JMDovaCalendarOperationType_List = 1,
  JMDovaCalendarOperationType_Insert = 2,
  JMDovaCalendarOperationType_Delete = 3,
  JMDovaCalendarOperationType_CheckIn = 4,
  JMDovaCalendarOperationType_CheckInRecurring = 5,
  JMDovaCalendarOperationType_Absent = 6,
};

class IDovaCalendarInterface {
 public:
  virtual ~IDovaCalendarInterface() = default;
  // Books an instant meeting of that many minutes in the first free slot of today.
  virtual bool scheduleEventWithInterval(int32_t minutes) = 0;
  virtual bool refreshMeetingList() = 0;
  virtual void setCalendarType(kJMPLoginRoomType type) = 0;
  virtual bool scheduleCalendarEvent(const GOOGCalendarEvent_s& event) = 0;
  virtual bool deleteCalendarEvent(const GOOGCalendarEvent_s& event, bool deletingRecurringMaster) = 0;
  virtual bool isCalendarBusy() = 0;
  virtual bool checkInCalendarEvent(const GOOGCalendarEvent_s& event, bool recurring) = 0;
  virtual bool absentCalendarEvent(const GOOGCalendarEvent_s& event) = 0;
};

class IDovaCalendarSinkInterface {
 public:
  virtual ~IDovaCalendarSinkInterface() = default;
  virtual void onListCalendarReady(int32_t result, const std::vector<GOOGCalendarEvent_s>& events) = 0;
  virtual void onInsertCalendarReady(int32_t result) = 0;
  virtual void onDeleteCalendarReady(int32_t result) = 0;
  virtual void onAbsentCalendarReady(int32_t result) = 0;
};

class ICalendarOperationSink : public IDovaCalendarSinkInterface {
 public:
  // The free-slot test of the list helper.
  virtual bool canSchedulePMI(const std::vector<GOOGCalendarEvent_s>& events, int32_t minutes, int64_t& start,
                              int64_t& end, std::string& joinLink, std::string& location) = 0;
  // The parameters of an event to write, from the list helper.
  virtual bool getCalendarParams(const GOOGCalendarEvent_s& event,
                                 JMCalendarListDataHelper::CalendarParams& params) = 0;
};
