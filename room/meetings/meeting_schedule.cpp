/*
 * Books meetings through the meeting service and then puts them on the room's calendar, and also
 * deletes calendar events. A booking takes two asynchronous steps: each request is cached under
 * its request id, and when the service answers, the cached event is merged with the booked meeting
 * and written to the calendar, after a wait if the calendar is busy. Calendar answers carry no
 * request id, so a single remembered action type decides who hears the result, and it must be set
 * when a calendar call is accepted. Outcomes go to the host as result codes. A small delegate
 * holds back the booking of an instant meeting until its conference is ready.
 */
#include "room/meetings/meeting_schedule.h"

#include <chrono>
#include <cstdlib>

#include "engine/api/engine_records.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/notification_center.h"
#include "room/core/adapters/meeting_helper_adapter.h"
#include "room/core/adapters/meeting_item_adapter.h"
#include "room/core/adapters/objects/google_calendar_item_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/core/wrappers/pt_sink_event_handler.h"
#include "room/meetings/calendar_engine.h"
#include "room/meetings/calendar_util_helper.h"
#include "room/meetings/check_in_helper.h"
#include "room/meetings/meeting_status_helper.h"
#include "room/meetings/meetings_host.h"
#include "room/notifications/room_app_notifications.h"
#include "room/usage/usage_tracking_helper.h"

namespace {

constexpr int32_t kScheduleType = 2;
constexpr int32_t kTriggerWeb = 1;
constexpr int32_t kTriggerEventBoard = 2;
// A scheduled meeting's event waits for a busy calendar at most this many tries, a second apart, and
// no more events than this wait at once.
constexpr platform::Duration kCalendarBusyRetry = std::chrono::seconds(1);
constexpr int32_t kCalendarBusyTries = 30;
constexpr size_t kMaxWaitingEvents = 16;

// Empty text or text without leading digits gives 0, which isCurrentInMeeting treats as no
// meeting. Parsing stops at the first character that is not a digit, so "123 456" gives 123.
int64_t numberOf(const std::string& text) { return text.empty() ? 0 : std::strtoll(text.c_str(), nullptr, 10); }

// Used for log lines; an origin without a case of its own is logged as JM_SCHEDULE_FROM_NONE.
const char* originName(int32_t origin) {
  switch (origin) {
    case JMMeetingSchedule::JM_SCHEDULE_FROM_LOCAL_PRESENTATION:
      return "JM_SCHEDULE_FROM_LOCAL_PRESENTATION";
    case JMMeetingSchedule::JM_SCHEDULE_FROM_EVNETBOARD:
      return "JM_SCHEDULE_FROM_EVNETBOARD";
    case JMMeetingSchedule::JM_SCHEDULE_FROM_WEB:
      return "JM_SCHEDULE_FROM_WEB";
    default:
      return "JM_SCHEDULE_FROM_NONE";
  }
}

// Absent texts become empty strings, while the two dates are passed on as the item returns them.
room::JRUsageCalendarItem usageItemOf(const JMGoogleCalendarItemAdapter& item) {
  return {item.getMeetingNumber(),
          item.getStartDate(),
          item.getEndDate(),
          item.getSummary().value_or(""),
          item.getStartTime().value_or(""),
          item.getEndTime().value_or("")};
}

// A null item is skipped without a record, so callers need no check of their own.
void logScheduleCalendar(const JMGoogleCalendarItemAdapter* item, int32_t trigger) {
  if (item) room::JRUsageTrackingHelper::sharedInstance()->LogScheduleCalendar(usageItemOf(*item), trigger);
}

void logDeleteCalendar(const JMGoogleCalendarItemAdapter* item, int32_t trigger) {
  if (item) room::JRUsageTrackingHelper::sharedInstance()->LogDeleteCalendar(usageItemOf(*item), trigger);
}

JPMeetingHelperAdapter* meetings() { return JPPTAppInterfaceAdapter::sharedMeetingHelperInstance(); }

}  // namespace

// Both observers capture this and are registered under it as the key, so one removeObserver(this)
// drops the pair. That has to happen before the object dies, or a later notification would call
// into freed memory.
JMMeetingSchedule::JMMeetingSchedule(room::JRMeetingsHost& host) : host_(host) {
  LOG_INFO_LINE << "[JMMeetingSchedule init]";
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kNoti_PT_Schedule_Meeting, [this](const platform::Notification& n) {
    scheduleMeetingResultNotification(
        static_cast<int32_t>(platform::valueFor(n.userInfo, kParam_PT_Scheduler_Result).asInt()),
        platform::valueFor(n.userInfo, kParam_PT_Scheduler_Request_Id).asString(),
        platform::valueFor(n.userInfo, kParam_PT_Scheduler_MeetingItem).asInt());
  });
  center.addObserver(this, kNoti_IPC_CallStatusChange, [this](const platform::Notification& n) {
    onShareNowConferenceStatusChanged(static_cast<int32_t>(JPPTSinkEventHandler::parseNotify(n).asInt()));
  });
}

