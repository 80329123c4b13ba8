// What the media devices report to the room warnings and the health report.

#include "room/module/hub/room_devices_assembler.h"
#include "room/operations/operations_objects.h"

// Passes the flag on unchanged, so false reaches the warnings object too and a caller can report
// that the device is present again.
void JMRoomDevicesAssembler::reportDeviceNotFound(int32_t type, bool notFound) {
  if (auto* warnings = room_.roomWarningsHelper()) warnings->reportDevice(type, notFound);
}

void JMRoomDevicesAssembler::reportDeviceSelectedRemoved(int32_t type, const std::string& defaultName) {
  if (auto* warnings = room_.roomWarningsHelper()) warnings->reportDeviceSelectedRemoved(type, defaultName);
}

void JMRoomDevicesAssembler::reportErrorOfDevice(int32_t type, int32_t event) {
  if (auto* warnings = room_.roomWarningsHelper()) warnings->reportErrorOfDevice(type, event);
}

// Raising and clearing this warning are two separate calls. The caller must pair it with
// clearNoCallBackWarning for the same type, as nothing here remembers what was raised.
void JMRoomDevicesAssembler::reportNoCallbackOfDevice(int32_t type) {
  if (auto* warnings = room_.roomWarningsHelper()) warnings->reportNoCallbackOfDevice(type);
}

void JMRoomDevicesAssembler::clearNoCallBackWarning(int32_t type) {
  if (auto* warnings = room_.roomWarningsHelper()) warnings->clearNoCallBackWarning(type);
}

void JMRoomDevicesAssembler::reportDeviceHasBluetoothIssue(int32_t type, bool issue) {
  if (auto* warnings = room_.roomWarningsHelper()) warnings->reportDeviceHasBluetoothIssue(type, issue);
}

void JMRoomDevicesAssembler::reportRoboticAudioIssueOfDevice(int32_t type) {
  if (auto* warnings = room_.roomWarningsHelper()) warnings->reportRoboticAudioIssueOfDevice(type);
}

void JMRoomDevicesAssembler::reportWarningUnauthorized(int32_t type) {
  if (auto* warnings = room_.roomWarningsHelper()) warnings->reportWarningUnauthorized(type);
}

// Tells the room warnings pass or fail only; true means passed, the opposite sense to most flags
// in these reports, where true is the bad case.
void JMRoomDevicesAssembler::reportAudioDiagTestStatus(bool passed) {
  if (auto* warnings = room_.roomWarningsHelper()) warnings->reportAudioDiagTestStatus(passed);
}

// Pastes the whole call after the pointer, so reportNoCamera(none) becomes
// health->reportNoCamera(none) behind a null test. The semicolon comes from the place of use. It
// expands to a bare if, so an else written after it would bind to that hidden if.
#define HEALTH_REPORT(call) \
  if (auto* health = room_.healthReportHelper()) health->call

// True means that no microphone exists, so the caller passes the absence and not the presence.
void JMRoomDevicesAssembler::reportNoMicrophone(bool none) { HEALTH_REPORT(reportNoMicrophone(none)); }
void JMRoomDevicesAssembler::reportNoSpeaker(bool none) { HEALTH_REPORT(reportNoSpeaker(none)); }
void JMRoomDevicesAssembler::reportNoCamera(bool none) { HEALTH_REPORT(reportNoCamera(none)); }
// One flag both sets and clears the state here, unlike the report and clear pair used for the room
// warnings.
void JMRoomDevicesAssembler::reportMicNoCallBack(bool noCallback) { HEALTH_REPORT(reportMicNoCallBack(noCallback)); }
void JMRoomDevicesAssembler::reportSelectedMicrophoneName(const std::string& name) {
  HEALTH_REPORT(reportSelectedMicrophoneName(name));
}
void JMRoomDevicesAssembler::reportSelectedSpeakerName(const std::string& name) {
  HEALTH_REPORT(reportSelectedSpeakerName(name));
}
void JMRoomDevicesAssembler::reportSelectedCameraName(const std::string& name) {
  HEALTH_REPORT(reportSelectedCameraName(name));
}
void JMRoomDevicesAssembler::reportSelectedMicrophoneRemoved(bool removed) {
  HEALTH_REPORT(reportSelectedMicrophoneRemoved(removed));
}
void JMRoomDevicesAssembler::reportSelectedSpeakerRemoved(bool removed) { HEALTH_REPORT(reportSelectedSpeakerRemoved(removed)); }
void JMRoomDevicesAssembler::reportSelectedCameraRemoved(bool removed) { HEALTH_REPORT(reportSelectedCameraRemoved(removed)); }
// True means access is refused, although the method name reads the other way round. The microphone
// version below has the same sense.
void JMRoomDevicesAssembler::reportCameraAuthorization(bool unauthorized) {
  HEALTH_REPORT(reportCameraAuthorization(unauthorized));
}
void JMRoomDevicesAssembler::reportMicrophoneAuthorization(bool unauthorized) {
  HEALTH_REPORT(reportMicrophoneAuthorization(unauthorized));
}

#undef HEALTH_REPORT
