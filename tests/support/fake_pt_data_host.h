/*
 * Provides a complete host for code that needs one but whose test doesn't care about it. Each
 * override returns a constant or has an empty body, so the class holds no state, no call changes a
 * later answer, and the order of calls doesn't matter. A derived class brings the fields it needs
 * for scripting or recording, and the methods it leaves alone keep the answers given here.
 */
#pragma once

// The conference data provider's host for a room without any feature object: every question answers
// no, nothing or 0 and every action does nothing. A test derives from it and overrides only what it
// watches or scripts.
//
//   class RecordingDataHost : public room::test::EmptyRoomDataHost {
//     bool isInSIPCall() const override { return inSipCall; }
//   };

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "room/core/conf_data/pt_data_host.h"

namespace room::test {

// Each stub is marked override, so a signature changed in JMPTDataHost stops the build here
// instead of leaving a stub that nobody calls.
class EmptyRoomDataHost : public JMPTDataHost {
 public:
  int32_t screenCount() const override { return 0; }
  std::vector<appkit::Screen> supportedScreens() const override { return {}; }
  std::vector<appkit::Screen> sortedScreens() const override { return {}; }
  // Index 0 comes back for any position although the screen lists are empty, so a test whose code
  // indexes a list with it has to supply the list too.
  int32_t screenIndexForPosition(int32_t) const override { return 0; }
  std::optional<appkit::Screen> videoScreenForPosition(int32_t) const override { return std::nullopt; }
  std::optional<appkit::Screen> mainVideoScreen() const override { return std::nullopt; }
  // Position 1 is answered while mainVideoScreen() stays empty; a test that needs a real main
  // screen overrides both.
  int32_t mainVideoScreenPosition() const override { return 1; }
  std::optional<std::string> roomAbbreviatedName() const override { return std::nullopt; }
  std::optional<std::string> roomName() const override { return std::nullopt; }
  std::optional<std::string> dovaShareURL() const override { return std::nullopt; }
  bool isRoomLoggedOn() const override { return false; }
  bool isJoinOnlyMode() const override { return false; }
  bool isEnteringMeeting() const override { return false; }
  bool isPSTNCalling() const override { return false; }
  bool isInSIPCall() const override { return false; }
  bool isJRIdleOutOfOperationTime() const override { return false; }
  bool isDeviceMicMuted() const override { return false; }
  std::optional<RoomProfile> currentRoomProfile() const override { return std::nullopt; }
  std::optional<ControllerFeatures> controllerFeatures() const override { return std::nullopt; }
  bool isHdmiDataReady() const override { return false; }
  void onBlackMagicDataReady(bool) override {}
  void startLocalPresentation4AutoHdmi() override {}
  void setIsAutoHdmiLocalSharingMeeting(bool) override {}
  // Stays false even after setIsAutoHdmiLocalSharingMeeting(true), because the setter stores
  // nothing. A test that needs the value back overrides the pair.
  bool isAutoHdmiLocalSharingMeeting() const override { return false; }
  bool shouldStopMonitoringCaptureCard() const override { return false; }
  std::optional<std::string> exclusiveCameraName4Video() const override { return std::nullopt; }
  void cancelAudioDiagTest() override {}
  void checkAndShowWarningForAllDefaultDevices() override {}
  void transpondSharingStartEvent(int32_t) override {}
  void transpondSharingEndEvent(int32_t) override {}
  void transpondWallViewSytleUpdatedEvent(int32_t) override {}
  void updateDirectPresentationPasscode() override {}
  void onRoomUIAvailabilityUpdated() override {}
  void wantsToShowPTInfo(bool) override {}
  void dismissScreenSaver() override {}
  void disableScreenSaver() override {}
  void enableScreenSaver() override {}
  void onConfObjectsWillDestroy() override {}
  float offsetBelowTopBannerLeft() const override { return 0.0f; }
  void showWaitingForHostStart(bool) override {}
  void showWaitingForHostAdmit(bool) override {}
  void showMuteAlert(bool, bool) override {}
  bool isShowingSelfMutedAlert() const override { return false; }
  int32_t remoteShareInstructionType() const override { return 0; }
  void meetingStartedByDirectPresentation() override {}
};

}  // namespace room::test
