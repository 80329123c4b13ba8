/*
 * Answers the questions the room-operations helpers ask about the room and carries out what they
 * request, by forwarding to the object that holds the state: the hub, the meeting window bridge,
 * the user profile or the controller link. It also creates and releases those helpers, passing
 * itself as host to those that need one, so a helper's call comes back here and goes on to its
 * owner. Most of these owners may be absent, so pointers are tested on the way and a missing one
 * yields false, zero, empty text or no value. Answers are looked up at each call, not cached, so
 * they follow the room as it changes.
 */
#include "room/module/hub/room_operations_host.h"

#include <sys/statvfs.h>
#include <sys/sysinfo.h>

#include <cstdlib>

#include "platform/appkit/application.h"
#include "platform/desktop/screen_saver.h"
#include "platform/foundation/notification_center.h"
#include "room/controller/meeting_window_bridge.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_control_util_helper.h"
#include "room/controller/room_data_helper.h"
#include "room/controller/remote_control_protocols.h"
#include "room/core/adapters/objects/operation_time.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/core/wrappers/pt_sink_event_handler.h"
#include "room/daemonlink/daemon_helper.h"
#include "room/daemonlink/jaapi_helper.h"
#include "room/daemonlink/recycling_use_helper.h"
#include "room/devices/room_device_helper.h"
#include "room/devices/rooms_profiles_helper.h"
#include "room/module/hub/assembled_object.h"
#include "room/module/hub/meeting_window_answers.h"
#include "room/module/hub/room_control_helper.h"
#include "room/notifications/room_app_notifications.h"
#include "room/operations/operations_objects.h"
#include "platform/system/path_resolver.h"
#include "room/screens/alerts/check_in_reminder.h"
#include "room/screens/alerts/meeting_alert.h"
#include "room/screens/television/aux_video_controller.h"
#include "room/screens/television/main_video_controller.h"
#include "room/telephony/telephony_objects.h"

namespace {

// May be null, so each caller tests it before use and supplies its own fallback.
JPUserProfileAdapter* userProfile() { return JPPTAppInterfaceAdapter::sharedUserProfileInstance(); }

// The link to the controller may be absent. Returning null here lets callers make one test instead
// of checking the link and its utility object separately.
JPRemoteControlUtilHelper* controllerUtil(const JMRoomControlHelper& hub) {
  return hub.remoteControlHelper() ? hub.remoteControlHelper()->utilHelper() : nullptr;
}

JPRoomDataHelper* roomData(const JMRoomControlHelper& hub) {
  return hub.remoteControlHelper() ? hub.remoteControlHelper()->roomDataHelpler() : nullptr;
}

// Two hops, from the controller link to its utility object and from there to the devices. A gap at
// either one gives null, so the device questions below need a single test.
JPRoomDeviceHelper* deviceHelper(const JMRoomControlHelper& hub) {
  JPRemoteControlUtilHelper* util = controllerUtil(hub);
  return util ? util->deviceHelper() : nullptr;
}

}  // namespace

using room::hub::makeOnce;

// Only the reference is kept, so the hub must outlive this object. No helper is built here; each
// one waits for its own create call.
JMRoomOperationsHost::JMRoomOperationsHost(JMRoomControlHelper& hub) : hub_(hub) {}

JMRoomOperationsHost::~JMRoomOperationsHost() = default;

