/*
 * Builds and drops the room's operations objects, and answers their questions by forwarding each
 * one to the room context, the shared meeting window bridge, the user profile or a sibling object.
 * Creation hands the object this assembler as its host, then enters its raw pointer in the room's
 * event lists; release undoes this in reverse, so the lists never hold a pointer to a dropped
 * object. The passcode warning is the exception, being in no list. Collaborators are looked up
 * afresh inside each call and checked for null where they may be missing, giving false, zero,
 * empty or no action.
 */
#include "room/module/hub/room_operations_assembler.h"
#include "room/module/hub/controller_link_parts.h"

#include <sys/sysinfo.h>

#include <cstdlib>

#include "platform/appkit/application.h"
#include "platform/desktop/screen_saver.h"
#include "platform/foundation/files.h"
#include "platform/foundation/notification_center.h"
#include "platform/system/path_resolver.h"
#include "room/controller/meeting_window_bridge.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_control_protocols.h"
#include "room/controller/remote_control_util_helper.h"
#include "room/controller/room_data_helper.h"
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
#include "room/module/hub/room_event_lists.h"
#include "room/notifications/room_app_notifications.h"
#include "room/operations/operations_objects.h"
#include "room/screens/alerts/check_in_reminder.h"
#include "room/screens/alerts/meeting_alert.h"
#include "room/screens/television/aux_video_controller.h"
#include "room/screens/television/main_video_controller.h"
#include "room/telephony/telephony_objects.h"

namespace {

// Fetched on every use instead of being kept, because the profile can be absent. Callers test the
// result before they use it.
JPUserProfileAdapter* userProfile() { return JPPTAppInterfaceAdapter::sharedUserProfileInstance(); }

// The controller link may be null and is passed on unchecked, so callers test the utility object
// they get back, not the link.
JPRemoteControlUtilHelper* controllerUtil(const JMRoomOperationsContext& room) {
  return room::hub::utilityOf(room.remoteControlHelper());
}

// Reached through the controller link too, so the device ids that rest on it come back empty while
// it is absent.
JPRoomDataHelper* roomData(const JMRoomOperationsContext& room) {
  return room::hub::roomDataOf(room.remoteControlHelper());
}

// The device questions below go through here. Null means there is no device manager to ask, and
// each of them turns that into false or no value.
JPRoomDeviceHelper* deviceHelper(const JMRoomOperationsContext& room) {
  return room::hub::deviceManagerOf(room.remoteControlHelper());
}

}  // namespace

using room::hub::makeOnce;

// Only the reference is kept and no object is made yet. The room must outlive this assembler,
// since nearly every answer reads it.
JMRoomOperationsAssembler::JMRoomOperationsAssembler(JMRoomOperationsContext& room) : room_(room) {}

// Defined here and not in the header, where several of the owned types are only forward-declared
// and a unique_ptr could not delete them. It takes nothing out of the event lists, so the release
// methods have to run first.
JMRoomOperationsAssembler::~JMRoomOperationsAssembler() = default;

