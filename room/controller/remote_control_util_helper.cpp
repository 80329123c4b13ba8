/*
 * Keeps a room's helper objects for devices, network state, screen saver and log reports, and
 * routes requests from the controller link to whichever of them exists. Events come in from the
 * link and from the helpers, which get this object as their sink or host; the room's own state is
 * asked of the link's host. Address changes pass through a delay timer into a status report that
 * compares the present connection with the one last recorded. Log uploads run asynchronously and
 * guard themselves with a shared flag that outlives this object. After cleanup the helpers are
 * gone, so calls that need one do nothing or give an empty, false or refused answer.
 */
#include "room/controller/remote_control_util_helper.h"

#include "platform/commonkit/logging.h"
#include "platform/foundation/user_defaults.h"
#include "room/controller/compose_cmd_helper.h"
#include "room/controller/controller_link_context.h"
#include "room/controller/meeting_window_bridge.h"
#include "room/controller/remote_control_host.h"
#include "room/controller/room_data_helper.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/daemonlink/send_report_helper.h"
#include "room/devices/devices_host.h"
#include "room/devices/room_device_helper.h"

// A null link is accepted: there is then no device manager, while the report helper is still
// created, with a null host. Code that uses deviceHelper_ must therefore check it even before
// cleanup.
JPRemoteControlUtilHelper::JPRemoteControlUtilHelper(JRCLinkContext* link) : link_(link) {
  LOG_INFO_LINE << "[JPRemoteControlUtilHelper init]";
  room::JRDevicesHost* devices = link_ ? link_->host().devicesHost() : nullptr;
  // Without a devices host (a link built without the room's devices) there is no device manager:
  // every device request then answers as a room without one.
  if (devices) deviceHelper_ = std::make_unique<room::JPRoomDeviceHelper>(*devices, platform::UserDefaults::standard());
  networkConnectionHelper_ = std::make_unique<JMPNetworkConnectionHelper>(this);
  screenSaverHelper_ = JRScreenSaverHelper::onSessionBus(*this);
  sendReportHelper_ = std::make_unique<JRSendReportHelper>(link_ ? link_->host().sendReportHost() : nullptr);
  // Starting as connected means that a first report which finds a connection is not taken for a
  // recovery.
  bConnectAvailable_ = true;
}

JPRemoteControlUtilHelper::~JPRemoteControlUtilHelper() { cleanup(); }

// Can run before the destructor calls it again: each helper is checked and then reset, so the
// second pass finds nothing left to clean. The alive flag drops first, so a completion arriving
// during teardown already sees it as false.
void JPRemoteControlUtilHelper::cleanup() {
  *alive_ = false;
  // Both timer callbacks capture a bare `this` and do not check the alive flag, so they must be
  // cancelled before the object goes.
  networkReportCall_.cancel();
  directPresentationCall_.cancel();
  if (deviceHelper_) deviceHelper_->cleanup();
  deviceHelper_.reset();
  if (networkConnectionHelper_) networkConnectionHelper_->cleanup();
  networkConnectionHelper_.reset();
  if (screenSaverHelper_) screenSaverHelper_->cleanup();
  screenSaverHelper_.reset();
  if (sendReportHelper_) sendReportHelper_->cleanup();
  sendReportHelper_.reset();
}

// This and the next three queries answer the screen saver helper from the link's host; without a
// link each says false, as if nothing occupied the screens.
bool JPRemoteControlUtilHelper::isDigitalSignageEnabled() const {
  return link_ && link_->host().isDigitalSignageEnabled();
}

bool JPRemoteControlUtilHelper::isMeetingInProgress() const { return link_ && link_->host().isMeetingInProgress(); }

bool JPRemoteControlUtilHelper::isInSIPCall() const { return link_ && link_->host().isInSIPCall(); }

bool JPRemoteControlUtilHelper::isAirPlayClientConnected() const {
  return link_ && link_->host().isAirPlayClientConnected();
}

