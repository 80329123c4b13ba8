#pragma once

#include "room/core/conf_data/pt_data_protocol.h"

class JMPTDataHost;

// The room data provider of the host's meeting window. It keeps no state: every answer is read at
// the moment of the call from the room's feature objects (through its host, pt_data_host.h), the
// engine adapters or the utility object, and every event is passed on to the object that handles
// it. From its creation until cleanup() it is the shared UI bridge's registered room data provider
// (jmPTData); creating another one replaces the registration.
class JMPTDataHelper : public JMPPTDataProtocol {
 public:
  // The host is not owned and must outlive this object.
  explicit JMPTDataHelper(JMPTDataHost& host);
  ~JMPTDataHelper() override;
  // Clears the bridge's registration.
  void cleanup();

  int32_t getLegalScreenCount() override;
  std::vector<appkit::Screen> getLegalScreens() override;
  std::vector<appkit::Screen> getSortedScreens() override;
  int32_t getNSScreenIndexByGeographicalScreenPos(int32_t position) override;
  std::optional<appkit::Screen> getVideoScreenForGeographicalPostion(int32_t position) override;
  std::optional<appkit::Screen> getMainVideoScreen() override;
  int32_t getMainVideoScreenPosition() override;
  std::optional<std::string> abbreviatedRoomName() override;
  std::optional<std::string> fullRoomName() override;
  bool isRoomLoggedOn() override;
  bool isJoinOnlyMode() override;
  bool isEnteringMeeting() override;
  bool hasPendingPSTNCall() override;
  bool isInSIPCall() override;
  bool isJRIdleOutOfOperationTime() override;
  bool isMicMutedByExtendedDevice() override;
  bool isOptimized4VideoSharing() override;
  void enableOptimizeVideoSharing(bool enable) override;
  bool isSelfVideoMirrored(const std::optional<std::string>& deviceId) override;
  std::shared_ptr<JRScreenRenderAllOptions> getWebScreenRenderOptions() override;
  std::optional<std::string> getExclusiveCameraName4Video() override;
  std::optional<std::string> getDovaShareURL() override;
  bool shouldHideShareInstructionFromTV() override;
  bool shouldMeetingStartWithMultiShareSwitchedOn() override;
  std::optional<Kit::CSensitiveString> getDirazarShareToken() override;
  bool shouldShowAudioParticipants() override;
  std::optional<std::string> getCustomHDMIText() override;
  bool isDirectShareEncryptOptionEnabled() override;
  bool doesJRCSupportClosedCaption() override;
  bool doesJRCSupportMuteVideoByOther() override;
  bool doesJRCSupportInitiativeMeetingParticipantList() override;
  bool doesJRCSupportMultiShare() override;
  bool doesJRCSupportSilentMode() override;
  bool doesJRCSupportRecordingConsent() override;
  bool doesJRCSupportMeetingViewChat() override;
  bool doesJRCSupportMeetingAudioTroubleshooting() override;
  void onDirazarConnected() override;
  void onDirazarDisconnected() override;
  void onLocalShareStart() override;
  void onLocalShareStop() override;
  void notifyLocalShareStatus(bool sharing) override;
  void onBlackMagicDataReady(bool ready) override;
  void startLocalPresentation4AutoHdmi() override;
  bool needsStartLocalPresentation4AutoHdmi(bool newState) override;
  void setIsAutoHdmiLocalSharingMeeting(bool value) override;
  bool isAutoHdmiLocalSharingMeeting() override;
  bool shouldStopMonitoringCaptureCard() override;
  void onSharingStart(int32_t kind) override;
  void onSharingEnd(int32_t kind) override;
  void onWallViewStyleUpdate(int32_t style) override;
  void onDirectPresentationDataReady() override;
  bool isDirectPresentationCodeAllowedToShow() override;
  void onDirectPresentationPasscodeUpdated() override;
  void dismissScreenSaver() override;
  void disableScreenSaver() override;
  void enableScreenSaver() override;
  void onConfObjectsWillDestroy() override;
  void onRoomUIAvailabilityUpdated() override;
  void wantsToShowPTInfo(bool show) override;
  float getOffsetBlowTopBannerLeft() override;
  void showWaitingPrompt(int32_t type, bool display) override;
  void showUserMutedAlert(bool show, bool isVoip) override;
  bool isShowingUserMutedAlert() override;
  void checkAndShowWarningForAllDefaultDevices() override;

 private:
  JMPTDataHost& host_;
};
