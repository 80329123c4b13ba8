#include "room/shell/login_window_controller.h"

#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/delayed_calls.h"
#include "platform/foundation/notification_center.h"
#include "platform/jcommonui/bundle_helper.h"
#include "platform/appkit/screen.h"
#include "room/core/adapters/log_ui_command_adapter.h"
#include "room/core/adapters/meeting_item_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/string_extensions.h"
#include "room/core/util/pt_util_helper.h"
#include "room/core/wrappers/pt_sink_event_handler.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"
#include "room/screens/touch/invitation_intake.h"
#include "room/shell/about_window_controller.h"
#include "room/shell/main_window_controller.h"
#include "room/shell/setting_window_controller.h"
#include "room/shell/shell_host.h"
#include "room/shell/web_join_confirm_window_controller.h"

namespace {

using appkit::Rect;

// The quit flow confirms the termination this long after it started.
constexpr auto kQuitConfirmDelay = std::chrono::milliseconds(100);

JPPTAppHelperAdapter* facade() { return JPPTAppInterfaceAdapter::sharedPTAppHelperInstance(); }

// The warning of each leave-reason bit, in the order they are tested.
struct LeaveWarning {
  int64_t bit;
  const char* key;
};
constexpr LeaveWarning kLeaveWarnings[] = {
    {0x04, "DIALOG_MEETING_END_BY_HOST"},   {0x08, "DIALOG_EXPELLED_FROM_MEETING"},
    {0x10, "DIALOG_MEETING_END_NO_HOST"},   {0x20, "DIALOG_FREE_MEETINT_END"},
    {0x40, "CONF_END_START_ANOTHER_MEETING"}, {0x80, "CONF_END_CAUSE_NO_ATTENDEE"},
};

}  // namespace

JPLoginWindowController::JPLoginWindowController(room::JRShellHost& host, room::JRDesktopWorkspace& desktop)
    : host_(host),
      desktop_(desktop),
      userNameField_("userNameField", Rect::make(60, 150, 280, 24)),
      passwordField_("passwordField", Rect::make(60, 110, 280, 24)),
      loginVoduzoButton_("loginVoduzoButton", Rect::make(60, 60, 280, 32)) {
  LOG_INFO_LINE << "[JPLoginWindowController init]";
  logged_ = false;
  facebookGoogleAuthed_ = false;
  JPPTUtilHelper::sharedHelper()->savePTLoginStatus(true);
  observe(JPSignOutNotification, &JPLoginWindowController::signOutNotification);
  observe(kNoti_LogOut, &JPLoginWindowController::logOutFinishedNotification);
  observe(kNoti_IPC_Web_Join, &JPLoginWindowController::webJoinNotification);
  observe(kNoti_IPC_CallStatusChange, &JPLoginWindowController::callStatusChangeNotification);
  observe(kNoti_ConfLeavingReasonForPT, &JPLoginWindowController::onConfLeavingInfoNotification);
  observe(kNoti_PTProcessShouldTerminate, &JPLoginWindowController::processWillTerminateNotification);
  observe(kNoti_ConfNotifyPTOpenSetting, &JPLoginWindowController::confOpenSettingNotification);
  observe(kNoti_OpenRecord_Setting, &JPLoginWindowController::onConfOpenRecordSettingNotification);
  observe(kNoti_Login_FB_Login_Finished, &JPLoginWindowController::fbLoginFinishedNotification);
  observe(kNoti_PT_BringMainFrameFront, &JPLoginWindowController::bringMainFrameFrontNotification);
  observe(kNoti_FB_RosterReady, &JPLoginWindowController::imRosterReadyNotification);
  observe(kNoti_IMLogin_Connecting, &JPLoginWindowController::imLoginProcessNotification);
  observe(kNoti_IMLogin_Authenticating, &JPLoginWindowController::imLoginProcessNotification);
  observe(kNoti_IMLogin_Negotiating, &JPLoginWindowController::imLoginProcessNotification);
  observe(kNoti_Login_MX, &JPLoginWindowController::sinkWebLoginNotification);
  observe(kNoti_ConfNotifyPTSendFeedback, &JPLoginWindowController::confSendFeedbackNotification);
  observe(kNoti_ConfNotifyUpdateWindow, &JPLoginWindowController::confUpdateWindowNotification);
  observe(kNoti_IPC_Web_Start_LaunchCall, &JPLoginWindowController::onIPCWebStartLaunchCall);
  for (const char* name : {kNoti_PT_Download_Progress_Updated, kNoti_PT_AutoUpdate_CheckFailed, kNoti_PT_No_NewVersion,
                           kNoti_Conf_Close_Invite, kNoti_InviteBuddyFromConference}) {
    observe(name, &JPLoginWindowController::logOnlyNotification);
  }
  settingWindowController_ = std::make_unique<JPSettingWindowController>(host_);

  loginVoduzoButton_.setTitle(JPBundleHelper::sharedInstance()->localizedString("LOGIN_SIGN_IN", "Sign In"));
  loginVoduzoButton_.setAction([this](appkit::Button&) { loginVoduzo(false); });
  userNameField_.setTextChangeAction([this](JPKeyupTextField&) { updateLoginButtonStatus(); });
  passwordField_.setTextChangeAction([this](JPKeyupTextField&) { loginPasswordChanged(); });
  updateLoginButtonStatus();
}

