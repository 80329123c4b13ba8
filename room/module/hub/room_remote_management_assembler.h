#pragma once

#include <memory>

#include "room/operations/remote_management_host.h"

class JMDovaIMDataMgr;
class JMCalendarUtilHelper;
class JMMeetingSchedule;
class JMRemoteControlHelper;
class JRJAAPIHelper;
class JRMeetingStatusHelper;
class JROperationTimeHelper;
class JRRecyclingUseHelper;
class JRRemoteManagementHelper;
class JRSIPCallHelper;
namespace platform {
class Value;
}
namespace room {
class JRDaemonHelper;
}

struct JMRoomEvents;

// What the remote-management assembler needs of the room: its meeting state, the objects the web
// portal's requests reach (each null while it does not exist), and the room-wide events a signage
// option or a room profile from the portal raises. The hub is the room's one implementation; a test
// may give its own.
class JMRoomRemoteManagementContext {
 public:
  // The room's ordered observer lists: each object this assembler makes is registered in them
  // when made and taken out before it is dropped.
  virtual JMRoomEvents& roomEvents() = 0;
  virtual bool isMeetingInProgress() const = 0;
  virtual bool isEnteringMeeting() const = 0;

  virtual JRMeetingStatusHelper* meetingStatusHelper() const = 0;
  virtual JMCalendarUtilHelper* calendarUtilHelper() const = 0;
  virtual JMMeetingSchedule* meetingScheduler() const = 0;
  virtual JRSIPCallHelper* sipCallHelper() const = 0;
  virtual JMDovaIMDataMgr* dovaIMDataMgr() const = 0;
  virtual JMRemoteControlHelper* remoteControlHelper() const = 0;
  virtual room::JRDaemonHelper* daemonHelper() const = 0;
  virtual JRRecyclingUseHelper* recyclingHelper() const = 0;
  virtual JROperationTimeHelper* operationTimeHelper() const = 0;
  virtual JRJAAPIHelper* jaapiHelper() const = 0;

  virtual void onDigitalSignageOptionUpdatedWithSettings(const platform::Value& settings) = 0;
  virtual void onDigitalSignageOptionUpdatedWithPlaylist(const platform::Value& playlist) = 0;
  virtual void onDigitalSignageOptionUpdatedWithSchedulelist(const platform::Value& schedules) = 0;
  virtual void onUpdateRoomProfile(const platform::Value& templates) = 0;

 protected:
  ~JMRoomRemoteManagementContext() = default;
};

// The remote-management assembler: it makes the remote-management object with this host, owns it
// and hands it out; the hub makes it at its step and cleans it up before it is dropped. It answers
// what the web portal's intake and the remote-management object need of the room from its context's
// objects, the loader, the shared utility object and the host's meeting window (through the shared
// UI bridge) at the moment of each call. An absent object answers as a message to nil would.
//
// Links to other subsystems: meetings (join, start, leave, calendars), the daemon link (auto-login,
// restarts), operations (operation hours, signage options), devices (web device settings, room
// profiles), telephony (the phone system's settings) and the controller link (security key).
class JMRoomRemoteManagementAssembler final : public room::operations::JRRemoteManagementHost {
 public:
  explicit JMRoomRemoteManagementAssembler(JMRoomRemoteManagementContext& context);
  ~JMRoomRemoteManagementAssembler() override;
  JMRoomRemoteManagementAssembler(const JMRoomRemoteManagementAssembler&) = delete;
  JMRoomRemoteManagementAssembler& operator=(const JMRoomRemoteManagementAssembler&) = delete;

  // Makes the remote-management object; once. Null before and after releaseRemoteManagementHelper.
  void createRemoteManagementHelper();
  JRRemoteManagementHelper* remoteManagementHelper() const { return remoteManagementHelper_.get(); }
  // Drops the object, which the hub has cleaned up.
  void releaseRemoteManagementHelper();

