#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/api/cec_api.h"
#include "engine/api/engine_records.h"
#include "engine/api/pt_app_api.h"
#include "engine/sim/scenario.h"
#include "engine/sim/sim_usage_log.h"
#include "platform/commonkit/log_share.h"
#include "platform/foundation/clock.h"

namespace Kit {
class IKitMessageQueueService;
class IKitMessageQueueClient;
}  // namespace Kit

namespace engine::sim {

class SimCalendar;
class SimMeetingHelper;
class SimMeetingItem;
class SimUserProfile;
class SimSettingHelper;
class SimBuddyHelper;
class SimFavoriteListMgr;
class SimFBAuthHelper;
class SimPartnerAuthorization;
class SimConference;
class SimWebService;
class SimDataSync;
class SimVideo;
class SimAudio;
class SimAudioDiagTest;
class SimRecording;
class SimSipCall;
class SimSignageDownloads;
class SimMessenger;
class SimCec;

// What the simulated engine did and holds, for tests and the host stand-in to look at.
struct SimRecord {
  // Rooms chosen in the room picker, by e-mail, "(cancel)" for a cancelled choice.
  std::vector<std::string> selectedRooms;
  // Sign-in.
  bool signedIn = false;
  bool signingIn = false;
  int32_t loginType = 100;
  Kit::CSensitiveString storedToken;  // the own account's token the engine keeps for automatic sign-in
  int32_t storedLoginType = 100;      // the sign-in type that token came from (98: the partner account)
  int32_t pairingQueries = 0;         // pairing-code queries the room sent
  int32_t signInAttempts = 0;
  std::string pairingCode;       // the code issued last, "" before any
  std::string pairingRequestId;  // its request id
  std::string language;
  // Meetings.
  uint32_t callStatus = 0;  // 0 idle, 1 connecting, 2 in a meeting
  int64_t activeMeetingNumber = 0;
  std::string lastJoinName;
  std::string lastScheduleTimeZone;
  std::vector<int64_t> editedWebinars;  // webinars the room asked the engine to edit
  // Meetings launched from the web (requestWebJoin) and the room's answers: number and join.
  std::vector<std::pair<int64_t, bool>> webJoinAnswers;
  // The room's answers to the proxy's credential prompts (requestProxyCredentials).
  struct ProxyAnswer {
    std::string host;
    int32_t port = 0;
    std::string userName;
    Kit::CSensitiveString password;
    bool cancel = false;
  };
  std::vector<ProxyAnswer> proxyAnswers;
  std::vector<std::pair<uint32_t, std::string>> dtmfSent;  // participant id and keys
  std::vector<std::string> callOuts;
  // Contacts invited into a running meeting: the meeting number and the contact's JID.
  std::vector<std::pair<int64_t, std::string>> meetingInvitations;
  // Calls to the room that it declined: the meeting number and the caller's messaging id, in order.
  std::vector<std::pair<int64_t, std::string>> declinedCalls;
  // Account requests.
  int32_t upgradeRequests = 0;
  int32_t accountInfoRequests = 0;
  // Reports to the web service.
  std::vector<MX_webservice::JRInfos> roomInfos;
  std::vector<MX_webservice::JRDeviceInfo_s> deviceInfos;
  int32_t privacyNoticeReports = 0;
  std::vector<MX_webservice::IMXWebServiceRoomAPI::DovaRoomAlertItem> alerts;
  std::vector<MX_webservice::RemoteControlResponse_s> remoteResponses;
  std::vector<std::string> reports;         // case ids
  std::vector<std::string> reportSubjects;  // the subject of each, as the service received it
  // The report volumes as the service keeps them (see SimEngine::reportArchiveFolder), in order.
  std::vector<std::string> reportFiles;
  std::vector<std::string> downloads;  // request ids in flight
  std::vector<std::string> uiCommands;
  // Addresses opened in the machine's default browser (without their query), in order.
  std::vector<std::string> browsedPages;
  // The settings dialog's commands with their texts, in order.
  std::vector<std::pair<int32_t, std::string>> settingDialogCommands;
  std::string controllerAddress;
  // The mails the room had the engine send, in order.
  struct Mail {
    std::string to;
    std::string toName;
    std::string subject;
    std::string content;
  };
  std::vector<Mail> mails;
};

// The simulated meeting engine: a state machine that moves only inside IdleProcess(), which the
// room pumps every 100 ms on its main thread, so every sink callback arrives there, as the room
// expects. It publishes its APIs on the message-queue service under the engine's module and class
// names (room application, conference, web service).
//
// It holds the room's account, its web settings and profile options, the meeting list and
// calendar, the call state, contacts and invitations, and (in parts of their own) the cameras and
// face counting, the audio diagnostic test, recordings and the SIP line, loaded from a scenario.
// What the room asks for happens: a sign-in by token, e-mail and password, SSO or pairing code
// completes after scenario.signInMs; a join makes the conference ready after scenario.joinMs;
// leaving ends it. The scenario's scripted events fire at their times after the engine first runs.
// docs/simulated-engine.md describes the behaviour and the scenario format.
class SimEngine : public IMXPTAppAPI, public IMXPTAppCECAPI, public IKitConfMgrAPI, public IDovaLocaleHelper {
 public:
  // The signage downloads' share of the log (see signageLog_): about 22 MB a day at the most.
  static constexpr uint64_t kSignageLogBurstBytes = 32 * 1024;
  static constexpr uint64_t kSignageLogBytesPerSecond = 256;
  explicit SimEngine(Scenario scenario = {});
  ~SimEngine() override;
  SimEngine(const SimEngine&) = delete;
  SimEngine& operator=(const SimEngine&) = delete;

