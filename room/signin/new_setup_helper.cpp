/*
 * Keeps a pairing code available while the room is not signed in, and passes a controller's
 * sign-in on to the engine. A new address, a timer, a failed sign-in, a sign-out or a lost
 * controller leads to getPairingCodeWithCurrentAddress, which spaces the queries; the answer comes
 * back through onGetPairingCode, which stores the code and its token and schedules the next query.
 * isJoinOnlyMode_ marks a controller paired without a sign-in, signedIn_ a finished sign-in.
 * Finishing a sign-in stops the timers and drops the code, and the credentials are handed over
 * later, when the server info update arrives.
 */
#include "room/signin/new_setup_helper.h"

#include "platform/commonkit/logging.h"
#include "platform/foundation/notification_center.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/notifications/conference_notifications.h"
#include "room/signin/engine_access.h"
#include "room/signin/new_setup_host.h"

namespace {

using room::signin::roomApp;

// Only the first fifth of a token reaches the log.
std::string masked(const Kit::CSensitiveString& token) { return logging::MaskToken(token.view()); }

// A pairing code is short-lived but still a credential: the log keeps its first two characters.
std::string maskedCode(const std::string& code) {
  // Keeps the length visible: "123456" is logged as "12****". A code of one or two characters is
  // starred completely, since its first two characters would be the whole code.
  return code.size() <= 2 ? std::string(code.size(), '*') : code.substr(0, 2) + std::string(code.size() - 2, '*');
}

}  // namespace

// The host is held by reference and has to outlive this helper, whose timers and callbacks use it.
JRNewSetupHelper::JRNewSetupHelper(JRNewSetupHost& host) : host_(host) {
  LOG_INFO_LINE << "[JRNewSetupHelper init]";
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kNoti_JMPRemoteUpdateJPServerInfo, [this](const platform::Notification&) { onUpdateServerInfoReady(); });
}

JRNewSetupHelper::~JRNewSetupHelper() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  cleanup();
}

// Returns the helper to its starting state without telling the host, so a join-only mode that was
// on ends silently here. Forgetting the address matters too: the same address reported again then
// counts as new and starts a query.
void JRNewSetupHelper::cleanup() {
  LOG_INFO_LINE << "[JRNewSetupHelper cleanup]";
  queryCall_.cancel();
  refreshCall_.cancel();
  currentLocalAddress_.reset();
  dropCode();
  defaultRoomName_.reset();
  lastQueryTime_.reset();
  retryInterval_ = kFirstRetry;
  needDelayFirstPairingCodeRequest_ = true;
  isJoinOnlyMode_ = false;
  signedIn_ = false;
  isLastLoginFromController_ = false;
  needSendDovaTokenAfterLogin_ = false;
  isWebApiJRSettingsCalledSucc_ = false;
}

// The code, its token and its lifetime belong together and are dropped as one, so that
// joinTestMeeting cannot use a token whose code is gone.
void JRNewSetupHelper::dropCode() {
  pairingCode_.reset();
  pairingToken_.reset();
  secondsToLive_ = 0;
}

// ---- Asking for a code ----

void JRNewSetupHelper::getPairingCodeWithoutLogin() {
  LOG_INFO_LINE << "[JRNewSetupHelper getPairingCodeWithoutLogin], address ready = "
                << currentLocalAddress_.has_value();
  // Cleared even when the address is still missing: the address that arrives later is then queried
  // at once instead of after kFirstAddressDelay.
  needDelayFirstPairingCodeRequest_ = false;
  if (!currentLocalAddress_) {
    // The engine reports the address once it has reached the web service.
    if (JPPTAppHelperAdapter* app = roomApp()) app->pingWeb();
    return;
  }
  getPairingCodeWithCurrentAddress();
}