JMMeetingSchedule::~JMMeetingSchedule() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// Forgets everything in flight. With the cache empty, a schedule answer that was still on its way
// would find neither origin nor event, and cancelling the timer keeps a queued event from being
// written after the shutdown.
void JMMeetingSchedule::cleanup() {
  LOG_INFO_LINE << "[JMMeetingSchedule cleanup]";
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  cacheScheduleMeetingInfoList_.clear();
  _lastCalendarActionType = kActionNone;
  waitingEvents_.clear();
  writeWaiting_.cancel();
}

// Makes an event that carries little more than a location. mergeEvent later takes topic, number
// and times from the booked meeting, so a web request needs nothing else here.
std::shared_ptr<JMGoogleCalendarItemAdapter> JMMeetingSchedule::buildEvent(const std::string& location) const {
  GOOGCalendarEvent_s event;
  event._location = location;
  event._scheduled_from = 1;
  return JMGoogleCalendarItemAdapter::initWithCalendarItem(&event);
}

// ---- Schedule requests ----

bool JMMeetingSchedule::startScheduleDovaMeetingFromWebWithTitle(const std::string& title, uint64_t startTime,
                                                                 int32_t duration, const std::string& meetingPassword,
                                                                 int64_t meetingOption) {
  constexpr const char* kMethod = "-[JMMeetingSchedule startScheduleDovaMeetingFromWebWithTitle:]";
  // Rejected before a meeting item is created, so there is nothing to give back and no cache
  // entry; the caller learns of it from the return value alone.
  if (duration < 1 || startTime == 0 || title.empty()) {
    LOG_INFO_LINE << kMethod << " invalid meeting parameter";
    return false;
  }
  const platform::WallTime start = platform::wallTimeFromSeconds(static_cast<int64_t>(startTime));
  LOG_INFO_LINE << kMethod << " title = " << title << ", startDate = " << startTime;
  JPMeetingHelperAdapter* helper = meetings();
  // The wrapper can exist without a meeting behind it, so both are checked before the setters run.
  auto item = helper ? helper->createMeetingItem() : nullptr;
  if (!item || !item->getMeetingItem()) {
    LOG_INFO_LINE << kMethod << " no meeting item";
    return false;
  }
  item->setMeetingTopic(title);
  item->setStartTime(start);
  item->setDurationInMinutes(static_cast<uint32_t>(duration));
  item->setScheduleOption(meetingOption);
  item->setScheduleType(kScheduleType);
  // The flag follows from the text: an empty password books a meeting without one.
  item->setHasPassword(!meetingPassword.empty());
  item->setMeetingPassword(meetingPassword);
  std::string requestId;
  const bool ret = helper->scheduleMeetingRequestId(item.get(), &requestId);
  // The item only carries the request's values and goes back to the helper whether or not the
  // request was accepted. The booked meeting is fetched afresh by its number when the answer
  // comes.
  helper->destroyMeetingItem(item.get());
  LOG_INFO_LINE << kMethod << " ret = " << ret;
  // The request id is the only link between this call and the later notification. The empty
  // location makes mergeEvent fill in the room's abbreviated name.
  cacheScheduleMeetingInfoList_.push_back({requestId, JM_SCHEDULE_FROM_WEB, buildEvent("")});
  return ret;
}

