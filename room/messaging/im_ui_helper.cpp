/*
 * Turns messenger events into controller notifications, contact refreshes and, after a session
 * conflict, a sign-out of the room. Connection events go to the host and only while it has a
 * command composer; contact and search events go to the helpers of the IM manager found at that
 * moment. A stream error leads through the conflict check to the kick-out, which signs out at once
 * or sets isReceiveKickOutInMeeting_ for notifyOnConfLeave() to act on. List refreshes share the
 * time of the last one and a single pending timer.
 */
#include "room/messaging/im_ui_helper.h"

#include <chrono>
#include <iomanip>

#include "platform/commonkit/logging.h"
#include "platform/foundation/clock.h"
#include "room/core/adapters/messenger_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/core/wrappers/pt_sink_event_handler.h"
#include "room/messaging/dova_im_data_mgr.h"
#include "room/messaging/im_contact_update_helper.h"
#include "room/messaging/initiative_im_handler.h"
#include "room/messaging/messaging_host.h"
#include "room/notifications/room_app_notifications.h"

namespace {

using namespace std::chrono_literals;

// Connection results of the messenger.
constexpr int32_t kConnected = 0;
constexpr int32_t kStreamError = 1;
constexpr int32_t kDisconnected = 18;

// With a refresh at 10 s, a change at 13 s is deferred to 15 s and another at 13.5 s moves that to
// 15.5 s. A change at 14.5 s is 4.5 s after the refresh, so it drops the timer and refreshes at
// once. A steady stream of changes therefore cannot put the refresh off for ever.
constexpr platform::Duration kQuietPeriod = 4s;
constexpr platform::Duration kDeferral = 2s;

}  // namespace

JMIMUIHelper::JMIMUIHelper(room::JRMessagingHost& host, ManagerFinder findManager)
    : host_(host), findManager_(std::move(findManager)) {}

JMIMUIHelper::~JMIMUIHelper() = default;

// The pending refresh is cancelled because its callback uses this object. The time of the last
// refresh is kept, so a change soon after is still measured from it.
void JMIMUIHelper::cleanup() {
  pendingUpdate_.cancel();
  isReceiveKickOutInMeeting_ = false;
}

void JMIMUIHelper::onBeginConnect() {
  if (host_.hasCmdComposer()) host_.notifyIMBeginConnect();
}

// Without a command composer nothing below the log line runs, the kick-out check included.
// Controllers hear of the result before the room acts on it; results other than the three handled
// here are only reported.
void JMIMUIHelper::onConnectRetrurn(int32_t error) {
  LOG_INFO_LINE << "[JMIMUIHelper onConnectRetrurn] err = " << error;
  if (!host_.hasCmdComposer()) return;
  host_.notifyIMConnectResult(error);
  host_.onXmppConnectionStatus(error);
  if (error == kConnected) {
    updateUserList();
  } else if (error == kStreamError) {
    onIMConnStreamError();
  } else if (error == kDisconnected) {
    onIMDisconnected();
  }
}

void JMIMUIHelper::onMyPresenceChangedWithPrescent(int32_t presence, const std::optional<std::string>& customMessage) {
  if (host_.hasCmdComposer()) host_.notifyIMMyPresenceUpdate(presence, customMessage);
}

void JMIMUIHelper::updateUserList() {
  LOG_INFO_LINE << "[JMIMUIHelper updateUserList]";
  // Cancelled on both paths: an immediate refresh makes the pending one needless, and a deferred
  // one replaces it.
  pendingUpdate_.cancel();
  const platform::Duration now = platform::clock().monotonic();
  // No earlier refresh counts as quiet, so the first change is not delayed; exactly 4 s counts as
  // quiet too. The interval worked out below is only logged and decides nothing.
  const bool quiet = !lastUserListUpdate_ || now - *lastUserListUpdate_ >= kQuietPeriod;
  // The first change after start counts from the reference date, as no update has been made yet; later
  // ones from the last update, on the monotonic clock so that a clock set does not hold them back.
  const double interval = lastUserListUpdate_ ? std::chrono::duration<double>(now - *lastUserListUpdate_).count()
                                              : platform::secondsSinceReferenceDate(platform::clock().wallNow());
  LOG_INFO_LINE << "[JMIMUIHelper updateUserList] interval = " << std::fixed << std::setprecision(6) << interval;
  if (quiet) {
    updateUserListAction();
  } else {
    pendingUpdate_ = platform::mainQueue().scheduleAfter(kDeferral, [this] { updateUserListAction(); });
  }
}