void JRNewSetupHelper::onLocalAddressChangedFrom(const std::optional<std::string>& /*oldAddress*/,
                                                 const std::optional<std::string>& newAddress) {
  // An empty address, or the one already known, changes nothing.
  if (!newAddress || newAddress->empty() || newAddress == currentLocalAddress_) return;
  LOG_INFO_LINE << "[JRNewSetupHelper onLocalAddressChangedFrom:newAddress:], new = " << *newAddress
                << ", delay first = " << needDelayFirstPairingCodeRequest_;
  currentLocalAddress_ = newAddress;
  // The flag stays set until a query is attempted, so a second, different address arriving during
  // the wait schedules the delayed query again.
  if (needDelayFirstPairingCodeRequest_) {
    getPairingCodeAfter(kFirstAddressDelay);
  } else {
    getPairingCodeWithCurrentAddress();
  }
}

void JRNewSetupHelper::getPairingCodeAfter(std::chrono::seconds delay) {
  queryCall_ = platform::mainQueue().scheduleAfter(delay, [this] { getPairingCodeWithCurrentAddress(); });
}

// Refreshes have their own handle, apart from retries and postponed queries. The cancel in
// getPairingCodeWithCurrentAddress therefore leaves a planned refresh in place.
void JRNewSetupHelper::refreshPairingCodeAfter(std::chrono::seconds delay) {
  refreshCall_ = platform::mainQueue().scheduleAfter(delay, [this] { getPairingCodeWithCurrentAddress(); });
}

// Every request for a code ends up here, so the checks for an address, a signed-in room and the
// minimum gap hold for all callers. Returning for a missing address is enough, because
// onLocalAddressChangedFrom starts the query once one arrives.
void JRNewSetupHelper::getPairingCodeWithCurrentAddress() {
  needDelayFirstPairingCodeRequest_ = false;
  if (!currentLocalAddress_) {
    LOG_INFO_LINE << "getPairingCodeWithCurrentAddress local address is not ready";
    return;
  }
  // A signed-in room needs no code.
  if (host_.isRoomLoggedOn()) return;
  const platform::Duration now = platform::clock().uptime();
  if (lastQueryTime_ && now - *lastQueryTime_ < kMinQueryGap) {
    // Ask again 61 s after the previous query, in whole seconds as the wait is kept.
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - *lastQueryTime_);
    LOG_INFO_LINE << "[JRNewSetupHelper getPairingCodeWithCurrentAddress], asked " << elapsed.count()
                  << " s ago, again later";
    // With a previous query 20 s ago and a gap of 60 s, the wait is 60 + 1 - 20 = 41 s. The extra
    // second puts the next attempt clearly past the gap.
    queryCall_ = platform::mainQueue().scheduleAfter(*lastQueryTime_ + kMinQueryGap + std::chrono::seconds(1) - now,
                                                     [this] { getPairingCodeWithCurrentAddress(); });
    return;
  }
  // The query about to be sent replaces one still waiting, which would otherwise ask again for
  // nothing.
  queryCall_.cancel();
  // Recorded before the engine is asked, because the failure path below clears it again. Set
  // afterwards, it would make the short first retries wait for the full gap.
  lastQueryTime_ = now;
  JPPTAppHelperAdapter* app = roomApp();
  if (!app || !app->queryPairingCode(kControllerAddress, host_.pairingControllerPort())) {
    LOG_WARNING_LINE << "[JRNewSetupHelper getPairingCodeWithCurrentAddress], the engine took no query";
    // A query the engine refuses is treated as a failed answer, so it gets the same growing retry
    // delay.
    onGetPairingCode(1, std::nullopt, std::nullopt, 0);
  }
}

