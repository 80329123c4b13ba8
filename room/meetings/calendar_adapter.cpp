/*
 * Passes calendar requests from the room's objects down to the calendar wrapper and carries the
 * answers back up to the host's objects. JMPMIPreSchedulerHelper sits on top, refuses schedule,
 * delete and busy requests when the room account has neither a Google nor an Outlook calendar, and
 * hands the rest to JMDovaCalendarAdapter, which takes the record out of the item for the wrapper.
 * Two flags tie a scheduled item to its confirmation: the wrapper's acceptance raises the first, a
 * successful insert answer raises the second, and the next list result clears both and tells the
 * meeting scheduler.
 */
#include "room/meetings/calendar_adapter.h"

#include "platform/commonkit/logging.h"
#include "platform/foundation/notification_center.h"
#include "room/core/adapters/objects/google_calendar_item_adapter.h"
#include "room/meetings/calendar_helper.h"
#include "room/meetings/calendar_util_helper.h"
#include "room/meetings/check_in_helper.h"
#include "room/meetings/meeting_schedule.h"
#include "room/meetings/meeting_status_helper.h"
#include "room/meetings/meetings_host.h"
#include "room/notifications/conference_notifications.h"

namespace {

// The result of a list when the room account cannot reach its calendar.
constexpr int32_t kInvalidRoomAccount = 5016;

}  // namespace

// ---- JMDovaCalendarAdapter ----

JMDovaCalendarAdapter::JMDovaCalendarAdapter(room::JRMeetingsHost& host)
    : host_(host), _calendarWrapper(std::make_unique<JMDovaCalendarWrapper>(this)) {}

// Running after an explicit cleanup changes nothing more: the pointer is already empty and the
// flags are already down.
JMDovaCalendarAdapter::~JMDovaCalendarAdapter() { cleanup(); }

void JMDovaCalendarAdapter::cleanup() {
  // The forwarding methods test this pointer, so from here on requests are dropped or answered
  // with false.
  _calendarWrapper.reset();
  _isSchedulingEvent = false;
  _isEventWritten = false;
}

void JMDovaCalendarAdapter::setCalendarType(int32_t type) {
  if (_calendarWrapper) _calendarWrapper->setCalendarType(type);
}

void JMDovaCalendarAdapter::refreshMeetingList() {
  if (_calendarWrapper) _calendarWrapper->refreshMeetingList();
}

bool JMDovaCalendarAdapter::scheduleEventWithInterval(int32_t minutes) {
  return _calendarWrapper && _calendarWrapper->scheduleEventWithInterval(minutes);
}

bool JMDovaCalendarAdapter::isCalendarBusy() { return _calendarWrapper && _calendarWrapper->isCalendarBusy(); }

bool JMDovaCalendarAdapter::scheduleCalendarEvent(const JMGoogleCalendarItemAdapter* item) {
  // The record is reached by dereferencing the item, so a missing one has to be refused before the
  // wrapper is called.
  if (!item || !_calendarWrapper) return false;
  const bool accepted = _calendarWrapper->scheduleCalendarEvent(*item->getCalendarItem());
  // The write is answered by the calendar's insert event; a list that arrives before that (one asked
  // for earlier) says nothing of it.
  if (accepted) {
    // Raised only after acceptance, so a refused request leaves the state of an earlier pending
    // write as it was. Lowering the second flag makes the new write wait for an answer of its own.
    _isSchedulingEvent = true;
    _isEventWritten = false;
  }
  return accepted;
}

bool JMDovaCalendarAdapter::deleteCalendarEvent(const JMGoogleCalendarItemAdapter* item, bool deletingRecurringMaster) {
  if (!item || !_calendarWrapper) return false;
  return _calendarWrapper->deleteCalendarEvent(*item->getCalendarItem(), deletingRecurringMaster);
}

bool JMDovaCalendarAdapter::checkInCalendarEvent(const JMGoogleCalendarItemAdapter* item, bool checkInRecurringEvent) {
  LOG_INFO_LINE << "-[JMDovaCalendarAdapter checkInCalendarEvent:checkInRecurringEvent:]  checkInRecurringEvent = "
                << checkInRecurringEvent << ":";
  if (!item || !_calendarWrapper) return false;
  return _calendarWrapper->checkInCalendarEvent(*item->getCalendarItem(), checkInRecurringEvent);
}

bool JMDovaCalendarAdapter::absentCalendarEvent(const JMGoogleCalendarItemAdapter* item) {
  if (!item || !_calendarWrapper) return false;
  return _calendarWrapper->absentCalendarEvent(*item->getCalendarItem());
}

// The fresh list that follows the write's successful answer holds the new event: the scheduler hears
// of the success with it.
void JMDovaCalendarAdapter::updateSchedulingCalendarResult() {
  // A list already under way when the write was accepted finds true and false here and leaves;
  // after an insert answer of 0 the next one finds true and true. Both flags drop before the
  // scheduler is called, so one write is announced once.
  if (!_isSchedulingEvent || !_isEventWritten) return;
  _isSchedulingEvent = false;
  _isEventWritten = false;
  if (JMMeetingSchedule* scheduler = host_.meetingScheduler()) scheduler->onNotifyInsertCalendarItemSucc();
}

