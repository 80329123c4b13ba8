/*
 * Turns the actions of the web intake and remote-management code into text a test can compare.
 * Action methods append a line to `calls` and, where they have a result, return the scripted
 * field; plain state queries return their field and leave no line. Arguments that text can't carry
 * well, such as device settings or shared objects, are also kept in fields of their own. The list
 * has no lock, so host methods must not run on two threads at once; only the function made by
 * machinePasswordCheck() is built to run elsewhere.
 */
#pragma once

// A room for the web portal's intake and remote-management object
// (room/operations/remote_management_host.h): its state is plain fields a test sets, and every call
// the objects make is kept in order as one line ("joinMeetingWithNumber 123").

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "room/core/adapters/objects/operation_time.h"
#include "room/core/adapters/objects/sip_configuration.h"
#include "room/operations/remote_management_host.h"

namespace room::test {

// Flags appear in the lines as 1 or 0, since std::to_string turns a bool into an int. Actions
// don't change the state fields: after a successful join the meeting flags are still what the test
// set.
class FakeRemoteManagementHost : public room::operations::JRRemoteManagementHost {
 public:
  // ---- State the test sets ----
  bool enteringOrInMeeting = false;
  bool screenShareClient = false;
  bool sipCalling = false;
  // The meeting flags are independent of each other. Setting this one leaves enteringOrInMeeting
  // and meetingInProgress false, so a test sets each flag its path reads.
  bool inMeeting = false;
  std::string windowMeetingNumber;
  bool meetingInProgress = false;
  bool enteringMeeting = false;
  bool calendarBusy = false;
  bool joinSucceeds = true;
  bool instantMeetingStarts = true;
  // Shared by scheduling and cancelling, so one value decides both answers.
  bool schedulerAccepts = true;
  bool directPresentationJoins = true;
  bool uploadSucceeds = true;
  bool daemonVerified = true;
  bool daemonVerifying = false;
  bool diskEncrypted = false;
  // Read when machinePasswordCheck() is called, not when its function runs; set it before that
  // call.
  std::string acceptedPassword = "right";
  // Held by a test: the password check waits for it (see machinePasswordCheck).
  std::shared_future<void> passwordCheckGate;
  std::optional<std::string> supportFolder;
  // Answers both the enable and the disable request for auto login, and is separate from
  // daemonVerified.
  bool daemonTakesRequests = true;
  std::string userName = "room";
  std::string shortName = "Aurora";

  // ---- What the objects did ----
  std::vector<std::string> calls;
  // Empty before the first request and also after a request without a path; `calls` tells the two
  // apart.
  std::optional<std::string> lastPasswordFilePath;
  std::shared_ptr<JROperationTime> operationTime;
  std::shared_ptr<JRSIPConfiguration> sipConfiguration;
  std::vector<room::operations::JRWebDeviceSetting> deviceSettings;
  std::vector<platform::Value> roomProfiles;

  // Compares whole lines, not prefixes. A join of 123 with password "pw" is found only as
  // "joinMeetingWithNumber 123 pw". It says nothing about order or repeats; for those a test reads
  // `calls` itself.
  bool called(const std::string& line) const {
    for (const auto& c : calls) {
      if (c == line) return true;
    }
    return false;
  }

  bool isEnteringOrEnteredMeeting() const override { return enteringOrInMeeting; }
  bool isAirPlayClientConnected() const override { return screenShareClient; }
  bool isSIPCallingOrInCall() const override { return sipCalling; }
  bool isInMeeting() const override { return inMeeting; }
  std::string meetingWindowMeetingNumber() const override { return windowMeetingNumber; }
  bool isMeetingInProgress() const override { return meetingInProgress; }
  bool isEnteringMeeting() const override { return enteringMeeting; }
  bool isCalendarBusy() const override { return calendarBusy; }

