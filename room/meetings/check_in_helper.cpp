/*
 * Marks calendar events as checked in and gives the room back when nobody did so. A check-in finds
 * the engine's own event, edits a copy and hands that to the calendar adapter. An absence either
 * releases the event at once through the meeting scheduler or, for a series that may be deleted,
 * first writes a raised absent count and waits for the result. The item of a pending write waits
 * in _lastAbsentItem or _lastAutoReleaseItem until the matching Ready method takes it; a result
 * that finds no item releases nothing and mails nobody. After a successful release the mail's
 * wording follows the kind of release.
 */
#include "room/meetings/check_in_helper.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/application_context.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/delayed_calls.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/core/adapters/objects/google_calendar_item_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/meetings/calendar_adapter.h"
#include "room/meetings/calendar_engine.h"
#include "room/meetings/calendar_util_helper.h"
#include "room/meetings/meeting_schedule.h"
#include "room/meetings/meeting_status_helper.h"
#include "room/meetings/meetings_host.h"
#include "room/usage/usage_tracking_helper.h"

namespace {

using namespace std::chrono_literals;

// The name of the delayed call that takes the notice down. Scheduling and cancelling must use the
// same name, or an earlier call would stay pending.
constexpr const char* kHideOccupied = "hideRoomWillBeOccupied";
constexpr const char* kHelpCenterKey = "conf.helpcenter.checkin";
// The partner's support site, its help pages in English.
constexpr const char* kHelpCenterDefault = "https://support.zeduzad.us/s/?language=en_US";

// The texts of the release mails. The strings table of the shared UI framework holds the room's
// wording; these English texts stand in where it has none. Each body holds the placeholders its mail
// fills; the series title holds one "%@" for the meeting's summary.
constexpr const char* kTitleKey = "DOVA_ROOM_CHECK_IN_RELEASE_MAIL_TITLE";
constexpr const char* kTitleDefault = "{meeting_name}: the room was released";
constexpr const char* kSeriesTitleKey = "DOVA_ROOM_CHECK_IN_RELEASE_RECURRENCE_MAIL_TITLE";
constexpr const char* kSeriesTitleDefault = "%@: the room was released for the whole series";
constexpr const char* kBodyKey = "DOVA_ROOM_CHECK_IN_RELEASE_MAIL_BODY";
constexpr const char* kBodyDefault =
    "Hello {creator},\n\nNobody checked in to \"{meeting_name}\" ({time_scope}) in {room} within {release_time} "
    "minutes, so the room was released.\n\nCheck-in: {dova_help_center_checkin_url}";
constexpr const char* kOccurrenceBodyKey = "DOVA_ROOM_CHECK_IN_RELEASE_OCCURRENCE_MAIL_BODY";
constexpr const char* kOccurrenceBodyDefault =
    "Hello {creator},\n\nNobody checked in to \"{meeting_name}\" ({time_scope}) in {room} within {release_time} "
    "minutes, so the room was released for this occurrence. This was absence {current_count} of {total_count}: "
    "after {total_count} the whole series is released.\n\nCheck-in: {dova_help_center_checkin_url}";
constexpr const char* kSeriesBodyKey = "DOVA_ROOM_CHECK_IN_RELEASE_RECURRENCE_MAIL_BODY";
constexpr const char* kSeriesBodyDefault =
    "Hello {creator},\n\nNobody checked in to \"{meeting_name}\" ({time_scope}) in {room} within {release_time} "
    "minutes {total_count} times, so the room was released for the whole series.\n\n"
    "Check-in: {dova_help_center_checkin_url}";

JPUserProfileAdapter* profile() { return JPPTAppInterfaceAdapter::sharedUserProfileInstance(); }

std::string localized(const char* key, const char* fallback) {
  return JPBundleHelper::sharedInstance()->localizedString(key, fallback);
}

// The template with each placeholder replaced by its value, in one pass over the template: the values
// are plain text, and a value that holds a placeholder is not filled in again.
std::string fillTemplate(const std::string& text, const std::vector<std::pair<std::string, std::string>>& values) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    bool replaced = false;
    for (const auto& [placeholder, value] : values) {
      // The first pair that matches at this position wins. An empty placeholder must be skipped:
      // it would match everywhere without moving the position on, and the loop would not end.
      if (!placeholder.empty() && text.compare(at, placeholder.size(), placeholder) == 0) {
        out += value;
        at += placeholder.size();
        replaced = true;
        break;
      }
    }
    // Text that matches no pair is copied byte by byte, so a placeholder without a value stays in
    // the mail as it is written.
    if (!replaced) out += text[at++];
  }
  return out;
}

