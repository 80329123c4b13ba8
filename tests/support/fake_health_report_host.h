/*
 * Stands in for the room behind the health report, so a test can run the report without devices, a
 * daemon or a controller. Each query returns the current value of a public field, so a test may
 * change a field between two reports and the next query sees it. The one call that writes appends
 * to a list and changes no answer. The defaults describe a signed-in room with three named devices
 * and no daemon, guard, controller or event board.
 */
#pragma once

// A room for the health report (room/operations/health_report_helper.h): its state is plain fields a
// test sets; what the report told it is kept.

#include <optional>
#include <string>
#include <vector>

#include "room/operations/health_report_helper.h"

namespace room::test {

class FakeHealthReportHost : public JRHealthReportHost {
 public:
  // ---- State the test sets ----
  bool loggedOn = true;
  bool daemonVerified = false;
  bool daemonRegistered = false;
  bool guardRunning = false;
  std::string version = "6.2.0";
  bool readyToCheckDevice = true;
  // Indexed by the device number that selectedDeviceName() receives; setting an entry to nullopt
  // makes that one device answer as having no name.
  std::optional<std::string> names[3] = {"Table Mic", "Ceiling Speaker", "Front Camera"};
  std::optional<JRMediaDeviceCounts> counts = JRMediaDeviceCounts{1, 1, 1};
  int64_t uptime = 3600;
  bool autoLogin = false;
  bool audioIssue = false;
  bool unpluggedToReport = false;
  bool controllerConnected = false;
  bool eventBoardConnected = false;
  std::string controllerId = "controller-1";
  std::string eventBoardId = "panel-1";
  std::optional<std::string> powerAlertLevel;

  // ---- What the report did ----
  std::vector<bool> unplugReported;

  bool isRoomLoggedOn() const override { return loggedOn; }
  bool isDaemonConnectionVerified() const override { return daemonVerified; }
  bool isDaemonRegistered() const override { return daemonRegistered; }
  bool isGuardApplicationRunning() const override { return guardRunning; }
  std::string runningVersion() const override { return version; }
  bool isReadyToCheckDevice() const override { return readyToCheckDevice; }
  std::optional<std::string> selectedDeviceName(int32_t device) const override {
    // The range check keeps a number outside the array from being read: 2 gives "Front Camera",
    // while -1 or 3 gives nullopt, the same answer as an entry the test emptied.
    return device >= 0 && device <= 2 ? names[device] : std::nullopt;
  }
  std::optional<JRMediaDeviceCounts> deviceCounts() const override { return counts; }
  int64_t osUptimeSeconds() const override { return uptime; }
  bool isOSAutoLoginEnabled() const override { return autoLogin; }
  bool isAudioIssueDetected() const override { return audioIssue; }
  bool displayUnpluggedToReport() const override { return unpluggedToReport; }
  // Leaves unpluggedToReport as it was, so displayUnpluggedToReport() keeps its answer until the
  // test changes the field itself.
  void setDisplayUnplugReportedValue(bool value) override { unplugReported.push_back(value); }
  bool hasControllerConnected() const override { return controllerConnected; }
  bool hasEventBoardConnected() const override { return eventBoardConnected; }
  std::string controllerDeviceId() const override { return controllerId; }
  std::string eventBoardDeviceId() const override { return eventBoardId; }
  std::optional<std::string> jrcPowerAlertLevelSetting() const override { return powerAlertLevel; }
};

}  // namespace room::test
