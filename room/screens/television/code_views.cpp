/*
 * Provides two views for the main television: a corner text with the sharing or pairing code, and
 * a dimmed layer with a spinner and a message while a meeting is being entered. The code view
 * decides from the host's current state on each request whether to show and which code, so callers
 * only signal that something changed. Its text colour follows the background picture, through a
 * redraw notification and once more whenever it is shown. Both views place their labels in a
 * layout closure that measures the current texts, which is why new text is followed by setting the
 * frame again.
 */
#include "room/screens/television/code_views.h"

#include "platform/commonkit/logging.h"
#include "platform/foundation/notification_center.h"
#include "room/screens/screen_texts.h"
#include "room/screens/screens_host.h"
#include "room/screens/television/main_video_controller.h"
#include "room/screens/television/video_content_view.h"

namespace {

using room::screens::localized;

constexpr double kMargin = 56;
constexpr double kFontSize = 32;

using appkit::LayoutView;

}  // namespace

// ---- The code view ----

DirectPresentationPasscodeViewController::DirectPresentationPasscodeViewController(JMRoomScreensHost& host)
    : host_(host), tip_("tip"), passcode_("passcode") {
  // The closure holds this, so the view must not be laid out after the controller is gone. Both
  // labels end 56 points before the right edge. The code starts at 33.6 and the tip 4 points past
  // its end: a code 40 high puts the tip at 77.6.
  view_ = std::make_unique<LayoutView>("directPresentationPasscode", [this] {
    const auto b = view_->bounds();
    const double tipHeight = tip_.fittingSize().height;
    const double codeHeight = passcode_.fittingSize().height;
    passcode_.setFrame(appkit::Rect::make(0, kMargin * 0.6, b.width() - kMargin, codeHeight));
    tip_.setFrame(appkit::Rect::make(0, kMargin * 0.6 + codeHeight + 4, b.width() - kMargin, tipHeight));
  });
  appkit::TextStyle tipStyle;
  tipStyle.font = appkit::Font::system(kFontSize, 0.0);
  tipStyle.color = appkit::Color::white(1.0, 0.5);
  tipStyle.alignment = appkit::TextAlignment::Right;
  tipStyle.lineBreak = appkit::LineBreak::TruncateHead;
  tip_.setStyle(tipStyle);
  // Copied from the tip's style so that both labels share the right alignment and lose their
  // beginning, not their end, when too long.
  appkit::TextStyle codeStyle = tipStyle;
  codeStyle.font = appkit::Font::system(kFontSize, 0.23);
  codeStyle.color = appkit::Color::white(1.0, 0.8);
  passcode_.setStyle(codeStyle);
  tip_.setText(localized("share_laptop_direct_presentation_passcode"));
  view_->addSubview(&tip_);
  view_->addSubview(&passcode_);
  view_->setFrame(appkit::Rect::make(0, 0, kWidth, kHeight));
  // Registered under this, the same key that cleanup removes. The callback uses the controller, so
  // it has to be removed before destruction. A notification without a picture arrives in
  // bgDidRedraw with hasImage false and is ignored there.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kVideoContentViewBgDidRedraw, [this](const platform::Notification& n) {
        const auto* image = platform::valueFor(n.userInfo, "newBgImage").asObject<appkit::Image>();
        bgDidRedraw(n.object, image != nullptr, image);
      });
}

DirectPresentationPasscodeViewController::~DirectPresentationPasscodeViewController() { cleanup(); }

void DirectPresentationPasscodeViewController::cleanup() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Takes the meeting state from the host; the other overload is for callers that supply it
// themselves.
void DirectPresentationPasscodeViewController::wantsToShow(bool show) {
  wantsToShow(show, host_.isEnteringOrEnteredMeeting());
}

