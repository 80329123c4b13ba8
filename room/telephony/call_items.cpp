/*
 * Builds the two kinds of incoming call the room can show, a room phone call and a meeting
 * invitation, and works out how long one may still ring. Factories fill an item from its source
 * and stamp it with the monotonic clock, the same clock the remaining lifetime is measured
 * against. Accepting, declining or cancelling changes nothing in the item itself: the request goes
 * to the actions object it points to, and is dropped when there is none.
 */
#include "room/telephony/call_items.h"

#include <chrono>

#include "platform/jcommonui/bundle_helper.h"
#include "room/core/adapters/invitation_item_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/telephony/telephony_access.h"

namespace {
constexpr int32_t kLifeTimeSeconds = 60;
using room::telephony::localized;
}  // namespace

// Whole seconds left of the 60, with the elapsed time truncated: 45.9 s after the start gives 60 -
// 45 = 15. Without a start time the full 60 is returned.
int32_t JRCallItemProtocol::lifeTimeSince(const std::optional<platform::Duration>& since) {
  if (!since) return kLifeTimeSeconds;
  const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(platform::clock().monotonic() - *since);
  // Checked before the narrowing cast below, so a very long wait cannot overflow the 32-bit result
  // or turn it negative.
  if (elapsed.count() > kLifeTimeSeconds) return 0;
  return kLifeTimeSeconds - static_cast<int32_t>(elapsed.count());
}

// ---- A call of the room phone ----

std::shared_ptr<JRSIPCallItem> JRSIPCallItem::make(int32_t status, const std::string& callID,
                                                   const std::string& peerURI, const std::string& peerNumber,
                                                   const std::string& peerFormatNumber,
                                                   const std::string& peerDisplayName, bool isIncomingCall) {
  auto item = std::make_shared<JRSIPCallItem>();
  item->callStatus = status;
  item->callID = callID;
  item->peerURI = peerURI;
  item->peerNumber = peerNumber;
  item->peerFormatNumber = peerFormatNumber;
  item->peerDisplayName = peerDisplayName;
  item->isIncomingCall = isIncomingCall;
  item->lastCallAction = 0;
  // cloudPbx is not among the arguments, so it keeps its default until set separately.
  item->incomingTime = platform::clock().monotonic();
  return item;
}

std::string JRSIPCallItem::getCallDisplayName() const {
  const std::string name = peerDisplayName.value_or("");
  return name.empty() ? localized("CALL_UNKNOWN") : name;
}

std::optional<std::string> JRSIPCallItem::getPeerNumber() const {
  // The formatted number is used only for a cloudPbx call; otherwise, or when it is empty, the raw
  // number serves, and an empty raw number counts as none.
  if (cloudPbx && !peerFormatNumber.empty()) return peerFormatNumber;
  const std::string number = peerNumber.value_or("");
  if (number.empty()) return std::nullopt;
  return number;
}

std::string JRSIPCallItem::getCallPhoneNumber() const {
  const std::optional<std::string> number = getPeerNumber();
  return number && !number->empty() ? *number : localized("CALL_UNKNOWN_NUMBER");
}

void JRSIPCallItem::acceptCall() {
  if (actions_) actions_->acceptSIPCallItem(*this);
}

void JRSIPCallItem::declineCall() {
  if (actions_) actions_->declineSIPCallItem(*this);
}

void JRSIPCallItem::updateCallWithItem(const JRSIPCallItem* other) {
  if (!other || other == this) return;
  // The assignment below overwrites the whole item, so its own actions pointer and cloudPbx flag
  // are saved first and put back after.
  JRCallActions* actions = actions_;
  const bool pbx = cloudPbx;
  *this = *other;
  actions_ = actions;
  cloudPbx = pbx;
}

void JRSIPCallItem::reset() {
  callID = peerURI = peerNumber = peerDisplayName = std::string();
  peerFormatNumber.clear();
  callStatus = 0;
  // Differs from a newly made item, which starts at 0.
  lastCallAction = -1;
  isIncomingCall = false;
}

// ---- A meeting invitation ----

std::shared_ptr<JMIncomingCallItem> JMIncomingCallItem::callItemWithInvitation(
    std::shared_ptr<const JPInvitationItemAdapter> invitation) {
  auto item = std::make_shared<JMIncomingCallItem>();
  // A null invitation still yields an item, with an arrival time but no meeting details.
  if (invitation) {
    item->callerJID = invitation->senderJID().value_or("");
    item->calleeJID = invitation->receiverJID().value_or("");
    item->meetingID = invitation->meetingID().value_or("");
    item->password = invitation->password().value_or("");
    item->meetingOption = invitation->meetingOption();
    item->meetingNumber = invitation->meetingNumber();
    item->callerUserName = invitation->senderUserName().value_or("");
    // Both avatar lookups use callerJID, so it has to be filled in first.
    if (JPPTUtilHelper* util = JPPTUtilHelper::sharedHelper()) {
      item->callerAvatarURL = util->getAvatarURLPath(item->callerJID).value_or("");
      item->callerAvatarLocalPath = util->getAvatarImagePath(item->callerJID).value_or("");
    }
  }
  item->incomingTime = platform::clock().monotonic();
  // Moved last, because the reads above still need the pointer.
  item->meetingInfo = std::move(invitation);
  return item;
}

void JMIncomingCallItem::acceptCall() {
  if (actions_) actions_->acceptInvitationItem(*this);
}

void JMIncomingCallItem::declineCall() {
  if (actions_) actions_->declineInvitationItem(*this);
}

void JMIncomingCallItem::callCancelled() {
  if (actions_) actions_->cancelInvitationItem(*this);
}

void JMIncomingCallItem::updateCallWithItem(const JMIncomingCallItem* other) {
  if (!other || other == this) return;
  JRCallActions* actions = actions_;
  *this = *other;
  actions_ = actions;
}

void JMIncomingCallItem::reset() {
  callerJID.clear();
  calleeJID.clear();
  meetingID.clear();
  password.clear();
  callerUserName.clear();
  callerAvatarURL.clear();
  callerAvatarLocalPath.clear();
  meetingInfo.reset();
}
