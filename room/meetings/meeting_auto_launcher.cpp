/*
 * Compares the clock with today's bookings on each timer tick and from that starts the next
 * meeting, ends the running one or shows a warning beforehand. The two profile options decide
 * whether the object listens to the timer at all; a tick tries the start first, then the alerts,
 * then the end. Lists of meetings already started, ended or announced keep later ticks from
 * repeating an action. Replacing a running meeting takes several ticks: the room leaves,
 * cachedMeetingForAutoStart_ holds further starts back, and the conference notification releases
 * them. Controllers report their own starts so that the same booking is not started twice.
 */
#include "room/meetings/meeting_auto_launcher.h"

#include <chrono>

#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/delayed_calls.h"
#include "platform/foundation/notification_center.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/core/adapters/objects/google_calendar_item_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/core/util/time_texts.h"
#include "room/meetings/calendar_engine.h"
#include "room/meetings/calendar_util_helper.h"
#include "room/meetings/check_in_helper.h"
#include "room/meetings/meeting_status_helper.h"
#include "room/meetings/meetings_host.h"
#include "room/notifications/conference_notifications.h"
#include "room/usage/usage_tracking_helper.h"

namespace {

using namespace std::chrono_literals;

// Names the pending hide call, so that a new banner can cancel the hide left by the one before it.
constexpr const char* kStopEndWarning = "stopShowingEndMeetingWarning";
constexpr int32_t kNoTimeLimit = 65535;
constexpr int32_t kIPhoneInstructionDisplayed = 2;

// Callers test the result for null, and a missing profile counts as an option that is off.
JPUserProfileAdapter* profile() { return JPPTAppInterfaceAdapter::sharedUserProfileInstance(); }

// Positive before the date and negative after it, with fractions kept: a start 90 seconds ahead
// gives 90.0, one 30 seconds past gives -30.0. The time windows below rely on this sign.
double secondsUntil(platform::WallTime date) {
  return std::chrono::duration<double>(date - platform::clock().wallNow()).count();
}

std::string localized(const char* key) { return JPBundleHelper::sharedInstance()->localizedString(key, key); }

}  // namespace

JRMeetingAutoLauncher::JRMeetingAutoLauncher(room::JRMeetingsHost& host) : host_(host) {
  LOG_INFO_LINE << "[JRMeetingAutoLauncher init]";
  // The handler captures this, so the observer must be removed before the object goes; the
  // destructor and cleanup both do so.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kNoti_ConferenceUIDidCreate, [this](const platform::Notification&) { onConfInstanceDidCreated(); });
}

JRMeetingAutoLauncher::~JRMeetingAutoLauncher() {
  // The timer, the notification center and the delayed calls each hold a way back to this object,
  // and all three must be cut here.
  if (_isTimerStarted) JRSecondBasedTimerHelper::sharedInstance()->removeSink(this);
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  platform::DelayedCalls::shared().cancelPrevious(this);
}

// The observer is added in the constructor and nowhere else, so after cleanup the conference
// notification no longer reaches this object.
void JRMeetingAutoLauncher::cleanup() {
  LOG_INFO_LINE << "[JRMeetingAutoLauncher cleanup]";
  stopChecking();
  autoStartedMeetings_.clear();
  autoEndedMeetings_.clear();
  firstAlertMeetings_.clear();
  lastAlertMeetings_.clear();
  nextMeetingForAutoStart_.reset();
  cachedMeetingForAutoStart_.reset();
  latestFreeEndAlertMeetingInfo_.reset();
  lastFreeMeetingEndRemainSeconds_ = 0;
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  platform::DelayedCalls::shared().cancelPrevious(this);
}

void JRMeetingAutoLauncher::stopChecking() {
  // With both options off, onTimerFired returns at once, so a tick that still arrives does
  // nothing.
  autoStartScheduledMeeting_ = false;
  autoEndScheduledMeeting_ = false;
  unregisterSink();
}

// ---- Options and the tick source ----

void JRMeetingAutoLauncher::onDovaBoxLoginFinshed() { onAutoLaunchConfigurationUpdated(); }

void JRMeetingAutoLauncher::onUserOptionUpdated() { onAutoLaunchConfigurationUpdated(); }

void JRMeetingAutoLauncher::onDovaBoxLogoutFinshed() {
  stopChecking();
  host_.handleAutoStartMeetingAlert(0, "", "", 0);
}

void JRMeetingAutoLauncher::onControllerConnected() {
  LOG_INFO_LINE << "[JRMeetingAutoLauncher onControllerConnected], supportsAutoStartEndMeeting = "
                << isControllerSupportAutoStartEndMeeting()
                << ", autoStartScheduledMeeting = " << autoStartScheduledMeeting_;
  // The controller shows its own prompt.
  if (isControllerSupportAutoStartEndMeeting() && autoStartScheduledMeeting_)
    host_.handleAutoStartMeetingAlert(0, "", "", 0);
}

