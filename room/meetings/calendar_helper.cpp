/*
 * Carries calendar operations down from the adapter to the active back end and brings the results
 * back up the same way. Two layers share the work: the wrapper adapts between the object side and
 * the core, and the core owns the back end and the list helper. An operation finds a back end only
 * after setCalendarType has created one; until then it returns false. A back end also turns to the
 * core while it works, for a free slot or for the parameters of an event, and the core hands both
 * questions to the list helper.
 */
#include "room/meetings/calendar_helper.h"

#include "engine/api/engine_records.h"
#include "platform/commonkit/logging.h"
#include "room/core/mx_pt_ui.h"
#include "room/meetings/calendar_adapter.h"
#include "room/meetings/dova_calendar_type.h"

namespace {

// When there is no CMXPTUI instance this does nothing, and the caller isn't told.
void setEngineCalendarSink(IDovaCalendarSink* sink) {
  if (CMXPTUI* ui = CMXPTUI::GetInstance()) ui->setCalendarSink(sink);
}

}  // namespace

// ---- JMCalendarHelper ----

JMCalendarHelper::JMCalendarHelper(IDovaCalendarSinkInterface* resultSink)
    : listHelper_(std::make_unique<JMCalendarListDataHelper>()), resultSink_(resultSink) {}

// The header only forward-declares JMDovaCalendarType, so the destructor has to be defined here,
// where the type is complete and unique_ptr can delete it.
JMCalendarHelper::~JMCalendarHelper() {
  // The engine must not call a back end that is going away.
  if (backend_) setEngineCalendarSink(nullptr);
  // Once this is reset, a question from the back end during its own destruction finds listHelper_
  // null, and canSchedulePMI and getCalendarParams answer false.
  listHelper_.reset();
  backend_.reset();
}

// Detaches before destroying, for the same reason as the destructor. The list helper is reset
// together with the back end it was fed by; when there was no back end, it is left as it is.
void JMCalendarHelper::dropBackend() {
  if (!backend_) return;
  setEngineCalendarSink(nullptr);
  backend_.reset();
  if (listHelper_) listHelper_->reset();
}

// The old back end is gone before the factory makes the new one, so two never exist at once. The
// core passes itself as the sink for results. If the factory returns null, as for type 0, that
// null goes straight on to the engine and clears its calendar sink.
void JMCalendarHelper::setCalendarType(kJMPLoginRoomType type) {
  LOG_INFO_LINE << "JMCalendarHelper::setCalendarType(), type = " << type;
  dropBackend();
  backend_ = JMDovaCalendarType::newCalendarType(type, this);
  setEngineCalendarSink(backend_.get());
}

// False means either that there is no back end or that the back end refused; the caller can't tell
// which. The other operations below follow the same pattern.
bool JMCalendarHelper::scheduleEventWithInterval(int32_t minutes) {
  LOG_INFO_LINE << "JMCalendarHelper::scheduleEventWithInterval()";
  return backend_ && backend_->scheduleEventWithInterval(minutes);
}

bool JMCalendarHelper::refreshMeetingList() {
  LOG_INFO_LINE << "JMCalendarHelper::refreshMeetingList()";
  return backend_ && backend_->refreshMeetingList();
}

bool JMCalendarHelper::scheduleCalendarEvent(const GOOGCalendarEvent_s& event) {
  LOG_INFO_LINE << "JMCalendarHelper::scheduleCalendarEvent()";
  return backend_ && backend_->scheduleCalendarEvent(event);
}

bool JMCalendarHelper::deleteCalendarEvent(const GOOGCalendarEvent_s& event, bool deletingRecurringMaster) {
  LOG_INFO_LINE << "JMCalendarHelper::deleteCalendarEvent()";
  return backend_ && backend_->deleteCalendarEvent(event, deletingRecurringMaster);
}

// With no back end the calendar counts as not busy, so a false here doesn't promise that an
// operation can start.
bool JMCalendarHelper::isCalendarBusy() { return backend_ && backend_->isCalendarBusy(); }

bool JMCalendarHelper::checkInCalendarEvent(const GOOGCalendarEvent_s& event, bool recurring) {
  LOG_INFO_LINE << "JMCalendarHelper::checkInCalendarEvent()";
  return backend_ && backend_->checkInCalendarEvent(event, recurring);
}

bool JMCalendarHelper::absentCalendarEvent(const GOOGCalendarEvent_s& event) {
  LOG_INFO_LINE << "JMCalendarHelper::absentCalendarEvent()";
  return backend_ && backend_->absentCalendarEvent(event);
}

// The list helper is updated before the result goes up, so whoever reacts to it already finds the
// new list there. A failed list (result other than 0) leaves the previous copy in place but is
// still reported.
void JMCalendarHelper::onListCalendarReady(int32_t result, const std::vector<GOOGCalendarEvent_s>& events) {
  LOG_INFO_LINE << "JMCalendarHelper::onListCalendarReady(), result = " << result;
  if (result == 0 && listHelper_) listHelper_->onListCalendarReady(events);
  if (resultSink_) resultSink_->onListCalendarReady(result, events);
}