// The helper receives this object as its host, so it must not be used after this object is gone.
void JMRoomOperationsHost::createRoomIdleStatusHelper() { makeOnce(roomIdleStatusHelper_, *this); }
void JMRoomOperationsHost::createPasscodeWarning() { makeOnce(passcodeWarning_, *this); }
// Needs a second host besides this one, for the screens. The caller supplies it and this object
// keeps no reference of its own.
void JMRoomOperationsHost::createRoomWarningsHelper(JMRoomScreensHost& screens) {
  makeOnce(roomWarningsHelper_, *this, screens);
}
// Sets up two things that belong together: the display helper, and a watch on the screen saver
// that turns its state into screen sleep and wake notifications.
void JMRoomOperationsHost::createDisplayHelper() {
  makeOnce(displayHelper_, *this);
  // One watch is enough. Without this test a repeated call would connect again and replace the
  // watch already running.
  if (screensSleepWatch_) return;
  screensSleepWatch_ = platform::ScreenSaver::connect();
  // The callback captures nothing, so it does not depend on this object. It reaches listeners only
  // through the default notification center.
  screensSleepWatch_->watchActiveChanged([](bool active) {
    // An active screen saver counts as sleeping screens: active = true posts the sleep
    // notification, active = false the wake notification.
    platform::NotificationCenter::defaultCenter().post(active ? JMPDisplayUtilHelper::kScreensDidSleepNotification
                                                              : JMPDisplayUtilHelper::kScreensDidWakeNotification);
  });
}
void JMRoomOperationsHost::createDovaScreensHelper() { makeOnce(dovaScreensHelper_, *this); }
void JMRoomOperationsHost::createHealthReportHelper() { makeOnce(healthReportHelper_, *this); }
void JMRoomOperationsHost::createOperationTimeHelper() { makeOnce(operationTimeHelper_, *this); }
// The one helper here that is built without a host, so it has no way to ask this object about the
// room.
void JMRoomOperationsHost::createGDPRHelper() { makeOnce(gdprHelper_); }
void JMRoomOperationsHost::createFaceCountHelper() { makeOnce(faceCountHelper_, *this); }

// Resetting an empty holder does nothing, so a release without a create, or a second release, does
// no harm. The same goes for the releases below.
void JMRoomOperationsHost::releaseRoomIdleStatusHelper() { roomIdleStatusHelper_.reset(); }
void JMRoomOperationsHost::releasePasscodeWarning() { passcodeWarning_.reset(); }
void JMRoomOperationsHost::releaseRoomWarningsHelper() { roomWarningsHelper_.reset(); }
// The watch goes first, so it is no longer held when the display helper is destroyed. Clearing it
// also matters for a later createDisplayHelper, which connects again only if no watch is held.
void JMRoomOperationsHost::releaseDisplayHelper() {
  screensSleepWatch_.reset();
  displayHelper_.reset();
}
void JMRoomOperationsHost::releaseDovaScreensHelper() { dovaScreensHelper_.reset(); }
void JMRoomOperationsHost::releaseHealthReportHelper() { healthReportHelper_.reset(); }
void JMRoomOperationsHost::releaseOperationTimeHelper() { operationTimeHelper_.reset(); }
void JMRoomOperationsHost::releaseGDPRHelper() { gdprHelper_.reset(); }
void JMRoomOperationsHost::releaseFaceCountHelper() { faceCountHelper_.reset(); }

bool JMRoomOperationsHost::isEnteringOrEnteredMeeting() const { return hub_.isEnteringOrEnteredMeeting(); }

bool JMRoomOperationsHost::isSIPCallingOrInCall() const {
  return hub_.sipCallHelper() && hub_.sipCallHelper()->isCallingOrInCall();
}

bool JMRoomOperationsHost::isAirPlayClientConnected() const { return room::hub::windowHasScreenShareClient(); }

// Counts the calls on display at this moment from the controller's own list. Without a controller
// the count is 0, the same as an empty list.
size_t JMRoomOperationsHost::displayingCallCount() const {
  return hub_.incomingCallController() ? hub_.incomingCallController()->displayingCalls().size() : 0;
}

// A missing idle helper answers 0, which the caller cannot tell from a helper that itself reports
// an interval of zero.
double JMRoomOperationsHost::idleInterval() {
  return roomIdleStatusHelper() ? roomIdleStatusHelper()->getJRIdleInterval() : 0;
}

// The pointer is null when there is no user profile, so the caller must test it before reading the
// hours.
std::shared_ptr<JROperationTime> JMRoomOperationsHost::webOperationTime() const {
  return userProfile() ? userProfile()->getWebOperationTimeConfiguration() : nullptr;
}

bool JMRoomOperationsHost::isMeetingAlertShowing() const {
  return hub_.meetingAlertHelper() && hub_.meetingAlertHelper()->isAlertShowing();
}

