/*
 * Keeps the list of calls shown on the incoming-call cards and carries out what happens to them.
 * The front of the list fills the full-screen card and the next ones become small cards; during a
 * meeting or a screen share a fake item takes the front so that real calls appear small. A new
 * call is filtered, put in the list, drawn and rung, and then either answered automatically after
 * a delay or announced to the controllers. Accepting closes all cards, while declining or
 * withdrawing closes one and redraws the rest. One timer closes everything when nobody reacts, and
 * a new arrival restarts it.
 */
#include "room/telephony/incoming_call_controller.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/commonkit/logging.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/core/util/pt_util_helper.h"
#include "room/messaging/avatar_loader.h"
#include "room/screens/touch/invitation_intake.h"
#include "room/telephony/incoming_call_main_view.h"
#include "room/telephony/sip_call_helper.h"
#include "room/telephony/telephony_host.h"
#include "room/usage/usage_value_texts.h"

namespace {

using namespace std::chrono_literals;

// As long as the 60 s life time a call item starts with, so the cards close when the latest
// arrival runs out.
constexpr auto kAutoCloseDelay = 60s;
// The card is on screen during this time, and closing all cards in the meantime cancels the
// automatic answer.
constexpr auto kAutoAnswerDelay = 3s;
constexpr int32_t kCallStateRinging = 0;
constexpr int32_t kCallStateInCall = 1;
constexpr int32_t kCallStateIdle = 2;

#define CARDS_LOG(op) LOG_INFO_LINE << "-[JMIncomingCallViewController " << op << "]"

}  // namespace

JMIncomingCallViewController::JMIncomingCallViewController(room::JRTelephonyHost& host)
    : host_(host), view_(std::make_unique<JMIncomingCallMainView>()) {
  // The view calls back into this controller; it is owned here, so the captured pointer lasts as
  // long as the view does.
  view_->setClearShapes([this] { return host_.mainScreenButtonShapes(*view_); });
}

JMIncomingCallViewController::~JMIncomingCallViewController() { cleanup(); }

// Null when the host has no phone helper or one of another type; callers have to test it.
JRSIPCallHelper* JMIncomingCallViewController::phone() const {
  return dynamic_cast<JRSIPCallHelper*>(host_.sipCallHelper());
}

void JMIncomingCallViewController::incomesACall(const std::shared_ptr<JRCallItemProtocol>& call) {
  if (!call || call->isFakeCall()) return;
  // Only invitations are checked by the host; a phone call goes on without this check.
  if (!call->isSIPCall() && !host_.isValidIncomingCall(dynamic_cast<const JMIncomingCallItem*>(call.get()))) return;
  // A signage-only room with no controller connected and automatic answer off ignores the call
  // before anything is shown or rung.
  if (host_.isDigitalSignageOnly() && !host_.hasControllerConnected() && !host_.isAutoAnswerOn()) {
    CARDS_LOG("incomesACall:") << " ignore for DigitalSignage";
    return;
  }
  host_.cancelAudioDiagTest();
  host_.dismissScreenSaver();
  processIncomingCallUI(call);
  // Must follow processIncomingCallUI, which cancels both timers: an automatic answer scheduled
  // earlier would be lost. This path returns without announcing the call; the host is told that
  // the room is going into a meeting instead.
  if (canAutoAnswerCall(*call)) {
    host_.goingToBeNormalMeeting();
    // The timer does not keep the item alive; if the item is gone when it fires, nothing is
    // answered.
    std::weak_ptr<JRCallItemProtocol> weak = call;
    autoAnswer_ = platform::mainQueue().scheduleAfter(kAutoAnswerDelay, [this, weak] {
      if (auto item = weak.lock()) autoAnswerCall(item);
    });
    return;
  }
  announce(*call);
}

