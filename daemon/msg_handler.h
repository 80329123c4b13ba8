#pragma once

// JRMsgHandler: the requests of one connection. It verifies the connection (the init request names
// a local user, and the kernel's socket table must show that the peer's socket belongs to that user
// or to root), refuses every other request while unverified, carries out the requests of a verified
// connection through the daemon's system actions, and decides what happens when the connection
// closes: an abnormal close of a verified connection starts the room application again unless the
// application had asked to be killed.

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "daemon/msg_handler_protocol.h"

namespace roomd {

class IJRConnectAction;
class JRMsgComposer;
class JRDaemonUtilHelper;
class JRHealthGurader;
class JRDaemonCacheDumpLogHelper;

// The daemon-wide objects a handler works with.
struct DaemonServices {
  JRDaemonUtilHelper* util = nullptr;
  JRHealthGurader* guarder = nullptr;
  JRDaemonCacheDumpLogHelper* collector = nullptr;
};

// Answers the uid owning the peer's end of the connection, or nullopt when it cannot be found.
using PeerUidSource = std::function<std::optional<uid_t>()>;

class JRMsgHandler final : public JRMsgHandlerProtocol, public std::enable_shared_from_this<JRMsgHandler> {
 public:
  // What the room application last asked for; decides what an abnormal close does.
  enum KillType : int32_t { kNone = 0, kKilledItself = 1, kUpdating = 2, kRestarting = 3 };

  // `connection` identifies the connection this handler serves in the connect action's calls.
  static std::shared_ptr<JRMsgHandler> initWithConnectAction(IJRConnectAction* connectAction, const void* connection,
                                                             DaemonServices services, PeerUidSource peerUid);
  ~JRMsgHandler() override;

  void initConnection(const std::string& loginUser, const std::string& appPath, int32_t processID,
                      const std::string& userHomeDirectory) override;
  void verifyConnection(const std::string& token) override;
  void restartOS(const std::string& reason) override;
  void updateJR(const std::string& pkgPath) override;
  void restartJr(const std::string& reason) override;
  void killCoreAudio(const std::string& reason) override;
  void killJRHelper(const std::string& reason) override;
  void killJR(const std::string& reason) override;
  void jrHeartbeat(double timestamp) override;
  void installAudioDevice(const std::string& reason) override;
  void enableAutoLogin(const std::string& userName, const std::string& password,
                       const std::string& kcpasswordPath) override;
  void disableAutoLogin() override;
  void onJRDisconnectedNormally(bool normal) override;
  void cleanup() override;

  void startJrIfCrashed();

  bool isVerified() const { return verified_; }
  int32_t killJRType() const { return killJRType_; }
  const std::string& loginUser() const { return loginUser_; }
  const std::string& appPath() const { return appPath_; }
  const std::string& userHomeDirectory() const { return userHomeDirectory_; }
  int32_t jrProcessID() const { return jrProcessID_; }

 private:
  JRMsgHandler(IJRConnectAction* connectAction, const void* connection, DaemonServices services, PeerUidSource peerUid);
  // True (and nothing logged) when the connection is verified and the handler alive; otherwise logs
  // the refusal for `operation`.
  bool acceptRequest(const char* operation);
  bool verifyPeer(const std::string& loginUser);
  static double uptimeSeconds();

  IJRConnectAction* connectAction_;
  const void* connection_;
  DaemonServices services_;
  PeerUidSource peerUid_;
  std::unique_ptr<JRMsgComposer> msgComposer_;
  std::string loginUser_;
  std::string appPath_;
  int32_t jrProcessID_ = 0;
  std::string userHomeDirectory_;
  bool verified_ = false;
  bool peerIsRoot_ = false;  // the verified connection's peer socket belongs to root
  int32_t killJRType_ = kNone;
  double jrLastCrashTime_ = 0;
};

}  // namespace roomd