JPLoginWindowController::~JPLoginWindowController() {
  platform::DelayedCalls::shared().cancelPrevious(this);
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  passwordHelper_.cleanup();
  if (settingWindowController_) settingWindowController_->cleanUp();
  settingWindowController_.reset();
  if (aboutWindowController_) aboutWindowController_->cleanUp();
  if (webJoinController_) webJoinController_->cleanUp();
  dropMainWindow();
  currentLoginType_.clear();
  JPHUDWindowManager::sharedInstance().cleanUp();
  close();
}

void JPLoginWindowController::setNavigatorHelper(JMPTNavigatorHelper* helper) {
  navigatorHelper_ = helper;
  if (mainWindowController_) mainWindowController_->setNavigatorHelper(helper);
}

bool JPLoginWindowController::isMainWindowLoaded() const {
  return mainWindowController_ && mainWindowController_->isWindowLoaded();
}

void JPLoginWindowController::observe(const char* name,
                                      void (JPLoginWindowController::*handler)(const platform::Notification&)) {
  platform::NotificationCenter::defaultCenter().addObserver(
      this, name, [this, handler](const platform::Notification& n) { (this->*handler)(n); });
}

std::unique_ptr<appkit::Window> JPLoginWindowController::loadWindow() {
  auto window = std::make_unique<appkit::Window>("LoginWindow", Rect::make(0, 0, 400, 240));
  for (appkit::View* view : std::initializer_list<appkit::View*>{&userNameField_, &passwordField_,
                                                                 &loginVoduzoButton_}) {
    window->contentView().addSubview(view);
  }
  return window;
}

// The legacy login window stays off screen in a room.
void JPLoginWindowController::showWindow() { LOG_INFO_LINE << "[JPLoginWindowController showWindow:]"; }

bool JPLoginWindowController::handleReopen() {
  if (mainWindowController_) {
    LOG_INFO_LINE << "[JPLoginWindowController handleReopen], show the main window";
    mainWindowController_->showWindow();
    close();
  } else {
    LOG_INFO_LINE << "[JPLoginWindowController handleReopen], no main window, showLoginOrAuthWindow";
  }
  return false;
}

// ---- The legacy main window ----

void JPLoginWindowController::fbLoginFinishedNotification(const platform::Notification&) {
  createMainWindow();
  if (JPLogUICommandAdapter* ui = JPPTAppInterfaceAdapter::sharedUICommandInstance()) ui->loginWindow(2, "");
}

void JPLoginWindowController::createMainWindow() {
  if (mainWindowController_) {
    LOG_INFO_LINE << "[JPLoginWindowController createMainWindow], the main window exists";
    mainWindowController_->initUI();
    return;
  }
  facebookGoogleAuthed_ = true;
  logged_ = true;
  JPPTUtilHelper::sharedHelper()->savePTLoginStatus(true);
  LOG_INFO_LINE << "[JPLoginWindowController createMainWindow], saveLoginType = "
                << (currentLoginType_ != "voduzo" ? 1 : 0);
  if (currentLoginType_.empty()) {
    if (JPPTAppHelperAdapter* app = facade()) {
      if (app->isLoginFacebook()) {
        currentLoginType_ = "facebook";
      } else if (app->isLoginGoogle()) {
        currentLoginType_ = "google";
      } else if (app->isLoginVoduzo()) {
        currentLoginType_ = "voduzo";
      } else if (app->isLoginSSO()) {
        currentLoginType_ = "sso";
      }
    }
  }
  mainWindowController_ = std::make_unique<JPMainWindowController>(host_, desktop_, navigatorHelper_);
  mainWindowController_->setLoginWindowController(this);
  // Loaded and placed top right on the main screen, but never shown.
  appkit::Window* window = mainWindowController_->window();
  window->setFrame(JPMainWindowController::frameOnMainScreen(window->frame().size));
  close();
}