void JPRemoteControlUtilHelper::notifyScreenSaverAction(bool started) {
  LOG_INFO_LINE << "[JPRemoteControlUtilHelper notifyScreenSaverAction], started = " << started;
  if (JPComposeCmdHelper* composer = link_ ? link_->cmdComposer() : nullptr) composer->notifyScreenSaverAction(started);
}

void JPRemoteControlUtilHelper::onCommandReceived() {
  LOG_INFO_LINE << "JPRemoteControlUtilHelper::onCommandReceived";
  wakeupScreensFromSleep();
  dismissScreenSaver();
}

// The desktop wakes its displays when told of a person's activity, the same service that blanks them.
void JPRemoteControlUtilHelper::wakeupScreensFromSleep() {
  // Displays are woken only when the host reports them asleep, whereas onCommandReceived asks for
  // the screen saver's dismissal every time.
  if (!link_ || !link_->host().didScreensSleep()) return;
  LOG_INFO_LINE << "JPRemoteControlUtilHelper::wakeupScreensFromSleep";
  if (screenSaverHelper_) screenSaverHelper_->wakeDisplays();
}

void JPRemoteControlUtilHelper::onControllerReset() {
  LOG_INFO_LINE << "JPRemoteControlUtilHelper::onControllerReset";
  if (deviceHelper_) {
    deviceHelper_->stopTestDevice(0);
    deviceHelper_->stopTestDevice(1);
  }
  if (link_) link_->setIsControllerInSettings(false);
  cleanupSelectedSpeaker();
}

void JPRemoteControlUtilHelper::onJMPNetworkAddrUpdated() {
  LOG_INFO_LINE << "[JPRemoteControlUtilHelper onJMPNetworkAddrUpdated]";
  // The new handle replaces the pending one, so a burst of changes ends in one report: changes at
  // 0 s and 2 s give a report at 5 s.
  networkReportCall_ =
      platform::mainQueue().scheduleAfter(kNetworkReportDelay, [this] { notifyWebAboutNetworkStatusUpdate(); });
}

// bConnectAvailable_ still holds the previous report's result here, so connected now and false
// there means the connection came back. For reports of up, down, up, only the third counts as a
// recovery; up followed by up just pings.
void JPRemoteControlUtilHelper::notifyWebAboutNetworkStatusUpdate() {
  const bool loggedIn = link_ && link_->roomDataHelpler() && link_->roomDataHelpler()->isLoggedIn();
  const bool hasCalendar = link_ && (link_->host().dovaHasGoogleCalendar() || link_->host().dovaHasOutlookCalendar());
  const bool connected = existsAvailableInternetConnection();
  LOG_INFO_LINE << "[JPRemoteControlUtilHelper notifyWebAboutNetworkStatusUpdate], isLoggedIn = " << loggedIn
                << ", hasDovaCalendar = " << hasCalendar << ", existAvailableConnection = " << connected;
  if (connected) {
    JPPTAppHelperAdapter* app = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
    const bool result = app && app->pingWeb();
    LOG_INFO_LINE << "[JPRemoteControlUtilHelper notifyWebAboutNetworkStatusUpdate], pingWeb, result = " << result;
  } else if (link_) {
    link_->host().onNetworkAddrUpdated();
  }
  const bool conflict = link_ && link_->host().isMessengerStreamConflict();
  LOG_INFO_LINE << "[JPRemoteControlUtilHelper notifyWebAboutNetworkStatusUpdate], bConflict = " << conflict
                << ", self.bConnectAvailable = " << bConnectAvailable_;
  // The code refresh needs a recovery, a login and no messenger conflict, and waits a further 10
  // s, about 13 s after the last address change. Presence below is subscribed again on the
  // recovery alone.
  if (connected && loggedIn && !conflict && !bConnectAvailable_) {
    directPresentationCall_ = platform::mainQueue().scheduleAfter(kDirectPresentationRefreshDelay,
                                                                  [this] { updateDirectPresentationCode(); });
  }
  if (connected && !bConnectAvailable_ && link_) link_->host().reSubCachedBuddiesPresence();
  // Must stay last: stored any earlier, the new value would hide the recovery from both checks
  // above.
  bConnectAvailable_ = connected;
}