  // Starts over with another scenario: state, lists and pending events are reset and the scenario's
  // relative times count from now on the process clock.
  void loadScenario(Scenario scenario);
  // The engine starts again as a new process would: what it keeps on disk (the stored sign-in token
  // and its kind) stays, everything else starts over with the same scenario.
  void restartProcess();

  void publish(Kit::IKitMessageQueueService& service);
  void unpublish(Kit::IKitMessageQueueService& service);

  const Scenario& scenario() const { return scenario_; }
  const SimRecord& record() const { return record_; }
  uint64_t idleTicks() const { return idleTicks_; }
  // The bytes of signage content that the ended downloads took in since the engine started: what the
  // room read, not what its sockets' buffers held when a download let go of its connection.
  uint64_t signageBytesTakenIn() const;
  IMXPTAppSink* sink() const { return sink_; }
  IKitDeviceUIAPI* deviceUISink() const { return deviceSink_; }
  // Events waiting for a later idle tick.
  size_t pendingEvents() const { return pending_.size(); }
  // The service's answers to the room's requests still on their way (a sign-in, a list, a calendar
  // operation): what the room is waiting for, which a look at its screens cannot see.
  size_t answersOnTheirWay() const;
  // The room account's calendar (docs/simulated-engine.md).
  SimCalendar& calendar() { return *calendar_; }
  const SimCalendar& calendar() const { return *calendar_; }
  // The usage events the room handed to the usage log.
  SimUsageLog& usageLog() { return usageLog_; }
  const SimUsageLog& usageLog() const { return usageLog_; }

  // --- The outside world ---
  // The web portal enters the room's pairing code: the room is signed in when it is the code issued
  // last. Returns whether the code was accepted.
  bool pairWithCode(const std::string& code);
  // The machine's default browser, as the simulated services answer the pages opened in it (the host
  // opens there what the room hands the system to open). Answers the address the page sends back to
  // the application when the person is done there (Google's sign-in returning with its answer to
  // kGoogleReturnURL), or nothing.
  std::optional<std::string> browse(const std::string& url);
  // The application's open-URL event (the browser returning to it), which the host hands the engine as
  // the host application does: Google's answer completes the Google authorisation (OnGoogleAuthReturn
  // from a later idle tick). False, logged, for an address the engine does not take.
  bool handleApplicationURL(const std::string& url);
  // Where Google's sign-in returns to the application, with "code=" or "error=" in its query.
  static constexpr const char* kGoogleReturnURL = "vedire://google-auth";
  // The meeting window leaves the meeting (or stops joining).
  void leaveMeeting();
  // The host's meeting window follows the conference: told the number of the meeting that became
  // ready, and 0 when the room left it or joining it failed (the conference is gone either way). One follower; an empty
  // function removes it.
  void setConferenceFollower(std::function<void(int64_t meetingNumber)> follower) {
    conferenceFollower_ = std::move(follower);
  }
  // While the follower hears that the conference closed: why the meeting service ended it (one of
  // the end reasons below), 0 when the room left by itself or the join failed.
  int32_t conferenceEndReason() const { return conferenceEndReason_; }
  // A meeting is launched from the web while the room runs: the engine asks the room to confirm
  // the join (the IPC event 7 with a meeting item it keeps until the room answers). False when the
  // meeting is not on the list.
  bool requestWebJoin(int64_t meetingNumber);
  // A meeting is started from the web while the room is not signed in (the IPC event 12). With a
  // meeting number the start waits for the room's sign-in: the room then finds it pending
  // (NeedDoWebStart) and launches it (LaunchCallForWebStart joins it, 0), or, with
  // launchNeedsUpdate, the service finds the room too old for the meeting at that launch
  // (kLaunchNeedsUpdate, nothing joined).
  void requestWebStart(std::optional<int64_t> meetingNumber = std::nullopt, bool launchNeedsUpdate = false);
  // The launch's answer when the room must update before it can join the meeting.
  static constexpr int32_t kLaunchNeedsUpdate = 8;
  // The service finds the room too old for the meeting a start or join link asks for: the room is
  // to update first (the IPC event 14).
  void requestWebStartUpdate();
  // A person presses the invite button of the meeting in progress: the room hears the conference's
  // invite request (the IPC event 0, with the meeting's id and number). False outside a meeting.
  bool requestConferenceInvite();
  // The web asks the room to sign in to claim the host of a meeting, with the sign-in kind (0
  // Facebook, 2 Google, 100 the account's own) as the IPC event 18's result.
  void requestClaimHost(int32_t loginType);
  // The engine asks the room to sign the last social sign-in (0 Facebook, 2 Google) out in the
  // browser as well (the app event 39).
  void requestBrowserLogout(int32_t loginType);
  // The network's proxy asks for credentials: the engine prompts the room.
  void requestProxyCredentials(const std::string& host, uint32_t port, const std::string& description);
  // A recording is ready for conversion: the engine hands the room its ";"-separated paths.
  void requestRecordingConversion(const std::string& paths, int64_t fileID);
  // The web portal changes settings: the engine reports updated user options.
  void changeWebSettings(const std::map<std::string, std::string>& settings);
  // The web portal changes the room's and the account's option words: the same report.
  void changeOptions(uint64_t roomOptions, uint64_t accountOptionsA, uint64_t accountOptionsB);
  // A scenario's contactChange: the service adds, removes, renames, updates a contact or changes its
  // picture, and tells the room's application.
  void changeContact(const ScenarioEvent& event);