void JRNewSetupHelper::onGetPairingCode(uint32_t result, const std::optional<std::string>& pairingCode,
                                        const std::optional<Kit::CSensitiveString>& pairingToken,
                                        uint32_t secondsToLive) {
  const std::string code = pairingCode.value_or("");
  const Kit::CSensitiveString token = pairingToken.value_or(Kit::CSensitiveString());
  // A result of 0 is not enough: without both a code and a token the answer counts as a failure. A
  // code and token from an earlier answer stay stored in that case.
  if (result != 0 || code.empty() || token.empty()) {
    LOG_WARNING_LINE << "[JRNewSetupHelper onGetPairingCode], failed, result = " << result << ", retry in "
                     << retryInterval_.count() << " s";
    // Without this the retry after 5 s would meet the minimum gap and be put off to 61 s after the
    // failed query.
    lastQueryTime_.reset();
    getPairingCodeAfter(retryInterval_);
    // 5, 10 ... 640, 1280 s, then 900 s for good.
    retryInterval_ = retryInterval_ >= kMaxRetry ? kMaxRetry : retryInterval_ * 2;
    return;
  }
  LOG_INFO_LINE << "[JRNewSetupHelper onGetPairingCode], pairingCode = " << maskedCode(code)
                << ", token = " << masked(token) << ", secondsToLive = " << secondsToLive;
  // One good answer ends the back-off, so the next failure starts again at the first delay.
  retryInterval_ = kFirstRetry;
  pairingCode_ = code;
  pairingToken_ = token;
  secondsToLive_ = secondsToLive;
  defaultRoomName_ = JPBundleHelper::sharedInstance()->localizedString("JR_DEFAULT_ROOM_NAME", "Dova Room");
  // Listening is requested before the code is passed on, so that a controller using the code at
  // once does not come before the request.
  host_.startListenBeforeLogin();
  scheduleRefreshPairingCode();
  host_.onPairingCodeUpdated(code);
  host_.onGetPairingCodeSuccess();
  getWebOpJRSettings();
}

void JRNewSetupHelper::scheduleRefreshPairingCode() {
  const auto ttl = std::chrono::seconds(secondsToLive_);
  // The comparison is strict, so a lifetime equal to the margin, or 0, takes the fixed wait
  // instead of a refresh with no delay. A refresh that falls inside the minimum gap is still
  // postponed by the query method.
  refreshPairingCodeAfter(ttl > kRefreshBeforeExpiry ? ttl - kRefreshBeforeExpiry : kShortLivedRefresh);
}

void JRNewSetupHelper::getWebOpJRSettings() {
  // The settings are requested with the first code and not with each refresh. The flag is set only
  // once an engine has been asked, so a missing engine means another try with the next code; a
  // sign-out clears it.
  if (isWebApiJRSettingsCalledSucc_) return;
  JPPTAppHelperAdapter* app = roomApp();
  if (!app) return;
  app->getWebOpJRSettings(false);
  isWebApiJRSettingsCalledSucc_ = true;
}

// ---- Sign-in and sign-out ----

void JRNewSetupHelper::onDovaBoxLoginFinshed() {
  LOG_INFO_LINE << "[JRNewSetupHelper onDovaBoxLoginFinshed]";
  // Both timers stop, since a signed-in room needs no code.
  queryCall_.cancel();
  refreshCall_.cancel();
  dropCode();
  isJoinOnlyMode_ = false;
  signedIn_ = true;
  isLastLoginFromController_ = false;
  // The credentials are not sent from here; onUpdateServerInfoReady waits for this flag. It is set
  // for every finished sign-in, whether or not a controller started it.
  needSendDovaTokenAfterLogin_ = true;
}

void JRNewSetupHelper::onDovaBoxLogInFailed(int32_t reason) {
  LOG_WARNING_LINE << "[JRNewSetupHelper onDovaBoxLogInFailed], reason = " << reason
                   << ", from controller = " << isLastLoginFromController_;
  needDelayFirstPairingCodeRequest_ = false;
  // The room is still without a sign-in, so it goes back to offering a code, with the minimum gap
  // still in force.
  getPairingCodeWithCurrentAddress();
  if (isLastLoginFromController_) {
    // Cleared first, so that one controller sign-in gets one failure answer; sign-ins started
    // elsewhere are not reported this way. The answer carries the reason and empty credentials.
    isLastLoginFromController_ = false;
    host_.notifyPassLoginCredential(reason, Kit::CSensitiveString(), "", Kit::CSensitiveString());
  }
}