// The object has to exist before it is registered, because the list is given its raw pointer under
// the member's own key. The other create methods keep the same order.
void JMRoomOperationsAssembler::createRoomIdleStatusHelper() {
  makeOnce(roomIdleStatusHelper_, *this);
  room_.roomEvents().add(JMRoomMember::roomIdleStatusHelper, roomIdleStatusHelper_.get());
}
// Not entered in the room's event lists, so the matching release has nothing to take out.
void JMRoomOperationsAssembler::createPasscodeWarning() { makeOnce(passcodeWarning_, *this); }
// Takes the screens host as an argument because the room context offers no way to reach it. The
// object gets two hosts: this one for its questions and the other for drawing.
void JMRoomOperationsAssembler::createRoomWarningsHelper(JMRoomScreensHost& screens) {
  makeOnce(roomWarningsHelper_, *this, screens);
  room_.roomEvents().add(JMRoomMember::roomWarningsHelper, roomWarningsHelper_.get());
}
void JMRoomOperationsAssembler::createDisplayHelper() {
  makeOnce(displayHelper_, *this);
  room_.roomEvents().add(JMRoomMember::displayHelper, displayHelper_.get());
  // An existing watch is kept, so there is one connection to the screen saver and one notification
  // for each change.
  if (screensSleepWatch_) return;
  screensSleepWatch_ = platform::ScreenSaver::connect();
  // The callback captures nothing and only posts to the default notification centre, so it holds
  // no pointer to this assembler or to the display object. Active true posts the did-sleep
  // notification, false the did-wake one.
  screensSleepWatch_->watchActiveChanged([](bool active) {
    platform::NotificationCenter::defaultCenter().post(active ? JMPDisplayUtilHelper::kScreensDidSleepNotification
                                                              : JMPDisplayUtilHelper::kScreensDidWakeNotification);
  });
}
void JMRoomOperationsAssembler::createDovaScreensHelper() {
  makeOnce(dovaScreensHelper_, *this);
  room_.roomEvents().add(JMRoomMember::dovaScreensHelper, dovaScreensHelper_.get());
}
void JMRoomOperationsAssembler::createHealthReportHelper() {
  makeOnce(healthReportHelper_, *this);
  room_.roomEvents().add(JMRoomMember::healthReportHelper, healthReportHelper_.get());
}
void JMRoomOperationsAssembler::createOperationTimeHelper() {
  makeOnce(operationTimeHelper_, *this);
  room_.roomEvents().add(JMRoomMember::operationTimeHelper, operationTimeHelper_.get());
}
void JMRoomOperationsAssembler::createGDPRHelper() {
  // The only object here made without a host, so it asks nothing of the room through this
  // assembler.
  makeOnce(gdprHelper_);
  room_.roomEvents().add(JMRoomMember::gdprHelper, gdprHelper_.get());
}
void JMRoomOperationsAssembler::createFaceCountHelper() {
  makeOnce(faceCountHelper_, *this);
  room_.roomEvents().add(JMRoomMember::faceCountHelper, faceCountHelper_.get());
}

// Unregisters first and destroys second. The other way round, the room's lists would hold a
// dangling pointer between the two steps.
void JMRoomOperationsAssembler::releaseRoomIdleStatusHelper() {
  room_.roomEvents().remove(roomIdleStatusHelper_.get());
  roomIdleStatusHelper_.reset();
}
void JMRoomOperationsAssembler::releasePasscodeWarning() { passcodeWarning_.reset(); }
void JMRoomOperationsAssembler::releaseRoomWarningsHelper() {
  room_.roomEvents().remove(roomWarningsHelper_.get());
  roomWarningsHelper_.reset();
}
void JMRoomOperationsAssembler::releaseDisplayHelper() {
  room_.roomEvents().remove(displayHelper_.get());
  // The watch goes before the display object, so no further sleep or wake notification starts from
  // it while that object is being destroyed. A later create finds it empty and connects again.
  screensSleepWatch_.reset();
  displayHelper_.reset();
}
void JMRoomOperationsAssembler::releaseDovaScreensHelper() {
  room_.roomEvents().remove(dovaScreensHelper_.get());
  dovaScreensHelper_.reset();
}
void JMRoomOperationsAssembler::releaseHealthReportHelper() {
  room_.roomEvents().remove(healthReportHelper_.get());
  healthReportHelper_.reset();
}
void JMRoomOperationsAssembler::releaseOperationTimeHelper() {
  room_.roomEvents().remove(operationTimeHelper_.get());
  operationTimeHelper_.reset();
}
void JMRoomOperationsAssembler::releaseGDPRHelper() {
  room_.roomEvents().remove(gdprHelper_.get());
  gdprHelper_.reset();
}
void JMRoomOperationsAssembler::releaseFaceCountHelper() {
  room_.roomEvents().remove(faceCountHelper_.get());
  faceCountHelper_.reset();
}

bool JMRoomOperationsAssembler::isEnteringOrEnteredMeeting() const { return room_.isEnteringOrEnteredMeeting(); }

// Covers a call still being set up as well as one in progress; isInSIPCall below asks the phone
// the narrower question. No phone object means false.
bool JMRoomOperationsAssembler::isSIPCallingOrInCall() const {
  return room_.sipCallHelper() && room_.sipCallHelper()->isCallingOrInCall();
}

// Asks the meeting window and not the context, so the answer does not depend on which room objects
// exist.
bool JMRoomOperationsAssembler::isAirPlayClientConnected() const { return room::hub::windowHasScreenShareClient(); }