// A mail subject is one line: line breaks from a calendar text cannot add header lines.
std::string oneLine(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

// One address: something before and after an "@", no blanks or control characters.
bool isPlainAddress(const std::string& address) {
  // The "@" may be neither the first nor the last character: in "a@" it stands at 1, and 1 + 1
  // reaches the size 2, so the text is refused.
  const size_t at = address.find('@');
  if (at == std::string::npos || at == 0 || at + 1 >= address.size()) return false;
  // Commas and semicolons separate addresses in a list, so a text that names two recipients this
  // way is refused. The character is taken as unsigned so that UTF-8 bytes above 0x7F do not turn
  // negative and count as control characters.
  return std::none_of(address.begin(), address.end(),
                      [](unsigned char c) { return c <= 0x20 || c == 0x7F || c == ',' || c == ';'; });
}

// The count in a text as commonkit reads numbers (leading digits; none gives 0), in 64 bits.
int64_t countOf(const std::optional<std::string>& text) { return text ? std::strtoll(text->c_str(), nullptr, 10) : 0; }

}  // namespace

JRCheckInHelper::JRCheckInHelper(room::JRMeetingsHost& host) : host_(host) {}

// The delayed call captures this object, so a pending one must not outlive it.
JRCheckInHelper::~JRCheckInHelper() { platform::DelayedCalls::shared().cancelPrevious(this); }

// Dropping the two stored items also settles writes still under way: their results find no item
// and lead to no release and no mail.
void JRCheckInHelper::cleanup() {
  platform::DelayedCalls::shared().cancelPrevious(this, kHideOccupied);
  _lastAutoReleaseItem.reset();
  _isAutoReleaseRecurringItem = false;
  _lastAbsentItem.reset();
}

// ---- Web settings ----

bool JRCheckInHelper::isUserEnableCheckIn() const { return profile() && profile()->isWebOptionsCheckInEnabled(); }
// In seconds: the alert compares it with elapsed seconds, and the mail divides it by 60. Without a
// profile it is 0.
int32_t JRCheckInHelper::getUncheckInMeetingRetainTime() const {
  return profile() ? profile()->getWebSettingsCheckInReleaseTime() : 0;
}
bool JRCheckInHelper::isNotifyAfterParticipantsCheckin() const {
  return profile() && profile()->isWebOptionsCheckInNotifiesEnabled();
}
bool JRCheckInHelper::isSupportDeleteRecurringMeeting() const {
  return profile() && profile()->isDeleteRecurringMeetingEnabled();
}
int32_t JRCheckInHelper::getCountForReleaseRecurringMeetings() const {
  return profile() ? profile()->getCountForReleaseRecurringMeeting() : 0;
}

// The access role decides when there is one, and the rights are then not looked at. Without a role
// both "Modify" and "Delete" must be among the rights, so a list with "Modify" alone is refused.
// An item with neither role nor rights counts as editable.
bool JRCheckInHelper::isItemCanEdit(const JMGoogleCalendarItemAdapter* item) {
  if (!item) return false;
  const auto role = item->getAccessRole();
  if (!role) {
    const auto rights = item->getEffeciveRights();
    if (!rights) return true;
    const auto has = [&](const char* right) {
      return std::find(rights->begin(), rights->end(), right) != rights->end();
    };
    return has("Modify") && has("Delete");
  }
  return *role == "owner" || *role == "writer";
}

bool JRCheckInHelper::isRecurring(const JMGoogleCalendarItemAdapter* item) const {
  return JMCalendarUtilHelper::isTheCalendarItemIsRecurringMeeting(item);
}

