#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/main_queue.h"

class JMGoogleCalendarItemAdapter;
class JPMeetingItemAdapter;
namespace room {
class JRMeetingsHost;
}

// A schedule request on its way through the engine: the request id the engine gave, who asked, and
// for the web portal and the scheduling panel the calendar event to write once it is scheduled.
struct JMScheduleRequest {
  std::string requestId;
  int32_t fromType = 0;
  std::shared_ptr<JMGoogleCalendarItemAdapter> event;
};

// The meeting scheduler (the hub's meetingScheduler): schedules meetings with the engine for the web
// portal, the scheduling panel and share-now, writes their calendar events through the calendar
// facade, deletes events (for the panel, a web-portal cancellation and the automatic release), and
// reports each outcome to whoever asked: remote management (200, or 500 with 5015 "could not be
// scheduled", 5017 "calendar could not be changed" or the calendar's own code such as 5016), the
// controllers and panels, the meeting status object, the check-in object. One calendar write or
// deletion is in flight at a time (the pending action says whose it is). Main thread only.
class JMMeetingSchedule {
 public:
  // Request origins.
  static constexpr int32_t JM_SCHEDULE_FROM_LOCAL_PRESENTATION = 1;
  static constexpr int32_t JM_SCHEDULE_FROM_EVNETBOARD = 2;
  static constexpr int32_t JM_SCHEDULE_FROM_WEB = 3;
  // The pending calendar action.
  enum CalendarAction : int32_t {
    kActionNone = 0,
    kActionInstantMeetingEvent = 1,
    kActionEventBoardEvent = 2,
    kActionWebEvent = 3,
    kActionEventBoardDelete = 4,
    kActionWebCancel = 5,
    kActionAutoRelease = 6,
  };
  // Remote-management error codes.
  static constexpr int32_t kScheduleFailed = 5015;
  static constexpr int32_t kInvalidRoomAccount = 5016;
  static constexpr int32_t kCalendarNotChanged = 5017;

  explicit JMMeetingSchedule(room::JRMeetingsHost& host);
  ~JMMeetingSchedule();
  JMMeetingSchedule(const JMMeetingSchedule&) = delete;
  JMMeetingSchedule& operator=(const JMMeetingSchedule&) = delete;

  void cleanup();

  std::vector<JMScheduleRequest>& cacheScheduleMeetingInfoList() { return cacheScheduleMeetingInfoList_; }
  int32_t lastCalendarActionType() const { return _lastCalendarActionType; }

  // The web portal's schedule request: start in seconds since 1970, duration in minutes.
  bool startScheduleDovaMeetingFromWebWithTitle(const std::string& title, uint64_t startTime, int32_t duration,
                                                const std::string& meetingPassword, int64_t meetingOption);
  // The scheduling panel's booking of a calendar slot.
  bool startScheduleDovaMeetingFromJRPWithEvent(const std::shared_ptr<JMGoogleCalendarItemAdapter>& event,
                                                bool canJoinBeforeHost);
  // The scheduling panel's deletion of an event. The panel's values are keys only: the event deleted
  // is the room's own copy of it.
  bool startDeleteDovaMeetingCalendarItemFromJRP(const std::string& meetingName, const std::string& meetingNumber,
                                                 const std::string& startTime, const std::string& endTime,
                                                 const std::string& creatorEmail, const std::string& creatorName,
                                                 bool isPrivate, int32_t scheduleFrom, const std::string& eventId,
                                                 const std::string& changeKey);
  // The web portal's cancellation; NO without a call back when no calendar item matches.
  bool startCancelDovaMeetingFromWebWithTitle(const std::string& title, const std::string& meetingNumber,
                                              uint64_t startTime, int32_t duration);
  // Books the calendar event of an instant meeting.
  bool startScheduleEventWithInterval(int32_t minutes);
  // The automatic release of a booking nobody checked in to (series: the whole recurring series).
  bool startAutoReleaseCalendarItem(const std::shared_ptr<JMGoogleCalendarItemAdapter>& item,
                                    bool deleteRecurringMeeting);

  void onInsertCalendarReady(int32_t result);
  void onDeleteCalendarReady(int32_t result);
  // The first list after an accepted event write (web or panel): the controllers hear of the success.
  void onNotifyInsertCalendarItemSucc();
  // The room is in the meeting with that number (0: never).
  bool isCurrentInMeeting(int64_t meetingNumber) const;

  // The engine's schedule result (kNoti_PT_Schedule_Meeting).
  void scheduleMeetingResultNotification(int32_t result, const std::string& requestId, int64_t meetingNumber);
  void onShareNowConferenceStatusChanged(int32_t status);

 private:
  int32_t originOf(const std::string& requestId) const;
  std::shared_ptr<JMGoogleCalendarItemAdapter> cachedEventOf(const std::string& requestId) const;
  std::shared_ptr<JMGoogleCalendarItemAdapter> mergeEvent(const JMGoogleCalendarItemAdapter* event,
                                                          const JPMeetingItemAdapter* meetingItem) const;
  std::shared_ptr<JMGoogleCalendarItemAdapter> buildEvent(const std::string& location) const;
  void onWebScheduleSucc(const std::shared_ptr<JMGoogleCalendarItemAdapter>& event);
  void onEventBoardScheduleSucc(const std::shared_ptr<JMGoogleCalendarItemAdapter>& event);
  void onShareNowScheduleSucc(const JPMeetingItemAdapter* meetingItem);
  void onHandleScheduleFail(int32_t origin);
  // Writes an event for the panel or the web; the pending action on success.
  bool writeEvent(const std::shared_ptr<JMGoogleCalendarItemAdapter>& event, CalendarAction action);
  // A scheduled meeting's event that finds the calendar busy with another operation (the list the
  // room makes for every controller that connects, say) waits for it, rather than leaving the
  // meeting scheduled without its entry; true when it waits.
  bool waitForTheCalendar(const std::shared_ptr<JMGoogleCalendarItemAdapter>& event, int32_t origin);
  void writeWaitingEvent();
  void retryWaitingEvent();
  // Writes a booked meeting's calendar entry; a refusal is the booking's failure, told as its origin tells it.
  void writeScheduledEvent(const std::shared_ptr<JMGoogleCalendarItemAdapter>& event, int32_t origin);

  room::JRMeetingsHost& host_;
  std::vector<JMScheduleRequest> cacheScheduleMeetingInfoList_;
  int32_t _lastCalendarActionType = kActionNone;
  struct WaitingEvent {
    std::shared_ptr<JMGoogleCalendarItemAdapter> event;
    int32_t origin = 0;
    int32_t tries = 0;
  };
  std::deque<WaitingEvent> waitingEvents_;
  platform::TimerHandle writeWaiting_;
};

// The schedule delegate (the calendar facade's scheduleDelegate): keeps the duration of an instant
// meeting started with one and books its calendar event when the conference is ready.
class JRCalendarScheduleDelegate {
 public:
  explicit JRCalendarScheduleDelegate(room::JRMeetingsHost& host);

  // YES (and kept) when minutes >= 1 and the room has a calendar.
  bool scheduleEventWithInterval(int32_t minutes);
  void notifyOnConfReady();
  void notifyOnConfLeave();
  void cleanup();

  bool needsScheduling() const { return _needsScheduling; }
  int32_t durationMinutes() const { return _durationMinutes; }

 private:
  void forget();

  room::JRMeetingsHost& host_;
  bool _needsScheduling = false;
  int32_t _durationMinutes = 0;
};
