/*
 * Holds the room's copy of the calendar's events, answers questions about today's meetings from it
 * and raises the alerts that depend on time. A successful list result replaces calenderList_, and
 * a repeating timer runs three checks: the warnings ten minutes and one minute before the next
 * meeting, the quarter-hourly refresh, and the check-in handling of the meeting now running. Most
 * alerts fire when a tick lands in a window as wide as the ten-second tick, so the windows and the
 * timer period must be changed together. The last functions format dates and times for scheduling.
 */
#include "room/meetings/calendar_engine.h"

#include <chrono>
#include <utility>

#include "platform/commonkit/logging.h"
#include "platform/foundation/delayed_calls.h"
#include "platform/foundation/notification_center.h"
#include "room/core/adapters/meeting_helper_adapter.h"
#include "room/core/adapters/objects/google_calendar_item_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/core/util/time_texts.h"
#include "room/meetings/calendar_time.h"
#include "room/meetings/calendar_util_helper.h"
#include "room/meetings/check_in_helper.h"
#include "room/meetings/meeting_auto_launcher.h"
#include "room/meetings/meeting_status_helper.h"
#include "room/meetings/meetings_host.h"
#include "room/notifications/room_app_notifications.h"
#include "room/usage/usage_event_center.h"

namespace {

using namespace std::chrono_literals;

// These texts name the delayed calls that hide the two alerts. A name lets one kind be cancelled
// alone, while cleanup cancels whatever the engine still has waiting.
constexpr const char* kStopWarning = "stopShowingNextMeetingWarning";
constexpr const char* kHideCheckIn = "hideCheckInAlert";
// Every 90th tick of 10 s: 15 minutes.
constexpr int32_t kRefreshTicks = 90;
// The share-instruction state while the iPhone sharing instructions are displayed.
constexpr int32_t kIPhoneInstructionDisplayed = 2;

double nowSeconds() { return std::chrono::duration<double>(platform::clock().wallNow().time_since_epoch()).count(); }

double secondsOf(platform::WallTime t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }

platform::Duration fromSeconds(double seconds) {
  return std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(seconds));
}

// Compares the records, not the pointers, so newly built items with the same content count as
// unchanged. Order matters: the same records in another order are a different list.
bool sameRecords(const std::vector<JMCalendarEngine::Item>& a, const std::vector<JMCalendarEngine::Item>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Two empty slots match each other; an empty slot never matches a filled one, and neither case
    // may reach the dereference below.
    if (!a[i] || !b[i]) {
      if (a[i] != b[i]) return false;
      continue;
    }
    if (!(*a[i]->getCalendarItem() == *b[i]->getCalendarItem())) return false;
  }
  return true;
}

bool sameLists(const std::optional<std::vector<JMCalendarEngine::Item>>& a,
               const std::optional<std::vector<JMCalendarEngine::Item>>& b) {
  // A missing list equals only another missing list. Missing against empty is a change, although
  // the queries treat both as a day without meetings.
  if (!a || !b) return !a && !b;
  return sameRecords(*a, *b);
}

JRCheckInHelper* checkInOf(room::JRMeetingsHost& host) { return host.checkInHelper(); }

}  // namespace

JMCalendarEngine::JMCalendarEngine(room::JRMeetingsHost& host) : host_(host) {
  LOG_INFO_LINE << "[JMCalendarEngine init]";
  startIdleMessageProcessing();
  // Construction counts as the first refresh decision, so the first quarter hour can tell whether
  // a pushed refresh came after it.
  lastTimeRefreshCalendarList_ = nowSeconds();
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kNoti_Calendar_Account_Switch, [this](const platform::Notification&) { onCalendarAccountSwitch(); });
}

JMCalendarEngine::~JMCalendarEngine() { cleanup(); }

