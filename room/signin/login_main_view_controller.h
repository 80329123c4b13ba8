#pragma once

// JMLoginMainViewController: the sign-in view of the main television window. The window creates it
// with itself as manager and forwards every sign-in event to it; the view decides which sign-in
// page (tab) is selected, when the whole view shows, and when the window's buttons and partner
// overlay change. Engine sign-in events reach it through its login utilities.
//
// In this partner edition sign-in with credentials, single sign-on and Google go through the
// partner sign-in page, a failed sign-in is never retried on a timer here (the engine's automatic
// sign-in retries by itself), and the pairing-code page is never selected: the television shows the
// code through its code view. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/view.h"
#include "platform/commonkit/sensitive_string.h"
#include "platform/foundation/main_queue.h"
#include "room/signin/login_actions.h"
#include "room/signin/login_utils_helper.h"
#include "room/signin/login_window_protocols.h"
#include "room/signin/pages/google_login_pages.h"

class JMSignInHost;
class JMZeduzadLoginViewCtr;
class JMRoomNetworkDiagnosticController;
class JMRZeduzadSSOLoginViewController;
class JMRZeduzadForgetPasswordViewController;
class JMRLoginPTErrorViewController;
class JMConnectPTViewController;
class JMRLoginRoomListViewController;
class JMRoomLoginPTViewController;
class JMVoduzoLoginViewController;
class JRPairingCodeViewController;