void JRMeetingAutoLauncher::onAutoLaunchConfigurationUpdated() {
  constexpr const char* kMethod = "-[JRMeetingAutoLauncher onAutoLaunchConfigurationUpdated]";
  LOG_INFO_LINE << kMethod << " autoStartScheduledMeeting = " << autoStartScheduledMeeting_
                << ", autoEndScheduledMeeting = " << autoEndScheduledMeeting_;
  // The old values are kept because just a change from on to off clears what is on display. If
  // automatic start goes off while automatic end stays on, the start alert is taken down and the
  // timer keeps running.
  const bool startWasOn = autoStartScheduledMeeting_;
  const bool endWasOn = autoEndScheduledMeeting_;
  autoStartScheduledMeeting_ = profile() && profile()->isEnableAutoStartScheduleMeet();
  autoEndScheduledMeeting_ = profile() && profile()->isEnableAutoEndScheduleMeet();
  if (startWasOn && !autoStartScheduledMeeting_) {
    if (isControllerSupportAutoStartEndMeeting()) {
      // A supporting controller shows the prompt itself, so it is told 0 minutes; otherwise the
      // room hides its own alert.
      host_.updateAutoStartRemainingMinutes(0);
    } else {
      hideAutoStartAlert();
    }
  }
  if (endWasOn && !autoEndScheduledMeeting_) stopShowingEndMeetingWarning();
  LOG_INFO_LINE << kMethod << " new value, autoStartScheduledMeeting = " << autoStartScheduledMeeting_
                << ", autoEndScheduledMeeting = " << autoEndScheduledMeeting_;
  rescheduleTimer();
}

void JRMeetingAutoLauncher::registerSink() {
  LOG_INFO_LINE << "[JRMeetingAutoLauncher registerSink], _isTimerStarted = " << _isTimerStarted;
  // Options can be updated many times in a row; the flag keeps the sink from being added twice,
  // and unregisterSink mirrors it.
  if (_isTimerStarted) return;
  _isTimerStarted = true;
  JRSecondBasedTimerHelper::sharedInstance()->addSink(this);
}

void JRMeetingAutoLauncher::unregisterSink() {
  LOG_INFO_LINE << "[JRMeetingAutoLauncher unregisterSink]";
  if (!_isTimerStarted) return;
  _isTimerStarted = false;
  JRSecondBasedTimerHelper::sharedInstance()->removeSink(this);
}

void JRMeetingAutoLauncher::rescheduleTimer() {
  LOG_INFO_LINE << "[JRMeetingAutoLauncher rescheduleTimer]";
  // One timer sink serves both options, so it stays as long as either is on.
  if (autoStartScheduledMeeting_ || autoEndScheduledMeeting_) {
    registerSink();
  } else {
    unregisterSink();
  }
}

bool JRMeetingAutoLauncher::isControllerSupportAutoStartEndMeeting() const {
  return host_.hasControllerConnected() && host_.supportsAutoStartEndMeeting();
}

void JRMeetingAutoLauncher::onMeetingListUpdated() {
  LOG_INFO_LINE << "[JRMeetingAutoLauncher onMeetingListUpdated]";
  // Keeps the next meeting current between ticks for willThisMeetingBeAutoStarted and the
  // controller calls; a tick with automatic start on works it out again.
  nextMeetingForAutoStart_ = getNextMeetingForAutoStart();
}

// ---- Meetings ----

bool JRMeetingAutoLauncher::contains(const std::vector<Item>& list, const Item& item) {
  // Meetings are compared by content, so a booking stays known when a refreshed list brings a
  // different object for it. The search runs from the end, where the latest entries are appended.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (isSameMeeting(it->get(), item.get())) return true;
  }
  return false;
}

// Two null pointers count as the same meeting, one null does not. The title is not compared, but
// the times are: a booking moved from 9:00 to 9:30 is a different meeting and can be announced and
// started again.
bool JRMeetingAutoLauncher::isSameMeeting(const JMGoogleCalendarItemAdapter* a, const JMGoogleCalendarItemAdapter* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  if (b->getMeetingNumber() != a->getMeetingNumber()) return false;
  if (a->getThirdPartyMeetingServiceProvider() != b->getThirdPartyMeetingServiceProvider()) return false;
  if (b->getThirdPartyMeetingNumber() != a->getThirdPartyMeetingNumber()) return false;
  const auto bStart = b->getStartDate();
  const auto bEnd = b->getEndDate();
  // Both dates must be present: two separate objects without a start date do not match, even if
  // all else is equal.
  if (!bStart || bStart != a->getStartDate() || !bEnd || bEnd != a->getEndDate()) return false;
  return a->getPersonalLink() == b->getPersonalLink();
}

void JRMeetingAutoLauncher::rememberStarted(const Item& item) {
  const platform::WallTime now = platform::clock().wallNow();
  // Entries whose end has passed are dropped, as the search for the next meeting covers just
  // meetings not finished yet. This keeps the list short without a separate clean-up.
  std::erase_if(autoStartedMeetings_, [&](const Item& i) {
    const auto end = i->getEndDate();
    return !end || !(*end > now);
  });
  autoStartedMeetings_.push_back(item);
}