// Finds the event in the engine's list that has the same id and, if the caller's item names a
// start, the same start. Without a start the first event with the id is taken. Null comes back
// when there is no id, no engine, no list or no match.
JRCheckInHelper::Item JRCheckInHelper::ownCopyOf(const Item& item) const {
  if (!item) return nullptr;
  const auto eventId = item->getEventID();
  if (!eventId) return nullptr;
  JMCalendarUtilHelper* facade = host_.calendarUtilHelper();
  JMCalendarEngine* engine = facade ? facade->calendarEngine() : nullptr;
  if (!engine || !engine->calenderList()) return nullptr;
  const auto start = item->getStartDate();
  for (const auto& own : *engine->calenderList()) {
    if (!own || own->getEventID() != eventId) continue;
    // A start the caller names must be the event's own.
    if (start && own->getStartDate() != start) continue;
    return own;
  }
  return nullptr;
}

JMDovaCalendarAdapter* JRCheckInHelper::calendarAdapter() const {
  JMCalendarUtilHelper* facade = host_.calendarUtilHelper();
  JMPMIPreSchedulerHelper* preScheduler = facade ? facade->preSchedulerHelper() : nullptr;
  return preScheduler ? preScheduler->calendarAdapter() : nullptr;
}

// The common gate before a check-in or an absent count is written. It logs the first reason that
// applies: the web setting, then the missing item, then the rights. True also means that the item
// is not null, and both callers rely on this when they dereference it next.
bool JRCheckInHelper::mayWrite(const char* method, const JMGoogleCalendarItemAdapter* item) const {
  if (!isUserEnableCheckIn()) {
    LOG_INFO_LINE << method << " Web check in options is disable";
    return false;
  }
  if (!item) {
    LOG_INFO_LINE << method << " Item invalid!";
    LOG_INFO_LINE << method << " The Item is invaild";
    return false;
  }
  if (!isItemCanEdit(item)) {
    LOG_INFO_LINE << method << " The calendar can't be edited";
    return false;
  }
  return true;
}

// ---- Room in use ----

bool JRCheckInHelper::isEnteringOrEnteredMeeting() const {
  const JRMeetingStatusHelper* status = host_.meetingStatusHelper();
  return status && status->isEnteringOrEnteredMeeting();
}

// In a meeting, or while entering one, a laptop share is the one thing that counts. AirPlay and
// the sharing instructions are looked at only outside a meeting.
bool JRCheckInHelper::isTheRoomsDoingLocalShare() const {
  constexpr const char* kMethod = "-[JRCheckInHelper isTheRoomsDoingLocalShare]";
  if (isEnteringOrEnteredMeeting()) {
    if (!host_.isScheduleForLaptopShare()) return false;
    LOG_INFO_LINE << kMethod << " There is a Local Presentation in Rooms: LaptopShare";
    return true;
  }
  if (host_.isAirPlayClientConnectedAsApple()) {
    LOG_INFO_LINE << kMethod << " There is a Local Presentation in Rooms: Airplay share";
    return true;
  }
  if (host_.isShowingSharingInstructionOnJR()) {
    LOG_INFO_LINE << kMethod << " There is a Local Presentation in Rooms: Show Instruction";
    return true;
  }
  return false;
}

// A telephone call runs as a meeting, so this needs one, whereas isTheRoomsDoingSIPCall counts a
// call only outside a meeting. The two can't both be true for the same state.
bool JRCheckInHelper::isTheRoomsDoingPSTNCall() const {
  if (!isEnteringOrEnteredMeeting() || !host_.isPSTNCalloutMeeting()) return false;
  LOG_INFO_LINE << "-[JRCheckInHelper isTheRoomsDoingPSTNCall] There is a PSTN Call in Rooms";
  return true;
}

bool JRCheckInHelper::isTheRoomsDoingSIPCall() const {
  if (isEnteringOrEnteredMeeting() || !host_.isInSIPCall()) return false;
  LOG_INFO_LINE << "-[JRCheckInHelper isTheRoomsDoingSIPCall] There is a SIP Call in Rooms";
  return true;
}

// Holds for a meeting of whatever kind, laptop shares and telephone calls included. Code that
// wants to tell the kinds apart must therefore ask this one last.
bool JRCheckInHelper::isTheRoomsDoingUnscheduleMeeting() const {
  if (!isEnteringOrEnteredMeeting()) return false;
  LOG_INFO_LINE << "-[JRCheckInHelper isTheRoomsDoingUnscheduleMeeting] There is a Unschedule Meeting in Rooms";
  return true;
}

