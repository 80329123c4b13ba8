/*
 * Carries calendar requests to the engine and matches the engine's later events to the request
 * under way. A request records its operation type, calls the hook of the concrete service and
 * returns; DispatchCalendarEvent later routes the answer to a handler, and the write handlers act
 * only when the recorded type fits. An instant booking takes two rounds, first a list to find a
 * free slot and then the insert. After a successful insert or delete the events are fetched again
 * and handed to the sink, so its list follows the change.
 */
#include "room/meetings/dova_calendar_type.h"

#include <cstdlib>

#include "engine/api/meeting_helper_api.h"
#include "engine/api/pt_app_api.h"
#include "platform/commonkit/logging.h"
#include "room/meetings/dova_google_calendar.h"
#include "room/meetings/dova_outlook_calendar.h"

namespace {

// -1: all 32 bits set, the answer to an instant booking that found no free slot.
constexpr int32_t kNoFreeSlot = -1;

}  // namespace

// The sink is kept as a plain pointer, so it has to outlive the back end that is returned.
std::unique_ptr<JMDovaCalendarType> JMDovaCalendarType::newCalendarType(kJMPLoginRoomType type,
                                                                        ICalendarOperationSink* sink) {
  LOG_INFO_LINE << "JMDovaCalendarType::newCalendarType(), type = " << type;
  if (type == kJMPLoginRoomTypeGoogle) return std::make_unique<JMDovaGoogleCalendar>(sink);
  if (type == kJMPLoginRoomTypeOutlook) return std::make_unique<JMDovaOutlookCalendar>(sink);
  return nullptr;
}

// Only the pointer to the class name is stored, so the text must live as long as the object, as a
// string literal does.
JMDovaCalendarType::JMDovaCalendarType(ICalendarOperationSink* sink, const char* className, ServiceEvents events)
    : sink_(sink), className_(className), events_(events) {
  LOG_INFO_LINE << className_ << "::" << className_ << "()";
  reset();
}

void JMDovaCalendarType::reset() {
  LOG_INFO_LINE << className_ << "::reset()";
  operationType_ = JMDovaCalendarOperationType_Idle;
  durationMinutes_ = 0;
  // A flag left standing would make a later event write, which has the same Insert type, take an
  // ordinary list event for its booking list.
  awaitingBookingList_ = false;
}

// Walks the chain anew on each call, so no operation relies on a helper pointer obtained by an
// earlier one.
IMXPTMeetingHelper* JMDovaCalendarType::meetingHelper() {
  CMXPTUI* ui = CMXPTUI::GetInstance();
  IMXPTAppAPI* api = ui ? ui->GetPTAppApi() : nullptr;
  return api ? api->GetMeetingHelper() : nullptr;
}

// The answer is always false, which lets a request end with a single return of this call.
bool JMDovaCalendarType::abandon(const char* operation) {
  LOG_INFO_LINE << className_ << "::" << operation << "(), the request did not reach the engine";
  reset();
  return false;
}

void JMDovaCalendarType::logRecord(const char* operation, const GOOGCalendarEvent_s& event) const {
  LOG_INFO_LINE << className_ << "::" << operation << "(), title = " << event._summary
                << ", meetingNo = " << event._meetNo << ", startTime = " << event._start_time
                << ", endTime = " << event._end_time << ", isPrivate = " << event._is_private
                << ", eventID = " << event._event_id << ", changeKey = " << event._event_change_key
                << ", checkInStatus = " << event._check_in_status << ", personalLink = " << event._personal_link
                << ", absentTimes = " << event._absent_times_for_recurring_meeting
                << ", operationType = " << operationType_;
}

// Starts from a fresh record, so everything but the three ids keeps its default and the event's
// title and times are not carried along.
GOOGCalendarEvent_s JMDovaCalendarType::idsOf(const GOOGCalendarEvent_s& event) {
  GOOGCalendarEvent_s ids;
  ids._event_id = event._event_id;
  ids._event_change_key = event._event_change_key;
  ids._recurring_event_id = event._recurring_event_id;
  return ids;
}

// ---- Operations ----

bool JMDovaCalendarType::scheduleEventWithInterval(int32_t minutes) {
  LOG_INFO_LINE << className_ << "::scheduleEventWithInterval(), minutes = " << minutes
                << ", operationType = " << operationType_;
  // Tested before anything is stored, so a refused request leaves the type and duration of the
  // running one intact.
  if (isCalendarBusy()) return false;
  durationMinutes_ = minutes;
  operationType_ = JMDovaCalendarOperationType_Insert;
  // Tells onListed() that the coming list belongs to a booking; it is set before the engine is
  // called, so an early answer finds it in place.
  awaitingBookingList_ = true;
  IMXPTMeetingHelper* helper = meetingHelper();
  if (!helper || !listOnEngine(*helper)) return abandon("scheduleEventWithInterval");
  return true;
}