// Unlike rememberStarted, this keeps meetings that have already ended today. autoEndedMeetings_
// needs that, because getOngoingScheduledMeeting can still return a booking for a minute after its
// end.
void JRMeetingAutoLauncher::rememberForToday(std::vector<Item>& list, const Item& item) {
  JMCalendarUtilHelper* facade = host_.calendarUtilHelper();
  JMCalendarEngine* engine = facade ? facade->calendarEngine() : nullptr;
  if (engine) {
    const platform::WallTime startOfDay = engine->getFirstSecondOfToday();
    // A meeting that ended at 17:00 yesterday is dropped by the first call today; one that runs
    // past midnight stays. Without an engine there is no start of day, and the item is added
    // without pruning.
    std::erase_if(list, [&](const Item& i) {
      const auto end = i->getEndDate();
      return !end || !(*end > startOfDay);
    });
  }
  list.push_back(item);
}

bool JRMeetingAutoLauncher::needAutoStartThisMeeting(const Item& item) const {
  if (!item) return false;
  // One way to join is enough: a meeting number, a personal link or a third-party number. A link
  // counts here by being present, even if empty; autoStartDovaMeeting tests for empty text later.
  const bool joinable = isMeetingNumberValid(item->getMeetingNumber()) || item->getPersonalLink() ||
                        isMeetingNumberValid(item->getThirdPartyMeetingNumber());
  if (!joinable || !item->getStartDate() || !item->getEndDate()) return false;
  if (contains(autoStartedMeetings_, item)) return false;
  // The room books instant and share-now meetings for itself as it starts them: their bookings are
  // never meetings to start again.
  return !JMCalendarEngine::isThisInstantMeeting(item.get()) && !JMCalendarEngine::isThisLocalShareMeeting(item.get());
}

// The first match in the engine's order wins, so that order decides which of two overlapping
// bookings is next. Null means no engine or nothing left to start.
JRMeetingAutoLauncher::Item JRMeetingAutoLauncher::getNextMeetingForAutoStart() const {
  JMCalendarUtilHelper* facade = host_.calendarUtilHelper();
  JMCalendarEngine* engine = facade ? facade->calendarEngine() : nullptr;
  if (!engine) return nullptr;
  for (const auto& item : engine->getTodayMeetingsNotFinishedYet()) {
    if (needAutoStartThisMeeting(item)) return item;
  }
  return nullptr;
}

// Without a status helper the room counts as not being in a meeting; isMeetingInProgress follows
// the same rule.
bool JRMeetingAutoLauncher::isEnteringOrEnteredMeeting() const {
  const JRMeetingStatusHelper* status = host_.meetingStatusHelper();
  return status && status->isEnteringOrEnteredMeeting();
}

bool JRMeetingAutoLauncher::isMeetingInProgress() const {
  const JRMeetingStatusHelper* status = host_.meetingStatusHelper();
  return status && status->isMeetingInProgress();
}

// The match is by title text against the next meeting alone, so another booking with the same
// title gives the same answer. A start 300 seconds ahead gives true; at 600 seconds or once the
// start is reached it gives false.
bool JRMeetingAutoLauncher::willThisMeetingBeAutoStarted(const std::string& title) const {
  if (!autoStartScheduledMeeting_ || !nextMeetingForAutoStart_) return false;
  const auto start = nextMeetingForAutoStart_->getStartDate();
  if (!start || title != nextMeetingForAutoStart_->getSummary().value_or("")) return false;
  const double t = secondsUntil(*start);
  return 0 < t && t < 600;
}

// ---- One tick ----

void JRMeetingAutoLauncher::onTimerFired(int64_t) {
  if (!autoStartScheduledMeeting_ && !autoEndScheduledMeeting_) return;
  if (autoStartScheduledMeeting_) {
    // True also comes back when autoStartNextMeeting merely waits, for example while the room
    // leaves a meeting. Alerts and the automatic end are then skipped for this tick.
    if (checkMeetingForAutoStart()) return;
    alertAutoStartMeeting();
  }
  Item ongoing = getOngoingScheduledMeeting();
  if (ongoing && autoEndScheduledMeeting_) {
    // The end warning is tried just when this tick has not ended the meeting.
    if (!checkMeetingForAutoEnd(ongoing)) alertAutoEndMeeting(ongoing);
  }
}

