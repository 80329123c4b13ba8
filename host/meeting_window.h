#pragma once

// The host's meeting window as the room module meets it through the shared bridge
// (room/controller/meeting_window_bridge.h): the common-action, in-meeting action and meeting data
// objects. The stand-in keeps no meeting of its own: no screen-share receiver is running, nothing is
// shared, the room waits for no host, and direct presentation offers a fixed code. It answers the
// calls the room makes and logs the actions it is asked for.
//
//   host::MeetingWindow window;
//   window.registerWithBridge();    // before the room module starts
//   ...
//   window.unregisterFromBridge();  // after it has ended

#include <cstdint>
#include <optional>
#include <string>

#include "room/controller/meeting_window_bridge.h"

namespace host {

class MeetingWindow final : public JMRCCommonActionProtocol, public JMPRCConfActionProtocol, public JMPMTDataProtocol {
 public:
  void registerWithBridge();
  void unregisterFromBridge();

  // JMRCCommonActionProtocol
  void onControllerConnected() override;
  void onControllerDisconnected() override;
  bool isInJBHWaitingStatus() override { return false; }
  bool isInSilentModeStatus() override { return false; }
  bool checkAndTriggerRecordingConsent() override { return false; }
  std::optional<std::string> getDiraZarName() override { return std::nullopt; }
  std::optional<std::string> getDiraZarWifiName() override { return std::nullopt; }
  std::optional<std::string> getDiraZarPassword() override { return std::nullopt; }
  bool isAirPlayClientConnectedAsApple() override { return false; }
  bool isBlackMagicConnected() override { return false; }
  int32_t getRemoteShareInstructionType() override { return 0; }
  bool isBlackMagicDataAvailable() override { return false; }
  bool isSharingBlackMagic() override { return false; }
  bool isAirPlayClientConnectedAsDirectPresentation() override { return false; }
  std::optional<std::string> getDirectPresentationCode() override { return directPresentationCode_; }
  std::optional<std::string> getFormattedDirectPresentationCode() override;
  bool isCurrentDirectPresentationCodeValid() override { return true; }
  void updateDirectPresentationCode() override;

  // JMPRCConfActionProtocol
  void onResetJRCMeetingPassword() override;

  // JMPMTDataProtocol
  bool isVideoSharingOptimizationSupported() override { return true; }
  bool isPSTNCalloutMeeting() override { return false; }
  bool isScheduleForLaptopShare() override { return false; }
  bool isThisMyUserID(int32_t) override { return false; }
  int32_t participantCount() override { return 0; }

 private:
  std::string directPresentationCode_ = "834216";
};

}  // namespace host