void JRNewSetupHelper::onDovaBoxLogoutFinshed() {
  LOG_INFO_LINE << "[JRNewSetupHelper onDovaBoxLogoutFinshed], join-only = " << isJoinOnlyMode_;
  // Forgetting the last query lets the call at the end ask for a code at once, even if the
  // previous query was less than a minute ago.
  lastQueryTime_.reset();
  signedIn_ = false;
  // In join-only mode the code and token are kept, as joinTestMeeting still needs the token while
  // the controller stays paired.
  if (!isJoinOnlyMode_) dropCode();
  isWebApiJRSettingsCalledSucc_ = false;
  needSendDovaTokenAfterLogin_ = false;
  getPairingCodeWithCurrentAddress();
}

void JRNewSetupHelper::onUpdateServerInfoReady() {
  // Server info updates can arrive at other times as well; only the first one after a sign-in
  // hands the credentials over.
  if (!needSendDovaTokenAfterLogin_) return;
  JPUserProfileAdapter* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
  std::string email = host_.roomEmail();
  // The host's address takes precedence, and the profile's is used only when the host has none.
  if (email.empty() && profile) email = profile->getEmail().value_or("");
  const Kit::CSensitiveString dovaToken =
      profile ? profile->getActiveDovaToken().value_or(Kit::CSensitiveString()) : Kit::CSensitiveString();
  const Kit::CSensitiveString roomToken =
      profile ? profile->getViroDizazareToken().value_or(Kit::CSensitiveString()) : Kit::CSensitiveString();
  LOG_INFO_LINE << "[JRNewSetupHelper onUpdateServerInfoReady:], hand over the credentials, token = "
                << masked(dovaToken);
  // Cleared before the host is called, so another update arriving during the call does not send
  // the credentials twice.
  needSendDovaTokenAfterLogin_ = false;
  host_.notifyPassLoginCredential(0, dovaToken, email, roomToken);
}

// A controller's sign-in is for a paired room that has none: a signed-in room keeps its own, and a
// sign-in already under way is not started again over it.
bool JRNewSetupHelper::refusesControllerSignIn(const char* name) const {
  // This check comes first because isLogginginInJoinOnlyMode is false for a signed-in room and
  // would let the request through.
  if (host_.isRoomLoggedOn()) {
    LOG_WARNING_LINE << name << " not support login with token if not join only model";
    return true;
  }
  if (isLogginginInJoinOnlyMode()) {
    LOG_WARNING_LINE << name << " JR is logging in, request failed.";
    return true;
  }
  return false;
}

bool JRNewSetupHelper::LoginDovaWithToken(const Kit::CSensitiveString& token, const std::string& roomEmail,
                                          bool isGoogleType) {
  LOG_INFO_LINE << "[JRNewSetupHelper LoginDovaWithToken:roomEmail:isGoogleType:], token = " << masked(token)
                << ", roomEmail = " << roomEmail << ", google = " << isGoogleType;
  if (refusesControllerSignIn("[JRNewSetupHelper LoginDovaWithToken:roomEmail:isGoogleType:]")) return false;
  JPPTAppHelperAdapter* app = roomApp();
  if (!app || !app->LoginDovaWithToken(token, roomEmail, isGoogleType)) return false;
  // Set only once the engine has accepted the request. A refused one returns false directly, and a
  // later unrelated failure must not be reported to the controller as its own.
  isLastLoginFromController_ = true;
  host_.startAutoLoginFromController(isGoogleType);
  return true;
}

// Follows the same steps as LoginDovaWithToken, with the app's ID and secret passed to the engine
// for the Google token. True means that the sign-in has started, not that it succeeded.
bool JRNewSetupHelper::LoginDovaWithGoogle(const Kit::CSensitiveString& token, const std::string& roomEmail,
                                           const std::string& appID, const Kit::CSensitiveString& appSecret) {
  LOG_INFO_LINE << "[JRNewSetupHelper LoginDovaWithGoogle:roomEmail:appID:appSecret:], token = " << masked(token)
                << ", roomEmail = " << roomEmail;
  if (refusesControllerSignIn("[JRNewSetupHelper LoginDovaWithGoogle:roomEmail:appID:appSecret:]")) return false;
  JPPTAppHelperAdapter* app = roomApp();
  if (!app || !app->LoginGoogleWithToken(token, roomEmail, appID, appSecret)) return false;
  isLastLoginFromController_ = true;
  host_.startAutoLoginFromController(true);
  return true;
}