  // --- Conference events (sim_conference_events.cpp) ---
  // The next join is accepted and connects, but fails where it would have become ready: the
  // conference reports the failure code with the error number and the maximum participant count,
  // and the call goes back to none.
  void failNextJoin(int32_t code, int32_t errorNumber = 0, int32_t maxParticipantCount = 0);
  // The end reasons of the conference when the meeting service ends the meeting for the room.
  static constexpr int32_t kConferenceRemovedByHost = 1;
  static constexpr int32_t kConferenceEndedByHost = 2;
  static constexpr int32_t kConferenceJoinBeforeHostTimeout = 3;  // the time to join before the host ran out
  static constexpr int32_t kConferenceFreeTimeout = 4;            // the free meeting time ran out
  // The meeting service ends the meeting in progress for the room with the reason. From the next idle
  // tick the conference reports the end (OnConfEnd) while the meeting is still there, then the call
  // ends as a leave does. A room the host removed fails with code 61 when it joins that meeting
  // again, until another scenario is loaded. False when no meeting is in progress.
  bool endMeetingForRoom(int32_t reason);
  // The meeting's host ends the meeting in progress, or removes the room from it.
  bool endMeetingByHost();
  bool removeRoomByHost();
  // A contact's instant message reaches the room (messaging event 4) while the messenger is
  // connected; false when it is not, the service then holding it for the next connection.
  bool receiveInstantMessage(const std::string& fromJid, const std::string& text);
  // The message reaches the messenger's chat with the contact and the room (messaging event 4), with
  // the offline state 1 when the service held it while the messenger was offline.
  void deliverInstantMessage(const std::string& fromJid, const std::string& text, bool heldWhileOffline);
  // The messenger's sign-in step (messaging event 18 connecting, 19 authenticating, 20 negotiating)
  // reaches the room.
  void reportMessengerSignInStep(int32_t step);
  // The account's chat sign-in succeeded (application event 8, result 0).
  void reportMessengerSignedIn();
  // The messenger loaded the account's roster (application event 10).
  void reportRosterReady();
  // The web portal's data items, which the room reads and subscribes to through the web service.
  SimDataSync& dataSync();

  // The engine's media, recording and SIP parts, for tests and the host stand-in to drive and read.
  SimConference& conference() { return *conference_; }
  SimVideo& video() { return *video_; }
  SimAudio& audio() { return *audio_; }
  SimAudioDiagTest& audioDiagTest() { return *audioDiagTest_; }
  SimRecording& recording() { return *recording_; }
  SimSipCall& sip() { return *sip_; }
  SimMessenger& messenger() { return *messenger_; }
  SimCec& cec() { return *cec_; }

  // Runs call from inside the first idle tick at least afterMs from now, whether or not the room
  // has set its application sink: for the engine's parts that report through sinks of their own.
  void runLater(int64_t afterMs, std::function<void()> call);
  // Whoever owns the process clock hears a scenario's "systemSleep" event: the computer slept that
  // long, so its uptime and wall clock move on (null: nobody).
  void setSystemSleepFollower(std::function<void(platform::Duration)> follower) {
    systemSleepFollower_ = std::move(follower);
  }
  // Whoever owns the process clock hears a scenario's "timePasses" event: that much time passed at
  // once, so every clock moves on and the timers due on the way ring (null: nobody).
  void setTimePassesFollower(std::function<void(platform::Duration)> follower) {
    timePassesFollower_ = std::move(follower);
  }
  // Whoever owns the displays hears a scenario's "displayAdded" and "displayRemoved" events (null:
  // nobody): the size of a display plugged in, or the number of one unplugged; and its "displayMoved",
  // "displayMode" and "displayMain" events (type), a display that a person rearranges: moved beside
  // another (toLeftOf or toRightOf), given a new resolution (size), or made the main display.
  struct DisplayPlug {
    bool added = false;
    std::string size;
    int32_t number = 0;
    std::string type;
    int32_t toLeftOf = 0;
    int32_t toRightOf = 0;
  };
  void setDisplayPlugFollower(std::function<void(const DisplayPlug&)> follower) {
    displayPlugFollower_ = std::move(follower);
  }
  // Whoever plays the outside host application hears a scenario's "hostNotice", "shareReceiver" and
  // "sharingCode" events (null: nobody): what a person at the host's windows or its screen-share
  // receiver, or the system, did, with its value and text, and the room's new sharing code.
  void setHostNoticeFollower(std::function<void(const ScenarioEvent&)> follower) {
    hostNoticeFollower_ = std::move(follower);
  }
  // The host application's own calls of the room module (null: nobody): a scenario's
  // "hostBusMessage" (a message the host delivers to the module's bus client) and "hostUiCall" (a
  // call of the module's UI provider).
  void setHostModuleFollower(std::function<void(const ScenarioEvent&)> follower) {
    hostModuleFollower_ = std::move(follower);
  }
  // Whoever stands in for the machine's USB HID devices hears a scenario's "hidPlugged", "hidInput"
  // and "hidUnplugged" (a person plugging a device in, pressing its buttons, pulling it out).
  void setHidFollower(std::function<void(const ScenarioEvent&)> follower) { hidFollower_ = std::move(follower); }
  // Whoever plays the machine's desktop hears a scenario's "personIdle", "personBack", "networkDown"
  // and "networkUp" events (null: nobody): the desktop's screen saver and the machine's network are
  // not the engine's.
  // A scenario whose machine starts without a way out to the internet (network.offlineAtStart) has it
  // played as a "networkDown" as soon as both the scenario and the follower are there, before the room
  // starts.
  void setDesktopFollower(std::function<void(const ScenarioEvent&)> follower);
  // Whoever stands in for a person at the room's displays hears a scenario's "pointer" and "keys"
  // events (null: nobody): the window system is not the engine's.
  void setPersonInputFollower(std::function<void(const ScenarioEvent&)> follower) {
    personInputFollower_ = std::move(follower);
  }
  // The conference's window hears that a phone the room called out to joined the meeting, with the
  // number called, at the moment the room hears it (null: nobody).
  void setCallOutFollower(std::function<void(const std::string& number)> follower) {
    callOutFollower_ = std::move(follower);
  }
  // The conference's window hears a webinar change the room's role (the application event 24, with
  // its result: 1 promoted to panelist, 2 made an attendee, 0 the change is done) at the moment the
  // room hears it (null: nobody): the conference rejoins the webinar in the new role meanwhile.
  void setWebinarRoleFollower(std::function<void(int32_t result)> follower) {
    webinarRoleFollower_ = std::move(follower);
  }

