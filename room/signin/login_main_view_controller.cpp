/*
 * Runs the sign-in part of a room's screen: one view holds a stack of pages, and the class decides
 * which page shows, when the whole view hides, and when a sign-in starts. Control enters through
 * initModule, which goes either to the network check or to an automatic sign-in with the pairing
 * code as fallback. After that the engine's events, the buttons and the host's mode changes call
 * the on... methods, which pick a page through selectContentTab and show or hide the view
 * separately. The selected tab, the login type and a few flags carry state from one event to the
 * next. The manager, button, join-only and host pointers are not owned, and cleanup drops them, so
 * the code tests them before use.
 */
#include "room/signin/login_main_view_controller.h"

#include <algorithm>

#include "platform/appkit/application.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/main_queue.h"
#include "platform/foundation/notification_center.h"
#include "room/core/adapters/fb_auth_helper_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/core/wrappers/pt_sink_event_handler.h"
#include "room/notifications/room_app_notifications.h"
#include "room/signin/connect_pt_view_controller.h"
#include "room/signin/engine_access.h"
#include "room/signin/pages/login_pt_error_view_controller.h"
#include "room/signin/pages/network_diagnostic_controller.h"
#include "room/signin/pages/pairing_code_view_controller.h"
#include "room/signin/pages/room_list_view_controller.h"
#include "room/signin/pages/zeduzad_login_view_ctr.h"
#include "room/signin/pages/zeduzad_web_pages.h"
#include "room/signin/signin_host.h"
#include "room/usage/usage_event_center.h"

namespace {

using room::signin::roomApp;

// Failures after which the engine's automatic sign-in does not try again by itself.
bool isFinalReason(int32_t reason) {
  // Any reason outside this list counts as passing, so onDovaLoginFailed leaves the retry to the
  // engine as long as automatic sign-in is still wanted. A number added here turns that failure
  // into one that ends the attempt on screen.
  return reason == 300 || reason == 1000 || reason == 1001 || reason == 1002 || reason == 1006;
}

// The screen reader reads the text behind the key; a key without a text says nothing rather than
// spelling the key out.
void speak(const char* key) {
  if (JPPTUtilHelper* util = JPPTUtilHelper::sharedHelper()) {
    util->accessibilityReadString(JPBundleHelper::sharedInstance()->localizedString(key, ""));
  }
}

}  // namespace

// The pages receive this object as their actions interface while it is still being built, so the
// order of the steps in the body matters.
JMLoginMainViewController::JMLoginMainViewController(JMRSinkLoginPSOProtocol* mgr, JRFunctionButtonDelegate* buttons,
                                                     JRPTViewControlProtocol* joinOnly, JMSignInHost* host)
    : mgr_(mgr), buttons_(buttons), joinOnly_(joinOnly), host_(host), view_("loginMainView", [this] { layoutPages(); }) {
  view_.setFrame(appkit::Rect::make(0, 0, kViewWidth, 700));
  // Built before the network check, which is given a raw pointer to it a few lines down. The
  // helper must exist by then and stay alive as long as the check uses it.
  loginUtils_ = std::make_unique<JMRoomPTLoginUtilsHelper>(this, host_);
  zeduzadLoginController_ = std::make_unique<JMZeduzadLoginViewCtr>(this);
  // The check reports back through onNetworkAvailable, which resumes the start that initModule
  // broke off, or gives a signed-in room its own screen back.
  networkDiagnostic_ =
      std::make_unique<JMRoomNetworkDiagnosticController>([this] { onNetworkAvailable(); }, loginUtils_.get());
  connectingController_ = std::make_unique<JMConnectPTViewController>();
  roomListController_ = std::make_unique<JMRLoginRoomListViewController>(this);
  googleLoginController_ = std::make_unique<JMRoomLoginPTViewController>(this);
  voduzoLoginController_ = std::make_unique<JMVoduzoLoginViewController>(this);
  loginErrorController_ = std::make_unique<JMRLoginPTErrorViewController>(this);
  ssoLoginController_ = std::make_unique<JMRZeduzadSSOLoginViewController>(this);
  forgetPasswordController_ = std::make_unique<JMRZeduzadForgetPasswordViewController>(this);
  pairingCodeController_ = std::make_unique<JRPairingCodeViewController>();
  // The tab view: one page per tab, each as large as the view; only the selected one shows.
  const std::pair<const char*, appkit::View*> pages[] = {{kTabConnecting, connectingController_->view()},
                                                         {kTabGoogle, googleLoginController_->view()},
                                                         {kTabZeduzad, zeduzadLoginController_->view()},
                                                         {kTabError, loginErrorController_->view()},
                                                         {kTabRoomList, roomListController_->view()},
                                                         {kTabNetwork, networkDiagnostic_->view()},
                                                         {kTabPairingCode, pairingCodeController_->placeholderView()}};
  for (const auto& [tab, page] : pages) addTab(tab, page);
  initLoginType_ = getLatestLoginType();
  // Selecting a page here gives selectedTab_ a known value, which the two tabs added at the end
  // rely on to start hidden.
  selectContentTab(kTabGoogle);
  if (buttons_) buttons_->hideBackButton();
  setRoomLoginStatus(0);
  // These two pages come after the first selection, and addTab hides them because their
  // identifiers differ from the Google tab now selected.
  addTab(kTabSSO, ssoLoginController_->view());
  addTab(kTabForgetPassword, forgetPasswordController_->view());
}