void JPLoginWindowController::dropMainWindow() {
  if (!mainWindowController_) return;
  mainWindowController_->cleanUp();
  mainWindowController_.reset();
}

void JPLoginWindowController::bringMainFrameFrontNotification(const platform::Notification&) {
  if (mainWindowController_) mainWindowController_->showWindow();
}

void JPLoginWindowController::imRosterReadyNotification(const platform::Notification&) {
  LOG_INFO_LINE << "[JPLoginWindowController imRosterReadyNotification:]";
  JPHUDWindowManager::sharedInstance().resetManager();
  if (!mainWindowController_) return;
  mainWindowController_->resetInvitationCallMgr();
  mainWindowController_->showContactTabViewList();
  mainWindowController_->resetDataSource();
  mainWindowController_->updateMyUserInfo();
}

void JPLoginWindowController::imLoginProcessNotification(const platform::Notification& n) {
  if (!facebookGoogleAuthed_ || !mainWindowController_) return;
  const std::string name = n.name;
  const char* key = name == kNoti_IMLogin_Connecting       ? "LOGIN_STATUS_CONN"
                    : name == kNoti_IMLogin_Authenticating ? "LOGIN_STATUS_AUTH"
                                                           : "LOGIN_STATUS_NEGO";
  mainWindowController_->updateContactTabViewLoading(JPBundleHelper::sharedInstance()->localizedString(key));
}

void JPLoginWindowController::sinkWebLoginNotification(const platform::Notification&) {
  if (!mainWindowController_) return;
  JPPTAppHelperAdapter* app = facade();
  mainWindowController_->updateHangoutButtonHereAndInChatWindowsByStatus(
      app ? static_cast<int32_t>(app->getCallStatus()) : 0);
  mainWindowController_->updateScheduleButton();
  mainWindowController_->updateMyUserInfo();
}

void JPLoginWindowController::confSendFeedbackNotification(const platform::Notification& n) {
  const std::string text = platform::valueFor(n.userInfo, kParam_ConfNotifyPTSendFeedback).asString();
  LOG_INFO_LINE << "[JPLoginWindowController confSendFeedbackNotification:]";
  if (JPPTAppHelperAdapter* app = facade()) app->sendFeedbackFromConfLeaveDialog(text, true);
}

void JPLoginWindowController::confUpdateWindowNotification(const platform::Notification&) {
  host_.showUpdateWindow();
}

void JPLoginWindowController::onIPCWebStartLaunchCall(const platform::Notification&) {
  JPPTAppHelperAdapter* app = facade();
  if (app && app->needDoWebStart() && app->launchCallForWebStart() == 8) host_.showUpdateWindow();
}

void JPLoginWindowController::logOnlyNotification(const platform::Notification& n) {
  LOG_INFO_LINE << "[JPLoginWindowController " << n.name << "]";
}

void JPLoginWindowController::fbIMReconnecting() {
  if (!facebookGoogleAuthed_) return;
  JPPTAppHelperAdapter* app = facade();
  if (!app) return;
  std::optional<int32_t> result;
  if (app->isLoginFacebook()) {
    result = app->LoginFacebookWithLocalToken();
  } else if (app->isLoginGoogle()) {
    result = app->LoginGoogleWithLocalToken();
  } else if (app->isLoginVoduzo()) {
    result = app->LoginDovaWithLocalToken();
  }
  if (!result) return;
  LOG_INFO_LINE << "[JPLoginWindowController fbIMReconnecting], result = " << *result;
  if (*result != 0) allOverAgain();
}

void JPLoginWindowController::allOverAgain() {
  LOG_INFO_LINE << "[JPLoginWindowController allOverAgain]";
  resetData();
  dropMainWindow();
  JPPTAppHelperAdapter* app = facade();
  if (!app) return;
  if (app->isLoginFacebook()) {
    currentLoginType_ = "facebook";
    if (app->LoginFacebookWithLocalToken() == 0) selectedTab_ = "loading";
  } else if (app->isLoginGoogle()) {
    LOG_INFO_LINE << "[JPLoginWindowController loginGoogle]";
  } else if (app->isLoginVoduzo()) {
    loginVoduzo(true);
  }
}

void JPLoginWindowController::cleanBeforeShuttingDown() {
  LOG_INFO_LINE << "[JPLoginWindowController cleanBeforeShuttingDown]";
}