// Here show is only a request: false always hides the view, while true shows it only if a code may
// be displayed. The sharing code needs the host's permission, the pairing code needs join-only
// mode, and both need a non-empty code and a main video without meeting content. If both qualify,
// the sharing code wins.
void DirectPresentationPasscodeViewController::wantsToShow(bool show, bool inMeeting) {
  const bool allowed = host_.isDirectPresentationCodeAllowedToShow();
  const std::string sharingCode = host_.getDisplayingSharingCode();
  const std::string pairingCode = host_.pairingCode();
  const bool joinOnly = host_.isJoinOnlyMode();
  // Content counts as covering only during a meeting; with inMeeting false the host's answer is
  // not even asked for.
  const bool covered = inMeeting && host_.hasContentToShowInMainVideo();
  const bool showSharingCode = allowed && !covered && !sharingCode.empty();
  const bool showPairingCode = joinOnly && !covered && !pairingCode.empty();
  const bool decision = show && (showSharingCode || showPairingCode);
  LOG_INFO_LINE << "[DirectPresentationPasscodeViewController wantsToShow], sharingCode = " << sharingCode
                << ", pairingCode = " << pairingCode << ", show = " << show << ", inMeeting = " << inMeeting
                << ", allowed = " << allowed << ", decision = " << decision << ", joinOnly = " << joinOnly;
  if (!decision) {
    view_->setHidden(true);
    return;
  }
  if (showSharingCode) {
    tip_.setText(localized("share_laptop_direct_presentation_passcode"));
    passcode_.setText(sharingCode);
  } else {
    tip_.setText(localized("NEW_SET_UP_PAIRING_CODE"));
    passcode_.setText(pairingCode);
  }
  // The background may have been redrawn while another text was set, so the colours are worked out
  // again from the picture now in front. This comes after setText because the measurement uses the
  // passcode label, and before the view is unhidden.
  if (const JMRoomMainVideoController* main = host_.mainVideoController(); main && main->mainView()) {
    const JMRoomVideoContentView& tv = *main->mainView();
    bgDidRedraw(tv.notificationObject(), tv.pictureInFront() != nullptr, tv.pictureInFront());
  }
  // The frame keeps its value; it is set again so that the labels are laid out for the heights of
  // their new texts.
  view_->setFrame(view_->frame());
  view_->setHidden(false);
}

void DirectPresentationPasscodeViewController::onDirectPresentationPasscodeUpdated() {
  // Unlike the pairing code update, this can bring a hidden view back, provided the room is signed
  // in.
  if (host_.isRoomLoggedOn()) wantsToShow(true);
}

void DirectPresentationPasscodeViewController::onPairingCodeUpdated(const std::string&) {
  // The code itself is read again from the new-room setup.
  if (host_.isJoinOnlyMode() && !view_->isHidden()) wantsToShow(true);
}

// The untyped image pointer must refer to an appkit::Image, as both callers here ensure. Redraws
// of views other than the main content view are ignored, and without a picture the colours stay as
// they were.
void DirectPresentationPasscodeViewController::bgDidRedraw(const void* object, bool hasImage, const void* image) {
  if (!JMRoomVideoContentView::isMainContentViewNotification(object) || !hasImage) return;
  const auto shares = JMRoomVideoContentView::sharesBehindText(object, *static_cast<const appkit::Image*>(image),
                                                                passcode_, view_->frame().origin);
  // White text needs a first share strictly above the second: 0.7 against 0.3 gives white, while a
  // tie or no result gives black. Only the area behind the code is measured, and the tip follows
  // it with its own opacity.
  const double white = shares && (*shares)[0] > (*shares)[1] ? 1.0 : 0.0;
  tip_.setTextColor(appkit::Color::white(white, 0.5));
  passcode_.setTextColor(appkit::Color::white(white, 0.8));
}

// ---- The going-to-meeting view ----

GoingToMeetingViewController::GoingToMeetingViewController() : infoText_("infoText"), spin_("spin") {
  // Spinner and text keep 24 points each from the middle. In a 1920 by 1080 view the spinner sits
  // at 912, 564; a text 60 high starts at 456 and ends at 516, and is 1536 wide.
  view_ = std::make_unique<LayoutView>("goingToMeeting", [this] {
    const auto b = view_->bounds();
    const double side = 96;
    spin_.setFrame(appkit::Rect::make((b.width() - side) / 2, b.height() / 2 + 24, side, side));
    const double height = infoText_.fittingSize(b.width() * 0.8).height;
    infoText_.setFrame(appkit::Rect::make(b.width() * 0.1, b.height() / 2 - 24 - height, b.width() * 0.8, height));
  });
  view_->setBackgroundColor(appkit::Color::black().withAlpha(0.6));
  infoText_.setStyle(
      room::screens::textStyle(appkit::Font::system(48), appkit::Color::whiteColor(), appkit::TextAlignment::Center));
  spin_.setColor(appkit::Color::whiteColor());
  view_->addSubview(&spin_);
  view_->addSubview(&infoText_);
}

GoingToMeetingViewController::~GoingToMeetingViewController() { cleanup(); }

void GoingToMeetingViewController::goingToMeeting(bool going, const std::optional<std::string>& info) {
  // The old message stays in the hidden label; the next start replaces it, with an empty text if
  // no info is given.
  if (!going) {
    view_->setHidden(true);
    spin_.stopAnimation();
    return;
  }
  view_->setHidden(false);
  spin_.startAnimation();
  infoText_.setText(info.value_or(""));
  // Set again after the text, because the text's place depends on its measured height, which grows
  // when a long message wraps.
  view_->setFrame(view_->frame());
}