// The item's type picks the message: phone calls and invitations have separate notices, and the
// fake item has none. The second argument is passed on to the host to name the connection that
// should hear it.
void JMIncomingCallViewController::announce(const JRCallItemProtocol& call, const IJPControlDataSink* to) {
  if (call.isFakeCall()) return;
  if (const auto* sip = dynamic_cast<const JRSIPCallItem*>(&call)) {
    host_.notifySIPCallIncoming(*sip, to);
  } else if (const auto* invitation = dynamic_cast<const JMIncomingCallItem*>(&call)) {
    host_.notifyIncomingCall(*invitation, to);
  }
}

void JMIncomingCallViewController::processIncomingCallUI(const std::shared_ptr<JRCallItemProtocol>& call) {
  if (!call) return;
  // The fake item is added only to an empty list, so it lands in front. In a meeting the first
  // call gives fake, call: the full-screen card stays empty and the call becomes the first small
  // card.
  if (displayingCalls_.empty() &&
      (host_.isMeetingInProgress() || host_.isAirPlayClientConnected() || host_.isSharingBlackMagic())) {
    CARDS_LOG("processIncomingCallUI:") << " add fake call item";
    displayingCalls_.push_back(std::make_shared<JRFakeCallItem>());
  }
  // Phone calls are carried out by the phone helper and invitations by this controller. This must
  // be set before the card can be used, since an item without an actor does nothing.
  call->setActions(call->isSIPCall() ? static_cast<JRCallActions*>(phone()) : this);
  if (isNewCall(*call)) {
    host_.cancelScreensArrangement();
    displayingCalls_.push_back(call);
  } else if (!call->getCallID().empty()) {
    // A call whose ID is already listed refreshes the existing card instead of adding another. The
    // item itself is skipped, as there is nothing to copy when the same object arrives again.
    for (auto& shown : displayingCalls_) {
      if (shown->getCallID() != call->getCallID() || shown == call) continue;
      if (auto* sip = dynamic_cast<JRSIPCallItem*>(shown.get())) {
        sip->updateCallWithItem(dynamic_cast<const JRSIPCallItem*>(call.get()));
      } else if (auto* invitation = dynamic_cast<JMIncomingCallItem*>(shown.get())) {
        invitation->updateCallWithItem(dynamic_cast<const JMIncomingCallItem*>(call.get()));
      }
    }
  }
  showVideoCalls();
  host_.startRinging();
  host_.setDeviceCallState(kCallStateRinging);
  // Each arrival restarts the time for all cards: with calls at 0 s and 40 s, everything closes at
  // 100 s. A pending automatic answer of an earlier call is cancelled as well.
  cancelDelayedCalls();
  autoClose_ = platform::mainQueue().scheduleAfter(kAutoCloseDelay, [this] { autoCloseVideoCall(); });
  // The screen reader says who is calling.
  const std::string info = JPBundleHelper::sharedInstance()->localizedString("JMBOX_INCOMING_CALL_INFO");
  JPPTUtilHelper::sharedHelper()->accessibilityReadString(call->getCallUserName() + " " + info);
}

// IDs identify cards throughout this class, so a call without one does not count as new and gets
// no card.
bool JMIncomingCallViewController::isNewCall(const JRCallItemProtocol& call) const {
  const std::string id = call.getCallID();
  if (id.empty()) return false;
  return std::none_of(displayingCalls_.begin(), displayingCalls_.end(),
                      [&](const auto& shown) { return shown->getCallID() == id; });
}

void JMIncomingCallViewController::showVideoCalls() {
  showing_ = !displayingCalls_.empty();
  CARDS_LOG("showVideoCalls") << " calls = " << displayingCalls_.size();
  // The view is taken out, resized and filled first, and then handed back to the host, which
  // places it on screen again.
  if (view_->superview()) view_->removeFromSuperview();
  const appkit::Rect bounds = host_.mainVideoContentBounds();
  if (view_->frame().size != bounds.size) view_->setFrame(appkit::Rect{{0, 0}, bounds.size});
  fillCards();
  host_.showIncomingCallView(*view_);
}