void JPLoginWindowController::showAboutDialog() {
  if (!aboutWindowController_) aboutWindowController_ = std::make_unique<JPAboutWindowController>(host_);
  aboutWindowController_->showAbout();
}

void JPLoginWindowController::openSettingWindow(int32_t index) {
  LOG_INFO_LINE << "[JPLoginWindowController openSettingWindow:], index = " << index;
  if (settingWindowController_) settingWindowController_->openToolbarItemIndex(index);
}

// ---- Notifications ----

void JPLoginWindowController::webJoinNotification(const platform::Notification& n) {
  const platform::Value param = JPPTSinkEventHandler::parseNotify(n);
  const auto* item = param.asObject<std::shared_ptr<JPMeetingItemAdapter>>();
  LOG_INFO_LINE << "[JPLoginWindowController webJoinNotification:]";
  if (!webJoinController_) webJoinController_ = std::make_unique<JPWebJoinConfirmWindowController>(host_);
  webJoinController_->setMeetingItem(item ? *item : nullptr);
  webJoinController_->showWindow();
}

void JPLoginWindowController::confOpenSettingNotification(const platform::Notification& n) {
  openSettingWindow(static_cast<int32_t>(platform::valueFor(n.userInfo, kParam_ConfNotifyPTOpenSetting).asInt()));
}

void JPLoginWindowController::onConfOpenRecordSettingNotification(const platform::Notification&) {
  if (!settingWindowController_) return;
  settingWindowController_->showSettings();
  settingWindowController_->selectToolbarItemWithIdentifier("record");
}

void JPLoginWindowController::callStatusChangeNotification(const platform::Notification& n) {
  const int64_t status = JPPTSinkEventHandler::parseNotify(n).asInt();
  if (inTerminateProcess_) {
    LOG_INFO_LINE << "[JPLoginWindowController callStatusChangeNotification:], terminating, status = " << status;
    return;
  }
  LOG_INFO_LINE << "[JPLoginWindowController callStatusChangeNotification:], status = " << status;
  if (!mainWindowController_) return;
  mainWindowController_->callStatusChanged(static_cast<int32_t>(status));
  if (status == 1) {
    // The window layer has no miniaturised state, and the window is off screen already.
    LOG_INFO_LINE << "[JPLoginWindowController callStatusChangeNotification:], miniaturize the main window";
  } else if (status == 0) {
    mainWindowController_->showWindow();
  }
}

std::string JPLoginWindowController::warningKeyForLeaveReason(int64_t reason) {
  for (const LeaveWarning& w : kLeaveWarnings) {
    if (reason & w.bit) return w.key;
  }
  return {};
}

void JPLoginWindowController::onConfLeavingInfoNotification(const platform::Notification& n) {
  const int64_t reason = platform::valueFor(n.userInfo, kLeaveReasonKey).asInt();
  LOG_INFO_LINE << "[JPLoginWindowController onConfLeavingInfoNotification:], reason = " << reason;
  if (reason & kLeaveQuit) {
    startQuittingPT();
  } else if (reason & kLeaveUpdateStatus) {
    updatePTStatusAfterConferenceEnded();
  } else if (const std::string key = warningKeyForLeaveReason(reason); !key.empty()) {
    host_.showNormalInfoWindowWithString(JPBundleHelper::sharedInstance()->localizedString(key));
  }
}

void JPLoginWindowController::updatePTStatusAfterConferenceEnded() {
  // The login window never shows in a room, so a host launched to join from the web quits.
  if (JPPTUtilHelper::sharedHelper()->isPTJoinByWeb()) {
    startQuittingPT();
    return;
  }
  LOG_INFO_LINE << "[JPLoginWindowController updatePTStatusAfterConferenceEnded], showLoginOrAuthWindow";
}

void JPLoginWindowController::processWillTerminateNotification(const platform::Notification&) {
  const bool confirm = host_.needsConfirmWhenClosingPT();
  LOG_INFO_LINE << "[JPLoginWindowController processWillTerminateNotification:], needConfirm = " << confirm;
  platform::NotificationCenter::defaultCenter().post(
      kNoti_PTAskConfToLeaveBeforeTerm, nullptr,
      platform::Dictionary{{kParam_PTAskConfForLeaveNeedConfirm, platform::Value(confirm)}});
}

// ---- The quit flow ----

void JPLoginWindowController::startQuittingPT() {
  LOG_INFO_LINE << "[JPLoginWindowController startQuittingPT]";
  host_.setIsPTStartQuiting(true);
  inTerminateProcess_ = true;
  dropMainWindow();
  JPHUDWindowManager::sharedInstance().cleanUp();
  preLeavingPT();
  JPPTAppHelperAdapter* app = facade();
  if (app && (app->isLoginGoogle() || app->isLoginFacebook())) app->logout(1);
  platform::DelayedCalls::shared().perform(this, "processQuitingAction", kQuitConfirmDelay,
                                           [this] { processQuitingAction(); });
}

