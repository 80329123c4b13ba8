#pragma once

// Carries out what the daemon answers: the init-connect answer goes to the daemon client's state
// machine; the automatic-login and audio-device answers go to the room objects behind the host
// interface; the update answer is posted for the room's updater; the rest is logged. One is made
// for each received message.

#include "room/daemonlink/daemon_msg_handler_protocol.h"

namespace room {

// Posted on the default notification centre when the daemon answers an update request: 0 when it
// took the package (it then stops the room and installs), anything else when it refused it.
inline constexpr const char* kNoti_DaemonUpdateJrAnswer = "Noti_DaemonUpdateJrAnswer";
inline constexpr const char* kParam_DaemonUpdateJrResult = "Param_DaemonUpdateJrResult";

class JRDaemonClientHost;
class JRDaemonLinkDelegate;

class JRDaemonMsgHandler final : public JRDaemonMsgHandlerProtocol {
 public:
  // Either may be null (a receiver that is gone is not called); neither is owned.
  JRDaemonMsgHandler(JRDaemonLinkDelegate* delegate, JRDaemonClientHost* host);

  void onInitConnectResponse(int32_t result) override;
  void onVerifyConnectResponse(int32_t result) override;
  void onRestartOSResponse(int32_t result) override;
  void onUpdateJrResponse(int32_t result) override;
  void onKillCoreAudioResponse(int32_t result) override;
  void onKillJRHelperResponse(int32_t result) override;
  void onKillJRResponse(int32_t result) override;
  void onInstallAudioDeviceResponse(int32_t result) override;
  void onEnableAutoLoginResponse(int32_t result) override;
  void onDisableAutoLoginResponse(int32_t result) override;
  void onVerificationSeedNotification(const std::string& seed) override;
  void onUpdateJrNotification(int32_t result) override;

 private:
  JRDaemonLinkDelegate* delegate_;
  JRDaemonClientHost* host_;
};

}  // namespace room