bool JMMeetingSchedule::startScheduleDovaMeetingFromJRPWithEvent(
    const std::shared_ptr<JMGoogleCalendarItemAdapter>& event, bool canJoinBeforeHost) {
  constexpr const char* kMethod = "-[JMMeetingSchedule startScheduleDovaMeetingFromJRPWithEvent:canJoinBeforeHost:]";
  // The three texts are optional values that are dereferenced in the log line and for the topic
  // below, so a missing one has to end the call here.
  if (!event || !event->getSummary() || !event->getStartTime() || !event->getEndTime()) {
    LOG_INFO_LINE << kMethod << " invalid meeting parameter";
    return false;
  }
  const auto startDate = event->getStartDate();
  const auto endDate = event->getEndDate();
  LOG_INFO_LINE << kMethod << " title = " << *event->getSummary() << ", startTime = " << *event->getStartTime()
                << "; endTime = " << *event->getEndTime() << "; locaton = " << event->getLocation().value_or("")
                << "; checkInStatus = " << event->getCheckInStatus().value_or("");
  JPMeetingHelperAdapter* helper = meetings();
  auto item = helper ? helper->createMeetingItem() : nullptr;
  // An event can have its time texts and still yield no date, so the dates are checked separately
  // from the texts.
  if (!item || !item->getMeetingItem() || !startDate || !endDate) {
    LOG_INFO_LINE << kMethod << " invalid meeting parameter";
    return false;
  }
  const int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(*endDate - *startDate).count();
  item->setMeetingTopic(*event->getSummary());
  item->setHasPassword(false);
  item->setMeetingPassword(std::string());
  item->setStartTime(*startDate);
  // Part minutes are dropped: 09:00:00 to 09:30:59 is 1859 seconds and books 30 minutes. An end at
  // or before the start gives 0, since casting a negative number to unsigned would make a huge
  // duration.
  item->setDurationInMinutes(static_cast<uint32_t>(seconds > 0 ? seconds / 60 : 0));
  item->setCanJoinBeforeHost(canJoinBeforeHost);
  item->setScheduleType(kScheduleType);
  std::string requestId;
  const bool ret = helper->scheduleMeetingRequestId(item.get(), &requestId);
  helper->destroyMeetingItem(item.get());
  LOG_INFO_LINE << kMethod << " ret = " << ret;
  // Caches the caller's event itself, so its location, check-in status and attendees are still
  // there for mergeEvent once the meeting has been booked.
  cacheScheduleMeetingInfoList_.push_back({requestId, JM_SCHEDULE_FROM_EVNETBOARD, event});
  return ret;
}

// An id that is not in the cache gives 0, where cachedEventOf gives null.
int32_t JMMeetingSchedule::originOf(const std::string& requestId) const {
  for (const auto& request : cacheScheduleMeetingInfoList_) {
    if (request.requestId == requestId) return request.fromType;
  }
  return 0;
}

// Searches from the newest entry back, so if an id occurs twice the later request's event is
// returned.
std::shared_ptr<JMGoogleCalendarItemAdapter> JMMeetingSchedule::cachedEventOf(const std::string& requestId) const {
  for (auto it = cacheScheduleMeetingInfoList_.rbegin(); it != cacheScheduleMeetingInfoList_.rend(); ++it) {
    if (it->requestId == requestId) return it->event;
  }
  return nullptr;
}

// Handles the answer of the meeting service. Failure goes to the reporter for the request's
// origin; success looks up the booked meeting by number, merges it with the cached event and
// passes it to the origin's handler.
void JMMeetingSchedule::scheduleMeetingResultNotification(int32_t result, const std::string& requestId,
                                                          int64_t meetingNumber) {
  LOG_INFO_LINE << "JMMeetingSchedule scheduleMeetingResultNotification, resultNum = " << result;
  const int32_t origin = originOf(requestId);
  if (result != 0) {
    onHandleScheduleFail(origin);
  } else {
    JPMeetingHelperAdapter* helper = meetings();
    auto meetingItem = helper ? helper->getMeetingItemByNO(meetingNumber) : nullptr;
    // A plain pointer into meetingItem, valid only while that shared pointer is in scope. It is
    // null if the meeting is not found or the wrapper is empty, and mergeEvent and
    // onShareNowScheduleSucc both accept that.
    const JPMeetingItemAdapter* scheduled = meetingItem && meetingItem->getMeetingItem() ? meetingItem.get() : nullptr;
    LOG_INFO_LINE << "-[JMMeetingSchedule scheduleMeetingResultNotification:] JMMeetingSchedule "
                     "scheduleMeetingResultNotification getMeetingTopic "
                  << (scheduled ? scheduled->getMeetingTopic().value_or("") : "");
    // Stays null when either half is missing, and the web and event board handlers then return
    // without writing anything.
    std::shared_ptr<JMGoogleCalendarItemAdapter> merged;
    if (auto cached = cachedEventOf(requestId)) {
      merged = mergeEvent(cached.get(), scheduled);
    } else {
      LOG_INFO_LINE << "event is nil";
    }
    LOG_INFO_LINE << "-[JMMeetingSchedule onHandleScheduleSucc:] JMMeetingSchedule onHandleScheduleSucc scheduleType = "
                  << origin;
    switch (origin) {
      case JM_SCHEDULE_FROM_WEB:
        onWebScheduleSucc(merged);
        break;
      case JM_SCHEDULE_FROM_EVNETBOARD:
        onEventBoardScheduleSucc(merged);
        break;
      case JM_SCHEDULE_FROM_LOCAL_PRESENTATION:
        // Sharing takes the booked meeting itself, not the merged event, because it needs the
        // password, join address and options, and it writes no calendar event.
        onShareNowScheduleSucc(scheduled);
        break;
      default:
        break;
    }
  }
  // The entry is removed only now because origin and event were looked up in it above. One answer
  // removes one entry, and the loop must stop there since erasing invalidates the iterator.
  for (auto it = cacheScheduleMeetingInfoList_.begin(); it != cacheScheduleMeetingInfoList_.end(); ++it) {
    if (it->requestId == requestId) {
      cacheScheduleMeetingInfoList_.erase(it);
      break;
    }
  }
}