// tabs_ and pages_ are parallel lists: the page at index i belongs to the identifier at index i,
// and selectContentTab depends on it. Add to both together, or the wrong page shows. The page
// itself is not owned here; its controller keeps it.
void JMLoginMainViewController::addTab(const char* identifier, appkit::View* page) {
  tabs_.push_back(identifier);
  pages_.push_back(page);
  page->setFrame(view_.bounds());
  page->setHidden(selectedTab_ != identifier);
  view_.addSubview(page);
}

// Hidden pages are resized too, so a page already has the right size when its tab is selected
// later.
void JMLoginMainViewController::layoutPages() {
  for (appkit::View* page : pages_) page->setFrame(view_.bounds());
}

JMLoginMainViewController::~JMLoginMainViewController() { cleanup(); }

// The destructor calls this as well, so after an earlier call by an owner it runs a second time.
// The controllers are not released here, which means their own cleanup must bear being called
// twice.
void JMLoginMainViewController::cleanup() {
  if (networkDiagnostic_) networkDiagnostic_->cleanup();
  // Both delayed starts hold a bare pointer to this object. Without the cancel, one that is still
  // waiting its 0.1 s could run after the object is gone.
  ssoStart_.cancel();
  googleAuthStart_.cancel();
  if (ssoLoginController_) ssoLoginController_->cleanup();
  if (forgetPasswordController_) forgetPasswordController_->cleanup();
  if (loginErrorController_) loginErrorController_->cleanup();
  if (roomListController_) roomListController_->cleanup();
  if (googleLoginController_) googleLoginController_->cleanup();
  if (voduzoLoginController_) voduzoLoginController_->cleanup();
  if (loginUtils_) loginUtils_->cleanup();
  host_ = nullptr;
  if (zeduzadLoginController_) zeduzadLoginController_->cleanUp();
  hvLoginFinish_ = false;
  // From here on, late events still reach this object but no longer reach its owners, as the
  // methods skip a null pointer.
  mgr_ = nullptr;
  buttons_ = nullptr;
  joinOnly_ = nullptr;
  isSignINJoinMeetingOnlyMode_ = false;
}

// Without the helper the room counts as signed out.
bool JMLoginMainViewController::isRoomLoggedOn() const { return loginUtils_ && loginUtils_->isRoomLoggedOn(); }

// ---- Start ----

void JMLoginMainViewController::initModule() {
  LOG_INFO_LINE << "[JMLoginMainViewController initModule]";
  // A missing helper counts as being online. When there is no connection the start stops here, and
  // onNetworkAvailable runs initLoginActions once the check succeeds.
  if (loginUtils_ && !loginUtils_->existsAvailableInternetConnection()) {
    showNetworkDiagnosticView();
    startChecking();
    return;
  }
  initLoginActions();
}

void JMLoginMainViewController::initLoginActions() {
  JPPTAppHelperAdapter* app = roomApp();
  const bool autoLogin = app && app->needDoAutoLogin();
  LOG_INFO_LINE << "[JMLoginMainViewController initLoginActions], needAutoLogin = " << autoLogin;
  // The pairing code and the country list below are the fallback, reached when no automatic
  // sign-in is wanted or when it could not be started.
  if (autoLogin && startAutoLogin()) return;
  showPairingCodeView();
  if (host_) host_->getPairingCodeWithoutLogin();
  if (zeduzadLoginController_) zeduzadLoginController_->initCountryArea();
}

bool JMLoginMainViewController::startAutoLogin() {
  if (!zeduzadLoginController_) return false;
  // The country area is set up before the automatic sign-in is tried. If that does not start,
  // initLoginActions falls through and sets it up once more.
  zeduzadLoginController_->initCountryArea();
  const bool started = zeduzadLoginController_->onAutoLogin();
  LOG_INFO_LINE << "[JMLoginMainViewController startAutoLogin], started = " << started;
  // The usage event is reported just for a sign-in that really started.
  if (started) room::JRUsageEventCenter::shareInstance()->transpondLoginDovaRoomsWithToken(false, true);
  return started;
}