bool JRMeetingAutoLauncher::checkMeetingForAutoStart() {
  // The meeting the room is in may be a booking itself (a person or a controller started it, or the
  // service booked the room for the meeting it is in): it has started and is not a next meeting to
  // leave the running one for.
  if (Item ongoing = getOngoingScheduledMeeting(); ongoing && !contains(autoStartedMeetings_, ongoing)) {
    LOG_INFO_LINE << "-[JRMeetingAutoLauncher checkMeetingForAutoStart] the meeting in progress is the booking of "
                  << ongoing->getSummary().value_or("") << ", taken as started";
    rememberStarted(ongoing);
  }
  // Worked out after the running booking is marked as started; in the other order that booking
  // could be picked as next and the room would leave it to start it again.
  nextMeetingForAutoStart_ = getNextMeetingForAutoStart();
  if (!nextMeetingForAutoStart_) return false;
  const auto start = nextMeetingForAutoStart_->getStartDate();
  if (!start || !nextMeetingForAutoStart_->getEndDate()) return false;
  // For a 10:00 start, a tick at 10:00:01 gives -1 and starts the meeting, while exactly 10:00:00
  // gives 0 and waits for the next tick. From 10:10:00 on, at -600, the start is given up.
  const double t = secondsUntil(*start);
  // Started less than 10 minutes ago.
  if (-600 < t && t < 0) {
    autoStartNextMeeting();
    return true;
  }
  return false;
}

// Works across ticks when the room is busy. The first call leaves the running meeting and caches
// the next one; later calls stop at the cache test until onConfInstanceDidCreated clears it; the
// call after that finds no meeting running and starts the next one.
void JRMeetingAutoLauncher::autoStartNextMeeting() {
  constexpr const char* kMethod = "-[JRMeetingAutoLauncher autoStartNextMeeting]";
  const JRMeetingStatusHelper* status = host_.meetingStatusHelper();
  if (status && status->isEnteringMeeting()) {
    LOG_INFO_LINE << kMethod << " entering meeting";
    return;
  }
  // An empty cache gives false and lets the call go on. A cached meeting that still qualifies
  // means a departure is under way, so nothing is started yet.
  if (needAutoStartThisMeeting(cachedMeetingForAutoStart_)) {
    LOG_INFO_LINE << kMethod << " don't need start this meeting";
    return;
  }
  if (isMeetingInProgress()) {
    LOG_INFO_LINE << kMethod << " meeting in progress, stop it firstly";
    if (Item ongoing = getOngoingScheduledMeeting()) {
      LOG_INFO_LINE << kMethod << " ongoing meeting is a schedule meeting";
      // Marked as ended so that checkMeetingForAutoEnd does not leave it a second time if a later
      // tick still finds it running.
      rememberForToday(autoEndedMeetings_, ongoing);
    }
    host_.leaveMeeting(true);
    cachedMeetingForAutoStart_ = nextMeetingForAutoStart_;
    return;
  }
  cachedMeetingForAutoStart_.reset();
  if (!nextMeetingForAutoStart_) return;
  // Marked before the attempt, so the next tick does not pick it again. This also means that a
  // failed start is not retried.
  rememberStarted(nextMeetingForAutoStart_);
  autoStartMeeting(nextMeetingForAutoStart_);
}

void JRMeetingAutoLauncher::onConfInstanceDidCreated() {
  LOG_INFO_LINE << "-[JRMeetingAutoLauncher onConfInstanceDidCreated:] Triger auto start if has cached meeting, "
                   "cached meeting title is "
                << (cachedMeetingForAutoStart_ ? cachedMeetingForAutoStart_->getSummary().value_or("") : "");
  // Starts nothing by itself: with the cache empty, the next tick passes the test in
  // autoStartNextMeeting.
  cachedMeetingForAutoStart_.reset();
}

void JRMeetingAutoLauncher::autoStartMeeting(const Item& item) {
  LOG_INFO_LINE << "[JRMeetingAutoLauncher autoStartMeeting:], title = " << item->getSummary().value_or("");
  // A booking without a number or link of its own can be joined just through its third-party
  // service. That path makes no check-in.
  if (!isMeetingNumberValid(item->getMeetingNumber()) && !item->getPersonalLink()) {
    if (item->getThirdPartyMeetingServiceProvider() >= 1) notifyJRCJoinThirdPartyMeeting(item);
    return;
  }
  if (JRCheckInHelper* checkIn = host_.checkInHelper()) checkIn->checkInCalendarWithItem(item, true);
  autoStartDovaMeeting(item);
}

void JRMeetingAutoLauncher::autoStartDovaMeeting(const Item& item) {
  constexpr const char* kMethod = "-[JRMeetingAutoLauncher autoStartDovaMeeting:]";
  const std::string number = item->getMeetingNumber();
  const std::string link = item->getPersonalLink().value_or("");
  LOG_INFO_LINE << kMethod << " meetingNumber = " << number << "; meetingPersonalLink = " << link;
  // Tested before the active call is hung up and AirPlay is stopped, so an unusable booking, such
  // as one with an empty link, does not disturb the room.
  if (!isMeetingNumberValid(number) && link.empty()) return;
  host_.hangupActiveCall();
  const bool airPlay = host_.isAirPlayClientConnected();
  LOG_INFO_LINE << kMethod << " isDirazarSharing = " << airPlay;
  if (airPlay) host_.stopAirPlay();
  const bool noBypass = profile() && profile()->isDisableBypassDovaPwdOptionEnabled();
  // Stays unset when the profile disables bypassing the password, so the start is made without the
  // booking's password.
  std::optional<std::string> password;
  if (!noBypass) password = item->getMeetingPassword();
  // A meeting password never reaches the log.
  LOG_INFO_LINE << kMethod << " bBypassDovaPwdEnabled = " << !noBypass
                << "; meetingPassword = " << (password ? "******" : "");
  JRMeetingStatusHelper* status = host_.meetingStatusHelper();
  // The same argument takes either form, with the number preferred and the link used when the
  // number is not valid. The booking is stored just when the start is accepted, since later
  // matching relies on that record.
  if (status && status->startMeetingWithNumber(isMeetingNumberValid(number) ? number : link, password)) {
    host_.storeMeetingItemStartFromCalendar(*item);
  }
  JPPTUtilHelper::sharedHelper()->goingToBeNormalMeetingAndSwitchUI(true, true, true);
  JRCheckInHelper* checkIn = host_.checkInHelper();
  room::JRUsageTrackingHelper::sharedInstance()->LogStartAutoStart(checkIn && checkIn->isUserEnableCheckIn());
  if (!isControllerSupportAutoStartEndMeeting()) hideAutoStartAlert();
}