// Builds a new event and leaves the cached one untouched. Number, topic and times come from the
// booked meeting, as the service may have settled them; location, check-in status and attendees
// come from the cached event.
std::shared_ptr<JMGoogleCalendarItemAdapter> JMMeetingSchedule::mergeEvent(
    const JMGoogleCalendarItemAdapter* event, const JPMeetingItemAdapter* meetingItem) const {
  if (!event || !meetingItem) {
    LOG_INFO_LINE << "-[JMMeetingSchedule mergeEvent:withMeetingItem:] calendarItem = [" << (event ? "item" : "(null)")
                  << "], meeetingItem = [" << (meetingItem ? "item" : "(null)") << "]";
    return nullptr;
  }
  GOOGCalendarEvent_s merged;
  const GOOGCalendarEvent_s& cached = *event->getCalendarItem();
  merged._location = cached._location.empty() ? host_.roomAbbreviatedName().value_or("") : cached._location;
  merged._check_in_status = cached._check_in_status;
  merged._meetNo = meetingItem->getMeetingNumber();
  merged._summary = meetingItem->getMeetingTopic().value_or("");
  const uint32_t duration = meetingItem->getDurationInMinutes();
  LOG_INFO_LINE << "JMMeetingSchedule mergeEvent:withMeetingItem:, duration = " << duration;
  // The end is derived from start and duration: 10:00 with 45 minutes ends at 10:45. Without a
  // start time both texts stay as the new event had them.
  if (const auto start = meetingItem->getStartTime()) {
    JPPTUtilHelper* util = JPPTUtilHelper::sharedHelper();
    merged._start_time = util->getStringFromDate(*start);
    merged._end_time = util->getStringFromDate(*start + std::chrono::minutes(duration));
  }
  merged._is_private = 0;
  merged._scheduled_from = 1;
  merged._attendees = cached._attendees;
  return JMGoogleCalendarItemAdapter::initWithCalendarItem(&merged);
}

// Starts the calendar write; true means accepted, not finished. The result arrives in
// onInsertCalendarReady.
bool JMMeetingSchedule::writeEvent(const std::shared_ptr<JMGoogleCalendarItemAdapter>& event, CalendarAction action) {
  JMCalendarUtilHelper* facade = host_.calendarUtilHelper();
  if (!facade || !facade->scheduleCalendarEvent(event.get())) {
    LOG_INFO_LINE << "-[JMMeetingSchedule writeEvent] call schedule calendar failed";
    return false;
  }
  // Recorded only after acceptance: a refused write gets no answer of its own, and marking it
  // would send the answer to some other action to the wrong receiver.
  _lastCalendarActionType = action;
  return true;
}

// Returns true if the event was queued and the caller is done with it. False means the caller must
// write it now, either because the calendar is free or because 16 events already wait; in the
// second case the write is tried on the busy calendar.
bool JMMeetingSchedule::waitForTheCalendar(const std::shared_ptr<JMGoogleCalendarItemAdapter>& event, int32_t origin) {
  JMCalendarUtilHelper* facade = host_.calendarUtilHelper();
  if (!facade || !facade->isCalendarBusy()) return false;
  if (waitingEvents_.size() >= kMaxWaitingEvents) return false;
  LOG_INFO_LINE << "-[JMMeetingSchedule writeEvent] the calendar is busy: the event is written once it is free";
  waitingEvents_.push_back({event, origin, 0});
  // One timer serves the whole queue. Starting it again for each new event would push back the try
  // of the event at the front.
  if (!writeWaiting_.active()) retryWaitingEvent();
  return true;
}

