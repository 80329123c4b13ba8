#pragma once

// JRDaemonHelper: the room module's client of the privileged daemon ZeduzadRoomsDaemon.
//
// It keeps the loopback link up (connect; after a failed connect retry after n x n + 50 s, n being
// the failures in a row; after a lost link retry after 10 s), has the link verified with the
// init-connect request, and once verified either carries out a restart that was asked for while the
// link was down, or starts the heartbeat (first after 100 ms, then every 10 s, carrying the system
// uptime) and asks the daemon to kill the guard application, which keeps the host alive only while no
// verified link exists. Every command is refused (logged, false) while the link is not verified;
// callers then fall back to their own means or set a pending flag.
//
// The room control hub owns it:
//
//   daemonHelper_ = std::make_unique<room::JRDaemonHelper>(*this);  // the hub is the host
//   daemonHelper_->clearUpdateRecord();                              // module initialisation
//   daemonHelper_->connectDaemon();
//   ...
//   if (!daemonHelper_->restartJrByDaemon()) daemonHelper_->setNeedRestartJR(true);
//   ...
//   daemonHelper_->cleanup();                                        // hub clean-up
//
// Everything runs on the main thread.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/main_queue.h"
#include "room/daemonlink/daemon_link_delegate.h"

namespace room {

class JRClient;
class JRDaemonClientHost;
class JRDeamonCmdHelper;

class JRDaemonHelper final : public JRDaemonLinkDelegate {
 public:
  // A lost link is tried again after this long.
  static constexpr platform::Duration kReconnectAfterCloseDelay = std::chrono::seconds(10);
  // The heartbeat's first beat after verification, and the beat after that.
  static constexpr platform::Duration kHeartbeatFirstDelay = std::chrono::milliseconds(100);
  static constexpr platform::Duration kHeartbeatInterval = std::chrono::seconds(10);

  // init: creates the socket client and the command object. The host is not owned and must outlive
  // this object (or its cleanup()).
  explicit JRDaemonHelper(JRDaemonClientHost& host);
  ~JRDaemonHelper() override;
  JRDaemonHelper(const JRDaemonHelper&) = delete;
  JRDaemonHelper& operator=(const JRDaemonHelper&) = delete;

  // Cancels the pending reconnect, closes the link (reason 999 while a restart of the room
  // application is pending), drops client and command object and stops the heartbeat. Idempotent.
  void cleanup();

  // Deletes the room module's update record under /tmp when it exists.
  void clearUpdateRecord();
  // Starts connecting; true when a connect was started. A connect the transport refuses at once is
  // not retried.
  bool connectDaemon();

  // JRDaemonLinkDelegate: what the connection layer reports.
  void onDaemonConnected(bool success) override;
  void onDaemonDisconnected(bool normalClose) override;
  void onDamonInitResponse(bool verified) override;

  // Heartbeat timer.
  void startTimer();
  void stopTimer();
  void onTimer();

  // Commands: true when the request was serialized and handed to the socket; false (logged) while
  // the link is not verified.
  bool restartOSByDaemon();
  bool updateJrByDaemon(const std::string& packagePath);
  bool restartJrByDaemon();
  bool killCoreAudioByDaemon();
  bool killJRHelperByDaemon();
  bool killJRByDaemon();
  // Sends nothing: true when verified, false (logged) otherwise.
  bool installAudioDeviceByDaemon();
  bool disableAutoLoginByDeamon();
  // The password goes to the daemon in the request and is never logged.
  bool enableAutoLoginByDaemon(const std::string& userName, const std::string& password,
                               const std::string& kcpasswordPath);

  // True when the daemon's service definition is installed, whether or not the daemon runs.
  bool isDaemonRegistered() const;

  // The socket client of the link (nullptr after cleanup()).
  JRClient* client() const { return client_.get(); }

  bool isConnecionVerified() const { return isConnecionVerified_; }
  // Connected, the room's first request sent, and the daemon's verdict on the link not yet come.
  bool isVerificationPending() const { return verificationPending_; }
  void setIsConnecionVerified(bool verified) { isConnecionVerified_ = verified; }
  bool needRestartJR() const override { return needRestartJR_; }
  void setNeedRestartJR(bool need) { needRestartJR_ = need; }
  bool needRestartOS() const { return needRestartOS_; }
  void setNeedRestartOS(bool need) { needRestartOS_ = need; }
  bool needInstallAudioDevice() const { return needInstallAudioDevice_; }
  void setNeedInstallAudioDevice(bool need) { needInstallAudioDevice_ = need; }

  // Failed connects in a row (0 after any successful connect).
  int32_t connectFailedCount() const { return connectFailedCount_; }
  // The wait before the next connect after the n-th failed connect in a row: n x n + 50 s.
  static platform::Duration reconnectDelayAfterFailures(int32_t failures);

 private:
  void initComponents();
  void scheduleConnectDaemon(platform::Duration delay);
  void tellHostDisconnected();

  JRDaemonClientHost* host_;
  std::unique_ptr<JRClient> client_;
  std::unique_ptr<JRDeamonCmdHelper> cmdHelper_;
  bool isConnecionVerified_ = false;
  bool verificationPending_ = false;
  bool needRestartJR_ = false;
  bool needRestartOS_ = false;
  bool needInstallAudioDevice_ = false;
  int32_t connectFailedCount_ = 0;
  platform::TimerHandle timer_;
  bool cleanedUp_ = false;
};

}  // namespace room
