/*
 * Logs each daemon result first and then passes it on, so the log shows an answer even when its
 * receiver is null. Result codes travel unchanged, except that the init-connect code is reduced to
 * success or failure. The object holds nothing but its two borrowed pointers, so no call depends
 * on an earlier one.
 */
#include "room/daemonlink/daemon_msg_handler.h"

#include "platform/commonkit/logging.h"
#include "platform/foundation/notification_center.h"
#include "room/daemonlink/daemon_client_host.h"
#include "room/daemonlink/daemon_link_delegate.h"

namespace room {

namespace {

void logResult(const char* operation, int32_t result) { LOG_INFO_LINE << operation << ", result = " << result; }

}  // namespace

JRDaemonMsgHandler::JRDaemonMsgHandler(JRDaemonLinkDelegate* delegate, JRDaemonClientHost* host)
    : delegate_(delegate), host_(host) {}

void JRDaemonMsgHandler::onInitConnectResponse(int32_t result) {
  logResult("[JRDaemonMsgHandler onInitConnectResponse]", result);
  // Only 0 counts as success: 0 passes true, while 5 or -1 passes false, and the code itself
  // survives only in the log line above.
  if (delegate_) delegate_->onDamonInitResponse(result == 0);
}

void JRDaemonMsgHandler::onVerifyConnectResponse(int32_t result) {
  logResult("[JRDaemonMsgHandler onVerifyConnectResponse]", result);
}

void JRDaemonMsgHandler::onRestartOSResponse(int32_t result) {
  logResult("[JRDaemonMsgHandler onRestartOSResponse]", result);
}

void JRDaemonMsgHandler::onUpdateJrResponse(int32_t result) {
  logResult("[JRDaemonMsgHandler onUpdateJrResponse]", result);
  platform::Dictionary info;
  // The code is widened to 64 bits but keeps its sign, so a result of -1 is still -1 for an
  // observer. Neither pointer is involved, so the answer is posted even when both are null.
  info[kParam_DaemonUpdateJrResult] = platform::Value(static_cast<int64_t>(result));
  platform::NotificationCenter::defaultCenter().post(kNoti_DaemonUpdateJrAnswer, nullptr, std::move(info));
}

void JRDaemonMsgHandler::onKillCoreAudioResponse(int32_t result) {
  logResult("[JRDaemonMsgHandler onKillCoreAudioResponse]", result);
}

void JRDaemonMsgHandler::onKillJRHelperResponse(int32_t result) {
  logResult("[JRDaemonMsgHandler onKillJRHelperResponse]", result);
}

void JRDaemonMsgHandler::onKillJRResponse(int32_t result) {
  logResult("[JRDaemonMsgHandler onKillJRResponse]", result);
}

void JRDaemonMsgHandler::onInstallAudioDeviceResponse(int32_t result) {
  logResult("[JRDaemonMsgHandler onInstallAudioDeviceResponse]", result);
  // The host receives the raw code and must itself tell 0 from a failure.
  if (host_) host_->onInstallAudioDeviceResult(result);
}

void JRDaemonMsgHandler::onEnableAutoLoginResponse(int32_t result) {
  logResult("[JRDaemonMsgHandler onEnableAutoLoginResponse]", result);
  if (host_) host_->onSetOSAutoLoginResponse(result);
}

void JRDaemonMsgHandler::onDisableAutoLoginResponse(int32_t result) {
  logResult("[JRDaemonMsgHandler onDisableAutoLoginResponse]", result);
  if (host_) host_->onDisableOSAutoLoginResponse(result);
}

void JRDaemonMsgHandler::onVerificationSeedNotification(const std::string& seed) {
  // A seed is a secret: only its first fifth is ever written.
  LOG_INFO_LINE << "[JRDaemonMsgHandler onVerificationSeedNotification] token = " << logging::MaskToken(seed);
}

// Unlike onUpdateJrResponse(), this posts nothing, so observers of kNoti_DaemonUpdateJrAnswer are
// not woken by it.
void JRDaemonMsgHandler::onUpdateJrNotification(int32_t result) {
  logResult("[JRDaemonMsgHandler onUpdateJrNotification]", result);
}

}  // namespace room
