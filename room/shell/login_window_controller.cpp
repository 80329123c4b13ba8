/*
 * Turns application notifications into sign-in, sign-out and quit steps, and passes them to the
 * engine facade, the host and the windows owned here. The constructor subscribes the handlers, and
 * the destructor ends the subscriptions before it takes the windows down. A finished sign-in
 * creates the main window, while sign-out, a restarted sign-in and quitting destroy it, so
 * handlers test mainWindowController_ to decide where a result is shown. Without a main window,
 * errors and progress go to the tab state kept in selectedTab_ and the labels. currentLoginType_
 * links a sign-in attempt to the chat result that arrives later and selects its error text.
 */
#include "room/shell/login_window_controller.h"

#include <cstdlib>
#include <ctime>

#include "platform/appkit/value_transformer.h"
#include "platform/appkit/window.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/delayed_calls.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "platform/jcommonui/bundle_helper.h"
#include "platform/appkit/screen.h"
#include "room/core/adapters/fb_auth_helper_adapter.h"
#include "room/core/adapters/log_ui_command_adapter.h"
#include "room/core/adapters/meeting_item_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/string_extensions.h"
#include "room/core/util/pt_util_helper.h"
#include "room/core/util/time_texts.h"
#include "room/core/wrappers/pt_sink_event_handler.h"
#include "room/messaging/friend_value_transformers.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"
#include "room/screens/touch/invitation_intake.h"
#include "room/shell/about_window_controller.h"
#include "room/shell/main_window_controller.h"
#include "room/shell/setting_window_controller.h"
#include "room/shell/shell_engine_access.h"
#include "room/shell/shell_host.h"
#include "room/shell/shell_texts.h"
#include "room/shell/shell_windows.h"
#include "room/shell/web_join_confirm_window_controller.h"

namespace {

using appkit::Rect;

// The quit flow confirms the termination this long after it started.
constexpr auto kQuitConfirmDelay = std::chrono::milliseconds(100);

using room::shell::facade;

// The engine's sign-in kinds, as the claim-host request names them.
constexpr int64_t kLoginKindFacebook = 0;
constexpr int64_t kLoginKindGoogle = 2;
// The browser logout request is read with the Google and Facebook numbers too, but it has no test
// for this one: 100 falls through there to the SSO check.
constexpr int64_t kLoginKindAccount = 100;

// The sign-in error text of each login kind started here.
struct LoginError {
  const char* kind;
  const char* key;
};
// loginErrorText compares these kinds with currentLoginType_, so each must be spelled exactly as
// the assignments in createMainWindow, loginFB and loginVoduzo spell it. A kind without a row
// yields an empty text.
constexpr LoginError kLoginErrors[] = {
    {"facebook", "LOGIN_FACEBOOK_ERROR"},
    {"google", "LOGIN_GOOGLE_ERROR"},
    {"voduzo", "LOGIN_VODUZO_ERROR"},
    {"sso", "LOGIN_SSO_ERROR"},
};

// The results of a chat sign-in the controller tells apart.
constexpr int64_t kIMLoginOK = 0;
constexpr int64_t kIMLoginAuthFailed = 2;
// Non-zero results other than these two take the general error path in imLoginNotification.
constexpr int64_t kIMLoginTokenExpired = 3;

// A browser logout keeps nothing of the answer; a sign-out page is small.
constexpr uint64_t kLogoutMaxBytes = 1 << 20;

// The user-defaults defaults the desktop layer reads: registered, never written.
platform::Dictionary shellDefaults() {
  return {
      {"OnlineReminder", platform::Value(false)},     {"OfflineReminder", platform::Value(false)},
      {"ChatMessageReminder", platform::Value(true)}, {"ShowOnlyOnlineUser", platform::Value(false)},
      {"PostToTimeLine", platform::Value(false)},     {"FTEFirst", platform::Value(true)},
      {"FTEAttendee", platform::Value(true)},         {"ScheduleCalTip", platform::Value(true)},
      {"ScheduleGoogleTip", platform::Value(true)},   {"LastSelectedCalendarType", platform::Value("")},
  };
}

// The warning of each leave-reason bit, in the order they are tested.
struct LeaveWarning {
  int64_t bit;
  const char* key;
};
// A leave reason is a bit mask and may match several rows, but only the first match is shown. A
// reason with both kConfLeaveEndedByHost and kConfLeaveNoHost therefore gives
// "DIALOG_MEETING_END_BY_HOST", and moving a row changes which warning wins.
constexpr LeaveWarning kLeaveWarnings[] = {
    {room::kConfLeaveEndedByHost, "DIALOG_MEETING_END_BY_HOST"},
    {room::kConfLeaveExpelled, "DIALOG_EXPELLED_FROM_MEETING"},
    {room::kConfLeaveNoHost, "DIALOG_MEETING_END_NO_HOST"},
    {room::kConfLeaveFreeMeetingEnd, "DIALOG_FREE_MEETINT_END"},
    {room::kConfLeaveAnotherMeeting, "CONF_END_START_ANOTHER_MEETING"},
    {room::kConfLeaveNoAttendee, "CONF_END_CAUSE_NO_ATTENDEE"},
};

}  // namespace