void JMLoginMainViewController::startChecking() {
  if (networkDiagnostic_) networkDiagnostic_->startChecking();
}

void JMLoginMainViewController::onNetworkAvailable() {
  // The check turned the partner's sign-in button off; a room that signed in meanwhile (or was
  // signed in when its messaging went) needs it back for the welcome page after its next sign-out.
  if (mgr_) mgr_->enableSignInButtonPSO();
  if (!isRoomLoggedOn()) {
    // The tab stays selected and its view alone is hidden. isNetworkCheckRunning reads that hidden
    // view as the check being over, and selectContentTab makes it visible again the next time the
    // tab is chosen.
    if (networkDiagnostic_) networkDiagnostic_->view()->setHidden(true);
    platform::NotificationCenter::defaultCenter().post("ZeduzadBackgroundImageWelcome");
    initLoginActions();
    return;
  }
  // For a signed-in room this moves the selection off the network tab. hideLoginUI must come
  // second, because it also stops the connecting display that this call starts.
  showPTConnectingView();
  hideLoginUI();
  // Undoes the wantsToShowPTInfo(false) of onIMDisconnected, which took the room's own screen away
  // when the connection went.
  if (host_) host_->wantsToShowPTInfo(true);
}

// ---- Pages ----

void JMLoginMainViewController::selectContentTab(const std::string& identifier) {
  // An unknown identifier leaves the current page in place. Going on would hide every page and
  // leave the view blank.
  if (std::find(tabs_.begin(), tabs_.end(), identifier) == tabs_.end()) {
    LOG_WARNING_LINE << "[JMLoginMainViewController selectContentTab:], no tab " << identifier;
    return;
  }
  // A page asked for again is selected afresh, through the Google tab.
  if (identifier == selectedTab_ && identifier != kTabGoogle) selectedTab_ = kTabGoogle;
  selectedTab_ = identifier;
  // Exactly the page at the matching index becomes visible. The view as a whole may still be
  // hidden; showLoginUI and hideLoginUI control that.
  for (size_t i = 0; i < pages_.size(); ++i) pages_[i]->setHidden(tabs_[i] != identifier);
  if (identifier != kTabZeduzad && zeduzadLoginController_) zeduzadLoginController_->closeCountryMenu();
  LOG_INFO_LINE << "[JMLoginMainViewController selectContentTab:] " << identifier;
}

void JMLoginMainViewController::showLoginVoduzoView() {
  // The card is reset before its tab shows and switched to its login state afterwards, so fields
  // left from an earlier attempt are dealt with before the person sees them.
  if (zeduzadLoginController_) zeduzadLoginController_->reset();
  selectContentTab(kTabZeduzad);
  if (zeduzadLoginController_) zeduzadLoginController_->switchToLoginTab();
  if (buttons_) buttons_->hideBackButton();
}

// Connecting is a state of the sign-in card's controller, not a tab of its own, so this selects
// the same tab as showLoginVoduzoView.
void JMLoginMainViewController::showPTConnectingView() {
  selectContentTab(kTabZeduzad);
  if (zeduzadLoginController_) zeduzadLoginController_->startConnectingView();
}

void JMLoginMainViewController::showPairingCodeView() {
  LOG_INFO_LINE << "[JMLoginMainViewController showPairingCodeView]";
}

void JMLoginMainViewController::showLoginGoogleView() {
  selectContentTab(kTabGoogle);
  if (buttons_) buttons_->hideBackButton();
}

void JMLoginMainViewController::showRoomListView() {
  selectContentTab(kTabRoomList);
  if (buttons_) buttons_->hideBackButton();
}

void JMLoginMainViewController::showLoginErrorView() {
  selectContentTab(kTabError);
  // The reconnect message is also read aloud, for people who use the screen reader.
  speak("CHECK_NETWORK_RECONNECT_LATER_MSG");
}

// Every way into the network check comes through here, so that the partner's welcome sign-in button
// never stays over it: the card it opens cannot reach the service until the network is back.
void JMLoginMainViewController::showNetworkDiagnosticView() {
  selectContentTab(kTabNetwork);
  if (buttons_) buttons_->hideBackButton();
  if (mgr_) mgr_->disalbeSignInButtonPSO();
  platform::NotificationCenter::defaultCenter().post("ZeduzadBackgroundImageLogin");
}

bool JMLoginMainViewController::isShowingLoginVoduzo() const {
  // All three must hold: the tab is selected, the view is not hidden, and the card is in its login
  // state. With the same tab on its welcome state the answer is false.
  return selectedTab_ == kTabZeduzad && !view_.isHidden() && zeduzadLoginController_ &&
         zeduzadLoginController_->isLoginState();
}

void JMLoginMainViewController::showLoginUI() { view_.setHidden(false); }