bool JMDovaCalendarType::refreshMeetingList() {
  LOG_INFO_LINE << className_ << "::refreshMeetingList(), operationType = " << operationType_;
  if (isCalendarBusy()) return false;
  // The booking flag stays false here, so the answer goes to listResult(), which hands over the
  // events and returns to idle.
  operationType_ = JMDovaCalendarOperationType_List;
  IMXPTMeetingHelper* helper = meetingHelper();
  if (!helper || !listOnEngine(*helper)) return abandon("refreshMeetingList");
  return true;
}

bool JMDovaCalendarType::scheduleCalendarEvent(const GOOGCalendarEvent_s& event) {
  logRecord("scheduleCalendarEvent", event);
  if (isCalendarBusy()) return false;
  // The same type as an instant booking but without its flag: a list event that arrives meanwhile
  // is delivered as a plain list and leaves this insert under way.
  operationType_ = JMDovaCalendarOperationType_Insert;
  IMXPTMeetingHelper* helper = meetingHelper();
  if (!helper || !sink_) return abandon("scheduleCalendarEvent");
  JMCalendarListDataHelper::CalendarParams params;
  // The sink turns the record into the engine's parameters and can refuse, in which case nothing
  // is sent.
  if (!sink_->getCalendarParams(event, params)) {
    LOG_INFO_LINE << className_ << "::scheduleCalendarEvent(), call getCalendarParams() failed!";
    return abandon("scheduleCalendarEvent");
  }
  LOG_INFO_LINE << className_ << "::scheduleCalendarEvent(), meetingTitle = " << params.summary
                << ", meetingDescription = " << params.description << ", startTime = " << params.start
                << ", endTime = " << params.end << ", isPrivate = " << params.isPrivate
                << ", location = " << params.location << ", checkinStauts = " << params.checkedIn
                << ", scheduledBy = " << params.scheduledBy << ", attendees = " << params.attendees.size();
  if (!insertOnEngine(*helper, params)) return abandon("scheduleCalendarEvent");
  return true;
}

bool JMDovaCalendarType::deleteCalendarEvent(const GOOGCalendarEvent_s& event, bool deletingRecurringMaster) {
  logRecord("deleteCalendarEvent", event);
  if (isCalendarBusy()) return false;
  // The type stays Delete until onDeleted() receives the engine's answer.
  operationType_ = JMDovaCalendarOperationType_Delete;
  IMXPTMeetingHelper* helper = meetingHelper();
  if (!helper || !deleteOnEngine(*helper, event, deletingRecurringMaster)) return abandon("deleteCalendarEvent");
  return true;
}

bool JMDovaCalendarType::checkInCalendarEvent(const GOOGCalendarEvent_s& event, bool recurring) {
  logRecord("checkInCalendarEvent", event);
  IMXPTMeetingHelper* helper = meetingHelper();
  // A plain return and not abandon(): another operation may be running, and abandon() would reset
  // it.
  if (!helper) return false;
  // Busy: the check-in still goes out, written without a result of its own. A recurring event's
  // absence count goes with it (its answer finds the operation under way another's, and passes): a
  // check-in that left the count standing would have the series released for absences that never were.
  if (isCalendarBusy()) {
    return recurring ? writeRecurringCheckInOnEngine(*helper, event) : writeCheckInOnEngine(*helper, event, false);
  }
  // The type decides which event ends the operation: onPropertyWritten() answers a single
  // check-in, onPropertiesWritten() a recurring one.
  operationType_ = recurring ? JMDovaCalendarOperationType_CheckInRecurring : JMDovaCalendarOperationType_CheckIn;
  const bool sent =
      recurring ? writeRecurringCheckInOnEngine(*helper, event) : writeCheckInOnEngine(*helper, event, true);
  if (!sent) return abandon("checkInCalendarEvent");
  return true;
}

bool JMDovaCalendarType::absentCalendarEvent(const GOOGCalendarEvent_s& event) {
  logRecord("absentCalendarEvent", event);
  IMXPTMeetingHelper* helper = meetingHelper();
  // Unlike a check-in, an absence is refused while another operation runs; both tests come before
  // the type is set, so there is nothing to undo.
  if (!helper || isCalendarBusy()) return false;
  operationType_ = JMDovaCalendarOperationType_Absent;
  if (!writeAbsentOnEngine(*helper, event)) return abandon("absentCalendarEvent");
  return true;
}

// ---- Engine events ----

void JMDovaCalendarType::DispatchCalendarEvent(PT_MEETING_EVENT event, int32_t result, void* data) {
  // The event numbers are members set by the service, not constants, hence a chain of comparisons
  // and no switch. An event that matches none of them is ignored.
  LOG_INFO_LINE << className_ << "::DispatchCalendarEvent(), ptEvent = " << event << ", result = " << result;
  if (event == events_.listed) {
    onListed(result);
  } else if (event == events_.inserted) {
    onInserted(result, data);
  } else if (event == events_.deleted) {
    onDeleted(result, data);
  } else if (event == events_.propertyWritten) {
    onPropertyWritten(result);
  } else if (event == events_.propertiesWritten) {
    onPropertiesWritten(result);
  }
}