  bool isEnteringOrEnteredMeeting() const override;
  bool isAirPlayClientConnected() const override;
  bool isSIPCallingOrInCall() const override;
  bool isInMeeting() const override;
  std::string meetingWindowMeetingNumber() const override;
  bool isMeetingInProgress() const override;
  bool isEnteringMeeting() const override;
  bool isCalendarBusy() const override;

  bool joinMeetingWithNumber(uint64_t meetingNumber, const Kit::CSensitiveString& password) override;
  bool startInstantMeeting() override;
  void goingToBeNormalMeetingAndSwitchUI(bool switchUI, bool notifyJRC, bool isStarting) override;
  void forceLeavingCurrentConference() override;
  void startInstantMeetingForInvitation() override;
  void startVideoWithUserById(const std::string& userID) override;
  bool startScheduleDovaMeetingFromWeb(const std::string& title, uint64_t startTime, int32_t duration,
                                       const std::string& meetingPassword, int64_t meetingOption) override;
  bool startCancelDovaMeetingFromWeb(const std::string& title, const std::string& meetingNumber, uint64_t startTime,
                                     int32_t duration) override;
  void onRemoteRequestLeaveMeeting(bool endMeeting) override;
  void onRemoteRequestHideConfSelfVideo(bool hide) override;
  void setHideSelfVideoDuringSendingOut(bool hide) override;
  bool joinDirectPresentationMeeting(const std::string& meetingNumber) override;
  void directPresentationStartedByWebNotification() override;
  void refreshCalendarListFromPageEvent(double now) override;

  void notifyWebSettingsUpdated(const std::string& data, int32_t type) override;
  void notifyPTGenericSettings() override;
  void notifyUploadingJRLogs(const std::optional<std::string>& email, const std::string& title, const std::string& body,
                             const std::string& caseID, int32_t type) override;
  void adjustMediaDevice(const room::operations::JRWebDeviceSetting& setting) override;

  room::operations::JRProblemReportTexts problemReportTexts(const std::optional<std::string>& problemDetail) override;
  bool uploadDovaLogs(const std::string& email, const std::string& title, const std::string& body,
                      const std::string& caseID, int32_t type) override;

  bool isDaemonConnectionVerified() const override;
  bool isDaemonVerificationPending() const override;
  bool isDiskEncrypted() override;
  std::function<bool()> machinePasswordCheck(const std::string& userName,
                                             const Kit::CSensitiveString& password) override;
  std::string machineUserName() const override;
  std::optional<std::string> applicationSupportFolder() override;
  bool enableAutoLoginByDaemon(const std::string& userName, const Kit::CSensitiveString& password,
                               const std::optional<std::string>& passwordFilePath) override;
  bool disableAutoLoginByDaemon() override;
  void restartJrByDaemon() override;
  void setNeedRestartJR(bool need) override;
  void postFastRecovery() override;
  void terminateApplication() override;
  void restartOSFromWeb() override;

  void onOperationTimeUpdated(std::shared_ptr<JROperationTime> time) override;
  void onWebOptionEnableJaapiChange(bool enable) override;
  void onWebOptionEnableSSHChange() override;
  void onWebOptionJaapiPasscodeChange() override;
  void onDigitalSignageOptionUpdatedWithSettings(const std::optional<std::string>& value) override;
  void onDigitalSignageOptionUpdatedWithPlaylist(const std::optional<std::string>& value) override;
  void onDigitalSignageOptionUpdatedWithSchedulelist(const std::optional<std::string>& value) override;
  void updateSecurityKey(const Kit::CSensitiveString& code, const Kit::CSensitiveString& characters) override;
  void updateCustomHdmi() override;
  void onDirectShareEncryptWebOptionChanged(bool encrypt) override;
  void onPbxWebConfigurationUpdated(const std::shared_ptr<JRSIPConfiguration>& configuration) override;
  std::string roomAbbreviatedName() const override;
  void onUpdateRoomProfile(const platform::Value& profiles) override;

 private:
  JMRoomRemoteManagementContext& context_;
  std::unique_ptr<JRRemoteManagementHelper> remoteManagementHelper_;
};
