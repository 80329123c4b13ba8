/*
 * Builds the Google sign-in page, a single centred button, and relays a few events to the sign-in
 * view. A click goes through loginWithGoogle() to actionMgr_, which does the actual work. Both
 * page objects only borrow that pointer, and after cleanup() clears it their forwarding calls do
 * nothing.
 */
#include "room/signin/pages/google_login_pages.h"

#include "platform/commonkit/logging.h"
#include "room/signin/engine_access.h"
#include "room/signin/login_actions.h"

JMRoomLoginPTViewController::JMRoomLoginPTViewController(JMRoomPTLoginUtilsProtocol* actionMgr)
    : actionMgr_(actionMgr),
      view_(std::make_unique<appkit::LayoutView>("JMRoomLoginPTViewController", [this] { adjustItemsLayout(); })),
      loginButton_("loginButton", appkit::Rect::make(0, 0, kButtonWidth, kButtonHeight)) {
  loginButton_.setNormalImage(appkit::Image::named("login_google_1"));
  loginButton_.setHighlightImage(appkit::Image::named("login_google_2"));
  loginButton_.setPaddingLeft(kPaddingLeft);
  loginButton_.setStretchImage(true);
  loginButton_.setTitle(room::signin::text(kTitleKey));
  loginButton_.setAction([this](appkit::Button&) { loginWithGoogle(); });
  view_->addSubview(&loginButton_);
  view_->setFrame(appkit::Rect::make(0, 0, 900, 700));
}

// In the 900 x 700 starting frame the button's origin is x = (900 - 320) / 2 = 290, y = (700 - 56)
// / 2 = 322.
void JMRoomLoginPTViewController::adjustItemsLayout() {
  const appkit::Rect b = view_->bounds();
  loginButton_.setFrame(appkit::Rect::make((b.width() - kButtonWidth) / 2, (b.height() - kButtonHeight) / 2,
                                           kButtonWidth, kButtonHeight));
}

void JMRoomLoginPTViewController::loginWithGoogle() {
  if (!actionMgr_) return;
  // The signed-in state is only logged; it does not hold the request back.
  LOG_INFO_LINE << "[JMRoomLoginPTViewController loginWithGoogle:], signed in = " << actionMgr_->isRoomLoggedOn();
  actionMgr_->loginRoomWithGoogle();
}

void JMVoduzoLoginViewController::onDovaRoomKickOut() {
  if (actionMgr_) actionMgr_->showLoginVoduzoView();
}

// Each failure overwrites the one before, so lastLoginIMFailure() has no value until the first.
void JMVoduzoLoginViewController::onLoginIMFailed(int32_t reason) {
  LOG_INFO_LINE << "[JMVoduzoLoginViewController onLoginIMFailed:] " << reason;
  lastLoginIMFailure_ = reason;
}
