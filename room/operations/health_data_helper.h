#pragma once

#include <array>
#include <cstdint>
#include <string>

class JMRHealthReportHelper;

// What the running-status flags read of the room.
class JRHealthDataHost {
 public:
  virtual ~JRHealthDataHost() = default;
  virtual bool isRoomLoggedOn() const = 0;
  virtual bool isDaemonConnectionVerified() const = 0;
  virtual bool isDaemonRegistered() const = 0;
  // A running application has the guard application's identity.
  virtual bool isGuardApplicationRunning() const = 0;
  // The room software's version number.
  virtual std::string runningVersion() const = 0;
};

// Seven running-status flags of the room, reported to the web portal as one number (key 22), the
// sum of 2^i over the flags i that are set: 0 daemon state evaluated, 1 daemon link verified,
// 2 daemon registered, 3 guard application running, 4 an update installation started, 5 that
// update is installed by the daemon, 6 the last update took effect. Two user-defaults keys carry the
// update flags over the restart that an update causes. Main thread only.
class JRHealthDataHelper {
 public:
  static constexpr const char* kUpdateByDaemonKey = "JRUpdateByDaemon";
  static constexpr const char* kUpdateFromVersionKey = "JRUpdateFromVersion";

  JRHealthDataHelper(JRHealthDataHost& host, JMRHealthReportHelper& reporter);

  void onDovaBoxLoginFinshed();
  void onDaemonConnected();
  void onDaemonDisconnected();
  void onUpdateStartedWithDaemon(bool byDaemon);
  // The value from the flags as they stand (the guard flag is not evaluated again).
  int32_t getOverrallRunningStatusValue() const;
  void reportRunningStatus();
  void cleanup();

 private:
  enum Flag : size_t {
    kEvaluated = 0,
    kDaemonVerified = 1,
    kDaemonRegistered = 2,
    kGuardRunning = 3,
    kUpdateStarted = 4,
    kUpdateByDaemon = 5,
    kUpdateTookEffect = 6,
  };

  JRHealthDataHost& host_;
  JMRHealthReportHelper& reporter_;
  std::array<uint8_t, 7> runningStatus_{};
};