bool JRMeetingAutoLauncher::isValidThirdPartyMeetingItem(const JMGoogleCalendarItemAdapter* item) {
  if (!item) return false;
  const int32_t provider = item->getThirdPartyMeetingServiceProvider();
  const std::string number = item->getThirdPartyMeetingNumber();
  const auto dialNumbers = item->getThirdPartygetMeetingDialNumbers();
  const auto sip = item->getThirdPartySipAddress();
  const auto h323 = item->getThirdPartyH323Address();
  LOG_INFO_LINE << "-[JRMeetingAutoLauncher isValidThirdPartyMeetingItem:] meetingServiceProviderType = " << provider
                << "; meetingNumber = " << number
                << "; dialNumbers accout = " << (dialNumbers ? dialNumbers->size() : 0)
                << ", sipAddress = " << sip.value_or("") << ", h323Address = " << h323.value_or("");
  // One dialing route is enough, and it is tested for presence, not for content: an empty list of
  // dial numbers still counts.
  return provider >= 1 && isMeetingNumberValid(number) && (dialNumbers || sip || h323);
}

void JRMeetingAutoLauncher::notifyJRCJoinThirdPartyMeeting(const Item& item) {
  if (!item) return;
  const bool supported = profile() && profile()->isSupportDialToThirdPartyMeetingEnabled();
  LOG_INFO_LINE << "[JRMeetingAutoLauncher notifyJRCJoinThirdPartyMeeting:], isSupportDialToThirdPartyMeeting = "
                << supported;
  // The room does not dial by itself here; the host is told to ask whether to join.
  if (supported && isValidThirdPartyMeetingItem(item.get())) host_.notifyAskToJoinThirdPartyMeeting(*item);
}

// ---- Automatic end ----

bool JRMeetingAutoLauncher::isThisMeetingInSchduledTime(const JMGoogleCalendarItemAdapter* item) const {
  const auto start = item ? item->getStartDate() : std::nullopt;
  const auto end = item ? item->getEndDate() : std::nullopt;
  if (!start || !end) return false;
  const platform::WallTime now = platform::clock().wallNow();
  // The extra minute lets a booking be found after its end, which checkMeetingForAutoEnd needs in
  // order to act. A meeting ending at 11:00 counts until just before 11:01.
  return *start < now && now < *end + 60s;
}

// Finds the booking behind the meeting now in progress, or null if there is none. The first
// booking in today's list that fits by time and by one of three identifiers wins.
JRMeetingAutoLauncher::Item JRMeetingAutoLauncher::getOngoingScheduledMeeting() const {
  if (!isMeetingInProgress()) return nullptr;
  const std::string windowNumber = host_.meetingWindowMeetingNumber();
  if (windowNumber.empty()) return nullptr;
  JMCalendarUtilHelper* facade = host_.calendarUtilHelper();
  JMCalendarEngine* engine = facade ? facade->calendarEngine() : nullptr;
  if (!engine) return nullptr;
  const std::string activeLink = host_.activeMeetingPersonalLink();
  // The third-party number comes from the record of the meeting started from the calendar, not
  // from the meeting window.
  const std::string startedThirdParty = host_.meetingItemStartFromCalendar().thirdPartyMeetingNumber;
  for (const auto& item : engine->getTodayMeetings()) {
    if (!isThisMeetingInSchduledTime(item.get()) || JMCalendarEngine::isThisInstantMeeting(item.get())) continue;
    const std::string link = item->getPersonalLink().value_or("");
    const std::string thirdParty = item->getThirdPartyMeetingNumber();
    // Links and third-party numbers must be non-empty on both sides, or two missing values would
    // match and the wrong booking would be taken as running.
    if (item->getMeetingNumber() == windowNumber || (!link.empty() && !activeLink.empty() && link == activeLink) ||
        (isMeetingNumberValid(thirdParty) && !startedThirdParty.empty() && thirdParty == startedThirdParty)) {
      return item;
    }
  }
  return nullptr;
}

