#pragma once

#include "room/operations/operations_host.h"

class JMRoomControlHelper;

// What the room-operations objects need of the room, answered from the hub's objects and the host's
// meeting window (through the shared UI bridge) at the moment of each call. An absent object answers
// as a message to nil would.
class JMRoomOperationsHost final : public room::operations::JROperationsHost {
 public:
  explicit JMRoomOperationsHost(JMRoomControlHelper& hub) : hub_(hub) {}

  bool isEnteringOrEnteredMeeting() const override;
  bool isSIPCallingOrInCall() const override;
  bool isAirPlayClientConnected() const override;
  size_t displayingCallCount() const override;
  double idleInterval() override;

  std::shared_ptr<JROperationTime> webOperationTime() const override;
  bool isMeetingAlertShowing() const override;
  bool isPTNotificationShowing() const override;
  void onOperationTimeStartTime() override;
  void onOperationTimeEndTime() override;
  void notifyEnteringIdleStatusOutofOperationTime() override;
  void notifyLeavingIdleStatusOutofOperationTime() override;
  void notifyOperationTimeStatusUpdated(bool shouldDimScreen) override;
  void drawBlackScreens() override;
  void dismissBlackScreens() override;
  void delayToReportDisplayUnplugged() override;

  void adjustScreensAfterCalibration() override;

  void notifyScreenInfoUpdate() override;

  bool isFaceCountEnabled() const override;
  bool isNormalVideoMeeting() const override;
  std::optional<double> freeDiskRatio() const override;
  void notifyWebComputeFaceCountResults(const std::string& meetingId, int32_t faceCount) override;

  bool isRoomLoggedOn() const override;
  std::optional<Kit::CSensitiveString> roomPasscode() const override;
  void killRoomByDaemon() override;
  void cleanupAutomationAPI() override;
  void terminateApplication() override;
  void postSignOut() override;
  void accessibilityReadString(const std::string& text) override;

 private:
  JMRoomControlHelper& hub_;
};