// An insert doesn't touch the list helper's copy; the new event shows up there only once a later
// list is stored.
void JMCalendarHelper::onInsertCalendarReady(int32_t result) {
  LOG_INFO_LINE << "JMCalendarHelper::onInsertCalendarReady(), result = " << result;
  if (resultSink_) resultSink_->onInsertCalendarReady(result);
}

void JMCalendarHelper::onDeleteCalendarReady(int32_t result) {
  LOG_INFO_LINE << "JMCalendarHelper::onDeleteCalendarReady(), result = " << result;
  if (resultSink_) resultSink_->onDeleteCalendarReady(result);
}

void JMCalendarHelper::onAbsentCalendarReady(int32_t result) {
  LOG_INFO_LINE << "JMCalendarHelper::onAbsentCalendarReady(), result = " << result;
  if (resultSink_) resultSink_->onAbsentCalendarReady(result);
}

// The value logged as the meeting number is the join link. When the helper says no, the four
// output arguments keep what the caller put in them, and the log shows that.
bool JMCalendarHelper::canSchedulePMI(const std::vector<GOOGCalendarEvent_s>& events, int32_t minutes, int64_t& start,
                                      int64_t& end, std::string& joinLink, std::string& location) {
  const bool ok = listHelper_ && listHelper_->canSchedulePMI(events, minutes, start, end, joinLink, location);
  LOG_INFO_LINE << "JMCalendarHelper::canSchedulePMI(), meetingNumber = " << joinLink << ", result = " << ok;
  return ok;
}

// A false result can still leave params mostly filled, because the helper reads the two times
// last; don't take filled fields as a sign of success.
bool JMCalendarHelper::getCalendarParams(const GOOGCalendarEvent_s& event,
                                         JMCalendarListDataHelper::CalendarParams& params) {
  const bool ok = listHelper_ && listHelper_->getCalendarParams(event, params);
  LOG_INFO_LINE << "JMCalendarHelper::getCalendarParams(), meetingTitle = " << params.summary
                << ", description = " << params.description << ", isPrivate = " << params.isPrivate
                << ", location = " << params.location << ", checkedIn = " << params.checkedIn
                << ", scheduledBy = " << params.scheduledBy << ", attendees = " << params.attendees.size();
  return ok;
}

// ---- JMDovaCalendarWrapper ----

JMDovaCalendarWrapper::JMDovaCalendarWrapper(JMDovaCalendarAdapter* adapter)
    : helper_(std::make_unique<JMCalendarHelper>(this)), adapter_(adapter) {}

// Destroying helper_ runs the core's destructor, which takes the back end off the engine's sink
// and then destroys it.
JMDovaCalendarWrapper::~JMDovaCalendarWrapper() = default;

bool JMDovaCalendarWrapper::scheduleEventWithInterval(int32_t minutes) {
  return helper_ && helper_->scheduleEventWithInterval(minutes);
}
bool JMDovaCalendarWrapper::refreshMeetingList() { return helper_ && helper_->refreshMeetingList(); }
void JMDovaCalendarWrapper::setCalendarType(kJMPLoginRoomType type) {
  if (helper_) helper_->setCalendarType(type);
}
bool JMDovaCalendarWrapper::scheduleCalendarEvent(const GOOGCalendarEvent_s& event) {
  return helper_ && helper_->scheduleCalendarEvent(event);
}
bool JMDovaCalendarWrapper::deleteCalendarEvent(const GOOGCalendarEvent_s& event, bool deletingRecurringMaster) {
  return helper_ && helper_->deleteCalendarEvent(event, deletingRecurringMaster);
}
bool JMDovaCalendarWrapper::isCalendarBusy() { return helper_ && helper_->isCalendarBusy(); }
bool JMDovaCalendarWrapper::checkInCalendarEvent(const GOOGCalendarEvent_s& event, bool recurring) {
  return helper_ && helper_->checkInCalendarEvent(event, recurring);
}
bool JMDovaCalendarWrapper::absentCalendarEvent(const GOOGCalendarEvent_s& event) {
  return helper_ && helper_->absentCalendarEvent(event);
}

// When result is 0 the core's list helper already holds the new list by the time the adapter hears
// of it.
void JMDovaCalendarWrapper::onListCalendarReady(int32_t result, const std::vector<GOOGCalendarEvent_s>&) {
  if (adapter_) adapter_->onListCalendarReady(result);
}
void JMDovaCalendarWrapper::onInsertCalendarReady(int32_t result) {
  if (adapter_) adapter_->onInsertCalendarReady(result);
}
void JMDovaCalendarWrapper::onDeleteCalendarReady(int32_t result) {
  if (adapter_) adapter_->onDeleteCalendarReady(result);
}
void JMDovaCalendarWrapper::onAbsentCalendarReady(int32_t result) {
  if (adapter_) adapter_->onAbsentCalendarReady(result);
}