bool JRMeetingAutoLauncher::checkMeetingForAutoEnd(const Item& ongoing) {
  // A booking is ended once: people who return to it within the minute after its end are not put
  // out again.
  if (contains(autoEndedMeetings_, ongoing)) return false;
  const auto end = ongoing->getEndDate();
  if (!end || secondsUntil(*end) >= 0) return false;
  LOG_INFO_LINE << "-[JRMeetingAutoLauncher checkMeetingForAutoEnd:] it's time, end this meeting automatically";
  // Recorded before the room leaves, so a later tick that still sees the meeting does not end it
  // again.
  rememberForToday(autoEndedMeetings_, ongoing);
  // Caching the next booking holds its start back until the conference notification arrives, as in
  // autoStartNextMeeting. Null is fine and holds nothing back.
  cachedMeetingForAutoStart_ = getNextMeetingForAutoStart();
  room::JRUsageTrackingHelper::sharedInstance()->LogEndMeeting("Auto End");
  host_.leaveMeeting(true);
  return true;
}

void JRMeetingAutoLauncher::alertAutoEndMeeting(const Item& ongoing) {
  const auto end = ongoing->getEndDate();
  // Once the free-meeting limit is known to come before the scheduled end, its banners take over
  // and this one stays silent. The test compares pointers, not meeting content.
  if (!end || ongoing == latestFreeEndAlertMeetingInfo_) return;
  const double e = secondsUntil(*end);
  // For an 11:00 end the first window runs from just after 10:49:50 to 10:50:00, the last from
  // just after 10:58:50 to 10:59:00. The ten-second width leaves room for late ticks.
  if (600 <= e && e < 610) {
    LOG_INFO_LINE << "-[JRMeetingAutoLauncher alertAutoEndMeeting:] show first alert";
    showEndingCurrentEventTime(10, true);
  } else if (60 <= e && e < 70) {
    LOG_INFO_LINE << "-[JRMeetingAutoLauncher alertAutoEndMeeting:] show last alert";
    showEndingCurrentEventTime(1, true);
  }
}

void JRMeetingAutoLauncher::showEndingCurrentEventTime(int32_t minutes, bool isAutoEndingMeeting) {
  host_.showEndingCurrentEventTime(minutes, isAutoEndingMeeting);
  auto& delayed = platform::DelayedCalls::shared();
  // Each call renews the 15 seconds. A banner shown at 10:49:51 would hide at 10:50:06; if it is
  // shown again at 10:50:00, that moves to 10:50:15. Without the cancel, the older hide would cut
  // the newer banner short.
  delayed.cancelPrevious(this, kStopEndWarning);
  delayed.perform(this, kStopEndWarning, 15s, [this] { stopShowingEndMeetingWarning(); });
}

void JRMeetingAutoLauncher::stopShowingEndMeetingWarning() {
  LOG_INFO_LINE << "[JRMeetingAutoLauncher stopShowingEndMeetingWarning]";
  host_.hideEndingCurrentEventTime();
}

void JRMeetingAutoLauncher::showFreeMeetingAutoEndRemainTime(int32_t seconds) {
  constexpr const char* kMethod = "-[JRMeetingAutoLauncher showFreeMeetingAutoEndRemainTime:]";
  // This value means no limit, so it must not reach the comparisons or be kept as the last
  // remaining time.
  if (seconds == kNoTimeLimit) return;
  if (autoEndScheduledMeeting_) {
    Item ongoing = getOngoingScheduledMeeting();
    const auto end = ongoing ? ongoing->getEndDate() : std::nullopt;
    const double distance = end ? secondsUntil(*end) : 0;
    // The scheduled end comes first: its own banners stand.
    if (seconds > distance) return;
    // With 300 seconds of free time left and a scheduled end 900 seconds away, the free limit
    // comes first. Remembering the booking silences alertAutoEndMeeting for it.
    latestFreeEndAlertMeetingInfo_ = ongoing;
  }
  // Fires on crossing the mark, not on each report: 605 then 598 shows the banner, 598 then 590
  // does not. A last value of 0 means nothing has been reported yet for this meeting.
  if (seconds < 600 && (lastFreeMeetingEndRemainSeconds_ >= 600 || lastFreeMeetingEndRemainSeconds_ == 0)) {
    LOG_INFO_LINE << kMethod << " showFreeMeetingAutoEndRemainTime when last 10 min come";
    showEndingCurrentEventTime(10, true);
  }
  // Needs an earlier report of at least 60, so 61 followed by 59 shows it. If one report jumps
  // from 605 to 50, both banners are called and the one-minute banner comes last.
  if (seconds < 60 && lastFreeMeetingEndRemainSeconds_ >= 60) {
    LOG_INFO_LINE << kMethod << " showFreeMeetingAutoEndRemainTime when last 1 min come";
    showEndingCurrentEventTime(1, true);
  }
  lastFreeMeetingEndRemainSeconds_ = seconds;
}

