// What the media devices report to the room warnings and the health report.

#include "room/module/hub/room_control_helper.h"
#include "room/module/hub/room_devices_host.h"
#include "room/operations/operations_objects.h"

// The flag goes through unchanged, so the same entry point carries both notFound true and notFound
// false for a device type. When the hub has no warnings helper the report is dropped, as in the
// other warning methods here.
void JMRoomDevicesHost::reportDeviceNotFound(int32_t type, bool notFound) {
  if (auto* warnings = hub_.roomWarningsHelper()) warnings->reportDevice(type, notFound);
}

void JMRoomDevicesHost::reportDeviceSelectedRemoved(int32_t type, const std::string& defaultName) {
  if (auto* warnings = hub_.roomWarningsHelper()) warnings->reportDeviceSelectedRemoved(type, defaultName);
}

void JMRoomDevicesHost::reportErrorOfDevice(int32_t type, int32_t event) {
  if (auto* warnings = hub_.roomWarningsHelper()) warnings->reportErrorOfDevice(type, event);
}

void JMRoomDevicesHost::reportNoCallbackOfDevice(int32_t type) {
  if (auto* warnings = hub_.roomWarningsHelper()) warnings->reportNoCallbackOfDevice(type);
}

// Counterpart of reportNoCallbackOfDevice: the type must be the one given there for the two calls
// to concern the same device.
void JMRoomDevicesHost::clearNoCallBackWarning(int32_t type) {
  if (auto* warnings = hub_.roomWarningsHelper()) warnings->clearNoCallBackWarning(type);
}

void JMRoomDevicesHost::reportDeviceHasBluetoothIssue(int32_t type, bool issue) {
  if (auto* warnings = hub_.roomWarningsHelper()) warnings->reportDeviceHasBluetoothIssue(type, issue);
}

void JMRoomDevicesHost::reportRoboticAudioIssueOfDevice(int32_t type) {
  if (auto* warnings = hub_.roomWarningsHelper()) warnings->reportRoboticAudioIssueOfDevice(type);
}

void JMRoomDevicesHost::reportWarningUnauthorized(int32_t type) {
  if (auto* warnings = hub_.roomWarningsHelper()) warnings->reportWarningUnauthorized(type);
}

void JMRoomDevicesHost::reportAudioDiagTestStatus(bool passed) {
  if (auto* warnings = hub_.roomWarningsHelper()) warnings->reportAudioDiagTestStatus(passed);
}

// Looks the health report helper up at each use and skips the call when there is none.
// HEALTH_REPORT(reportNoCamera(none)) becomes an if on the helper followed by
// health->reportNoCamera(none), and the semicolon comes from the place of use. Since it expands to
// a bare if, an else written after it would bind to that if, so keep it a statement of its own.
// The arguments are not evaluated when the helper is missing.
#define HEALTH_REPORT(call) \
  if (auto* health = hub_.healthReportHelper()) health->call

void JMRoomDevicesHost::reportNoMicrophone(bool none) { HEALTH_REPORT(reportNoMicrophone(none)); }
void JMRoomDevicesHost::reportNoSpeaker(bool none) { HEALTH_REPORT(reportNoSpeaker(none)); }
void JMRoomDevicesHost::reportNoCamera(bool none) { HEALTH_REPORT(reportNoCamera(none)); }
void JMRoomDevicesHost::reportMicNoCallBack(bool noCallback) { HEALTH_REPORT(reportMicNoCallBack(noCallback)); }
// The name is handed on as given, an empty one included; nothing here filters it.
void JMRoomDevicesHost::reportSelectedMicrophoneName(const std::string& name) {
  HEALTH_REPORT(reportSelectedMicrophoneName(name));
}
void JMRoomDevicesHost::reportSelectedSpeakerName(const std::string& name) {
  HEALTH_REPORT(reportSelectedSpeakerName(name));
}
void JMRoomDevicesHost::reportSelectedCameraName(const std::string& name) {
  HEALTH_REPORT(reportSelectedCameraName(name));
}
void JMRoomDevicesHost::reportSelectedMicrophoneRemoved(bool removed) {
  HEALTH_REPORT(reportSelectedMicrophoneRemoved(removed));
}
void JMRoomDevicesHost::reportSelectedSpeakerRemoved(bool removed) { HEALTH_REPORT(reportSelectedSpeakerRemoved(removed)); }
void JMRoomDevicesHost::reportSelectedCameraRemoved(bool removed) { HEALTH_REPORT(reportSelectedCameraRemoved(removed)); }
// By its parameter, true means that access is missing, not that it was granted. The microphone's
// method below uses the same sense.
void JMRoomDevicesHost::reportCameraAuthorization(bool unauthorized) {
  HEALTH_REPORT(reportCameraAuthorization(unauthorized));
}
void JMRoomDevicesHost::reportMicrophoneAuthorization(bool unauthorized) {
  HEALTH_REPORT(reportMicrophoneAuthorization(unauthorized));
}

#undef HEALTH_REPORT