void JMCalendarEngine::cleanup() {
  // The destructor calls this again after an explicit cleanup; the flag lets the teardown run
  // once.
  if (std::exchange(cleanedUp_, true)) return;
  LOG_INFO_LINE << "[JMCalendarEngine cleanup]";
  // The delayed calls, the observer and the timer all call back through this object's address, so
  // each must be stopped before the object goes away.
  platform::DelayedCalls::shared().cancelPrevious(this);
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  stopIdleMessageProcessing();
  calenderList_.reset();
}

void JMCalendarEngine::startIdleMessageProcessing() {
  // A second timer running beside the first would double the tick count and bring the refresh
  // forward, so an earlier one is cancelled first.
  stopIdleMessageProcessing();
  LOG_INFO_LINE << "[JMCalendarEngine startIdleMessageProcessing]";
  timer_ = platform::mainQueue().scheduleRepeating(1s, 10s, 1s, [this] { processIdleMessages(); });
}

void JMCalendarEngine::stopIdleMessageProcessing() {
  LOG_INFO_LINE << "[JMCalendarEngine stopIdleMessageProcessing]";
  timer_.cancel();
}

void JMCalendarEngine::processIdleMessages() {
  checkNextMeetingInfo();
  checkRefreshCalendar();
  checkCurrentMeetingInfo();
}

// Positive for a date still to come and negative for one gone by; the check-in code negates it to
// get the seconds since a meeting began.
double JMCalendarEngine::secondsUntil(platform::WallTime date) { return secondsOf(date) - nowSeconds(); }

// ---- List and account events ----

void JMCalendarEngine::onListCalendarReady(bool success) {
  LOG_INFO_LINE << "[JMCalendarEngine onListCalendarReady], success = " << success;
  // A failed read keeps the former list, so the queries and alerts go on working with the last
  // known events.
  if (!success) return;
  std::optional<std::vector<Item>> items;
  if (JPMeetingHelperAdapter* meetings = JPPTAppInterfaceAdapter::sharedMeetingHelperInstance()) {
    items = meetings->getDovaCalendarEvents();
  }
  // The comparison has to come before the move, which overwrites the old list and empties the new
  // one.
  const bool changed = !sameLists(items, calenderList_);
  calenderList_ = std::move(items);
  // An unchanged list must not raise the check-in alert again. The check reads calenderList_, so
  // it runs after the new list is stored.
  if (changed) checkNewMeetingCheckInAlert();
  LOG_INFO_LINE << "[JMCalendarEngine onListCalendarReady], count = " << (calenderList_ ? calenderList_->size() : 0);
  host_.updateMeetingList();
}

void JMCalendarEngine::onLogoutFinished() {
  LOG_INFO_LINE << "[JMCalendarEngine onLogoutFinished]";
  calenderList_.reset();
}

void JMCalendarEngine::onCalendarAccountSwitch() {
  LOG_INFO_LINE << "[JMCalendarEngine onCalendarAccountSwitch]";
  updateCalendarType();
  // Events of the former account must not be compared with or shown for the new one. With the list
  // gone, any list read below counts as changed and goes through the check-in check.
  calenderList_.reset();
  host_.notifyListMeeting(true);
  onListCalendarReady(true);
}

// Google wins when the host reports both calendars, and 0 is passed on when it reports neither.
void JMCalendarEngine::updateCalendarType() {
  int32_t type = 0;
  if (host_.dovaHasGoogleCalendar()) {
    type = 1;
  } else if (host_.dovaHasOutlookCalendar()) {
    type = 3;
  }
  LOG_INFO_LINE << "[JMCalendarEngine updateCalendarType], loginType = " << type;
  if (JMCalendarUtilHelper* facade = host_.calendarUtilHelper()) facade->setCalendarType(type);
}

// ---- Queries ----

platform::WallTime JMCalendarEngine::getFirstSecondOfToday() const {
  const int64_t now = static_cast<int64_t>(nowSeconds());
  return platform::wallTimeFromSeconds(room::meetings::startOfRoomDay(now));
}