// Draws the whole list from scratch: the old small cards are thrown away, item 0 goes to the
// full-screen card and the following items to new small cards. It reads displayingCalls_ and does
// not change it, so callers update the list first.
void JMIncomingCallViewController::fillCards() {
  removeSmallCards();
  // Reached through refreshCurrentCalls when the last call has gone; it wipes the full-screen card
  // before the view is hidden.
  if (displayingCalls_.empty()) {
    view_->clearCallInfo();
    view_->setIsFakeCall(false);
  } else {
    const JRCallItemProtocol& first = *displayingCalls_.front();
    // A phone call without a picture of its own shows the phone's picture at its own size.
    const bool defaultAvatar = first.isSIPCall() && first.getAvatarPath().empty();
    appkit::Image avatar = defaultAvatar ? appkit::Image::named("avatar_sip_call_default")
                                         : JPAvatarLoader::normalImage(first.getAvatarPath());
    view_->setIsFakeCall(first.isFakeCall());
    view_->setIsDefaultAvatar(defaultAvatar);
    view_->updateUserWithName(first.getCallUserName(), first.getCallPhoneNumber(), std::move(avatar),
                              first.isVideoCall());
  }
  // The next calls stand as small cards down the top right corner, the first 16 points below the
  // top, or below the meeting's top banner while it holds the top edge.
  const appkit::Size base = JMIncomingCallItemView::getViewBaseSize();
  const appkit::Size size = view_->bounds().size;
  // The point is the middle of a card and y grows upwards. In a 1920 by 1080 view without a
  // banner, a card of 300 by 100 gets x = 1920 - 150 - 30 = 1740 and y = 1080 - 50 - 16 = 1014;
  // the next one is 110 lower, at 904.
  const double x = std::trunc(size.width - base.width / 2 - 30);
  double y = std::trunc(size.height - host_.topBannerInset() - base.height / 2 - 16);
  // The limit includes the full-screen item, so there is one small card fewer than kMaxShownCards.
  // Calls beyond it stay in the list and appear when an earlier one closes.
  const size_t end = std::min(displayingCalls_.size(), static_cast<size_t>(kMaxShownCards));
  for (size_t i = 1; i < end; ++i, y -= base.height + 10) {
    const JRCallItemProtocol& call = *displayingCalls_[i];
    auto card = std::make_unique<JMIncomingCallItemView>(appkit::Point{x, y});
    card->updateUserWithName(call.getCallDisplayName(), JPAvatarLoader::normalImage(call.getAvatarPath()),
                             call.isVideoCall());
    view_->addSubview(card.get());
    // The superview gets a plain pointer; displayingViews_ owns the card and must keep it until
    // removeSmallCards takes it off the view.
    displayingViews_.push_back(std::move(card));
  }
}

void JMIncomingCallViewController::removeSmallCards() {
  for (auto& card : displayingViews_) {
    card->cleanup();
    // Each card leaves its superview before the list that owns it is cleared, so the view is not
    // left with a pointer to a destroyed card.
    card->removeFromSuperview();
  }
  displayingViews_.clear();
}

void JMIncomingCallViewController::removeIncomingCallView() {
  removeSmallCards();
  if (view_->superview()) host_.hideIncomingCallView(*view_);
}

// Gives null for the fake item too, so a caller sees an empty full-screen card as no call.
std::shared_ptr<JRCallItemProtocol> JMIncomingCallViewController::mainCardCall() const {
  if (displayingCalls_.empty() || displayingCalls_.front()->isFakeCall()) return nullptr;
  return displayingCalls_.front();
}

std::vector<std::shared_ptr<JRCallItemProtocol>> JMIncomingCallViewController::smallCardCalls() const {
  std::vector<std::shared_ptr<JRCallItemProtocol>> cards;
  // Same range as in fillCards; the two must change together or the result no longer matches the
  // cards on screen.
  const size_t end = std::min(displayingCalls_.size(), static_cast<size_t>(kMaxShownCards));
  for (size_t i = 1; i < end; ++i) cards.push_back(displayingCalls_[i]);
  return cards;
}

