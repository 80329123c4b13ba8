#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/commonkit/sensitive_string.h"
#include "platform/foundation/dictionary.h"
#include "room/core/adapters/app_adapter_base.h"

class IMXWebServiceAPI;
class InvitationItem;
class JPMeetingItemAdapter;
class JPPTBuddyItemAdapter;
class JPInvitationItemAdapter;
class JRSIPConfiguration;
class JRRemoteMeetingRequest;
class JPPTAppHelperAdapterHost;

// The room-application facade: every room feature's way into the engine's room-application API
// (sign-in, account and room setup; meetings, calls and invitations; web-service reports, room
// information, downloads and the AES cipher; application services). Reach it through
// JPPTAppInterfaceAdapter::sharedPTAppHelperInstance().
//
// Conversions: texts go to the engine as UTF-8 (a missing and an empty text alike as ""); engine
// texts come back as std::nullopt when empty. Passwords, tokens and keys stay in
// Kit::CSensitiveString both ways and never reach a log. Without a bound engine an operation calls
// nothing and returns NO, 0 or no value, except where its comment names another default.
//
// What the room's feature objects must hear of its requests goes to its host
// (pt_app_helper_adapter_host.h), which the room control hub installs.
class JPPTAppHelperAdapter : public JPAppAdapterBase {
 public:
  IMXPTAppAPI* getptAppHelper() const { return getptAppAPI(); }

  // Not owned; null while no room exists.
  void setHost(JPPTAppHelperAdapterHost* host) { host_ = host; }
  JPPTAppHelperAdapterHost* host() const { return host_; }

  // --- Sign-in, account and room setup ---

  // Sign-in types the engine reports.
  static constexpr int32_t kLoginTypeFacebook = 0;
  static constexpr int32_t kLoginTypeGoogle = 2;
  static constexpr int32_t kLoginTypeZeduzad = 98;
  static constexpr int32_t kLoginTypeVoduzo = 100;
  static constexpr int32_t kLoginTypeSSO = 101;
  static constexpr int32_t kLoginTypeNoEngine = 102;

  int32_t LoginDovaWithLocalToken() const;
  // YES when the engine accepted the request (returned 0). An empty token returns NO at once.
  bool LoginDovaWithToken(const Kit::CSensitiveString& token, const std::string& roomEmail, bool isGoogleType) const;
  // 0 without a request when the e-mail or the password is empty.
  int32_t LoginDovaWithEmail(const std::string& email, const Kit::CSensitiveString& password, bool remember) const;
  int32_t LoginFacebookWithLocalToken() const;
  int32_t loginFacebookWithUserIDAndToken(const std::string& userId, const Kit::CSensitiveString& token) const;
  int32_t loginWithSSOToken(const Kit::CSensitiveString& token) const;
  int32_t loginSSOWithLocalToken() const;
  std::optional<std::string> getSSOURL() const;
  void setSSOURL(const std::string& url) const;
  std::optional<std::string> getSSOLogoutURLString() const;
  int32_t RetryLogin() const;
  bool logout(int32_t option) const;
  std::optional<std::string> getSavedDovaUserName() const;
  std::optional<Kit::CSensitiveString> getSavedDovaUserPassword() const;
  void userInputUsernamePasswordForProxy(const std::string& proxy, uint32_t port, const std::string& userName,
                                         const Kit::CSensitiveString& password, bool cancel) const;

  int32_t LoginGoogleWithLocalToken() const;
  int32_t LoginGoogleWithAuthorizationCode(const std::string& code) const;
  // The code as bytes; 0 without a request when there are none.
  int32_t LoginGoogleWithAuthCode(const std::optional<std::string>& code, bool isEncrypted) const;
  // 0 without a request unless at least one token is not empty.
  int32_t LoginGoogleWithAccessToken(const Kit::CSensitiveString& accessToken,
                                     const Kit::CSensitiveString& refreshToken) const;
  // YES when the engine accepted the request; an empty token returns NO at once.
  bool LoginGoogleWithToken(const Kit::CSensitiveString& token, const std::string& roomEmail, const std::string& appID,
                            const Kit::CSensitiveString& appSecret) const;
  std::optional<std::string> GetGoogleAppID() const;
  std::optional<Kit::CSensitiveString> GetGoogleAppSecret() const;
  std::optional<Kit::CSensitiveString> GetGoogleRefreshToken() const;

  // 102 without an engine.
  int32_t GetPTLoginType() const;
  bool isLoginFacebook() const;
  bool isLoginGoogle() const;
  bool isLoginVoduzo() const;
  bool isLoginSSO() const;
  bool isLoginZeduzad() const;
  bool isLoginHV() const;
  bool needDoAutoLogin() const;
  bool isAuthenticating() const;
  bool canAccessDovaWebservice() const;
  bool pingWeb() const;
  std::optional<std::string> getDovaDomain() const;
  std::optional<std::string> getJRDeviceId() const;