  // --- IMXPTAppAPI ---
  void SetSink(IMXPTAppSink* sink) override { sink_ = sink; }
  IDovaLocaleHelper* GetLocaleHelper() override { return this; }
  IDovaMessenger* GetDovaMessenger() override;
  IMXPTMeetingHelper* GetMeetingHelper() override;
  IMVXPTBuddyHelper* GetBuddyHelper() override;
  IMXPTSettingHelper* GetSettingHelper() override;
  IMVXPTFavoriteListMgr* GetFavoriteMgr() override;
  IFBAuthHelper* GetFBAuthHelper() override;
  IMVXPTUserProfile* GetUserProfile() override;
  ISIPCallAPI* GetSIPCallAPI() override;
  IDovaCECAPI* GetCECAPI() override;

  void IdleProcess() override;
  int32_t ShowSettingDialog(int32_t, int32_t, int32_t) override { return 0; }
  int32_t NavWebWithDefaultBrowser(int32_t kind, const Kit::CString& url) override;
  Kit::CString GetURLByType(int32_t kind) override;
  bool NeedDoWebStart() override;
  int32_t LaunchCallForWebStart() override;
  bool IsLaunchedByWeb() override { return false; }
  Kit::CString GetVersionString() override { return scenario_.version; }
  Kit::CString GetLatestVersionString() override { return scenario_.latestVersion; }
  Kit::CString GetLatestVersionReleaseNote() override;
  bool CheckForUpdates(int32_t& state, int32_t, int32_t) override;
  bool SendFeedback(const Kit::CString& text, bool, const std::map<Kit::CString, Kit::CString>&) override;
  void OnLocalShareStart() override { localSharing_ = true; }
  void OnLocalShareStop() override { localSharing_ = false; }
  void NotifyLocalShareStatus(bool sharing) override { localSharing_ = sharing; }
  // Whether the room says content from a device in the room is being shared to it.
  bool isLocalSharing() const { return localSharing_; }
  void SetSystemLanguage(const Kit::CString& language) override { record_.language = language; }
  bool HasDovaIM() override { return record_.signedIn && scenario_.messenger.available; }
  // The engine answers invitations by itself while the signed-in account's automatic-answer option
  // (bit 15 of its options A) is on.
  bool IsAutoResponseOn() override { return record_.signedIn && ((scenario_.accountOptionsA >> 15) & 1) != 0; }
  int32_t IsInMeeting(int32_t) override { return record_.callStatus == 2 ? 1 : 0; }
  // The account's phone options, as the signed-in room's phone settings say: the scenario's `sip`
  // registrar (a phone integration) or its cloud line, until a scripted `portalPhoneSettings` event
  // brings others.
  bool IsSipPhoneEnabled() override;
  bool IsCloudPBXEnabled() override;
  int32_t QueryPhoneIntegration() override;