// Only invitations qualify, and only while the room is free: no meeting, no phone call being made
// or held, no screen share client. The setting and the sender are checked after that, and each
// refusal past the type check leaves a log line that tells why.
bool JMIncomingCallViewController::canAutoAnswerCall(const JRCallItemProtocol& call) const {
  const char* op = "canAutoAnswerCall";
  if (!dynamic_cast<const JMIncomingCallItem*>(&call)) return false;
  if (host_.isInMeeting()) {
    CARDS_LOG(op) << " in meeting";
    return false;
  }
  if (JRSIPCallHelper* sip = phone(); sip && sip->isCallingOrInCall()) {
    CARDS_LOG(op) << " sip calling or in call";
    return false;
  }
  if (host_.isAirPlayClientConnected()) {
    CARDS_LOG(op) << " screen share client connected";
    return false;
  }
  const bool on = host_.isAutoAnswerOn();
  CARDS_LOG(op) << " auto answer = " << on;
  if (!on) return false;
  // Only people the room knows may bring it into a meeting unasked: its own account's domain or its
  // contacts. Anyone else's invitation rings like any other and waits for a person.
  const std::string sender = call.getCallID();
  const bool trusted = host_.isTrustedInviter(sender);
  CARDS_LOG(op) << " sender = " << room::escapedForLog(sender) << ", trusted = " << trusted;
  return trusted;
}

void JMIncomingCallViewController::autoAnswerCall(const std::shared_ptr<JRCallItemProtocol>& call) {
  auto* invitation = dynamic_cast<JMIncomingCallItem*>(call.get());
  if (!invitation) return;
  host_.setDeviceCallState(kCallStateInCall);
  if (invitation->meetingInfo) host_.acceptVideoCall(invitation->meetingInfo);
  // Passing an invitation item on matters: onReceivedCall hangs up the active phone call only for
  // that type.
  auto accepted = JMIncomingCallItem::callItemWithInvitation(invitation->meetingInfo);
  onReceivedCall(accepted);
  // Remembered until the meeting's audio is ready, when onConfAudioReady uses it once to choose
  // the microphone state.
  acceptedACall_ = true;
}

// Common end of each accepted call. Accepting an invitation ends the active phone call, because
// the room moves into a meeting; accepting a phone call does not. In both cases all cards close,
// not just the accepted one.
void JMIncomingCallViewController::onReceivedCall(const std::shared_ptr<JRCallItemProtocol>& call) {
  host_.cancelScreensArrangement();
  if (call && dynamic_cast<const JMIncomingCallItem*>(call.get())) {
    if (JRSIPCallHelper* sip = phone()) sip->hangupActiveCall();
  }
  closeAllVideoCalls();
}

void JMIncomingCallViewController::onDeclinedCall(const std::shared_ptr<JRCallItemProtocol>& call) {
  if (call) closeVideoCall(*call);
  // With other cards still open the device state stays as it was; it is worked out again when the
  // last card has gone.
  if (displayingCalls_.empty()) updateDeviceCallStateWhenIdle();
}

void JMIncomingCallViewController::updateDeviceCallStateWhenIdle() {
  JRSIPCallHelper* sip = phone();
  const bool inSip = sip && sip->isInSIPCall();
  const bool meeting = host_.isMeetingInProgress();
  CARDS_LOG("updateDeviceCallState") << " isMeetingInProgress:" << meeting << ", isInSipCall:" << inSip;
  // A phone call or a meeting gives 1, neither gives 2; ringing (0) is set when a call arrives.
  host_.setDeviceCallState(inSip || meeting ? kCallStateInCall : kCallStateIdle);
}

// Looks past the fake item: fake, A gives A, and a list with the fake item alone gives null.
std::shared_ptr<JRCallItemProtocol> JMIncomingCallViewController::firstRealCall() const {
  if (displayingCalls_.empty()) return nullptr;
  if (displayingCalls_.front()->isFakeCall()) return displayingCalls_.size() >= 2 ? displayingCalls_[1] : nullptr;
  return displayingCalls_.front();
}

