#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/api/engine_records_fwd.h"
#include "platform/commonkit/log_share.h"
#include "platform/commonkit/sensitive_string.h"
#include "platform/foundation/background_job.h"
#include "platform/foundation/main_queue.h"
#include "room/core/room_events.h"
#include "room/operations/web_portal_intake.h"

class JRRemoteMeetingRequest;

namespace logging {
class LogAccount;
}

namespace room::operations {
class JRRemoteManagementHost;
struct JRWebDeviceSetting;
}  // namespace room::operations

// The web portal's remote management: carries out each command the intake took out of a
// remote-control request, decides when the room is too busy for it, and answers the portal with a
// coded result through the engine.
//
// Six kinds of command are answered (join, schedule, cancel, invite, enable and disable automatic
// login). Each kind keeps at most one request id: a command stores its id first, and the kind's
// answer goes out only while an id is held, then the id is dropped, so a request is answered at
// most once and a request without an id is carried out silently. Schedule and cancel share one
// waiting meeting request, which blocks the other for at most 900 s of uptime.
//
//   JRRemoteManagementHelper helper(host);
//   helper.requestJoinMeeting(0, "", false, "req-1");  // instant meeting; 200 once it is ready
//
// Created and owned by the room control hub; it owns the intake (`intake()`), which the hub's
// engine callbacks reach through the on-web operations below. Everything runs on the main thread.
class JRRemoteManagementHelper final : public room::JRConferenceReadyObserver, public room::JRConferenceLeaveObserver {
 public:
  // Result codes of the portal's answers.
  static constexpr int32_t kResultSuccess = 200;
  static constexpr int32_t kResultBusy = 486;
  static constexpr int32_t kResultFailed = 500;
  static constexpr int32_t kResultPasswordWrong = 1001;
  static constexpr int32_t kResultFileVaultOn = 1002;
  static constexpr int32_t kResultDaemonNotVerified = 1003;
  // An automatic-login request that comes while the daemon is still verifying the room's link waits
  // for its verdict this long at most, looking this often.
  static constexpr platform::Duration kDaemonVerdictWait = std::chrono::seconds(30);
  static constexpr platform::Duration kDaemonVerdictLook = std::chrono::milliseconds(200);
  static constexpr int32_t kMaxRestartDelaySeconds = 600;

  explicit JRRemoteManagementHelper(room::operations::JRRemoteManagementHost& host);
  ~JRRemoteManagementHelper();
  JRRemoteManagementHelper(const JRRemoteManagementHelper&) = delete;
  JRRemoteManagementHelper& operator=(const JRRemoteManagementHelper&) = delete;

  void cleanup();

  // ---- The engine's web-portal callbacks, taken apart by the intake ----
  void onUpdateInfo2WebFinished(uint32_t result);
  void onWebProfileAmendment(const std::string& text, const MX_webservice::ProfileAmendment_s& amendment);
  void onWebRemoteControlRequest(const std::string& text, const MX_webservice::RemoteControlRequest_s& request);
  // The share of the log the portal's remote-control requests write against: their own lines and those
  // of the work they set off, then and later (the answers, the meeting they start, the calls they leave
  // on the main queue), at every level. It holds kPortalLogBurstBytes and earns kPortalLogBytesPerSecond
  // back; while it is spent their lines are left out and counted, and once it has room a line says how
  // many were (at most one such line in logging::LogShare::kCountSpacing while the requests go on).
  static constexpr uint64_t kPortalLogBurstBytes = 128 * 1024;
  static constexpr uint64_t kPortalLogBytesPerSecond = 512;
  // A remote-control request comes: the share its lines are charged to, once it has said (while the
  // share has room) how many lines of the requests before were left out. The module's entry, the
  // engine's router and this object's own entry each take it as the request passes.
  std::shared_ptr<logging::LogAccount> takePortalLogShare();
  void onWebPhoneIntegration(const std::string& text, const MX_webservice::SipPhoneIntegration_s& integration,
                             const MX_webservice::CloudPBX& pbx);
  void onWebRoomProfileTemplates(const std::vector<MX_webservice::RoomProfileTemplate>& templates);
  JRWebPortalIntake& intake() { return intake_; }

  // ---- Commands ----
  void requestSendProblemReport(const std::optional<std::string>& email, const std::optional<std::string>& subject,
                                const std::optional<std::string>& body, int32_t type);
  void requestLeaveMeeting(bool endMeeting);
  void requestJoinDirectPresentationMeeting(const std::string& meetingNumber);
  void restartJR(int32_t delaySeconds);
  void restartOS();
  void onPageCalendarEventCome();
  void requestJoinMeeting(uint64_t meetingNumber, const Kit::CSensitiveString& password, bool forceAccept,
                          const std::string& requestID);
  void requestScheduleDovaMeeting(std::unique_ptr<JRRemoteMeetingRequest> request, const std::string& requestID);
  void requestCancelMeeting(std::unique_ptr<JRRemoteMeetingRequest> request, const std::string& requestID);
  void requestInviteContact(const std::vector<std::string>& userIDs, const std::string& requestID);
  void requestSetOSAutoLogin(const std::string& userName, const std::optional<Kit::CSensitiveString>& password,
                             const std::string* passwordFile, const std::string& requestID);
  void requestDisableOSAutoLogin(const std::string& requestID);
  void adjustMediaDevice(const room::operations::JRWebDeviceSetting& setting);
  void onWebSettingsUpdated(const std::string& data, int32_t type);
  void hideSelfVideoForMeeting(bool hide);

