#include "room/shell/login_window_controller.h"

#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/delayed_calls.h"
#include "platform/foundation/notification_center.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/core/adapters/meeting_item_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/string_extensions.h"
#include "room/core/util/pt_util_helper.h"
#include "room/core/wrappers/pt_sink_event_handler.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"
#include "room/shell/about_window_controller.h"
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

JPLoginWindowController::JPLoginWindowController(room::JRShellHost& host)
    : host_(host),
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
  close();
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
  LOG_INFO_LINE << "[JPLoginWindowController handleReopen], no main window, showLoginOrAuthWindow";
  return false;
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
  LOG_INFO_LINE << "[JPLoginWindowController callStatusChangeNotification:], status = " << status
                << ", no main window";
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