// Counts the calls on display now; without the incoming-call controller there are none, so 0.
size_t JMRoomOperationsAssembler::displayingCallCount() const {
  return room_.incomingCallController() ? room_.incomingCallController()->displayingCalls().size() : 0;
}

// Answered by the assembler's own idle status object. Before that is created or after it is
// released the interval is 0, which a caller can't tell from a measured 0.
double JMRoomOperationsAssembler::idleInterval() {
  return roomIdleStatusHelper() ? roomIdleStatusHelper()->getJRIdleInterval() : 0;
}

// A null pointer means there is no profile to read the hours from, so callers must check before
// using the result.
std::shared_ptr<JROperationTime> JMRoomOperationsAssembler::webOperationTime() const {
  return userProfile() ? userProfile()->getWebOperationTimeConfiguration() : nullptr;
}

bool JMRoomOperationsAssembler::isMeetingAlertShowing() const {
  return room_.meetingAlertHelper() && room_.meetingAlertHelper()->isAlertShowing();
}

// The main television window's notification centre (the check-in reminder): while it shows, the room
// keeps its televisions on and its displays uncovered so the people in the room can check in.
bool JMRoomOperationsAssembler::isPTNotificationShowing() const {
  // Two links can be missing: the main window, and the notification centre within it. Either one
  // gives false.
  const JMRoomMainVideoController* main = room_.mainVideoController();
  const JRPTNotificationCenterWindowController* center = main ? main->ptNotificationCenterWindowController() : nullptr;
  return center && center->isPTNotificationShowing();
}

// Start and end of the hours go straight back to the room, which carries out its own steps.
// Nothing is recorded here.
void JMRoomOperationsAssembler::onOperationTimeStartTime() { room_.onOperationTimeStartTime(); }
void JMRoomOperationsAssembler::onOperationTimeEndTime() { room_.onOperationTimeEndTime(); }

void JMRoomOperationsAssembler::notifyEnteringIdleStatusOutofOperationTime() {
  room_.notifyEnteringIdleStatusOutofOperationTime();
}

void JMRoomOperationsAssembler::notifyLeavingIdleStatusOutofOperationTime() {
  room_.notifyLeavingIdleStatusOutofOperationTime();
}

void JMRoomOperationsAssembler::notifyOperationTimeStatusUpdated(bool shouldDimScreen) {
  // Goes to the meeting window through the bridge. If no receiver is there the update is dropped,
  // not kept for later.
  if (auto* notify = JRMeetingWindowBridge::meetingNotify()) notify->notifyOperationTimeStatusUpdated(shouldDimScreen);
}

// Covers the main window first, then each auxiliary one. The main window and the auxiliary list
// are tested separately, so a missing main window does not stop the others from being covered.
void JMRoomOperationsAssembler::drawBlackScreens() {
  if (auto* main = room_.mainVideoController()) main->drawBlackScreen();
  if (const auto* aux = room_.auxVideoControllers()) {
    for (const auto& window : *aux) window->drawBlackScreen();
  }
}

// Mirrors drawBlackScreens over the same windows. Both read the window list at the time of the
// call, so a window added in between is also told to dismiss.
void JMRoomOperationsAssembler::dismissBlackScreens() {
  if (auto* main = room_.mainVideoController()) main->dismissBlackScreen();
  if (const auto* aux = room_.auxVideoControllers()) {
    for (const auto& window : *aux) window->dismissBlackScreen();
  }
}

// One operations object reaches another through the assembler: the request lands on the display
// object made above, or is dropped if there is none.
void JMRoomOperationsAssembler::delayToReportDisplayUnplugged() {
  if (auto* display = displayHelper()) display->delayToReportDisplayUnplugged();
}

void JMRoomOperationsAssembler::adjustScreensAfterCalibration() {
  if (auto* display = displayHelper()) display->adjustScreensAfterCalibartion();
}

void JMRoomOperationsAssembler::handleAdjustScreenConfirm() {
  if (auto* common = JRMeetingWindowBridge::commonAction()) common->handleAdjustScreenConfirm();
}

