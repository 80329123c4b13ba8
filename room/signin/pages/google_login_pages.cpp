#include "room/signin/pages/google_login_pages.h"

#include <algorithm>

#include "platform/appkit/canvas.h"
#include "platform/commonkit/logging.h"
#include "room/signin/engine_access.h"
#include "room/signin/login_actions.h"

JMGoogleSignInButton::JMGoogleSignInButton(std::string name, appkit::Rect frame) : Button(std::move(name), frame) {
  setBordered(false);
}

void JMGoogleSignInButton::draw(appkit::Canvas& canvas) {
  const appkit::Rect b = bounds();
  const appkit::Image& image = isHighlighted() && !highlightImage_.isNull() ? highlightImage_ : normalImage_;
  canvas.drawImage(image, b);
  if (title().empty()) return;
  appkit::TextStyle style;
  style.font = font();
  style.color = titleColor();
  style.lineBreak = appkit::LineBreak::TruncateTail;
  const appkit::AttributedText text(title(), style);
  const double width = std::max(b.width() - paddingLeft_ - 12, 1.0);
  const appkit::Size s = appkit::measureText(text, width);
  canvas.drawText(text, appkit::Rect::make(paddingLeft_, (b.height() - s.height) / 2, width, s.height));
}

JMRoomLoginPTViewController::JMRoomLoginPTViewController(JMRoomPTLoginUtilsProtocol* actionMgr)
    : actionMgr_(actionMgr),
      view_(std::make_unique<appkit::LayoutView>("JMRoomLoginPTViewController", [this] { adjustItemsLayout(); })),
      loginButton_("loginButton", appkit::Rect::make(0, 0, kButtonWidth, kButtonHeight)) {
  loginButton_.setNormalImage(appkit::Image::named("login_google_1"));
  loginButton_.setHighlightImage(appkit::Image::named("login_google_2"));
  loginButton_.setPaddingLeft(kPaddingLeft);
  loginButton_.setTitle(room::signin::text(kTitleKey));
  loginButton_.setFont(appkit::Font::system(20));
  loginButton_.setTitleColor(appkit::Color::white(0.25));
  loginButton_.setAction([this](appkit::Button&) { loginWithGoogle(); });
  view_->addSubview(&loginButton_);
  view_->setFrame(appkit::Rect::make(0, 0, 900, 700));
}

void JMRoomLoginPTViewController::adjustItemsLayout() {
  const appkit::Rect b = view_->bounds();
  loginButton_.setFrame(appkit::Rect::make((b.width() - kButtonWidth) / 2, (b.height() - kButtonHeight) / 2,
                                           kButtonWidth, kButtonHeight));
}

void JMRoomLoginPTViewController::loginWithGoogle() {
  if (!actionMgr_) return;
  LOG_INFO_LINE << "[JMRoomLoginPTViewController loginWithGoogle:], signed in = " << actionMgr_->isRoomLoggedOn();
  actionMgr_->loginRoomWithGoogle();
}

void JMVoduzoLoginViewController::onDovaRoomKickOut() {
  if (actionMgr_) actionMgr_->showLoginVoduzoView();
}

void JMVoduzoLoginViewController::onLoginIMFailed(int32_t reason) {
  LOG_INFO_LINE << "[JMVoduzoLoginViewController onLoginIMFailed:] " << reason;
  lastLoginIMFailure_ = reason;
}