// The menu, the connecting display and the single sign-on overlay are ended before the view hides,
// so that none of them is still there when showLoginUI brings the view back.
void JMLoginMainViewController::hideLoginUI() {
  if (zeduzadLoginController_) zeduzadLoginController_->closeCountryMenu();
  if (zeduzadLoginController_) zeduzadLoginController_->stopConnectingView();
  if (ssoLoginController_) ssoLoginController_->hideConnectView();
  view_.setHidden(true);
}

void JMLoginMainViewController::loginZeduzadRoom(bool google) {
  JPPTUtilHelper* util = JPPTUtilHelper::sharedHelper();
  if (!google) {
    selectContentTab(kTabSSO);
    // The single sign-on page loads its URL 0.1 s after its tab shows.
    ssoStart_ = platform::mainQueue().scheduleAfter(std::chrono::milliseconds(100), [this, util] {
      // A missing URL does not stop the load call, and its result goes to the log alone: no other
      // page is chosen when loading fails.
      const std::optional<std::string> url = util ? util->getZeduzadSSOURL() : std::nullopt;
      const bool loaded = ssoLoginController_ && ssoLoginController_->loadSSOAuthorizePageWithFullURL(url.value_or(""));
      LOG_INFO_LINE << "[JMLoginMainViewController startZeduzadSSOLogin], loaded = " << loaded;
    });
    return;
  }
  const std::optional<std::string> url = util ? util->getZeduzadGoogleURL() : std::nullopt;
  // Without an address the application must not hide, or the person would be left with neither a
  // browser page nor the room.
  if (!url) return;
  if (JPPTAppHelperAdapter* app = roomApp()) app->navWebWithDefaultBrowser(5, *url);
  // The browser is the person's now: the room steps out of its way until it is brought back.
  appkit::Application::shared().hide();
}

void JMLoginMainViewController::showForgetPasswordView(const std::string& url) {
  if (forgetPasswordController_) forgetPasswordController_->loadForgetPasswordPageWithFullURL(url);
  selectContentTab(kTabForgetPassword);
}

void JMLoginMainViewController::onPairingCodeUpdate(const std::string& code) {
  if (pairingCodeController_) pairingCodeController_->onPairingCodePrepare(code);
}

// Just the address is stored and logged here. cleanup does not clear it, so whoever registers is
// the one to call unregLoginDelegate.
void JMLoginMainViewController::regLoginDelegate(const void* delegate) {
  LOG_INFO_LINE << "[JMLoginMainViewController regLoginDelegate:], delegate = " << delegate;
  loginDelegate_ = delegate;
}

void JMLoginMainViewController::unregLoginDelegate() {
  LOG_INFO_LINE << "[JMLoginMainViewController unregLoginDelegate], delegate = " << loginDelegate_;
  loginDelegate_ = nullptr;
}

void JMLoginMainViewController::onStartLogin() {
  if (connectingController_) connectingController_->onStartLogin();
}

void JMLoginMainViewController::disableMainWindow() {
  if (mgr_) mgr_->disalbePSOMainWindow();
}
void JMLoginMainViewController::enableMainWindow() {
  if (mgr_) mgr_->enablePSOMainWindow();
}
void JMLoginMainViewController::showConnectViewMainWindow() {
  if (mgr_) mgr_->startPSOConnectView();
}
void JMLoginMainViewController::hideConnectViewMainWindow() {
  if (mgr_) mgr_->stopPSOConnectView();
}
// Covers the single sign-on page and also blocks the window's input. onDovaLoginFailed ends both
// when a sign-in fails for good.
void JMLoginMainViewController::showConnectViewSSO() {
  if (ssoLoginController_) ssoLoginController_->showConnectView();
  disableMainWindow();
}

void JMLoginMainViewController::onReconnect() {
  if (zeduzadLoginController_) zeduzadLoginController_->onReconnect();
}

void JMLoginMainViewController::setRoomLoginStatus(int32_t status) {
  if (loginUtils_) loginUtils_->setRoomLoginStatus(status);
}

// Type 1 leads to Google's sign-in in the browser after 0.1 s. Type 2 leads to a sign-out
// notification, whose listeners carry on from there.
void JMLoginMainViewController::switchLoginType(bool toGoogle) {
  if (toGoogle) {
    markLoginType(1);
    googleAuthStart_ =
        platform::mainQueue().scheduleAfter(std::chrono::milliseconds(100), [this] { startGoogleAuth(); });
    return;
  }
  markLoginType(2);
  platform::NotificationCenter::defaultCenter().post(JPSignOutNotification, nullptr,
                                                     {{"param", platform::Value(false)}});
}