bool JRCheckInHelper::isTheRoomsBeingUsed() const {
  return isTheRoomsDoingLocalShare() || isTheRoomsDoingPSTNCall() || isTheRoomsDoingSIPCall() ||
         isTheRoomsDoingUnscheduleMeeting();
}

// Compares the start and end times and not the ids, so a changed copy of the event still counts as
// the same. A current item without a start or an end never matches.
bool JRCheckInHelper::isSameToCurrentItem(const Item& item) const {
  JMCalendarUtilHelper* facade = host_.calendarUtilHelper();
  Item current = facade ? facade->getCurrentMeetingItem() : nullptr;
  if (!current || !item) return false;
  const auto start = current->getStartDate();
  const auto end = current->getEndDate();
  return start && end && start == item->getStartDate() && end == item->getEndDate();
}

// Looks at the running meeting first, then at other use of the room, then at the calendar. A
// meeting in progress that belongs to the item is not use by others, but the calendar test still
// follows. With a current item from 9:00 to 10:00 and a checked-in item from 10:00 to 11:00 the
// times differ, and the answer is true.
bool JRCheckInHelper::isJRBeingUsedByOthers(const Item& item) const {
  constexpr const char* kMethod = "-[JRCheckInHelper isJRBeingUsedByOthers:]";
  const JRMeetingStatusHelper* status = host_.meetingStatusHelper();
  const bool inProgress = status && status->isMeetingInProgress();
  if (inProgress && !host_.isCalendarMeetItemSameAsCurrentMeeting(item.get())) {
    LOG_INFO_LINE << kMethod << " There ara other person in the room for a meeting";
    return true;
  }
  // The test for a meeting in progress keeps the item's own meeting out: isTheRoomsBeingUsed is
  // true in a meeting and would report the item's own participants as others.
  if (!inProgress && isTheRoomsBeingUsed()) {
    LOG_INFO_LINE << kMethod << " There ara other person used room";
    return true;
  }
  JMCalendarUtilHelper* facade = host_.calendarUtilHelper();
  if (facade && facade->getCurrentMeetingItem() && !isSameToCurrentItem(item)) {
    LOG_INFO_LINE << kMethod << " There are other person in the room for a scheduled meeting";
    return true;
  }
  return false;
}

// ---- Check-in ----

JRCheckInHelper::Item JRCheckInHelper::checkInItemPreprocessing(const JMGoogleCalendarItemAdapter& item) const {
  constexpr const char* kMethod = "-[JRCheckInHelper checkInItemPreprocessing:]";
  LOG_INFO_LINE << kMethod;
  if (!item.getEventID()) {
    LOG_INFO_LINE << kMethod << " Item invalid!";
    return nullptr;
  }
  // The event is copied before it is changed, so the new status and count don't show in the
  // caller's item, here the one from the engine's list.
  GOOGCalendarEvent_s copy = *item.getCalendarItem();
  copy._check_in_status = "1";
  if (isRecurring(&item)) {
    LOG_INFO_LINE << kMethod << " The value of absent times for recurring meeting before check in is : "
                  << copy._absent_times_for_recurring_meeting;
    // Coming to one meeting of a series starts the count of absences again: a stored "2" becomes
    // "0", and the next absence writes "1".
    copy._absent_times_for_recurring_meeting = "0";
  }
  return JMGoogleCalendarItemAdapter::initWithCalendarItem(&copy);
}