  int32_t LoginWithLocalToken() override;
  int32_t LoginWithToken(const Kit::CSensitiveString& token, const Kit::CString& roomEmail, int32_t loginType) override;
  int32_t LoginWithEmail(const Kit::CString& email, const Kit::CSensitiveString& password, bool remember) override;
  int32_t LoginFacebookWithLocalToken(int32_t, int32_t) override;
  int32_t LoginFacebookWithUserIDAndToken(const std::string&, const Kit::CSensitiveString&, int32_t, int32_t) override;
  int32_t LoginWithSSOToken(const Kit::CSensitiveString& token) override;
  int32_t LoginSSOWithLocalToken() override;
  Kit::CString GetSSOURL(int32_t) override { return ssoUrl_; }
  void SetSSOURL(const Kit::CString& url, int32_t) override { ssoUrl_ = url; }
  int32_t RetryLogin() override;
  bool Logout(int32_t option, int32_t reason) override;
  void GetSavedLoginInfo(Kit::CSensitiveString& password, Kit::CString& userName) override;
  void UserInputUsernamePasswordForProxy(const Kit::CString& host, int32_t port, const Kit::CString& userName,
                                         const Kit::CSensitiveString& password, bool cancel) override;
  int32_t LoginGoogleWithLocalToken(int32_t, int32_t) override;
  int32_t LoginGoogleWithAuthCode(const std::string& code, bool) override;
  int32_t LoginGoogleWithTokenInfo(const GoogleTokenInfo_s& info, int32_t) override;
  Kit::CString GetGoogleAppID() override { return "sim-google-app"; }
  Kit::CSensitiveString GetGoogleAppSecret() override { return Kit::CSensitiveString("sim-google-secret"); }
  Kit::CSensitiveString GetGoogleRefreshToken() override;
  int32_t GetPTLoginType() override { return record_.loginType; }
  // Wanted while a token is kept for it, or, when the scenario lost that token, until the room has
  // signed in another way.
  bool NeedDoAutoLogin() override {
    return scenario_.autoLogin && (!record_.storedToken.empty() || (scenario_.autoLoginTokenLost && !record_.signedIn));
  }
  bool IsAuthenticating() override { return record_.signingIn; }
  // A signed-in room stays signed in through an outage but cannot reach the web service meanwhile.
  bool CanAccessDovaWebservice() override { return record_.signedIn && !inOutage(); }
  bool PingWeb() override;
  Kit::CString GetDovaDomain(int32_t) override { return scenario_.domain; }
  Kit::CString GetJRDeviceId() override { return scenario_.deviceId; }
  int32_t IsPaidUser(int32_t) override { return record_.signedIn && scenario_.paidAccount ? 1 : 0; }
  bool UpgradeToPaidUser() override;
  void RetrieveAccountInfo() override;
  int32_t GetAlternativeHostCount() override;
  bool GetAlternativeHostAt(int32_t index, AlternativeHost_s& host) override;
  bool GetProxyCredentials(const Kit::CString& url, Kit::CString& userName, Kit::CSensitiveString& password) override;
  bool GetH323Password(Kit::CSensitiveString& password) override;

  int32_t QueryPairingCode(const Kit::CString& address, int32_t port, const MX_webservice::JRDeviceInfo_s& device,
                           Kit::CString& requestId) override;
  bool UpdateViroDizazareServerInfo(const Kit::CString& address, int32_t port) override;
  bool SelectRoom4ViroDizazare(const Kit::CString& roomEmail, bool cancel) override;

  bool UpdateRoomInfos(const MX_webservice::JRInfos& infos) override;
  void SendDeviceInfo(int32_t kind, const MX_webservice::JRDeviceInfo_s& info) override;
  bool NotifyWebPrivacyAccepted() override;
  // The result the portal gives to the next privacy-notice reports (0: recorded).
  void setPrivacyNoticeResult(int32_t result) { privacyNoticeResult_ = result; }
  bool SendEmail(const Kit::CString& to, const Kit::CString&, const Kit::CString&, const Kit::CString&,
                 const std::vector<Kit::CString>&, Kit::CString& out) override;
  // Keeps every attachment (a problem report's archive volume) as the service receives it, in
  // <reportArchiveFolder()>/<request id>/ under its own name, privately and only the newest ten
  // reports (SimReportStore); a report whose attachment cannot be read is refused.
  bool SendReport(const MX_webservice::IMXWebServiceLogAPI::IssueDetails_s& details, Kit::CString& requestId) override;
  // Where the received reports are kept: "<root>/sim-service/reports" below the room's root (the
  // process's path resolver), else ~/.local/state/zeduzad-rooms/sim-service/reports.
  static std::string reportArchiveFolder();
  void SendRemoteControlResponse(const MX_webservice::RemoteControlResponse_s& response) override;
  bool DownloadFromFileServer(Kit::CString& requestId,
                              const MX_webservice::FS_DownloadFromFileServerParams_s& params) override;
  void CancelDownloadFromFileServer(const Kit::CString& requestId) override;
  void GetDigitalSignageJak(Kit::CSensitiveString& jak) override;
  void GetWebJRSettings(const Kit::CString& keys) override;
  void PeekWebServerVersion() override {}

  IMXMeetingItem* GetActiveMeetingItem() override;
  bool GetEmailInvitationBody(const Kit::CString& meetingId, Kit::CString& body) override;
  bool GetEmailInvitationTitle(const Kit::CString& meetingId, Kit::CString& title) override;
  bool GetJoinURL(const Kit::CString& meetingId, Kit::CString& url) override;
  bool NavigateVendorURL(const Kit::CString& url, int32_t) override { return !url.empty(); }
  bool InviteCallOutUser(const Kit::CString& phoneNumber, const Kit::CString& name, int32_t, bool) override;
  bool CancelCallOut() override;