bool JMCalendarEngine::isThisTodaysMeeting(const JMGoogleCalendarItemAdapter* item) const {
  if (!item) return false;
  const auto start = item->getStartDate();
  if (!start) return false;
  const platform::WallTime midnight = getFirstSecondOfToday();
  // Both ends are included, so a meeting starting exactly 86400 seconds after midnight still
  // counts as today's. An item without a start date was turned away above, so callers may read the
  // start of an item that passes.
  return midnight <= *start && *start <= midnight + std::chrono::seconds(86400);
}

// A false answer also guarantees that calenderList_ is present, which the queries below rely on
// when they dereference it.
bool JMCalendarEngine::hasTodayNoMeetings() const {
  if (!calenderList_ || calenderList_->empty()) return true;
  for (const auto& item : *calenderList_) {
    if (isThisTodaysMeeting(item.get())) return false;
  }
  return true;
}

// Gives the first match in list order. Nothing here sorts, so it is the earliest meeting only when
// the list is in order of start time.
JMCalendarEngine::Item JMCalendarEngine::getTodaysNextMeetingItem() const {
  if (hasTodayNoMeetings()) return nullptr;
  const platform::WallTime now = platform::clock().wallNow();
  for (const auto& item : *calenderList_) {
    if (!isThisTodaysMeeting(item.get())) continue;
    if (now <= *item->getStartDate()) return item;
  }
  return nullptr;
}

JMCalendarEngine::Item JMCalendarEngine::getCurrentMeetingItem() const {
  if (hasTodayNoMeetings()) return nullptr;
  const platform::WallTime now = platform::clock().wallNow();
  for (const auto& item : *calenderList_) {
    if (!isThisTodaysMeeting(item.get())) continue;
    const auto end = item->getEndDate();
    // The start is exclusive and the end inclusive. A meeting from 10:00 to 11:00 is still the
    // next one at exactly 10:00, the current one just after that, and remains so until exactly
    // 11:00. Without an end date an item is never current.
    if (*item->getStartDate() < now && end && now <= *end) return item;
  }
  return nullptr;
}

std::vector<JMCalendarEngine::Item> JMCalendarEngine::getTodayMeetings() const {
  std::vector<Item> out;
  if (hasTodayNoMeetings()) return out;
  for (const auto& item : *calenderList_) {
    if (isThisTodaysMeeting(item.get())) out.push_back(item);
  }
  return out;
}

// Keeps the meetings still to come as well as the running one; an item without an end date is left
// out, since it cannot be shown to be unfinished.
std::vector<JMCalendarEngine::Item> JMCalendarEngine::getTodayMeetingsNotFinishedYet() const {
  std::vector<Item> out;
  const platform::WallTime now = platform::clock().wallNow();
  for (const auto& item : getTodayMeetings()) {
    const auto end = item->getEndDate();
    if (end && now <= *end) out.push_back(item);
  }
  return out;
}

bool JMCalendarEngine::hasNoMeetingInUpcomingMinutes(int32_t minutes) const {
  LOG_INFO_LINE << "[JMCalendarEngine hasNoMeetingInUpcomingMinutes], minutes = " << minutes;
  Item next = getTodaysNextMeetingItem();
  if (!next) return true;
  // In 64 bits: a large number of minutes cannot wrap round.
  const int64_t seconds = static_cast<int64_t>(secondsUntil(*next->getStartDate()));
  LOG_INFO_LINE << "[JMCalendarEngine hasNoMeetingInUpcomingMinutes], startTime = " << next->getStartTime().value_or("")
                << ", timeInterval = " << seconds;
  // The comparison is strict and the fraction of a second is already cut off: for 30 minutes, a
  // meeting 1800.9 seconds away gives 1800 < 1800, so it counts as within the time, while one 1801
  // seconds away does not.
  return static_cast<int64_t>(minutes) * 60 < seconds;
}

bool JMCalendarEngine::isThisInstantMeeting(const JMGoogleCalendarItemAdapter* item) {
  return item && item->getSummary().value_or("") == kJMCalendarEngineInstantTopic;
}

