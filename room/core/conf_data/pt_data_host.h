#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/appkit/screen.h"

class JRScreenRenderAllOptions;

// What the conference data provider (JMPTDataHelper) needs of the room's feature objects: the room's
// screens, the controller link's room data and capabilities, the meeting, phone and operation-hours
// state, HDMI capture, the current room profile, the media object, the usage events, and the
// windows and alerts it passes the meeting window's events to.
//
// The room control hub supplies one and hands it to the provider it creates:
//
//   ptDataHelper_ = std::make_unique<JMPTDataHelper>(confDataHost_);
//
// Every operation is pure, so the compiler names any link the assembly forgets; where the object
// behind one is missing the host answers as a room without it (no, nothing, 0) and does nothing.
// Everything runs on the main thread.
class JMPTDataHost {
 public:
  virtual ~JMPTDataHost() = default;

  // ---- The room's screens (the screen utility) ----
  virtual int32_t screenCount() const = 0;
  virtual std::vector<appkit::Screen> supportedScreens() const = 0;
  virtual std::vector<appkit::Screen> sortedScreens() const = 0;
  virtual int32_t screenIndexForPosition(int32_t) const = 0;
  virtual std::optional<appkit::Screen> videoScreenForPosition(int32_t) const = 0;
  virtual std::optional<appkit::Screen> mainVideoScreen() const = 0;
  virtual int32_t mainVideoScreenPosition() const = 0;

  // ---- Room identity and state ----
  // The controller link's room data.
  virtual std::optional<std::string> roomAbbreviatedName() const = 0;
  virtual std::optional<std::string> roomName() const = 0;
  virtual std::optional<std::string> dovaShareURL() const = 0;
  virtual bool isRoomLoggedOn() const = 0;
  virtual bool isJoinOnlyMode() const = 0;
  virtual bool isEnteringMeeting() const = 0;
  // The phone dial-out is calling, the room phone is in a call, the room idles outside its operation
  // hours, a peripheral muted the microphone.
  virtual bool isPSTNCalling() const = 0;
  virtual bool isInSIPCall() const = 0;
  virtual bool isJRIdleOutOfOperationTime() const = 0;
  virtual bool isDeviceMicMuted() const = 0;

  // The room profile in force, when the room profiles object has one.
  struct RoomProfile {
    std::string name;
    std::shared_ptr<JRScreenRenderAllOptions> renderOption;
  };
  virtual std::optional<RoomProfile> currentRoomProfile() const = 0;

  // What the connected touch controller supports, when the controller link knows it.
  struct ControllerFeatures {
    bool closedCaption = false;
    bool muteVideoByOther = false;
    bool initiativeMeetingParticipantList = false;
    bool multiShare = false;
    bool silentMode = false;
    bool recordingConsent = false;
    bool meetingViewChat = false;
    bool meetingAudioTroubleshooting = false;
  };
  virtual std::optional<ControllerFeatures> controllerFeatures() const = 0;

  // ---- HDMI capture ----
  virtual bool isHdmiDataReady() const = 0;
  virtual void onBlackMagicDataReady(bool) = 0;
  virtual void startLocalPresentation4AutoHdmi() = 0;
  virtual void setIsAutoHdmiLocalSharingMeeting(bool) = 0;
  virtual bool isAutoHdmiLocalSharingMeeting() const = 0;
  virtual bool shouldStopMonitoringCaptureCard() const = 0;

  // ---- The shared media object ----
  virtual std::optional<std::string> exclusiveCameraName4Video() const = 0;
  virtual void cancelAudioDiagTest() = 0;
  virtual void checkAndShowWarningForAllDefaultDevices() = 0;

  // ---- The usage event centre ----
  virtual void transpondSharingStartEvent(int32_t) = 0;
  virtual void transpondSharingEndEvent(int32_t) = 0;
  virtual void transpondWallViewSytleUpdatedEvent(int32_t) = 0;

  // ---- The hub's windows and the controller link ----
  virtual void updateDirectPresentationPasscode() = 0;
  virtual void onRoomUIAvailabilityUpdated() = 0;
  virtual void wantsToShowPTInfo(bool) = 0;
  virtual void dismissScreenSaver() = 0;
  virtual void disableScreenSaver() = 0;
  virtual void enableScreenSaver() = 0;
  virtual void onConfObjectsWillDestroy() = 0;

  // ---- Alerts (top banner, waiting for the host, muted alert) ----
  virtual float offsetBelowTopBannerLeft() const = 0;
  virtual void showWaitingForHostStart(bool) = 0;
  virtual void showWaitingForHostAdmit(bool) = 0;
  virtual void showMuteAlert(bool, bool) = 0;
  virtual bool isShowingSelfMutedAlert() const = 0;

  // ---- The host's meeting window ----
  // The share instructions it shows (0 none, 1 for laptops, 2 for phones), and the news that a
  // meeting was started by direct presentation.
  virtual int32_t remoteShareInstructionType() const = 0;
  virtual void meetingStartedByDirectPresentation() = 0;
};