  // IMXPTAppCallAPI
  bool JoinMeetingByNumber(int32_t& error, const Kit::CString& userName, int64_t meetingNumber,
                           const Kit::CString& password, int32_t, int32_t) override;
  bool JoinMeeting(int32_t& error, const JoinMeetingParams_s& params) override;
  bool JoinTestMeeting(int32_t& error, const JoinMeetingParams_s& params,
                       const MX_webservice::JRTestJoinParams_s& test) override;
  void WebJoinConfirm(IMXMeetingItem* item, bool join, int32_t) override;
  uint32_t GetCallStatus() override { return record_.callStatus; }
  bool ProbeUserStatus(const Kit::CString& jid) override;
  int32_t GetActiveCallId(Kit::CString& callId) override;
  int64_t GetActiveMeetingNo() override { return record_.activeMeetingNumber; }
  Kit::CString GetCurrentMeetingID() override;
  bool HasPrescheduleMeeting() override;
  Kit::CString GetJoinMeetingURL(int64_t meetingNumber) override;
  Kit::CString GetMeetingInvitationURL(int64_t meetingNumber) override;
  bool ActivateConferenceWindow(const Kit::CString&, const Kit::CString&) override { return record_.callStatus != 0; }
  bool GetTeleConfInfo(Kit::CString& callInNumber, Kit::CString& h323Gateway, int32_t& phoneId, int64_t& accessCode,
                       Kit::CString& tollFreeNumber) override;
  int32_t InviteBuddyByJID(const Kit::CString& jid, const Kit::CString&, int32_t kind) override;
  int32_t InviteBuddy(IMVXBuddyItem* buddy, const Kit::CString&, int32_t kind) override;
  int32_t InviteBuddyToScreenShare(IMVXBuddyItem* buddy, const Kit::CString&) override;
  int32_t AcceptVideoCall(const InvitationItem& item, const Kit::CString&, int32_t) override;
  int32_t DeclineVideoCall(const InvitationItem& item, const Kit::CString&) override;
  int32_t HangupVideoCall(const InvitationItem& item, const Kit::CString&) override;
  int32_t AcceptScreenShare(const InvitationItem& item, const Kit::CString&) override;
  int32_t DeclineScreenShare(const InvitationItem& item, const Kit::CString&) override;
  int32_t HangupScreenShare(const InvitationItem& item, const Kit::CString&) override;
  int32_t JoinGroupCall(const InvitationItem& item) override;
  int32_t StartGroupCallByJIDs(const std::vector<Kit::CString>& jids, const std::vector<Kit::CString>& emails,
                               const Kit::CString&, int32_t, int32_t kind) override;
  int32_t StartGroupCall(const std::vector<IMVXBuddyItem*>& buddies, const std::vector<Kit::CString>& emails,
                         const Kit::CString&, int32_t kind) override;
  int32_t InviteBuddiesToConfByJIDs(const std::vector<Kit::CString>& jids, const std::vector<Kit::CString>& emails,
                                    const Kit::CString& meetingId, int64_t meetingNumber, const Kit::CString&,
                                    const Kit::CString&) override;
  int32_t InviteBuddiesToConf(const std::vector<IMVXBuddyItem*>& buddies, const std::vector<Kit::CString>& emails,
                              const Kit::CString& meetingId, int64_t meetingNumber, const Kit::CString&,
                              const Kit::CString&) override;
  bool StartMeeting(int64_t meetingNumber) override;
  void StartScheduleConfirm(int64_t meetingNumber, bool join) override;

  // IMXPTAppAlertAPI
  void LogAlertStatus(int32_t key, int32_t value, int32_t appType, const Kit::CString& deviceId) override;
  void LogAlertStatusText(int32_t key, const Kit::CString& value, int32_t appType,
                          const Kit::CString& deviceId) override;
  void BatchReportAlerts(const std::vector<MX_webservice::IMXWebServiceRoomAPI::DovaRoomAlertItem>& items) override;

  // IMXPTAppZeduzadAPI
  int32_t LoginZeduzadWithLocalToken(int32_t) override;
  int32_t LoginZeduzad(const tagZeduzadLoginParam& param) override;
  int32_t LoginZeduzadWithAuthCode(const Kit::CString& code, const Kit::CString& countryCode) override;
  int32_t GetZeduzadSavedLoginInfo(tagZeduzadLoginParam& param) override;
  void SetZeduzadCountryCode(const Kit::CString& code) override { zeduzadCountry_ = code; }
  void RequestZeduzadCountryInfo(int32_t) override;
  const std::vector<ZeduzadCountryInfo_s>* GetZeduzadCountryInfo() override;
  void GetZeduzadLastLoginError(int32_t& code, Kit::CString& errorCode) override;

  // IMXPTAppUICommandLog
  void LogIconTray(int32_t code, const Kit::CString&) override { logUICommand("iconTray", code); }
  void LogSettingDlg(int32_t code, const Kit::CString& text) override;
  void LogStartGroupVideo(int32_t code, uint32_t, uint32_t) override { logUICommand("startGroupVideo", code); }
  void LogBuddyList(int32_t code, const Kit::CString&) override { logUICommand("buddyList", code); }
  void LogChatWindow(int32_t code, const Kit::CString&) override { logUICommand("chatWindow", code); }
  void LogMainWindow(int32_t code, const Kit::CString&) override { logUICommand("MainWindow", code); }
  void LogBubbleWindow(int32_t code, const Kit::CString&) override { logUICommand("bubbleWindow", code); }
  void LogLoginWindow(int32_t code, const Kit::CString&) override { logUICommand("loginWindow", code); }
  void LogInviteBuddyWindow(int32_t code, const Kit::CString&) override { logUICommand("inviteBuddyWindow", code); }
  void LogCallingWindow(int32_t code, const Kit::CString&) override { logUICommand("CallingWindow", code); }
  void LogMonitorCommand(const Kit::CString& action, const Kit::CString&, const Kit::CString&,
                         const Kit::CString&) override {
    record_.uiCommands.push_back("monitor:" + action);
  }

  // IMXPTAppUsageLog
  bool LogUsageTracking(const Kit::CString& location, const Kit::CString& event, const Kit::CString& subEvent,
                        const std::map<int32_t, Kit::CString>& tags) override {
    return usageLog_.LogUsageTracking(location, event, subEvent, tags);
  }