// Writes the check-in for the engine's own event, not for the item passed in, which serves only to
// find it. An item that the engine's list does not hold ends in mayWrite as invalid. The alert
// goes away only after the adapter has taken the write.
void JRCheckInHelper::checkInCalendarWithItem(const Item& item, bool isAutoCheckIn) {
  constexpr const char* kMethod = "-[JRCheckInHelper checkInCalendarWithItem:isAutoCheckIn:]";
  LOG_INFO_LINE << kMethod << " ";
  // The rights, the check-in state and the absent count are the room's own, whoever names the item.
  Item own = isUserEnableCheckIn() ? ownCopyOf(item) : nullptr;
  if (!mayWrite(kMethod, own.get())) return;
  Item copy = checkInItemPreprocessing(*own);
  if (!copy) {
    LOG_INFO_LINE << kMethod << " The Item is invaild";
    return;
  }
  const bool recurring = isRecurring(copy.get());
  JMDovaCalendarAdapter* adapter = calendarAdapter();
  // A missing adapter is treated like a refused write: it is logged, and the alert stays up so
  // that the check-in can be tried again.
  if (!adapter || !adapter->checkInCalendarEvent(copy.get(), recurring)) {
    LOG_INFO_LINE << kMethod << " Check in Recurring meeting fail! isRecurringItem = " << recurring;
    return;
  }
  LOG_INFO_LINE << kMethod << " Check in success! isRecurringItem = " << recurring;
  host_.hideCheckInAlert();
  // An automatic check-in gives no notice to wrap up: it comes from
  // checkInCalendarIfTheRoomIsUsed, where the use of the room is itself the reason for the
  // check-in.
  if (!isAutoCheckIn) notifyUserCurrentMeetingShouldWrapUp(own);
}

// Turns the texts into an item by asking the engine for the meeting number with both times.
// Without an engine or a match nothing happens.
void JRCheckInHelper::checkInCalendarWithItem(const std::string& meetingNumber, const std::string& startTime,
                                              const std::string& endTime, bool isAutoCheckIn) {
  LOG_INFO_LINE << "-[JRCheckInHelper checkInCalendarWithItem:startTime:endTime:isAutoCheckIn:], itemMeetNum = "
                << platform::printableText(meetingNumber) << ", startTime = " << platform::printableText(startTime)
                << ", endTime = " << platform::printableText(endTime);
  JPPTUtilHelper* util = JPPTUtilHelper::sharedHelper();
  const auto start = util->getDateFromFormatString(startTime);
  const auto end = util->getDateFromFormatString(endTime);
  JMCalendarUtilHelper* facade = host_.calendarUtilHelper();
  JMCalendarEngine* engine = facade ? facade->calendarEngine() : nullptr;
  Item item = engine ? engine->getCalendarItemWithMeetingNumber(meetingNumber, start, end) : nullptr;
  // An event that already has a check-in status is left alone, so a repeated request writes
  // nothing.
  if (item && !item->getCheckInStatus()) checkInCalendarWithItem(item, isAutoCheckIn);
}

void JRCheckInHelper::notifyUserCurrentMeetingShouldWrapUp(const Item& item) {
  if (!isNotifyAfterParticipantsCheckin() || !isJRBeingUsedByOthers(item)) return;
  host_.showRoomWillBeOccupied();
  auto& delayed = platform::DelayedCalls::shared();
  // An earlier hide call is dropped first, so that a repeated notice stays its full 60 seconds:
  // shown at 0 s and again at 40 s, it goes at 100 s and not at 60 s.
  delayed.cancelPrevious(this, kHideOccupied);
  delayed.perform(this, kHideOccupied, 60s, [this] { hideRoomWillBeOccupied(); });
}

void JRCheckInHelper::hideRoomWillBeOccupied() { host_.hideRoomWillBeOccupied(); }

// Checks the event in for people who use the room without having checked in. Usage tracking gets
// one entry for the first kind of use that fits, so the order matters: the unscheduled meeting
// matches every meeting and would hide laptop shares and telephone calls if it came earlier.
void JRCheckInHelper::checkInCalendarIfTheRoomIsUsed(const Item& item) {
  if (!item || item->getCheckInStatus() || !isUserEnableCheckIn()) return;
  auto* usage = room::JRUsageTrackingHelper::sharedInstance();
  bool used = true;
  if (isTheRoomsDoingLocalShare()) {
    usage->LogCheckInRoomsByUnscheduledLocalPresentation();
  } else if (isTheRoomsDoingPSTNCall()) {
    usage->LogCheckInRoomsByUnscheduledPSTNCall();
  } else if (isTheRoomsDoingSIPCall()) {
    usage->LogCheckInRoomsByUnscheduledSIPCall();
  } else if (isTheRoomsDoingUnscheduleMeeting()) {
    usage->LogCheckInRoomsByUnscheduleDovaMeeting();
  } else {
    used = false;
  }
  LOG_INFO_LINE << "-[JRCheckInHelper checkInCalendarIfTheRoomIsUsed:] The Rooms Should Check In: " << (used ? 1 : 0);
  if (used) checkInCalendarWithItem(item, true);
}

