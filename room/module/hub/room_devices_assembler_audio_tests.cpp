// The audio tests' side of the room's devices host: the room's state, controllers, reports, usage
// log and the main television screen, answered from the assembler's context; the health
// report and room warnings wait for room operations.

#include "platform/commonkit/logging.h"
#include "room/controller/compose_cmd_helper.h"
#include "room/controller/remote_control_helper.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/daemonlink/recycling_use_helper.h"
#include "room/devices/extention_helper.h"
#include "room/module/hub/room_devices_assembler.h"
#include "room/operations/operations_objects.h"
#include "room/screens/room_util_helper.h"
#include "room/screens/screens_host.h"
#include "room/screens/television/main_video_controller.h"
#include "room/usage/usage_tracking_helper.h"

namespace {

// A missing peripheral is tested for here, so it answers false, the same as a peripheral whose
// microphone is open.
bool micMuted(JRExtentionHelper* peripheral) { return peripheral && peripheral->isDeviceMicMuted(); }

// The log methods below test this pointer for null before using it, so without a tracker an entry
// is dropped and the audio test itself carries on.
room::JRUsageTrackingHelper* usage() { return room::JRUsageTrackingHelper::sharedInstance(); }

}  // namespace

bool JMRoomDevicesAssembler::isJRIdleNow() { return room_.screensHost().isJRIdleNow(); }

// Without a user profile the answer is false, so automatic tests count as not disabled until a
// profile says otherwise.
bool JMRoomDevicesAssembler::isDisableAutomaticallyAudioDiagTest() {
  const JPUserProfileAdapter* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
  return profile && profile->isDisableAutomaticallyAudioDiagTest();
}

void JMRoomDevicesAssembler::notifyAudioCheckupStatus() {
  if (auto* c = composer()) c->notifyAudioCheckupStatusChange();
}

// Takes the numeric result to the health report. The pass or fail flag for the room warnings
// travels separately through reportAudioDiagTestStatus, and neither call updates the other.
void JMRoomDevicesAssembler::reportJRAudioDiagTestResult(int32_t result) {
  if (auto* health = room_.healthReportHelper()) health->reportJRAudioDiagTestResult(result);
}

void JMRoomDevicesAssembler::reportJRAudioEchoTest(int32_t echoLevel) {
  if (auto* health = room_.healthReportHelper()) health->reportJRAudioEchoTest(echoLevel);
}

void JMRoomDevicesAssembler::logAudioAllTestStarted(int32_t trigger) {
  if (auto* u = usage()) u->LogAudioAllTestStarted(trigger);
}

// Both arguments are int32_t, so swapping them still compiles: (3, 1) logs echo level 3 and
// trigger 1. The started call takes the trigger alone.
void JMRoomDevicesAssembler::logAudioAllTestStopped(int32_t echoLevel, int32_t trigger) {
  if (auto* u = usage()) u->LogAudioAllTestStopped(echoLevel, trigger);
}

void JMRoomDevicesAssembler::logAudioSingleTestStarted(int32_t caseId, const std::string& name, int32_t version) {
  if (auto* u = usage()) u->LogAudioSingleTestStarted(caseId, name, version);
}

void JMRoomDevicesAssembler::logAudioSingleTestStopped(int32_t caseId, const std::string& name, int32_t version) {
  if (auto* u = usage()) u->LogAudioSingleTestStopped(caseId, name, version);
}

void JMRoomDevicesAssembler::logAudioSingleTestResult(int32_t caseId, const std::string& name, int32_t result,
                                                      const std::string& reason, const std::string& logFolder) {
  if (auto* u = usage()) u->LogAudioSingleTestResult(caseId, name, result, reason, logFolder);
}

// An empty optional means there is no main video screen. Callers must test for it before placing
// anything, as no default rectangle is made up.
std::optional<appkit::Rect> JMRoomDevicesAssembler::mainVideoScreenFrame() {
  const auto screen = JMRoomUtilHelper::sharedUtilHelper()->getMainVideoScreen();
  if (!screen) return std::nullopt;
  return screen->frame();
}

void JMRoomDevicesAssembler::dismissScreenSaver() {
  if (auto* l = link()) l->dismissScreenSaver();
}

void JMRoomDevicesAssembler::updateLoginButton(bool inAlert) {
  if (auto* main = room_.mainVideoController()) main->updateLoginButton(inAlert);
}

// The hidden state is tested before the frame is read, so a hidden button gives no rectangle even
// if the controller still holds a frame for it.
std::optional<appkit::Rect> JMRoomDevicesAssembler::visibleExitButtonFrame() {
  auto* main = room_.mainVideoController();
  if (!main || main->isExitViroDizazareHidden()) return std::nullopt;
  return main->frameOfExitButton();
}

// Follows the same rule as visibleExitButtonFrame but with its own hidden flag, so one button can
// have a frame while the other has none.
std::optional<appkit::Rect> JMRoomDevicesAssembler::visibleSignOutButtonFrame() {
  auto* main = room_.mainVideoController();
  if (!main || main->isSignOutViroDizazareHidden()) return std::nullopt;
  return main->frameOfSignOutButton();
}

bool JMRoomDevicesAssembler::isDeviceMicMuted() { return micMuted(extentionHelper()); }

// ---- The nightly maintenance ----

bool JMRoomDevicesAssembler::isOSAutoLoginEnabled() {
  // False covers both a disabled login and a missing maintenance object; the caller can't tell the
  // two apart.
  JRRecyclingUseHelper* maintenance = room_.recyclingHelper();
  return maintenance && maintenance->isOSAutoLoginEnabled();
}

void JMRoomDevicesAssembler::onAudioDiagTestFailed() {
  if (JRRecyclingUseHelper* maintenance = room_.recyclingHelper()) maintenance->onAudioDiagTestFailed();
}

// ---- The USB speakerphone ----

void JMRoomDevicesAssembler::unmuteDeviceMic() {
  // The argument is the wanted mute state, so false opens the microphone. Without a peripheral
  // nothing happens, and isDeviceMicMuted already answers false in that case.
  if (JRExtentionHelper* peripheral = extentionHelper()) peripheral->onMuteAudio(false);
}