// The controls are members built here without a window, so their texts and enabled states can be
// set and read while no window is loaded. loadWindow only attaches them later.
JPLoginWindowController::JPLoginWindowController(room::JRShellHost& host, room::JRDesktopWorkspace& desktop)
    : host_(host),
      desktop_(desktop),
      userNameField_("userNameField", Rect::make(60, 150, 280, 24)),
      passwordField_("passwordField", Rect::make(60, 110, 280, 24)),
      loginVoduzoButton_("loginVoduzoButton", Rect::make(60, 60, 280, 32)),
      joinMeetingButton_("joinMeetingButton", Rect::make(60, 20, 280, 32)),
      rememberMeBox_("rememberMeBox", Rect::make(60, 90, 280, 16)),
      statusLabel_("statusLabel", Rect::make(60, 120, 280, 20)),
      errorLabel_("errorLabel", Rect::make(60, 150, 280, 40)),
      signInErrorLine_("signInErrorLine", Rect::make(60, 180, 280, 20)),
      versionField_("versionField", Rect::make(60, 210, 280, 20)) {
  LOG_INFO_LINE << "[JPLoginWindowController init]";
  // Seeds the process-wide std::rand sequence. The time counts whole seconds, so two starts within
  // the same second get the same sequence.
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  registerValueTransformers();
  registerUserDefaults();
  logged_ = false;
  facebookGoogleAuthed_ = false;
  JPPTUtilHelper::sharedHelper()->savePTLoginStatus(true);
  // Each subscription is registered under this object, which lets the destructor drop them
  // together with one removeObserver call. A new handler added here needs no clean-up of its own.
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
  // The three progress names share one handler, which tells them apart by the notification's name.
  observe(kNoti_IMLogin_Connecting, &JPLoginWindowController::imLoginProcessNotification);
  observe(kNoti_IMLogin_Authenticating, &JPLoginWindowController::imLoginProcessNotification);
  observe(kNoti_IMLogin_Negotiating, &JPLoginWindowController::imLoginProcessNotification);
  observe(kNoti_Login_MX, &JPLoginWindowController::sinkWebLoginNotification);
  observe(kNoti_ConfNotifyPTSendFeedback, &JPLoginWindowController::confSendFeedbackNotification);
  observe(kNoti_ConfNotifyUpdateWindow, &JPLoginWindowController::confUpdateWindowNotification);
  observe(kNoti_IPC_Web_Start_LaunchCall, &JPLoginWindowController::onIPCWebStartLaunchCall);
  observe(kNoti_PT_Logout_With_Browser, &JPLoginWindowController::ptLogoutWithBrowserNotification);
  observe(kNoti_Login_IM, &JPLoginWindowController::imLoginNotification);
  observe(kNoti_IPC_Web_Start_No_Login, &JPLoginWindowController::onIPCWebStartAutoLogin);
  observe(kNoti_IPC_ClaimHost, &JPLoginWindowController::onIPCClaimHost);
  observe(kNoti_ConfStartLoginWindow, &JPLoginWindowController::onConfStartLoginWindow);
  observe(kNoti_PT_OnGoogleWebAccessFail, &JPLoginWindowController::onGoogleWebAccessFail);
  observe(kNoti_InviteBuddyFromConference, &JPLoginWindowController::inviteBuddyFromConferenceNotification);
  // The conference's invite request has the same name, so a post runs both handlers.
  observe(kNoti_Conf_Open_Invite, &JPLoginWindowController::openInviteNotification);
  for (const char* name : {kNoti_PT_Download_Progress_Updated, kNoti_PT_AutoUpdate_CheckFailed, kNoti_PT_No_NewVersion}) {
    observe(name, &JPLoginWindowController::logOnlyNotification);
  }
  observe(kNoti_Conf_Close_Invite, &JPLoginWindowController::logOnlyNotification);
  // Created up front, unlike the about and web-join windows, which wait for their first use.
  // preLeavingPT destroys it again, so later users must test the pointer.
  settingWindowController_ = std::make_unique<JPSettingWindowController>(host_);

  passwordHelper_.reset();

  loginVoduzoButton_.setTitle(room::shell::localized("LOGIN_SIGN_IN", "Sign In"));
  // Passing false skips the local token, so a click signs in with what is in the fields.
  loginVoduzoButton_.setAction([this](appkit::Button&) { loginVoduzo(false); });
  joinMeetingButton_.setTitle(room::shell::localized("JOIN_MEETING", "Join a Meeting"));
  rememberMeBox_.setTitle(room::shell::localized("LOGIN_REMEMBER_ME", "Keep me signed in"));
  signInErrorLine_.setText(room::shell::localized("LOGIN_VODUZO_ERROR", "The e-mail or password is wrong."));
  signInErrorLine_.setHidden(true);
  // The text is cut to the limit first, so the button state is computed from the text that stays
  // in the field.
  userNameField_.setTextChangeAction([this](JPKeyupTextField& field) {
    limitToFieldLength(field);
    updateLoginButtonStatus();
  });
  passwordField_.setTextChangeAction([this](JPKeyupTextField& field) {
    limitToFieldLength(field);
    loginPasswordChanged();
  });
  // Sets the starting state by hand, because the change actions above run only for later edits.
  updateLoginButtonStatus();
}

// Cuts the text to kFieldMaxCharacters and writes it back only if something was cut, so an
// ordinary edit does not replace the field's text.
void JPLoginWindowController::limitToFieldLength(JPKeyupTextField& field) {
  const std::string limited = room::shell::limitCharacters(field.text(), kFieldMaxCharacters);
  if (limited != field.text()) field.setText(limited);
}

void JPLoginWindowController::registerValueTransformers() {
  // The classes must be registered first, because the loop below creates the transformers by class
  // name.
  registerFriendValueTransformerClasses();
  for (const char* name : kValueTransformerNames) {
    std::unique_ptr<appkit::ValueTransformer> transformer = appkit::ValueTransformer::instanceOfClass(name);
    if (!transformer) {
      LOG_INFO_LINE << "[JPLoginWindowController init], no transformer class " << name;
      // One unknown class costs only its own transformer; the loop still registers the rest.
      continue;
    }
    appkit::ValueTransformer::setValueTransformer(std::move(transformer), name);
  }
}

