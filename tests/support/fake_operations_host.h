/*
 * Lets the room-operations objects run against a room made of plain values. Queries read the
 * fields at the moment of the call, and requests leave those fields untouched, so a test that
 * wants a request to have an effect must set the new state itself. Requests are spread over a
 * shared text list, counters and typed lists; order is kept within each list, but not between one
 * list and another or a counter.
 */
#pragma once

// A room for the room-operations objects (room/operations/operations_host.h): its state is plain
// fields a test sets, and what the objects asked of it is counted or kept in order.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "room/core/adapters/objects/operation_time.h"
#include "room/operations/operations_host.h"

namespace room::test {

class FakeOperationsHost : public room::operations::JROperationsHost {
 public:
  // ---- State the test sets ----
  bool enteringOrInMeeting = false;
  bool sipCalling = false;
  bool screenShareClient = false;
  size_t incomingCalls = 0;
  // Stays at this value until the test sets another; no clock moves it, so idle thresholds can be
  // crossed without waiting.
  double idleSeconds = 0;
  std::shared_ptr<JROperationTime> operationTime;
  bool meetingAlertShowing = false;
  bool notificationShowing = false;
  bool faceCountEnabled = false;
  bool normalVideoMeeting = true;
  // An empty value makes freeDiskRatio() answer nullopt, which lets a test tell an unknown ratio
  // from a ratio of 0.
  std::optional<double> diskRatio = 0.5;
  bool loggedOn = true;
  std::optional<Kit::CSensitiveString> passcode;

  // ---- What the objects did, in order ----
  std::vector<std::string> calls;
  int blackScreensDrawn = 0;
  int blackScreensDismissed = 0;
  std::vector<bool> dimNotifications;
  int screenInfoUpdates = 0;
  int displayWakes = 0;
  int unplugReports = 0;
  // One pair for each notification, meeting id first and face count second; repeated results are
  // kept, not merged.
  std::vector<std::pair<std::string, int32_t>> faceCountResults;
  std::vector<std::string> announcements;

  bool isEnteringOrEnteredMeeting() const override { return enteringOrInMeeting; }
  bool isSIPCallingOrInCall() const override { return sipCalling; }
  bool isAirPlayClientConnected() const override { return screenShareClient; }
  size_t displayingCallCount() const override { return incomingCalls; }
  double idleInterval() override { return idleSeconds; }

  std::shared_ptr<JROperationTime> webOperationTime() const override {
    // Hands out a new copy at each call, so replacing or editing operationTime affects later calls
    // but not an object already given out, and two calls never return the same pointer. An unset
    // operationTime gives null, which also keeps the null pointer from being dereferenced.
    return operationTime ? std::make_shared<JROperationTime>(*operationTime) : nullptr;
  }
  bool isMeetingAlertShowing() const override { return meetingAlertShowing; }
  bool isPTNotificationShowing() const override { return notificationShowing; }
  void onOperationTimeStartTime() override { calls.push_back("onOperationTimeStartTime"); }
  void onOperationTimeEndTime() override { calls.push_back("onOperationTimeEndTime"); }
  // This entry and the next are recorded under shorter texts than the method names, so an
  // expectation must use "enteringIdleOutOfHours" or "leavingIdleOutOfHours".
  void notifyEnteringIdleStatusOutofOperationTime() override { calls.push_back("enteringIdleOutOfHours"); }
  void notifyLeavingIdleStatusOutofOperationTime() override { calls.push_back("leavingIdleOutOfHours"); }
  void notifyOperationTimeStatusUpdated(bool dim) override { dimNotifications.push_back(dim); }
  void drawBlackScreens() override { ++blackScreensDrawn; }
  void dismissBlackScreens() override { ++blackScreensDismissed; }
  void delayToReportDisplayUnplugged() override { ++unplugReports; }

  void adjustScreensAfterCalibration() override { calls.push_back("adjustScreensAfterCalibration"); }
  void handleAdjustScreenConfirm() override { calls.push_back("handleAdjustScreenConfirm"); }

  void notifyScreenInfoUpdate() override { ++screenInfoUpdates; }
  bool wakeDisplays() override {
    ++displayWakes;
    // Reports success every time; a failed wake cannot be set up through this class.
    return true;
  }

  bool isFaceCountEnabled() const override { return faceCountEnabled; }
  bool isNormalVideoMeeting() const override { return normalVideoMeeting; }
  std::optional<double> freeDiskRatio() const override { return diskRatio; }
  void notifyWebComputeFaceCountResults(const std::string& meetingId, int32_t faceCount) override {
    faceCountResults.emplace_back(meetingId, faceCount);
  }

  bool isRoomLoggedOn() const override { return loggedOn; }
  std::optional<Kit::CSensitiveString> roomPasscode() const override { return passcode; }
  void killRoomByDaemon() override { calls.push_back("killRoomByDaemon"); }
  void cleanupAutomationAPI() override { calls.push_back("cleanupAutomationAPI"); }
  void terminateApplication() override { calls.push_back("terminateApplication"); }
  // Only recorded: loggedOn stays true after a sign-out, so isRoomLoggedOn() keeps answering true
  // until the test clears the field.
  void postSignOut() override { calls.push_back("postSignOut"); }
  void accessibilityReadString(const std::string& text) override { announcements.push_back(text); }
};

}  // namespace room::test
