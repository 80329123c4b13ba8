#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/commonkit/sensitive_string.h"
#include "room/core/adapters/app_adapter_base.h"

class IMVXPTUserProfile;
class JRScreenRenderAllOptions;
class JRSIPConfiguration;
class JRCloudPbxInfo;
class JROperationTime;

// The only reader of the account's, the room's and the web portal's options. It caches nothing:
// every call reads the engine's profile afresh, so a change the engine took from the web portal is
// seen at the next call (features re-read on kNoti_UserOption_Updated). Reach it through
// JPPTAppInterfaceAdapter::sharedUserProfileInstance().
//
// Without a profile booleans are NO, numbers 0 and objects absent unless a comment says otherwise;
// texts are absent when the engine's text is empty. Tokens, passcodes and keys come back as
// Kit::CSensitiveString and are never logged.
class JPUserProfileAdapter : public JPAppAdapterBase {
 public:
  // Logs "[JPUserProfileAdapter getUserProfile], IMXPTAppAPI nil." when there is no engine.
  IMVXPTUserProfile* getUserProfile() const;

  // Room option bits.
  bool isDisableWarningAlertCameraEnabled() const;
  bool isDisableWarningAlertSpeakerEnabled() const;
  bool isDisableWarningAlertMicEnabled() const;
  bool isEnableJaapi() const;
  bool isEnableJaapiSSH() const;
  bool isJRDigitalSignageOnly() const;
  bool isDisableWarningAlertBluetoothSpeaker() const;
  bool isDisableWarningAlertBluetoothMic() const;
  bool isDisableWarningAlertAudioDiagTest() const;
  bool isDisableAutomaticallyAudioDiagTest() const;
  bool isDisablePasscodeToExitApp() const;
  bool isSupportDialToThirdPartyMeetingEnabled() const;
  bool shouldMeetingStartWithMultiShareSwitchedOn() const;
  bool shouldShowAudioParticipants() const;
  bool isAutoIntelligentDoduEnabled() const;
  bool shouldShowTopBanner() const;
  bool isDisableTopBannerRoomName() const;
  bool isDisableTopBannerCurrentTime() const;
  bool isDisableTopBannerSharingCode() const;
  bool isDisableUpcomingMeetingAlertOnTV() const;
  bool isFaceCountEnabled() const;
  bool isDirectShareEncryptOptionEnabled() const;
  bool isDisableBypassDovaPwdOptionEnabled() const;

  // Account option words.
  bool isDiraZarDisabled() const;
  bool isJPAutoAnswerOn() const;
  bool isStartDiraZarManually() const;
  bool isDisableUpcomingMeetingAlert() const;
  bool isMyScreenVideoHidden() const;
  bool isForcePriveteMeetingEnabled() const;
  bool shouldHideHostInfo4PrivateMeeting() const;
  bool isEnableAutoStartScheduleMeet() const;
  bool isEnableAutoEndScheduleMeet() const;
  bool shouldHideShareInstructionFromTV() const;
  bool isJPAutoUnmute() const;

  std::optional<std::string> getAccountID() const;
  std::optional<std::string> getUserName() const;
  std::optional<std::string> getUserID() const;
  std::optional<std::string> getEmail() const;
  std::optional<std::string> getResEmail() const;
  std::optional<std::string> getPictureLocalPath() const;
  // 102 without a profile.
  int32_t getLoginType() const;
  std::optional<std::string> getRoomName() const;
  std::optional<std::string> getRoomAbbreviatedName() const;
  std::optional<Kit::CSensitiveString> getRoomPasscode() const;
  int64_t getRoomMeetingID() const;
  bool voduzoCanAccessGoogleCalendar() const;
  bool voduzoCanAccessOutlookCalendar() const;
  // "" (not absent) when the profile's path is empty.
  std::optional<std::string> getBackGroundImageLocalPath() const;
  std::optional<std::string> getViroDizazareAddress() const;
  std::optional<Kit::CSensitiveString> getViroDizazareToken() const;
  std::optional<Kit::CSensitiveString> getActiveDovaToken() const;
  bool isSystemAutoRestartEnabled() const;
  bool isPublicRoomEnabled() const;
  bool isDisplayMeetingListEnabled() const;
  bool shouldMirrorScreens() const;
  std::optional<std::string> getContactEmailAddress() const;
  std::optional<std::string> getContactPhoneNumber() const;
  std::optional<Kit::CSensitiveString> getDirazarShareToken() const;
  std::optional<std::string> getCredential() const { return std::nullopt; }
  void setCredential(const std::string&) const {}

  std::shared_ptr<JRScreenRenderAllOptions> getWebScreenRenderOptions() const;
  // Never absent: without a profile or SIP section an object with nothing set.
  std::shared_ptr<JRSIPConfiguration> getWebSIPConfiguration() const;
  std::shared_ptr<JRCloudPbxInfo> getWebPbxConfiguration() const;
  std::shared_ptr<JROperationTime> getWebOperationTimeConfiguration() const;

  bool isWebOptionsCheckInEnabled() const;
  int32_t getWebSettingsCheckInPriorTime() const;
  int32_t getWebSettingsCheckInReleaseTime() const;
  bool isWebOptionsCheckInNotifiesEnabled() const;
  bool isDeleteRecurringMeetingEnabled() const;
  int32_t getCountForReleaseRecurringMeeting() const;

  bool isEnableEncryptionConnection() const;
  std::optional<Kit::CSensitiveString> getEncryptionConnectionAESKey() const;
  std::optional<Kit::CSensitiveString> getEncryptionConnectionAESIV() const;

  std::optional<Kit::CSensitiveString> getJaapiPasscode() const;
  std::optional<std::string> getDigitalSignageOptionSettings() const;
  std::optional<std::string> getDigitalSignageOptionPlaylist() const;
  std::optional<std::string> getDigitalSignageOptionSchedulelist() const;
  std::optional<std::string> getJRCPowerAlertLevelSetting() const;
  std::optional<std::string> getCustomHDMIText() const;
};