void JPLoginWindowController::registerUserDefaults() {
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  defaults.registerDefaults(shellDefaults());
  LOG_INFO_LINE << "[JPLoginWindowController init], PostToTimeLine = " << defaults.boolFor("PostToTimeLine");
}

// Tears down from the outside in: first the sources of callbacks, then the owned windows, then the
// login window itself. The virtual close() at the end runs this class's version, as virtual calls
// in a destructor do not go to a derived class.
JPLoginWindowController::~JPLoginWindowController() {
  // The pending quit step captures this, so it must not outlive the object. If the object goes
  // within the 100 ms after startQuittingPT, the quit confirmation is not posted.
  platform::DelayedCalls::shared().cancelPrevious(this);
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  passwordHelper_.cleanup();
  // The logout job's report also captures this and touches logoutRequest_, so the job is cancelled
  // while the members still exist.
  logoutRequest_.cancel();
  if (settingWindowController_) settingWindowController_->cleanUp();
  settingWindowController_.reset();
  if (aboutWindowController_) aboutWindowController_->cleanUp();
  if (webJoinController_) webJoinController_->cleanUp();
  dropMainWindow();
  currentLoginType_.clear();
  JPHUDWindowManager::sharedInstance().cleanUp();
  close();
}

// The pointer is kept as well as passed on, because createMainWindow hands it to a main window
// that is created later. It is not owned here, so it has to stay valid while either controller may
// use it.
void JPLoginWindowController::setNavigatorHelper(JMPTNavigatorHelper* helper) {
  navigatorHelper_ = helper;
  if (mainWindowController_) mainWindowController_->setNavigatorHelper(helper);
}

bool JPLoginWindowController::isMainWindowLoaded() const {
  return mainWindowController_ && mainWindowController_->isWindowLoaded();
}

void JPLoginWindowController::observe(const char* name,
                                      void (JPLoginWindowController::*handler)(const platform::Notification&)) {
  // The lambda captures this without keeping the object alive, so the subscription must end before
  // the object does.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, name, [this, handler](const platform::Notification& n) { (this->*handler)(n); });
}

// The nib set-up: runs only when something loads the window, which nothing in a room does.
std::unique_ptr<appkit::Window> JPLoginWindowController::loadWindow() {
  auto window = std::make_unique<appkit::Window>("LoginWindow", Rect::make(0, 0, 400, 240));
  for (appkit::View* view : std::initializer_list<appkit::View*>{
           &userNameField_, &passwordField_, &loginVoduzoButton_, &joinMeetingButton_, &rememberMeBox_, &statusLabel_,
           &errorLabel_, &signInErrorLine_, &versionField_}) {
    window->contentView().addSubview(view);
  }
  room::shell::placeAtHalfScreenDifference(*window);
  // The version number replaces the "%@" in the localized text; with no number known, the
  // placeholder becomes empty.
  versionField_.setText(room::util::replacePlaceholder(room::shell::localized("VERSION_NUMBER", "Version %@"), "%@",
                                                       JPPTUtilHelper::sharedHelper()->getDovaVersionNumber().value_or("")));
  // This does more than pick a tab: selectSignedOutTab calls resetData, so loading the window also
  // clears the login flags and saves a signed-out status.
  switchToPreLoginTab();
  return window;
}

void JPLoginWindowController::close() {
  // isWindowLoaded is asked first so that closing does not load a window just to close it. The
  // early return also means that repeated calls, such as the one in the destructor, write no
  // second log entry.
  if (!isWindowLoaded() || window()->isClosed()) return;
  appkit::WindowController::close();
  if (JPLogUICommandAdapter* ui = JPPTAppInterfaceAdapter::sharedUICommandInstance()) ui->loginWindow(3, "");
}

// Only logs and changes no state. Callers such as performLoginAction and onIPCClaimHost go on to
// start the sign-in themselves.
void JPLoginWindowController::showLoginOrAuthWindow() {
  LOG_INFO_LINE << "[JPLoginWindowController showLoginOrAuthWindow]";
}

// The legacy login window stays off screen in a room.
void JPLoginWindowController::showWindow() { LOG_INFO_LINE << "[JPLoginWindowController showWindow:]"; }

bool JPLoginWindowController::handleReopen() {
  if (mainWindowController_) {
    LOG_INFO_LINE << "[JPLoginWindowController handleReopen], show the main window";
    mainWindowController_->showWindow();
    // closeAllLoginWindows: only a login window on screen is closed.
    if (isWindowLoaded() && window()->isVisible()) close();
  } else {
    LOG_INFO_LINE << "[JPLoginWindowController handleReopen], no main window";
    showLoginOrAuthWindow();
  }
  // False on both paths: by the AppKit convention for reopening, the request has been handled here
  // and no default action should follow.
  return false;
}

// ---- The legacy main window ----

void JPLoginWindowController::fbLoginFinishedNotification(const platform::Notification&) {
  // A repeated notification is fine here: with a main window in place, createMainWindow only
  // refreshes it.
  createMainWindow();
  if (JPLogUICommandAdapter* ui = JPPTAppInterfaceAdapter::sharedUICommandInstance()) ui->loginWindow(2, "");
}

// Marks the account as signed in, works out the login type if it is still empty, then builds the
// main window and closes the login window. If a main window already exists, only its initUI runs,
// and the flags and login type stay as they are.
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
  // The type is empty when no sign-in through loginVoduzo or loginFB has set it, so the engine is
  // asked instead. The first kind that answers true wins. With no engine or no match it stays
  // empty, and loginErrorText then returns an empty text.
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
  // navigatorHelper_ may not have been set yet; setNavigatorHelper passes a later one on to this
  // window.
  mainWindowController_ = std::make_unique<JPMainWindowController>(host_, desktop_, navigatorHelper_);
  mainWindowController_->setLoginWindowController(this);
  // Loaded and placed top right on the main screen, but never shown.
  appkit::Window* window = mainWindowController_->window();
  // Only the size of the loaded frame is kept; the position is computed from it.
  window->setFrame(JPMainWindowController::frameOnMainScreen(window->frame().size));
  close();
  // Without a Dock there is nobody to bounce: the informational attention request only logs.
  LOG_INFO_LINE << "[JPLoginWindowController createMainWindow], requestUserAttention: 10";
}

