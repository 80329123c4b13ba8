/*
 * Serves three companion-object interfaces from one class, so a question that two of them share is
 * answered by a single override. Control comes in through whichever base interface the companion
 * holds, and the answer is looked up through the hub reference. Apart from that reference, the
 * only state held is an owned command runner.
 */
#pragma once

#include <memory>

#include "room/daemonlink/recycling_host.h"
#include "room/daemonlink/send_report_host.h"
#include "room/daemonlink/system_info_host.h"

// Forward declarations are enough here because the hub is held by reference and the runner by
// smart pointer; the source file that defines the members needs the full types.
class JMRoomControlHelper;
namespace platform::sys {
class TaskCommandRunner;
}

// What the daemon link's companion objects need of the room, answered by the hub's objects at the
// moment of each call: usage tracking, the web options, nightly maintenance, the daemon client, the
// engine's devices and the screens, the engine's report operation and the room's log collection.
class JMRoomDaemonLinkHost final : public JRSystemInfoHost, public JRSendReportHost, public JRRecyclingHost {
 public:
  // Keeps a reference to the hub, so the hub must outlive this object.
  explicit JMRoomDaemonLinkHost(JMRoomControlHelper& hub);
  // Must be defined where TaskCommandRunner is a complete type, because destroying runner_ deletes
  // one.
  ~JMRoomDaemonLinkHost() override;

  // JRSystemInfoHost
  room::IUsageTrackingAPI* usageTrackingAPI() override;
  // Overrides the method of this signature in both JRSystemInfoHost and JRRecyclingHost, so a
  // change of signature has to be made in both interfaces together.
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
  // The outcome comes back in two parts: the returned flag, and requestId, which can stay empty.
  bool sendReport(const JRProblemReport& report, std::optional<std::string>& requestId) override;
  std::string temporaryFolder() override;
  platform::sys::CommandRunner* commandRunner() override;

  // JRRecyclingHost (isSystemAutoRestartEnabled, isConnecionVerified and loginUserName above)
  bool isInMeeting() override;
  bool restartOSByDaemon() override;
  void setNeedRestartOS(bool need) override;
  void postRestartOSNotification() override;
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
  // The caller owns the returned detector.
  std::unique_ptr<room::JRSystemAudioIssueDetection> makeAudioIssueDetector() override;
  void notifyAudioTimestampIssue(int32_t type) override;
  bool hasNoMeetingInUpcomingMinutes(int32_t minutes) override;
  room::util::LogLocations logLocations() override;
  void updateDirectPresentationCode() override;
  bool isCallingOrInCall() override;
  void queryUserPbxInfo() override;
  void getWebOpJRSettings() override;

 private:
  JMRoomControlHelper& hub_;
  // Being a unique_ptr, it also makes the host non-copyable.
  std::unique_ptr<platform::sys::TaskCommandRunner> runner_;
};