// The screen saver helper sits two steps away, behind the controller link's utility object. False
// means either that a step was missing or that the helper itself returned false.
bool JMRoomOperationsAssembler::wakeDisplays() {
  JPRemoteControlUtilHelper* util = controllerUtil(room_);
  JRScreenSaverHelper* saver = util ? util->screenSaverHelper() : nullptr;
  return saver && saver->wakeDisplays();
}

void JMRoomOperationsAssembler::notifyScreenInfoUpdate() {
  if (auto* notify = JRMeetingWindowBridge::roomNotify()) notify->notifyScreenInfoUpdate();
}

bool JMRoomOperationsAssembler::isFaceCountEnabled() const {
  return userProfile() && userProfile()->isFaceCountEnabled();
}

bool JMRoomOperationsAssembler::isNormalVideoMeeting() const { return room::hub::meetingIsNormalVideo(); }

// The file system of the user's documents folder, where the captured images go (it may be another
// file system than the home folder's).
// Both sizes come from the system-information queries, which log them and a file system that cannot
// be read (then both are 0 and there is no ratio).
std::optional<double> JMRoomOperationsAssembler::freeDiskRatio() const {
  const std::string documents = platform::documentsFileSystemFolder();
  const JRSystemInventory system(platform::sys::PathResolver::shared().machineRoot());
  const double free = system.diskFreeGB(documents);
  const double capacity = system.diskCapacityGB(documents);
  // Guards the division below. With 50 GB free of 200 GB the result is 0.25, while a capacity of 0
  // gives no value, so a file system that can't be read is not mistaken for a full one, which
  // would give 0.
  if (capacity <= 0) return std::nullopt;
  return free / capacity;
}

void JMRoomOperationsAssembler::notifyWebComputeFaceCountResults(const std::string& meetingId, int32_t faceCount) {
  if (auto* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance())
    facade->notifyWebComputeFaceCountResults(meetingId, faceCount);
}

bool JMRoomOperationsAssembler::isRoomLoggedOn() const { return room_.isRoomLoggedOn(); }

// No value covers both a missing profile and a profile without a passcode.
std::optional<Kit::CSensitiveString> JMRoomOperationsAssembler::roomPasscode() const {
  return userProfile() ? userProfile()->getRoomPasscode() : std::nullopt;
}

// Without a daemon link this does nothing and reports nothing, so a caller can't assume the room
// is going down.
void JMRoomOperationsAssembler::killRoomByDaemon() {
  if (auto* daemon = room_.daemonHelper()) daemon->killJRByDaemon();
}

void JMRoomOperationsAssembler::cleanupAutomationAPI() {
  if (auto* jaapi = room_.jaapiHelper()) jaapi->cleanup();
}

void JMRoomOperationsAssembler::terminateApplication() { appkit::Application::shared().terminate(nullptr); }

// Broadcast through the sink event handler, not sent to the room context, with false as the
// attached value.
void JMRoomOperationsAssembler::postSignOut() {
  JPPTSinkEventHandler::notifyObject(JPSignOutNotification, platform::Value(false));
}

void JMRoomOperationsAssembler::accessibilityReadString(const std::string& text) {
  JPPTUtilHelper::sharedHelper()->accessibilityReadString(text);
}

// ---- The room warnings ----

bool JMRoomOperationsAssembler::isMeetingInProgress() const { return room_.isMeetingInProgress(); }

// A prompt of the host's meeting window that the room's people are to answer.
bool JMRoomOperationsAssembler::isShowingImportantRoomUI() const { return room::hub::windowShowsImportantRoomUI(); }

bool JMRoomOperationsAssembler::isInSIPCall() const {
  return room_.sipCallHelper() && room_.sipCallHelper()->isInSIPCall();
}

bool JMRoomOperationsAssembler::existsDefaultDeviceByType(int32_t device) const {
  JPRoomDeviceHelper* devices = deviceHelper(room_);
  return devices && devices->existsDefaultDeviceByType(device);
}

bool JMRoomOperationsAssembler::isSelectedAudioDeviceHealthy(bool speaker) const {
  JPRoomDeviceHelper* devices = deviceHelper(room_);
  // The flag becomes the device number used in selectedDeviceName below, 1 for the speaker and 0
  // for the microphone.
  return devices && devices->isSelectedAudioDeviceHealthy(speaker ? 1 : 0);
}

