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
// Each operation's default is the answer of a room without the object behind it (no, nothing, 0)
// and doing nothing, so an instance of this class itself stands for an empty room. Everything runs
// on the main thread.
class JMPTDataHost {
 public:
  virtual ~JMPTDataHost() = default;

  // ---- The room's screens (the screen utility) ----
  virtual int32_t screenCount() const { return 0; }
  virtual std::vector<appkit::Screen> supportedScreens() const { return {}; }
  virtual std::vector<appkit::Screen> sortedScreens() const { return {}; }
  virtual int32_t screenIndexForPosition(int32_t) const { return 0; }
  virtual std::optional<appkit::Screen> videoScreenForPosition(int32_t) const { return std::nullopt; }
  virtual std::optional<appkit::Screen> mainVideoScreen() const { return std::nullopt; }
  virtual int32_t mainVideoScreenPosition() const { return 1; }

  // ---- Room identity and state ----
  // The controller link's room data.
  virtual std::optional<std::string> roomAbbreviatedName() const { return std::nullopt; }
  virtual std::optional<std::string> roomName() const { return std::nullopt; }
  virtual std::optional<std::string> dovaShareURL() const { return std::nullopt; }
  virtual bool isRoomLoggedOn() const { return false; }
  virtual bool isJoinOnlyMode() const { return false; }
  virtual bool isEnteringMeeting() const { return false; }
  // The phone dial-out is calling, the room phone is in a call, the room idles outside its operation
  // hours, a peripheral muted the microphone.
  virtual bool isPSTNCalling() const { return false; }
  virtual bool isInSIPCall() const { return false; }
  virtual bool isJRIdleOutOfOperationTime() const { return false; }
  virtual bool isDeviceMicMuted() const { return false; }

  // The room profile in force, when the room profiles object has one.
  struct RoomProfile {
    std::string name;
    std::shared_ptr<JRScreenRenderAllOptions> renderOption;
  };
  virtual std::optional<RoomProfile> currentRoomProfile() const { return std::nullopt; }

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
  virtual std::optional<ControllerFeatures> controllerFeatures() const { return std::nullopt; }

  // ---- HDMI capture ----
  virtual bool isHdmiDataReady() const { return false; }
  virtual void onBlackMagicDataReady(bool) {}
  virtual void startLocalPresentation4AutoHdmi() {}
  virtual void setIsAutoHdmiLocalSharingMeeting(bool) {}
  virtual bool isAutoHdmiLocalSharingMeeting() const { return false; }
  virtual bool shouldStopMonitoringCaptureCard() const { return false; }

  // ---- The shared media object ----
  virtual std::optional<std::string> exclusiveCameraName4Video() const { return std::nullopt; }
  virtual void cancelAudioDiagTest() {}
  virtual void checkAndShowWarningForAllDefaultDevices() {}

  // ---- The usage event centre ----
  virtual void transpondSharingStartEvent(int32_t) {}
  virtual void transpondSharingEndEvent(int32_t) {}
  virtual void transpondWallViewSytleUpdatedEvent(int32_t) {}

  // ---- The hub's windows and the controller link ----
  virtual void updateDirectPresentationPasscode() {}
  virtual void onRoomUIAvailabilityUpdated() {}
  virtual void wantsToShowPTInfo(bool) {}
  virtual void dismissScreenSaver() {}
  virtual void disableScreenSaver() {}
  virtual void enableScreenSaver() {}
  virtual void onConfObjectsWillDestroy() {}

  // ---- Alerts (top banner, waiting for the host, muted alert) ----
  virtual float offsetBelowTopBannerLeft() const { return 0.0f; }
  virtual void showWaitingForHostStart(bool) {}
  virtual void showWaitingForHostAdmit(bool) {}
  virtual void showMuteAlert(bool, bool) {}
  virtual bool isShowingSelfMutedAlert() const { return false; }

  // ---- The host's meeting window ----
  // The share instructions it shows (0 none, 1 for laptops, 2 for phones), and the news that a
  // meeting was started by direct presentation.
  virtual int32_t remoteShareInstructionType() const { return 0; }
  virtual void meetingStartedByDirectPresentation() {}
};