bool JRCheckInHelper::isShouldShowCheckInAlertForCurrentMeeting() const {
  if (!isUserEnableCheckIn()) return false;
  JMCalendarUtilHelper* facade = host_.calendarUtilHelper();
  Item current = facade ? facade->getCurrentMeetingItem() : nullptr;
  if (!current || current->getCheckInStatus()) return false;
  const auto start = current->getStartDate();
  if (!start) return false;
  const double elapsed = std::chrono::duration<double>(platform::clock().wallNow() - *start).count();
  const double release = getUncheckInMeetingRetainTime();
  // The alert belongs to the last minute before the release. With a release time of 600 seconds it
  // shows from 540 seconds after the start up to, but not including, 600.
  const bool show = release - 60 <= elapsed && elapsed < release;
  if (show) {
    LOG_INFO_LINE << "-[JRCheckInHelper isShouldShowCheckInAlertForCurrentMeeting] Should Show Check In Alert:"
                  << current->getSummary().value_or("");
  }
  return show;
}

// ---- Release ----

void JRCheckInHelper::absentCalendarItem(const Item& item) {
  constexpr const char* kMethod = "-[JRCheckInHelper absentCalendarItem:]";
  if (!item || item->getCheckInStatus()) return;
  if (isTheRoomsBeingUsed()) {
    LOG_INFO_LINE << kMethod << " The Rooms is being used, cancel this absent action";
    return;
  }
  LOG_INFO_LINE << kMethod << " ";
  if (isRecurring(item.get()) && isSupportDeleteRecurringMeeting()) {
    absentRecurringItem(item);
  } else {
    startAutoReleaseCalendarItem(item, false);
  }
}

JRCheckInHelper::Item JRCheckInHelper::absentRecurringItemPreprocessing(const JMGoogleCalendarItemAdapter& item) const {
  constexpr const char* kMethod = "-[JRCheckInHelper absentRecurringItemPreprocessing:]";
  LOG_INFO_LINE << kMethod;
  if (!item.getEventID()) {
    LOG_INFO_LINE << kMethod << " Item invalid!";
    return nullptr;
  }
  if (!isRecurring(&item) || !isSupportDeleteRecurringMeeting()) {
    LOG_INFO_LINE << kMethod << " The item is not a recurring meeting";
    return nullptr;
  }
  GOOGCalendarEvent_s copy = *item.getCalendarItem();
  // The count is kept as text, so it is read as a number, raised and written back: "2" becomes
  // "3". A missing count, or one without leading digits, reads as 0 and becomes "1".
  copy._absent_times_for_recurring_meeting = std::to_string(countOf(item.getAbsentRecurringMeetingTimes()) + 1);
  LOG_INFO_LINE << kMethod << " After processing, the absent times is :" << copy._absent_times_for_recurring_meeting;
  return JMGoogleCalendarItemAdapter::initWithCalendarItem(&copy);
}

void JRCheckInHelper::absentRecurringItem(const Item& item) {
  constexpr const char* kMethod = "-[JRCheckInHelper absentRecurringItem:]";
  LOG_INFO_LINE << kMethod;
  if (!mayWrite(kMethod, item.get())) return;
  Item copy = absentRecurringItemPreprocessing(*item);
  if (!copy) {
    LOG_INFO_LINE << kMethod << " The Item is invaild";
    return;
  }
  JMDovaCalendarAdapter* adapter = calendarAdapter();
  if (adapter && adapter->absentCalendarEvent(copy.get())) {
    // The copy with the raised count is kept, not the original, because onAbsentCalendarItemReady
    // compares that count with the limit and the mail quotes it.
    _lastAbsentItem = copy;
  } else {
    LOG_INFO_LINE << kMethod << " Absent calendar event failed";
  }
}