// Runs once and has to be armed again for each try. The callback captures this, which is why
// cleanup cancels it.
void JMMeetingSchedule::retryWaitingEvent() {
  writeWaiting_ = platform::mainQueue().scheduleAfter(kCalendarBusyRetry, [this] { writeWaitingEvent(); });
}

// Handles the front of the queue alone, which keeps the events in order of arrival.
void JMMeetingSchedule::writeWaitingEvent() {
  if (waitingEvents_.empty()) return;
  JMCalendarUtilHelper* facade = host_.calendarUtilHelper();
  WaitingEvent& first = waitingEvents_.front();
  // Tries are counted only while the calendar is busy and the event is at the front. Checks 1 to
  // 29 arm the timer again; the 30th, about 30 seconds after the first wait began, falls through
  // and writes. Events further back start their count when they reach the front.
  if (facade && facade->isCalendarBusy() && ++first.tries < kCalendarBusyTries) {
    retryWaitingEvent();
    return;
  }
  // Free now, or busy for too long: the write goes ahead, and a refusal is the booking's failure.
  const WaitingEvent waiting = std::move(first);
  // Taken off the queue before the write, so the host calls made during the write see a queue
  // without it. The local copy is needed because the reference to the front ends here.
  waitingEvents_.pop_front();
  writeScheduledEvent(waiting.event, waiting.origin);
  // The next event gets its own try a second later rather than at once, since the write just
  // started may keep the calendar busy.
  if (!waitingEvents_.empty()) retryWaitingEvent();
}

// The common end of the direct and the delayed path. The event must not be null, which both
// success handlers check before they pass it on. An origin other than the web is treated as the
// event board.
void JMMeetingSchedule::writeScheduledEvent(const std::shared_ptr<JMGoogleCalendarItemAdapter>& event, int32_t origin) {
  if (origin == JM_SCHEDULE_FROM_WEB) {
    if (!writeEvent(event, kActionWebEvent)) {
      host_.onScheduleMeetingResult(kCalendarNotChanged);
      return;
    }
    // The number is reported as soon as the write is accepted; the calendar's own result follows
    // separately through onInsertCalendarReady.
    host_.onScheduleMeetingNumberReady(event->getMeetingNumber());
    logScheduleCalendar(event.get(), kTriggerWeb);
    return;
  }
  if (!writeEvent(event, kActionEventBoardEvent)) {
    onHandleScheduleFail(JM_SCHEDULE_FROM_EVNETBOARD);
    return;
  }
  logScheduleCalendar(event.get(), kTriggerEventBoard);
}

void JMMeetingSchedule::onWebScheduleSucc(const std::shared_ptr<JMGoogleCalendarItemAdapter>& event) {
  if (!event) return;
  const std::string number = event->getMeetingNumber();
  LOG_INFO_LINE << "JMMeetingSchedule onWebScheduleSucc, meeting number = " << number;
  // The number is copied from the booked meeting, where 0 stands for none. An event without a
  // usable number would show a meeting nobody can join, so the booking counts as failed.
  if (number.empty() || number == "0") {
    onHandleScheduleFail(JM_SCHEDULE_FROM_WEB);
    return;
  }
  if (waitForTheCalendar(event, JM_SCHEDULE_FROM_WEB)) {
    return;
  }
  writeScheduledEvent(event, JM_SCHEDULE_FROM_WEB);
}

void JMMeetingSchedule::onEventBoardScheduleSucc(const std::shared_ptr<JMGoogleCalendarItemAdapter>& event) {
  if (!event) return;
  const std::string number = event->getMeetingNumber();
  LOG_INFO_LINE << "JMMeetingSchedule onEventBoardScheduleMeetingReturn, meeting number = " << number;
  if (number.empty() || number == "0") {
    onHandleScheduleFail(JM_SCHEDULE_FROM_EVNETBOARD);
    return;
  }
  if (waitForTheCalendar(event, JM_SCHEDULE_FROM_EVNETBOARD)) {
    return;
  }
  writeScheduledEvent(event, JM_SCHEDULE_FROM_EVNETBOARD);
}

