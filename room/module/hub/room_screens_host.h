#pragma once

#include "room/screens/screens_host.h"

class JMRoomControlHelper;
class JMSignInHost;

// What the room screens need of the room, answered from the hub's objects at the moment of each call.
// Where an object's subsystem is not built yet (or the object does not answer the question yet), the
// answer is that of a room without it: no warnings, no passcode prompt, no phone call, no host meeting
// window; an operation on it does nothing. Each such call names in its comment the operation that
// answers it once the object has it; the calls whose object already has that operation pass through.
class JMRoomScreensHubHost final : public JMRoomScreensHost {
 public:
  // `signIn` is what the sign-in view on the main television starts sign-in with.
  JMRoomScreensHubHost(JMRoomControlHelper& hub, JMSignInHost& signIn) : hub_(hub), signIn_(signIn) {}

  JMSignInHost* signInHost() override { return &signIn_; }

  bool isRoomLoggedOn() const override;
  bool isJoinOnlyMode() const override;
  std::string pairingCode() const override;
  bool isEnteringOrEnteredMeeting() const override;
  bool isMeetingInProgress() const override;
  bool isJRDigitalSignageOnly() const override;
  JMRoomWebOptions webOptions() const override;
  std::optional<std::string> controllerDevicePlatform() const override;
  std::string getDisplayingSharingCode() const override;
  std::optional<std::string> roomAbbreviatedName() const override;
  std::optional<std::string> roomAccountURL() const override;
  bool hasPasscode() const override;
  bool isJRIdleNow() const override;

  bool isInSIPCall() const override;
  bool isSIPCallingOrInCall() const override;
  bool isSIPMuted() const override;

  bool hasContentToShowInMainVideo() const override;
  bool isAirPlayClientConnected() const override;
  bool isShowingImportantRoomUI() const override;
  bool isScheduleForLaptopShare() const override;
  bool isPSTNCalloutMeeting() const override;
  int32_t remoteShareInstructionType() const override;
  bool isNormalVideoMeeting() const override;
  bool isWebinarMeeting() const override;
  bool isViewOnlyMeeting() const override;
  bool isDirectPresentationCodeAllowedToShow() const override;
  void onRoomNameChanged() override;
  bool isInSilentMode() const override;
  void notifyShowTopBanner(bool shown) override;

  std::vector<JMRoomMeetingListItem> todayMeetingsNotFinishedYet() const override;
  bool isShouldShowCheckInAlertForCurrentMeeting() const override;
  bool willThisMeetingBeAutoStarted(const std::string& title) const override;

  bool isShowingUnavailableWarnings() const override;
  void clearAllWarningsNow(bool now) override;
  void reshowUnhandledWarnings() override;
  void refreshWarningsUiOnPageOptionUpdated() override;
  void showTerminateAppWarning() override;
  void showSignOutWarning() override;
  void closePasscodeWarningWindow() override;
  bool isPasscodeWarningWindowOpen() const override;

  bool killJRByDaemon() override;
  void cleanupJAAPIHelper() override;

  void onDovaBoxLoginFinshed() override;
  void onDovaBoxLogoutFinshed() override;
  void onDovaBoxLoginFinshedAfterDealy() override;
  void onMainScreenButtonsVisibilityChanged() override;
  void updateDigitalSignageRoomInfo() override;
  void updateTopBannerInfo() override;
  void setupHelperOnDovaBoxLoginFinshed() override;
  void deviceAccessOnDovaBoxLoginFinshed() override;
  JMRoomMainVideoController* mainVideoController() const override;
  std::vector<JMRoomAuxVideoController*> auxVideoControllers() const override;
  JRMeetingAlertHelper* meetingAlertHelper() const override;

 private:
  JMRoomControlHelper& hub_;
  JMSignInHost& signIn_;
};