// cleanUp runs while the controller is still alive, then the pointer becomes null. From then on
// handlers take their path for no main window, until createMainWindow builds a new one.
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
  // Comes before the main window check, so the HUD windows are reset even when there is no main
  // window to refresh.
  JPHUDWindowManager::sharedInstance().resetManager();
  if (!mainWindowController_) return;
  mainWindowController_->resetInvitationCallMgr();
  mainWindowController_->showContactTabViewList();
  mainWindowController_->resetDataSource();
  mainWindowController_->updateMyUserInfo();
}

void JPLoginWindowController::imLoginProcessNotification(const platform::Notification& n) {
  // Progress is shown only in the contact tab of a main window whose sign-in is done. During a
  // first sign-in these notifications are dropped.
  if (!facebookGoogleAuthed_ || !mainWindowController_) return;
  const std::string name = n.name;
  // Any name other than the first two counts as negotiating, which holds because this handler is
  // subscribed to just three names. Another name subscribed to it would need its own branch here.
  const char* key = name == kNoti_IMLogin_Connecting       ? "LOGIN_STATUS_CONN"
                    : name == kNoti_IMLogin_Authenticating ? "LOGIN_STATUS_AUTH"
                                                           : "LOGIN_STATUS_NEGO";
  mainWindowController_->updateContactTabViewLoading(JPBundleHelper::sharedInstance()->localizedString(key));
}

void JPLoginWindowController::sinkWebLoginNotification(const platform::Notification&) {
  if (!mainWindowController_) return;
  JPPTAppHelperAdapter* app = facade();
  // Without an engine the call status is taken as 0, the value callStatusChangeNotification treats
  // as the moment to show the main window again.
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
  const bool pending = app && app->needDoWebStart();
  LOG_INFO_LINE << "[JPLoginWindowController onIPCWebStartLaunchCall:], needDoWebStart = " << pending;
  // The call is launched only if the engine reported a pending web start, since && stops at the
  // first false; the same order keeps a null app from being used. Of the results only 8 is acted
  // on, by opening the update window.
  if (pending && app->launchCallForWebStart() == 8) host_.showUpdateWindow();
}

void JPLoginWindowController::logOnlyNotification(const platform::Notification& n) {
  LOG_INFO_LINE << "[JPLoginWindowController " << n.name << "]";
}

