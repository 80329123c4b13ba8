#pragma once

// What the remote-management object and the web-portal intake need of the rest of the room module.
//
// The web portal's commands and settings reach the room as engine events; the intake takes them
// apart and the remote-management object carries them out on the room's meetings, calendar,
// controllers, daemon link and host meeting window through this interface. The room control hub
// implements it and hands it to the object it creates:
//
//   remoteManagementHelper_ = std::make_unique<JRRemoteManagementHelper>(*remoteManagementHost_);
//
// Every call arrives on the main thread. An object of the room that does not exist (yet, or any
// more) answers as a message to nil would: NO, 0, nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/commonkit/sensitive_string.h"
#include "platform/foundation/dictionary.h"

class JROperationTime;
class JRSIPConfiguration;

namespace room::operations {

// The texts a problem report from the portal carries around the uploaded logs.
struct JRProblemReportTexts {
  std::string title;
  std::string body;
  std::string caseID;
};

// One device change the portal asks for; texts are absent when the portal left them out.
struct JRWebDeviceSetting {
  std::optional<std::string> deviceID;
  std::optional<std::string> deviceName;
  std::optional<std::string> deviceAliasName;
  int32_t deviceType = 0;
  int32_t operationType = 0;
  float volume = 0;
  bool aecDisabled = false;
  bool agcDisabled = false;
  bool hrrEnabled = false;
  int32_t multiMicCount = -1;
  bool noiseSuppressionDisabled = false;
  int32_t micPickUpRange = 0;
  std::optional<std::string> deviceDisplayName;
};

class JRRemoteManagementHost {
 public:
  virtual ~JRRemoteManagementHost() = default;

  // ---- The room's state ----
  // A meeting is being entered or is in progress (the meeting status object).
  virtual bool isEnteringOrEnteredMeeting() const = 0;
  // A screen-share client is connected to the room's receiver (the host's common action object).
  virtual bool isAirPlayClientConnected() const = 0;
  // The room phone is calling out or in a call.
  virtual bool isSIPCallingOrInCall() const = 0;
  // The loader's view: the conference window exists.
  virtual bool isInMeeting() const = 0;
  // The host meeting window's meeting number (empty when it shows none).
  virtual std::string meetingWindowMeetingNumber() const = 0;
  // The room control hub's view of the meeting.
  virtual bool isMeetingInProgress() const = 0;
  virtual bool isEnteringMeeting() const = 0;
  virtual bool isCalendarBusy() const = 0;

  // ---- Meetings ----
  virtual bool joinMeetingWithNumber(uint64_t meetingNumber, const Kit::CSensitiveString& password) = 0;
  virtual bool startInstantMeeting() = 0;
  virtual void goingToBeNormalMeetingAndSwitchUI(bool switchUI, bool notifyJRC, bool isStarting) = 0;
  virtual void forceLeavingCurrentConference() = 0;
  // The join-conference object's instant meeting (for an invitation).
  virtual void startInstantMeetingForInvitation() = 0;
  // Calls one contact into the meeting (the messaging data manager).
  virtual void startVideoWithUserById(const std::string& userID) = 0;
  // The meeting scheduler; YES when it took the request (its result comes later).
  virtual bool startScheduleDovaMeetingFromWeb(const std::string& title, uint64_t startTime, int32_t duration,
                                               const std::string& meetingPassword, int64_t meetingOption) = 0;
  virtual bool startCancelDovaMeetingFromWeb(const std::string& title, const std::string& meetingNumber,
                                             uint64_t startTime, int32_t duration) = 0;
  // The host's conference actions: leave (or end) the meeting; hide the room's own video.
  virtual void onRemoteRequestLeaveMeeting(bool endMeeting) = 0;
  virtual void onRemoteRequestHideConfSelfVideo(bool hide) = 0;
  // Stores the room's own-video choice for meetings (the utility object).
  virtual void setHideSelfVideoDuringSendingOut(bool hide) = 0;
  // Joins a direct-presentation meeting; then tells the host's common action object.
  virtual bool joinDirectPresentationMeeting(const std::string& meetingNumber) = 0;
  virtual void directPresentationStartedByWebNotification() = 0;
  // Reloads the calendar and notes when a page event did so (seconds since 1970).
  virtual void refreshCalendarListFromPageEvent(double now) = 0;