  // --- IKitConfMgrAPI ---
  void SetDeviceUISink(IKitDeviceUIAPI* sink) override { deviceSink_ = sink; }
  IKitAudioAPI* GetAudioAPI() override;
  IKitVideoAPI* GetVideoAPI() override;
  IKitRecordAPI* GetRecordAPI() override;
  IKitCaptureCardAPI* GetCaptureCardAPI() override;
  IKitConfContext* GetConfContext() override;
  IKitConfStatus* GetConfStatus() override;
  IKitUser* GetUserByID(uint32_t userId) override;
  bool CanUnmuteMyVideo() override;
  void SetSilentModeCapability(bool supported) override;
  bool IsDualMonitorBlocked() override;
  IKitUser* GetMySelf() override;
  bool ClaimHost(const Kit::CSensitiveString& hostKey) override;
  bool EnableWaitingRoomOnEntry(bool enable) override;
  bool HandleConfCmd(int32_t command, uint32_t nodeId) override;

  // --- IDovaLocaleHelper ---
  void SetLocale(DovaLocale locale) override { locale_ = locale; }
  DovaLocale GetLocale() const override { return locale_; }

 private:
  friend class SimCalendar;
  friend class SimMeetingHelper;
  friend class SimUserProfile;
  friend class SimFavoriteListMgr;
  friend class SimBuddyHelper;
  friend class SimConference;
  class ModuleClient;
  using Delivery = std::function<void(IMXPTAppSink&)>;
  struct Pending {
    platform::Duration due;
    uint64_t sequence;
    Delivery deliver;            // a callback into the room's application sink, or
    std::function<void()> call;  // the work of a part with sinks of its own (runLater)
    // The log account of the work that asked for it: the answer's lines, and what they set off in the
    // room, are charged to the same peer (see logging::LogAccount).
    std::shared_ptr<logging::LogAccount> account;
    bool answer = false;  // the service's answer to a request of the room (answersOnTheirWay)
  };

  // Queues a callback for the first idle tick at least afterMs from now.
  void schedule(int64_t afterMs, Delivery deliver);
  // As schedule, for the service's answer to a request the room made.
  void answer(int64_t afterMs, Delivery deliver);
  void runScriptedEvents(platform::Duration sinceStart);
  void applyScriptedEvent(const ScenarioEvent& event);

  // Sign-in: the request is accepted at once; its outcome arrives after scenario.signInMs.
  int32_t beginSignIn(int32_t loginType, bool credentialsOk, int32_t failure, bool rememberToken);
  // The partner's last sign-in error: its kind (0 none) and code ("" for the kind's own).
  void setPartnerError(int32_t kind, std::optional<std::string> code = std::nullopt);
  // Signs the room out, reporting result with the sign-out (application event 1): 0 for a sign-out
  // the room asked for, 1 for one the service made by itself.
  bool signOut(int32_t result);
  // Joining: connecting at once, in the meeting after scenario.joinMs.
  bool beginJoin(int32_t& error, int64_t meetingNumber, const Kit::CString& userName, const Kit::CString& password);
  int64_t meetingNumberForLink(const Kit::CString& link) const;
  // A conference failure waiting for the join of the meeting (scripted, or the room was removed from
  // it); it is taken by that join.
  struct JoinFailure {
    int32_t code = 0;
    int32_t errorNumber = 0;
    int32_t maxParticipantCount = 0;
  };
  std::optional<JoinFailure> takeJoinFailure(int64_t meetingNumber);
  // The join that became a failure: the conference reports it and the call goes back to none.
  void failJoin(const JoinFailure& failure);
  // The reason the meeting service ends the meeting with while the room still joins it, if it does.
  std::optional<int32_t> endWhileJoiningFor(int64_t meetingNumber) const;
  // The join the meeting service ended before it was ready: the conference reports the end, then
  // closes as a leave does.
  void endJoin(int64_t meetingNumber, int32_t reason);
  // Which check-in release mail a mail's body is, with its counts; empty for another mail.
  static std::string releaseMailBody(const std::string& content);
  void logUICommand(const char* window, int32_t code);
  // The web's answer to the room's controller endpoint: where it sees the machine, on that port.
  void answerControllerEndpoint(int32_t port);

