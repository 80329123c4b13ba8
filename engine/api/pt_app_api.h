#pragma once

// The engine's room-application API as the room calls it. The object published as
// "voduzo.class.IMXPTAppAPI" combines several interfaces: the main interface (sign-in, account,
// room setup, reports, application services), the call interface (joins, invitations, group calls,
// the current call and meeting), the alert interface (room health alerts), the partner-account
// interface (sign-in with the Zeduzad partner account), the UI-command log and the usage log
// (usage_log_api.h). It hands out further
// helper objects (meeting helper, buddy helper, settings, favourites, web sign-in, user profile,
// locale, messenger, SIP calls).
//
// Texts cross as Kit::CString (UTF-8); passwords, tokens and keys as Kit::CSensitiveString; lists
// as std::vector; records as the plain structs of engine_records.h, passed by reference. Integer
// results are the engine's codes: for most requests 0 means the request was accepted and its
// outcome arrives later as a sink callback.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/api/conf_api.h"
#include "engine/api/engine_records.h"
#include "engine/api/engine_types.h"
#include "engine/api/usage_log_api.h"
#include "platform/commonkit/cstring.h"
#include "platform/commonkit/sensitive_string.h"

class IMXPTAppSink;
class IMXPTMeetingHelper;
class IMXMeetingItem;
class IMVXPTBuddyHelper;
class IMVXBuddyItem;
class IMXPTSettingHelper;
class IMVXPTFavoriteListMgr;
class IFBAuthHelper;
class IMVXPTUserProfile;
class ISIPCallAPI;
class IDovaMessenger;

// The engine's locale setting.
class IDovaLocaleHelper {
 public:
  virtual ~IDovaLocaleHelper() = default;
  virtual void SetLocale(DovaLocale locale) = 0;
  virtual DovaLocale GetLocale() const = 0;
};

// Joins, invitations, group calls, the current call and meeting.
class IMXPTAppCallAPI {
 public:
  virtual ~IMXPTAppCallAPI() = default;

  virtual bool JoinMeetingByNumber(int32_t& error, const Kit::CString& userName, int64_t meetingNumber,
                                   const Kit::CString& password, int32_t reserved1, int32_t reserved2) = 0;
  virtual bool JoinMeeting(int32_t& error, const JoinMeetingParams_s& params) = 0;
  virtual bool JoinTestMeeting(int32_t& error, const JoinMeetingParams_s& params,
                               const MX_webservice::JRTestJoinParams_s& test) = 0;
  // Confirms or refuses a join that came from the web.
  virtual void WebJoinConfirm(IMXMeetingItem* item, bool join, int32_t reserved) = 0;
  // 0 idle, 1 connecting, 2 in a meeting.
  virtual uint32_t GetCallStatus() = 0;
  virtual bool ProbeUserStatus(const Kit::CString& jid) = 0;
  virtual int32_t GetActiveCallId(Kit::CString& callId) = 0;
  virtual int64_t GetActiveMeetingNo() = 0;
  virtual Kit::CString GetCurrentMeetingID() = 0;
  virtual bool HasPrescheduleMeeting() = 0;
  virtual Kit::CString GetJoinMeetingURL(int64_t meetingNumber) = 0;
  virtual Kit::CString GetMeetingInvitationURL(int64_t meetingNumber) = 0;
  virtual bool ActivateConferenceWindow(const Kit::CString& a, const Kit::CString& reason) = 0;
  // The telephone details of the meeting in progress: its call-in number, the H.323 gateway, the
  // phone id, the access code and the toll-free number (empty when it has none). False, with nothing
  // written, outside a meeting.
  virtual bool GetTeleConfInfo(Kit::CString& callInNumber, Kit::CString& h323Gateway, int32_t& phoneId,
                               int64_t& accessCode, Kit::CString& tollFreeNumber) = 0;

