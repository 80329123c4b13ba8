#pragma once

#include <cstdint>
#include <memory>
#include "room/core/room_events.h"

class JMGoogleCalendarItemAdapter;
class JMPMIPreSchedulerHelper;
class JMCalendarEngine;
class JRCalendarScheduleDelegate;
namespace room {
class JRMeetingsHost;
}

// The calendar facade the room control hub owns (calendarUtilHelper): every other part of the room
// talks to the calendar through it. It owns the pre-scheduler (and through it the calendar chain
// down to the back end), the calendar engine and the schedule delegate.
//
//   facade.setCalendarType(1);            // a Google back end from now on
//   facade.refreshCalendarList();         // the list arrives later, through onListCalendarReady
//   facade.scheduleCalendarEvent(item);   // NO when the room has no calendar or it is busy
//
// Everything runs on the main thread.
class JMCalendarUtilHelper final : public room::JRSignInObserver {
 public:
  explicit JMCalendarUtilHelper(room::JRMeetingsHost& host);
  ~JMCalendarUtilHelper();
  JMCalendarUtilHelper(const JMCalendarUtilHelper&) = delete;
  JMCalendarUtilHelper& operator=(const JMCalendarUtilHelper&) = delete;

  // Cleans up and drops the pre-scheduler, the calendar engine and the schedule delegate, in order.
  void cleanup();

  void setCalendarType(int32_t type);
  void refreshCalendarList();
  // NO when the room has no calendar; otherwise whether an instant booking was taken.
  bool scheduleEventWithInterval(int32_t minutes);
  bool scheduleCalendarEvent(const JMGoogleCalendarItemAdapter* item);
  bool deleteCalendarEvent(const JMGoogleCalendarItemAdapter* item, bool deletingRecurringMaster);
  bool isCalendarBusy();
  // Starts an instant meeting; its calendar event is booked once its conference is ready. YES.
  bool startInstanceMeetingWithDuraton(int32_t minutes);
  // Starts a telephone meeting; nothing is booked. YES.
  bool startPSTNMeetingWithDuraton(int32_t minutes);
  // After sign-in: asks for the room's web settings (cameras, the calendar template, room templates).
  void onDovaBoxLoginFinshed() override;
  void notifyOnConfReady();
  void notifyOnConfLeave();
  // A list result (YES: success) for the calendar engine.
  void onListCalendarReady(bool ok);
  bool hasNoMeetingInUpcomingMinutes(int32_t minutes);
  std::shared_ptr<JMGoogleCalendarItemAdapter> getCurrentMeetingItem();
  // YES with a recurring event id, or an item type "Occurrence", "Exception" or "RecurringMaster".
  static bool isTheCalendarItemIsRecurringMeeting(const JMGoogleCalendarItemAdapter* item);

  // When a calendar event pushed from the web portal last refreshed the list (seconds since 1970; 0
  // until then). The calendar engine skips its periodic refresh when this came later.
  double lastTimePageEventRefreshCalendarList() const { return lastTimePageEventRefreshCalendarList_; }
  void setLastTimePageEventRefreshCalendarList(double seconds) { lastTimePageEventRefreshCalendarList_ = seconds; }

  JMPMIPreSchedulerHelper* preSchedulerHelper() const { return preSchedulerHelper_.get(); }
  JMCalendarEngine* calendarEngine() const { return calendarEngine_.get(); }
  JRCalendarScheduleDelegate* scheduleDelegate() const { return scheduleDelegate_.get(); }

 private:
  bool hasDovaCalendar() const;

  room::JRMeetingsHost& host_;
  std::unique_ptr<JMPMIPreSchedulerHelper> preSchedulerHelper_;
  std::unique_ptr<JMCalendarEngine> calendarEngine_;
  std::unique_ptr<JRCalendarScheduleDelegate> scheduleDelegate_;
  double lastTimePageEventRefreshCalendarList_ = 0;
};
