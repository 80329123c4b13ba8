#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/appkit/choice_controls.h"
#include "platform/appkit/controls.h"
#include "platform/appkit/window_controller.h"
#include "platform/http/https_fetch.h"
#include "room/notifications/conference_leave_reasons.h"
#include "room/screens/controls/text_fields.h"
#include "room/shell/desktop_workspace.h"
#include "room/shell/dova_us_login_helper.h"

namespace room {
class JRShellHost;
}
namespace platform {
struct Notification;
}
class JPMainWindowController;
class JMPTNavigatorHelper;
class JPSettingWindowController;
class JPAboutWindowController;
class JPWebJoinConfirmWindowController;

// The application-level shell controller. The loader creates it first of all its objects and keeps
// it for the life of the process. It owns the settings window (the room's audio-setting sink from
// its creation until the quit flow), the About window, the web-join confirmation and, while the room
// is signed in, the hidden legacy main window (created when sign-in has finished); it handles the
// application-wide notifications of the shell (thirty names: sign-out and logout, the web join, web
// start and claim host, the conference's requests to sign in or open the settings or the record
// settings, the leave reason that may start the quit flow, the host's question whether the room may
// terminate, chat sign-in progress and results, the browser logout, the call status).
//
// Its own window, the legacy desktop login window, never comes on screen: showing it only logs. Its
// controls (tabs, fields, labels, buttons) are kept for the legacy sign-in operations: the account
// refill at an account switch (the saved password stands behind "******" until the user types
// another), the sign-in started from the conference with the saved login kind, and the error texts
// of failed sign-ins. Main thread only.
class JPLoginWindowController final : public appkit::WindowController {
 public:
  // The bits of a leave reason, in the order they are tested.
  static constexpr int64_t kLeaveQuit = room::kConfLeaveQuit;
  static constexpr int64_t kLeaveUpdateStatus = room::kConfLeaveUpdateStatus;
  static constexpr const char* kLeaveReasonKey = room::kConfLeaveReasonKey;
  static constexpr const char* kMaskedPassword = "******";
  // The user default that holds the kind of the last sign-in: "facebook", "google" or "voduzo".
  static constexpr const char* kLastLoginTypeKey = "LastLoginType";
  // The value transformers registered at creation, by class name; a name without a class registers
  // nothing.
  static constexpr const char* kValueTransformerNames[] = {
      "JPFriendOnlineImageTransformer", "JPFriendTextColorTransformer", "JPFriendOnlineTextTransformer",
      "JPFriendAvatarTransformer",      "JPChatTitleTransformer",       "JPChatTitleColorTransformer"};
  // The user-name and password fields take at most this many characters.
  static constexpr size_t kFieldMaxCharacters = 50;
  // The browser logout gives up after this long.
  static constexpr long kLogoutTimeoutSeconds = 30;

  explicit JPLoginWindowController(room::JRShellHost& host,
                                   room::JRDesktopWorkspace& desktop = room::JRDesktopWorkspace::system());
  ~JPLoginWindowController() override;

  // The settings window and audio-setting sink; null after the quit flow.
  JPSettingWindowController* settingWindowController() const { return settingWindowController_.get(); }
  // The legacy main window: null until sign-in has finished, dropped at sign-out and quit.
  JPMainWindowController* mainWindowController() const { return mainWindowController_.get(); }
  bool isMainWindowLoaded() const;
  // The navigator's buttons the main window's layout builds reach their pages through the helper.
  void setNavigatorHelper(JMPTNavigatorHelper* helper);
  bool logged() const { return logged_; }
  bool inTerminateProcess() const { return inTerminateProcess_; }
  JPAboutWindowController* aboutWindowController() const { return aboutWindowController_.get(); }
  JPWebJoinConfirmWindowController* webJoinController() const { return webJoinController_.get(); }

  bool facebookGoogleAuthed() const { return facebookGoogleAuthed_; }
  // A browser-logout request is in flight.
  bool logoutRequestPending() const { return logoutRequest_.running(); }

  void showAboutDialog();
  // The engine's help (kind 0) or profile (kind 1) page in the default browser.
  void showHelp();
  void showMyProfile();
  void openSettingWindow(int32_t index);
  void navigateToSettings() { openSettingWindow(1); }
  bool handleReopen();
  void cleanBeforeShuttingDown();
  void showWindow() override;
  // Reconnects instant messaging with the local token of the engine's sign-in kind (the main window's
  // retry button); a failure starts sign-in over.
  void fbIMReconnecting();
  // Kept for the main window's contact tabs and invitations; the room has none.
  void updateHangoutWindowTabs() {}
  void hideHangoutWindowTabs() {}
  void initHangoutWithWindowLevel(int64_t /*windowLevel*/, const std::string& /*meetingID*/,
                                  int64_t /*meetingNumber*/) {}
  const std::string& currentLoginType() const { return currentLoginType_; }

  // ---- The quit flow ----
  void startQuittingPT();