bool JMLoginMainViewController::shouldShowSignOutButton() const {
  JPPTAppHelperAdapter* app = roomApp();
  // A room with access to the web service gets the button whatever page shows. Otherwise it takes
  // join-only mode, and none of the connecting, room list and network pages may be showing.
  if (app && app->canAccessDovaWebservice()) return true;
  return host_ && host_->isJoinOnlyMode() && !isShowingConnectingPT() && !isShowingRoomList() &&
         !isShowingNetworkDiagnostic();
}

// ---- Engine sign-in events ----

void JMLoginMainViewController::onDovaLoginFinished() {
  LOG_INFO_LINE << "[JMLoginMainViewController onDovaLoginFinished], type = " << initLoginType_;
  if (mgr_) mgr_->onDovaBoxLoginFinshed();
  hideLoginUI();
  hideConnectViewMainWindow();
  if (pairingCodeController_) pairingCodeController_->onDovaBoxLoginFinshed();
  isSignINJoinMeetingOnlyMode_ = false;
  // Remembers that a sign-in was completed. If a final failure follows for login type 2,
  // onDovaLoginFailed uses this to post a sign-out first.
  hvLoginFinish_ = true;
  // Forgets an earlier stepping aside, so that a later onLoginIMSucceeded does not bring the
  // room's information up a second time.
  roomInfoSteppedAside_ = false;
}

// There are three outcomes: a passing failure goes to the sign-in card alone, a final one for a
// type other than 2 just ends the overlays, and a final one for type 2 also returns to the card
// and tells the host.
void JMLoginMainViewController::onDovaLoginFailed(int32_t reason) {
  LOG_WARNING_LINE << "[JMLoginMainViewController onDovaLoginFailed:], reason = " << reason
                   << ", type = " << initLoginType_;
  JPPTAppHelperAdapter* app = roomApp();
  // Passing means that a login type is stored, automatic sign-in is still wanted and the reason is
  // not final. With stored type 2 and automatic sign-in wanted, reason 5 is passing, while reason
  // 1000 is final.
  const bool transient = getLatestLoginType() != 0 && app && app->needDoAutoLogin() && !isFinalReason(reason);
  // A passing failure of a session that is signed in changes nothing on screen: the room keeps its own
  // screen, and the partner card keeps the error for a later sign-in.
  if (view_.isHiddenOrHasHiddenAncestor() && !(transient && isRoomLoggedOn())) showLoginUI();
  // Leaves early on purpose: the connecting display stays up, since the engine tries again by
  // itself.
  if (transient) {
    if (zeduzadLoginController_) zeduzadLoginController_->onDovaLoginFailed(reason);
    return;
  }
  // Whatever the sign-in was, its busy overlays end and the window takes input again.
  if (zeduzadLoginController_) zeduzadLoginController_->stopConnectingView();
  if (ssoLoginController_) ssoLoginController_->hideConnectView();
  hideConnectViewMainWindow();
  enableMainWindow();
  if (initLoginType_ != 2) return;
  if (hvLoginFinish_) {
    // Cleared before the notification is posted, so another failure arriving during or after it
    // does not sign out again until a new sign-in has finished.
    hvLoginFinish_ = false;
    platform::NotificationCenter::defaultCenter().post(JPSignOutNotification, nullptr,
                                                       {{"param", platform::Value(false)}});
  }
  if (zeduzadLoginController_) zeduzadLoginController_->onDovaLoginFailed(reason);
  showLoginVoduzoView();
  if (host_) host_->setupOnDovaBoxLogInFailed(reason);
}

void JMLoginMainViewController::onDovaLogoutFinished() {
  LOG_INFO_LINE << "[JMLoginMainViewController onDovaLogoutFinished]";
  showLoginUI();
  // The card is cleared before it is shown again, so the next person does not start from the state
  // of the room that just signed out.
  if (zeduzadLoginController_) zeduzadLoginController_->clear();
  showLoginVoduzoView();
  setRoomLoginStatus(0);
  roomInfoSteppedAside_ = false;
  if (mgr_) mgr_->onDovaBoxLogoutFinshed();
}

void JMLoginMainViewController::onLoginIMSucceeded() {
  // Messaging may be up before the room itself is signed in. In that case the sign-in view stays
  // until onDovaLoginFinished hides it.
  if (!isRoomLoggedOn()) return;
  hideLoginUI();
  // The room's information returns here just when onLoginIMFailed took it away; a room that kept
  // its screen sees no change.
  if (roomInfoSteppedAside_) {
    roomInfoSteppedAside_ = false;
    if (host_) host_->wantsToShowPTInfo(true);
  }
}