void JMIncomingCallViewController::acceptsFirstCall() {
  const auto call = firstRealCall();
  if (!call) return;
  if (!call->getCallUserName().empty()) {
    // Works on a copy, since declining an invitation removes it from displayingCalls_ during the
    // loop. The others are declined before the first is accepted, because accepting closes all
    // cards and they would go without an answer.
    const auto others = displayingCalls_;
    for (const auto& other : others) {
      if (other != call && other->getCallID() != call->getCallID()) other->declineCall();
    }
  }
  call->acceptCall();
}

void JMIncomingCallViewController::declinesFirstCall() {
  if (displayingCalls_.empty()) {
    // With no card on screen, a decline applies to the phone call in progress and hangs it up.
    if (JRSIPCallHelper* sip = phone()) sip->hangupActiveCall();
    return;
  }
  if (const auto call = firstRealCall()) call->declineCall();
}

void JMIncomingCallViewController::declineAllCalls() {
  // A copy, because declining an invitation changes the list; the fake item takes part but its
  // decline does nothing.
  const auto calls = displayingCalls_;
  for (const auto& call : calls) call->declineCall();
}

std::shared_ptr<const JPInvitationItemAdapter> JMIncomingCallViewController::invitaionItem(
    const std::string& callId) const {
  if (callId.empty()) return nullptr;
  for (const auto& call : displayingCalls_) {
    if (call->getCallID() != callId) continue;
    // The first card with this ID decides: if it is a phone call the result is null, as it carries
    // no invitation.
    const auto* invitation = dynamic_cast<const JMIncomingCallItem*>(call.get());
    return invitation ? invitation->meetingInfo : nullptr;
  }
  return nullptr;
}

// Accepts by invitation rather than by card. Unlike acceptInvitationItem it sends no treated-call
// notice; joining and closing the cards work the same way.
void JMIncomingCallViewController::acceptInvitation(const std::shared_ptr<const JPInvitationItemAdapter>& invitation) {
  if (!invitation) return;
  host_.acceptVideoCall(invitation);
  onReceivedCall(JMIncomingCallItem::callItemWithInvitation(invitation));
}

void JMIncomingCallViewController::declineInvitation(const std::shared_ptr<const JPInvitationItemAdapter>& invitation) {
  if (!invitation) return;
  host_.declineVideoCall(invitation);
  // The card that stored this invitation closes; the card of its caller when it is no longer shown.
  const auto shown = std::find_if(displayingCalls_.begin(), displayingCalls_.end(), [&](const auto& call) {
    // Compares the pointer, not the caller, so the card found is the one that holds this very
    // invitation even if the same person invited twice.
    const auto* card = dynamic_cast<const JMIncomingCallItem*>(call.get());
    return card && card->meetingInfo == invitation;
  });
  // A copy: closing the card drops it from the list.
  const std::shared_ptr<JRCallItemProtocol> card =
      shown != displayingCalls_.end() ? *shown : JMIncomingCallItem::callItemWithInvitation(invitation);
  onDeclinedCall(card);
}

void JMIncomingCallViewController::closeInvitationsToMeeting(int64_t meetingNumber) {
  std::vector<std::shared_ptr<JMIncomingCallItem>> joined;
  for (const auto& call : displayingCalls_) {
    auto invitation = std::dynamic_pointer_cast<JMIncomingCallItem>(call);
    // Matches are collected first and closed in a second loop, since closing changes the list
    // being walked. The number 0 matches nothing, so invitations without a meeting number stay
    // open.
    if (meetingNumber != 0 && invitation && invitation->meetingNumber == meetingNumber) joined.push_back(invitation);
  }
  if (!joined.empty()) {
    CARDS_LOG("closeInvitationsToMeeting:") << " meetingNumber = " << meetingNumber << ", cards = " << joined.size();
  }
  for (const auto& invitation : joined) {
    // Reported with true, like an accepted call, because the room is in that meeting; the
    // invitation is not declined to its sender.
    host_.notifyTreatedCall(*invitation, true);
    onDeclinedCall(invitation);
  }
  // The fake call item holds the full-screen card empty in a meeting; ringing and the automatic close
  // go on as they were.
  if (displayingCalls_.empty() || displayingCalls_.front()->isFakeCall()) return;
  CARDS_LOG("closeInvitationsToMeeting:") << " add fake call item";
  displayingCalls_.insert(displayingCalls_.begin(), std::make_shared<JRFakeCallItem>());
  showVideoCalls();
}