  int32_t LoginZeduzadWithLocalToken() const;
  int32_t LoginZeduzad(const std::string& phoneNumber, const std::string& extension,
                       const Kit::CSensitiveString& password, const std::string& countryCode, bool remember) const;
  int32_t loginZeduzadWithEmail(const std::string& email, const Kit::CSensitiveString& password, bool remember) const;
  int32_t LoginZeduzadWithAuthCode(const std::string& code) const;
  // {"countrycode", "phonenum", "extensionnum"} for a phone sign-in, {"email"} for an e-mail one.
  std::optional<std::map<std::string, std::string>> getHVSavedInfo() const;
  void setCountryCode(const std::string& code) const;
  void requestHVCountryInfo() const;
  std::optional<std::map<std::string, std::string>> getHVCountryInfo() const;
  std::optional<std::string> getHVLastLoginErr(bool isPhoneLogin) const;

  // YES when the engine took the request (answered a value other than 0). Callers pass
  // "tcp|pkg|rlb://" and 9091.
  bool queryPairingCode(const std::string& address, int32_t port) const;
  bool updateViroDizazareServerInfo(const std::string& address, int32_t port) const;
  bool selectRoom4ViroDizazare(const std::string& roomEmail, bool isCancel) const;

  // --- Meetings, calls and invitations ---

  bool joinMeetingByNumber(int64_t meetingNumber, const std::string& userName,
                           const std::string& meetingPassword) const;
  bool joinFromIconTray(int32_t unused) const;
  // A meeting number (first character a digit) or a personal link name. The two flags are accepted
  // and not passed on: the join parameters carry no audio or video choice.
  bool joinMeetingByDovaID(const std::string& dovaID, const std::string& userName, bool noAudio, bool notTurnOnVideo,
                           const std::string& meetingPassword) const;
  bool joinTestMeeting(const std::string& text) const;
  void webJoinConfirm(const JPMeetingItemAdapter* item, bool join) const;
  static bool isDovaIDValid(const std::string& dovaID);
  static std::string stripNonDigits(const std::string& text);

  uint32_t getCallStatus() const;
  bool probeUserStatus(const std::string& jid) const;
  std::optional<std::string> getActiveCallId() const;
  std::optional<int64_t> GetActiveMeetingNo() const;
  std::optional<std::string> getCurrentMeetingID() const;
  bool hasPrescheduleMeeting() const;
  std::optional<std::string> getJoinMeetingURL(int64_t meetingNumber) const;
  std::optional<std::string> getMeetingInvitationURL(int64_t meetingNumber) const;
  bool activateConferenceWindow(const std::string& window, const std::string& reason) const;

  // Messenger calls: the engine's code (0 when it took the request); 1 without an engine.
  int32_t inviteToVideoCallByJID(const std::string& jid, const std::string& messageTemplate) const;
  int32_t inviteToScreenShareByJID(const std::string& jid, const std::string& messageTemplate) const;
  int32_t inviteToVideoCall(const JPPTBuddyItemAdapter* buddy, const std::string& messageTemplate) const;
  int32_t inviteToScreenShare(const JPPTBuddyItemAdapter* buddy, const std::string& messageTemplate) const;
  int32_t acceptVideoCall(const JPInvitationItemAdapter* invitation, const std::string& messageTemplate) const;
  int32_t declineVideoCall(const JPInvitationItemAdapter* invitation, const std::string& messageTemplate) const;
  int32_t hangupVideoCall(const JPInvitationItemAdapter* invitation, const std::string& messageTemplate) const;
  int32_t acceptScreenShare(const JPInvitationItemAdapter* invitation, const std::string& messageTemplate) const;
  int32_t declineScreenShare(const JPInvitationItemAdapter* invitation, const std::string& messageTemplate) const;
  int32_t hangupScreenShare(const JPInvitationItemAdapter* invitation, const std::string& messageTemplate) const;
  int32_t joinGroupVideoCall(const JPInvitationItemAdapter* invitation) const;
  int32_t startGroupVideoCallByJIDs(const std::vector<std::string>& jids, const std::vector<std::string>& emails,
                                    const std::string& messageTemplate) const;
  int32_t startGroupAudioCallByJIDs(const std::vector<std::string>& jids, const std::vector<std::string>& emails,
                                    const std::string& messageTemplate) const;
  int32_t startGroupShareCallByJIDs(const std::vector<std::string>& jids, const std::vector<std::string>& emails,
                                    const std::string& messageTemplate) const;
  int32_t startGroupVideoCall(const std::vector<std::shared_ptr<JPPTBuddyItemAdapter>>& buddies,
                              const std::vector<std::string>& emails, const std::string& messageTemplate) const;
  int32_t inviteBuddiesToConfByJIDs(const std::vector<std::string>& jids, const std::vector<std::string>& emails,
                                    const std::string& meetingID, int64_t meetingNumber,
                                    const std::string& messageTemplate) const;
  int32_t inviteBuddiesToConf(const std::vector<std::shared_ptr<JPPTBuddyItemAdapter>>& buddies,
                              const std::vector<std::string>& emails, const std::string& meetingID,
                              int64_t meetingNumber, const std::string& messageTemplate) const;
  // Makes no engine call; NO when out is null.
  static bool generateInvitationItem(const std::string& sender, const std::string& receiver,
                                     const std::string& meetingID, const std::string& password, int64_t option,
                                     InvitationItem* out);

