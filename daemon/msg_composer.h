/*
 * Gives the request handler a send method per kind of answer, so that it passes little more than a
 * result number and the message type needs only a forward declaration here.
 */
#pragma once

// JRMsgComposer: builds the daemon's answers and hands their bytes to the listening sink, which
// sends them to the verified connection.

#include <cstdint>
#include <string>

namespace us::dova::jovoroom::daemon {
class DovaRoomDeamonMessage;
}

namespace roomd {

class IJRConnectAction;

class JRMsgComposer {
 public:
  explicit JRMsgComposer(IJRConnectAction* connectAction);
  ~JRMsgComposer();
  JRMsgComposer(const JRMsgComposer&) = delete;
  JRMsgComposer& operator=(const JRMsgComposer&) = delete;

  bool sendCommonResponse(int32_t result, int code);
  // 0 when verified, else -1; sent after on_verify_result, and only if that call left the composer
  // alive.
  bool sendInitConnectResponse(int32_t result);
  bool sendVerifyConnectResponse(int32_t result);
  bool sendRestartOSResponse(int32_t result);
  // 0 means the package was accepted, not installed: it is sent before the kill and the installer.
  bool sendUpdateJrResponse(int32_t result);
  bool sendRestartJrResponse(int32_t result);
  bool sendKillAudioResponse(int32_t result);
  bool sendKillJRHelperResponse(int32_t result);
  bool sendKillJRResponse(int32_t result);
  bool sendInstallAudioDeviceResponse(int32_t result);
  // 1 when a peer that is not root names another user's account.
  bool sendEnableAutoLoginResponse(int32_t result);
  bool sendDisableAutoLoginResponse(int32_t result);
  bool sendVerificationSeedNotify(const std::string& seed);
  bool sendUpdateJrNotify(int32_t result);
  bool sendMsgBytes(const us::dova::jovoroom::daemon::DovaRoomDeamonMessage& envelope);

 private:
  // The same raw pointer the handler keeps; its cleanup() drops this composer first, then its own
  // copy.
  IJRConnectAction* connectAction_;
};

}  // namespace roomd