  // ---- Results from the scheduler, the daemon link and the hub ----
  void onScheduleMeetingNumberReady(const std::string& meetingNumber);
  void onScheduleMeetingResult(int32_t result);
  void onCancelMeetingResult(int32_t result);
  void onSetOSAutoLoginResponse(int32_t result);
  void onDisableOSAutoLoginResponse(int32_t result);
  void notifyOnConfReady() override;
  void notifyOnConfLeave() override;

  // The automatic-login password file in the room's data folder; none without the folder.
  std::optional<std::string> getKcpasswordFullPath();

  // ---- State a test reads ----
  bool needJoin() const { return needJoin_; }
  bool needInvite() const { return needInvite_; }
  const JRRemoteMeetingRequest* lastRemoteMeetingRequest() const { return lastRemoteMeetingRequest_.get(); }
  size_t pendingRestartCount() const;
  // Whether the system's password check of an automatic-login request is under way.
  bool isCheckingPassword() const { return checkingPassword_; }
  // Whether an automatic-login request waits for the daemon's verdict on the room's link.
  bool isWaitingForDaemonVerdict() const { return static_cast<bool>(waitingForDaemonVerdict_); }

 private:
  enum class Kind { join, schedule, cancel, invite, setAutoLogin, disableAutoLogin };

  void initNotifications();
  // Reads the wrong passwords in a row and what is left of their wait from before the start.
  void restorePasswordBackOff();
  void onConfInstanceDidCreated();
  void confFailedNotification(const std::optional<int32_t>& code);
  void confEndedNotification(const std::optional<int32_t>& code);

  std::optional<std::string>& requestIDFor(Kind kind);
  void keepRequestID(Kind kind, const std::string& requestID);
  void sendResponse(Kind kind, int32_t code, const std::string& message, int32_t errorCode = 0,
                    const JRRemoteMeetingRequest* meeting = nullptr);
  // Answers a refused request under its own ID; the kind's kept ID stays for the request under way.
  void sendResponseTo(Kind kind, const std::string& requestID, int32_t code, const std::string& message,
                      const JRRemoteMeetingRequest* meeting = nullptr);
  std::string currentMeetingNumber() const;

  bool joinMeetingWithNumber(uint64_t meetingNumber, const Kit::CSensitiveString& password);
  bool startInstantMeeting();
  bool involeJoinMeetingWithNumber(uint64_t meetingNumber, const Kit::CSensitiveString& password);
  bool invokeStartInstantMeeting();
  void createJoinInvocation(std::function<void()> call);
  void executeJoinInvocation();
  void startInstantMeetingAndInvite(const std::vector<std::string>& userIDs);
  void createInviteInvocation(std::function<void()> call);
  void executeInviteInvocation();
  void resetInviteInvocation();
  void invokeInviteContacts(const std::vector<std::string>& userIDs);

  // Refuses a request with an empty name or a start or duration not above 0, or while another one
  // waits, and answers the refusal at once under `requestID` (the waiting request's ID stays kept for
  // its own answer). YES when the request may go on: its ID is then kept for its answer.
  bool acceptMeetingRequest(Kind kind, const JRRemoteMeetingRequest& request, const std::string& requestID);
  void logTypeMismatch(const char* operation) const;

  // The system's answer to the automatic-login password, back on the main queue: the rest of the
  // request, or the wrong password's answer and the wait before the next check.
  void onPasswordChecked(bool accepted, const std::string& userName, const Kit::CSensitiveString& secret,
                         const std::optional<std::string>& passwordFile);
  bool writeKcpasswordFile(const std::string& bytes, const std::string& path);
  void deleteFileAtPath(const std::optional<std::string>& path);
  void doRestartJR();
  // Runs the automatic-login request that waits for the daemon's verdict again, once the verdict is in
  // or kDaemonVerdictWait has passed.
  void lookForDaemonVerdict();

  room::operations::JRRemoteManagementHost& host_;
  JRWebPortalIntake intake_;
  logging::LogShare portalLog_;
  std::optional<std::string> requestIDForSendingJoinMeetingResponse_;
  std::optional<std::string> requestIDForSendingScheduleMeetingResponse_;
  std::optional<std::string> requestIDForSendingCancelMeetingResponse_;
  std::optional<std::string> requestIDForSendingInviteContactResponse_;
  std::optional<std::string> requestIDForSetOSAutoLoginResponse_;
  std::optional<std::string> requestIDForDisableOSAutoLoginResponse_;
  bool needJoin_ = false;
  bool needInvite_ = false;
  std::function<void()> joinInvocation_;
  std::function<void()> inviteInvocation_;
  std::unique_ptr<JRRemoteMeetingRequest> lastRemoteMeetingRequest_;
  platform::TimerHandle joinTimer_;
  platform::TimerHandle inviteTimer_;
  platform::TimerHandle terminateTimer_;
  std::vector<platform::TimerHandle> restartTimers_;
  // The automatic-login password check: one at a time, off the main queue, and after wrong passwords in
  // a row not before nextPasswordCheck_ (on the process clock). The count and the wait are kept in the
  // room's settings and read back when the room starts.
  platform::BackgroundJob passwordCheck_;
  bool checkingPassword_ = false;
  int32_t wrongPasswords_ = 0;
  // The automatic-login request that waits for the daemon's verdict (one at a time), the look for the
  // verdict, when the wait ends, and whether the request runs again after its wait.
  std::function<void()> waitingForDaemonVerdict_;
  platform::TimerHandle daemonVerdictLook_;
  platform::Duration daemonVerdictDeadline_{};
  bool daemonVerdictWaited_ = false;
  platform::Duration nextPasswordCheck_{};
};