// Tells the status helper first, then sets the meeting type, and announces the share last, so both
// are up to date when the host acts on the announcement.
void JMMeetingSchedule::onShareNowScheduleSucc(const JPMeetingItemAdapter* meetingItem) {
  LOG_INFO_LINE << "JMMeetingSchedule onShareNowScheduleMeetingReturn";
  if (!meetingItem) return;
  // No meeting has number 0: an item without a number passes on no number, so nothing is started.
  const int64_t numberValue = meetingItem->getMeetingNumber();
  const std::string number = numberValue > 0 ? std::to_string(numberValue) : std::string();
  const std::string password = meetingItem->getMeetingPassword().value_or("");
  const std::string joinURL = meetingItem->getJoinMeetingUrl().value_or("");
  // Options are a bit mask, so this one bit is tested whatever else is set.
  const bool localShare = (meetingItem->getScheduleOption() & room::schedule_options::kLaptopShare) != 0;
  LOG_INFO_LINE << "JMMeetingSchedule onShareNowScheduleMeetingReturn, bLocalShareMeeting = " << localShare;
  LOG_INFO_LINE << "JMMeetingSchedule onShareNowScheduleMeetingReturn, meeting number = " << number;
  LOG_INFO_LINE << "JMMeetingSchedule onShareNowScheduleMeetingReturn, joinURL = " << joinURL;
  if (JRMeetingStatusHelper* status = host_.meetingStatusHelper()) {
    status->onLocalSharingScheduleFinishedWithNumber(number, 0);
  }
  host_.setMeetingType(localShare ? 1 : 0);
  host_.notifyShareNow(true, number, password, joinURL);
}

// Each origin has its own receiver: the web gets a result code, the event board a calendar event
// status of 1, and a local presentation has its share description updated before the failed share
// is announced.
void JMMeetingSchedule::onHandleScheduleFail(int32_t origin) {
  LOG_INFO_LINE << "-[JMMeetingSchedule onHandleScheduleFail:] scheduleType = " << originName(origin);
  switch (origin) {
    case JM_SCHEDULE_FROM_WEB:
      host_.onScheduleMeetingResult(kScheduleFailed);
      break;
    case JM_SCHEDULE_FROM_EVNETBOARD:
      host_.notifyScheduleCalendarEvent(1);
      break;
    case JM_SCHEDULE_FROM_LOCAL_PRESENTATION:
      host_.showShareDescription(false, false);
      host_.notifyShareNow(false, "", "", "");
      break;
    default:
      break;
  }
}

// ---- Calendar results ----

void JMMeetingSchedule::onInsertCalendarReady(int32_t result) {
  LOG_INFO_LINE << "-[JMMeetingSchedule onInsertCalendarReady:] result = " << result;
  const int32_t action = _lastCalendarActionType;
  // Cleared before the host is called, so that an action started from within one of these calls is
  // not wiped out afterwards.
  _lastCalendarActionType = kActionNone;
  if (action == kActionWebEvent) {
    host_.onScheduleMeetingResult(result);
  } else if (action == kActionInstantMeetingEvent) {
    host_.notifyStartPMI(result == 0, 0);
    if (result == kInvalidRoomAccount) host_.showInvalidRoomAccountWarning();
  } else if (result != 0) {
    host_.notifyScheduleCalendarEvent(1);
    if (result == kInvalidRoomAccount) host_.showInvalidRoomAccountWarning();
  }
}

void JMMeetingSchedule::onDeleteCalendarReady(int32_t result) {
  LOG_INFO_LINE << "-[JMMeetingSchedule onDeleteCalendarReady:] result = " << result;
  const int32_t action = _lastCalendarActionType;
  _lastCalendarActionType = kActionNone;
  if (action == kActionAutoRelease) {
    // The check-in helper receives the raw result, whereas the controllers are told just 0 for
    // done or 1 for failed.
    if (JRCheckInHelper* checkIn = host_.checkInHelper()) checkIn->onAutoReleaseCalendarItemReady(result);
    // The controllers are told of the room's own release like of any deletion it asked for.
    host_.notifyDeleteCalendarEvent(result == 0 ? 0 : 1);
  } else if (action == kActionWebCancel) {
    host_.onCancelMeetingResult(result);
  } else {
    host_.notifyDeleteCalendarEvent(result == 0 ? 0 : 1);
  }
}

void JMMeetingSchedule::onNotifyInsertCalendarItemSucc() {
  LOG_INFO_LINE << "[JMMeetingSchedule onNotifyInsertCalendarItemSucc]";
  host_.notifyScheduleCalendarEvent(0);
}

// True only if the room is in a meeting and its active number matches. Number 0 is ruled out
// first, so events without a meeting number can always be deleted.
bool JMMeetingSchedule::isCurrentInMeeting(int64_t meetingNumber) const {
  if (meetingNumber == 0) return false;
  const auto active = host_.activeMeetingNumberOfMeetingList();
  return host_.isInMeetingByMeetingList() && active && *active == meetingNumber;
}