// The six switches are read together from one profile pointer. With no profile the struct goes
// back as constructed, holding its own defaults.
JRDisabledWarningAlerts JMRoomOperationsAssembler::disabledWarningAlerts() const {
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

// Merges two cases, no profile and a profile without an address, into an empty string. The phone
// number below works the same way.
std::string JMRoomOperationsAssembler::contactEmailAddress() const {
  return userProfile() ? userProfile()->getContactEmailAddress().value_or("") : std::string();
}

std::string JMRoomOperationsAssembler::contactPhoneNumber() const {
  return userProfile() ? userProfile()->getContactPhoneNumber().value_or("") : std::string();
}

void JMRoomOperationsAssembler::onRoomWarningsUpdated() {
  if (auto* main = room_.mainVideoController()) main->onRoomWarningsUpdated();
}

void JMRoomOperationsAssembler::dismissScreenSaver() {
  if (auto* link = room_.remoteControlHelper()) link->dismissScreenSaver();
}

// No value means that no dismissal time is known, either because the utility object is absent or
// because it has none.
std::optional<platform::WallTime> JMRoomOperationsAssembler::lastDateToDismissScreenSaver() const {
  JPRemoteControlUtilHelper* util = controllerUtil(room_);
  return util ? util->getLastDateToDismissScreenSaver() : std::nullopt;
}

// ---- The health report ----

bool JMRoomOperationsAssembler::isDaemonConnectionVerified() const {
  // False covers both a missing daemon link and one that is present but not verified. Registration
  // below is a separate question to the same object.
  return room_.daemonHelper() && room_.daemonHelper()->isConnecionVerified();
}

bool JMRoomOperationsAssembler::isDaemonRegistered() const {
  return room_.daemonHelper() && room_.daemonHelper()->isDaemonRegistered();
}

bool JMRoomOperationsAssembler::isGuardApplicationRunning() const {
  return JPPTUtilHelper::sharedHelper()->isJMPGuardianRunning();
}

std::string JMRoomOperationsAssembler::runningVersion() const {
  return JPPTUtilHelper::sharedHelper()->getDovaVersionNumber().value_or("");
}

bool JMRoomOperationsAssembler::isReadyToCheckDevice() const {
  JPRoomDeviceHelper* devices = deviceHelper(room_);
  return devices && devices->isReadyToCheckDevice();
}

std::optional<std::string> JMRoomOperationsAssembler::selectedDeviceName(int32_t device) const {
  JPRoomDeviceHelper* devices = deviceHelper(room_);
  if (!devices) return std::nullopt;
  // Device numbers are 0 for the microphone, 1 for the speaker and 2 for the camera. Any other
  // number gives no value, the same answer as when there is no device manager.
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

std::optional<JRMediaDeviceCounts> JMRoomOperationsAssembler::deviceCounts() const {
  JPRoomDeviceHelper* devices = deviceHelper(room_);
  JRMediaDeviceCounts counts;
  // The query fills the three counts through pointers and its return value says whether they can
  // be used. On failure the whole struct is discarded, so callers never see partly filled counts.
  if (!devices || !devices->getMicCount(&counts.microphones, &counts.speakers, &counts.cameras)) return std::nullopt;
  return counts;
}

// The kernel's own count, which goes on while the computer sleeps.
int64_t JMRoomOperationsAssembler::osUptimeSeconds() const {
  struct sysinfo info {};
  // sysinfo returns 0 on success. An uptime of 3600 then means one hour since boot, and a failed
  // call gives 0 seconds.
  return ::sysinfo(&info) == 0 ? static_cast<int64_t>(info.uptime) : 0;
}

// Nightly maintenance watches automatic sign-in and the system's audio.
bool JMRoomOperationsAssembler::isOSAutoLoginEnabled() const {
  JRRecyclingUseHelper* maintenance = room_.recyclingHelper();
  return maintenance && maintenance->isOSAutoLoginEnabled();
}
bool JMRoomOperationsAssembler::isAudioIssueDetected() const {
  JRRecyclingUseHelper* maintenance = room_.recyclingHelper();
  // The detector belongs to the maintenance object and may be missing even when that object is
  // there, so both are tested.
  auto* detector = maintenance ? maintenance->audioIssueDetector() : nullptr;
  return detector && detector->isAudioIssueDetected();
}

bool JMRoomOperationsAssembler::displayUnpluggedToReport() const {
  const JMPDisplayUtilHelper* display = displayHelper();
  // Both must hold: a report is still due and the display is unplugged at this moment. A display
  // plugged back in before the report is due therefore gives false.
  return display && display->needToReportDisplayUnplug() && display->displayUnplugged();
}

void JMRoomOperationsAssembler::setDisplayUnplugReportedValue(bool value) {
  // The other half of the exchange with displayUnpluggedToReport: the health report sets the
  // reported value here, and the display object keeps it.
  if (auto* display = displayHelper()) display->setDisplayUnplugReportedValue(value);
}

bool JMRoomOperationsAssembler::hasControllerConnected() const {
  // Asks the controller link itself, while the device ids below come from its room data object.
  // The two can therefore differ, for example connected but with an empty id.
  return room_.remoteControlHelper() && room_.remoteControlHelper()->hasControllerConnected();
}

bool JMRoomOperationsAssembler::hasEventBoardConnected() const {
  return room_.remoteControlHelper() && room_.remoteControlHelper()->hasEventBoardConnected();
}

std::string JMRoomOperationsAssembler::controllerDeviceId() const {
  JPRoomDataHelper* data = roomData(room_);
  return data ? data->controllerDeviceId() : std::string();
}

std::string JMRoomOperationsAssembler::eventBoardDeviceId() const {
  JPRoomDataHelper* data = roomData(room_);
  return data ? data->eventBoardDeviceId() : std::string();
}

std::optional<std::string> JMRoomOperationsAssembler::jrcPowerAlertLevelSetting() const {
  return userProfile() ? userProfile()->getJRCPowerAlertLevelSetting() : std::nullopt;
}

// ---- The display object ----

bool JMRoomOperationsAssembler::hasAutoReconnectingMeetingInProgress() const {
  return room_.hasAutoReconnectingMeetingInProgress();
}

// This and the window calls that follow go to the room, because the assembler owns no television
// windows. The display object decides when, and the room does the work.
void JMRoomOperationsAssembler::addAuxVideoController() { room_.addAuxVideoController(); }
void JMRoomOperationsAssembler::deleteAuxVideoController() { room_.deleteAuxVideoController(); }
void JMRoomOperationsAssembler::adjust1stScreenWindow() { room_.adjust1stScreenWindow(); }
void JMRoomOperationsAssembler::adjustAuxScreenWindows() { room_.adjustAuxScreenWindows(); }
void JMRoomOperationsAssembler::reveal2ndScreenWindow() { room_.reveal2ndScreenWindow(); }
void JMRoomOperationsAssembler::relayoutOtherWindows() { room_.relayoutOtherWindows(); }
void JMRoomOperationsAssembler::displayScreenChangedOnPT() { room_.displayScreenChangedOnPT(); }
void JMRoomOperationsAssembler::onScreenConfigurationChanged() { room_.onScreenConfigurationChanged(); }

// A selected room profile decides; without one the web settings do.
bool JMRoomOperationsAssembler::shouldMirrorScreens() const {
  const JRRoomsProfilesHelper* profiles = room_.roomsProfilesHelper();
  // A current profile settles the matter even when its answer is false: with a profile that says
  // no and web settings that say yes, the screens are not mirrored.
  if (profiles && profiles->currentRoomsProfile()) return profiles->shouldMirror();
  return userProfile() && userProfile()->shouldMirrorScreens();
}

bool JMRoomOperationsAssembler::isOutOfScheduledOperationTime() const {
  // Without the operation hours object the room counts as within its hours.
  return operationTimeHelper() && operationTimeHelper()->isOutOfScheduledOperationTime();
}

void JMRoomOperationsAssembler::reportDisplayUnplugged(bool unplugged) {
  // Carries news from the display object to the health report. If that object does not exist yet,
  // the change is dropped here and not queued.
  if (auto* health = healthReportHelper()) health->reportDisplayUnplugged(unplugged);
}

bool JMRoomOperationsAssembler::hasNoBuiltInDisplay() const {
  // Builds a new inventory on each call, so nothing is cached and neither the room nor the display
  // object is needed for the answer.
  return JRSystemInventory(platform::sys::PathResolver::shared().machineRoot()).hasNoBuiltInDisplay();
}