  // Messenger calls. kind: 1 video, 2 screen share, 3 group video, 4 group share, 6 group audio.
  virtual int32_t InviteBuddyByJID(const Kit::CString& jid, const Kit::CString& messageTemplate, int32_t kind) = 0;
  virtual int32_t InviteBuddy(IMVXBuddyItem* buddy, const Kit::CString& messageTemplate, int32_t kind) = 0;
  virtual int32_t InviteBuddyToScreenShare(IMVXBuddyItem* buddy, const Kit::CString& messageTemplate) = 0;
  virtual int32_t AcceptVideoCall(const InvitationItem& item, const Kit::CString& messageTemplate,
                                  int32_t reserved) = 0;
  virtual int32_t DeclineVideoCall(const InvitationItem& item, const Kit::CString& messageTemplate) = 0;
  virtual int32_t HangupVideoCall(const InvitationItem& item, const Kit::CString& messageTemplate) = 0;
  virtual int32_t AcceptScreenShare(const InvitationItem& item, const Kit::CString& messageTemplate) = 0;
  virtual int32_t DeclineScreenShare(const InvitationItem& item, const Kit::CString& messageTemplate) = 0;
  virtual int32_t HangupScreenShare(const InvitationItem& item, const Kit::CString& messageTemplate) = 0;
  virtual int32_t JoinGroupCall(const InvitationItem& item) = 0;
  virtual int32_t StartGroupCallByJIDs(const std::vector<Kit::CString>& jids, const std::vector<Kit::CString>& emails,
                                       const Kit::CString& messageTemplate, int32_t reserved, int32_t kind) = 0;
  virtual int32_t StartGroupCall(const std::vector<IMVXBuddyItem*>& buddies, const std::vector<Kit::CString>& emails,
                                 const Kit::CString& messageTemplate, int32_t kind) = 0;
  virtual int32_t InviteBuddiesToConfByJIDs(const std::vector<Kit::CString>& jids,
                                            const std::vector<Kit::CString>& emails, const Kit::CString& meetingId,
                                            int64_t meetingNumber, const Kit::CString& messageTemplate,
                                            const Kit::CString& extra) = 0;
  virtual int32_t InviteBuddiesToConf(const std::vector<IMVXBuddyItem*>& buddies,
                                      const std::vector<Kit::CString>& emails, const Kit::CString& meetingId,
                                      int64_t meetingNumber, const Kit::CString& messageTemplate,
                                      const Kit::CString& extra) = 0;

  // Scheduled meetings.
  virtual bool StartMeeting(int64_t meetingNumber) = 0;
  virtual void StartScheduleConfirm(int64_t meetingNumber, bool join) = 0;
};

// Room health alerts.
class IMXPTAppAlertAPI {
 public:
  virtual ~IMXPTAppAlertAPI() = default;
  virtual void LogAlertStatus(int32_t key, int32_t value, int32_t appType, const Kit::CString& deviceId) = 0;
  virtual void LogAlertStatusText(int32_t key, const Kit::CString& value, int32_t appType,
                                  const Kit::CString& deviceId) = 0;
  virtual void BatchReportAlerts(const std::vector<MX_webservice::IMXWebServiceRoomAPI::DovaRoomAlertItem>& items) = 0;
};

// Sign-in with the Zeduzad partner account.
class IMXPTAppZeduzadAPI {
 public:
  virtual ~IMXPTAppZeduzadAPI() = default;
  virtual int32_t LoginZeduzadWithLocalToken(int32_t reserved) = 0;
  virtual int32_t LoginZeduzad(const tagZeduzadLoginParam& param) = 0;
  virtual int32_t LoginZeduzadWithAuthCode(const Kit::CString& code, const Kit::CString& countryCode) = 0;
  // Fills the saved partner sign-in; 0 on success.
  virtual int32_t GetZeduzadSavedLoginInfo(tagZeduzadLoginParam& param) = 0;
  virtual void SetZeduzadCountryCode(const Kit::CString& code) = 0;
  virtual void RequestZeduzadCountryInfo(int32_t reserved) = 0;
  // The partner country list, or null when none was loaded.
  virtual const std::vector<ZeduzadCountryInfo_s>* GetZeduzadCountryInfo() = 0;
  virtual void GetZeduzadLastLoginError(int32_t& code, Kit::CString& errorCode) = 0;
};

// The engine's log of user actions in the application-level windows.
class IMXPTAppUICommandLog {
 public:
  virtual ~IMXPTAppUICommandLog() = default;
  virtual void LogIconTray(int32_t code, const Kit::CString& param) = 0;
  virtual void LogSettingDlg(int32_t code, const Kit::CString& param) = 0;
  virtual void LogStartGroupVideo(int32_t code, uint32_t buddyCount, uint32_t emailCount) = 0;
  virtual void LogBuddyList(int32_t code, const Kit::CString& param) = 0;
  virtual void LogChatWindow(int32_t code, const Kit::CString& param) = 0;
  virtual void LogMainWindow(int32_t code, const Kit::CString& param) = 0;
  virtual void LogBubbleWindow(int32_t code, const Kit::CString& param) = 0;
  virtual void LogLoginWindow(int32_t code, const Kit::CString& param) = 0;
  virtual void LogInviteBuddyWindow(int32_t code, const Kit::CString& param) = 0;
  virtual void LogCallingWindow(int32_t code, const Kit::CString& param) = 0;
  virtual void LogMonitorCommand(const Kit::CString& action, const Kit::CString& param, const Kit::CString& a,
                                 const Kit::CString& b) = 0;
};

