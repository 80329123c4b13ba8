// The audio tests' side of the room's devices host: the room's state, controllers, reports, usage
// log and the main television screen, answered from the room control hub's objects. Objects not
// built yet answer as missing ones do; each step is taken as soon as its receiver offers it.

#include "platform/commonkit/logging.h"
#include "room/controller/compose_cmd_helper.h"
#include "room/controller/remote_control_helper.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/devices/extention_helper.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/hub/room_devices_host.h"
#include "room/operations/operations_placeholders.h"
#include "room/screens/room_util_helper.h"
#include "room/screens/screens_host.h"
#include "room/screens/television/main_video_controller.h"
#include "room/usage/usage_tracking_helper.h"

namespace {

// The health report's audio-test keys and the room warnings' poor-audio warning.
template <typename Health>
void reportTestResult(Health* health, int32_t result) {
  if constexpr (requires(Health & h) { h.reportJRAudioDiagTestResult(result); }) {
    if (health) health->reportJRAudioDiagTestResult(result);
  } else {
    (void)health;
    LOG_INFO_LINE << "[JMRoomDevicesHost reportJRAudioDiagTestResult] no health report, result = " << result;
  }
}

template <typename Health>
void reportEchoTest(Health* health, int32_t level) {
  if constexpr (requires(Health & h) { h.reportJRAudioEchoTest(level); }) {
    if (health) health->reportJRAudioEchoTest(level);
  } else {
    (void)health;
    LOG_INFO_LINE << "[JMRoomDevicesHost reportJRAudioEchoTest] no health report, level = " << level;
  }
}

template <typename Warnings>
void reportWarning(Warnings* warnings, bool passed) {
  if constexpr (requires(Warnings & w) { w.reportAudioDiagTestStatus(passed); }) {
    if (warnings) warnings->reportAudioDiagTestStatus(passed);
  } else {
    (void)warnings;
    LOG_INFO_LINE << "[JMRoomDevicesHost reportAudioDiagTestStatus] no room warnings, passed = " << passed;
  }
}

bool micMuted(JRExtentionHelper* peripheral) { return peripheral && peripheral->isDeviceMicMuted(); }

room::JRUsageTrackingHelper* usage() { return room::JRUsageTrackingHelper::sharedInstance(); }

}  // namespace

bool JMRoomDevicesHost::isJRIdleNow() { return hub_.screensHost().isJRIdleNow(); }

bool JMRoomDevicesHost::isDisableAutomaticallyAudioDiagTest() {
  const JPUserProfileAdapter* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
  return profile && profile->isDisableAutomaticallyAudioDiagTest();
}

void JMRoomDevicesHost::notifyAudioCheckupStatus() {
  if (auto* c = composer()) c->notifyAudioCheckupStatus();
}

void JMRoomDevicesHost::reportJRAudioDiagTestResult(int32_t result) {
  reportTestResult(hub_.healthReportHelper(), result);
}

void JMRoomDevicesHost::reportJRAudioEchoTest(int32_t echoLevel) {
  reportEchoTest(hub_.healthReportHelper(), echoLevel);
}

void JMRoomDevicesHost::reportAudioDiagTestStatus(bool passed) { reportWarning(hub_.roomWarningsHelper(), passed); }

void JMRoomDevicesHost::logAudioAllTestStarted(int32_t trigger) {
  if (auto* u = usage()) u->LogAudioAllTestStarted(trigger);
}

void JMRoomDevicesHost::logAudioAllTestStopped(int32_t echoLevel, int32_t trigger) {
  if (auto* u = usage()) u->LogAudioAllTestStopped(echoLevel, trigger);
}

void JMRoomDevicesHost::logAudioSingleTestStarted(int32_t caseId, const std::string& name, int32_t version) {
  if (auto* u = usage()) u->LogAudioSingleTestStarted(caseId, name, version);
}

void JMRoomDevicesHost::logAudioSingleTestStopped(int32_t caseId, const std::string& name, int32_t version) {
  if (auto* u = usage()) u->LogAudioSingleTestStopped(caseId, name, version);
}

void JMRoomDevicesHost::logAudioSingleTestResult(int32_t caseId, const std::string& name, int32_t result,
                                                 const std::string& reason, const std::string& logFolder) {
  if (auto* u = usage()) u->LogAudioSingleTestResult(caseId, name, result, reason, logFolder);
}

std::optional<appkit::Rect> JMRoomDevicesHost::mainVideoScreenFrame() {
  const auto screen = JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen();
  if (!screen) return std::nullopt;
  return screen->frame();
}

void JMRoomDevicesHost::dismissScreenSaver() {
  if (auto* l = link()) l->dismissScreenSaver();
}

void JMRoomDevicesHost::updateLoginButton(bool inAlert) {
  if (auto* main = hub_.mainVideoController()) main->updateLoginButton(inAlert);
}

std::optional<appkit::Rect> JMRoomDevicesHost::visibleExitButtonFrame() {
  auto* main = hub_.mainVideoController();
  if (!main || main->isExitViroDizazareHidden()) return std::nullopt;
  return main->frameOfExitButton();
}

std::optional<appkit::Rect> JMRoomDevicesHost::visibleSignOutButtonFrame() {
  auto* main = hub_.mainVideoController();
  if (!main || main->isSignOutViroDizazareHidden()) return std::nullopt;
  return main->frameOfSignOutButton();
}

bool JMRoomDevicesHost::isDeviceMicMuted() { return micMuted(hub_.extentionHelper()); }
