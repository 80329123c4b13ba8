/*
 * Listens for the engine's conference notifications and turns failures and ends into calls on the
 * host and the usage log, while the creation and destruction of the conference object go to the
 * engine sink. The failure and end handlers read their numbers through intEntry, then take a
 * localised text from failureText or endText, which keep no state. The update notice goes through
 * a named delayed call that a failure with code 10 can still cancel. The constructor registers the
 * handlers, and cleanup removes them together with the delayed call.
 */
#include "room/meetings/mx_pt_ui_helper.h"

#include <chrono>
#include <limits>

#include "platform/commonkit/logging.h"
#include "platform/foundation/delayed_calls.h"
#include "platform/foundation/notification_center.h"
#include "room/core/mx_pt_ui.h"
#include "room/meetings/conference_events_host.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"
#include "room/screens/screen_texts.h"
#include "room/usage/usage_tracking_helper.h"

namespace {

// Names the delayed call. Scheduling and cancelling must use this same name, or a failure with
// code 10 would leave the pending notice in place.
constexpr const char* kForceUpdateAction = "onForceUpdateJRNotificationAction";
constexpr auto kForceUpdateDelay = std::chrono::seconds(1);
// The failure that says the room must be updated first.
constexpr int32_t kIncompatibleRoom = 10;

// The entry as a 32-bit number; none when it is missing, not a number or out of range.
std::optional<int32_t> intEntry(const platform::Dictionary& info, const char* key) {
  auto it = info.find(key);
  if (it == info.end() || !it->second.isNumber()) return std::nullopt;
  // Read at 64 bits so that the range check sees the whole value. Narrowed at once, 4294967297
  // would turn into 1 and pass for a network failure; here it counts as missing.
  const int64_t v = it->second.asInt();
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(v);
}

std::string localized(const char* key) { return room::screens::localized(key); }

std::string exceptionText(int32_t code) { return room::screens::fillFirst(localized("CONF_FAIL_EXCEPTION"), code); }

}  // namespace

JPMXPTUIHelper::JPMXPTUIHelper(room::JRConferenceEventsHost& host) : host_(host) {
  LOG_INFO_LINE << "[JPMXPTUIHelper init]";
  auto& center = platform::NotificationCenter::defaultCenter();
  // Each handler captures this, so the registrations must be gone before the object is; the
  // destructor sees to it through cleanup.
  center.addObserver(this, kNoti_ConferenceObjectDidCreate,
                     [this](const platform::Notification&) { onConferenceObjectDidCreate(); });
  center.addObserver(this, kNoti_ConferenceObjectWillDestroy,
                     [this](const platform::Notification&) { onConferenceObjectWillDestroy(); });
  center.addObserver(this, kNoti_Conf_Fail,
                     [this](const platform::Notification& n) { confFailedNotification(n.userInfo); });
  center.addObserver(this, kNoti_Conf_End,
                     [this](const platform::Notification& n) { confEndedNotification(n.userInfo); });
  center.addObserver(this, kNoti_PT_Need_Force_Update_JR,
                     [this](const platform::Notification&) { onForceUpdateJRNotification(); });
}

JPMXPTUIHelper::~JPMXPTUIHelper() {
  LOG_INFO_LINE << "[JPMXPTUIHelper dealloc]";
  cleanup();
}

// May run twice, once on request and again from the destructor. Dropping the delayed call matters
// as much as the observers, since its lambda holds this too and would otherwise fire up to a
// second later.
void JPMXPTUIHelper::cleanup() {
  LOG_INFO_LINE << "[JPMXPTUIHelper cleanup]";
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  platform::DelayedCalls::shared().cancelPrevious(this);
}

void JPMXPTUIHelper::onConferenceObjectDidCreate() {
  LOG_INFO_LINE << "[JPMXPTUIHelper onConferenceObjectDidCreate]";
  if (CMXPTUI* ui = CMXPTUI::GetInstance()) ui->InitConfAppApi();
}

void JPMXPTUIHelper::onConferenceObjectWillDestroy() {
  LOG_INFO_LINE << "[JPMXPTUIHelper onConferenceObjectWillDestroy]";
  if (CMXPTUI* ui = CMXPTUI::GetInstance()) ui->UninitConfAppApi();
}

void JPMXPTUIHelper::confFailedNotification(const platform::Dictionary& info) {
  LOG_INFO_LINE << "[JPMXPTUIHelper confFailedNotification]";
  const auto code = intEntry(info, kNoti_Conf_Param);
  const auto errorNumber = intEntry(info, kNoti_Conf_ErrorNumber);
  // An error number of 0 is a valid value and goes on; only an absent or unusable entry stops
  // here, before anyone is told.
  if (!code || !errorNumber) {
    LOG_WARNING_LINE << "[JPMXPTUIHelper confFailedNotification], no failure code or error number";
    return;
  }
  // In failureText only code 9 uses the count, so a missing one falls back to 0 and the failure is
  // still reported.
  const int32_t maxCount = intEntry(info, kParam_MaxParticipantCount).value_or(0);
  host_.showTouchMeetingFailure(*code, maxCount, *errorNumber);
  showWithErrorCode(*code, maxCount, *errorNumber);
  if (auto* usage = room::JRUsageTrackingHelper::sharedInstance()) usage->LogMeetingDropped(*code, std::nullopt);
}