bool JMCalendarEngine::isThisLocalShareMeeting(const JMGoogleCalendarItemAdapter* item) {
  return item && item->getSummary().value_or("") == kJMCalendarEngineLocalShareTopic;
}

// Name, start and end must all match exactly. Both dates are known to be set here, so an item
// lacking either can never match.
JMCalendarEngine::Item JMCalendarEngine::getCalendarItemWithMeetingName(
    const std::string& name, const std::string& meetingNumber, const std::optional<platform::WallTime>& startDate,
    const std::optional<platform::WallTime>& endDate) const {
  if (name.empty() || !startDate || !endDate || !calenderList_) return nullptr;
  for (const auto& item : *calenderList_) {
    if (item->getSummary().value_or("") != name || item->getStartDate() != startDate || item->getEndDate() != endDate) {
      continue;
    }
    // Without a number the first match by name and times is enough. With one, an item whose number
    // and personal link both differ is passed over and the search goes on.
    if (meetingNumber.empty()) return item;
    if (item->getMeetingNumber() == meetingNumber || item->getPersonalLink().value_or("") == meetingNumber) {
      return item;
    }
  }
  return nullptr;
}

// The caller's number may be either the meeting number or the personal link; the exact start and
// end tell apart events that share it.
JMCalendarEngine::Item JMCalendarEngine::getCalendarItemWithMeetingNumber(
    const std::string& meetingNumber, const std::optional<platform::WallTime>& startDate,
    const std::optional<platform::WallTime>& endDate) const {
  if (meetingNumber.empty() || !startDate || !endDate || !calenderList_) return nullptr;
  for (const auto& item : *calenderList_) {
    const bool sameMeeting =
        item->getMeetingNumber() == meetingNumber || item->getPersonalLink().value_or("") == meetingNumber;
    if (sameMeeting && item->getStartDate() == startDate && item->getEndDate() == endDate) return item;
  }
  return nullptr;
}

// ---- Alerts ----

void JMCalendarEngine::stopShowingNextMeetingWarning() {
  LOG_INFO_LINE << "[JMCalendarEngine stopShowingNextMeetingWarning]";
  host_.hideUpcomingMeetingTime();
}

void JMCalendarEngine::hideCheckInAlert() {
  LOG_INFO_LINE << "[JMCalendarEngine hideCheckInAlert]";
  host_.hideCheckInAlert();
}

// Warns of the next meeting only while the room is occupied by something else: sharing
// instructions, a phone call, AirPlay or a meeting. A missing profile or launcher counts as not
// forbidding the warning.
void JMCalendarEngine::checkNextMeetingInfo() {
  JPUserProfileAdapter* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
  if (profile && profile->isDisableUpcomingMeetingAlert()) return;
  // The automatic start shows alerts of its own.
  JRMeetingAutoLauncher* launcher = host_.meetingAutoLauncher();
  if (launcher && launcher->isAutoStartMeetingEnabled()) return;
  Item next = getTodaysNextMeetingItem();
  if (!next) return;
  const JRMeetingStatusHelper* status = host_.meetingStatusHelper();
  const bool meetingInProgress = status && status->isMeetingInProgress();
  const bool busy = host_.shareInstructionState() == kIPhoneInstructionDisplayed || host_.isInSIPCall() ||
                    host_.isAirPlayClientConnected() || meetingInProgress;
  if (!busy) return;
  // When the room is already in the meeting that comes next, a warning about it would be
  // pointless.
  if (meetingInProgress && host_.isCalendarMeetItemSameAsCurrentMeeting(next.get())) return;
  checkFirstAlert4NextMeeting(next);
  checkLastAlert4nextMeeting(next);
}

