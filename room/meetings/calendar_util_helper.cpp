/*
 * Passes calendar requests on to three owned helpers: the pre-scheduler for refreshes, writes and
 * meeting starts, the engine for list results and the current meeting, and the schedule delegate
 * for conference events. Starting an instant meeting is the one call that joins two of them, as
 * the delegate is told the minutes after the pre-scheduler has started the meeting. The forwarding
 * methods test their helper for null, so a call that comes after cleanup() does nothing or gets a
 * fixed answer.
 */
#include "room/meetings/calendar_util_helper.h"

#include "platform/commonkit/logging.h"
#include "room/core/adapters/objects/google_calendar_item_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/meetings/calendar_adapter.h"
#include "room/meetings/calendar_engine.h"
#include "room/meetings/meeting_schedule.h"
#include "room/meetings/meetings_host.h"

JMCalendarUtilHelper::JMCalendarUtilHelper(room::JRMeetingsHost& host) : host_(host) {
  preSchedulerHelper_ = std::make_unique<JMPMIPreSchedulerHelper>(host_);
  calendarEngine_ = std::make_unique<JMCalendarEngine>(host_);
  scheduleDelegate_ = std::make_unique<JRCalendarScheduleDelegate>(host_);
  lastTimePageEventRefreshCalendarList_ = 0;
}

JMCalendarUtilHelper::~JMCalendarUtilHelper() { cleanup(); }

// Each helper gets its own cleanup() while it still exists and is destroyed right after. The null
// tests allow a second run, which happens when the owner calls this before the destructor does.
void JMCalendarUtilHelper::cleanup() {
  if (preSchedulerHelper_) preSchedulerHelper_->cleanup();
  preSchedulerHelper_.reset();
  if (calendarEngine_) calendarEngine_->cleanup();
  calendarEngine_.reset();
  if (scheduleDelegate_) scheduleDelegate_->cleanup();
  scheduleDelegate_.reset();
}

// One kind of calendar, Google or Outlook, is enough.
bool JMCalendarUtilHelper::hasDovaCalendar() const {
  const bool has = host_.dovaHasGoogleCalendar() || host_.dovaHasOutlookCalendar();
  LOG_INFO_LINE << "[JMCalendarUtilHelper], hasDovaCalendar = " << has;
  return has;
}

void JMCalendarUtilHelper::setCalendarType(int32_t type) {
  LOG_INFO_LINE << "[JMCalendarUtilHelper setCalendarType], type = " << type;
  if (preSchedulerHelper_) preSchedulerHelper_->setCalendarType(type);
}

void JMCalendarUtilHelper::refreshCalendarList() {
  LOG_INFO_LINE << "[JMCalendarUtilHelper refreshCalendarList]";
  if (preSchedulerHelper_) preSchedulerHelper_->refreshCalendarList();
}

// The calendar test comes first here, so without a calendar the pre-scheduler is not asked at all.
// scheduleCalendarEvent and deleteCalendarEvent leave such tests to the pre-scheduler.
bool JMCalendarUtilHelper::scheduleEventWithInterval(int32_t minutes) {
  if (!hasDovaCalendar()) return false;
  return preSchedulerHelper_ && preSchedulerHelper_->scheduleEventWithInterval(minutes);
}

bool JMCalendarUtilHelper::scheduleCalendarEvent(const JMGoogleCalendarItemAdapter* item) {
  return preSchedulerHelper_ && preSchedulerHelper_->scheduleCalendarEvent(item);
}

bool JMCalendarUtilHelper::deleteCalendarEvent(const JMGoogleCalendarItemAdapter* item, bool deletingRecurringMaster) {
  return preSchedulerHelper_ && preSchedulerHelper_->deleteCalendarEvent(item, deletingRecurringMaster);
}

bool JMCalendarUtilHelper::isCalendarBusy() { return preSchedulerHelper_ && preSchedulerHelper_->isCalendarBusy(); }

bool JMCalendarUtilHelper::startInstanceMeetingWithDuraton(int32_t minutes) {
  // A meeting that does not start (the room is already in one) is answered as a failure, and its
  // minutes are not kept: the running meeting's readiness must not book an instant meeting.
  const bool started = preSchedulerHelper_ && preSchedulerHelper_->startInstanceMeetingWithDuraton(minutes);
  if (started && scheduleDelegate_) scheduleDelegate_->scheduleEventWithInterval(minutes);
  return started;
}

bool JMCalendarUtilHelper::startPSTNMeetingWithDuraton(int32_t minutes) {
  return preSchedulerHelper_ && preSchedulerHelper_->startPSTNMeetingWithDuraton(minutes);
}

void JMCalendarUtilHelper::onDovaBoxLoginFinshed() {
  LOG_INFO_LINE << "[JMCalendarUtilHelper onDovaBoxLoginFinshed]";
  // Without a facade the settings are not asked for, and nothing here tries again.
  if (JPPTAppHelperAdapter* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance()) {
    facade->getWebOpJRSettings(true);
  }
}

void JMCalendarUtilHelper::notifyOnConfReady() {
  if (scheduleDelegate_) scheduleDelegate_->notifyOnConfReady();
}

void JMCalendarUtilHelper::notifyOnConfLeave() {
  if (scheduleDelegate_) scheduleDelegate_->notifyOnConfLeave();
}

void JMCalendarUtilHelper::onListCalendarReady(bool ok) {
  if (calendarEngine_) calendarEngine_->onListCalendarReady(ok);
}

// Without an engine the answer is true: no known list counts as no meeting ahead.
bool JMCalendarUtilHelper::hasNoMeetingInUpcomingMinutes(int32_t minutes) {
  return !calendarEngine_ || calendarEngine_->hasNoMeetingInUpcomingMinutes(minutes);
}

std::shared_ptr<JMGoogleCalendarItemAdapter> JMCalendarUtilHelper::getCurrentMeetingItem() {
  return calendarEngine_ ? calendarEngine_->getCurrentMeetingItem() : nullptr;
}

// A recurring event id settles the question, and the item type is read only when there is none.
// The type must match exactly, case included; a missing or different type means not recurring, and
// so does a null item.
bool JMCalendarUtilHelper::isTheCalendarItemIsRecurringMeeting(const JMGoogleCalendarItemAdapter* item) {
  if (!item) return false;
  if (item->getRecurringEventID()) return true;
  const auto type = item->getItemType();
  if (!type) return false;
  return *type == "Occurrence" || *type == "Exception" || *type == "RecurringMaster";
}