// Without a helper the sink still hears the result, with an empty list.
void JMDovaCalendarType::listResult(int32_t result) {
  if (sink_) {
    std::vector<GOOGCalendarEvent_s> events;
    IMXPTMeetingHelper* helper = meetingHelper();
    if (helper) fetchOnEngine(*helper, events);
    sink_->onListCalendarReady(result, events);
  }
  // Only a list operation ends here; a write that is still waiting for its own answer keeps its
  // type. The type changes after the callback, so a refresh the sink asks for during a list
  // operation is refused as busy.
  if (operationType_ == JMDovaCalendarOperationType_List) operationType_ = JMDovaCalendarOperationType_Idle;
}

void JMDovaCalendarType::onListed(int32_t result) {
  if (operationType_ == JMDovaCalendarOperationType_Insert && awaitingBookingList_) {
    // Cleared first, so a second list event during the insert goes to listResult() and cannot
    // start another insert.
    awaitingBookingList_ = false;
    if (result != 0) {
      // The caller asked for a booking, so a failed list is reported as the result of the insert.
      if (sink_) sink_->onInsertCalendarReady(result);
      reset();
      return;
    }
    proceedToInsertCalendarEvent();
    return;
  }
  listResult(result);
}

// Second round of an instant booking: the sink looks for a slot of durationMinutes_ among the
// fetched events and fills in the times, description and location. On success the type stays
// Insert until onInserted() gets the answer.
void JMDovaCalendarType::proceedToInsertCalendarEvent() {
  LOG_INFO_LINE << className_ << "::proceedToInsterCalendarEvent()";
  IMXPTMeetingHelper* helper = meetingHelper();
  if (!helper || !sink_) {
    abandon("proceedToInsterCalendarEvent");
    return;
  }
  std::vector<GOOGCalendarEvent_s> events;
  fetchOnEngine(*helper, events);
  JMCalendarListDataHelper::CalendarParams params;
  if (!sink_->canSchedulePMI(events, durationMinutes_, params.start, params.end, params.description, params.location)) {
    sink_->onInsertCalendarReady(kNoFreeSlot);
    reset();
    return;
  }
  params.summary = "Instant Meeting";
  params.checkedIn = true;
  if (!insertOnEngine(*helper, params)) {
    // The booking cannot be written: its waiting caller hears a failure, and the back end is free.
    sink_->onInsertCalendarReady(kNoFreeSlot);
    abandon("proceedToInsterCalendarEvent");
  }
}

void JMDovaCalendarType::onInserted(int32_t result, void* data) {
  if (operationType_ != JMDovaCalendarOperationType_Insert) return;
  const int64_t meetingNumber = insertedMeetingNumber(data);
  // The sink is told while the type is still Insert, so a new booking or refresh it requests from
  // the callback is refused.
  if (sink_) sink_->onInsertCalendarReady(result);
  reset();
  if (result == 0) {
    // Counts as a list operation while the sink takes the fresh events; listResult() then returns
    // to idle.
    operationType_ = JMDovaCalendarOperationType_List;
    listResult(0);
  } else if (meetingNumber != 0) {
    // The calendar entry failed although a meeting number came with it, so that meeting is deleted
    // and does not stay behind without an entry. With number 0 there is nothing to remove.
    if (IMXPTMeetingHelper* helper = meetingHelper()) helper->DeleteMeeting(meetingNumber);
  }
}

void JMDovaCalendarType::onDeleted(int32_t result, void* data) {
  if (operationType_ != JMDovaCalendarOperationType_Delete) return;
  const auto* text = static_cast<const Kit::CString*>(data);
  // The number arrives as decimal text; strtoll gives 0 for text that does not start with a
  // number, and 0 means no meeting to delete.
  const int64_t meetingNumber = text ? std::strtoll(text->c_str(), nullptr, 10) : 0;
  reset();
  if (sink_) sink_->onDeleteCalendarReady(result);
  // After a failed delete the meeting is left alone and no new list is handed over.
  if (result != 0) return;
  if (meetingNumber != 0) {
    if (IMXPTMeetingHelper* helper = meetingHelper()) helper->DeleteMeeting(meetingNumber);
  }
  operationType_ = JMDovaCalendarOperationType_List;
  listResult(0);
}

void JMDovaCalendarType::onPropertyWritten(int32_t result) {
  if (operationType_ == JMDovaCalendarOperationType_CheckIn) {
    reset();
    // The list is handed over with result 0 whatever the write returned, so the sink gets the
    // engine's current events even after a failed check-in.
    listResult(0);
  } else if (operationType_ == JMDovaCalendarOperationType_Absent) {
    // Nothing here returns the type to idle, so the service's hook has to end the operation.
    onAbsentWritten(result);
  }
}

void JMDovaCalendarType::onPropertiesWritten(int32_t) {
  // Answers to a recurring check-in sent during another operation stop here and leave that
  // operation's type alone.
  if (operationType_ != JMDovaCalendarOperationType_CheckInRecurring) return;
  reset();
  listResult(0);
}