void JMCalendarEngine::showUpcomingAlert(const Item& next, int32_t minutes, int64_t seconds) {
  LOG_INFO_LINE << "[JMCalendarEngine showUpcomingAlert], timeInterval = " << seconds;
  host_.showUpcomingMeetingTime(minutes);
  auto& delayed = platform::DelayedCalls::shared();
  // Without this, the hiding call left from an earlier warning could take the new one down before
  // its 15 seconds are over.
  delayed.cancelPrevious(this, kStopWarning);
  delayed.perform(this, kStopWarning, 15s, [this] { stopShowingNextMeetingWarning(); });
  if (auto* center = room::JRUsageEventCenter::shareInstance()) {
    center->transpondMeetingAlertEvent(next->getMeetingNumber(), next->getStartTime().value_or(""), true);
  }
}

void JMCalendarEngine::checkFirstAlert4NextMeeting(const Item& next) {
  const int64_t seconds = static_cast<int64_t>(secondsUntil(*next->getStartDate()));
  // Cutting off the fraction makes this the span from 600 up to but not including 610 seconds, one
  // tick wide. A tick at 604.7 seconds gives 604 and warns; the next, at about 594.7, does not.
  if (seconds >= 600 && seconds <= 609 && !isThisInstantMeeting(next.get())) showUpcomingAlert(next, 10, seconds);
}

void JMCalendarEngine::checkLastAlert4nextMeeting(const Item& next) {
  const bool instant = isThisInstantMeeting(next.get());
  LOG_INFO_LINE << "[JMCalendarEngine checkLastAlert4nextMeeting:], isInstantMeeting = " << instant;
  const int64_t seconds = static_cast<int64_t>(secondsUntil(*next->getStartDate()));
  // The same one-tick span a minute before the start: 60 up to but not including 70 seconds.
  if (seconds >= 60 && seconds <= 69 && !instant) showUpcomingAlert(next, 1, seconds);
}

// ---- Periodic refresh ----

void JMCalendarEngine::checkRefreshCalendar() {
  // The count is taken before it is raised, so calls 1 to 89 see 0 to 88 and leave, and the 90th
  // sees 89 and goes on.
  const int32_t taken = refreshTicks_++;
  if (taken < kRefreshTicks - 1) return;
  refreshTicks_ = 0;
  LOG_INFO_LINE << "[JMCalendarEngine checkRefreshCalendar]";
  JMCalendarUtilHelper* facade = host_.calendarUtilHelper();
  const double pageEvent = facade ? facade->lastTimePageEventRefreshCalendarList() : 0;
  // A refresh that a calendar event pushed from the web portal made after the last decision counts.
  if (lastTimeRefreshCalendarList_ >= pageEvent && facade) facade->refreshCalendarList();
  // Set even when the refresh was skipped, so a pushed refresh replaces just one periodic one.
  // With the last decision at 1000 and a push at 1500, the tick at 1900 skips and stores 1900; the
  // following round finds 1900 >= 1500 and refreshes.
  lastTimeRefreshCalendarList_ = nowSeconds();
}

// ---- The meeting running in the calendar now ----

void JMCalendarEngine::checkCurrentMeetingInfo() {
  JRCheckInHelper* checkIn = checkInOf(host_);
  if (!checkIn || !checkIn->isUserEnableCheckIn()) return;
  Item current = getCurrentMeetingItem();
  // Only the presence of a check-in status is tested, not its text: an item that has one needs
  // neither an alert nor a release.
  if (!current || current->getCheckInStatus()) return;
  // The room is already in this meeting, so its booking must not be given up for want of a
  // check-in.
  if (host_.isCalendarMeetItemSameAsCurrentMeeting(current.get())) return;
  checkShouldShowCheckInAlert(current);
  checkShouldAutoCheckInCurrentMeeting(current);
  checkShouldReleaseCurrentMeeting(current);
}

