#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/appkit/canvas.h"
#include "platform/appkit/controls.h"
#include "platform/commonkit/logging.h"
#include "platform/commonkit/sensitive_string.h"
#include "platform/foundation/notification_center.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/room_protocols.h"
#include "room/notifications/room_app_notifications.h"

// The sign-in objects the room already holds or calls, until the sign-in screens are built: the
// sign-in view controller of the main television window and its text button. Each
// answers what a missing object answers and does little else (said below). Building the subsystem
// replaces these declarations with the real classes. Everything runs on the main thread.

// ---- The sign-in view of the main television window, until sign-in is built ----

// The text button of the sign-in screens, drawn as a capsule in the partner's blue: the main
// television's sign-out (sign in, cancel) and exit buttons. While it stands on an alert it sits on
// a 90 % black rectangle.
class JMRoomsLoginButton : public appkit::Button {
 public:
  explicit JMRoomsLoginButton(std::string name, appkit::Rect frame = {}) : Button(std::move(name), frame) {
    setFont(appkit::Font::system(24));
  }

  bool isInAlert() const { return isInAlert_; }
  void setIsInAlert(bool inAlert) { isInAlert_ = inAlert; }

  // The width the title needs plus 100 (100 without a title), at most the given width.
  appkit::Size calcButtonSize(appkit::Size maximum) const {
    const double width = title().empty() ? 100 : appkit::measureText(title(), titleAttributes()).width + 100;
    return {std::min(maximum.width, width), maximum.height};
  }

  appkit::TextStyle titleAttributes() const {
    appkit::TextStyle style;
    style.font = font();
    style.color = !isEnabled()      ? appkit::Color::white(1.0, 0.25)
                  : isHighlighted() ? appkit::Color::rgb255(140, 180, 255)
                                    : appkit::Color::whiteColor();
    style.alignment = appkit::TextAlignment::Center;
    style.lineBreak = appkit::LineBreak::TruncateTail;
    return style;
  }

  void draw(appkit::Canvas& canvas) override {
    const auto b = bounds();
    if (isInAlert_) canvas.fillRect(b, appkit::Color::black().withAlpha(0.9));
    const auto capsule = appkit::Path::capsule(b.insetBy(0.5, 0.5));
    const appkit::Color blue = appkit::Color::rgb255(6, 132, 189);
    if (!isEnabled()) {
      canvas.fillPath(capsule, blue.withAlpha(0.4));
    } else if (isHighlighted()) {
      canvas.fillPath(capsule, blue.withAlpha(0.4));
      canvas.strokePath(capsule, blue.withAlpha(0.4));
    } else {
      canvas.fillGradient(capsule, appkit::Gradient{blue, blue, 90});
      canvas.strokePath(capsule, blue);
    }
    if (title().empty()) return;
    appkit::TextStyle style = titleAttributes();
    style.color = appkit::Color::whiteColor();
    const appkit::AttributedText text(title(), style);
    const appkit::Size size = appkit::measureText(text);
    canvas.drawText(text, appkit::Rect::make((b.width() - size.width) / 2, (b.height() - size.height) / 2 - 1,
                                             size.width, size.height));
  }

 private:
  bool isInAlert_ = false;
};

// The sign-in view the main television window hosts. Until sign-in is built it shows no pages and
// carries only what a television needs to follow sign-in: it tells its manager when the engine
// reports the room signed in or signed out, and a sign-out request ("Noti_SignOut") goes to the
// engine. Starting sign-in (the automatic one, or the pairing code) is the new-room setup object's
// (new_setup_helper.h). Every other operation answers what a missing sign-in view answers and does
// nothing.
class JMLoginMainViewController {
 public:
  static constexpr double kViewWidth = 900;

  explicit JMLoginMainViewController(JMRSinkLoginProtocol* mgr) : mgr_(mgr), view_("loginMainView") {
    view_.setFrame(appkit::Rect::make(0, 0, kViewWidth, 700));
  }
  ~JMLoginMainViewController() { cleanup(); }
  JMLoginMainViewController(const JMLoginMainViewController&) = delete;
  JMLoginMainViewController& operator=(const JMLoginMainViewController&) = delete;

  appkit::View* view() { return &view_; }

  void initModule() {
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, kNoti_Login_MX, [this](const platform::Notification& n) {
      if (platform::valueFor(n.userInfo, "wparam").asInt() == 0 && mgr_) mgr_->onDovaBoxLoginFinshed();
    });
    center.addObserver(this, kNoti_LogOut, [this](const platform::Notification&) {
      if (mgr_) mgr_->onDovaBoxLogoutFinshed();
    });
    center.addObserver(this, JPSignOutNotification, [](const platform::Notification&) {
      if (auto* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance()) facade->logout(0);
    });
  }
  void cleanup() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    mgr_ = nullptr;
  }

  bool isRoomLoggedOn() const {
    auto* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
    return facade && facade->canAccessDovaWebservice();
  }
  bool shouldShowSignOutButton() const { return isRoomLoggedOn(); }
  bool isShowingNetworkDiagnostic() const { return false; }
  bool isSignINJoinMeetingOnlyMode() const { return false; }
  bool isLoggedInWithGoogle() const { return false; }
  bool isLoggedInWithOutlook() const { return false; }
  bool isLoggedInWithVoduzo() const { return false; }

  void onStartLogin() {}
  void onReconnect() {}
  void regLoginDelegate(void*) {}
  void unregLoginDelegate() {}
  void startAutoLoginFromController(int64_t) {}
  void onNetworkAddrUpdated() {}
  void onIMDisconnected() {}
  void onIMKickOutByOtherLogin() {}
  void relayoutForScreenChange() {}
  void onEnterJoinMeetingOnlyMode() {}
  void onLeaveJoinMeetingOnlyMode() {}
  void onNetworkUnavailableInJoinOnlyMode() {}
  void onPairingCodeUpdate(const std::string&) {}
  void notifyOnConfReady() {}
  void notifyOnConfLeave() {}
  void onSignInButtonClicked() {}
  void onCancelButtonClicked() {}
  void onBackButtonClicked() {}
  void showLoginVoduzoView() {}
  // A Google sign-in page's answer (an authorisation code, or tokens): no page asks yet.
  void sinkLoginGoogle(const std::optional<std::string>&, int32_t, const std::string&) {}
  void sinkLoginGoogleRefreshToken(const Kit::CSensitiveString&, const Kit::CSensitiveString&, int32_t,
                                   const std::string&) {}

 private:
  JMRSinkLoginProtocol* mgr_;
  appkit::View view_;
};