// Cancelling works only while the notice is pending. A code 10 that comes 0.5 s after the notice
// replaces it; one that comes 2 s after follows a message already sent.
void JPMXPTUIHelper::showWithErrorCode(int32_t errorCode, int32_t maxParticipantCount, int32_t errorNumber) {
  LOG_INFO_LINE << "[JPMXPTUIHelper showWithErrorCode], errorCode:" << errorCode
                << ", maxParticipantCount:" << maxParticipantCount << " ErrNo:" << errorNumber;
  // The failure says what the pending update notice would: the controllers hear it once.
  if (errorCode == kIncompatibleRoom) platform::DelayedCalls::shared().cancelPrevious(this, kForceUpdateAction);
  showMeetingErrorViewWithString(
      failureText(errorCode, maxParticipantCount, errorNumber, host_.isJRDigitalSignageOnly()));
}

std::string JPMXPTUIHelper::failureText(int32_t errorCode, int32_t maxParticipantCount, int32_t errorNumber,
                                        bool digitalSignageOnly) {
  switch (errorCode) {
    case 1:
      // An error number of 5003 is filled into the template; with 0 there is no number to show, so
      // the plain text is used.
      return errorNumber != 0 ? room::screens::fillFirst(localized("CONF_FAIL_NETWORK_ERRID"), errorNumber)
                              : localized("CONF_FAIL_NETWORK_ERR");
    case 3:
      return localized("CONF_FAIL_MMR_ERR");
    case 6:
      return localized("CONF_FAIL_MEETING_OVER");
    case 8:
      return localized("CONF_FAIL_MEETING_NOT_EXIST");
    case 9:
      return room::screens::fillFirst(localized("CONF_FAIL_CONF_USER_FULL"), maxParticipantCount);
    case 10:
      return localized("CONF_FAIL_JR_INCOMPATIBLE");
    case 11:
      return localized("CONF_FAIL_NO_MMR");
    case 12:
      return localized("CONF_FAIL_MEETING_LOCKED");
    case 13:
      return localized("CONF_FAIL_IN_ANOTHER_MEETING");
    case 14:
      return localized("CONF_FAIL_HOST_IN_ANOTHER_MEETING");
    case 19:
      return localized("CONF_FAIL_REGISTERWEBINAR_FULL");
    case 20:
      return localized("CONF_FAIL_REGISTERWEBINAR_HOSTREGISTER");
    case 21:
      return localized("CONF_FAIL_REGISTERWEBINAR_PANELISTREGISTER");
    case 22:
      return localized("CONF_FAIL_REGISTERWEBINAR_DENIED_EMAIL");
    case 23:
    case 65:
      return localized("CONF_FAIL_REGISTERWEBINAR_ENFORCE_LOGIN");
    case 27:
      return localized("CONF_FAIL_VANITY_URL_NOT_EXIST");
    case 29:
      // Outside signage-only mode code 29 has no text of its own: it gets the general one with 29
      // filled in, just like a code not listed here.
      return digitalSignageOnly
                 ? room::screens::localized("DIGITAL_SIGNAGE_ONLY_ALERT_NO_START_MEETING",
                                            "This room is in Digital Signage Only mode. You cannot start "
                                            "instant meetings.")
                 : exceptionText(errorCode);
    case 61:
      return localized("CONF_FAIL_REMOVED_BY_HOST");
    case 3027:
      return localized("MX_ERROR_WEBINAR_HOST_SHOULD_NOT_REIGISTER");
    case 104203:
      return localized("RESULT_SDK_CERTIFICATE_CHANGED_OF_ALL_JC_PING");
    default:
      return exceptionText(errorCode);
  }
}

std::optional<std::string> JPMXPTUIHelper::endText(int32_t reason) {
  switch (reason) {
    case 1:
      return localized("CONF_END_KICK_BY_HOST");
    case 2:
      return localized("CONF_END_BY_HOST");
    case 3:
      return localized("CONF_END_JBH_TIMEOUT");
    case 4:
      return localized("CONF_END_FREE_TIMEOUT");
    default:
      return std::nullopt;
  }
}

void JPMXPTUIHelper::showMeetingErrorViewWithString(const std::string& text) { host_.notifyMeetingErrorInfo(0, text); }

void JPMXPTUIHelper::confEndedNotification(const platform::Dictionary& info) {
  LOG_INFO_LINE << "[JPMXPTUIHelper confEndedNotification]";
  const auto reason = intEntry(info, kNoti_Conf_Param);
  if (!reason) {
    LOG_WARNING_LINE << "[JPMXPTUIHelper confEndedNotification], no end reason";
    return;
  }
  // A reason outside 1 to 4 is still reported: 7 reaches the host as 7 with no text. The usage
  // event gets 0 in place of the reason, so there only the text tells one end from another.
  const std::optional<std::string> text = endText(*reason);
  host_.notifyMeetingEndInfo(*reason, text);
  if (auto* usage = room::JRUsageTrackingHelper::sharedInstance()) usage->LogMeetingDropped(0, text);
}

void JPMXPTUIHelper::onForceUpdateJRNotification() {
  LOG_INFO_LINE << "-[JPMXPTUIHelper onForceUpdateJRNotification:] ";
  auto& delayed = platform::DelayedCalls::shared();
  // Restarts the wait, so a burst gives one message: notices at 0 s and 0.4 s lead to a single
  // call at about 1.4 s.
  delayed.cancelPrevious(this, kForceUpdateAction);
  delayed.perform(this, kForceUpdateAction, kForceUpdateDelay, [this] { onForceUpdateJRNotificationAction(); });
}

void JPMXPTUIHelper::onForceUpdateJRNotificationAction() {
  showMeetingErrorViewWithString(localized("JMROOM_PT_FAIL_JR_INCOMPATIBLE"));
}