// Carries on from absentRecurringItem once the count is written. A result other than 0 ends the
// matter without a release.
void JRCheckInHelper::onAbsentCalendarItemReady(int32_t result) {
  constexpr const char* kMethod = "-[JRCheckInHelper onAbsentCalendarItemReady:]";
  LOG_INFO_LINE << kMethod << " result = " << result;
  // The item is taken out before the result is looked at, so a failed write leaves nothing behind
  // for a later result to pick up.
  Item absent = std::move(_lastAbsentItem);
  _lastAbsentItem.reset();
  if (result != 0 || !absent) return;
  // The count already includes this absence. With a limit of 3, a count of "3" releases the whole
  // series, while "2" releases this occurrence only. The setting is read again, as it may have
  // changed while the write was under way.
  const bool deleteSeries =
      countOf(absent->getAbsentRecurringMeetingTimes()) >= getCountForReleaseRecurringMeetings() &&
      isRecurring(absent.get()) && isSupportDeleteRecurringMeeting();
  if (deleteSeries) {
    LOG_INFO_LINE << kMethod << " Should Delete Recurring Meeting";
    startAutoReleaseCalendarItem(absent, true);
  } else {
    LOG_INFO_LINE << kMethod << " Should not Delete Recurring Meeting";
    startAutoReleaseCalendarItem(absent, false);
  }
}

// Asks the scheduler for the release of one event or, with series set, of the whole series. Both
// paths from absentCalendarItem end here, so the check-in state, the rights and the web setting
// are tested here for events that did not pass mayWrite.
void JRCheckInHelper::startAutoReleaseCalendarItem(const Item& item, bool series) {
  // The release of a whole series and of one occurrence are told apart in the log by their names.
  const char* const kMethod = series ? "-[JRCheckInHelper startAutoReleaseRecurringCalendarItem:]"
                                     : "-[JRCheckInHelper startAutoReleaseCalendarItem:]";
  if (!item || item->getCheckInStatus() || !isItemCanEdit(item.get()) || !isUserEnableCheckIn()) return;
  LOG_INFO_LINE << kMethod << " ";
  JMMeetingSchedule* scheduler = host_.meetingScheduler();
  if (scheduler && scheduler->startAutoReleaseCalendarItem(item, series)) {
    // The item and the flag are stored together: onAutoReleaseCalendarItemReady gets just a result
    // number and needs both to choose the mail.
    _lastAutoReleaseItem = item;
    _isAutoReleaseRecurringItem = series;
  } else {
    LOG_INFO_LINE << kMethod << " Start release calendar item fail!";
  }
  // The alert goes away even if the scheduler refuses the release.
  host_.hideCheckInAlert();
}

void JRCheckInHelper::onAutoReleaseCalendarItemReady(int32_t result) {
  LOG_INFO_LINE << "-[JRCheckInHelper onAutoReleaseCalendarItemReady:] result = " << result;
  // Item and flag are taken and reset before the result is tested, so neither a failure nor a
  // second result can reuse them.
  Item released = std::move(_lastAutoReleaseItem);
  _lastAutoReleaseItem.reset();
  const bool series = _isAutoReleaseRecurringItem;
  _isAutoReleaseRecurringItem = false;
  if (result != 0 || !released) return;
  room::JRUsageTrackingHelper::sharedInstance()->LogReleaseRoomsWithoutCheckIn();
  // Chooses the mail: the series body after a series release, the occurrence body with its counts
  // for one event of a series that may be deleted, and the plain body otherwise.
  if (series) {
    // A released series affects more events than the one at hand, so the list is fetched again.
    if (JMCalendarUtilHelper* facade = host_.calendarUtilHelper()) facade->refreshCalendarList();
    sendReleaseMail(*released, kSeriesBodyKey, true, false);
  } else if (!isRecurring(released.get())) {
    sendReleaseMail(*released, kBodyKey, false, false);
  } else if (isSupportDeleteRecurringMeeting()) {
    sendReleaseMail(*released, kOccurrenceBodyKey, false, true);
  } else {
    sendReleaseMail(*released, kBodyKey, false, false);
  }
}

// ---- Mails ----

std::string JRCheckInHelper::helpCenterCheckInUrlPSO() {
  std::string url;
  if (Kit::CKitAppContext* context = Kit::GetAppContext()) context->ReadString(kHelpCenterKey, url, "ZeduzadChat");
  return url.empty() ? kHelpCenterDefault : url;
}

