#pragma once

// What nightly maintenance (JRRecyclingUseHelper) needs of the rest of the room module. The room
// control hub implements it; tests give a fake. Every call arrives on the main thread.

#include <cstdint>
#include <memory>
#include <string>

#include "room/core/util/log_collector.h"
#include "room/devices/system_audio_issue_detection.h"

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
  // Asks the guard to restart the computer; false when the notice could not be sent (no session bus).
  virtual bool postRestartOSNotification() = 0;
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
  virtual void reportOSAudioInErrorStatus(bool error) = 0;
  // The administrators' report of a system audio failure: what they must set up (the automatic
  // restart option, the automatic sign-in) and whether the room needs restarting by hand.
  virtual void onSysteAudioFailedReportNeedsSetAutoRestart(bool needsAutoRestart, bool needsAutoLogin,
                                                           bool needsManualRestart) = 0;
  // The names of the selected camera, microphone and speaker go to health reporting.
  virtual void reportSelectedDeviceNames() = 0;

  // The audio layer's system-audio detector, made once at start; nightly maintenance owns it.
  virtual std::unique_ptr<room::JRSystemAudioIssueDetection> makeAudioIssueDetector() = 0;
  // Tells the paired controllers of a system audio failure (0 microphone, 1 speaker); a controller
  // may answer with a restart request.
  virtual void notifyAudioTimestampIssue(int32_t type) = 0;
  // No calendar meeting starts within the next `minutes`.
  virtual bool hasNoMeetingInUpcomingMinutes(int32_t minutes) = 0;

  // The once-a-night jobs: where the room's logs are, the direct-presentation passcode, the room
  // phone (whether it is calling or in a call, and the cloud line's registrar query) and the room's
  // web settings (the full key list).
  virtual room::util::LogLocations logLocations() = 0;
  virtual void updateDirectPresentationCode() = 0;
  virtual bool isCallingOrInCall() = 0;
  virtual void queryUserPbxInfo() = 0;
  virtual void getWebOpJRSettings() = 0;
};