void JMIncomingCallViewController::onControllerReconnected(const IJPControlDataSink* connection) {
  // Goes from the end so that erasing an entry does not shift those still to be checked. A call
  // that came 59 s ago has 1 s left and stays; at 60 s it has 0 and is dropped.
  for (size_t i = displayingCalls_.size(); i-- > 0;) {
    if (displayingCalls_[i]->getCurrentLifeTime() < 1) displayingCalls_.erase(displayingCalls_.begin() + i);
  }
  refreshCurrentCalls();
  // The controllers connected before heard of these calls when they came: only the newcomer is told.
  for (const auto& call : displayingCalls_) announce(*call, connection);
}

void JMIncomingCallViewController::onConfAudioReady() {
  if (!acceptedACall_) return;
  // Cleared at once, so one automatic answer affects one meeting; a meeting entered in another way
  // leaves the audio alone.
  acceptedACall_ = false;
  int32_t status = 1;
  // Muting on entry wins over the room's own setting. The value 2 is sent only when automatic
  // answer and automatic unmute are both on; the other cases send 1.
  if (host_.isMuteOnEntryOn()) {
    CARDS_LOG("onConfAudioReady") << " meeting mutes on entry";
  } else if (host_.isAutoAnswerOn() && host_.isAutoUnmuteOn()) {
    CARDS_LOG("onConfAudioReady") << " auto unmute";
    status = 2;
  } else {
    CARDS_LOG("onConfAudioReady") << " mute after auto answer";
  }
  host_.updateMyAudio(status);
}

void JMIncomingCallViewController::autoCloseVideoCall() {
  CARDS_LOG("autoCloseVideoCall");
  // A copy, so the loop does not depend on what declining does to the list. Phone calls are
  // declined here, while invitations just lose their cards without a decline being sent.
  const auto calls = displayingCalls_;
  for (const auto& call : calls) {
    if (!call->isSIPCall()) continue;
    // The room gives up on the call by itself: no controller declined it.
    auto* sip = dynamic_cast<JRSIPCallItem*>(call.get());
    JRSIPCallHelper* line = phone();
    if (sip && line) {
      line->declineSIPCallItemByRoom(*sip);
    } else {
      // Used when the phone helper is not available; the item then passes the decline to its own
      // actor, if it has one.
      call->declineCall();
    }
  }
  updateDeviceCallStateWhenIdle();
  closeAllVideoCalls();
}

// Drops the whole list without answering anyone, so callers accept or decline beforehand. Both
// timers are cancelled too, otherwise a late automatic answer or close could act on calls that are
// over.
void JMIncomingCallViewController::closeAllVideoCalls() {
  view_->clearCallInfo();
  displayingCalls_.clear();
  host_.stopRinging();
  removeIncomingCallView();
  showing_ = false;
  cancelDelayedCalls();
  if (host_.isMeetingInProgress()) host_.refreshAvatarView();
}