void JMLoginMainViewController::onLoginIMFailed(int32_t reason) {
  LOG_WARNING_LINE << "[JMLoginMainViewController onLoginIMFailed:], reason = " << reason;
  if (connectingController_) connectingController_->onStopLogin();
  // The room's screen steps aside only if this call is what brings the view up. If the view was
  // already showing, nothing changes on screen and the flag keeps its value.
  if (view_.isHidden()) {
    showLoginUI();
    // A signed-in room's own screen (the user guide or meeting list and the code corner) shares the
    // television with this view: it steps aside while the view is up, or the two draw over each other.
    if (isRoomLoggedOn() && host_) {
      roomInfoSteppedAside_ = true;
      host_->wantsToShowPTInfo(false);
    }
  }
  // Reason 3 is the one failure answered with a new sign-in. If that starts, the page is not told
  // of the failure; if it does not, reason 3 is passed on like the others.
  if (reason == 3 && relogigWithLocalToken()) return;
  if (voduzoLoginController_) voduzoLoginController_->onLoginIMFailed(reason);
}

// Picks the way back in by login type: 1 goes through the helper's Google sign-in, 2 through the
// sign-in card's controller, and any other type gives false so that the caller reports the
// failure.
bool JMLoginMainViewController::relogigWithLocalToken() {
  if (initLoginType_ == 1) return loginUtils_ && loginUtils_->loginRoomWithGoogle();
  if (initLoginType_ != 2) return false;
  showConnectViewMainWindow();
  return zeduzadLoginController_ && zeduzadLoginController_->loginZeduzad(true);
}

void JMLoginMainViewController::onIMReconnecting() {
  const bool started = zeduzadLoginController_ && zeduzadLoginController_->onReconnect();
  // The fallback when the card's controller could not start a reconnect: type 1 opens Google's
  // sign-in again, and any other type ends in the sign-out notification.
  if (!started) switchLoginType(initLoginType_ == 1);
}

void JMLoginMainViewController::onRoomListReady4Login(const platform::Value& roomList) {
  // A list arriving after the room signed in is dropped, as it would put the room picker over a
  // working room.
  if (isRoomLoggedOn()) return;
  platform::NotificationCenter::defaultCenter().post("ZeduzadBackgroundImageLogin");
  // The sign-in now waits for the person to choose a room, so both busy displays end before the
  // list appears.
  if (zeduzadLoginController_) zeduzadLoginController_->stopConnectingView();
  hideConnectViewMainWindow();
  speak("SELECT_ROOM_DIALOG_TITLE");
  roomList_ = roomList;
  // The list is handed over before its tab is selected, so the page does not appear with older
  // contents.
  if (roomListController_) roomListController_->onRoomListReady(roomList);
  selectContentTab(kTabRoomList);
}

void JMLoginMainViewController::onIMDisconnected() {
  // Ignored while the network page is already selected, while a connection still exists and during
  // a meeting, which must not be covered by the check.
  if (isShowingNetworkDiagnostic() || !host_ || host_->existsAvailableInternetConnection() ||
      host_->isMeetingInProgress()) {
    return;
  }
  showNetworkDiagnosticView();
  showLoginUI();
  // The room's own screen would otherwise be drawn together with the check. onNetworkAvailable
  // brings it back if the room is still signed in.
  host_->wantsToShowPTInfo(false);
  startChecking();
}

void JMLoginMainViewController::onIMKickOutByOtherLogin() {
  if (voduzoLoginController_) voduzoLoginController_->onDovaRoomKickOut();
}

// Tries the helper first and falls back to the browser. The result is true either way, so a caller
// cannot tell from it which path was taken.
bool JMLoginMainViewController::loginRoomWithGoogle() {
  markLoginType(1);
  if (zeduzadLoginController_) zeduzadLoginController_->startConnectingView();
  setRoomLoginStatus(1);
  if (loginUtils_ && loginUtils_->loginRoomWithGoogle()) return true;
  startGoogleAuth();
  return true;
}

void JMLoginMainViewController::startGoogleAuth() {
  // Google's own sign-in in the default browser, https only.
  room::JRUsageEventCenter::shareInstance()->transpondLoginDovaRooms(true);
  JPFBAuthHelperAdapter* auth = JPPTAppInterfaceAdapter::sharedFBAuthHelperInstance();
  const std::optional<std::string> url = auth ? auth->generateGoogleLoginURL() : std::nullopt;
  if (url && url->rfind("https://", 0) == 0) {
    LOG_INFO_LINE << "[JMLoginMainViewController startGoogleAuth]";
    appkit::Application::shared().openURL(*url);
    appkit::Application::shared().hide();
  } else {
    LOG_WARNING_LINE << "[JMLoginMainViewController startGoogleAuth], no https sign-in address";
  }
}

void JMLoginMainViewController::onNetworkAddrUpdated() {
  // Stricter than onIMDisconnected: join-only mode and signed-in rooms are left alone too, so a
  // change of address opens the check only for a room waiting at its sign-in pages.
  if (!host_ || host_->isJoinOnlyMode() || isShowingNetworkDiagnostic() || host_->existsAvailableInternetConnection() ||
      isRoomLoggedOn() || host_->isMeetingInProgress()) {
    return;
  }
  showNetworkDiagnosticView();
  showLoginUI();
  startChecking();
}

