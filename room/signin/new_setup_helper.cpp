#include "room/signin/new_setup_helper.h"

#include "platform/commonkit/logging.h"
#include "platform/foundation/notification_center.h"
#include "platform/jcommonui/bundle_helper.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/notifications/room_app_notifications.h"
#include "room/signin/new_setup_host.h"

namespace {

JPPTAppHelperAdapter* roomApp() { return JPPTAppInterfaceAdapter::sharedPTAppHelperInstance(); }

// The result an engine event carries in its "wparam" entry.
int64_t wparam(const platform::Notification& n) { return platform::valueFor(n.userInfo, "wparam").asInt(); }

}  // namespace

JRNewSetupHelper::JRNewSetupHelper(JRNewSetupHost& host) : host_(host) {
  LOG_INFO_LINE << "[JRNewSetupHelper init]";
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kNoti_Login_MX, [this](const platform::Notification& n) {
    const int64_t result = wparam(n);
    if (result == 0) {
      onDovaBoxLoginFinshed();
      host_.onDovaBoxLoginFinshed();
    } else {
      onDovaBoxLogInFailed(static_cast<int32_t>(result));
    }
  });
  center.addObserver(this, kNoti_LogOut, [this](const platform::Notification&) { host_.onDovaBoxLogoutFinshed(); });
}

JRNewSetupHelper::~JRNewSetupHelper() { cleanup(); }

void JRNewSetupHelper::cleanup() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  queryCall_.cancel();
  pairingCode_.reset();
  pairingToken_.reset();
  defaultRoomName_.reset();
  isJoinOnlyMode_ = false;
  retryInterval_ = kFirstRetry;
}

void JRNewSetupHelper::initModule() {
  JPPTAppHelperAdapter* app = roomApp();
  const bool autoLogin = app && app->needDoAutoLogin();
  LOG_INFO_LINE << "[JRNewSetupHelper initModule], needAutoLogin = " << autoLogin;
  if (autoLogin) {
    app->LoginDovaWithLocalToken();
    return;
  }
  getPairingCodeWithoutLogin();
}

void JRNewSetupHelper::getPairingCodeWithoutLogin() {
  LOG_INFO_LINE << "[JRNewSetupHelper getPairingCodeWithoutLogin]";
  query();
}

void JRNewSetupHelper::queryAfter(std::chrono::seconds delay) {
  queryCall_ = platform::mainQueue().scheduleAfter(delay, [this] { query(); });
}

void JRNewSetupHelper::query() {
  queryCall_.cancel();
  // A signed-in room needs no code.
  if (host_.isRoomLoggedOn()) return;
  JPPTAppHelperAdapter* app = roomApp();
  if (!app || !app->queryPairingCode("tcp|pkg|rlb://", host_.pairingControllerPort())) {
    LOG_WARNING_LINE << "[JRNewSetupHelper getPairingCodeWithCurrentAddress], the engine took no query, retry in "
                     << retryInterval_.count() << " s";
    onGetPairingCode(1, std::nullopt, std::nullopt, 0);
  }
}

void JRNewSetupHelper::onGetPairingCode(uint32_t result, const std::optional<std::string>& pairingCode,
                                        const std::optional<Kit::CSensitiveString>& pairingToken,
                                        uint32_t secondsToLive) {
  const std::string code = pairingCode.value_or("");
  const Kit::CSensitiveString token = pairingToken.value_or(Kit::CSensitiveString());
  if (result != 0 || code.empty() || token.empty()) {
    LOG_WARNING_LINE << "[JRNewSetupHelper onGetPairingCode], failed, result = " << result;
    queryAfter(retryInterval_);
    retryInterval_ = retryInterval_ > kMaxRetry ? kMaxRetry : retryInterval_ * 2;
    return;
  }
  LOG_INFO_LINE << "[JRNewSetupHelper onGetPairingCode], pairingCode = " << code
                << ", token = " << logging::MaskToken(token.view()) << ", secondsToLive = " << secondsToLive;
  retryInterval_ = kFirstRetry;
  pairingCode_ = code;
  pairingToken_ = token;
  secondsToLive_ = secondsToLive;
  defaultRoomName_ = JPBundleHelper::sharedInstance()->localizedString("JR_DEFAULT_ROOM_NAME", "Dova Room");
  host_.startListenBeforeLogin();
  const auto ttl = std::chrono::seconds(secondsToLive_);
  queryAfter(ttl > kRefreshBeforeExpiry ? ttl - kRefreshBeforeExpiry : std::chrono::seconds(60));
}

void JRNewSetupHelper::onDovaBoxLoginFinshed() {
  LOG_INFO_LINE << "[JRNewSetupHelper onDovaBoxLoginFinshed]";
  queryCall_.cancel();
  pairingCode_.reset();
  pairingToken_.reset();
  isJoinOnlyMode_ = false;
}

void JRNewSetupHelper::onDovaBoxLogInFailed(int32_t reason) {
  LOG_WARNING_LINE << "[JRNewSetupHelper onDovaBoxLogInFailed], reason = " << reason;
  query();
}

void JRNewSetupHelper::onDovaBoxLogoutFinshed() {
  LOG_INFO_LINE << "[JRNewSetupHelper onDovaBoxLogoutFinshed]";
  if (!isJoinOnlyMode_) {
    pairingCode_.reset();
    pairingToken_.reset();
  }
  query();
}

void JRNewSetupHelper::onControllerConnected() {
  if (host_.isRoomLoggedOn()) return;
  LOG_INFO_LINE << "[JRNewSetupHelper onControllerConnected], join-only mode on";
  isJoinOnlyMode_ = true;
}

void JRNewSetupHelper::onControllerDisconnected() {
  if (host_.isRoomLoggedOn() || !isJoinOnlyMode_) return;
  LOG_INFO_LINE << "[JRNewSetupHelper onControllerDisconnected], join-only mode off, internet = "
                << host_.existsAvailableInternetConnection();
  isJoinOnlyMode_ = false;
  query();
  host_.setEncryptKeyForJoinOnlyMode(std::nullopt);
}

bool JRNewSetupHelper::isJoinOnlyMode() const {
  if (!host_.isRoomLoggedOn()) return isJoinOnlyMode_;
  if (isJoinOnlyMode_) {
    LOG_ERROR_LINE << "isJoinOnlyMode error:Join Only Mode states is wrong!";
  }
  return false;
}

void JRNewSetupHelper::onVerifyTokenSucc(const Kit::CSensitiveString& token, int32_t type) {
  if (type == 3) return;
  if (host_.isRoomLoggedOn()) {
    host_.setEncryptKeyForJoinOnlyMode(std::nullopt);
  } else {
    host_.setEncryptKeyForJoinOnlyMode(token);
  }
}