void JMCalendarEngine::checkShouldShowCheckInAlert(const Item& current) {
  JRCheckInHelper* checkIn = checkInOf(host_);
  if (!checkIn) return;
  const double elapsed = -secondsUntil(*current->getStartDate());
  const double release = checkIn->getUncheckInMeetingRetainTime();
  // Opens one minute before the release time and stays open for one tick. With a release time of
  // 600 seconds, a tick 543 seconds into the meeting shows the alert, and the one at 553 does not
  // repeat it.
  if (release - 60 <= elapsed && elapsed < release - 50) {
    LOG_INFO_LINE << "-[JMCalendarEngine checkShouldShowCheckInAlert:] Show Check In Alert:"
                  << current->getSummary().value_or("");
    host_.showCheckInAlert();
    platform::DelayedCalls::shared().perform(this, kHideCheckIn, 59s, [this] { hideCheckInAlert(); });
  }
}

void JMCalendarEngine::checkShouldAutoCheckInCurrentMeeting(const Item& current) {
  JRCheckInHelper* checkIn = checkInOf(host_);
  if (!checkIn) return;
  const double elapsed = -secondsUntil(*current->getStartDate());
  const double release = checkIn->getUncheckInMeetingRetainTime();
  // Tried in the first ten seconds after the release time, so normally by a single tick: for 600
  // seconds, from 600 up to but not including 610.
  if (release <= elapsed && elapsed < release + 10) checkIn->checkInCalendarIfTheRoomIsUsed(current);
}

void JMCalendarEngine::checkShouldReleaseCurrentMeeting(const Item& current) {
  JRCheckInHelper* checkIn = checkInOf(host_);
  const auto start = current->getStartDate();
  if (!checkIn || !start) return;
  const double elapsed = -secondsUntil(*start);
  const double release = checkIn->getUncheckInMeetingRetainTime();
  if (release <= elapsed && elapsed < release + 10) {
    logReleasedItem(*current);
    checkIn->absentCalendarItem(current);
  }
}

// Records the booking's details just before it is given up. Missing texts and dates appear as
// (null), and lists appear only as their sizes.
void JMCalendarEngine::logReleasedItem(const JMGoogleCalendarItemAdapter& item) const {
  auto text = [](const std::optional<std::string>& t) { return t.value_or("(null)"); };
  auto date = [](const std::optional<platform::WallTime>& d) {
    return d ? room::util::machineDateText(*d, platform::clock().timeZone()) : std::string("(null)");
  };
  LOG_INFO_LINE << "[JMCalendarEngine checkShouldReleaseCurrentMeeting:], [currentMeeting getSummary] = "
                << text(item.getSummary()) << ", [currentMeeting getMeetingNumber] = " << item.getMeetingNumber()
                << ", [currentMeeting getCreatorName] = " << text(item.getCreatorName())
                << ", [currentMeeting getCreatorEmail] = " << text(item.getCreatorEmail())
                << ", [currentMeeting getStartTime] = " << text(item.getStartTime())
                << ", [currentMeeting getEndTime] = " << text(item.getEndTime())
                << ", [[currentMeeting getStartDate] description] = " << date(item.getStartDate())
                << ", [[currentMeeting getEndDate] description] = " << date(item.getEndDate())
                << ", [currentMeeting getEventID] = " << text(item.getEventID())
                << ", [currentMeeting getEventChangeKey] = " << text(item.getEventChangeKey())
                << ", [currentMeeting getScheduledFromFlag] = " << item.getScheduledFromFlag()
                << ", [currentMeeting isPrivateMeeting] = " << item.isPrivateMeeting()
                << ", [currentMeeting getCheckInStatus] = " << text(item.getCheckInStatus())
                << ", [currentMeeting getAccessRole] = " << text(item.getAccessRole())
                << ", [[currentMeeting getEffeciveRights] count] = "
                << item.getEffeciveRights().value_or(std::vector<std::string>{}).size()
                << ", (int)[currentMeeting getThirdPartyMeetingServiceProvider] = "
                << item.getThirdPartyMeetingServiceProvider()
                << ", [currentMeeting getThirdPartyMeetingNumber] = " << item.getThirdPartyMeetingNumber()
                << ", [[currentMeeting getThirdPartygetMeetingDialNumbers] count] = "
                << item.getThirdPartygetMeetingDialNumbers().value_or(std::vector<std::string>{}).size()
                << ", [currentMeeting getPersonalLink] = " << text(item.getPersonalLink())
                << ", [currentMeeting getAbsentRecurringMeetingTimes] = "
                << text(item.getAbsentRecurringMeetingTimes());
}