void JRMeetingAutoLauncher::notifyOnConfLeave() {
  LOG_INFO_LINE << "[JRMeetingAutoLauncher notifyOnConfLeave]";
  latestFreeEndAlertMeetingInfo_.reset();
  // Back to 0, so the first report in the next meeting is not compared with the time left in this
  // one.
  lastFreeMeetingEndRemainSeconds_ = 0;
}

// ---- Alerts before the automatic start ----

bool JRMeetingAutoLauncher::isRoomIdle() const {
  // A running meeting, an AirPlay client, a SIP call or the displayed instruction each make the
  // room busy, and the start is then announced with a short banner instead of the idle alert.
  return !isEnteringOrEnteredMeeting() && !host_.isAirPlayClientConnected() && !host_.isInSIPCall() &&
         host_.shareInstructionState() != kIPhoneInstructionDisplayed;
}

void JRMeetingAutoLauncher::hideAutoStartAlert() { host_.handleAutoStartMeetingAlert(0, "", "", 0); }

void JRMeetingAutoLauncher::alertAutoStartMeeting() {
  if (isRoomIdle()) {
    alertAutoStartMeetingWhileRoomIdle();
  } else {
    alertAutoStartMeetingWhileRoomBusy();
  }
}

void JRMeetingAutoLauncher::alertAutoStartMeetingWhileRoomIdle() {
  constexpr const char* kMethod = "-[JRMeetingAutoLauncher alertAutoStartMeetingWhileRoomIdle]";
  const Item next = nextMeetingForAutoStart_;
  const auto start = next ? next->getStartDate() : std::nullopt;
  if (!start) {
    // With no next meeting, an alert left from an earlier tick is taken down, unless a controller
    // handles the prompt.
    if (!isControllerSupportAutoStartEndMeeting()) hideAutoStartAlert();
    return;
  }
  // A booking that can be joined just by third-party number gets no alert, and the one on display
  // is left as it is.
  if (!isMeetingNumberValid(next->getMeetingNumber()) && !next->getPersonalLink()) return;
  const double t = secondsUntil(*start);
  // Counts the minute in progress as a whole one: 125 seconds gives 3, 60 gives 2 and 59 gives 1.
  const int32_t minutes = static_cast<int32_t>(t / 60) + 1;
  if (isControllerSupportAutoStartEndMeeting()) {
    // A supporting controller gets the minutes on each idle tick, however far off the start is:
    // three hours ahead gives 181.
    host_.updateAutoStartRemainingMinutes(minutes);
    return;
  }
  // Two lists allow two alerts per booking, one in the last ten minutes and one in the last
  // minute. Outside these windows the alert is hidden.
  std::vector<Item>* shown = nullptr;
  if (60 <= t && t < 600) {
    LOG_INFO_LINE << kMethod << " show first alert";
    shown = &firstAlertMeetings_;
  } else if (0 <= t && t < 60) {
    LOG_INFO_LINE << kMethod << " show last alert";
    shown = &lastAlertMeetings_;
  } else {
    hideAutoStartAlert();
    return;
  }
  if (contains(*shown, next)) {
    // Already announced in this window, so just the remaining minutes change and the alert is not
    // raised again.
    host_.updateAutoStartRemainingMinutes(minutes);
    return;
  }
  rememberForToday(*shown, next);
  // The locale is fixed to en_US, so the time reads like 2:30 PM whatever language the room uses.
  const std::string startText = room::util::formatDate(*start, "h:mm a", "en_US", platform::clock().timeZone());
  host_.handleAutoStartMeetingAlert(1, getDisplayingTitleByCalendarItem(next.get()), startText, minutes);
}

void JRMeetingAutoLauncher::alertAutoStartMeetingWhileRoomBusy() {
  constexpr const char* kMethod = "-[JRMeetingAutoLauncher alertAutoStartMeetingWhileRoomBusy]";
  const Item next = nextMeetingForAutoStart_;
  const auto start = next ? next->getStartDate() : std::nullopt;
  // The room is not warned about the booking it is already in, for instance when people joined
  // before the start time.
  if (!start || isSameMeeting(next.get(), getOngoingScheduledMeeting().get())) return;
  const double t = secondsUntil(*start);
  int32_t minutes = 0;
  // The same ten-second windows as in alertAutoEndMeeting, measured to the start of the next
  // meeting.
  if (600 <= t && t < 610) {
    LOG_INFO_LINE << kMethod << " show first alert";
    minutes = 10;
  } else if (60 <= t && t < 70) {
    LOG_INFO_LINE << kMethod << " show last alert";
    minutes = 1;
  } else {
    return;
  }
  LOG_INFO_LINE << kMethod << " timeIntervalSinceNow = " << static_cast<int64_t>(t);
  // False tells the host that the banner announces a coming meeting, not the automatic end of this
  // one.
  showEndingCurrentEventTime(minutes, false);
  room::JRUsageTrackingHelper::sharedInstance()->LogMeetingAlertDisplayInMeeting(next->getSummary().value_or(""),
                                                                                 next->getStartTime().value_or(""));
}

// ---- Controllers ----

