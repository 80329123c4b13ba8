/*
 * Builds the messaging helpers around one host and ties them to the login state: a login
 * notification with param 0 registers the messenger sink, and a logout call unregisters it.
 * Look-ups go to whichever messenger the engine has at that moment and answer with nothing or 0
 * when there is none. Video invitations take one of three ways, depending on the engine's call
 * status. The six notifyOn methods meet in setPresence: a start makes the room busy at once, while
 * an end frees it only when no other activity remains.
 */
#include "room/messaging/dova_im_data_mgr.h"

#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/dictionary.h"
#include "platform/foundation/notification_center.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/core/adapters/messenger/buddy_adapter.h"
#include "room/core/adapters/messenger/buddy_group_adapter.h"
#include "room/core/adapters/messenger_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/messaging/engine_access.h"
#include "room/messaging/im_contact_update_helper.h"
#include "room/messaging/im_msg_sink_wrapper.h"
#include "room/messaging/initiative_im_handler.h"
#include "room/messaging/messaging_host.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"

namespace {

using room::messaging::messenger;
// Fetched again for each use and possibly null, so callers test it before asking anything.
JPPTAppHelperAdapter* facade() { return JPPTAppInterfaceAdapter::sharedPTAppHelperInstance(); }

// The engine's call status while the room is in a meeting.
constexpr uint32_t kInMeeting = 2;

// Takes what stands between the first '@' and a following '/': "user@host/desk" gives "host". A
// JID without '@' gives an empty domain, which isTrustedInviter must not count as a match.
std::string domainOf(const std::string& jid) {
  const size_t at = jid.find('@');
  if (at == std::string::npos) return {};
  std::string domain = jid.substr(at + 1);
  if (const size_t slash = domain.find('/'); slash != std::string::npos) domain.resize(slash);
  return domain;
}

std::string inviteTemplate() { return JPBundleHelper::sharedInstance()->localizedString("INVITE_MESSAGE"); }

}  // namespace

JMDovaIMDataMgr::JMDovaIMDataMgr(room::JRMessagingHost& host, JMIMUIEvent::Finder findUIHelper) : host_(host) {
  imSinkWrapper_ = std::make_unique<JMIMMsgSinkWrapper>(std::move(findUIHelper));
  imSinkWrapper_->init();
  // directory_ is a plain member and already exists here, so its reference is valid; the helper is
  // reset in cleanUp, before the directory is destroyed.
  contactUpdateHelper_ = std::make_unique<JRIMContactUpdateHelper>(host, *this, directory_);
  // The callback looks the facade up when it runs instead of keeping a pointer, so it yields null
  // once the facade has been reset.
  initiativeImHandler_ = std::make_unique<JRInitiativeIMHandler>(
      host, [this] { return contactUpdateHelper_ ? contactUpdateHelper_->contactData() : nullptr; });
  // Registered last, so a login finds the helpers in place.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kNoti_Login_MX, [this](const platform::Notification& n) { onLogInIMNotification(n); });
}

JMDovaIMDataMgr::~JMDovaIMDataMgr() { cleanUp(); }

// May run twice, as it does when the owner calls it and the destructor follows: the pointers are
// then null and each use tests them. The observer goes first so that a login cannot reach helpers
// that are being taken down, and the helpers are told to clean up while all three still exist.
void JMDovaIMDataMgr::cleanUp() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (contactUpdateHelper_) contactUpdateHelper_->cleanup();
  if (imSinkWrapper_) imSinkWrapper_->cleanup();
  if (initiativeImHandler_) initiativeImHandler_->cleanup();
  // The handler uses the facade, so it goes first.
  initiativeImHandler_.reset();
  contactUpdateHelper_.reset();
  imSinkWrapper_.reset();
}

void JMDovaIMDataMgr::onLogInIMNotification(const platform::Notification& notification) {
  const int64_t param = platform::valueFor(notification.userInfo, "param").asInt();
  LOG_INFO_LINE << "[JMDovaIMDataMgr onLogInIMNotification] paramInt = " << param;
  if (param == 0 && imSinkWrapper_) imSinkWrapper_->registerUISink();
}