  bool inviteCallOutUserWithName(const std::optional<std::string>& name, const std::optional<std::string>& phoneNumber,
                                 bool withoutDialTone) const;
  bool cancelCallOut() const;
  // An empty key text sends nothing and returns NO.
  bool sendDTMFCallRequest(const std::string& keys, uint32_t userID) const;

  // --- Web-service reports, room information, downloads and the AES cipher ---

  bool updateDovaRoomsDeviceInfos() const;
  bool updateDovaRoomsProfileInfos(const std::string& profile) const;
  bool updateWebOptionWithField(int32_t field, int64_t changedBit, bool value) const;
  bool notifyWebComputeFaceCountResults(const std::string& meetingID, int32_t faceCount) const;
  // The SIP account (without its password) and its registration status, for the web portal.
  bool notifyWebSipStatus(const JRSIPConfiguration& configuration) const;
  bool sendJRDeviceInfo() const;
  // Tells the web portal that the privacy notice was accepted; false without the engine.
  bool notifyWebPrivacyAccepted() const;
  bool notifyWebAutomationControllerDeviceInfo(const std::string& deviceInfo, const std::string& deviceOS) const;

  void logDovaAlertStatusName(int32_t key, int32_t value, int32_t appType, const std::string& deviceId) const;
  void logDovaAlertEventName(int32_t key, int32_t value) const;
  void logDovaAlertStatusNameStringValue(int32_t key, const std::string& value) const;
  // Each element: a list of exactly three values (key, value type, value); others are skipped.
  void batchReportDovaAlerts(const platform::List& alerts) const;

  bool sendDovaEmail(const std::string& email, const std::string& toName, const std::string& subject,
                     const std::string& content, const std::vector<std::string>& attachments) const;
  // The request id is stored through requestID when it is given (std::nullopt when empty).
  bool sendReport(const std::string& email, const std::string& toName, const std::string& subject,
                  const std::string& content, const std::string& caseID, const std::vector<std::string>& attachments,
                  std::optional<std::string>* requestID) const;

  void sendRemoteControlResponse(const std::string& requestID, const std::string& meetingNumber, int32_t resCode,
                                 const std::string& resMsg, int32_t errorCode) const;
  void sendRemoteControlResponseRemoteMeetingRequest(const std::string& requestID,
                                                     const JRRemoteMeetingRequest* request, int32_t resCode,
                                                     const std::string& resMsg, int32_t errorCode) const;

  // The request id; an empty text (never no value) when the engine gave none or is missing.
  std::string downloadDigitalSignage(const std::string& url, const std::string& localPath, bool addSuffix,
                                     bool addJAK) const;
  void cancelDownloadDigitalSignage(const std::string& requestID) const;
  std::optional<Kit::CSensitiveString> getDigitalSignageJak() const;

  void getWebJRSettings(const std::string& keys) const;
  void getWebOpJRSettings(bool fullRequest) const;
  void peekWebServerVersion() const;

  // AES-256 through the engine's web-service API. No value when the input is missing or empty, the
  // key or vector is missing, the API is missing, or the cipher fails.
  std::optional<std::string> aes256Encode1(const void* bytes, int32_t length, const char* key, const char* iv) const;
  std::optional<std::string> aes256Decode(const void* bytes, int32_t length, const char* key, const char* iv) const;
  // Looked up afresh on every call.
  static IMXWebServiceAPI* getWebServiceAPI();

  // --- Application services ---

  void energizeIdleProcess() const;
  // 1 without an engine.
  int32_t showSettingDialog(int32_t page) const;
  // 1 without an engine.
  int32_t navWebWithDefaultBrowser(int32_t kind, const std::string& url) const;
  std::optional<std::string> getURLByType(int32_t kind) const;
  bool needDoWebStart() const;
  // 1 without an engine.
  int32_t launchCallForWebStart() const;
  bool isLaunchedByWeb() const;
  std::optional<std::string> getVersionString() const;
  std::optional<std::string> getLatestVersionString() const;
  std::optional<std::string> GetLatestVersionReleaseNote() const;
  bool checkforUpdates() const;
  bool sendFeedback(const std::string& text) const;
  bool sendFeedbackFromConfLeaveDialog(const std::string& text, bool fromConfLeaveDialog) const;
  void onLocalShareStart() const;
  void onLocalShareStop() const;
  void notifyLocalShareStatus(bool sharing) const;
  void updateSystemLanguage() const;
  bool hasDovaIM() const;
  bool isAutoResponseOn() const;
  bool msgIsInMeeting() const;
  bool isSipPhoneEnable() const;
  bool isCloudPBXEnable() const;
  bool queryPhoneIntegration() const;

 private:
  JPPTAppHelperAdapterHost* host_ = nullptr;
};