std::string JRCheckInHelper::checkInReleaseMailTitlePSO(const std::string& summary) {
  const std::string title = localized(kSeriesTitleKey, kSeriesTitleDefault);
  // With an empty title there is no placeholder to fill, and the series mail gets an empty
  // subject.
  if (title.empty()) return "";
  // The summary is text, never a format: it takes the title's one placeholder as it is.
  return fillTemplate(title, {{"%@", summary}});
}

// Collects the values, fills body and subject, and sends the mail to the event's creator. The body
// key also selects the English fallback and the name in the log, so a new kind of mail needs an
// entry in both selections.
void JRCheckInHelper::sendReleaseMail(const JMGoogleCalendarItemAdapter& item, const char* bodyKey, bool seriesTitle,
                                      bool withCurrentCount) {
  // Each of the three mails logs under its own name, so the log tells which one the creator got.
  const char* method =
      bodyKey == std::string(kSeriesBodyKey)       ? "-[JRCheckInHelper sendCalendarRecurringItemReleasedMailNotify:]"
      : bodyKey == std::string(kOccurrenceBodyKey) ? "-[JRCheckInHelper sendCalendarRecurringItemAbsentMailNotify:]"
                                                   : "-[JRCheckInHelper sendCalendarItemReleasedMailNotify:]";
  const std::string summary = item.getSummary().value_or("");
  LOG_INFO_LINE << method << " [item getSummary] = " << summary
                << ", [item getCreatorName] = " << item.getCreatorName().value_or("");
  JPPTUtilHelper* util = JPPTUtilHelper::sharedHelper();
  const std::string room = host_.roomAbbreviatedName().value_or("");
  const std::string creator = item.getCreatorEmail().value_or("");
  const std::string start = util->formattedStringOfMeetingDate(item.getStartDate());
  const std::string end = util->formattedStringOfMeetingDate(item.getEndDate());
  // An event without a summary gets a title made from the creator's address.
  const std::string title = !summary.empty() ? summary : util->getMeetingTitleWithCreatorEmail(creator);
  // Turning the constant into a string makes this compare the text of the keys and not their
  // pointers.
  const char* bodyDefault = bodyKey == std::string(kSeriesBodyKey)       ? kSeriesBodyDefault
                            : bodyKey == std::string(kOccurrenceBodyKey) ? kOccurrenceBodyDefault
                                                                         : kBodyDefault;
  // The release time is given in whole minutes, rounded down: 600 seconds gives "10", and so does
  // 659.
  std::vector<std::pair<std::string, std::string>> values = {
      {"{creator}", creator},
      {"{room}", room},
      {"{meeting_name}", title},
      {"{time_scope}", start + "-" + end},
      {"{release_time}", std::to_string(getUncheckInMeetingRetainTime() / 60)},
      {"{dova_help_center_checkin_url}", helpCenterCheckInUrlPSO()},
  };
  // For an occurrence the item is the copy kept by absentRecurringItem, so this number includes
  // the present absence.
  if (withCurrentCount) values.emplace_back("{current_count}", item.getAbsentRecurringMeetingTimes().value_or(""));
  // The plain body has no counts, so neither value is supplied for it.
  if (withCurrentCount || seriesTitle) {
    values.emplace_back("{total_count}", std::to_string(getCountForReleaseRecurringMeetings()));
  }
  const std::string body = fillTemplate(localized(bodyKey, bodyDefault), values);
  std::string subject = seriesTitle ? checkInReleaseMailTitlePSO(summary) : localized(kTitleKey, kTitleDefault);
  // The line breaks are removed after the filling, because the meeting's title can bring them in.
  subject = oneLine(fillTemplate(subject, {{"{meeting_name}", title}}));
  // The address comes from the calendar event, so it is tested before it is used as the recipient.
  // If it fails, no mail goes out, but the release itself stands.
  if (!isPlainAddress(creator)) {
    LOG_INFO_LINE << method << " no mail: the creator's address is not one address";
    return;
  }
  if (JPPTAppHelperAdapter* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance()) {
    facade->sendDovaEmail(creator, "", subject, body, {});
  }
}
