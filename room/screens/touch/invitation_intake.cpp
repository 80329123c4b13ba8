/*
 * Carries another user's meeting invitation from the engine's adapter to the incoming-call screens
 * and draws the card of a waiting call. A model copies out the sender and number and keeps the
 * invitation itself. The window manager then passes that invitation, or just a meeting number, to
 * its host and keeps no call state of its own. The card is filled separately through
 * updateUserWithName, and draw works only from the fields stored there and the styles made in the
 * constructor.
 */
#include "room/screens/touch/invitation_intake.h"

#include "platform/appkit/canvas.h"
#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"
#include "room/core/adapters/invitation_item_adapter.h"
#include "room/screens/panel_outline.h"
#include "room/screens/screen_texts.h"

// ---- Model ----

JPCMDWindowModel JPCMDWindowModel::fromInvitation(std::shared_ptr<const JPInvitationItemAdapter> invitation) {
  JPCMDWindowModel model;
  // A null invitation gives an empty model: blank texts, meeting number 0 and a null meetingInfo.
  if (!invitation) return model;
  model.friendId = invitation->senderJID().value_or("");
  model.title = invitation->senderUserName().value_or("");
  model.meetingNumber = invitation->meetingNumber();
  // The move comes last because the lines above still read through the pointer.
  model.meetingInfo = std::move(invitation);
  return model;
}

// ---- Manager ----

void JPCMDWindowManager::incomeaVideoCall(const JPCMDWindowModel& model) {
  // The caller's name (and the path of its picture) comes from the peer: escaped, it stays on this line.
  LOG_INFO_LINE << "[JPCMDWindowManager incomeaVideoCall], photo = " << platform::printableText(model.photoUrl)
                << ", title = " << platform::printableText(model.title);
  host_.incomesAnInvitation(model.meetingInfo);
}

void JPCMDWindowManager::cancelCall(const JPCMDWindowModel& model) {
  LOG_INFO_LINE << "[JPCMDWindowManager cancelCall], meetingNumber = " << model.meetingNumber;
  host_.cancelInvitation(model.meetingInfo);
}

void JPCMDWindowManager::declineControllerWithMeetingNumber(int64_t meetingNumber) {
  LOG_INFO_LINE << "[JPCMDWindowManager declineControllerWithMeetingNumber], meetingNumber = " << meetingNumber;
  host_.closeInvitationsToMeeting(meetingNumber);
}

void JPCMDWindowManager::resetManager() { LOG_INFO_LINE << "[JPCMDWindowManager resetManager]"; }

void JPCMDWindowManager::cleanUp() {
  LOG_INFO_LINE << "[JPCMDWindowManager cleanUp]";
  host_.stopRinging();
}

// ---- Toasts ----

JPHUDWindowManager& JPHUDWindowManager::sharedInstance() {
  // Created on first use and never deleted, so it stays valid for calls made late in shutdown.
  static auto* manager = new JPHUDWindowManager();
  return *manager;
}

void JPHUDWindowManager::resetManager() {
  ++resetCount_;
  LOG_INFO_LINE << "[JPHUDWindowManager resetManager]";
}

void JPHUDWindowManager::cleanUp() {
  ++cleanUpCount_;
  LOG_INFO_LINE << "[JPHUDWindowManager cleanUp]";
}

// ---- Card ----

JMIncomingCallItemView::JMIncomingCallItemView(appkit::Point center)
    : View("JMIncomingCallItemView", appkit::Rect::make(center.x - 130, center.y - 54, 260, 108)) {
  attributes_ = room::screens::textStyle(appkit::Font::system(24).plain(), appkit::Color::whiteColor(),
                                         appkit::TextAlignment::Center, appkit::LineBreak::TruncateTail);
  infoAttributes_ = room::screens::textStyle(appkit::Font::system(14).plain(), appkit::Color::whiteColor(),
                                             appkit::TextAlignment::Center, appkit::LineBreak::WordWrap);
}

void JMIncomingCallItemView::updateUserWithName(const std::string& name, appkit::Image avatar, bool isVideoCall) {
  userName_ = name;
  userAvatar_ = std::move(avatar);
  isVideoCall_ = isVideoCall;
  callingInfo_ =
      room::screens::localized(isVideoCall ? "JMBOX_INCOMING_MEETING_INVITATION_INFO" : "JMBOX_INCOMING_CALL_INFO");
  setText(name);
  setNeedsDisplay();
}

// The text styles go too, and updateUserWithName does not bring them back: a card that has been
// cleaned up draws its panel but no text.
void JMIncomingCallItemView::cleanup() {
  userName_.clear();
  userAvatar_ = {};
  attributes_.reset();
  infoAttributes_.reset();
  callingInfo_.clear();
}

void JMIncomingCallItemView::draw(appkit::Canvas& canvas) {
  const double w = bounds().width(), h = bounds().height();
  // Translucent black, lighter at the top: the picture behind the card shows through, darkened.
  canvas.fillGradient(
      appkit::Path::roundedRect(bounds(), 8, 8),
      appkit::Gradient{appkit::Color::black().withAlpha(0.3), appkit::Color::black().withAlpha(0.5), 270});
  room::screens::outlineDarkPanel(canvas, bounds(), 8);
  // Names and texts come from contacts and the engine: drawn as plain characters.
  if (attributes_ && !userName_.empty()) {
    // The name gets the 50 points from y = 108 - 50 = 58, less 2 points on each side, and a taller
    // text is cut to that height.
    const appkit::AttributedText name(userName_, *attributes_);
    const double height = std::min(kUserNameHeight, appkit::measureText(name, w - 4).height);
    canvas.drawText(name, appkit::Rect::make(2, h - kUserNameHeight, w - 4, height), true);
  }
  if (infoAttributes_ && !callingInfo_.empty()) {
    // What the name leaves is 108 - 50 - 4 = 54 points. The text is centred in it: a 20-point text
    // starts at (54 - 20) / 2 + 2 = 19. The cap keeps a long wrapped text out of the name's box.
    const double available = h - kUserNameHeight - 4;
    const appkit::AttributedText info(callingInfo_, *infoAttributes_);
    const double height = std::min(available, appkit::measureText(info, w - 4).height);
    canvas.drawText(info, appkit::Rect::make(2, (available - height) / 2 + 2, w - 4, height));
  }
}
