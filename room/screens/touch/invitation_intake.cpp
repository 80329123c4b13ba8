#include "room/screens/touch/invitation_intake.h"

#include "platform/appkit/canvas.h"
#include "platform/commonkit/logging.h"
#include "room/core/adapters/invitation_item_adapter.h"
#include "room/core/wrappers/pt_sink_event_handler.h"
#include "room/notifications/room_app_notifications.h"
#include "room/screens/screen_texts.h"
#include "room/screens/touch/touch_host.h"

// ---- Model ----

JPCMDWindowModel JPCMDWindowModel::fromInvitation(std::shared_ptr<const JPInvitationItemAdapter> invitation) {
  JPCMDWindowModel model;
  if (!invitation) return model;
  model.friendId = invitation->senderJID().value_or("");
  model.title = invitation->senderUserName().value_or("");
  model.meetingNumber = invitation->meetingNumber();
  model.meetingInfo = std::move(invitation);
  return model;
}

// ---- Manager ----

void JPCMDWindowManager::incomeaVideoCall(const JPCMDWindowModel& model) {
  LOG_INFO_LINE << "[JPCMDWindowManager incomeaVideoCall], photo = " << model.photoUrl
                << ", meetingNumber = " << model.meetingNumber;
  host_.incomesAnInvitation(model.meetingInfo);
}

void JPCMDWindowManager::cancelCall(const JPCMDWindowModel& model) {
  LOG_INFO_LINE << "[JPCMDWindowManager cancelCall], meetingNumber = " << model.meetingNumber;
  host_.cancelInvitation(model.meetingInfo);
}

void JPCMDWindowManager::declineControllerWithMeetingNumber(int64_t meetingNumber) {
  LOG_INFO_LINE << "[JPCMDWindowManager declineControllerWithMeetingNumber], meetingNumber = " << meetingNumber;
}

void JPCMDWindowManager::resetManager() { LOG_INFO_LINE << "[JPCMDWindowManager resetManager]"; }

void JPCMDWindowManager::cleanUp() {
  LOG_INFO_LINE << "[JPCMDWindowManager cleanUp]";
  host_.stopRinging();
}

// ---- Intake ----

JPCMDWindowIntake::JPCMDWindowIntake(JMTouchWindowHost& host) : host_(host), manager_(host) {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kNoti_IMCmd_Invitation, [this](const platform::Notification& n) { onInvitation(n, false); });
  center.addObserver(this, kNoti_IMCmd_CallCancelled,
                     [this](const platform::Notification& n) { onInvitation(n, true); });
  observing_ = true;
}

JPCMDWindowIntake::~JPCMDWindowIntake() {
  if (observing_) platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void JPCMDWindowIntake::onInvitation(const platform::Notification& notification, bool cancelled) {
  const platform::Value param = JPPTSinkEventHandler::parseNotify(notification);
  const auto* invitation = param.asObject<std::shared_ptr<JPInvitationItemAdapter>>();
  if (!invitation || !*invitation) {
    LOG_INFO_LINE << "[JPCMDWindowIntake onInvitation], no invitation in " << notification.name;
    return;
  }
  JPCMDWindowModel model = JPCMDWindowModel::fromInvitation(*invitation);
  // The room's own invitations (sent from another of its sessions) are not calls to it.
  const std::optional<std::string> self = host_.signedInUserJID();
  if (self && !self->empty() && *self == model.friendId) {
    LOG_INFO_LINE << "[JPCMDWindowIntake onInvitation], the room's own invitation";
    return;
  }
  if (cancelled) {
    manager_.cancelCall(model);
  } else {
    manager_.incomeaVideoCall(model);
  }
}

void JPCMDWindowIntake::cleanUp() {
  if (observing_) platform::NotificationCenter::defaultCenter().removeObserver(this);
  observing_ = false;
  manager_.cleanUp();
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
  setNeedsDisplay();
}

void JMIncomingCallItemView::cleanup() {
  userName_.clear();
  userAvatar_ = {};
  attributes_.reset();
  infoAttributes_.reset();
  callingInfo_.clear();
}

void JMIncomingCallItemView::draw(appkit::Canvas& canvas) {
  const double w = bounds().width(), h = bounds().height();
  canvas.fillGradient(
      appkit::Path::roundedRect(bounds(), 8, 8),
      appkit::Gradient{appkit::Color::black().withAlpha(0.3), appkit::Color::black().withAlpha(0.5), 270});
  // Names and texts come from contacts and the engine: drawn as plain characters.
  if (attributes_ && !userName_.empty()) {
    const appkit::AttributedText name(userName_, *attributes_);
    const double height = std::min(kUserNameHeight, appkit::measureText(name, w - 4).height);
    canvas.drawText(name, appkit::Rect::make(2, h - kUserNameHeight, w - 4, height), true);
  }
  if (infoAttributes_ && !callingInfo_.empty()) {
    const double available = h - kUserNameHeight - 4;
    const appkit::AttributedText info(callingInfo_, *infoAttributes_);
    const double height = std::min(available, appkit::measureText(info, w - 4).height);
    canvas.drawText(info, appkit::Rect::make(2, (available - height) / 2 + 2, w - 4, height));
  }
}
