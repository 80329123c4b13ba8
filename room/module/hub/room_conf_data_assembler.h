#pragma once

#include <memory>

#include "room/core/conf_data/pt_data_host.h"

class JMPTDataHelper;
class JMRemoteControlHelper;
class PSTNCallOutHelper;
class JRSIPCallHelper;
class JROperationTimeHelper;
class JRExtentionHelper;
class JRHdmiDevicePluginHelper;
class JRMeetingTopBannerHelper;
class JRMeetingWaitingHelper;
class JRUserMutedAlertHelper;
namespace room {
class JRRoomsProfilesHelper;
}

// What the conference-data assembler needs of the room: its sign-in and meeting state, the objects
// whose answers the provider passes on (each null while it does not exist), and the hub's window
// steps the provider asks for. The hub is the room's one implementation; a test may give its own.
class JMRoomConfDataContext {
 public:
  virtual bool isRoomLoggedOn() const = 0;
  virtual bool isJoinOnlyMode() const = 0;
  virtual bool isEnteringMeeting() const = 0;

  virtual JMRemoteControlHelper* remoteControlHelper() const = 0;
  virtual PSTNCallOutHelper* pstnCallOutHelper() const = 0;
  virtual JRSIPCallHelper* sipCallHelper() const = 0;
  virtual JROperationTimeHelper* operationTimeHelper() const = 0;
  virtual JRExtentionHelper* extentionHelper() const = 0;
  virtual room::JRRoomsProfilesHelper* roomsProfilesHelper() const = 0;
  virtual JRHdmiDevicePluginHelper* hdmiPluginHelper() const = 0;
  virtual JRMeetingTopBannerHelper* meetingTopBannerHelpler() const = 0;
  virtual JRMeetingWaitingHelper* meetingWaitingHelpler() const = 0;
  virtual JRUserMutedAlertHelper* userMutedAlertHelper() const = 0;

  virtual void updateDirectPresentationPasscode() = 0;
  virtual void onRoomUIAvailabilityUpdated() = 0;
  virtual void wantsToShowPTInfo(bool show) = 0;

 protected:
  ~JMRoomConfDataContext() = default;
};

// The conference-data assembler: it makes the conference data provider with this host, owns it and
// hands it out; the hub makes it at its step and cleans it up before it is dropped. It answers what
// the provider needs of the room from its context's objects at the moment of each call: the
// controller link's room data and capabilities, the meeting, phone, operation-hours, peripheral,
// HDMI and room-profile objects; and from the screen utility, the shared media object and the usage
// event centre. An absent object gives the interface's default.
class JMRoomConfDataAssembler final : public JMPTDataHost {
 public:
  explicit JMRoomConfDataAssembler(JMRoomConfDataContext& context);
  ~JMRoomConfDataAssembler() override;
  JMRoomConfDataAssembler(const JMRoomConfDataAssembler&) = delete;
  JMRoomConfDataAssembler& operator=(const JMRoomConfDataAssembler&) = delete;

  // Makes the conference data provider; once. Null before and after releasePTDataHelper.
  void createPTDataHelper();
  JMPTDataHelper* ptDataHelper() const { return ptDataHelper_.get(); }
  // Drops the provider, which the hub has cleaned up.
  void releasePTDataHelper();

  int32_t screenCount() const override;
  std::vector<appkit::Screen> supportedScreens() const override;
  std::vector<appkit::Screen> sortedScreens() const override;
  int32_t screenIndexForPosition(int32_t position) const override;
  std::optional<appkit::Screen> videoScreenForPosition(int32_t position) const override;
  std::optional<appkit::Screen> mainVideoScreen() const override;
  int32_t mainVideoScreenPosition() const override;

  std::optional<std::string> roomAbbreviatedName() const override;
  std::optional<std::string> roomName() const override;
  std::optional<std::string> dovaShareURL() const override;
  bool isRoomLoggedOn() const override;
  bool isJoinOnlyMode() const override;
  bool isEnteringMeeting() const override;
  bool isPSTNCalling() const override;
  bool isInSIPCall() const override;
  bool isJRIdleOutOfOperationTime() const override;
  bool isDeviceMicMuted() const override;
  std::optional<RoomProfile> currentRoomProfile() const override;
  std::optional<ControllerFeatures> controllerFeatures() const override;

  bool isHdmiDataReady() const override;
  void onBlackMagicDataReady(bool ready) override;
  void startLocalPresentation4AutoHdmi() override;
  void setIsAutoHdmiLocalSharingMeeting(bool value) override;
  bool isAutoHdmiLocalSharingMeeting() const override;
  bool shouldStopMonitoringCaptureCard() const override;

  std::optional<std::string> exclusiveCameraName4Video() const override;
  void cancelAudioDiagTest() override;
  void checkAndShowWarningForAllDefaultDevices() override;

  void transpondSharingStartEvent(int32_t kind) override;
  void transpondSharingEndEvent(int32_t kind) override;
  void transpondWallViewSytleUpdatedEvent(int32_t style) override;

  void updateDirectPresentationPasscode() override;
  void onRoomUIAvailabilityUpdated() override;
  void wantsToShowPTInfo(bool show) override;
  void dismissScreenSaver() override;
  void disableScreenSaver() override;
  void enableScreenSaver() override;
  void onConfObjectsWillDestroy() override;

  float offsetBelowTopBannerLeft() const override;
  void showWaitingForHostStart(bool show) override;
  void showWaitingForHostAdmit(bool show) override;
  void showMuteAlert(bool show, bool isVoip) override;
  bool isShowingSelfMutedAlert() const override;

  // The host's meeting window.
  int32_t remoteShareInstructionType() const override;
  void meetingStartedByDirectPresentation() override;

 private:
  JMRoomConfDataContext& context_;
  std::unique_ptr<JMPTDataHelper> ptDataHelper_;
};