// The constructor observes login alone, so a logout has to be reported by calling this.
void JMDovaIMDataMgr::onLogoutFinishedNotification() {
  LOG_INFO_LINE << "[JMDovaIMDataMgr onLogoutFinishedNotification]";
  if (imSinkWrapper_) imSinkWrapper_->unregisterUISink();
}

std::optional<std::string> JMDovaIMDataMgr::getMySelfJid() const {
  JMMessengerAdapter* m = messenger();
  return m ? m->getMySelfJID() : std::nullopt;
}

JMDovaIMDataMgr::Buddy JMDovaIMDataMgr::getMySelf() const {
  JMMessengerAdapter* m = messenger();
  return m ? m->getMyself() : nullptr;
}

JMDovaIMDataMgr::Buddy JMDovaIMDataMgr::getUserByJid(const std::string& jid) const {
  JMMessengerAdapter* m = messenger();
  return m && !jid.empty() ? m->getBuddyByJID(jid) : nullptr;
}

int32_t JMDovaIMDataMgr::getUserGroupCount() const {
  JMMessengerAdapter* m = messenger();
  return m ? m->getBuddyGroupCount() : 0;
}

JMDovaIMDataMgr::Group JMDovaIMDataMgr::getUserGroupAt(int32_t index) const {
  JMMessengerAdapter* m = messenger();
  return m ? m->getBuddyGroupAt(index) : nullptr;
}

JMDovaIMDataMgr::Group JMDovaIMDataMgr::getUserGroupByID(const std::string& groupId) const {
  JMMessengerAdapter* m = messenger();
  return m ? m->getBuddyGroupWithID(groupId) : nullptr;
}

// None means no messenger or no groups. Groups the messenger returns as null are skipped, so the
// list can be shorter than the count, or even empty, and an index into it need not be the
// messenger's index.
std::optional<std::vector<JMDovaIMDataMgr::Group>> JMDovaIMDataMgr::getUserGroupsArray() const {
  const int32_t count = getUserGroupCount();
  if (count < 1) return std::nullopt;
  std::vector<Group> groups;
  for (int32_t i = 0; i < count; ++i) {
    if (auto group = getUserGroupAt(i)) groups.push_back(std::move(group));
  }
  return groups;
}

bool JMDovaIMDataMgr::isTrustedInviter(const std::string& jid) const {
  JMMessengerAdapter* m = messenger();
  if (!m || jid.empty()) return false;
  if (m->isMyContact(jid)) return true;
  const std::string mine = domainOf(m->getMySelfJID().value_or(""));
  // The test for an empty domain matters: if the room's own JID is unknown, its domain is "",
  // which would equal the domain of a sender whose JID has no '@'. The domains must be equal as a
  // whole, so "sub.host" does not match "host".
  return !mine.empty() && domainOf(jid) == mine;
}

void JMDovaIMDataMgr::startVideoWithUserById(const std::optional<std::string>& jid) {
  if (!jid) return;
  LOG_INFO_LINE << "[JMDovaIMDataMgr startVideoWithUserById] start, jid = " << platform::printableText(*jid);
  JPPTAppHelperAdapter* engine = facade();
  if (!engine) return;
  const std::string text = inviteTemplate();
  // Outside a meeting the contact is called. Inside one, a true answer from probeUserStatus sends
  // no invitation and just posts the request to bring the meeting window forward; otherwise the
  // contact is invited into the running meeting.
  if (engine->getCallStatus() != kInMeeting) {
    const int32_t result = engine->inviteToVideoCallByJID(*jid, text);
    LOG_INFO_LINE << "[JMDovaIMDataMgr startVideoWithUserById] inviteToVideoCallByJID result = " << result;
  } else if (engine->probeUserStatus(*jid)) {
    JPPTUtilHelper::sharedHelper()->postMessage(kNoti_PTBringConfWindowFront, {});
  } else {
    const int32_t result = engine->inviteBuddiesToConfByJIDs({*jid}, {}, "", 0, text);
    LOG_INFO_LINE << "[JMDovaIMDataMgr startVideoWithUserById] inviteBuddiesToConfByJIDs result = " << result;
  }
  LOG_INFO_LINE << "[JMDovaIMDataMgr startVideoWithUserById] end";
}