// ---- Deletions ----

bool JMMeetingSchedule::startDeleteDovaMeetingCalendarItemFromJRP(
    const std::string& meetingName, const std::string& meetingNumber, const std::string& startTime,
    const std::string& endTime, const std::string& creatorEmail, const std::string& creatorName, bool isPrivate,
    int32_t scheduleFrom, const std::string& eventId, const std::string& changeKey) {
  constexpr const char* kMethod =
      "-[JMMeetingSchedule "
      "startDeleteDovaMeetingCalendarItemFromJRP:meetingNumber:startTime:endTime:creatorEmail:creatorName:isPrivate:"
      "scheduleFrom:eventId:changeKey:]";
  LOG_INFO_LINE << kMethod << " meetingName = " << meetingName << ", meetingNumber = " << meetingNumber
                << ", startTime = " << startTime << ", endTime = " << endTime << ", creator = " << creatorName << " <"
                << creatorEmail << ">, isPrivate = " << isPrivate << ", scheduleFrom = " << scheduleFrom
                << ", eventId = " << eventId;
  // The change key is required only when the room can access an Outlook calendar; the event id is
  // needed in both cases.
  if (eventId.empty() || (changeKey.empty() && host_.voduzoCanAccessOutlookCalendar())) {
    host_.notifyDeleteCalendarEvent(1);
    return false;
  }
  if (isCurrentInMeeting(numberOf(meetingNumber))) {
    // Code 2 sets a running meeting apart from a plain failure, code 1. The return value is still
    // true because the request has been answered.
    host_.notifyDeleteCalendarEvent(2);
    return true;
  }
  // The panel names the event; what is deleted, and with which rights and keys, is the room's own copy.
  JMCalendarUtilHelper* facade = host_.calendarUtilHelper();
  JMCalendarEngine* engine = facade ? facade->calendarEngine() : nullptr;
  std::shared_ptr<JMGoogleCalendarItemAdapter> own;
  if (engine && engine->calenderList()) {
    for (const auto& item : *engine->calenderList()) {
      // An item without an id compares as empty text and cannot match, because an empty eventId
      // was turned away above.
      if (item && item->getEventID().value_or("") == eventId) {
        own = item;
        break;
      }
    }
  }
  if (!own) {
    LOG_INFO_LINE << kMethod << " no such meeting in calendar";
    host_.notifyDeleteCalendarEvent(1);
    return false;
  }
  // The facade cannot be null here: own was found through its engine. False as second argument
  // leaves the deletion of a recurring series off.
  if (facade->deleteCalendarEvent(own.get(), false)) {
    _lastCalendarActionType = kActionEventBoardDelete;
  } else {
    host_.notifyDeleteCalendarEvent(1);
  }
  logDeleteCalendar(own.get(), kTriggerEventBoard);
  return true;
}

// Unlike the controller's deletion, the web names no event id, so the event is looked up by title,
// number and both times. False without a result to the host means no such event was found; a
// refused deletion is also reported to the host.
bool JMMeetingSchedule::startCancelDovaMeetingFromWebWithTitle(const std::string& title,
                                                               const std::string& meetingNumber, uint64_t startTime,
                                                               int32_t duration) {
  constexpr const char* kMethod = "-[JMMeetingSchedule startCancelDovaMeetingFromWebWithTitle:]";
  const platform::WallTime startDate = platform::wallTimeFromSeconds(static_cast<int64_t>(startTime));
  // In 64 bits: the end of a long meeting does not wrap round.
  const platform::WallTime endDate = startDate + std::chrono::seconds(static_cast<int64_t>(duration) * 60);
  LOG_INFO_LINE << kMethod << " title = " << title << ", startDate = " << startTime
                << ", meetingNumber = " << meetingNumber;
  JMCalendarUtilHelper* facade = host_.calendarUtilHelper();
  JMCalendarEngine* engine = facade ? facade->calendarEngine() : nullptr;
  auto item = engine ? engine->getCalendarItemWithMeetingName(title, meetingNumber, startDate, endDate) : nullptr;
  if (!item) {
    LOG_INFO_LINE << kMethod << " no such meeting in calendar";
    return false;
  }
  // The running meeting is checked first, so no deletion is even attempted for it. The facade is
  // not null, since the item came from its engine.
  if (!isCurrentInMeeting(numberOf(meetingNumber)) && facade->deleteCalendarEvent(item.get(), false)) {
    _lastCalendarActionType = kActionWebCancel;
    logDeleteCalendar(item.get(), kTriggerWeb);
    return true;
  }
  LOG_INFO_LINE << kMethod << " call cancel calendar failed";
  host_.onCancelMeetingResult(kCalendarNotChanged);
  logDeleteCalendar(item.get(), kTriggerWeb);
  return false;
}