bool JRNewSetupHelper::joinTestMeeting() {
  // A sign-in under way is in join-only mode: its own reason, as for a join, before the mode's.
  if (isLogginginInJoinOnlyMode()) {
    LOG_WARNING_LINE << "[JRNewSetupHelper joinTestMeeting] JR is logging in, request failed.";
    return false;
  }
  // The token is needed as well as the mode: a controller may be paired while no code is held, for
  // instance after dropCode.
  if (!isJoinOnlyMode() || !pairingToken_) {
    LOG_WARNING_LINE << "[JRNewSetupHelper joinTestMeeting], refused outside join-only mode";
    return false;
  }
  return host_.joinTestMeeting(*pairingToken_);
}

// ---- Join-only mode ----

// A controller of a room that holds its sign-in verified with the room's own token while the service
// is out of reach: it is that room's controller, not a pairing, so the room neither enters join-only
// mode nor leaves its meeting when it goes, and its messages keep the web key.
bool JRNewSetupHelper::holdsSignIn() const { return host_.isRoomLoggedOn() || signedIn_; }

void JRNewSetupHelper::onControllerConnected() {
  if (holdsSignIn()) return;
  LOG_INFO_LINE << "[JRNewSetupHelper onControllerConnected], join-only mode on";
  isJoinOnlyMode_ = true;
  host_.notifyJRCPairedWithoutLogin();
}

void JRNewSetupHelper::notifyOnConfReady() { LOG_INFO_LINE << "[JRNewSetupHelper notifyOnConfReady]"; }

void JRNewSetupHelper::notifyOnConfLeave() { LOG_INFO_LINE << "[JRNewSetupHelper notifyOnConfLeave]"; }

void JRNewSetupHelper::onControllerDisconnected() {
  // Only a controller that put the room into join-only mode has something to undo here, so a
  // repeated disconnect does nothing.
  if (holdsSignIn() || !isJoinOnlyMode_) return;
  const bool internet = host_.existsAvailableInternetConnection();
  LOG_INFO_LINE << "[JRNewSetupHelper onControllerDisconnected], join-only mode off, internet = " << internet;
  // Turned off before the host is called, so that anything asking during those calls already sees
  // the mode as ended.
  isJoinOnlyMode_ = false;
  // A room that is not signed in offers no way out of a meeting but the controller that took it there:
  // with the controller gone the room leaves, rather than keep the meeting over its sign-in card.
  host_.leaveMeeting();
  getPairingCodeWithCurrentAddress();
  if (internet) {
    host_.notifyJRCUnpairedWithoutLogin();
  } else {
    host_.notifyJRCUnpairedByUnavailableNetwork();
  }
  // The key came from the departed controller's token through onVerifyTokenSucc and must not
  // outlast that pairing.
  host_.setEncryptKeyForJoinOnlyMode(std::nullopt);
}

// The sign-in state outranks the flag: a signed-in room is never in join-only mode, even if the
// flag is still set. That combination is logged as an error, but the flag is not corrected here.
bool JRNewSetupHelper::isJoinOnlyMode() const {
  if (!host_.isRoomLoggedOn()) return isJoinOnlyMode_;
  if (isJoinOnlyMode_) {
    LOG_ERROR_LINE << "isJoinOnlyMode error:Join Only Mode states is wrong!";
  }
  return false;
}

// Sign-in progress on screen counts only in join-only mode, so an ordinary sign-in with no
// controller paired does not make this true.
bool JRNewSetupHelper::isLogginginInJoinOnlyMode() const { return isJoinOnlyMode() && host_.isShowingSignInProgress(); }

void JRNewSetupHelper::onVerifyTokenSucc(const Kit::CSensitiveString& token, int32_t type) {
  if (type == 3) return;
  // With a sign-in held, the join-only key is removed so that messages keep the web key; otherwise
  // the verified token becomes the key for this pairing.
  if (holdsSignIn()) {
    host_.setEncryptKeyForJoinOnlyMode(std::nullopt);
  } else {
    host_.setEncryptKeyForJoinOnlyMode(token);
  }
}
