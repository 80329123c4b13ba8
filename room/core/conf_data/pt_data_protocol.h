#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/screen.h"
#include "platform/commonkit/sensitive_string.h"

class JRScreenRenderAllOptions;

// The room data the host's meeting window asks the room module for, and the meeting events it
// reports, through the shared UI bridge's room data slot (jmPTData). The room registers one
// implementation (JMPTDataHelper) for as long as its hub lives; the host calls it on the main thread.
// "nil" answers are std::nullopt or a null pointer.
class JMPPTDataProtocol {
 public:
  virtual ~JMPPTDataProtocol() = default;

  // Screens.
  virtual int32_t getLegalScreenCount() = 0;
  virtual std::vector<appkit::Screen> getLegalScreens() = 0;
  virtual std::vector<appkit::Screen> getSortedScreens() = 0;
  virtual int32_t getNSScreenIndexByGeographicalScreenPos(int32_t position) = 0;
  virtual std::optional<appkit::Screen> getVideoScreenForGeographicalPostion(int32_t position) = 0;
  virtual std::optional<appkit::Screen> getMainVideoScreen() = 0;
  virtual int32_t getMainVideoScreenPosition() = 0;

  // Room identity and state.
  virtual std::optional<std::string> abbreviatedRoomName() = 0;
  virtual std::optional<std::string> fullRoomName() = 0;
  virtual bool isRoomLoggedOn() = 0;
  virtual bool isJoinOnlyMode() = 0;
  virtual bool isEnteringMeeting() = 0;
  virtual bool hasPendingPSTNCall() = 0;
  virtual bool isInSIPCall() = 0;
  virtual bool isJRIdleOutOfOperationTime() = 0;
  virtual bool isMicMutedByExtendedDevice() = 0;

  // Settings, profile and sharing values.
  virtual bool isOptimized4VideoSharing() = 0;
  virtual void enableOptimizeVideoSharing(bool enable) = 0;
  virtual bool isSelfVideoMirrored(const std::optional<std::string>& deviceId) = 0;
  virtual std::shared_ptr<JRScreenRenderAllOptions> getWebScreenRenderOptions() = 0;
  virtual std::optional<std::string> getExclusiveCameraName4Video() = 0;
  virtual std::optional<std::string> getDovaShareURL() = 0;
  virtual bool shouldHideShareInstructionFromTV() = 0;
  virtual bool shouldMeetingStartWithMultiShareSwitchedOn() = 0;
  virtual std::optional<Kit::CSensitiveString> getDirazarShareToken() = 0;
  virtual bool shouldShowAudioParticipants() = 0;
  virtual std::optional<std::string> getCustomHDMIText() = 0;
  virtual bool isDirectShareEncryptOptionEnabled() = 0;

  // Capabilities of the paired touch controller.
  virtual bool doesJRCSupportClosedCaption() = 0;
  virtual bool doesJRCSupportMuteVideoByOther() = 0;
  virtual bool doesJRCSupportInitiativeMeetingParticipantList() = 0;
  virtual bool doesJRCSupportMultiShare() = 0;
  virtual bool doesJRCSupportSilentMode() = 0;
  virtual bool doesJRCSupportRecordingConsent() = 0;
  virtual bool doesJRCSupportMeetingViewChat() = 0;
  virtual bool doesJRCSupportMeetingAudioTroubleshooting() = 0;

  // Sharing and presentation events.
  virtual void onDirazarConnected() = 0;
  virtual void onDirazarDisconnected() = 0;
  virtual void onLocalShareStart() = 0;
  virtual void onLocalShareStop() = 0;
  virtual void notifyLocalShareStatus(bool sharing) = 0;
  virtual void onBlackMagicDataReady(bool ready) = 0;
  virtual void startLocalPresentation4AutoHdmi() = 0;
  virtual bool needsStartLocalPresentation4AutoHdmi(bool newState) = 0;
  virtual void setIsAutoHdmiLocalSharingMeeting(bool value) = 0;
  virtual bool isAutoHdmiLocalSharingMeeting() = 0;
  virtual bool shouldStopMonitoringCaptureCard() = 0;
  virtual void onSharingStart(int32_t kind) = 0;
  virtual void onSharingEnd(int32_t kind) = 0;
  virtual void onWallViewStyleUpdate(int32_t style) = 0;

  // Direct presentation.
  virtual void onDirectPresentationDataReady() = 0;
  virtual bool isDirectPresentationCodeAllowedToShow() = 0;
  virtual void onDirectPresentationPasscodeUpdated() = 0;

  // Screen saver and room windows.
  virtual void dismissScreenSaver() = 0;
  virtual void disableScreenSaver() = 0;
  virtual void enableScreenSaver() = 0;
  virtual void onConfObjectsWillDestroy() = 0;
  virtual void onRoomUIAvailabilityUpdated() = 0;
  virtual void wantsToShowPTInfo(bool show) = 0;
  virtual float getOffsetBlowTopBannerLeft() = 0;

  // Alerts and prompts.
  virtual void showWaitingPrompt(int32_t type, bool display) = 0;
  virtual void showUserMutedAlert(bool show, bool isVoip) = 0;
  virtual bool isShowingUserMutedAlert() = 0;
  virtual void checkAndShowWarningForAllDefaultDevices() = 0;
};
