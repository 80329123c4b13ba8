#pragma once

// Builds one request envelope of the daemon protocol per operation, serializes it and hands the
// bytes to the sender. Each operation answers true only when the sender took the bytes.

#include <cstdint>
#include <string>

namespace us::dova::jovoroom::daemon {
class DovaRoomDeamonMessage;
}

namespace room {

class JRDeamonSendDataProtocol;

class JRDaemonMessageComposer {
 public:
  // The sender is not owned; it must outlive the composer.
  explicit JRDaemonMessageComposer(JRDeamonSendDataProtocol* sender);

  bool sendInitConnectCmd(const std::string& loginUser, int32_t processId, const std::string& userHomePath);
  bool sendRestartOSCmd(const std::string& reason);
  bool sendRestartJrCmd(const std::string& reason);
  bool sendKillCoreAudioCmd(const std::string& reason);
  bool sendKillJRHelperCmd(const std::string& reason);
  bool sendKillJRCmd(const std::string& reason);
  bool sendInstallAudioDeviceCmd(const std::string& reason);
  bool sendUpdateJrCmd(const std::string& packagePath);
  // The password travels to the daemon but is never logged.
  bool sendEnableAutoLoginCmd(const std::string& userName, const std::string& password,
                              const std::string& kcpasswordPath);
  bool sendDisableAutoLoginCmd();
  bool sendJRHeartbeatCmd(double timestamp);

  // The common sending step: serialize, hand to the sender, free.
  bool sendMsgBytes(const us::dova::jovoroom::daemon::DovaRoomDeamonMessage& message);

 private:
  JRDeamonSendDataProtocol* sender_;
};

}  // namespace room