bool JMMeetingSchedule::startAutoReleaseCalendarItem(const std::shared_ptr<JMGoogleCalendarItemAdapter>& item,
                                                     bool deleteRecurringMeeting) {
  constexpr const char* kMethod = "-[JMMeetingSchedule startAutoReleaseCalendarItem:deleteRecurringMeeting:]";
  LOG_INFO_LINE << kMethod << " ";
  if (!item) {
    LOG_INFO_LINE << kMethod << " no such meeting in calendar";
    return false;
  }
  // There is one slot for the pending action. A release that started while another answer is due
  // would overwrite it, and that answer would be taken for the release's.
  if (_lastCalendarActionType != kActionNone || isCurrentInMeeting(numberOf(item->getMeetingNumber()))) return false;
  JMCalendarUtilHelper* facade = host_.calendarUtilHelper();
  if (!facade || !facade->deleteCalendarEvent(item.get(), deleteRecurringMeeting)) return false;
  _lastCalendarActionType = kActionAutoRelease;
  return true;
}

bool JMMeetingSchedule::startScheduleEventWithInterval(int32_t minutes) {
  JMCalendarUtilHelper* facade = host_.calendarUtilHelper();
  const bool accepted = facade && facade->scheduleEventWithInterval(minutes);
  // Marks the coming answer as the instant meeting's, so onInsertCalendarReady reports it with
  // notifyStartPMI.
  if (accepted) _lastCalendarActionType = kActionInstantMeetingEvent;
  return accepted;
}

void JMMeetingSchedule::onShareNowConferenceStatusChanged(int32_t status) {
  LOG_INFO_LINE << "JMMeetingSchedule onShareNowConferenceStatusChanged, status = " << status;
  // Status 0 puts the meeting type back to 0, undoing the 1 that a laptop share set.
  if (status == 0) host_.setMeetingType(0);
}

// ---- JRCalendarScheduleDelegate ----

JRCalendarScheduleDelegate::JRCalendarScheduleDelegate(room::JRMeetingsHost& host) : host_(host) {}

void JRCalendarScheduleDelegate::forget() {
  _needsScheduling = false;
  _durationMinutes = 0;
}

// Only notes the wish; nothing is written until notifyOnConfReady. True therefore means
// remembered, and a second call replaces the earlier duration.
bool JRCalendarScheduleDelegate::scheduleEventWithInterval(int32_t minutes) {
  const bool hasCalendar = host_.dovaHasGoogleCalendar() || host_.dovaHasOutlookCalendar();
  LOG_INFO_LINE << "-[JRCalendarScheduleDelegate scheduleEventWithInterval:] hasCalendar = " << hasCalendar
                << ", durationMinutes = " << minutes;
  if (minutes < 1 || !hasCalendar) return false;
  _needsScheduling = true;
  _durationMinutes = minutes;
  return true;
}

void JRCalendarScheduleDelegate::notifyOnConfReady() {
  LOG_INFO_LINE << "[JRCalendarScheduleDelegate notifyOnConfReady], _needsScheduling = " << _needsScheduling;
  if (_needsScheduling) {
    // Copied first because forget() sets the duration to 0. Forgetting before the call makes sure
    // that one request books one event even if conference ready is reported again.
    const int32_t minutes = _durationMinutes;
    forget();
    if (JMMeetingSchedule* scheduler = host_.meetingScheduler()) scheduler->startScheduleEventWithInterval(minutes);
    return;
  }
  // With no booking pending, the calendar list is refreshed instead.
  if (JMCalendarUtilHelper* facade = host_.calendarUtilHelper()) facade->refreshCalendarList();
}

// Drops a request whose conference ended before it was ready, which would otherwise book an event
// for the next conference.
void JRCalendarScheduleDelegate::notifyOnConfLeave() {
  LOG_INFO_LINE << "[JRCalendarScheduleDelegate notifyOnConfLeave]";
  forget();
}

void JRCalendarScheduleDelegate::cleanup() {
  LOG_INFO_LINE << "[JRCalendarScheduleDelegate cleanup]";
  forget();
}