// The main television window's notification centre (the check-in reminder): while it shows, the room
// keeps its televisions on and its displays uncovered so the people in the room can check in.
bool JMRoomOperationsHost::isPTNotificationShowing() const {
  // The notification centre hangs off the main window, so both must exist. If either is missing,
  // nothing can be showing and the answer is false.
  const JMRoomMainVideoController* main = hub_.mainVideoController();
  const JRPTNotificationCenterWindowController* center = main ? main->ptNotificationCenterWindowController() : nullptr;
  return center && center->isPTNotificationShowing();
}

// The start and end of the operation hours are only passed on here; what the room does about them
// is decided in the hub.
void JMRoomOperationsHost::onOperationTimeStartTime() { hub_.onOperationTimeStartTime(); }
void JMRoomOperationsHost::onOperationTimeEndTime() { hub_.onOperationTimeEndTime(); }

void JMRoomOperationsHost::notifyEnteringIdleStatusOutofOperationTime() {
  hub_.notifyEnteringIdleStatusOutofOperationTime();
}

void JMRoomOperationsHost::notifyLeavingIdleStatusOutofOperationTime() {
  hub_.notifyLeavingIdleStatusOutofOperationTime();
}

// Goes to the meeting window through the bridge. If no receiver is there at this moment the update
// is dropped, not kept for later.
void JMRoomOperationsHost::notifyOperationTimeStatusUpdated(bool shouldDimScreen) {
  if (auto* notify = JRMeetingWindowBridge::meetingNotify()) notify->notifyOperationTimeStatusUpdated(shouldDimScreen);
}

// Covers the main window first and then each auxiliary one. A room with a main window and two
// auxiliary windows gets three calls; with no auxiliary list only the main window is covered. The
// entries are used without a test, so the list must not hold null.
void JMRoomOperationsHost::drawBlackScreens() {
  if (auto* main = hub_.mainVideoController()) main->drawBlackScreen();
  if (const auto* aux = hub_.auxVideoControllers()) {
    for (const auto& window : *aux) window->drawBlackScreen();
  }
}

// The counterpart of drawBlackScreens. It reads the window list afresh, so a window added since
// the screens were covered is told to dismiss as well, and one removed since is not touched.
void JMRoomOperationsHost::dismissBlackScreens() {
  if (auto* main = hub_.mainVideoController()) main->dismissBlackScreen();
  if (const auto* aux = hub_.auxVideoControllers()) {
    for (const auto& window : *aux) window->dismissBlackScreen();
  }
}

void JMRoomOperationsHost::delayToReportDisplayUnplugged() {
  if (auto* display = displayHelper()) display->delayToReportDisplayUnplugged();
}

void JMRoomOperationsHost::adjustScreensAfterCalibration() {
  if (auto* display = displayHelper()) display->adjustScreensAfterCalibartion();
}

void JMRoomOperationsHost::handleAdjustScreenConfirm() {
  if (auto* common = JRMeetingWindowBridge::commonAction()) common->handleAdjustScreenConfirm();
}

// False has two meanings: the screen saver helper could not be reached, or it was reached and
// answered false.
bool JMRoomOperationsHost::wakeDisplays() {
  JPRemoteControlUtilHelper* util = controllerUtil(hub_);
  JRScreenSaverHelper* saver = util ? util->screenSaverHelper() : nullptr;
  return saver && saver->wakeDisplays();
}

void JMRoomOperationsHost::notifyScreenInfoUpdate() {
  if (auto* notify = JRMeetingWindowBridge::roomNotify()) notify->notifyScreenInfoUpdate();
}

bool JMRoomOperationsHost::isFaceCountEnabled() const { return userProfile() && userProfile()->isFaceCountEnabled(); }

bool JMRoomOperationsHost::isNormalVideoMeeting() const { return room::hub::meetingIsNormalVideo(); }

// The file system of the user's documents (the home folder holds them).
std::optional<double> JMRoomOperationsHost::freeDiskRatio() const {
  const char* home = std::getenv("HOME");
  struct statvfs fs {};
  // Three cases give no value: HOME is not set, the file system cannot be queried, or it reports
  // zero blocks in total, which would otherwise make the division below divide by zero.
  if (!home || ::statvfs(home, &fs) != 0 || fs.f_blocks == 0) return std::nullopt;
  // f_bavail counts the blocks open to ordinary users, so space reserved for the superuser counts
  // as used. Both numbers are in the same block unit, so the block size cancels out: 25 available
  // of 100 blocks gives 0.25.
  return static_cast<double>(fs.f_bavail) / static_cast<double>(fs.f_blocks);
}

