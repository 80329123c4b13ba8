#pragma once

// The daemon client's command object: one operation per daemon request, with the fixed reason texts
// and field values the daemon expects. It sends through a composer over the client's socket.
// After cleanup() every operation answers false without sending.

#include <cstdint>
#include <memory>
#include <string>

namespace room {

class JRDaemonMessageComposer;
class JRDeamonSendDataProtocol;

class JRDeamonCmdHelper {
 public:
  // initWithSender: keeps the sender (not owned) and creates the composer over it.
  explicit JRDeamonCmdHelper(JRDeamonSendDataProtocol* sender);
  ~JRDeamonCmdHelper();
  JRDeamonCmdHelper(const JRDeamonCmdHelper&) = delete;
  JRDeamonCmdHelper& operator=(const JRDeamonCmdHelper&) = delete;

  // Deletes the composer and forgets the sender.
  void cleanup();

  // JR_INIT_CONNECT with the room application's user, process id and home folder (AppPath unset).
  bool initConnect(const std::string& loginUser, int32_t processId, const std::string& userHomePath);
  bool restartOS();
  bool updateJr(const std::string& packagePath);
  bool restartJr();
  bool killCoreAudio();
  bool killJRHelper();
  bool killJR();
  bool installAudioDevice();
  // Refused (false, nothing sent) for an empty user name; an empty password or path is sent empty.
  bool enableAutoLogin(const std::string& userName, const std::string& password, const std::string& kcpasswordPath);
  bool disableAutoLogin();
  // JR_HEARTBEAT carrying the system uptime in seconds.
  bool jrHeartbeat();

 private:
  void initComponents();

  JRDeamonSendDataProtocol* sendWrapper_ = nullptr;
  std::unique_ptr<JRDaemonMessageComposer> msgComposer_;
};

}  // namespace room