void JMIMUIHelper::updateUserListAction() {
  // Stamped when the refresh runs, not when the change came in, so a deferred refresh starts its
  // own quiet period. This happens even if there is no manager to take the refresh.
  lastUserListUpdate_ = platform::clock().monotonic();
  JMDovaIMDataMgr* im = manager();
  if (JRIMContactUpdateHelper* contacts = im ? im->contactUpdateHelper() : nullptr) contacts->onUserListUpdated();
}

// Single contacts are not debounced and do not touch the pending refresh of the whole list.
void JMIMUIHelper::updateUserByJid(const std::string& jid) {
  JMDovaIMDataMgr* im = manager();
  if (JRIMContactUpdateHelper* contacts = im ? im->contactUpdateHelper() : nullptr) contacts->updateUserByJid(jid);
}

void JMIMUIHelper::onSearchResultReturn(const std::string& key, int32_t result) {
  LOG_INFO_LINE << "[JMIMUIHelper onSearchResultReturn] key = " << key << ", result = " << result;
  JMDovaIMDataMgr* im = manager();
  if (JRInitiativeIMHandler* handler = im ? im->initiativeImHandler() : nullptr)
    handler->onSearchResultReturn(key, result);
}

void JMIMUIHelper::onIMDisconnected() { host_.onIMDisconnected(); }

// Only a stream conflict leads to the kick-out; the forced sign-out flag is logged and has no
// effect here.
void JMIMUIHelper::onIMConnStreamError() {
  JMMessengerAdapter* m = JPPTAppInterfaceAdapter::sharedMessengerAdapter();
  const bool conflict = m && m->isStreamConflict();
  const bool forced = m && m->isForceSignout();
  LOG_INFO_LINE << "[JMIMUIHelper onIMConnStreamError] isStreamConflict = " << conflict
                << "; isForceSignOut = " << forced;
  if (conflict) onIMKickOutByOtherLogin();
}

// Calls and sharing are ended first, whether or not a meeting is running. Only the sign-out itself
// depends on the meeting.
void JMIMUIHelper::onIMKickOutByOtherLogin() {
  LOG_INFO_LINE << "[JMIMUIHelper onIMKickOutByOtherLogin]";
  host_.hangupActiveCall();
  const bool sharing = host_.isAirPlayClientConnected();
  LOG_INFO_LINE << "[JMIMUIHelper onIMKickOutByOtherLogin] isDirazarSharing = " << sharing;
  if (sharing) host_.stopAirPlay();
  host_.hideShareInstructions();
  host_.declineAllCalls();
  if (!host_.isMeetingInProgress()) {
    onSignOutForIMKickOut();
    return;
  }
  // Set before the leave is requested, so that notifyOnConfLeave() finds it however soon the
  // conference ends.
  isReceiveKickOutInMeeting_ = true;
  JPPTUtilHelper::sharedHelper()->forceLeavingCurrentConference();
}

void JMIMUIHelper::onSignOutForIMKickOut() {
  LOG_INFO_LINE << "[JMIMUIHelper onSignOutForIMKickOut]";
  JPPTSinkEventHandler::notifyObject(JPSignOutNotification, platform::Value(false));
  host_.onIMKickOutByOtherLogin();
}

// An ordinary leave finds the flag false and signs nobody out. Clearing it afterwards lets one
// kick-out cause no more than one deferred sign-out.
void JMIMUIHelper::notifyOnConfLeave() {
  LOG_INFO_LINE << "[JMIMUIHelper notifyOnConfLeave] isReceiveKickOutInMeeting = " << isReceiveKickOutInMeeting_;
  if (isReceiveKickOutInMeeting_) onSignOutForIMKickOut();
  isReceiveKickOutInMeeting_ = false;
}

// Once the room has signed out, a deferred kick-out has nothing left to do; a flag left set would
// sign the room out again at the end of a later conference.
void JMIMUIHelper::onDovaBoxLogoutFinshed() { isReceiveKickOutInMeeting_ = false; }