// ---- Join-only mode ----

void JMLoginMainViewController::onEnterJoinMeetingOnlyMode() {
  LOG_INFO_LINE << "[JMLoginMainViewController onEnterJoinMeetingOnlyMode], tab = " << selectedTab_;
  // A controller that pairs while someone is at the sign-in card (as one does right after it signed
  // the room out) leaves the card, its fields and the field being edited where they are; the bottom
  // button cancels to the join-only content.
  if (isShowingLoginVoduzo() || isShowingConnectingPT()) {
    if (buttons_) buttons_->setCancelButton(true);
    // The flag says that sign-in pages are up although the room is in join-only mode. While it is
    // set, the end of a meeting brings the sign-in view back, and leaving join-only mode does not
    // restart from the pairing code.
    isSignINJoinMeetingOnlyMode_ = true;
  } else if (isShowingRoomList()) {
    if (buttons_) buttons_->setCancelButton(false);
    isSignINJoinMeetingOnlyMode_ = true;
  } else {
    hideLoginUI();
    if (joinOnly_) joinOnly_->showPTViewInJoinMeetingOnlyMode();
    if (buttons_) buttons_->setSignInButton(false);
    offerPartnerSignIn();
  }
}

// Swaps the join-only content for the sign-in card. The card is prepared before the view is shown,
// so no earlier page flashes up. onCancelButtonClicked is the way back.
void JMLoginMainViewController::onSignInButtonClicked() {
  isSignINJoinMeetingOnlyMode_ = true;
  if (joinOnly_) joinOnly_->hidePTViewInJoinMeetingOnlyMode();
  showLoginVoduzoView();
  showLoginUI();
  if (buttons_) buttons_->setCancelButton(false);
}

// In plain join-only mode this is the same as the bottom sign-in button. Otherwise, for example
// when a sign-in from join-only mode is already under way, it just opens the card and leaves the
// join-only content and the buttons alone.
void JMLoginMainViewController::onPartnerSignInButtonClicked() {
  // Only a check on screen keeps the button from being the join-only sign-in.
  if (host_ && host_->isJoinOnlyMode() && !isSignINJoinMeetingOnlyMode_ && !isNetworkCheckOnScreen()) {
    LOG_INFO_LINE << "[JMLoginMainViewController onPartnerSignInButtonClicked], from join-only mode";
    onSignInButtonClicked();
    return;
  }
  showLoginVoduzoView();
}

void JMLoginMainViewController::onCancelButtonClicked() {
  // With the flag cleared, notifyOnConfLeave will not bring the abandoned sign-in back after the
  // next meeting.
  isSignINJoinMeetingOnlyMode_ = false;
  hideLoginUI();
  if (joinOnly_) joinOnly_->showPTViewInJoinMeetingOnlyMode();
  if (buttons_) buttons_->setSignInButton(false);
  offerPartnerSignIn();
}

// The join-only content comes with the television's sign-in button, as it first came: the partner
// page goes back to its welcome state, whose notice brings the button up. Left on its card (the
// person opened it and cancelled, or the controller paired while a web page of the card was up), the
// page would keep the button down, and the bottom button shows only while the mouse moves: a person
// at the room would have no way left to sign in.
void JMLoginMainViewController::offerPartnerSignIn() {
  // While the check runs, the partner's button has to stay off. For a room that is not signed in,
  // onNetworkAvailable posts the welcome notice itself afterwards.
  if (isNetworkCheckRunning()) return;
  if (zeduzadLoginController_ && zeduzadLoginController_->isLoginState()) {
    // The card's switch back to welcome sends the notice by itself; the other branch posts it
    // directly because there is no card to leave.
    zeduzadLoginController_->switchToWelcomeTab();
  } else {
    platform::NotificationCenter::defaultCenter().post("ZeduzadBackgroundImageWelcome");
  }
}

// The network check stays the selected page after the network came back, its view hidden: it runs
// only while that view shows.
bool JMLoginMainViewController::isNetworkCheckRunning() const {
  return isShowingNetworkDiagnostic() && networkDiagnostic_ && !networkDiagnostic_->view()->isHidden();
}

// The check can run unseen: onEnterJoinMeetingOnlyMode may hide the whole view while the network
// tab stays selected. Then this is false although isNetworkCheckRunning is true.
bool JMLoginMainViewController::isNetworkCheckOnScreen() const { return isNetworkCheckRunning() && !view_.isHidden(); }