// Covers a meeting that arrives or changes when its last minute before release has already begun,
// where the ten-second window of the periodic check may have passed.
void JMCalendarEngine::checkNewMeetingCheckInAlert() {
  LOG_INFO_LINE << "[JMCalendarEngine checkNewMeetingCheckInAlert]";
  JRCheckInHelper* checkIn = checkInOf(host_);
  if (!checkIn || !checkIn->isUserEnableCheckIn()) return;
  if (!calenderList_ || calenderList_->empty()) return;
  const platform::WallTime now = platform::clock().wallNow();
  // The loop walks a copy, so a change to calenderList_ during the calls below cannot invalidate
  // the iteration or the current item.
  const std::vector<Item> items = *calenderList_;
  for (const auto& item : items) {
    if (!isThisTodaysMeeting(item.get())) continue;
    const auto start = item->getStartDate();
    const auto end = item->getEndDate();
    if (!(*start < now && end && now <= *end)) continue;
    const double elapsed = -secondsUntil(*start);
    const double release = checkIn->getUncheckInMeetingRetainTime();
    LOG_INFO_LINE << "[JMCalendarEngine checkNewMeetingCheckInAlert], interval = " << static_cast<int64_t>(elapsed);
    // Accepts the whole last minute, both ends included: with a release time of 600 seconds, from
    // 540 to 600 seconds after the start.
    if (elapsed <= release && !item->getCheckInStatus() && elapsed >= release - 60) {
      LOG_INFO_LINE << "-[JMCalendarEngine checkNewMeetingCheckInAlert] Show Check In Alert:"
                    << item->getSummary().value_or("");
      host_.showCheckInAlert();
      // Hides the alert one second before the release time. At 570 of 600 seconds that is 29
      // seconds from now; at 599.5 the result is -0.5, which becomes 0 so that it hides at once.
      const double delay = release - elapsed - 1;
      platform::DelayedCalls::shared().perform(this, kHideCheckIn, fromSeconds(delay > 0 ? delay : 0),
                                               [this] { hideCheckInAlert(); });
      // One alert is enough even when several meetings overlap, so the first match ends the
      // search.
      return;
    }
  }
}

// ---- Date texts ----

namespace room::meetings {

namespace {
std::string zone() { return platform::clock().timeZone(); }
}  // namespace

// Compares calendar days in the clock's time zone, not the time between the two: 23:59 and 00:01
// are two minutes apart but fall on different days.
bool sameDayWith(platform::WallTime date, platform::WallTime other) {
  return room::util::formatDate(date, "yyyy-MM-dd", "", zone()) ==
         room::util::formatDate(other, "yyyy-MM-dd", "", zone());
}

// Twelve-hour time without a leading zero, followed by the zone, which begins like 9:05AM.
std::string scheduleMeetingTimeString(platform::WallTime date) {
  return room::util::formatDate(date, "h:mma z", "", zone());
}

// Month and day carry no leading zeros, as in 2024-3-5, so these texts do not sort by date and do
// not match the padded form used in sameDayWith.
std::string scheduleMeetingDateString(platform::WallTime date) {
  return room::util::formatDate(date, "yyyy-M-d", "", zone());
}

// The flag passed to formatRoomDateStyle is the only difference between this and the next
// function: true asks for the date, false for the time.
std::string scheduleMeetingDateLocalString(platform::WallTime date) { return formatRoomDateStyle(date, true); }

std::string scheduleMeetingTimeLocalString(platform::WallTime date) { return formatRoomDateStyle(date, false); }

}  // namespace room::meetings