void JMDovaCalendarAdapter::onListCalendarReady(int32_t result) {
  if (result == kInvalidRoomAccount) host_.showInvalidRoomAccountWarning();
  updateSchedulingCalendarResult();
  // Any result other than 0 counts as a failure here and for the facade, 5016 included, even
  // though that one has already raised its own warning.
  host_.notifyListMeeting(result == 0);
  if (JMCalendarUtilHelper* facade = host_.calendarUtilHelper()) facade->onListCalendarReady(result == 0);
}

void JMDovaCalendarAdapter::onInsertCalendarReady(int32_t result) {
  // A failed write must not be announced by a later list. _isEventWritten can stay as it is,
  // because it is read together with this flag and the next accepted write lowers it. A success
  // with no write pending arms nothing, but the scheduler still hears the result.
  if (result != 0) _isSchedulingEvent = false;
  if (result == 0 && _isSchedulingEvent) _isEventWritten = true;
  if (JMMeetingSchedule* scheduler = host_.meetingScheduler()) scheduler->onInsertCalendarReady(result);
}

void JMDovaCalendarAdapter::onDeleteCalendarReady(int32_t result) {
  if (JMMeetingSchedule* scheduler = host_.meetingScheduler()) scheduler->onDeleteCalendarReady(result);
}

void JMDovaCalendarAdapter::onAbsentCalendarReady(int32_t result) {
  if (JRCheckInHelper* checkIn = host_.checkInHelper()) checkIn->onAbsentCalendarItemReady(result);
}

// ---- JMPMIPreSchedulerHelper ----

JMPMIPreSchedulerHelper::JMPMIPreSchedulerHelper(room::JRMeetingsHost& host) : host_(host) {
  // The callback holds this object's address, so the registration must not outlive the object;
  // cleanup removes it.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kNoti_ConferenceObjectWillDestroy, [this](const platform::Notification&) { onConferenceEnd(); });
  calendarAdapter_ = std::make_unique<JMDovaCalendarAdapter>(host_);
}

JMPMIPreSchedulerHelper::~JMPMIPreSchedulerHelper() { cleanup(); }

void JMPMIPreSchedulerHelper::cleanup() {
  // The observer goes first, so that a meeting ending from now on no longer asks for a refresh
  // through an adapter being taken down.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (calendarAdapter_) calendarAdapter_->cleanup();
  calendarAdapter_.reset();
}

// Either calendar is enough. The host is asked on each request, so a change of account takes
// effect with the next one.
bool JMPMIPreSchedulerHelper::hasDovaCalendar() const {
  return host_.dovaHasGoogleCalendar() || host_.dovaHasOutlookCalendar();
}

void JMPMIPreSchedulerHelper::onConferenceEnd() {
  // The calendar is read again after every meeting.
  if (calendarAdapter_) calendarAdapter_->refreshMeetingList();
}

// Reading is not gated on hasDovaCalendar, unlike the write operations below.
void JMPMIPreSchedulerHelper::refreshCalendarList() {
  if (calendarAdapter_) calendarAdapter_->refreshMeetingList();
}

void JMPMIPreSchedulerHelper::setCalendarType(int32_t type) {
  if (calendarAdapter_) calendarAdapter_->setCalendarType(type);
}

bool JMPMIPreSchedulerHelper::scheduleEventWithInterval(int32_t minutes) {
  if (!hasDovaCalendar()) return false;
  return calendarAdapter_ && calendarAdapter_->scheduleEventWithInterval(minutes);
}

bool JMPMIPreSchedulerHelper::scheduleCalendarEvent(const JMGoogleCalendarItemAdapter* item) {
  if (!hasDovaCalendar()) return false;
  return calendarAdapter_ && calendarAdapter_->scheduleCalendarEvent(item);
}

bool JMPMIPreSchedulerHelper::deleteCalendarEvent(const JMGoogleCalendarItemAdapter* item,
                                                  bool deletingRecurringMaster) {
  if (!hasDovaCalendar()) return false;
  return calendarAdapter_ && calendarAdapter_->deleteCalendarEvent(item, deletingRecurringMaster);
}

bool JMPMIPreSchedulerHelper::isCalendarBusy() {
  if (!hasDovaCalendar()) return false;
  return calendarAdapter_ && calendarAdapter_->isCalendarBusy();
}

// An instant meeting needs no calendar, so hasDovaCalendar is not asked; the answer is false only
// when the status object is missing or does not start the meeting.
bool JMPMIPreSchedulerHelper::startInstanceMeetingWithDuraton(int32_t) {
  JRMeetingStatusHelper* status = host_.meetingStatusHelper();
  return status && status->startInstantMeeting();
}

bool JMPMIPreSchedulerHelper::startPSTNMeetingWithDuraton(int32_t) {
  JRMeetingStatusHelper* status = host_.meetingStatusHelper();
  return status && status->startPSTNMeeting();
}