void JPRemoteControlUtilHelper::dismissScreenSaver() {
  LOG_INFO_LINE << "[JPRemoteControlUtilHelper dismissScreenSaver]";
  if (screenSaverHelper_) screenSaverHelper_->dismissScreenSaver();
}

void JPRemoteControlUtilHelper::enableScreenSaver() {
  LOG_INFO_LINE << "[JPRemoteControlUtilHelper enableScreenSaver]";
  if (screenSaverHelper_) screenSaverHelper_->enableScreenSaver();
}

void JPRemoteControlUtilHelper::disableScreenSaver() {
  LOG_INFO_LINE << "[JPRemoteControlUtilHelper disableScreenSaver]";
  if (screenSaverHelper_) screenSaverHelper_->disableScreenSaver();
}

std::optional<platform::WallTime> JPRemoteControlUtilHelper::getLastDateToDismissScreenSaver() const {
  return screenSaverHelper_ ? screenSaverHelper_->lastDateToDismissScreenSaver() : std::nullopt;
}

// Without the network helper the answer is false, so the status report treats the room as offline.
bool JPRemoteControlUtilHelper::existsAvailableInternetConnection() const {
  return networkConnectionHelper_ && networkConnectionHelper_->existsAvailableInternetConnection();
}

bool JPRemoteControlUtilHelper::uploadDovaLogsForController(const std::string& address, const std::string& subject,
                                                            const std::string& content, const std::string& caseID,
                                                            int32_t type, std::function<void(bool)> done) {
  // Each upload packs and sends every log the room has: one at a time, so that asking again and
  // again cannot pile up flushes, archives and reports.
  if (uploadRunning_ || !sendReportHelper_) {
    LOG_WARNING_LINE << "[JPRemoteControlUtilHelper uploadDovaLogsForController] refused: "
                     << (uploadRunning_ ? "an upload runs" : "no report object");
    // A refused caller hears false before this function returns, so `done` must cope with being
    // called from inside the request.
    if (done) done(false);
    return false;
  }
  // Set before the flush starts, so a second request is refused during that wait too.
  uploadRunning_ = true;
  // Holds its own copy of the alive flag because the flush may answer after this object is
  // destroyed.
  auto upload = [this, alive = alive_, address, subject, content, caseID, type, done = std::move(done)]() mutable {
    // The flag has to be tested first, since reading sendReportHelper_ goes through `this`. After
    // cleanup `done` is dropped without being called.
    if (!*alive || !sendReportHelper_) return;
    sendReportHelper_->uploadDovaLogs2Address(
        address, subject, content, caseID, type, [this, alive, done = std::move(done)](bool result) {
          if (!*alive) return;
          // Cleared before `done` runs, so the callback may itself request the next upload.
          uploadRunning_ = false;
          LOG_INFO_LINE << "[JPRemoteControlUtilHelper uploadDovaLogsForController], after the flush, result = "
                        << result;
          if (done) done(result);
        });
  };
  if (link_ && link_->host().isLogAssistEnabled()) {
    link_->host().flushLog(std::move(upload));
  } else {
    upload();
  }
  // True means the request was accepted; the report's outcome reaches the caller only through
  // `done`.
  return true;
}

std::vector<std::string> JPRemoteControlUtilHelper::getLastReportRequestIDGroup() const {
  return sendReportHelper_ ? sendReportHelper_->lastReportRequestIDGroup() : std::vector<std::string>{};
}

void JPRemoteControlUtilHelper::cleanupSelectedSpeaker() {
  LOG_INFO_LINE << "[JPRemoteControlUtilHelper cleanupSelectedSpeaker]";
  if (deviceHelper_) deviceHelper_->cleanupSelectedSpeaker();
}

void JPRemoteControlUtilHelper::updateDirectPresentationCode() {
  LOG_INFO_LINE << "[JPRemoteControlUtilHelper updateDirectPresentationCode]";
  // With no common action from the bridge, the refresh is skipped and not scheduled again.
  if (auto* common = JRMeetingWindowBridge::commonAction()) common->updateDirectPresentationCode();
}
