/*
 * Carries sign-in and sign-out through notifications rather than return values: the constructor
 * subscribes, and onLoginFinished and onSignOut do the main work. A sign-out request travels from
 * JPSignOutNotification through onSignOut to the engine, and kNoti_LogOut then reports it done;
 * signOutAsked_ links the two halves so that the host's notifyLogout runs once per sign-out. A
 * Google token sign-in that cannot start enters the same path by posting the request itself. The
 * last sign-in type is written after a successful sign-in and cleared by a requested sign-out.
 */
#include "room/signin/login_utils_helper.h"

#include "platform/commonkit/logging.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "room/core/adapters/messenger_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/notifications/conference_notifications.h"
#include "room/notifications/room_app_notifications.h"
#include "room/signin/engine_access.h"
#include "room/signin/signin_host.h"

namespace {

using room::signin::roomApp;

// A failed write is only logged, so sign-in and sign-out carry on whether or not the type could be
// kept.
void storeLastLoginType(const std::string& value) {
  auto& defaults = platform::UserDefaults::standard();
  if (!defaults.set(JMRoomPTLoginUtilsHelper::kLastLoginTypeKey, platform::Value(value))) {
    LOG_WARNING_LINE << "[JMRoomPTLoginUtilsHelper] the last sign-in type was not saved, it holds for this run";
  }
}

}  // namespace

// The observers are registered under this object and capture it, so they must be removed before it
// is destroyed; cleanup does that for all of them in one call.
JMRoomPTLoginUtilsHelper::JMRoomPTLoginUtilsHelper(JMRSinkLoginUtilsProtocol* manager, JMSignInHost* host)
    : manager_(manager), host_(host) {
  auto& center = platform::NotificationCenter::defaultCenter();
  // The partner sign-in page handles the authorisation result itself.
  center.addObserver(this, JPAuthSuccessfulNotification, [](const platform::Notification&) {
    LOG_INFO_LINE << "[JMRoomPTLoginUtilsHelper onAuthFinishedNotification:] ignored";
  });
  center.addObserver(this, kNoti_Login_MX, [this](const platform::Notification& n) {
    onLoginFinished(platform::valueFor(n.userInfo, "wparam").asInt());
  });
  center.addObserver(this, kNoti_LogOut, [this](const platform::Notification&) {
    // After a sign-out the room asked for, this logs 0 even for a Google room, because onSignOut
    // has already cleared the stored type. A sign-out by the service does not pass through
    // onSignOut and leaves the type stored.
    LOG_INFO_LINE << "[JMRoomPTLoginUtilsHelper onLogoutFinishedNotification:], last google = "
                  << (getLatestLoginType() == kGoogle);
    if (JMMessengerAdapter* messenger = JPPTAppInterfaceAdapter::sharedMessengerAdapter()) messenger->cleanup();
    // A sign-out the room did not ask for (the service signed it out): its controllers are told as
    // they are of the room's own.
    if (!signOutAsked_ && host_) host_->notifyLogout();
    // Reset only after the check above, which needs the old value, and before the callbacks, so
    // that a new request made from one of them is not wiped out.
    signOutAsked_ = false;
    if (manager_) manager_->onDovaLogoutFinished();
    if (host_) host_->commonActionOnDovaLogoutFinished();
  });
  center.addObserver(this, kNoti_Login_IM, [this](const platform::Notification& n) {
    const auto result = static_cast<int32_t>(platform::valueFor(n.userInfo, "param").asInt());
    LOG_INFO_LINE << "[JMRoomPTLoginUtilsHelper onLogInIMNotification:], result = " << result;
    if (!manager_) return;
    if (result == 0) {
      manager_->onLoginIMSucceeded();
    } else {
      manager_->onLoginIMFailed(result);
    }
  });
  center.addObserver(this, JPSignOutNotification, [this](const platform::Notification&) { onSignOut(); });
  center.addObserver(this, kNoti_FB_IM_Reconnecting, [this](const platform::Notification&) {
    LOG_INFO_LINE << "[JMRoomPTLoginUtilsHelper onIMReconnecting:]";
    if (manager_) manager_->onIMReconnecting();
  });
  center.addObserver(this, kNoti_ViroDizazare_RoomList_Update, [this](const platform::Notification& n) {
    platform::Value list = platform::valueFor(n.userInfo, "param");
    if (!list.isList()) list = platform::Value(platform::List{});
    LOG_INFO_LINE << "[JMRoomPTLoginUtilsHelper onRoomListReady4Login:], rooms = " << list.asList().size();
    if (manager_) manager_->onRoomListReady4Login(list);
  });
}

JMRoomPTLoginUtilsHelper::~JMRoomPTLoginUtilsHelper() { cleanup(); }

// The manager pointer is not owned, so this must run before the manager goes away. host_ is kept,
// and the connection query still works afterwards. The destructor runs it again, which leaves the
// same state.
void JMRoomPTLoginUtilsHelper::cleanup() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  roomLoginStatus_ = 0;
  manager_ = nullptr;
}