  bool joinMeetingWithNumber(uint64_t meetingNumber, const Kit::CSensitiveString& password) override {
    // The separator is added even for an empty password, so that line ends in a space:
    // "joinMeetingWithNumber 123 ".
    calls.push_back("joinMeetingWithNumber " + std::to_string(meetingNumber) + " " + password.copyText());
    return joinSucceeds;
  }
  bool startInstantMeeting() override {
    calls.push_back("startInstantMeeting");
    return instantMeetingStarts;
  }
  void goingToBeNormalMeetingAndSwitchUI(bool switchUI, bool notifyJRC, bool isStarting) override {
    // The three flags run together without spaces: true, false, true gives
    // "goingToBeNormalMeetingAndSwitchUI 101".
    calls.push_back("goingToBeNormalMeetingAndSwitchUI " + std::to_string(switchUI) + std::to_string(notifyJRC) +
                    std::to_string(isStarting));
  }
  void forceLeavingCurrentConference() override { calls.push_back("forceLeavingCurrentConference"); }
  void startInstantMeetingForInvitation() override { calls.push_back("startInstantMeetingForInvitation"); }
  void startVideoWithUserById(const std::string& userID) override {
    calls.push_back("startVideoWithUserById " + userID);
  }
  bool startScheduleDovaMeetingFromWeb(const std::string& title, uint64_t startTime, int32_t duration,
                                       const std::string& password, int64_t options) override {
    // The line starts with a short word, not the method's name: title "Sync", start 100, duration
    // 30, password "pw" and options 2 give "schedule Sync 100 30 pw 2".
    calls.push_back("schedule " + title + " " + std::to_string(startTime) + " " + std::to_string(duration) + " " +
                    password + " " + std::to_string(options));
    return schedulerAccepts;
  }
  bool startCancelDovaMeetingFromWeb(const std::string& title, const std::string& meetingNumber, uint64_t startTime,
                                     int32_t duration) override {
    calls.push_back("cancel " + title + " " + meetingNumber + " " + std::to_string(startTime) + " " +
                    std::to_string(duration));
    return schedulerAccepts;
  }
  void onRemoteRequestLeaveMeeting(bool endMeeting) override {
    calls.push_back("onRemoteRequestLeaveMeeting " + std::to_string(endMeeting));
  }
  void onRemoteRequestHideConfSelfVideo(bool hide) override {
    calls.push_back("onRemoteRequestHideConfSelfVideo " + std::to_string(hide));
  }
  void setHideSelfVideoDuringSendingOut(bool hide) override {
    calls.push_back("setHideSelfVideoDuringSendingOut " + std::to_string(hide));
  }
  bool joinDirectPresentationMeeting(const std::string& meetingNumber) override {
    calls.push_back("joinDirectPresentationMeeting " + meetingNumber);
    return directPresentationJoins;
  }
  void directPresentationStartedByWebNotification() override {
    calls.push_back("directPresentationStartedByWebNotification");
  }
  // The number is dropped, so the line is the same for every refresh.
  void refreshCalendarListFromPageEvent(double) override { calls.push_back("refreshCalendarListFromPageEvent"); }
  void notifyWebSettingsUpdated(const std::string& data, int32_t type) override {
    // The type comes before the data, the reverse of the parameters: data "x" with type 3 gives
    // "notifyWebSettingsUpdated 3 x".
    calls.push_back("notifyWebSettingsUpdated " + std::to_string(type) + " " + data);
  }
  void notifyPTGenericSettings() override { calls.push_back("notifyPTGenericSettings"); }
  void notifyUploadingJRLogs(const std::optional<std::string>& email, const std::string& title, const std::string& body,
                             const std::string& caseID, int32_t type) override {
    calls.push_back("notifyUploadingJRLogs " + email.value_or("(none)") + " " + title + " " + body + " " + caseID +
                    " " + std::to_string(type));
  }
  void adjustMediaDevice(const room::operations::JRWebDeviceSetting& setting) override {
    // A missing device ID and an empty one give the same line; the copy in deviceSettings keeps
    // the difference.
    calls.push_back("adjustMediaDevice " + setting.deviceID.value_or(""));
    deviceSettings.push_back(setting);
  }
  room::operations::JRProblemReportTexts problemReportTexts(const std::optional<std::string>& detail) override {
    // Built from the detail alone and not recorded: detail "x" gives "Body: x", no detail gives
    // "Body: (none)".
    return {"Title", "Body: " + detail.value_or("(none)"), "Case"};
  }
  bool uploadDovaLogs(const std::string& email, const std::string& title, const std::string& body,
                      const std::string& caseID, int32_t type) override {
    calls.push_back("uploadDovaLogs " + email + " " + title + " " + body + " " + caseID + " " + std::to_string(type));
    return uploadSucceeds;
  }
  bool isDaemonConnectionVerified() const override { return daemonVerified; }
  bool isDaemonVerificationPending() const override { return daemonVerifying; }
  bool isDiskEncrypted() override { return diskEncrypted; }
  // The check answers at once on the thread that runs it, or once passwordCheckGate is ready when a
  // test holds it (a test that holds it makes it ready before the helper goes).
  std::function<bool()> machinePasswordCheck(const std::string& user, const Kit::CSensitiveString& password) override {
    // Recorded when the check is made, even if its function never runs, and without the password.
    calls.push_back("machinePasswordCheck " + user);
    // The comparison is done now and its result captured by value along with a copy of the gate.
    // The function therefore touches neither this host nor the caller's password, and can run
    // later on another thread. Without a gate the future is not valid, and waiting on it would be
    // undefined, hence the test before the wait.
    return [accepted = password.view() == acceptedPassword, gate = passwordCheckGate] {
      // Bounded, so that a check run on the caller's own thread ends the test's wait instead of hanging it.
      if (gate.valid()) gate.wait_for(std::chrono::seconds(30));
      // The wait's outcome is ignored, so after 30 seconds the answer is the same as if the gate
      // had opened.
      return accepted;
    };
  }
  std::string machineUserName() const override { return userName; }
  std::optional<std::string> applicationSupportFolder() override { return supportFolder; }
  bool enableAutoLoginByDaemon(const std::string& user, const Kit::CSensitiveString&,
                               const std::optional<std::string>& path) override {
    calls.push_back("enableAutoLoginByDaemon " + user);
    // Stored before the answer, so a refused request also leaves its path here.
    lastPasswordFilePath = path;
    return daemonTakesRequests;
  }
  bool disableAutoLoginByDaemon() override {
    calls.push_back("disableAutoLoginByDaemon");
    return daemonTakesRequests;
  }
  void restartJrByDaemon() override { calls.push_back("restartJrByDaemon"); }
  void setNeedRestartJR(bool need) override { calls.push_back("setNeedRestartJR " + std::to_string(need)); }
  void postFastRecovery() override { calls.push_back("postFastRecovery"); }
  // The process lives on, so a test also sees whatever the code does after asking to quit.
  void terminateApplication() override { calls.push_back("terminateApplication"); }
  void restartOSFromWeb() override { calls.push_back("restartOSFromWeb"); }
  void onOperationTimeUpdated(std::shared_ptr<JROperationTime> time) override {
    calls.push_back("onOperationTimeUpdated");
    // Only the latest object is kept, and a null one replaces the earlier one.
    operationTime = std::move(time);
  }
  void onWebOptionEnableJaapiChange(bool enable) override {
    calls.push_back("onWebOptionEnableJaapiChange " + std::to_string(enable));
  }
  void onWebOptionEnableSSHChange() override { calls.push_back("onWebOptionEnableSSHChange"); }
  void onWebOptionJaapiPasscodeChange() override { calls.push_back("onWebOptionJaapiPasscodeChange"); }
  void onDigitalSignageOptionUpdatedWithSettings(const std::optional<std::string>& v) override {
    // "(nil)" marks an absent value, while an empty string leaves nothing after the space, so a
    // test can tell clearing from absence.
    calls.push_back("signageSettings " + v.value_or("(nil)"));
  }
  void onDigitalSignageOptionUpdatedWithPlaylist(const std::optional<std::string>& v) override {
    calls.push_back("signagePlaylist " + v.value_or("(nil)"));
  }
  void onDigitalSignageOptionUpdatedWithSchedulelist(const std::optional<std::string>& v) override {
    calls.push_back("signageSchedules " + v.value_or("(nil)"));
  }
  void updateSecurityKey(const Kit::CSensitiveString& code, const Kit::CSensitiveString& chars) override {
    calls.push_back("updateSecurityKey " + code.copyText() + " " + chars.copyText());
  }
  void updateCustomHdmi() override { calls.push_back("updateCustomHdmi"); }
  void onDirectShareEncryptWebOptionChanged(bool encrypt) override {
    calls.push_back("onDirectShareEncryptWebOptionChanged " + std::to_string(encrypt));
  }
  void onPbxWebConfigurationUpdated(const std::shared_ptr<JRSIPConfiguration>& configuration) override {
    calls.push_back("onPbxWebConfigurationUpdated");
    // Shares the caller's object instead of copying it, so later changes to it show here too.
    sipConfiguration = configuration;
  }
  std::string roomAbbreviatedName() const override { return shortName; }
  void onUpdateRoomProfile(const platform::Value& profiles) override {
    calls.push_back("onUpdateRoomProfile");
    // Adds to the list, so profiles from earlier updates stay readable in order.
    roomProfiles.push_back(profiles);
  }
};

}  // namespace room::test
