#pragma once

// The receiving side's operations, one per daemon answer or notification. JRDaemonMessageParser
// decides which one an envelope reaches; JRDaemonMsgHandler carries them out.

#include <cstdint>
#include <string>

namespace room {

class JRDaemonMsgHandlerProtocol {
 public:
  virtual ~JRDaemonMsgHandlerProtocol() = default;

  virtual void onInitConnectResponse(int32_t result) = 0;
  virtual void onVerifyConnectResponse(int32_t result) = 0;
  virtual void onRestartOSResponse(int32_t result) = 0;
  virtual void onUpdateJrResponse(int32_t result) = 0;
  virtual void onKillCoreAudioResponse(int32_t result) = 0;
  virtual void onKillJRHelperResponse(int32_t result) = 0;
  virtual void onKillJRResponse(int32_t result) = 0;
  virtual void onInstallAudioDeviceResponse(int32_t result) = 0;
  virtual void onEnableAutoLoginResponse(int32_t result) = 0;
  virtual void onDisableAutoLoginResponse(int32_t result) = 0;
  virtual void onVerificationSeedNotification(const std::string& seed) = 0;
  virtual void onUpdateJrNotification(int32_t result) = 0;
};

}  // namespace room