class JMLoginMainViewController final : public JMRoomPTLoginActionsProtocol,
                                        public JMRSinkLoginUtilsProtocol,
                                        public JMRoomPTLoginUtilsProtocol {
 public:
  static constexpr double kViewWidth = 900;
  // The tab identifiers, in the order the tabs are added.
  static constexpr const char* kTabConnecting = "ptConnecting";
  static constexpr const char* kTabGoogle = "loginGoogle";
  static constexpr const char* kTabZeduzad = "loginZeduzad";
  static constexpr const char* kTabError = "ptLoginError";
  static constexpr const char* kTabRoomList = "roomList";
  static constexpr const char* kTabNetwork = "networkDiagnostic";
  static constexpr const char* kTabPairingCode = "pairingCode";
  static constexpr const char* kTabSSO = "zeduzadSSOLogin";
  static constexpr const char* kTabForgetPassword = "zeduzadForgetPassword";

  // `host` answers the room's questions; without one the view starts no sign-in.
  JMLoginMainViewController(JMRSinkLoginPSOProtocol* mgr, JRFunctionButtonDelegate* buttons,
                            JRPTViewControlProtocol* joinOnly, JMSignInHost* host);
  // The main television window answers all three protocols.
  template <typename Window>
  JMLoginMainViewController(Window* window, JMSignInHost* host)
      : JMLoginMainViewController(window, window, window, host) {}
  ~JMLoginMainViewController() override;
  JMLoginMainViewController(const JMLoginMainViewController&) = delete;
  JMLoginMainViewController& operator=(const JMLoginMainViewController&) = delete;

  appkit::View* view() { return &view_; }

  void initModule();
  void cleanup();

  // ---- Queries ----
  const std::string& selectedTab() const { return selectedTab_; }
  const std::vector<std::string>& tabs() const { return tabs_; }
  bool isShowingNetworkDiagnostic() const { return selectedTab_ == kTabNetwork; }
  bool isNetworkCheckRunning() const;
  // The network check runs and the sign-in pages are on screen.
  bool isNetworkCheckOnScreen() const;
  bool isShowingConnectingPT() const { return selectedTab_ == kTabConnecting; }
  // The account sign-in page in front of people: in this edition the partner page with its sign-in
  // card out (not its welcome state), on the view while it shows.
  bool isShowingLoginVoduzo() const;
  bool isShowingRoomList() const { return selectedTab_ == kTabRoomList; }
  bool isShowingPairingCode() const { return selectedTab_ == kTabPairingCode; }
  bool isRoomLoggedOn() const override;
  int32_t getLatestLoginType() const { return JMRoomPTLoginUtilsHelper::getLatestLoginType(); }
  int32_t initLoginType() const { return initLoginType_; }
  bool isLoggedInWithGoogle() const { return isRoomLoggedOn() && initLoginType_ == 1; }
  bool isLoggedInWithVoduzo() const { return isRoomLoggedOn() && initLoginType_ == 2; }
  bool isLoggedInWithOutlook() const { return isRoomLoggedOn() && initLoginType_ == 3; }
  bool isSignINJoinMeetingOnlyMode() const { return isSignINJoinMeetingOnlyMode_; }
  bool shouldShowSignOutButton() const;
  bool hvLoginFinish() const { return hvLoginFinish_; }
  JMZeduzadLoginViewCtr* zeduzadLoginController() const { return zeduzadLoginController_.get(); }
  JMRoomPTLoginUtilsHelper* loginUtils() const { return loginUtils_.get(); }
  JMRoomNetworkDiagnosticController* networkDiagnostic() const { return networkDiagnostic_.get(); }
  JMRZeduzadSSOLoginViewController* ssoLoginController() const { return ssoLoginController_.get(); }
  JMRZeduzadForgetPasswordViewController* forgetPasswordController() const { return forgetPasswordController_.get(); }
  JMRLoginPTErrorViewController* loginErrorController() const { return loginErrorController_.get(); }
  JMConnectPTViewController* connectingController() const { return connectingController_.get(); }
  JMRLoginRoomListViewController* roomListController() const { return roomListController_.get(); }
  JMRoomLoginPTViewController* googleLoginController() const { return googleLoginController_.get(); }
  JMVoduzoLoginViewController* voduzoLoginController() const { return voduzoLoginController_.get(); }
  JRPairingCodeViewController* pairingCodeController() const { return pairingCodeController_.get(); }
  // The room list last offered for choice.
  const platform::Value& roomList() const { return roomList_; }

  // ---- JMRoomPTLoginActionsProtocol ----
  void selectContentTab(const std::string& identifier) override;
  void showLoginVoduzoView() override;
  void showPairingCodeView() override;
  void loginZeduzadRoom(bool google) override;
  void showForgetPasswordView(const std::string& url) override;
  void disableMainWindow() override;
  void enableMainWindow() override;
  void showConnectViewMainWindow() override;
  void hideConnectViewMainWindow() override;
  void showConnectViewSSO() override;
  void markLoginType(int32_t type) override { initLoginType_ = type; }
  void onReconnect() override;
  void showPTConnectingView();
  void showLoginGoogleView();
  void showRoomListView();
  void showLoginErrorView();
  void showNetworkDiagnosticView();
  void showLoginUI();
  void hideLoginUI();
  void setRoomLoginStatus(int32_t status);
  void switchLoginType(bool toGoogle);
  void onNetworkAvailable();
  // Google sign-in from the Google page: the stored Google token first, else the browser.
  bool loginRoomWithGoogle() override;

  // ---- JMRSinkLoginUtilsProtocol ----
  void onDovaLoginFinished() override;
  void onDovaLoginFailed(int32_t reason) override;
  void onDovaLogoutFinished() override;
  void onLoginIMSucceeded() override;
  void onLoginIMFailed(int32_t reason) override;
  void onIMReconnecting() override;
  void onRoomListReady4Login(const platform::Value& roomList) override;

  // ---- From the main television window ----
  void onIMDisconnected();
  void onIMKickOutByOtherLogin();
  void onNetworkAddrUpdated();
  void onEnterJoinMeetingOnlyMode();
  void onLeaveJoinMeetingOnlyMode();
  void onNetworkUnavailableInJoinOnlyMode();
  void onSignInButtonClicked();
  // The television's partner sign-in button in the middle of the screen. In join-only mode, while
  // the meeting list and the pairing code show, it opens the sign-in from join-only mode as the
  // bottom button does (the list put away, the card up, the bottom button turned into Cancel);
  // otherwise it brings up the partner sign-in page.
  void onPartnerSignInButtonClicked();
  void onCancelButtonClicked();
  void onBackButtonClicked() {}
  void startAutoLoginFromController(int64_t isGoogle);
  void onPairingCodeUpdate(const std::string& code);
  void notifyOnConfReady();
  void notifyOnConfLeave();
  void relayoutForScreenChange() {}
  void onStartLogin();
  // The touch panel's content manager registers as the delegate of the sign-in results; this edition
  // forwards none of them to it, so the delegate is only kept and logged.
  void regLoginDelegate(const void* delegate);
  void unregLoginDelegate();
  // A Google authorisation answer (an authorisation code, or tokens).
  void sinkLoginGoogle(const std::optional<std::string>& code, int32_t errorCode, const std::string& error);
  void sinkLoginGoogleRefreshToken(const Kit::CSensitiveString& accessToken, const Kit::CSensitiveString& refreshToken,
                                   int32_t errorCode, const std::string& error);

 private:
  void initLoginActions();
  bool startAutoLogin();
  void startAutoLoginShowUI();
  void offerPartnerSignIn();
  void startChecking();
  void startGoogleAuth();
  void addTab(const char* identifier, appkit::View* page);
  void layoutPages();
  // After a messaging sign-in failure: signs in again with the stored token of the last sign-in's
  // kind; YES when a sign-in started.
  bool relogigWithLocalToken();

  JMRSinkLoginPSOProtocol* mgr_;
  JRFunctionButtonDelegate* buttons_;
  JRPTViewControlProtocol* joinOnly_;
  JMSignInHost* host_;  // null after clean-up
  appkit::LayoutView view_;
  std::vector<std::string> tabs_;
  std::vector<appkit::View*> pages_;  // one per tab, in tab order
  std::string selectedTab_;
  std::unique_ptr<JMRoomPTLoginUtilsHelper> loginUtils_;
  std::unique_ptr<JMZeduzadLoginViewCtr> zeduzadLoginController_;
  std::unique_ptr<JMRoomNetworkDiagnosticController> networkDiagnostic_;
  std::unique_ptr<JMRZeduzadSSOLoginViewController> ssoLoginController_;
  std::unique_ptr<JMRZeduzadForgetPasswordViewController> forgetPasswordController_;
  std::unique_ptr<JMRLoginPTErrorViewController> loginErrorController_;
  std::unique_ptr<JMConnectPTViewController> connectingController_;
  // The touch panel's content manager while it is registered (never called: see regLoginDelegate).
  const void* loginDelegate_ = nullptr;
  std::unique_ptr<JMRLoginRoomListViewController> roomListController_;
  std::unique_ptr<JMRoomLoginPTViewController> googleLoginController_;
  std::unique_ptr<JMVoduzoLoginViewController> voduzoLoginController_;
  std::unique_ptr<JRPairingCodeViewController> pairingCodeController_;
  platform::TimerHandle ssoStart_;
  platform::TimerHandle googleAuthStart_;
  int32_t initLoginType_ = 0;
  bool isSignINJoinMeetingOnlyMode_ = false;
  bool hvLoginFinish_ = false;
  // The signed-in room's screen was hidden for a messenger failure and comes back with the messenger.
  bool roomInfoSteppedAside_ = false;
  platform::Value roomList_;
};