  // ---- Controllers ----
  virtual void notifyWebSettingsUpdated(const std::string& data, int32_t type) = 0;
  virtual void notifyPTGenericSettings() = 0;
  virtual void notifyUploadingJRLogs(const std::optional<std::string>& email, const std::string& title,
                                     const std::string& body, const std::string& caseID, int32_t type) = 0;
  // The controller link's utility object applies a device change (trigger 1, persistent).
  virtual void adjustMediaDevice(const JRWebDeviceSetting& setting) = 0;

  // ---- Problem reports ----
  virtual JRProblemReportTexts problemReportTexts(const std::optional<std::string>& problemDetail) = 0;
  virtual bool uploadDovaLogs(const std::string& email, const std::string& title, const std::string& body,
                              const std::string& caseID, int32_t type) = 0;

  // ---- The computer, through the daemon link ----
  virtual bool isDaemonConnectionVerified() const = 0;
  // The daemon has the link and has not yet given its verdict on it (it reads who the room is from the
  // system first, which takes seconds on a busy machine).
  virtual bool isDaemonVerificationPending() const = 0;
  virtual bool isDiskEncrypted() = 0;
  // The system's check whether the account accepts the password (never logged, never on a command
  // line), as work for another thread: it touches nothing of the room and may block for seconds (the
  // system's failure delay after a wrong password), so the caller runs it off the main queue. It
  // answers whether the password was accepted.
  virtual std::function<bool()> machinePasswordCheck(const std::string& userName,
                                                     const Kit::CSensitiveString& password) = 0;
  // The name of the system account the room runs as.
  virtual std::string machineUserName() const = 0;
  // The room's application-support folder; none when it is not available.
  virtual std::optional<std::string> applicationSupportFolder() = 0;
  // YES when the request went to the verified daemon; the answer comes later.
  virtual bool enableAutoLoginByDaemon(const std::string& userName, const Kit::CSensitiveString& password,
                                       const std::optional<std::string>& passwordFilePath) = 0;
  virtual bool disableAutoLoginByDaemon() = 0;
  virtual void restartJrByDaemon() = 0;
  // Fast recovery without the daemon: the daemon link remembers that the room must come back, the
  // guard is told to relaunch the host soon ("Noti_ViroDizazare_Fast_Recovery" between processes).
  virtual void setNeedRestartJR(bool need) = 0;
  virtual void postFastRecovery() = 0;
  virtual void terminateApplication() = 0;
  // Nightly maintenance restarts the computer for the web portal (rejoining the meeting after).
  virtual void restartOSFromWeb() = 0;

  // ---- What the intake hands on ----
  virtual void onOperationTimeUpdated(std::shared_ptr<JROperationTime> time) = 0;
  // The automation-API process: its switch, its SSH switch, its passcode changed.
  virtual void onWebOptionEnableJaapiChange(bool enable) = 0;
  virtual void onWebOptionEnableSSHChange() = 0;
  virtual void onWebOptionJaapiPasscodeChange() = 0;
  // Signage options (none: withdrawn).
  virtual void onDigitalSignageOptionUpdatedWithSettings(const std::optional<std::string>& value) = 0;
  virtual void onDigitalSignageOptionUpdatedWithPlaylist(const std::optional<std::string>& value) = 0;
  virtual void onDigitalSignageOptionUpdatedWithSchedulelist(const std::optional<std::string>& value) = 0;
  // The host's common action object: the security key, the custom HDMI text, direct-share encryption.
  virtual void updateSecurityKey(const Kit::CSensitiveString& code, const Kit::CSensitiveString& characters) = 0;
  virtual void updateCustomHdmi() = 0;
  virtual void onDirectShareEncryptWebOptionChanged(bool encrypt) = 0;
  // The room phone takes the portal's SIP account (and cloud telephone line) as its configuration.
  virtual void onPbxWebConfigurationUpdated(const std::shared_ptr<JRSIPConfiguration>& configuration) = 0;
  // The room's short name from the engine's user profile.
  virtual std::string roomAbbreviatedName() const = 0;
  // The room profiles the portal's templates make (a JRRoomsProfilesList), even an empty one.
  virtual void onUpdateRoomProfile(const platform::Value& profiles) = 0;
};

}  // namespace room::operations
