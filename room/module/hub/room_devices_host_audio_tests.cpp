// The audio tests' side of the room's devices host: the room's state, controllers, reports, usage
// log and the main television screen, answered from the room control hub's objects; the health
// report and room warnings wait for room operations.

#include "platform/commonkit/logging.h"
#include "room/controller/compose_cmd_helper.h"
#include "room/controller/remote_control_helper.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/daemonlink/recycling_use_helper.h"
#include "room/devices/extention_helper.h"
#include "room/module/hub/room_control_helper.h"
#include "room/module/hub/room_devices_host.h"
#include "room/operations/operations_objects.h"
#include "room/screens/room_util_helper.h"
#include "room/screens/screens_host.h"
#include "room/screens/television/main_video_controller.h"
#include "room/usage/usage_tracking_helper.h"

namespace {

// Takes the pointer as an argument so that a null peripheral answers false instead of being
// dereferenced. False therefore means either an unmuted microphone or no peripheral at all.
bool micMuted(JRExtentionHelper* peripheral) { return peripheral && peripheral->isDeviceMicMuted(); }

room::JRUsageTrackingHelper* usage() { return room::JRUsageTrackingHelper::sharedInstance(); }

}  // namespace

bool JMRoomDevicesHost::isJRIdleNow() { return hub_.screensHost().isJRIdleNow(); }

// With no user profile the answer is false, the same as for a profile that leaves the automatic
// test enabled, so a caller can't tell the two apart.
bool JMRoomDevicesHost::isDisableAutomaticallyAudioDiagTest() {
  const JPUserProfileAdapter* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
  return profile && profile->isDisableAutomaticallyAudioDiagTest();
}

// Without a composer the notification is dropped; nothing here keeps it for a later one.
void JMRoomDevicesHost::notifyAudioCheckupStatus() {
  if (auto* c = composer()) c->notifyAudioCheckupStatus();
}

// The helper is looked up anew on each call, so a result that arrives while the hub has none is
// lost rather than queued. The echo result below follows the same rule.
void JMRoomDevicesHost::reportJRAudioDiagTestResult(int32_t result) {
  if (auto* health = hub_.healthReportHelper()) health->reportJRAudioDiagTestResult(result);
}

void JMRoomDevicesHost::reportJRAudioEchoTest(int32_t echoLevel) {
  if (auto* health = hub_.healthReportHelper()) health->reportJRAudioEchoTest(echoLevel);
}

// The trigger is passed here and again when the run stops, so both usage entries carry it if the
// caller gives the same value to each.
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

// An empty optional means there is no main video screen, which a caller must keep apart from a
// screen whose frame happens to be empty.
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

// Gives a frame only while the button is showing: a missing main controller and a hidden button
// both return nullopt. The null test has to stay first, since the second half of the condition
// dereferences the controller.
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

bool JMRoomDevicesHost::isDeviceMicMuted() { return micMuted(extentionHelper()); }

// ---- The nightly maintenance ----

bool JMRoomDevicesHost::isOSAutoLoginEnabled() {
  // No recycling helper reads as auto login being off.
  JRRecyclingUseHelper* maintenance = hub_.recyclingHelper();
  return maintenance && maintenance->isOSAutoLoginEnabled();
}

void JMRoomDevicesHost::onAudioDiagTestFailed() {
  if (JRRecyclingUseHelper* maintenance = hub_.recyclingHelper()) maintenance->onAudioDiagTestFailed();
}

// ---- The USB speakerphone ----

void JMRoomDevicesHost::unmuteDeviceMic() {
  // The argument is the mute state wanted, so false is what opens the microphone. With no
  // peripheral attached the request does nothing.
  if (JRExtentionHelper* peripheral = extentionHelper()) peripheral->onMuteAudio(false);
}
