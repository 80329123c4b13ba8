#pragma once

#include <memory>
#include <string>

#include "room/daemonlink/recycling_host.h"
#include "room/daemonlink/send_report_host.h"
#include "room/daemonlink/system_info_host.h"

class JMCalendarUtilHelper;
class JMRemoteControlHelper;
class JMRHealthReportHelper;
class JRMeetingStatusHelper;
class JRRecyclingUseHelper;
class JRSIPCallHelper;
class JRSystemInfoHelper;
class jLogAssistantHelper;
namespace platform::sys {
class TaskCommandRunner;
}
namespace room {
class JRDaemonClientHost;
class JRDaemonHelper;
}  // namespace room

struct JMRoomEvents;

// What the daemon-link assembler needs of the room: the objects its companions reach (each null
// while it does not exist) and the sign-in and calendar facts and device inventory a problem report
// carries. The hub is the room's one implementation; a test may give its own.
class JMRoomDaemonLinkContext {
 public:
  // The room's ordered observer lists: each object this assembler makes is registered in them
  // when made and taken out before it is dropped.
  virtual JMRoomEvents& roomEvents() = 0;
  virtual JMRemoteControlHelper* remoteControlHelper() const = 0;
  virtual JMRHealthReportHelper* healthReportHelper() const = 0;
  virtual JMCalendarUtilHelper* calendarUtilHelper() const = 0;
  virtual JRMeetingStatusHelper* meetingStatusHelper() const = 0;
  virtual JRSIPCallHelper* sipCallHelper() const = 0;

  // The device inventory gathered afresh, as one log text.
  virtual std::string deviceInventoryDescription() const = 0;
  virtual bool isLoggedInWithVoduzo() const = 0;
  virtual bool isLoggedInWithGoogle() const = 0;
  virtual bool isLoggedInWithOutlook() const = 0;
  virtual bool hasDovaCalendar() const = 0;
  virtual bool dovaHasGoogleCalendar() const = 0;
  virtual bool dovaHasOutlookCalendar() const = 0;

 protected:
  ~JMRoomDaemonLinkContext() = default;
};

// The daemon-link assembler: it makes the daemon client, nightly maintenance, the system report and
// the log assistant, owns them and hands them out; the hub makes each at its own step and cleans
// each up in its own order before it is dropped. It answers what the companion objects need of the
// room at the moment of each call, from its context's objects and its own: usage tracking, the web
// options, nightly maintenance, the daemon client, the engine's devices and the screens, the
// engine's report operation and the room's log collection.
//
// Links to other subsystems: the daemon client reports its connection and the daemon's answers to
// the client host it is made with (the hub, which passes them to the health report, remote
// management and the meeting window); maintenance reads meetings, telephony, devices and the
// screens; the report reads the engine's devices and the screens.
//
//   daemonLink_ = std::make_unique<JMRoomDaemonLinkAssembler>(hub);
//   daemonLink_->createDaemonHelper(hub);   // at the hub's step, and so on for each object
//   daemonLink_->releaseDaemonHelper();     // after the hub's clean-up of that object
class JMRoomDaemonLinkAssembler final : public JRSystemInfoHost, public JRSendReportHost, public JRRecyclingHost {
 public:
  explicit JMRoomDaemonLinkAssembler(JMRoomDaemonLinkContext& context);
  ~JMRoomDaemonLinkAssembler() override;
  JMRoomDaemonLinkAssembler(const JMRoomDaemonLinkAssembler&) = delete;
  JMRoomDaemonLinkAssembler& operator=(const JMRoomDaemonLinkAssembler&) = delete;

  // Each object is made once; null before its create and after its release.
  void createDaemonHelper(room::JRDaemonClientHost& client);
  // Maintenance reads its settings and the machine's facts where the room's paths resolve (a test's
  // own folder).
  void createRecyclingHelper();
  void createSystemInfoHelper();
  // The log assistant's program lies in the application's private frameworks.
  void createLogAssistHelper();
  room::JRDaemonHelper* daemonHelper() const { return daemonHelper_.get(); }
  JRRecyclingUseHelper* recyclingHelper() const { return recyclingHelper_.get(); }
  JRSystemInfoHelper* systemInfoHelper() const { return systemInfoHelper_.get(); }
  jLogAssistantHelper* logAssistHelper() const { return logAssistHelper_.get(); }
  // Drop an object the hub has cleaned up.
  void releaseDaemonHelper();
  void releaseRecyclingHelper();
  void releaseSystemInfoHelper();
  void releaseLogAssistHelper();

  // JRSystemInfoHost
  room::IUsageTrackingAPI* usageTrackingAPI() override;
  bool isSystemAutoRestartEnabled() override;
  bool isOSAutoLoginEnabled() override;
  bool isConnecionVerified() override;
  bool isCurrentAdminUser() override;
  std::string loginUserName() override;
  bool mediaDevices(JRMediaDeviceKind kind, std::vector<MediaDevice>& out) override;
  std::vector<JRScreenDescription> screens() override;

  // JRSendReportHost
  std::vector<std::pair<std::string, std::string>> uploadingInfo() override;
  std::vector<std::string> existingLogItems(int32_t mask) override;
  std::optional<std::string> roomAbbreviatedName() override;
  bool sendReport(const JRProblemReport& report, std::optional<std::string>& requestId) override;
  std::string temporaryFolder() override;
  platform::sys::CommandRunner* commandRunner() override;

  // JRRecyclingHost (isSystemAutoRestartEnabled, isConnecionVerified and loginUserName above)
  bool isInMeeting() override;
  bool restartOSByDaemon() override;
  void setNeedRestartOS(bool need) override;
  bool postRestartOSNotification() override;
  void terminateApplication() override;
  int64_t activeMeetingId() override;
  bool joinMeetingWithNumber(const std::string& number) override;
  void leaveMeeting() override;
  bool userExists(const std::string& name) override;
  bool isDiskEncrypted() override;
  void reportOSUpTime(int64_t seconds) override;
  void reportOSAutoLoginEnable(bool enabled) override;
  void reportOSAutoLoginUserName(const std::string& name) override;
  void reportOSAutoLoginSupportSet(int32_t support) override;
  void reportOSAudioInErrorStatus(bool error) override;
  void onSysteAudioFailedReportNeedsSetAutoRestart(bool needsAutoRestart, bool needsAutoLogin,
                                                   bool needsManualRestart) override;
  void reportSelectedDeviceNames() override;
  std::unique_ptr<room::JRSystemAudioIssueDetection> makeAudioIssueDetector() override;
  void notifyAudioTimestampIssue(int32_t type) override;
  bool hasNoMeetingInUpcomingMinutes(int32_t minutes) override;
  room::util::LogLocations logLocations() override;
  void updateDirectPresentationCode() override;
  bool isCallingOrInCall() override;
  void queryUserPbxInfo() override;
  void getWebOpJRSettings() override;

 private:
  JMRoomDaemonLinkContext& context_;
  std::unique_ptr<platform::sys::TaskCommandRunner> runner_;
  std::unique_ptr<room::JRDaemonHelper> daemonHelper_;
  std::unique_ptr<JRRecyclingUseHelper> recyclingHelper_;
  std::unique_ptr<JRSystemInfoHelper> systemInfoHelper_;
  std::unique_ptr<jLogAssistantHelper> logAssistHelper_;
};