// Tries to restore the session with the stored token of the current login kind, and starts the
// whole sign-in again when the engine refuses.
void JPLoginWindowController::fbIMReconnecting() {
  if (!facebookGoogleAuthed_) return;
  JPPTAppHelperAdapter* app = facade();
  if (!app) return;
  // Stays empty when no branch matches, as with an SSO sign-in. That differs from a failed
  // attempt: an empty result leaves the session alone, while a non-zero one goes to allOverAgain.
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

// Drops the signed-in state and the main window, then starts a new sign-in of the kind the engine
// still reports.
void JPLoginWindowController::allOverAgain() {
  LOG_INFO_LINE << "[JPLoginWindowController allOverAgain]";
  // The reset and the drop come before the engine check, so the old session's window goes away
  // even when no new sign-in can start. An SSO session matches no branch below, so for it these
  // two steps are all that happens.
  resetData();
  dropMainWindow();
  JPPTAppHelperAdapter* app = facade();
  if (!app) return;
  if (app->isLoginFacebook()) {
    loginFB();
  } else if (app->isLoginGoogle()) {
    loginGoogle();
  } else if (app->isLoginVoduzo()) {
    loginVoduzo(true);
  }
}

void JPLoginWindowController::cleanBeforeShuttingDown() {
  LOG_INFO_LINE << "[JPLoginWindowController cleanBeforeShuttingDown]";
}

void JPLoginWindowController::showAboutDialog() {
  // Created on the first request and kept for later ones, until the destructor cleans it up.
  if (!aboutWindowController_) aboutWindowController_ = std::make_unique<JPAboutWindowController>(host_);
  aboutWindowController_->showAbout();
}

void JPLoginWindowController::openSettingWindow(int32_t index) {
  LOG_INFO_LINE << "[JPLoginWindowController openSettingWindow:], index = " << index;
  // The pointer is null once preLeavingPT has run, so a request that arrives during quitting is
  // only logged.
  if (settingWindowController_) settingWindowController_->openToolbarItemIndex(index);
}

// ---- Notifications ----

void JPLoginWindowController::webJoinNotification(const platform::Notification& n) {
  const platform::Value param = JPPTSinkEventHandler::parseNotify(n);
  const auto* item = param.asObject<std::shared_ptr<JPMeetingItemAdapter>>();
  LOG_INFO_LINE << "[JPLoginWindowController webJoinNotification:]";
  if (!webJoinController_) webJoinController_ = std::make_unique<JPWebJoinConfirmWindowController>(host_);
  // A payload that holds no meeting item passes nullptr, so the reused window does not keep the
  // item of an earlier request.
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
  // While quitting, status changes are only logged, so the end of a call does not try to bring
  // windows back. processQuitingAction clears the flag about 100 ms after startQuittingPT sets it.
  if (inTerminateProcess_) {
    LOG_INFO_LINE << "[JPLoginWindowController callStatusChangeNotification:], terminating, status = " << status;
    return;
  }
  LOG_INFO_LINE << "[JPLoginWindowController callStatusChangeNotification:], status = " << status;
  // The host is asked afresh on each change; the button does not derive its state from the status
  // number.
  joinMeetingButton_.setEnabled(host_.canJoinByIDNow());
  if (mainWindowController_) mainWindowController_->callStatusChanged(static_cast<int32_t>(status));
  if (status == 1) {
    // The window layer has no miniaturised state, and the windows are off screen already.
    LOG_INFO_LINE << "[JPLoginWindowController callStatusChangeNotification:], "
                  << (mainWindowController_ ? "miniaturize the main window" : "miniaturizeLoginOrAuthWindow");
  } else if (status == 0) {
    LOG_INFO_LINE << "[JPLoginWindowController callStatusChangeNotification:], show the main window";
    if (mainWindowController_) mainWindowController_->showWindow();
  }
}

// Returns the key of the first table row whose bit is set in the reason, or an empty string when
// none is. The caller takes empty to mean that there is nothing to show.
std::string JPLoginWindowController::warningKeyForLeaveReason(int64_t reason) {
  for (const LeaveWarning& w : kLeaveWarnings) {
    if (reason & w.bit) return w.key;
  }
  return {};
}

void JPLoginWindowController::onConfLeavingInfoNotification(const platform::Notification& n) {
  const int64_t reason = platform::valueFor(n.userInfo, kLeaveReasonKey).asInt();
  LOG_INFO_LINE << "[JPLoginWindowController onConfLeavingInfoNotification:], reason = " << reason;
  // Several bits may be set, and only one branch runs: quitting comes before the status update,
  // and both come before a warning. A reason with kLeaveQuit and kConfLeaveEndedByHost quits
  // without showing the host message.
  if (reason & kLeaveQuit) {
    startQuittingPT();
  } else if (reason & kLeaveUpdateStatus) {
    updatePTStatusAfterConferenceEnded();
  } else if (const std::string key = warningKeyForLeaveReason(reason); !key.empty()) {
    host_.showNormalInfoWindowWithString(JPBundleHelper::sharedInstance()->localizedString(key));
  }
}

// Decides what follows a conference. If the application was started to join from the web and no
// login window is on screen, there is nothing to return to and it quits; otherwise it goes back to
// the login step.
void JPLoginWindowController::updatePTStatusAfterConferenceEnded() {
  // Testing isWindowLoaded first means the question alone does not load the window.
  const bool loginVisible = isWindowLoaded() && window()->isVisible();
  if (JPPTUtilHelper::sharedHelper()->isPTJoinByWeb() && !loginVisible) {
    startQuittingPT();
    return;
  }
  showLoginOrAuthWindow();
}

void JPLoginWindowController::processWillTerminateNotification(const platform::Notification&) {
  // The host decides whether leaving needs a confirmation. The answer travels in the notification
  // posted below, and nothing is terminated here.
  const bool confirm = host_.needsConfirmWhenClosingPT();
  LOG_INFO_LINE << "[JPLoginWindowController processWillTerminateNotification:], needConfirm = " << confirm;
  platform::NotificationCenter::defaultCenter().post(
      kNoti_PTAskConfToLeaveBeforeTerm, nullptr,
      platform::Dictionary{{kParam_PTAskConfForLeaveNeedConfirm, platform::Value(confirm)}});
}

// ---- The quit flow ----

void JPLoginWindowController::startQuittingPT() {
  // The quit runs in two stages: windows, settings and the session are taken down now, and the
  // confirmation is posted 100 ms later by processQuitingAction.
  LOG_INFO_LINE << "[JPLoginWindowController startQuittingPT]";
  host_.setIsPTStartQuiting(true);
  // Set before the teardown, so that call status changes arriving from here on are ignored.
  inTerminateProcess_ = true;
  dropMainWindow();
  JPHUDWindowManager::sharedInstance().cleanUp();
  preLeavingPT();
  JPPTAppHelperAdapter* app = facade();
  // Only Google and Facebook sessions are logged out on quitting; for other kinds the engine is
  // not called here.
  if (app && (app->isLoginGoogle() || app->isLoginFacebook())) app->logout(1);
  // Scheduled under this object, which is what lets the destructor cancel it.
  platform::DelayedCalls::shared().perform(this, "processQuitingAction", kQuitConfirmDelay,
                                           [this] { processQuitingAction(); });
}

void JPLoginWindowController::preLeavingPT() {
  // From here on the room has no audio-setting sink.
  if (settingWindowController_) {
    // The reset makes the pointer null, which the other users of the setting window test; they do
    // nothing from now on. It happens before the post below, so receivers already find the
    // settings gone.
    settingWindowController_->cleanUp();
    settingWindowController_.reset();
  }
  platform::NotificationCenter::defaultCenter().post(kNoti_StopPreLoadingConference);
}

void JPLoginWindowController::processQuitingAction() {
  LOG_INFO_LINE << "[JPLoginWindowController processQuitingAction]";
  // Cleared before the post, so a receiver that reports a call status in response is handled
  // normally again, also if the quit does not go through.
  inTerminateProcess_ = false;
  platform::NotificationCenter::defaultCenter().post(kNoti_ConfirmPTProcessShouldTerminate, this);
}

// ---- Sign-out and the legacy sign-in ----

void JPLoginWindowController::signOutNotification(const platform::Notification& n) {
  // True means that the sign-out only makes room for another account. The fields are then filled
  // from the saved credentials at the end.
  const bool switchAccount = JPPTSinkEventHandler::parseNotify(n).asBool();
  LOG_INFO_LINE << "[JPLoginWindowController signOutNotification:], switchAccount = " << switchAccount;
  JPPTAppHelperAdapter* app = facade();
  // The login kind is read before anything else is reset. The typed password is cleared only for
  // this kind, the one that signs in with the fields.
  if (app && app->isLoginVoduzo()) passwordField_.setText("");
  updateLoginButtonStatus();
  dropMainWindow();
  JPHUDWindowManager::sharedInstance().resetManager();
  switchToLoginTab();
  // Must come last: the saved password is entered after the clearing above, which would otherwise
  // wipe it. The button is then computed again, because its earlier state came from the cleared
  // field.
  if (switchAccount) {
    setValuesForSwitchAccount();
    updateLoginButtonStatus();
  }
}

void JPLoginWindowController::logOutFinishedNotification(const platform::Notification& n) {
  const int64_t result = platform::valueFor(n.userInfo, "wparam").asInt();
  LOG_INFO_LINE << "[JPLoginWindowController logOutFinishedNotification:], result = " << result;
  // The favorites and the settings window are closed down for any result; only the sign-out
  // notification below depends on it.
  host_.onFavoritesSignOut();
  if (settingWindowController_) settingWindowController_->closeSettingsWindow();
  // The result 1 comes back to this class through signOutNotification, which does the actual
  // window and tab changes. The value false marks a plain sign-out, so no saved credentials are
  // filled in.
  if (result == 1) JPPTSinkEventHandler::notifyObject(JPSignOutNotification, platform::Value(false));
}

void JPLoginWindowController::resetData() {
  logged_ = false;
  facebookGoogleAuthed_ = false;
  JPPTUtilHelper::sharedHelper()->savePTLoginStatus(false);
}

// Shared by the two signed-out tabs. It also resets the login state and saves it, so it must not
// be used merely to change the view of a signed-in account. The user name and password fields keep
// their text.
void JPLoginWindowController::selectSignedOutTab(const char* identifier) {
  resetData();
  selectedTab_ = identifier;
  progressAnimating_ = false;
  statusLabel_.setText("");
  errorLabel_.setText("");
}

// signInErrorLine_ is left as it is, unlike in switchToPreLoginTab. Whoever shows or hides that
// line has to do so separately.
void JPLoginWindowController::switchToLoginTab() { selectSignedOutTab("login"); }

void JPLoginWindowController::switchToPreLoginTab() {
  selectSignedOutTab("prelogin");
  signInErrorLine_.setHidden(true);
  updateLoginButtonStatus();
  joinMeetingButton_.setEnabled(host_.canJoinByIDNow());
}

// Changes only the display: the login flags stay as they are until a result arrives.
void JPLoginWindowController::switchToLoadingTab() {
  selectedTab_ = "loading";
  progressAnimating_ = true;
  statusLabel_.setText(room::shell::localized("LOGIN_STATUS_LOGIN", "Signing in..."));
}

// Replaces the loading state and stops its progress display. The login flags are not reset, in
// contrast to the signed-out tabs.
void JPLoginWindowController::showErrorMessage(const std::string& text) {
  selectedTab_ = "error";
  errorLabel_.setText(text);
  progressAnimating_ = false;
}

// Fills the fields for the account the engine has saved. The password field gets only
// kMaskedPassword, while the real password goes to passwordHelper_, from which loginVoduzo takes
// it when the user has not typed a new one.
void JPLoginWindowController::setValuesForSwitchAccount() {
  JPPTAppHelperAdapter* app = facade();
  userNameField_.setText(app ? app->getSavedDovaUserName().value_or("") : "");
  const std::optional<Kit::CSensitiveString> saved = app ? app->getSavedDovaUserPassword() : std::nullopt;
  if (saved && !saved->empty()) {
    passwordField_.setText(kMaskedPassword);
    passwordHelper_.beginWithPassword(*saved);
  } else {
    // With no saved password the helper is reset too, so a password it holds from an earlier
    // account cannot be used with this user name.
    passwordField_.setText("");
    passwordHelper_.reset();
  }
}

void JPLoginWindowController::loginPasswordChanged() {
  // The helper has to hear of each edit, because loginVoduzo asks it whether the field still
  // stands for the saved password or holds a typed one.
  passwordHelper_.onPasswordChangedByUser();
  updateLoginButtonStatus();
}

// Enables sign-in only for a valid e-mail address and a non-empty password. Both are trimmed just
// as in loginVoduzo, so a password of three spaces counts as empty in both places and leaves the
// button disabled.
void JPLoginWindowController::updateLoginButtonStatus() {
  const std::string user = room::text::trimWhitespaceAndNewline(userNameField_.text());
  const std::string password = room::text::trimWhitespaceAndNewline(passwordField_.text());
  loginVoduzoButton_.setEnabled(!user.empty() && room::text::isValidEmailAddress(user, true) && !password.empty());
}

// With tryLocalToken the stored token is tried first, and the fields serve as the fallback. A
// token result of 0 ends at the loading tab; any other result goes on with the user name and
// password, or to the login tab if either is empty.
void JPLoginWindowController::loginVoduzo(bool tryLocalToken) {
  // Set before the engine check and before any request, so that a chat result arriving later finds
  // the right error text and the right branch in imLoginNotification.
  currentLoginType_ = "voduzo";
  signInErrorLine_.setHidden(true);
  JPPTAppHelperAdapter* app = facade();
  if (!app) return;
  if (tryLocalToken) {
    const int32_t result = app->LoginDovaWithLocalToken();
    LOG_INFO_LINE << "[JPLoginWindowController loginVoduzo:], local token result = " << result;
    if (result == 0) {
      switchToLoadingTab();
      return;
    }
  }
  const std::string user = room::text::trimWhitespaceAndNewline(userNameField_.text());
  Kit::CSensitiveString password(room::text::trimWhitespaceAndNewline(passwordField_.text()));
  // The field may hold only the mask for a saved password, so the helper's original takes its
  // place. Without this step the mask itself would be sent.
  if (passwordHelper_.shouldUseOriginalPassword()) password = passwordHelper_.password();
  // Has to follow the line above, which still needs the helper's password.
  passwordHelper_.reset();
  if (user.empty() || password.empty()) {
    switchToLoginTab();
    return;
  }
  const bool remember = rememberMeBox_.state() == 1;
  LOG_INFO_LINE << "[JPLoginWindowController loginVoduzo:], user = " << user << ", password = "
                << logging::kMaskedSecret << ", remember = " << remember;
  app->LoginDovaWithEmail(user, password, remember);
  switchToLoadingTab();
}

void JPLoginWindowController::loginFB() {
  currentLoginType_ = "facebook";
  JPPTAppHelperAdapter* app = facade();
  const int32_t result = app ? app->LoginFacebookWithLocalToken() : -1;
  LOG_INFO_LINE << "[JPLoginWindowController loginFB], result = " << result;
  switchToLoadingTab();
}

void JPLoginWindowController::loginGoogle() { LOG_INFO_LINE << "[JPLoginWindowController loginGoogle]"; }

// Repeats the kind of sign-in stored under kLastLoginTypeKey. A missing or different value, "sso"
// included, starts nothing.
void JPLoginWindowController::performLoginAction() {
  showLoginOrAuthWindow();
  const std::string kind = platform::UserDefaults::standard().stringFor(kLastLoginTypeKey);
  LOG_INFO_LINE << "[JPLoginWindowController performLoginAction], LastLoginType = " << kind;
  if (kind == "facebook") {
    loginFB();
  } else if (kind == "google") {
    loginGoogle();
  } else if (kind == "voduzo") {
    loginVoduzo(true);
  }
}

// ---- Web start, claim host and the conference's sign-in request ----

bool JPLoginWindowController::signOutWhenWebServiceReachable(const char* caller) {
  // With no engine, the service counts as unreachable.
  JPPTAppHelperAdapter* app = facade();
  const bool reachable = app && app->canAccessDovaWebservice();
  LOG_INFO_LINE << "[JPLoginWindowController " << caller << "], canAccessDovaWebservice = " << reachable;
  // A true return tells the caller to stop: the sign-out has been posted, and a sign-in started
  // right after it would work against it. On false the caller goes on to sign in itself. The
  // caller argument is used only for the log.
  if (reachable) {
    // Signed in already: sign out to switch to the account the web asks for.
    JPPTSinkEventHandler::notifyObject(JPSignOutNotification, platform::Value(true));
    return true;
  }
  if (mainWindowController_) mainWindowController_->showWindow();
  return false;
}

void JPLoginWindowController::replacePreLoginTab() {
  LOG_INFO_LINE << "[JPLoginWindowController], selected tab = " << selectedTab_;
  // Only the first tab is replaced. It must run after the sign-in attempt, since an attempt that
  // got under way has already selected "loading", and a failed one may show "error"; both stay.
  if (selectedTab_ == "prelogin") switchToLoginTab();
}

void JPLoginWindowController::onIPCWebStartAutoLogin(const platform::Notification&) {
  if (signOutWhenWebServiceReachable("onIPCWebStartAutoLogin:")) return;
  performLoginAction();
  replacePreLoginTab();
}

void JPLoginWindowController::onIPCClaimHost(const platform::Notification& n) {
  if (signOutWhenWebServiceReachable("onIPCClaimHost:")) return;
  showLoginOrAuthWindow();
  const int64_t kind = JPPTSinkEventHandler::parseNotify(n).asInt();
  LOG_INFO_LINE << "[JPLoginWindowController onIPCClaimHost:], loginType = " << kind;
  // For example, a request with 100 tries the local token. If the engine returns 0, the tab
  // becomes "loading" and replacePreLoginTab below leaves it alone. A number outside these three
  // starts no sign-in.
  if (kind == kLoginKindAccount) {
    loginVoduzo(true);
  } else if (kind == kLoginKindFacebook) {
    loginFB();
  } else if (kind == kLoginKindGoogle) {
    loginGoogle();
  }
  replacePreLoginTab();
}

void JPLoginWindowController::onConfStartLoginWindow(const platform::Notification&) {
  LOG_INFO_LINE << "[JPLoginWindowController onConfStartLoginWindow:]";
  // Unlike the web start, a request from the conference never signs the current account out first
  // and does not replace the first tab.
  performLoginAction();
}

// ---- Chat sign-in results ----

std::string JPLoginWindowController::loginErrorText() const {
  // Looks up the text by the kind of the last sign-in. An empty or unlisted kind gives an empty
  // string, which callers pass on as it is.
  for (const LoginError& e : kLoginErrors) {
    if (currentLoginType_ == e.kind) return JPBundleHelper::sharedInstance()->localizedString(e.key);
  }
  return "";
}

void JPLoginWindowController::imLoginNotification(const platform::Notification& n) {
  const int64_t result = JPPTSinkEventHandler::parseNotify(n).asInt();
  LOG_INFO_LINE << "[JPLoginWindowController imLoginNotification:], result = " << result
                << ", currentLoginType = " << currentLoginType_;
  // Success needs nothing here: the main window is created by the separate login-finished
  // notification.
  if (result == kIMLoginOK) return;
  const std::string text = loginErrorText();
  if (result == kIMLoginTokenExpired) {
    // An expired token with a main window means a running session broke, so the sign-in is started
    // again. Without a main window the first sign-in failed, and the error is shown instead of
    // trying once more.
    if (mainWindowController_) {
      allOverAgain();
    } else {
      showErrorMessage(text);
    }
  } else if (result == kIMLoginAuthFailed && !mainWindowController_) {
    // Wrong credentials lead back to the fields with the error line shown, so the user can correct
    // them. The line is unhidden after the tab change and stays visible until loginVoduzo or
    // switchToPreLoginTab hides it. For "sso" nothing is shown, and other kinds get the error
    // page.
    if (currentLoginType_ == "voduzo") {
      switchToLoginTab();
      signInErrorLine_.setHidden(false);
    } else if (currentLoginType_ != "sso") {
      showErrorMessage(text);
    }
  } else if (mainWindowController_) {
    // Reached for a refused sign-in as well as for other failures while a main window exists. The
    // error goes into its contact tab, and the session and window are kept.
    mainWindowController_->showContactTabViewError(text);
  } else {
    showErrorMessage(text);
  }
}

void JPLoginWindowController::onGoogleWebAccessFail(const platform::Notification&) {
  const std::string text = JPBundleHelper::sharedInstance()->localizedString("LOGIN_GOOGLE_ERROR");
  LOG_INFO_LINE << "[JPLoginWindowController onGoogleWebAccessFail:]";
  if (!mainWindowController_) {
    showErrorMessage(text);
    return;
  }
  JPPTAppHelperAdapter* app = facade();
  // With a main window in place, the failure concerns only accounts signed in through Facebook or
  // Google. For other kinds it is ignored, because their session does not depend on it.
  if (app && (app->isLoginFacebook() || app->isLoginGoogle())) mainWindowController_->showContactTabViewError(text);
}

// ---- Invitations from the conference: the room has no invite window ----

void JPLoginWindowController::inviteBuddyFromConferenceNotification(const platform::Notification& n) {
  const int64_t windowID = platform::valueFor(n.userInfo, kParam_InviteBuddyWindowID).asInt();
  const std::string meetingID = platform::valueFor(n.userInfo, kParam_InviteBuddyMeetingID).asString();
  const int64_t meetingNumber = platform::valueFor(n.userInfo, kParam_InviteBuddyMeetingNumber).asInt();
  LOG_INFO_LINE << "[JPLoginWindowController inviteBuddyFromConferenceNotification:], meetingNumber = "
                << meetingNumber;
  initHangoutWithWindowLevel(windowID, meetingID, meetingNumber);
}

void JPLoginWindowController::openInviteNotification(const platform::Notification& n) {
  LOG_INFO_LINE << "[JPLoginWindowController openInviteNotification:]";
  // Both requests carry the same window ID, meeting ID and meeting number keys, so one handler
  // serves them. The extra method only makes the log tell which one arrived.
  inviteBuddyFromConferenceNotification(n);
}

// ---- Browser logout ----

void JPLoginWindowController::ptLogoutWithBrowserNotification(const platform::Notification& n) {
  const int64_t kind = JPPTSinkEventHandler::parseNotify(n).asInt();
  std::string url;
  JPFBAuthHelperAdapter* auth = JPPTAppInterfaceAdapter::sharedFBAuthHelperInstance();
  JPPTAppHelperAdapter* app = facade();
  // The notification's number decides first, and the engine's SSO state is asked only for other
  // numbers. With 2 the Google address is used even if the engine reports SSO; with 100 the
  // address is the SSO one, or none when the session is not SSO.
  if (kind == kLoginKindGoogle) {
    url = auth ? auth->generateGoogleLogoutURL().value_or("") : "";
  } else if (kind == kLoginKindFacebook) {
    url = auth ? auth->generateFBLogoutURL().value_or("") : "";
  } else if (app && app->isLoginSSO()) {
    url = app->getSSOLogoutURLString().value_or("");
  }
  LOG_INFO_LINE << "[JPLoginWindowController ptLogoutWithBrowserNotification:], kind = " << kind
                << ", has address = " << !url.empty();
  // An empty address covers a missing adapter, an address the engine could not supply and a kind
  // without browser logout. None of these counts as an error.
  if (!url.empty()) startBrowserLogout(url);
}

void JPLoginWindowController::startBrowserLogout(const std::string& url) {
  // The address is the engine's, but it still goes out only over https and without credentials in it.
  if (const std::string why = platform::http::refuseRequestAddress(url); !why.empty()) {
    LOG_ERROR_LINE << "[JPLoginWindowController startBrowserLogout], refused: " << why;
    return;
  }
  // The rules bound the request in size and time, so a server that sends too much or answers
  // slowly cannot hold the job open.
  platform::http::FetchRules rules;
  rules.caFile = host_.serviceCAFile();
  rules.maxBytes = kLogoutMaxBytes;
  rules.timeoutSeconds = kLogoutTimeoutSeconds;
  // A new logout replaces one still in flight.
  logoutRequest_.start([this, url, rules](std::stop_token stop, const platform::http::BackgroundJob::Post& post) {
    const platform::http::FetchResult result = platform::http::fetchDiscarding(url, rules, stop);
    // The result is copied into the report, since the worker's own variable may be gone when the
    // report runs.
    post([this, result] {
      if (result.ok) {
        LOG_INFO_LINE << "[JPLoginWindowController connectionDidFinishLoading:], logout with browser succeeded";
      } else {
        LOG_ERROR_LINE << "[JPLoginWindowController didFailWithError:], " << result.errorDomain << ": "
                       << result.errorReason;
      }
      // Dropped: its worker has ended with this report, and nothing is retried.
      logoutRequest_.cancel();
    });
  });
}

// ---- Help and profile pages ----

void JPLoginWindowController::showHelp() {
  // Without an engine the request is silently dropped; the page number 0 selects help, and
  // showMyProfile passes 1.
  if (JPPTAppHelperAdapter* app = facade()) app->navWebWithDefaultBrowser(0, "");
}

void JPLoginWindowController::showMyProfile() {
  if (JPPTAppHelperAdapter* app = facade()) app->navWebWithDefaultBrowser(1, "");
}
