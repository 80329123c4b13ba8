#pragma once

// The sign-in view's Google page and the own-account page object of this edition.
// - JMRoomLoginPTViewController: one button that hands Google sign-in to the sign-in view, which
//   tries the stored Google token and otherwise opens the Google sign-in address in the browser.
// - JMVoduzoLoginViewController: never shown here (the credentials tab holds the partner page); a
//   messaging kick-out through it brings the partner page back.

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/appkit/controls.h"
#include "platform/appkit/view.h"
#include "room/signin/image_button.h"

class JMRoomPTLoginActionsProtocol;

// What the Google page asks of the sign-in view beyond the page actions.
class JMRoomPTLoginUtilsProtocol {
 public:
  virtual ~JMRoomPTLoginUtilsProtocol() = default;
  virtual bool isRoomLoggedOn() const = 0;
  virtual bool loginRoomWithGoogle() = 0;
};

class JMRoomLoginPTViewController {
 public:
  static constexpr const char* kTitleKey = "LOGIN_WITH_GOOGLE";
  static constexpr double kButtonWidth = 320;
  static constexpr double kButtonHeight = 56;
  static constexpr double kPaddingLeft = 38;  // the title starts right of the Google mark

  explicit JMRoomLoginPTViewController(JMRoomPTLoginUtilsProtocol* actionMgr);
  appkit::View* view() { return view_.get(); }
  JPSingleImageButton& loginButton() { return loginButton_; }
  // The button: the sign-in view decides, signed in or not.
  void loginWithGoogle();
  void cleanup() { actionMgr_ = nullptr; }

 private:
  // The button centred in the page.
  void adjustItemsLayout();

  JMRoomPTLoginUtilsProtocol* actionMgr_;
  std::unique_ptr<appkit::LayoutView> view_;
  JPSingleImageButton loginButton_;
};

class JMVoduzoLoginViewController {
 public:
  explicit JMVoduzoLoginViewController(JMRoomPTLoginActionsProtocol* actionMgr) : actionMgr_(actionMgr) {}
  void onDovaRoomKickOut();
  // Messaging sign-in failures change nothing on screen through this page; the last one is kept.
  void onLoginIMFailed(int32_t reason);
  std::optional<int32_t> lastLoginIMFailure() const { return lastLoginIMFailure_; }
  void cleanup() { actionMgr_ = nullptr; }

 private:
  JMRoomPTLoginActionsProtocol* actionMgr_;
  std::optional<int32_t> lastLoginIMFailure_;
};