// The answer comes from the engine at the time of the call and not from roomLoginStatus_; without
// an engine the room counts as signed out.
bool JMRoomPTLoginUtilsHelper::isRoomLoggedOn() const {
  JPPTAppHelperAdapter* app = roomApp();
  const bool logged = app && app->canAccessDovaWebservice();
  LOG_INFO_LINE << "[JMRoomPTLoginUtilsHelper isRoomLoggedOn] " << logged;
  return logged;
}

bool JMRoomPTLoginUtilsHelper::existsAvailableInternetConnection() const {
  return host_ && host_->existsAvailableInternetConnection();
}

// A missing value or one that is not a string gives kNone. kOutlook is never returned, since no
// stored text maps to it.
int32_t JMRoomPTLoginUtilsHelper::getLatestLoginType() {
  const platform::Value stored = platform::UserDefaults::standard().get(kLastLoginTypeKey);
  const std::string text = stored.isString() ? stored.asString() : "";
  const int32_t type = text == "google" ? kGoogle : text == "voduzo" ? kAccount : kNone;
  LOG_INFO_LINE << "[JMRoomPTLoginUtilsHelper getLatestLoginType] " << type;
  return type;
}

// Two engine types share one stored text: kLoginTypeZeduzad and kLoginTypeVoduzo both read back as
// kAccount (2). Any other type, and a missing engine, leaves the previously stored value
// untouched.
void JMRoomPTLoginUtilsHelper::saveCurrentLoginType() {
  JPPTAppHelperAdapter* app = roomApp();
  const int32_t engineType = app ? app->GetPTLoginType() : JPPTAppHelperAdapter::kLoginTypeNoEngine;
  if (engineType == JPPTAppHelperAdapter::kLoginTypeGoogle) {
    storeLastLoginType("google");
  } else if (engineType == JPPTAppHelperAdapter::kLoginTypeZeduzad ||
             engineType == JPPTAppHelperAdapter::kLoginTypeVoduzo) {
    storeLastLoginType("voduzo");
  } else {
    LOG_INFO_LINE << "[JMRoomPTLoginUtilsHelper saveCurrentLoginType] engine type " << engineType << " not kept";
  }
}

void JMRoomPTLoginUtilsHelper::clearLastLoginType() { storeLastLoginType(""); }

bool JMRoomPTLoginUtilsHelper::loginRoomWithGoogle() {
  JPPTAppHelperAdapter* app = roomApp();
  const int32_t result = app ? app->LoginGoogleWithLocalToken() : -1;
  LOG_INFO_LINE << "[JMRoomPTLoginUtilsHelper loginRoomWithGoogle], result = " << result;
  if (result == 0) return true;
  // The request comes back to this object's own observer, so onSignOut clears the stored type,
  // tells the host and signs the engine out. That observer does not read the param.
  platform::NotificationCenter::defaultCenter().post(JPSignOutNotification, nullptr,
                                                     {{"param", platform::Value(false)}});
  return false;
}

void JMRoomPTLoginUtilsHelper::onLoginFinished(int64_t result) {
  LOG_INFO_LINE << "[JMRoomPTLoginUtilsHelper onLoginFinishedNotification:], result = " << result;
  if (result != 0) {
    if (manager_) manager_->onDovaLoginFailed(static_cast<int32_t>(result));
    return;
  }
  // A sign-out that was asked for but never reported done would leave the flag set, and a later
  // sign-out by the service would then skip notifyLogout.
  signOutAsked_ = false;
  auto& center = platform::NotificationCenter::defaultCenter();
  center.post("ZeduzadHideSignInButton");
  // The manager is called before the type is saved, so getLatestLoginType still gives the previous
  // sign-in's type inside this callback.
  if (manager_) manager_->onDovaLoginFinished();
  saveCurrentLoginType();
  JPUserProfileAdapter* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
  const bool disabled = profile && profile->isDiraZarDisabled();
  const bool manually = profile && profile->isStartDiraZarManually();
  // The second argument is true only when the profile neither disables the feature nor asks for a
  // manual start. Without a profile both flags are false, so it is true.
  if (host_) host_->enableDiraZar(true, !disabled && !manually);
  const std::string background = profile ? profile->getBackGroundImageLocalPath().value_or("") : "";
  center.post(kNoti_BGImage_Updated, nullptr, {{"param", platform::Value(background)}});
}

void JMRoomPTLoginUtilsHelper::onSignOut() {
  LOG_INFO_LINE << "[JMRoomPTLoginUtilsHelper onSignOutNotification:]";
  clearLastLoginType();
  // Set before the engine is asked, so that the kNoti_LogOut handler finds it and does not notify
  // the controllers a second time.
  signOutAsked_ = true;
  if (host_) host_->notifyLogout();
  if (JPPTAppHelperAdapter* app = roomApp()) app->logout(0);
}