void JPLoginWindowController::preLeavingPT() {
  // From here on the room has no audio-setting sink.
  if (settingWindowController_) {
    settingWindowController_->cleanUp();
    settingWindowController_.reset();
  }
  platform::NotificationCenter::defaultCenter().post(kNoti_StopPreLoadingConference);
}

void JPLoginWindowController::processQuitingAction() {
  LOG_INFO_LINE << "[JPLoginWindowController processQuitingAction]";
  inTerminateProcess_ = false;
  platform::NotificationCenter::defaultCenter().post(kNoti_ConfirmPTProcessShouldTerminate, this);
}

// ---- Sign-out and the legacy sign-in ----

void JPLoginWindowController::signOutNotification(const platform::Notification& n) {
  const bool switchAccount = JPPTSinkEventHandler::parseNotify(n).asBool();
  LOG_INFO_LINE << "[JPLoginWindowController signOutNotification:], switchAccount = " << switchAccount;
  JPPTAppHelperAdapter* app = facade();
  if (app && app->isLoginVoduzo()) passwordField_.setText("");
  updateLoginButtonStatus();
  dropMainWindow();
  JPHUDWindowManager::sharedInstance().resetManager();
  switchToLoginTab();
  if (switchAccount) {
    setValuesForSwitchAccount();
    updateLoginButtonStatus();
  }
}

void JPLoginWindowController::logOutFinishedNotification(const platform::Notification& n) {
  const int64_t result = platform::valueFor(n.userInfo, "wparam").asInt();
  LOG_INFO_LINE << "[JPLoginWindowController logOutFinishedNotification:], result = " << result;
  host_.onFavoritesSignOut();
  if (settingWindowController_) settingWindowController_->closeSettingsWindow();
  if (result == 1) JPPTSinkEventHandler::notifyObject(JPSignOutNotification, platform::Value(false));
}

void JPLoginWindowController::resetData() {
  logged_ = false;
  facebookGoogleAuthed_ = false;
  JPPTUtilHelper::sharedHelper()->savePTLoginStatus(false);
}

void JPLoginWindowController::switchToLoginTab() {
  resetData();
  selectedTab_ = "login";
}

void JPLoginWindowController::setValuesForSwitchAccount() {
  JPPTAppHelperAdapter* app = facade();
  userNameField_.setText(app ? app->getSavedDovaUserName().value_or("") : "");
  const std::optional<Kit::CSensitiveString> saved = app ? app->getSavedDovaUserPassword() : std::nullopt;
  if (saved && !saved->empty()) {
    passwordField_.setText(kMaskedPassword);
    passwordHelper_.beginWithPassword(*saved);
  } else {
    passwordField_.setText("");
    passwordHelper_.reset();
  }
}

void JPLoginWindowController::loginPasswordChanged() {
  passwordHelper_.onPasswordChangedByUser();
  updateLoginButtonStatus();
}

void JPLoginWindowController::updateLoginButtonStatus() {
  const std::string user = room::text::trimWhitespaceAndNewline(userNameField_.text());
  const std::string password = room::text::trimWhitespaceAndNewline(passwordField_.text());
  loginVoduzoButton_.setEnabled(!user.empty() && room::text::isValidEmailAddress(user, true) && !password.empty());
}

void JPLoginWindowController::loginVoduzo(bool tryLocalToken) {
  currentLoginType_ = "voduzo";
  JPPTAppHelperAdapter* app = facade();
  if (!app) return;
  if (tryLocalToken && app->LoginDovaWithLocalToken() == 0) {
    selectedTab_ = "loading";
    return;
  }
  const std::string user = room::text::trimWhitespaceAndNewline(userNameField_.text());
  Kit::CSensitiveString password(room::text::trimWhitespaceAndNewline(passwordField_.text()));
  if (passwordHelper_.shouldUseOriginalPassword()) password = passwordHelper_.password();
  passwordHelper_.reset();
  if (user.empty() || password.empty()) {
    selectedTab_ = "login";
    return;
  }
  LOG_INFO_LINE << "[JPLoginWindowController loginVoduzo:], user = " << user << ", password = "
                << logging::kMaskedSecret;
  app->LoginDovaWithEmail(user, password, false);
  selectedTab_ = "loading";
}
