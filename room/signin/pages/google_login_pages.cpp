#include "room/signin/pages/google_login_pages.h"

#include "platform/commonkit/logging.h"
#include "room/signin/login_actions.h"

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