void JMRoomOperationsHost::notifyWebComputeFaceCountResults(const std::string& meetingId, int32_t faceCount) {
  if (auto* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance())
    facade->notifyWebComputeFaceCountResults(meetingId, faceCount);
}

bool JMRoomOperationsHost::isRoomLoggedOn() const { return hub_.isRoomLoggedOn(); }

// No value means either that there is no user profile or that the profile gave none. The passcode
// stays in its sensitive string type on the way to the caller.
std::optional<Kit::CSensitiveString> JMRoomOperationsHost::roomPasscode() const {
  return userProfile() ? userProfile()->getRoomPasscode() : std::nullopt;
}

// The daemon is asked to do it; without a daemon helper nothing happens and the caller is not
// told.
void JMRoomOperationsHost::killRoomByDaemon() {
  if (auto* daemon = hub_.daemonHelper()) daemon->killJRByDaemon();
}

void JMRoomOperationsHost::cleanupAutomationAPI() {
  if (auto* jaapi = hub_.jaapiHelper()) jaapi->cleanup();
}

void JMRoomOperationsHost::terminateApplication() { appkit::Application::shared().terminate(nullptr); }

// Sign-out is announced here, not performed: the notification goes out with false as its value,
// and its observers do the rest.
void JMRoomOperationsHost::postSignOut() {
  JPPTSinkEventHandler::notifyObject(JPSignOutNotification, platform::Value(false));
}

void JMRoomOperationsHost::accessibilityReadString(const std::string& text) {
  JPPTUtilHelper::sharedHelper()->accessibilityReadString(text);
}

// ---- The room warnings ----

bool JMRoomOperationsHost::isMeetingInProgress() const { return hub_.isMeetingInProgress(); }

// The host's meeting window shows no important room UI of its own on this platform.
bool JMRoomOperationsHost::isShowingImportantRoomUI() const { return false; }

// A separate question from isSIPCallingOrInCall, put to a different method of the call helper.
// Keep the two apart when changing a caller.
bool JMRoomOperationsHost::isInSIPCall() const { return hub_.sipCallHelper() && hub_.sipCallHelper()->isInSIPCall(); }

bool JMRoomOperationsHost::existsDefaultDeviceByType(int32_t device) const {
  JPRoomDeviceHelper* devices = deviceHelper(hub_);
  return devices && devices->existsDefaultDeviceByType(device);
}

// The flag becomes the device number, 1 for the speaker and 0 for the microphone, the same numbers
// selectedDeviceName uses. False is also the answer when the devices cannot be reached, so it does
// not prove a fault in the device.
bool JMRoomOperationsHost::isSelectedAudioDeviceHealthy(bool speaker) const {
  JPRoomDeviceHelper* devices = deviceHelper(hub_);
  return devices && devices->isSelectedAudioDeviceHealthy(speaker ? 1 : 0);
}

// A flag set to true means that the alert is switched off. Without a user profile the flags keep
// the defaults of the structure.
JRDisabledWarningAlerts JMRoomOperationsHost::disabledWarningAlerts() const {
  JRDisabledWarningAlerts off;
  if (JPUserProfileAdapter* profile = userProfile()) {
    off.microphone = profile->isDisableWarningAlertMicEnabled();
    off.speaker = profile->isDisableWarningAlertSpeakerEnabled();
    off.camera = profile->isDisableWarningAlertCameraEnabled();
    off.bluetoothMicrophone = profile->isDisableWarningAlertBluetoothMic();
    off.bluetoothSpeaker = profile->isDisableWarningAlertBluetoothSpeaker();
    off.audioDiagTest = profile->isDisableWarningAlertAudioDiagTest();
  }
  return off;
}

// A missing profile and a profile without an address both become empty text, so the caller has one
// case to handle.
std::string JMRoomOperationsHost::contactEmailAddress() const {
  return userProfile() ? userProfile()->getContactEmailAddress().value_or("") : std::string();
}