// Does nothing while the engine is in a meeting; unlike the video call, there is no fallback to an
// invitation.
void JMDovaIMDataMgr::startScreenShareWithUserById(const std::optional<std::string>& jid) {
  JPPTAppHelperAdapter* engine = facade();
  if (!jid || !engine || engine->getCallStatus() == kInMeeting) return;
  const int32_t result = engine->inviteToScreenShareByJID(*jid, inviteTemplate());
  LOG_INFO_LINE << "[JMDovaIMDataMgr startScreenShareWithUserById] result = " << result;
}

bool JMDovaIMDataMgr::startMeetingWithJIDArray(const std::vector<std::string>& jids, bool hasVideo) {
  LOG_INFO_LINE << "[JMDovaIMDataMgr startMeetingWithJIDArray] count = " << jids.size();
  return !jids.empty() && host_.startMeetingWithIMUsers(jids, hasVideo);
}

// Reads msgIsInMeeting, not the call status used for invitations. Without an engine the answer is
// false, so a missing engine does not keep the room busy.
bool JMDovaIMDataMgr::engineInMeeting() const {
  JPPTAppHelperAdapter* engine = facade();
  return engine && engine->msgIsInMeeting();
}

// Overlapping activities each ask for busy, and the comparison stops a repeated request from being
// sent again. Without a messenger the change is dropped and not remembered for later.
void JMDovaIMDataMgr::setPresence(int32_t presence) {
  LOG_INFO_LINE << "[JMDovaIMDataMgr setPresence] presence = " << presence;
  JMMessengerAdapter* m = messenger();
  if (!m) {
    LOG_INFO_LINE << "[JMDovaIMDataMgr setPresence] messengerAdapter is nil";
    return;
  }
  if (m->getMyPresence() == presence) {
    LOG_INFO_LINE << "[JMDovaIMDataMgr setPresence] same presence, ignore";
    return;
  }
  m->setPresence(presence);
}

void JMDovaIMDataMgr::notifyOnConfReady() {
  LOG_INFO_LINE << "[JMDovaIMDataMgr notifyOnConfReady]";
  updatePresenceToBusy();
}

void JMDovaIMDataMgr::notifyOnSipCallEstablished() {
  LOG_INFO_LINE << "[JMDovaIMDataMgr notifyOnSipCallEstablished]";
  updatePresenceToBusy();
}

void JMDovaIMDataMgr::notifyOnDirazarConnected() {
  LOG_INFO_LINE << "[JMDovaIMDataMgr notifyOnDirazarConnected]";
  updatePresenceToBusy();
}

// Each of the three end handlers tests the other two activities and the engine, but not the host's
// flag for the activity that just ended. If a meeting ends during a SIP call, isInSIPCall keeps
// the room at 2, and notifyOnSipCallTerminated later sets 3. A new kind of activity would need a
// test in each of these handlers.
void JMDovaIMDataMgr::notifyOnConfLeave() {
  LOG_INFO_LINE << "[JMDovaIMDataMgr notifyOnConfLeave]";
  if (!host_.isInSIPCall() && !host_.isAirPlayClientConnected() && !engineInMeeting()) updatePresenceToNotBusy();
}

void JMDovaIMDataMgr::notifyOnSipCallTerminated() {
  LOG_INFO_LINE << "[JMDovaIMDataMgr notifyOnSipCallTerminated]";
  if (!host_.isMeetingInProgress() && !host_.isAirPlayClientConnected() && !engineInMeeting()) {
    updatePresenceToNotBusy();
  }
}

void JMDovaIMDataMgr::notifyOnDirazarDisconnected() {
  LOG_INFO_LINE << "[JMDovaIMDataMgr notifyOnDirazarDisconnected]";
  if (!host_.isMeetingInProgress() && !host_.isInSIPCall() && !engineInMeeting()) updatePresenceToNotBusy();
}
