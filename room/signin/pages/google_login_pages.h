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

class JMRoomPTLoginActionsProtocol;

// What the Google page asks of the sign-in view beyond the page actions.
class JMRoomPTLoginUtilsProtocol {
 public:
  virtual ~JMRoomPTLoginUtilsProtocol() = default;
  virtual bool isRoomLoggedOn() const = 0;
  virtual bool loginRoomWithGoogle() = 0;
};

// A button drawn from two pictures (normal and pressed) stretched over its bounds, its title from a
// left padding onwards, cut at the tail when it does not fit.
class JMGoogleSignInButton : public appkit::Button {
 public:
  explicit JMGoogleSignInButton(std::string name, appkit::Rect frame = {});
  void setNormalImage(appkit::Image image) { normalImage_ = std::move(image); }
  void setHighlightImage(appkit::Image image) { highlightImage_ = std::move(image); }
  const appkit::Image& normalImage() const { return normalImage_; }
  const appkit::Image& highlightImage() const { return highlightImage_; }
  void setPaddingLeft(double padding) { paddingLeft_ = padding; }
  double paddingLeft() const { return paddingLeft_; }
  void draw(appkit::Canvas& canvas) override;

 private:
  appkit::Image normalImage_;
  appkit::Image highlightImage_;
  double paddingLeft_ = 0;
};

class JMRoomLoginPTViewController {
 public:
  static constexpr const char* kTitleKey = "LOGIN_WITH_GOOGLE";
  static constexpr double kButtonWidth = 320;
  static constexpr double kButtonHeight = 56;
  static constexpr double kPaddingLeft = 38;  // the title starts right of the Google mark

  explicit JMRoomLoginPTViewController(JMRoomPTLoginUtilsProtocol* actionMgr);
  appkit::View* view() { return view_.get(); }
  JMGoogleSignInButton& loginButton() { return loginButton_; }
  // The button: the sign-in view decides, signed in or not.
  void loginWithGoogle();
  void cleanup() { actionMgr_ = nullptr; }

 private:
  // The button centred in the page.
  void adjustItemsLayout();

  JMRoomPTLoginUtilsProtocol* actionMgr_;
  std::unique_ptr<appkit::LayoutView> view_;
  JMGoogleSignInButton loginButton_;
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