std::string JMRoomOperationsHost::contactPhoneNumber() const {
  return userProfile() ? userProfile()->getContactPhoneNumber().value_or("") : std::string();
}

// Only the main window is told; the auxiliary windows get no word of the change from here.
void JMRoomOperationsHost::onRoomWarningsUpdated() {
  if (auto* main = hub_.mainVideoController()) main->onRoomWarningsUpdated();
}

void JMRoomOperationsHost::dismissScreenSaver() {
  if (auto* link = hub_.remoteControlHelper()) link->dismissScreenSaver();
}

std::optional<platform::WallTime> JMRoomOperationsHost::lastDateToDismissScreenSaver() const {
  JPRemoteControlUtilHelper* util = controllerUtil(hub_);
  return util ? util->getLastDateToDismissScreenSaver() : std::nullopt;
}

// ---- The health report ----

bool JMRoomOperationsHost::isDaemonConnectionVerified() const {
  // Verified and registered are separate states of the daemon helper. Without the helper both
  // questions answer false.
  return hub_.daemonHelper() && hub_.daemonHelper()->isConnecionVerified();
}

bool JMRoomOperationsHost::isDaemonRegistered() const {
  return hub_.daemonHelper() && hub_.daemonHelper()->isDaemonRegistered();
}

bool JMRoomOperationsHost::isGuardApplicationRunning() const {
  return JPPTUtilHelper::sharedHelper()->isJMPGuardianRunning();
}

std::string JMRoomOperationsHost::runningVersion() const {
  return JPPTUtilHelper::sharedHelper()->getDovaVersionNumber().value_or("");
}

// False covers both devices that are not ready and devices that cannot be asked because the
// controller link or one of its parts is absent.
bool JMRoomOperationsHost::isReadyToCheckDevice() const {
  JPRoomDeviceHelper* devices = deviceHelper(hub_);
  return devices && devices->isReadyToCheckDevice();
}

// Device numbers are 0 for the microphone, 1 for the speaker and 2 for the camera, so
// selectedDeviceName(1) gives the speaker's name. Another number, such as 3, gives no value, just
// as a missing device helper does.
std::optional<std::string> JMRoomOperationsHost::selectedDeviceName(int32_t device) const {
  JPRoomDeviceHelper* devices = deviceHelper(hub_);
  if (!devices) return std::nullopt;
  switch (device) {
    case 0:
      return devices->getSelectedMicrophoneName();
    case 1:
      return devices->getSelectedSpeakerName();
    case 2:
      return devices->getSelectedCameraName();
    default:
      return std::nullopt;
  }
}

std::optional<JRMediaDeviceCounts> JMRoomOperationsHost::deviceCounts() const {
  JPRoomDeviceHelper* devices = deviceHelper(hub_);
  JRMediaDeviceCounts counts;
  // Despite its name, getMicCount takes places for all three counts, in the order microphones,
  // speakers, cameras. The counts are returned only when it reports success, so a failed query
  // does not pass for a room without devices.
  if (!devices || !devices->getMicCount(&counts.microphones, &counts.speakers, &counts.cameras)) return std::nullopt;
  return counts;
}

// The kernel's own count, which goes on while the computer sleeps.
int64_t JMRoomOperationsHost::osUptimeSeconds() const {
  struct sysinfo info {};
  // A failed query gives 0, so a caller should not read 0 as a measured uptime.
  return ::sysinfo(&info) == 0 ? static_cast<int64_t>(info.uptime) : 0;
}

// Nightly maintenance watches automatic sign-in and the system's audio.
bool JMRoomOperationsHost::isOSAutoLoginEnabled() const {
  JRRecyclingUseHelper* maintenance = hub_.recyclingHelper();
  return maintenance && maintenance->isOSAutoLoginEnabled();
}
bool JMRoomOperationsHost::isAudioIssueDetected() const {
  JRRecyclingUseHelper* maintenance = hub_.recyclingHelper();
  // The detector belongs to the maintenance helper and may be missing even when that helper
  // exists, hence the second test.
  auto* detector = maintenance ? maintenance->audioIssueDetector() : nullptr;
  return detector && detector->isAudioIssueDetected();
}