void JRMeetingAutoLauncher::notifyStartMeetingByController(const std::string& meetingNumber,
                                                           const std::string& startTime, const std::string& endTime) {
  if (!autoStartScheduledMeeting_ || meetingNumber.empty() || !nextMeetingForAutoStart_) return;
  LOG_INFO_LINE << "[JRMeetingAutoLauncher notifyStartMeetingByController:], meetingNumber = " << meetingNumber;
  const Item next = nextMeetingForAutoStart_;
  // The controller may send a number or a personal link. meetingNumber is not empty at this point,
  // so a missing link cannot match.
  const bool matches =
      next->getMeetingNumber() == meetingNumber || next->getPersonalLink().value_or("") == meetingNumber;
  if (!isControllerSupportAutoStartEndMeeting()) {
    if (!matches) return;
    rememberStarted(next);
    hideAutoStartAlert();
    return;
  }
  // A supporting controller must also name the times, because one number can serve several
  // bookings: starting the 9:00 one must not mark the 14:00 one as started.
  if (startTime.empty() || endTime.empty()) return;
  JPPTUtilHelper* util = JPPTUtilHelper::sharedHelper();
  const auto start = util->getDateFromFormatString(startTime);
  const auto end = util->getDateFromFormatString(endTime);
  if (!start || !end) return;
  if (matches && start == next->getStartDate() && end == next->getEndDate()) rememberStarted(next);
}

// The controller passes no number here, so the booking is identified from the host's record of the
// meeting started from the calendar.
void JRMeetingAutoLauncher::notifyStart3rdPartyCallByController() {
  if (!autoStartScheduledMeeting_ || !nextMeetingForAutoStart_) return;
  const Item next = nextMeetingForAutoStart_;
  const room::JRMeetingsHost::CalendarStartedMeeting stored = host_.meetingItemStartFromCalendar();
  // The validity test keeps a record without a usable third-party number from matching a booking
  // that has none either.
  if (!isMeetingNumberValid(stored.thirdPartyMeetingNumber) ||
      stored.thirdPartyMeetingNumber != next->getThirdPartyMeetingNumber()) {
    return;
  }
  if (isControllerSupportAutoStartEndMeeting()) {
    if (stored.startTime.empty() || stored.endTime.empty()) return;
    JPPTUtilHelper* util = JPPTUtilHelper::sharedHelper();
    const auto start = util->getDateFromFormatString(stored.startTime);
    const auto end = util->getDateFromFormatString(stored.endTime);
    // Number and both times must agree, for the same reason as in notifyStartMeetingByController.
    if (!start || !end || start != next->getStartDate() || end != next->getEndDate()) return;
    rememberStarted(next);
    return;
  }
  rememberStarted(next);
  hideAutoStartAlert();
}

// ---- Titles ----

std::string JRMeetingAutoLauncher::getTitleFromName(const std::string& name) const {
  return JPPTUtilHelper::sharedHelper()->getMeetingTitleWithCreatorName(name);
}

std::string JRMeetingAutoLauncher::getTitleFromEmail(const std::string& address) const {
  if (address.empty()) return "";
  // Takes the part before the first @, so desk@host gives desk. A text without @ is used whole, as
  // substr stops at the end.
  return getTitleFromName(address.substr(0, address.find('@')));
}

// Picks the first title that may be shown: the subject, then the creator's name, then the
// creator's email, then a fixed text. A private meeting skips the subject, and if host details are
// hidden it skips the creator as well.
std::string JRMeetingAutoLauncher::getDisplayingTitleByCalendarItem(const JMGoogleCalendarItemAdapter* item) const {
  constexpr const char* kMethod = "-[JRMeetingAutoLauncher getDisplayingTitleByCalendarItem:]";
  if (!item) return localized("No Subject");
  const bool forcePrivate = profile() && profile()->isForcePriveteMeetingEnabled();
  const bool hideHost = profile() && profile()->shouldHideHostInfo4PrivateMeeting();
  // The profile option makes each meeting count as private, whatever the booking itself says.
  const bool isPrivate = item->isPrivateMeeting() || forcePrivate;
  LOG_INFO_LINE << kMethod << " isForcePriveteMeetingEnabled = " << forcePrivate
                << ", shouldHideHostInfo4PrivateMeeting = " << hideHost << ", isRealPrivateMeeting = " << isPrivate;
  if (isPrivate && hideHost) return localized("Private Meeting");
  const std::string summary = item->getSummary().value_or("");
  if (!isPrivate && !summary.empty()) return summary;
  std::string title;
  if (const auto name = item->getCreatorName()) title = getTitleFromCreator(*name);
  // The email is tried when the name is missing and also when it yields an empty title.
  if (title.empty()) {
    if (const auto email = item->getCreatorEmail()) title = getTitleFromEmail(*email);
  }
  if (!title.empty()) return title;
  title = localized(isPrivate ? "Private Meeting" : "No Subject");
  LOG_INFO_LINE << kMethod << " title1=[" << platform::printableText(summary) << "] title2=[" << title << "]";
  return title;
}