  Scenario scenario_;
  int32_t privacyNoticeResult_ = 0;
  SimRecord record_;
  uint64_t idleTicks_ = 0;
  bool started_ = false;
  bool addressReported_ = false;
  // Access tokens handed out for Google sign-ins the engine exchanged (each a fresh one).
  uint64_t googleAccessTokens_ = 0;
  size_t nextSignInFailure_ = 0;  // the scenario's next scripted sign-in failure
  bool automaticSignIn_ = false;  // while the engine's own automatic sign-in starts
  // The port of the controller endpoint the signed-in room reported (UpdateViroDizazareServerInfo):
  // the web answers again with the endpoint at the machine's new address when that changes.
  std::optional<int32_t> controllerPort_;
  // Whether the scenario's web service is unreachable now.
  bool inOutage() const;
  // A sign-in with the stored token that an outage made fail: the engine's automatic sign-in tries it
  // again by itself as soon as the service answers once more.
  int32_t beginStoredTokenSignIn(int32_t failure);
  void retryAutomaticSignInAfterOutage();
  bool retryAfterOutage_ = false;
  bool retryWhileSignedIn_ = false;  // the failed sign-in signed a standing session in again
  platform::Duration startedAt_{};
  size_t nextScripted_ = 0;
  std::vector<ScenarioEvent> scripted_;  // sorted by time
  std::vector<Pending> pending_;
  uint64_t sequence_ = 0;
  uint64_t joinGeneration_ = 0;
  uint64_t signInGeneration_ = 0;
  int64_t joinedAt_ = 0;
  platform::Duration readyAt_{};  // when the meeting in progress became ready
  std::function<void(int64_t)> conferenceFollower_;
  std::function<void(platform::Duration)> systemSleepFollower_;
  std::function<void(platform::Duration)> timePassesFollower_;
  std::function<void(const DisplayPlug&)> displayPlugFollower_;
  std::function<void(const ScenarioEvent&)> hostNoticeFollower_;
  std::function<void(const ScenarioEvent&)> hostModuleFollower_;
  std::function<void(const ScenarioEvent&)> hidFollower_;
  std::function<void(const ScenarioEvent&)> personInputFollower_;
  std::function<void(const ScenarioEvent&)> desktopFollower_;
  std::function<void(const std::string&)> callOutFollower_;
  std::function<void(int32_t)> webinarRoleFollower_;
  uint64_t counter_ = 0;  // request ids
  std::string pairingToken_;
  bool pairingIssued_ = false;
  // How many pairing-code answers went without their token (of pairing.answersWithoutToken).
  uint32_t tokenlessPairingAnswers_ = 0;
  // Plays the scenario's machine without a way out to the internet once per scenario loaded.
  void playStartingNetwork();
  bool startingNetworkPlayed_ = false;
  bool restartingProcess_ = false;
  Kit::CString ssoUrl_;
  Kit::CString zeduzadCountry_ = "US";
  int32_t zeduzadLastError_ = 0;
  // Unset: the code that goes with the kind ("ZE" and 1000 + kind); a given code, even an empty one.
  std::optional<std::string> zeduzadLastErrorCode_;
  // The rooms the service offered last (a roomList event), with its answer to each choice.
  std::vector<ScenarioEvent::Room> offeredRooms_;
  std::vector<ZeduzadCountryInfo_s> zeduzadCountries_;
  // The partner account a remembered sign-in with credentials kept beside the stored token (its kind
  // and number or address, never the password), and the one of the sign-in under way.
  std::optional<tagZeduzadLoginParam> savedPartner_;
  std::optional<tagZeduzadLoginParam> pendingPartner_;
  bool localSharing_ = false;
  std::set<uint64_t> activeCallOuts_;         // phone call-outs still ringing or answered
  std::set<uint64_t> cancelFailingCallOuts_;  // of those, the ones whose cancel the service fails
  uint64_t nextCallOut_ = 0;
  std::vector<InvitationItem> invitations_;
  std::unique_ptr<SimMeetingItem> activeItem_;
  // Copies of the meetings launched from the web, kept until the room answers for them.
  std::vector<std::unique_ptr<SimMeetingItem>> webJoinItems_;
  std::optional<int64_t> webStartMeeting_;  // a meeting started from the web, launched after sign-in
  bool webStartNeedsUpdate_ = false;        // and the service finds the room too old for it then
  std::optional<JoinFailure> nextJoinFailure_;
  std::set<int64_t> removedFrom_;  // meetings the host removed the room from
  int32_t conferenceEndReason_ = 0;
  std::string savedUserName_;
  Kit::CSensitiveString savedPassword_;
  SimUsageLog usageLog_;
  // The phone options of the portal's last phone settings; none: the scenario's.
  struct PhoneOptions {
    bool sipPhone = false;
    bool cloudPbx = false;
  };
  std::optional<PhoneOptions> portalPhone_;

  IMXPTAppSink* sink_ = nullptr;
  IKitDeviceUIAPI* deviceSink_ = nullptr;
  DovaLocale locale_ = DovaLocale_Default;
  std::unique_ptr<SimCalendar> calendar_;
  // The partner's web authorisation (single sign-on, Google), answering the room's web view.
  std::unique_ptr<SimPartnerAuthorization> partnerAuthorization_;
  std::unique_ptr<SimMeetingHelper> meetingHelper_;
  std::unique_ptr<SimUserProfile> userProfile_;
  std::unique_ptr<SimSettingHelper> settingHelper_;
  std::unique_ptr<SimBuddyHelper> buddyHelper_;
  std::unique_ptr<SimFavoriteListMgr> favoriteMgr_;
  std::unique_ptr<SimFBAuthHelper> fbAuthHelper_;
  std::unique_ptr<SimConference> conference_;
  std::unique_ptr<SimWebService> webService_;
  std::unique_ptr<SimVideo> video_;
  std::unique_ptr<SimAudio> audio_;
  std::unique_ptr<SimAudioDiagTest> audioDiagTest_;
  std::unique_ptr<SimRecording> recording_;
  std::unique_ptr<SimSipCall> sip_;
  std::unique_ptr<SimMessenger> messenger_;
  std::unique_ptr<SimCec> cec_;
  std::unique_ptr<ModuleClient> ptAppClient_;
  std::unique_ptr<ModuleClient> confAppClient_;
  std::unique_ptr<ModuleClient> webServiceClient_;
  // The share of the log the signage downloads' lines are written against: a list of thousands of
  // items refused for the hour's bytes writes a line or two an item, which must not push the rest of
  // the log out. Lines left out are counted and said once the share has room again.
  logging::LogShare signageLog_{std::make_shared<logging::LogAccount>(kSignageLogBurstBytes, kSignageLogBytesPerSecond),
                                "[SimEngine] ", "lines of the signage downloads", ": their share of the log was spent"};
  std::shared_ptr<logging::LogAccount> signageLogShare();
  // Last: its workers report into the engine, so it goes first.
  std::unique_ptr<SimSignageDownloads> signageDownloads_;
};

}  // namespace engine::sim