void JMLoginMainViewController::onLeaveJoinMeetingOnlyMode() {
  if (buttons_) buttons_->hideSignOutButton();
  // A sign-in under way or a running check keeps its page, so the view is left as it is. If
  // neither is there, the sign-in view comes back in place of the join-only content.
  const bool showAgain = !isSignINJoinMeetingOnlyMode_ && !isNetworkCheckRunning();
  if (!showAgain) isSignINJoinMeetingOnlyMode_ = false;
  // A meeting in progress overrides that: the sign-in view is shown and the join-only content
  // hidden even when a sign-in or a check was up.
  if (showAgain || (host_ && host_->isMeetingInProgress())) {
    showPairingCodeView();
    showLoginUI();
    if (joinOnly_) joinOnly_->hidePTViewInJoinMeetingOnlyMode();
  }
}

void JMLoginMainViewController::onNetworkUnavailableInJoinOnlyMode() {
  if (joinOnly_) joinOnly_->hidePTViewInJoinMeetingOnlyMode();
  if (buttons_) buttons_->hideSignOutButton();
  showNetworkDiagnosticView();
  showLoginUI();
  startChecking();
  // The network page has taken the place of any sign-in begun from join-only mode, so the end of a
  // meeting must not treat one as still open.
  isSignINJoinMeetingOnlyMode_ = false;
}

void JMLoginMainViewController::startAutoLoginFromController(int64_t isGoogle) {
  // Any value other than 0 means Google: 0 marks type 2, while 1 or 7 marks type 1.
  markLoginType(isGoogle ? 1 : 2);
  startAutoLoginShowUI();
}

void JMLoginMainViewController::startAutoLoginShowUI() {
  if (joinOnly_) joinOnly_->hidePTViewInJoinMeetingOnlyMode();
  if (buttons_) {
    buttons_->setCancelButton(false);
    buttons_->hideSignOutButton();
  }
  // The connecting page is chosen while the view may still be hidden, so that showLoginUI does not
  // first reveal the page that was there before.
  showPTConnectingView();
  showLoginUI();
}

void JMLoginMainViewController::notifyOnConfReady() {
  // When a meeting is ready the view gets out of its way, but not for a room that is neither in
  // join-only mode nor signed in.
  if ((host_ && host_->isJoinOnlyMode()) || isRoomLoggedOn()) hideLoginUI();
}

void JMLoginMainViewController::notifyOnConfLeave() {
  // Only a sign-in begun from join-only mode is resumed, taking up where notifyOnConfReady hid it.
  // Otherwise the screen stays as the meeting left it.
  if (!isSignINJoinMeetingOnlyMode_) return;
  if (joinOnly_) joinOnly_->hidePTViewInJoinMeetingOnlyMode();
  showLoginUI();
}

// ---- Google authorisation through the engine ----

void JMLoginMainViewController::sinkLoginGoogle(const std::optional<std::string>& code, int32_t errorCode,
                                                const std::string& error) {
  if (isRoomLoggedOn()) {
    LOG_INFO_LINE << "sinkLoginGoogle ignore because room has logged on!";
    return;
  }
  // Error code 0 alone is not enough. With errorCode 0 and an empty code, logged is false while
  // errorCode still reads 0, so listeners have to go by logged.
  const bool logged = errorCode == 0 && code && !code->empty();
  platform::Dictionary info{{"logged", platform::Value(logged)},
                            {"type", platform::Value("google")},
                            {"errorCode", platform::Value(errorCode)},
                            {"error", platform::Value(error)},
                            {"newType", platform::Value(false)}};
  // The key exists only after a success, so a listener must check logged before it reads the code.
  if (logged) info["googleCode"] = platform::Value(*code);
  // Queued: the answer arrives while the engine's sink is still on the stack.
  JPPTSinkEventHandler::asynNotifyDict(JPAuthSuccessfulNotification, info);
}

void JMLoginMainViewController::sinkLoginGoogleRefreshToken(const Kit::CSensitiveString& accessToken,
                                                            const Kit::CSensitiveString& refreshToken,
                                                            int32_t errorCode, const std::string& error) {
  if (isRoomLoggedOn()) {
    LOG_INFO_LINE << "sinkLoginGoogleRefreshToken ignore because room has logged on!";
    return;
  }
  // The tokens never travel in the notification's dictionary: nothing in this edition reads them.
  const bool logged = errorCode == 0 && !accessToken.empty() && !refreshToken.empty();
  // The same notification as sinkLoginGoogle sends, with newType true to tell the two apart. A
  // listener learns here just whether both tokens came, and finds no googleCode entry.
  platform::NotificationCenter::defaultCenter().post(JPAuthSuccessfulNotification, nullptr,
                                                     {{"logged", platform::Value(logged)},
                                                      {"type", platform::Value("google")},
                                                      {"errorCode", platform::Value(errorCode)},
                                                      {"error", platform::Value(error)},
                                                      {"newType", platform::Value(true)}});
}