// Both conditions must hold: a report is still needed and the display is unplugged. A display that
// is unplugged but needs no report gives false.
bool JMRoomOperationsHost::displayUnpluggedToReport() const {
  const JMPDisplayUtilHelper* display = displayHelper();
  return display && display->needToReportDisplayUnplug() && display->displayUnplugged();
}

// Writes to the same display helper that displayUnpluggedToReport reads. Without that helper the
// value is lost.
void JMRoomOperationsHost::setDisplayUnplugReportedValue(bool value) {
  if (auto* display = displayHelper()) display->setDisplayUnplugReportedValue(value);
}

bool JMRoomOperationsHost::hasControllerConnected() const {
  return hub_.remoteControlHelper() && hub_.remoteControlHelper()->hasControllerConnected();
}

bool JMRoomOperationsHost::hasEventBoardConnected() const {
  return hub_.remoteControlHelper() && hub_.remoteControlHelper()->hasEventBoardConnected();
}

std::string JMRoomOperationsHost::controllerDeviceId() const {
  JPRoomDataHelper* data = roomData(hub_);
  return data ? data->controllerDeviceId() : std::string();
}

std::string JMRoomOperationsHost::eventBoardDeviceId() const {
  JPRoomDataHelper* data = roomData(hub_);
  return data ? data->eventBoardDeviceId() : std::string();
}

std::optional<std::string> JMRoomOperationsHost::jrcPowerAlertLevelSetting() const {
  return userProfile() ? userProfile()->getJRCPowerAlertLevelSetting() : std::nullopt;
}

// ---- The display object ----

bool JMRoomOperationsHost::hasAutoReconnectingMeetingInProgress() const {
  return hub_.hasAutoReconnectingMeetingInProgress();
}

// Window changes go straight to the hub, which holds the main and auxiliary controllers. Nothing
// is reordered or held back here, so the display object's order of calls is the order the hub
// sees.
void JMRoomOperationsHost::addAuxVideoController() { hub_.addAuxVideoController(); }
void JMRoomOperationsHost::deleteAuxVideoController() { hub_.deleteAuxVideoController(); }
void JMRoomOperationsHost::adjust1stScreenWindow() { hub_.adjust1stScreenWindow(); }
void JMRoomOperationsHost::adjustAuxScreenWindows() { hub_.adjustAuxScreenWindows(); }
void JMRoomOperationsHost::reveal2ndScreenWindow() { hub_.reveal2ndScreenWindow(); }
void JMRoomOperationsHost::relayoutOtherWindows() { hub_.relayoutOtherWindows(); }
void JMRoomOperationsHost::displayScreenChangedOnPT() { hub_.displayScreenChangedOnPT(); }
void JMRoomOperationsHost::onScreenConfigurationChanged() { hub_.onScreenConfigurationChanged(); }

// A selected room profile decides; without one the web settings do.
bool JMRoomOperationsHost::shouldMirrorScreens() const {
  const JRRoomsProfilesHelper* profiles = hub_.roomsProfilesHelper();
  // With a current profile its answer is final, even when it is false: a profile that does not
  // mirror wins over a web setting that does. The web setting is read only when no profile is
  // current.
  if (profiles && profiles->currentRoomsProfile()) return profiles->shouldMirror();
  return userProfile() && userProfile()->shouldMirrorScreens();
}

// Without an operation time helper the room counts as being within its hours.
bool JMRoomOperationsHost::isOutOfScheduledOperationTime() const {
  return operationTimeHelper() && operationTimeHelper()->isOutOfScheduledOperationTime();
}

// Joins two helpers that do not know each other: the display object reports the change here and
// the health report helper receives it, if there is one.
void JMRoomOperationsHost::reportDisplayUnplugged(bool unplugged) {
  if (auto* health = healthReportHelper()) health->reportDisplayUnplugged(unplugged);
}

bool JMRoomOperationsHost::hasNoBuiltInDisplay() const {
  // The inventory is built anew for each call, on the path that the resolver gives for the root
  // folder, so a caller that asks often pays for it each time.
  return JRSystemInventory(platform::sys::PathResolver::shared().resolve("/")).hasNoBuiltInDisplay();
}
