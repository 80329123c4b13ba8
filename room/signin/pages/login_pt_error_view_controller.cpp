/*
 * Builds and lays out the page shown when the service cannot be reached. The constructor fills the
 * message and the button once, and the layout callback places both again from the page's current
 * bounds. A click runs onRetry(), which passes the request to the sign-in view.
 */
#include "room/signin/pages/login_pt_error_view_controller.h"

#include <algorithm>

#include "room/signin/engine_access.h"

JMRLoginPTErrorViewController::JMRLoginPTErrorViewController(JMRoomPTLoginActionsProtocol* actionMgr)
    : actionMgr_(actionMgr),
      view_(std::make_unique<appkit::LayoutView>("JMRLoginPTErrorViewController", [this] { adjustItemsLayout(); })),
      warningText_("warningText"),
      retryButton_("retryButton", appkit::Rect::make(0, 0, kButtonWidth, kButtonHeight)) {
  warningText_.setText(room::signin::text(kMessageKey));
  warningText_.setFont(appkit::Font::system(26));
  warningText_.setTextColor(appkit::Color::whiteColor());
  warningText_.setAlignment(appkit::TextAlignment::Center);
  warningText_.setLineBreakMode(appkit::LineBreak::WordWrap);
  retryButton_.setTitle(room::signin::text(kRetryKey));
  retryButton_.setAction([this](appkit::Button&) { onRetry(); });
  view_->addSubview(&warningText_);
  view_->addSubview(&retryButton_);
  view_->setFrame(appkit::Rect::make(0, 0, 900, 700));
}

// The y axis points up, so the message hangs from `top` and the button lies below it. In a 900 x
// 700 page with a message 32 high, top = (700 + 32 + 40 + 64) / 2 = 418, the message starts at y =
// 386 and the button at y = 282, leaving 282 free above and below.
void JMRLoginPTErrorViewController::adjustItemsLayout() {
  const appkit::Rect b = view_->bounds();
  // The floor of 1 keeps the width positive when the page is narrower than its two margins: 100 -
  // 120 = -20 becomes 1.
  const double width = std::max(std::min(b.width() - 2 * kMessageMargin, kMaxMessageWidth), 1.0);
  // A long text wraps; it never grows taller than the page leaves over the button.
  const double above = std::max(b.height() - kButtonHeight - kGap, 0.0);
  const double height = std::min(warningText_.fittingSize(width).height, above);
  const double top = (b.height() + height + kGap + kButtonHeight) / 2;
  warningText_.setFrame(appkit::Rect::make((b.width() - width) / 2, top - height, width, height));
  // The title's own width wins once it exceeds kButtonWidth: a title needing 300 gets 300, one
  // needing 150 gets 220.
  const double buttonWidth =
      std::max(kButtonWidth, retryButton_.calcButtonSize({std::max(b.width() - 2 * kMessageMargin, 1.0), 0}).width);
  retryButton_.setFrame(appkit::Rect::make((b.width() - buttonWidth) / 2, top - height - kGap - kButtonHeight,
                                           buttonWidth, kButtonHeight));
}
