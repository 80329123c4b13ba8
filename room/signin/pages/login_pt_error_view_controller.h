#pragma once

// JMRLoginPTErrorViewController: the sign-in page that says the service cannot be reached and
// offers a retry, which signs in again with the stored token through the sign-in view.

#include "platform/appkit/view.h"
#include "room/signin/login_actions.h"

class JMRLoginPTErrorViewController {
 public:
  static constexpr const char* kMessageKey = "CHECK_NETWORK_RECONNECT_LATER_MSG";

  explicit JMRLoginPTErrorViewController(JMRoomPTLoginActionsProtocol* actionMgr)
      : actionMgr_(actionMgr), view_("JMRLoginPTErrorViewController") {}

  appkit::View* view() { return &view_; }
  const char* warningTextKey() const { return kMessageKey; }
  // The retry button; the page stays until the sign-in view changes pages.
  void onRetry() {
    if (actionMgr_) actionMgr_->onReconnect();
  }
  void cleanup() { actionMgr_ = nullptr; }

 private:
  JMRoomPTLoginActionsProtocol* actionMgr_;
  appkit::View view_;
};
