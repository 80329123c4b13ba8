#pragma once

// What nightly maintenance (JRRecyclingUseHelper) needs of the rest of the room module. The room
// control hub implements it; tests give a fake. Every call arrives on the main thread.

#include <cstdint>
#include <string>

class JRRecyclingHost {
 public:
  virtual ~JRRecyclingHost() = default;

  // The web portal's automatic system restart option.
  virtual bool isSystemAutoRestartEnabled() = 0;
  virtual bool isInMeeting() = 0;
  // The daemon client: whether the link is verified, the restart request, and the mark of a restart
  // left to the guard.
  virtual bool isConnecionVerified() = 0;
  virtual bool restartOSByDaemon() = 0;
  virtual void setNeedRestartOS(bool need) = 0;
  // Asks the guard to restart the computer ("Noti_ViroDizazare_Restart_OS"), then quits the room.
  virtual void postRestartOSNotification() = 0;
  virtual void terminateApplication() = 0;
  // The meeting the room is in (0 when none), joining one by number, and leaving the current one.
  virtual int64_t activeMeetingId() = 0;
  virtual bool joinMeetingWithNumber(const std::string& number) = 0;
  virtual void leaveMeeting() = 0;
  // The user the room runs as, and whether a user of that name exists on this computer.
  virtual std::string loginUserName() = 0;
  virtual bool userExists(const std::string& name) = 0;
  virtual bool isDiskEncrypted() = 0;
  // Health reporting.
  virtual void reportOSUpTime(int64_t seconds) = 0;
  virtual void reportOSAutoLoginEnable(bool enabled) = 0;
  virtual void reportOSAutoLoginUserName(const std::string& name) = 0;
  virtual void reportOSAutoLoginSupportSet(int32_t support) = 0;
};