void JMIncomingCallViewController::closeVideoCall(const JRCallItemProtocol& call) {
  const std::string id = call.getCallID();
  if (!id.empty()) {
    // Removes the first card with the same ID; the item passed in may be a copy, as its address is
    // not compared. Callers hold their own reference, since erasing may release the one in the
    // list.
    auto it = std::find_if(displayingCalls_.begin(), displayingCalls_.end(),
                           [&](const auto& shown) { return shown->getCallID() == id; });
    if (it != displayingCalls_.end()) displayingCalls_.erase(it);
  }
  host_.stopRinging();
  // The fake item has no purpose without a real call behind it: closing A in fake, A leaves the
  // fake item alone, and the list is emptied so that the view is hidden.
  if (displayingCalls_.size() == 1 && displayingCalls_.front()->isFakeCall()) displayingCalls_.clear();
  refreshCurrentCalls();
  if (host_.isMeetingInProgress()) host_.refreshAvatarView();
}

// With calls left it only redraws, and the automatic close keeps its time. With none left it wipes
// and hides the cards and cancels both timers.
void JMIncomingCallViewController::refreshCurrentCalls() {
  if (!displayingCalls_.empty()) return showVideoCalls();
  fillCards();
  removeIncomingCallView();
  showing_ = false;
  cancelDelayedCalls();
}

void JMIncomingCallViewController::cancelDelayedCalls() {
  autoClose_.cancel();
  autoAnswer_.cancel();
}

void JMIncomingCallViewController::cleanup() {
  cancelDelayedCalls();
  // Items may outlive the cards: their invitation actions must not reach a controller that is gone.
  for (auto& call : displayingCalls_) {
    if (!call->isSIPCall()) call->setActions(nullptr);
  }
  displayingCalls_.clear();
  removeIncomingCallView();
  view_->cleanup();
  showing_ = false;
  acceptedACall_ = false;
}

// ---- Invitation cards ----

void JMIncomingCallViewController::acceptInvitationItem(JMIncomingCallItem& call) {
  // The controllers are told first, while the card is still in the list; the steps below close all
  // cards.
  host_.notifyTreatedCall(call, true);
  if (call.meetingInfo) {
    // Taken at the room (its call card or a speakerphone's hook): the controllers hear that the room
    // is going into a meeting, as they do when one of them or the automatic answer takes a call.
    host_.goingToBeNormalMeeting();
    host_.acceptVideoCall(call.meetingInfo);
  }
  // A copy, because closing the cards may release the last reference to the item this method was
  // called on.
  auto self = std::make_shared<JMIncomingCallItem>(call);
  onReceivedCall(self);
}

void JMIncomingCallViewController::declineInvitationItem(JMIncomingCallItem& call) {
  host_.notifyTreatedCall(call, false);
  if (call.meetingInfo) host_.declineVideoCall(call.meetingInfo);
  // The copy carries the same ID, by which closeVideoCall finds the card, and it outlives the
  // erased list entry.
  const auto copy = std::make_shared<JMIncomingCallItem>(call);
  onDeclinedCall(copy);
}

void JMIncomingCallViewController::cancelInvitationItem(JMIncomingCallItem& call) {
  // Only a card still on screen is withdrawn: an invitation the room already dealt with (accepted,
  // declined, or closed because the room joined its meeting) has been reported once and stays so.
  const auto shown = std::find_if(displayingCalls_.begin(), displayingCalls_.end(), [&](const auto& item) {
    const auto* card = dynamic_cast<const JMIncomingCallItem*>(item.get());
    // Caller and meeting number must both match, so withdrawing one meeting does not touch a card
    // on which the same caller invites to another.
    return card && card->callerJID == call.callerJID && card->meetingNumber == call.meetingNumber;
  });
  if (shown == displayingCalls_.end()) {
    CARDS_LOG("cancelInvitationItem:") << " no card shows the withdrawn invitation, meetingNumber = "
                                       << call.meetingNumber;
    return;
  }
  // A copy: closing the card drops it from the list. The card's record is what the controllers heard.
  const std::shared_ptr<JRCallItemProtocol> card = *shown;
  // The cast holds because the search above accepts invitation items only. Reported with false, as
  // for a declined call.
  host_.notifyTreatedCall(static_cast<const JMIncomingCallItem&>(*card), false);
  onDeclinedCall(card);
}
