#pragma once

// JMRLoginPTErrorViewController: the sign-in page that says the service cannot be reached and
// offers a retry, which signs in again with the stored token through the sign-in view. The message
// (the text of "CHECK_NETWORK_RECONNECT_LATER_MSG") and the retry button under it stand together
// in the middle of the page; a long message wraps. Main thread only.

#include <memory>

#include "platform/appkit/controls.h"
#include "platform/appkit/view.h"
#include "room/signin/login_actions.h"
#include "room/signin/rooms_login_button.h"

class JMRLoginPTErrorViewController {
 public:
  static constexpr const char* kMessageKey = "CHECK_NETWORK_RECONNECT_LATER_MSG";
  static constexpr const char* kRetryKey = "JMROOM_PT_RETRY";
  static constexpr double kMessageMargin = 60;     // left and right of the message, at least
  static constexpr double kMaxMessageWidth = 760;  // lines short enough to read across a room
  static constexpr double kGap = 40;               // between the message and the button
  static constexpr double kButtonWidth = 220;      // at least; a long title widens it
  static constexpr double kButtonHeight = 64;

  explicit JMRLoginPTErrorViewController(JMRoomPTLoginActionsProtocol* actionMgr);

  appkit::View* view() { return view_.get(); }
  const char* warningTextKey() const { return kMessageKey; }
  const appkit::TextField& warningText() const { return warningText_; }
  JMRoomsLoginButton& retryButton() { return retryButton_; }
  // The retry button; the page stays until the sign-in view changes pages.
  void onRetry() {
    if (actionMgr_) actionMgr_->onReconnect();
  }
  void cleanup() { actionMgr_ = nullptr; }

 private:
  void adjustItemsLayout();

  JMRoomPTLoginActionsProtocol* actionMgr_;
  std::unique_ptr<appkit::LayoutView> view_;
  appkit::TextField warningText_;
  JMRoomsLoginButton retryButton_;
};