  // ---- Legacy sign-in ----
  // Signs in again with the saved login kind (the user default "LastLoginType").
  void performLoginAction();
  // The social sign-ins: Facebook with the engine's local token; Google only logs.
  void loginFB();
  void loginGoogle();
  // The account sign-in with the field texts (after the local token, when asked to try it first).
  void loginVoduzo(bool tryLocalToken);
  // Refills the fields for an account switch: the saved user name, and "******" for a saved password.
  void setValuesForSwitchAccount();
  // The user typed in the password field.
  void loginPasswordChanged();
  void updateLoginButtonStatus();
  // The leave-reason warning for the bits, or "" when none of them warns.
  static std::string warningKeyForLeaveReason(int64_t reason);

  // The tabs: "prelogin", "login", "loading" (the progress runs, "Signing in...") and "error".
  void switchToLoginTab();
  void switchToPreLoginTab();
  void switchToLoadingTab();
  void showErrorMessage(const std::string& text);

  JPKeyupTextField& userNameField() { return userNameField_; }
  JPKeyupSecureTextField& passwordField() { return passwordField_; }
  appkit::Button& loginVoduzoButton() { return loginVoduzoButton_; }
  appkit::Button& joinMeetingButton() { return joinMeetingButton_; }
  appkit::CheckBox& rememberMeBox() { return rememberMeBox_; }
  const appkit::TextField& statusLabel() const { return statusLabel_; }
  const appkit::TextField& errorLabel() const { return errorLabel_; }
  // The sign-in error line on the login tab.
  const appkit::TextField& signInErrorLine() const { return signInErrorLine_; }
  const appkit::TextField& versionField() const { return versionField_; }
  bool progressAnimating() const { return progressAnimating_; }
  const std::string& selectedTab() const { return selectedTab_; }
  // Closes the login window when it was loaded, and reports that to the engine.
  void close() override;

 protected:
  std::unique_ptr<appkit::Window> loadWindow() override;

 private:
  void observe(const char* name, void (JPLoginWindowController::*handler)(const platform::Notification&));
  void signOutNotification(const platform::Notification& n);
  void logOutFinishedNotification(const platform::Notification& n);
  void webJoinNotification(const platform::Notification& n);
  void callStatusChangeNotification(const platform::Notification& n);
  void onConfLeavingInfoNotification(const platform::Notification& n);
  void processWillTerminateNotification(const platform::Notification& n);
  void confOpenSettingNotification(const platform::Notification& n);
  void onConfOpenRecordSettingNotification(const platform::Notification& n);
  void fbLoginFinishedNotification(const platform::Notification& n);
  void bringMainFrameFrontNotification(const platform::Notification& n);
  void imRosterReadyNotification(const platform::Notification& n);
  void imLoginProcessNotification(const platform::Notification& n);
  void sinkWebLoginNotification(const platform::Notification& n);
  void confSendFeedbackNotification(const platform::Notification& n);
  void onIPCWebStartLaunchCall(const platform::Notification& n);
  void confUpdateWindowNotification(const platform::Notification& n);
  void logOnlyNotification(const platform::Notification& n);
  void ptLogoutWithBrowserNotification(const platform::Notification& n);
  void imLoginNotification(const platform::Notification& n);
  void onIPCWebStartAutoLogin(const platform::Notification& n);
  void onIPCClaimHost(const platform::Notification& n);
  void onConfStartLoginWindow(const platform::Notification& n);
  void onGoogleWebAccessFail(const platform::Notification& n);
  void inviteBuddyFromConferenceNotification(const platform::Notification& n);
  void openInviteNotification(const platform::Notification& n);
  void registerValueTransformers();
  static void limitToFieldLength(JPKeyupTextField& field);
  void registerUserDefaults();
  // Web start and claim host, when the web service cannot be reached: whether to go on signing in.
  bool signOutWhenWebServiceReachable(const char* caller);
  void replacePreLoginTab();
  void showLoginOrAuthWindow();
  std::string loginErrorText() const;
  void startBrowserLogout(const std::string& url);
  void createMainWindow();
  void dropMainWindow();
  void allOverAgain();
  void updatePTStatusAfterConferenceEnded();
  void preLeavingPT();
  void processQuitingAction();
  void resetData();
  // resetData, then the tab, with the progress stopped and the status and error texts emptied.
  void selectSignedOutTab(const char* identifier);

  room::JRShellHost& host_;
  std::unique_ptr<JPSettingWindowController> settingWindowController_;
  std::unique_ptr<JPAboutWindowController> aboutWindowController_;
  std::unique_ptr<JPWebJoinConfirmWindowController> webJoinController_;
  std::unique_ptr<JPMainWindowController> mainWindowController_;
  room::JRDesktopWorkspace& desktop_;
  JMPTNavigatorHelper* navigatorHelper_ = nullptr;
  JMDovaUsLoginHelper passwordHelper_;
  bool logged_ = false;
  bool facebookGoogleAuthed_ = false;
  bool inTerminateProcess_ = false;
  std::string currentLoginType_;
  std::string selectedTab_ = "prelogin";
  bool progressAnimating_ = false;
  platform::http::BackgroundJob logoutRequest_;
  JPKeyupTextField userNameField_;
  JPKeyupSecureTextField passwordField_;
  appkit::Button loginVoduzoButton_;
  appkit::Button joinMeetingButton_;
  appkit::CheckBox rememberMeBox_;
  appkit::TextField statusLabel_;
  appkit::TextField errorLabel_;
  appkit::TextField signInErrorLine_;
  appkit::TextField versionField_;
};