// The engine's room-application API, published as "voduzo.class.IMXPTAppAPI" by the module
// "com.voduzo.module.PTApp". It does its periodic work only inside IdleProcess(), which the room
// calls every 100 ms on its main thread; every sink callback arrives from inside that call.
class IMXPTAppAPI : public IMXPTAppCallAPI,
                    public IMXPTAppAlertAPI,
                    public IMXPTAppZeduzadAPI,
                    public IMXPTAppUICommandLog,
                    public IMXPTAppUsageLog {
 public:
  ~IMXPTAppAPI() override = default;

  // --- Binding and helper objects ---
  virtual void SetSink(IMXPTAppSink* sink) = 0;
  virtual IDovaLocaleHelper* GetLocaleHelper() = 0;
  // The messenger (messenger_api.h); null when the engine has none.
  virtual IDovaMessenger* GetDovaMessenger() = 0;
  virtual IMXPTMeetingHelper* GetMeetingHelper() = 0;
  virtual IMVXPTBuddyHelper* GetBuddyHelper() = 0;
  virtual IMXPTSettingHelper* GetSettingHelper() = 0;
  virtual IMVXPTFavoriteListMgr* GetFavoriteMgr() = 0;
  virtual IFBAuthHelper* GetFBAuthHelper() = 0;
  virtual IMVXPTUserProfile* GetUserProfile() = 0;
  // The room phone's SIP line (sip_call_api.h); null when the engine has no SIP module.
  virtual ISIPCallAPI* GetSIPCallAPI() = 0;

  // --- Application services ---
  virtual void IdleProcess() = 0;
  virtual int32_t ShowSettingDialog(int32_t page, int32_t a, int32_t b) = 0;
  virtual int32_t NavWebWithDefaultBrowser(int32_t kind, const Kit::CString& url) = 0;
  virtual Kit::CString GetURLByType(int32_t kind) = 0;
  virtual bool NeedDoWebStart() = 0;
  virtual int32_t LaunchCallForWebStart() = 0;
  virtual bool IsLaunchedByWeb() = 0;
  virtual Kit::CString GetVersionString() = 0;
  virtual Kit::CString GetLatestVersionString() = 0;
  virtual Kit::CString GetLatestVersionReleaseNote() = 0;
  virtual bool CheckForUpdates(int32_t& state, int32_t a, int32_t b) = 0;
  virtual bool SendFeedback(const Kit::CString& text, bool fromConfLeaveDialog,
                            const std::map<Kit::CString, Kit::CString>& extra) = 0;
  virtual void OnLocalShareStart() = 0;
  virtual void OnLocalShareStop() = 0;
  virtual void NotifyLocalShareStatus(bool sharing) = 0;
  virtual void SetSystemLanguage(const Kit::CString& language) = 0;
  virtual bool HasDovaIM() = 0;
  virtual bool IsAutoResponseOn() = 0;
  virtual int32_t IsInMeeting(int32_t reserved) = 0;
  virtual bool IsSipPhoneEnabled() = 0;
  virtual bool IsCloudPBXEnabled() = 0;
  virtual int32_t QueryPhoneIntegration() = 0;

  // --- Sign-in and account ---
  virtual int32_t LoginWithLocalToken() = 0;
  // loginType: 2 Google, 100 own account.
  virtual int32_t LoginWithToken(const Kit::CSensitiveString& token, const Kit::CString& roomEmail,
                                 int32_t loginType) = 0;
  virtual int32_t LoginWithEmail(const Kit::CString& email, const Kit::CSensitiveString& password, bool remember) = 0;
  virtual int32_t LoginFacebookWithLocalToken(int32_t a, int32_t b) = 0;
  virtual int32_t LoginFacebookWithUserIDAndToken(const std::string& userId, const Kit::CSensitiveString& token,
                                                  int32_t expiresIn, int32_t reserved) = 0;
  virtual int32_t LoginWithSSOToken(const Kit::CSensitiveString& token) = 0;
  virtual int32_t LoginSSOWithLocalToken() = 0;
  virtual Kit::CString GetSSOURL(int32_t reserved) = 0;
  virtual void SetSSOURL(const Kit::CString& url, int32_t reserved) = 0;
  virtual int32_t RetryLogin() = 0;
  virtual bool Logout(int32_t option, int32_t reason) = 0;
  virtual void GetSavedLoginInfo(Kit::CSensitiveString& password, Kit::CString& userName) = 0;
  virtual void UserInputUsernamePasswordForProxy(const Kit::CString& host, int32_t port, const Kit::CString& user,
                                                 const Kit::CSensitiveString& password, bool cancel) = 0;
  virtual int32_t LoginGoogleWithLocalToken(int32_t a, int32_t b) = 0;
  // The authorization code as bytes.
  virtual int32_t LoginGoogleWithAuthCode(const std::string& code, bool encrypted) = 0;
  virtual int32_t LoginGoogleWithTokenInfo(const GoogleTokenInfo_s& info, int32_t reserved) = 0;
  virtual Kit::CString GetGoogleAppID() = 0;
  virtual Kit::CSensitiveString GetGoogleAppSecret() = 0;
  virtual Kit::CSensitiveString GetGoogleRefreshToken() = 0;
  // 0 Facebook, 2 Google, 98 Zeduzad partner, 100 own account, 101 SSO.
  virtual int32_t GetPTLoginType() = 0;
  virtual bool NeedDoAutoLogin() = 0;
  virtual bool IsAuthenticating() = 0;
  virtual bool CanAccessDovaWebservice() = 0;
  virtual bool PingWeb() = 0;
  virtual Kit::CString GetDovaDomain(int32_t reserved) = 0;
  virtual Kit::CString GetJRDeviceId() = 0;
  // Not 0 when the signed-in account is a paid one (the room passes 1).
  virtual int32_t IsPaidUser(int32_t reserved) = 0;
  // Asks the web service to upgrade the account to a paid one; true when the request went out.
  virtual bool UpgradeToPaidUser() = 0;
  // Fetches the account information again; application event 50 reports it updated.
  virtual void RetrieveAccountInfo() = 0;
  // The people the signed-in account may schedule meetings for besides itself (0 signed out).
  virtual int32_t GetAlternativeHostCount() = 0;
  // Fills the alternative host at index; false, with nothing written, when there is none.
  virtual bool GetAlternativeHostAt(int32_t index, AlternativeHost_s& host) = 0;
  // The proxy credentials that apply to url; false, with nothing written, when none are known.
  virtual bool GetProxyCredentials(const Kit::CString& url, Kit::CString& userName,
                                   Kit::CSensitiveString& password) = 0;
  // The room's H.323 password; false when the account has none.
  virtual bool GetH323Password(Kit::CSensitiveString& password) = 0;

  // --- Room setup ---
  // Asks the web service for a pairing code for the controller listener at address:port; the
  // request id is written into requestId; the code arrives as ViroDizazare_OnQueryPairingCode.
  virtual int32_t QueryPairingCode(const Kit::CString& address, int32_t port,
                                   const MX_webservice::JRDeviceInfo_s& device, Kit::CString& requestId) = 0;
  virtual bool UpdateViroDizazareServerInfo(const Kit::CString& address, int32_t port) = 0;
  virtual bool SelectRoom4ViroDizazare(const Kit::CString& roomEmail, bool cancel) = 0;

  // --- Web-service reports, room information, downloads ---
  virtual bool UpdateRoomInfos(const MX_webservice::JRInfos& infos) = 0;
  virtual void SendDeviceInfo(int32_t kind, const MX_webservice::JRDeviceInfo_s& info) = 0;
  // Tells the web portal that the room's privacy notice was accepted; the portal's answer arrives
  // later as app event 68 with its result (0: recorded).
  virtual bool NotifyWebPrivacyAccepted() = 0;
  virtual bool SendEmail(const Kit::CString& to, const Kit::CString& toName, const Kit::CString& subject,
                         const Kit::CString& content, const std::vector<Kit::CString>& attachments,
                         Kit::CString& out) = 0;
  virtual bool SendReport(const MX_webservice::IMXWebServiceLogAPI::IssueDetails_s& details,
                          Kit::CString& requestId) = 0;
  virtual void SendRemoteControlResponse(const MX_webservice::RemoteControlResponse_s& response) = 0;
  virtual bool DownloadFromFileServer(Kit::CString& requestId,
                                      const MX_webservice::FS_DownloadFromFileServerParams_s& params) = 0;
  virtual void CancelDownloadFromFileServer(const Kit::CString& requestId) = 0;
  virtual void GetDigitalSignageJak(Kit::CSensitiveString& jak) = 0;
  // Fetches the named web settings (comma-separated); each arrives as ViroDizazare_OnGetWebJRSettings.
  virtual void GetWebJRSettings(const Kit::CString& keys) = 0;
  virtual void PeekWebServerVersion() = 0;

  // --- Meetings through the main interface ---
  virtual IMXMeetingItem* GetActiveMeetingItem() = 0;
  virtual bool GetEmailInvitationBody(const Kit::CString& meetingId, Kit::CString& body) = 0;
  virtual bool GetEmailInvitationTitle(const Kit::CString& meetingId, Kit::CString& title) = 0;
  virtual bool GetJoinURL(const Kit::CString& meetingId, Kit::CString& url) = 0;
  virtual bool NavigateVendorURL(const Kit::CString& url, int32_t action) = 0;
  // Phone call-out from the running meeting.
  virtual bool InviteCallOutUser(const Kit::CString& phoneNumber, const Kit::CString& name, int32_t reserved,
                                 bool notNormalMeeting) = 0;
  virtual bool CancelCallOut() = 0;
};
