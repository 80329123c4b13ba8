/*
 * Answers the controller link and the new-room setup on behalf of the room. Questions and requests
 * are passed to the hub's feature objects, the shared engine adapters or the host's meeting
 * window, and some news goes back out through the link's command composer. The hub's objects are
 * looked up at each call, and a missing one leads to no action or a neutral answer such as false
 * or 0. Token sign-in is the exchange with state: an accepted login stores its requester, and
 * notifyPassLoginCredential later takes it out to address the answer.
 */
#include "room/module/hub/room_controller_link_host.h"

#include <cstdlib>

#include "jovobox_control.pb.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/workspace.h"
#include "room/controller/compose_cmd_helper.h"
#include "room/controller/meeting_window_bridge.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_control_util_helper.h"
#include "room/controller/room_data_helper.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/core/wrappers/pt_sink_event_handler.h"
#include "room/daemonlink/daemon_helper.h"
#include "room/daemonlink/jaapi_helper.h"
#include "room/daemonlink/log_assist_helper.h"
#include "room/daemonlink/recycling_use_helper.h"
#include "room/module/hub/room_daemonlink_host.h"
#include "room/daemonlink/system_info_helper.h"
#include "room/devices/media_event_hub.h"
#include "room/meetings/calendar_util_helper.h"
#include "room/meetings/check_in_helper.h"
#include "room/meetings/meeting_auto_launcher.h"
#include "room/meetings/meeting_schedule.h"
#include "room/meetings/meeting_status_helper.h"
#include "room/messaging/dova_im_data_mgr.h"
#include "room/messaging/im_contact_update_helper.h"
#include "room/messaging/initiative_im_handler.h"
#include "room/module/hub/assembled_object.h"
#include "room/module/hub/meeting_window_answers.h"
#include "room/module/hub/room_control_helper.h"
#include "room/notifications/room_app_notifications.h"
#include "room/operations/operations_objects.h"
#include "room/screens/alerts/meeting_alert.h"
#include "room/screens/room_util_helper.h"
#include "room/screens/television/main_video_controller.h"
#include "room/signin/new_setup_helper.h"
#include "room/telephony/h323_call_helper.h"
#include "room/telephony/incoming_call_controller.h"
#include "room/telephony/pstn_call_out_helper.h"
#include "room/telephony/telephony_objects.h"

namespace {
// Used when ROOM_CONTROLLER_PORT is unset, empty or not a number up to 65535.
constexpr uint16_t kDefaultControllerPort = 9091;
}  // namespace

// The port is read from the environment once, here; a later change of ROOM_CONTROLLER_PORT does
// not reach this object. getenv gives null for an unset variable, which portFromText accepts.
JMRoomControllerLinkHost::JMRoomControllerLinkHost(JMRoomControlHelper& hub)
    : hub_(hub),
      port_(portFromText(std::getenv("ROOM_CONTROLLER_PORT"))),
      runner_(std::make_unique<platform::sys::TaskCommandRunner>(platform::Workspace::privateFrameworksPath() +
                                                                 "/tools")) {}

JMRoomControllerLinkHost::~JMRoomControllerLinkHost() = default;

void JMRoomControllerLinkHost::createRemoteControlHelper() { room::hub::makeOnce(remoteControlHelper_, *this); }
void JMRoomControllerLinkHost::createSetupHelper() { room::hub::makeOnce(setupHelper_, *this); }

// The methods below test for the link and setup helpers at each use, so they can still be called
// after a release and then give their answer for a missing helper.
void JMRoomControllerLinkHost::releaseRemoteControlHelper() { remoteControlHelper_.reset(); }
void JMRoomControllerLinkHost::releaseSetupHelper() { setupHelper_.reset(); }

// Takes decimal digits only, up to 65535. A sign, a blank or a letter at any place rejects the
// whole text: "9100" gives 9100, while "91a0", " 9100" and "70000" give the default 9091 and a
// warning. Null or empty text gives the default without a warning, as leaving the variable unset
// is normal.
uint16_t JMRoomControllerLinkHost::portFromText(const char* text) {
  if (!text || !*text) return kDefaultControllerPort;
  uint32_t value = 0;
  for (const char* c = text; *c; ++c) {
    // The size test runs before the next digit is added. The value is thus at most 65535 when it
    // is multiplied, and the largest result is 65535 * 10 + 9 = 655359, so 32 bits cannot overflow
    // however long the text is.
    if (*c < '0' || *c > '9' || value > 65535) {
      LOG_WARNING_LINE << "[JMRoomControllerLinkHost] ROOM_CONTROLLER_PORT is not a port, the listener uses "
                       << kDefaultControllerPort;
      return kDefaultControllerPort;
    }
    value = value * 10 + static_cast<uint32_t>(*c - '0');
  }
  // The loop looks at the value only before it adds a digit, so the last digit needs this test.
  // "70000" stands at 7000 when its final 0 arrives and leaves the loop as 70000.
  if (value > 65535) {
    LOG_WARNING_LINE << "[JMRoomControllerLinkHost] ROOM_CONTROLLER_PORT is not a port, the listener uses "
                     << kDefaultControllerPort;
    return kDefaultControllerPort;
  }
  return static_cast<uint16_t>(value);
}

// ---- Room state ----

bool JMRoomControllerLinkHost::isRoomLoggedOn() const { return hub_.isRoomLoggedOn(); }
bool JMRoomControllerLinkHost::isLoggedInWithVoduzo() const { return hub_.isLoggedInWithVoduzo(); }
bool JMRoomControllerLinkHost::isJRDigitalSignageOnly() const { return hub_.isJRDigitalSignageOnly(); }
bool JMRoomControllerLinkHost::isMeetingInProgress() const { return hub_.isMeetingInProgress(); }
bool JMRoomControllerLinkHost::didScreensSleep() const { return hub_.didScreensSleep(); }
bool JMRoomControllerLinkHost::dovaHasGoogleCalendar() const { return hub_.dovaHasGoogleCalendar(); }
bool JMRoomControllerLinkHost::dovaHasOutlookCalendar() const { return hub_.dovaHasOutlookCalendar(); }

int32_t JMRoomControllerLinkHost::conferenceStatus() const {
  // Until the conference status indicator exists, its status is the engine's call status it follows.
  JPPTAppHelperAdapter* app = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  const uint32_t status = app ? app->getCallStatus() : 0;
  // Only 0, 1 and 2 are passed on. A larger call status, 3 for example, is reported as 0, the same
  // answer as a missing engine adapter gives, so the caller never sees a number above 2.
  return status <= 2 ? static_cast<int32_t>(status) : 0;
}

// ---- The hub ----

void JMRoomControllerLinkHost::onControllerConnected() { hub_.onControllerConnected(); }
void JMRoomControllerLinkHost::onControllerDisconnected() { hub_.onControllerDisconnected(); }
void JMRoomControllerLinkHost::onEventBoardConnected() { hub_.onEventBoardConnected(); }
void JMRoomControllerLinkHost::onEventBoardDisconnected() { hub_.onEventBoardDisconnected(); }
void JMRoomControllerLinkHost::onJRCCommandReceived() { hub_.onJRCCommandReceived(); }
void JMRoomControllerLinkHost::onNetworkAddrUpdated() { hub_.onNetworkAddrUpdated(); }
void JMRoomControllerLinkHost::notifyOnControllerDeviceUpdated() { hub_.notifyOnControllerDeviceUpdated(); }
void JMRoomControllerLinkHost::updateDirectPresentationPasscode() { hub_.updateDirectPresentationPasscode(); }
void JMRoomControllerLinkHost::onDovaBoxLoginFinshed() { hub_.onDovaBoxLoginFinshed(); }
void JMRoomControllerLinkHost::onDovaBoxLogoutFinshed() { hub_.onDovaBoxLogoutFinshed(); }

// Logged first, so the log shows the invalid account even when there is no main window to show the
// warning.
void JMRoomControllerLinkHost::showInvalidRoomAccountWarning() {
  LOG_WARNING_LINE << "[JMRoomControllerLinkHost showInvalidRoomAccountWarning], the room account is invalid";
  if (auto* window = hub_.mainVideoController()) window->showInvalidRoomAccountWarning();
}

// ---- New-room setup ----

bool JMRoomControllerLinkHost::isJoinOnlyMode() const { return hub_.isJoinOnlyMode(); }

// The answer comes from the setup helper, while isJoinOnlyMode asks the hub. Without a setup
// helper this is false even if the room is in join-only mode, so one cannot stand in for the
// other.
bool JMRoomControllerLinkHost::isLogginginInJoinOnlyMode() const {
  return setupHelper() && setupHelper()->isLogginginInJoinOnlyMode();
}

std::optional<Kit::CSensitiveString> JMRoomControllerLinkHost::pairingToken() const {
  return setupHelper() ? setupHelper()->pairingToken() : std::nullopt;
}

std::optional<std::string> JMRoomControllerLinkHost::joinOnlyModeRoomName() const {
  return setupHelper() ? setupHelper()->defaultRoomName() : std::nullopt;
}

void JMRoomControllerLinkHost::onVerifyTokenSucc(const Kit::CSensitiveString& token, int32_t type) {
  if (auto* setup = setupHelper()) setup->onVerifyTokenSucc(token, type);
}

void JMRoomControllerLinkHost::startListenBeforeLogin() {
  if (auto* link = remoteControlHelper()) link->startListenBeforeLogin();
}

// An empty optional is handed on just like a key, so the data helper hears of that case too. If
// the link or its data helper is missing, the key is dropped and not kept for later.
void JMRoomControllerLinkHost::setEncryptKeyForJoinOnlyMode(const std::optional<Kit::CSensitiveString>& key) {
  auto* link = remoteControlHelper();
  if (link && link->roomDataHelpler()) link->roomDataHelpler()->setEncryptKeyForJoinOnlyMode(key);
}

void JMRoomControllerLinkHost::onPairingCodeUpdated(const std::string& code) {
  if (auto* window = hub_.mainVideoController()) window->onPairingCodeUpdated(code);
}
void JMRoomControllerLinkHost::notifyJRCPairedWithoutLogin() {
  if (auto* window = hub_.mainVideoController()) window->notifyJRCPairedWithoutLogin();
}
void JMRoomControllerLinkHost::notifyJRCUnpairedWithoutLogin() {
  if (auto* window = hub_.mainVideoController()) window->notifyJRCUnpairedWithoutLogin();
}
void JMRoomControllerLinkHost::notifyJRCUnpairedByUnavailableNetwork() {
  if (auto* window = hub_.mainVideoController()) window->notifyJRCUnpairedByUnavailableNetwork();
}
void JMRoomControllerLinkHost::startAutoLoginFromController(bool isGoogle) {
  if (auto* window = hub_.mainVideoController()) window->startAutoLoginFromController(isGoogle ? 1 : 0);
}

void JMRoomControllerLinkHost::onGetPairingCodeSuccess() {
  LOG_INFO_LINE << "[JMRoomControllerLinkHost onGetPairingCodeSuccess]";
  if (auto* privacy = hub_.gdprHelper()) privacy->onGetPairingCodeSuccess();
}

// Three cases give the same empty text: no link, no data helper, and a data helper without an
// email. A caller cannot tell them apart.
std::string JMRoomControllerLinkHost::roomEmail() const {
  auto* link = remoteControlHelper();
  return link && link->roomDataHelpler() ? link->roomDataHelpler()->getRoomEmail().value_or("") : "";
}

void JMRoomControllerLinkHost::notifyPassLoginCredential(int32_t result, const Kit::CSensitiveString& dovaToken,
                                                         const std::string& roomEmail,
                                                         const Kit::CSensitiveString& roomToken) {
  // The requester is taken out and the slot cleared before anything can return early. If the
  // composer is missing, the old requester is therefore gone as well and cannot be attached to the
  // answer of a later login. A second call without a new login passes a null requester.
  const IJPControlDataSink* requester = passLoginRequester_;
  passLoginRequester_ = nullptr;
  auto* link = remoteControlHelper();
  if (!link || !link->cmdComposer()) return;
  link->cmdComposer()->notifyPassLoginCredential(result, dovaToken, roomEmail, Kit::CSensitiveString(), "",
                                                 Kit::CSensitiveString(), roomToken, requester);
}

bool JMRoomControllerLinkHost::joinTestMeeting(const Kit::CSensitiveString& pairingToken) {
  auto* status = hub_.meetingStatusHelper();
  return status && status->joinTestMeeting(std::string(pairingToken.view()));
}

// Goes through the setup helper, while the overload with a pairing token goes through the hub's
// meeting status object. Each depends on a different object, so one can fail while the other
// works.
bool JMRoomControllerLinkHost::joinTestMeeting() { return setupHelper() && setupHelper()->joinTestMeeting(); }

bool JMRoomControllerLinkHost::loginDovaWithToken(const Kit::CSensitiveString& token, const std::string& roomEmail,
                                                  bool isGoogleType, const IJPControlDataSink* requester) {
  auto* setup = setupHelper();
  // Only a login that the setup helper accepted stores its requester. A refusal leaves the slot
  // alone, so an earlier login that still waits keeps its addressee. There is one slot: a later
  // accepted login takes the earlier one's place.
  if (!setup || !setup->LoginDovaWithToken(token, roomEmail, isGoogleType)) return false;
  passLoginRequester_ = requester;
  return true;
}

// ---- The sign-in view ----

void JMRoomControllerLinkHost::getPairingCodeWithoutLogin() {
  if (auto* setup = setupHelper()) setup->getPairingCodeWithoutLogin();
}
void JMRoomControllerLinkHost::setupOnDovaBoxLogInFailed(int32_t reason) {
  if (auto* setup = setupHelper()) setup->onDovaBoxLogInFailed(reason);
}
void JMRoomControllerLinkHost::wantsToShowPTInfo(bool show) { hub_.wantsToShowPTInfo(show); }
void JMRoomControllerLinkHost::notifyLogout() {
  auto* link = remoteControlHelper();
  if (link && link->cmdComposer()) link->cmdComposer()->notifyLogout();
}
// The screen-share receiver lives in the host's meeting window.
void JMRoomControllerLinkHost::enableDiraZar(bool enable, bool publishAirPlay) {
  LOG_INFO_LINE << "[JMRoomControllerLinkHost enableDiraZar], enable = " << enable
                << ", publishAirPlay = " << publishAirPlay;
  // Without a meeting window both settings are lost after the log line; nothing here sends them
  // again when a window appears.
  JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction();
  if (!common) return;
  common->enableDiraZar(enable);
  common->publishAirPlay(publishAirPlay);
}
void JMRoomControllerLinkHost::commonActionOnDovaLogoutFinished() {
  LOG_INFO_LINE << "[JMRoomControllerLinkHost commonActionOnDovaLogoutFinished]";
  if (JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction()) common->onDovaLogoutFinished();
}

bool JMRoomControllerLinkHost::existsAvailableInternetConnection() const {
  auto* link = remoteControlHelper();
  return link && link->existsAvailableInternetConnection();
}

// ---- The automation API and system information ----

bool JMRoomControllerLinkHost::isAutomationControllerOnline() const {
  return hub_.jaapiHelper() && hub_.jaapiHelper()->isAutomationControllerOnline();
}

void JMRoomControllerLinkHost::onAutomationControllerConnected() {
  // The automation object clears its online mark and tells the hub.
  if (auto* jaapi = hub_.jaapiHelper()) jaapi->onAutomationControllerConnected();
}

void JMRoomControllerLinkHost::onAutomationControllerDisconnected() {
  if (auto* jaapi = hub_.jaapiHelper()) jaapi->onAutomationControllerDisconnected();
}

void JMRoomControllerLinkHost::onJRTokenReady() {
  if (auto* jaapi = hub_.jaapiHelper()) jaapi->onJRTokenReady();
}

void JMRoomControllerLinkHost::onJRTokenChange() {
  if (auto* jaapi = hub_.jaapiHelper()) jaapi->onJRTokenChange();
}

void JMRoomControllerLinkHost::notifyOnRemoteControllerVerifyWithDeviceID(const std::string& deviceId, int32_t type) {
  if (auto* info = hub_.systemInfoHelper()) info->notifyOnRemoteControllerVerifyWithDeviceID(deviceId, type);
}

void JMRoomControllerLinkHost::sendRemoteControllerWithType(int32_t type, const std::optional<std::string>& ipAddress,
                                                            const std::string& model, const std::string& osInfo) {
  if (auto* info = hub_.systemInfoHelper()) info->sendRemoteControllerWithType(type, ipAddress, model, osInfo);
}

// ---- What init-connection brings up to date ----

void JMRoomControllerLinkHost::refreshCalendarList() {
  if (auto* calendar = hub_.calendarUtilHelper()) calendar->refreshCalendarList();
}

// This method and operationTimeOnControllerReconnected each reach one object only. Neither
// triggers the other, so a reconnect is complete for both objects only when the caller makes both
// calls.
void JMRoomControllerLinkHost::incomingCallsOnControllerReconnected() {
  if (auto* calls = hub_.incomingCallController()) calls->onControllerReconnected();
}

void JMRoomControllerLinkHost::operationTimeOnControllerReconnected() {
  if (auto* hours = hub_.operationTimeHelper()) hours->onControllerReconnected();
}

void JMRoomControllerLinkHost::notifySipStatus() {
  if (auto* phone = hub_.sipCallHelper()) phone->notifySipStatus();
}

void JMRoomControllerLinkHost::notifyRefreshContactList() {
  JMDovaIMDataMgr* im = hub_.dovaIMDataMgr();
  if (JRIMContactUpdateHelper* contacts = im ? im->contactUpdateHelper() : nullptr)
    contacts->notifyRefreshContactList();
}

// Null is also the answer when there is no IM manager, so it does not prove that the jid is
// unknown.
std::shared_ptr<JMBuddyAdapter> JMRoomControllerLinkHost::userByJid(const std::string& jid) const {
  return hub_.dovaIMDataMgr() ? hub_.dovaIMDataMgr()->getUserByJid(jid) : nullptr;
}

void JMRoomControllerLinkHost::requestInitiativeImData(const JRInitiativeIMRequestData& request) {
  JMDovaIMDataMgr* im = hub_.dovaIMDataMgr();
  if (JRInitiativeIMHandler* handler = im ? im->initiativeImHandler() : nullptr)
    handler->requestInitiativeImData(request);
}

// The IM manager starts the meeting through the meeting status object; the controller hears whether
// it started.
bool JMRoomControllerLinkHost::meetWithContacts(const std::vector<std::string>& contactIds, bool isSharing) {
  JMDovaIMDataMgr* im = hub_.dovaIMDataMgr();
  // The sense of the flag is turned round: isSharing true is passed as false, and a meeting
  // without sharing as true. Dropping the negation would start the wrong kind of meeting.
  return im && im->startMeetingWithJIDArray(contactIds, !isSharing);
}

std::shared_ptr<const JRSIPConfiguration> JMRoomControllerLinkHost::sipConfiguration() const {
  return hub_.sipCallHelper() ? hub_.sipCallHelper()->sipConfiguration() : nullptr;
}

// The CEC object belongs to the operation time helper, so two lookups are needed and either may
// come back empty. Both cases give 0, which therefore does not prove that no device is attached.
int32_t JMRoomControllerLinkHost::cecDeviceCounts() const {
  JROperationTimeHelper* hours = hub_.operationTimeHelper();
  JRCECHelper* cec = hours ? hours->cecHelper() : nullptr;
  return cec ? static_cast<int32_t>(cec->cecDeviceCounts()) : 0;
}

int32_t JMRoomControllerLinkHost::handleRoomScreens(int32_t action, int32_t screen, int32_t position,
                                                    int32_t quantity) {
  JRDovaScreensHelper* screens = hub_.dovaScreensHelper();
  return screens ? static_cast<int32_t>(screens->handleRoomScreens(action, screen, position, quantity)) : -1;
}

int32_t JMRoomControllerLinkHost::countOfCurrentScreens() const {
  return JMRoomUtilHelper::sharedUtilHelper()->getCountOfCurrentScreens();
}

bool JMRoomControllerLinkHost::isAirPlayClientConnected() const { return room::hub::windowHasScreenShareClient(); }

bool JMRoomControllerLinkHost::isDigitalSignageEnabled() const { return hub_.isDigitalSignageEnabled(); }

void JMRoomControllerLinkHost::televisionPower(bool on) {
  JROperationTimeHelper* hours = hub_.operationTimeHelper();
  JRCECHelper* cec = hours ? hours->cecHelper() : nullptr;
  if (!cec) return;
  if (on) {
    cec->powerOnAllDevices();
  } else {
    // Off means standby. Like power-on it goes to all devices at once, so a single one cannot be
    // picked.
    cec->standbyAllDevices();
  }
}

std::vector<std::string> JMRoomControllerLinkHost::numbersInCalling() const {
  return hub_.pstnCallOutHelper() ? hub_.pstnCallOutHelper()->numbersInCalling() : std::vector<std::string>{};
}

JRRoomsProfilesList JMRoomControllerLinkHost::roomsProfilesList() const {
  const JRRoomsProfilesHelper* profiles = hub_.roomsProfilesHelper();
  // The list pointer is tested as well as the helper, since it is dereferenced here. The result is
  // a copy: it stays valid when the helper changes its list, but it does not follow the change.
  return profiles && profiles->roomsProfilesList() ? *profiles->roomsProfilesList() : JRRoomsProfilesList{};
}

room::JRDevicesHost* JMRoomControllerLinkHost::devicesHost() { return hub_.devicesHost(); }

// True says that the selection was handed to the profiles helper. The outcome is not reported, so
// the caller must not take it as proof that the profile changed.
bool JMRoomControllerLinkHost::updateRoomProfile(const std::string& profileId, const std::string& profileName) {
  JRRoomsProfilesHelper* profiles = hub_.roomsProfilesHelper();
  if (!profiles) return false;
  profiles->updateSelectedRoomsProfileByJRC(profileId, profileName);
  return true;
}

bool JMRoomControllerLinkHost::ringInPSTNCall() const {
  JPPTMediaHelper* media = JPPTMediaHelper::sharedMediaHelper();
  return media && media->ringInPSTNCall();
}

JRSendReportHost* JMRoomControllerLinkHost::sendReportHost() { return hub_.daemonLinkHost(); }

bool JMRoomControllerLinkHost::isLogAssistEnabled() const {
  return hub_.logAssistHelper() && hub_.logAssistHelper()->isLogAssistEnabled();
}

// done has to run even without a log helper, or a caller waiting for it would wait for ever. It
// then runs inside this call, before flushLog returns, so the caller must be ready for that. The
// emptiness test on that path is needed because calling an empty std::function throws
// std::bad_function_call.
void JMRoomControllerLinkHost::flushLog(std::function<void()> done) {
  if (auto* logs = hub_.logAssistHelper()) {
    logs->flushLog(done);
  } else if (done) {
    done();
  }
}

// ---- Room-level requests of a controller ----

bool JMRoomControllerLinkHost::startInstantMeeting(int32_t minutes) {
  auto* calendar = hub_.calendarUtilHelper();
  return calendar && calendar->startInstanceMeetingWithDuraton(minutes);
}

bool JMRoomControllerLinkHost::startPSTNMeeting(int32_t minutes) {
  auto* calendar = hub_.calendarUtilHelper();
  return calendar && calendar->startPSTNMeetingWithDuraton(minutes);
}

// The meeting alert on the televisions (the screens' alert object, which the hub owns).
bool JMRoomControllerLinkHost::handleUpcomingMeetingAlert(int32_t phase, const std::string& title,
                                                          const std::string& startTime, const std::string& prompt) {
  JRMeetingAlertHelper* alert = hub_.meetingAlertHelper();
  return alert && alert->handleUpcomingMeetingAlert(phase, title, startTime, prompt);
}

void JMRoomControllerLinkHost::checkInCalendar(const std::string& meetingNumber, const std::string& startTime,
                                               const std::string& endTime) {
  // The last argument is the only difference from checkInCalendarItem, which passes false. The two
  // are not interchangeable.
  if (auto* checkIn = hub_.checkInHelper()) checkIn->checkInCalendarWithItem(meetingNumber, startTime, endTime, true);
}

bool JMRoomControllerLinkHost::isDisableBypassPasswordEnabled() const {
  JPUserProfileAdapter* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
  return profile && profile->isDisableBypassDovaPwdOptionEnabled();
}

bool JMRoomControllerLinkHost::startMeetingWithNumber(const std::string& meetingNumber,
                                                      const std::optional<std::string>& meetingPassword) {
  auto* status = hub_.meetingStatusHelper();
  // An absent password stays absent: the optional is passed whole, so no password and an empty one
  // remain different cases.
  return status && status->startMeetingWithNumber(meetingNumber, meetingPassword);
}

// Only tells the auto launcher which meeting was chosen, with its start and end times. The start
// itself is requested through startMeetingWithNumber, and neither method calls the other.
void JMRoomControllerLinkHost::notifyStartMeetingByController(const std::string& meetingNumber,
                                                              const std::string& startTime,
                                                              const std::string& endTime) {
  if (auto* launcher = hub_.meetingAutoLauncher()) {
    launcher->notifyStartMeetingByController(meetingNumber, startTime, endTime);
  }
}

bool JMRoomControllerLinkHost::isCheckInEnabled() const {
  auto* checkIn = hub_.checkInHelper();
  return checkIn && checkIn->isUserEnableCheckIn();
}

bool JMRoomControllerLinkHost::joinMeetingWithNumber(const std::string& meetingNumber) {
  auto* status = hub_.meetingStatusHelper();
  return status && status->joinMeetingWithNumber(meetingNumber);
}

void JMRoomControllerLinkHost::checkInCalendarItem(const std::string& meetingNumber, const std::string& startTime,
                                                   const std::string& endTime) {
  if (auto* checkIn = hub_.checkInHelper()) checkIn->checkInCalendarWithItem(meetingNumber, startTime, endTime, false);
}

// Nothing is signed out in this method: it posts the notification with the value false and leaves
// the work to whoever observes it. Returning from here therefore says nothing about whether the
// room is signed out.
void JMRoomControllerLinkHost::signOut() {
  JPPTSinkEventHandler::notifyObject(JPSignOutNotification, platform::Value(false));
}

// ---- Test meetings, restarts, calendar bookings, automation and sign-in from a controller ----

// Nightly maintenance carries the controller's restart out (through the daemon or the guard), and
// rejoins the meeting after the next sign-in when asked.
bool JMRoomControllerLinkHost::restartOperatingSystem(bool restart, bool rejoin) {
  // Both flags go on unchanged. A call with restart false is not filtered out here; the
  // maintenance object decides what it means.
  JRRecyclingUseHelper* recycling = hub_.recyclingHelper();
  return recycling && recycling->onJRCRestartOS(restart, rejoin);
}

void JMRoomControllerLinkHost::checkInCalendarWithItem(const std::shared_ptr<JMGoogleCalendarItemAdapter>& item) {
  if (auto* checkIn = hub_.checkInHelper()) checkIn->checkInCalendarWithItem(item, true);
}

bool JMRoomControllerLinkHost::scheduleCalendarEvent(const std::shared_ptr<JMGoogleCalendarItemAdapter>& item,
                                                     bool canJoinBeforeHost) {
  JMMeetingSchedule* scheduler = hub_.meetingScheduler();
  return scheduler && scheduler->startScheduleDovaMeetingFromJRPWithEvent(item, canJoinBeforeHost);
}

bool JMRoomControllerLinkHost::deleteCalendarEvent(const CalendarDeletion& d) {
  JMMeetingSchedule* scheduler = hub_.meetingScheduler();
  // CalendarDeletion is spread into ten arguments matched by position. A field added to it reaches
  // the scheduler only when this call is extended, and the order must follow the scheduler's
  // signature.
  return scheduler && scheduler->startDeleteDovaMeetingCalendarItemFromJRP(
                          d.meetingName, d.meetingNumber, d.startTime, d.endTime, d.creatorEmail, d.creatorName,
                          d.isPrivate, d.scheduleFrom, d.eventId, d.changeKey);
}

void JMRoomControllerLinkHost::updateAutomationConnectStatus(bool connected, const std::string& appVersion,
                                                             const std::string& deviceOS) {
  if (auto* jaapi = hub_.jaapiHelper()) jaapi->requestUpdateJAAPIConnectStatus(connected, appVersion, deviceOS);
}

// Another name for loginDovaWithToken, with the same single requester slot and so the same way
// back for the answer.
bool JMRoomControllerLinkHost::loginWithToken(const Kit::CSensitiveString& token, const std::string& roomEmail,
                                              bool isGoogleType, const IJPControlDataSink* requester) {
  return loginDovaWithToken(token, roomEmail, isGoogleType, requester);
}

bool JMRoomControllerLinkHost::loginWithGoogle(const Kit::CSensitiveString& token, const std::string& roomEmail,
                                               const std::string& appId, const Kit::CSensitiveString& appSecret,
                                               const IJPControlDataSink* requester) {
  auto* setup = setupHelper();
  // Follows the rule of loginDovaWithToken: the requester is stored only once the login was
  // accepted, and in the same slot. A Google login accepted after a token login that still waits
  // therefore takes over the next answer.
  if (!setup || !setup->LoginDovaWithGoogle(token, roomEmail, appId, appSecret)) return false;
  passLoginRequester_ = requester;
  return true;
}

// ---- Telephony: the room phone and room systems ----

bool JMRoomControllerLinkHost::sipCallRequest(const JRSIPCallRequest& request) {
  JRSIPCallHelper* phone = hub_.sipCallHelper();
  if (!phone) return false;
  // The type decides which fields of the request are read. Types 1, 2 and 3 name a call by callId,
  // with action, mute or dtmfKey beside it, while 4 places a call and reads only the peer and
  // caller fields. What the type does not use is ignored: a type 2 request that also carries a
  // dtmfKey only applies its mute flag.
  switch (request.type) {
    case 1:
      return phone->responseCall(request.callId, request.action);
    case 2:
      return phone->muteCall(request.callId, request.mute);
    case 3:
      return phone->sendDTMF(request.callId, request.dtmfKey);
    case 4:
      return phone->callPeer(request.peerUri, request.callerName, request.callerNumber);
    default:
      LOG_INFO_LINE << "[JMRoomControllerLinkHost sipCallRequest] unknown request type " << request.type;
      return false;
  }
}

bool JMRoomControllerLinkHost::inviteH323Rooms(const std::vector<std::string>& roomNames) {
  JMPH323CallHelper* rooms = hub_.h323CallHelper();
  if (!rooms) return false;
  rooms->onH323RoomInvited(roomNames);
  // True means that the names were handed over, not that a room system answered; an empty list
  // gives true as well.
  return true;
}

// A controller's audio checkup. Only verified connections get this far; a restart acts only while a
// failed result shows and the restart is allowed, and the requester is logged either way.
void JMRoomControllerLinkHost::audioCheckup(int32_t command, const std::string& requester) {
  JPPTMediaHelper* media = JPPTMediaHelper::sharedMediaHelper();
  switch (command) {
    case 0:
      media->manuallyStartAudioDiagTest();
      break;
    case 1:
      media->cancelAudioDiagTest();
      break;
    case 2:
      media->restartOnAudioDiagTestRequest(requester);
      break;
    // Other commands are dropped with no log line and no answer to the controller.
    default:
      break;
  }
}

// ---- Meeting invitations answered from a controller ----
// Only a card on screen names an invitation: the controller's record picks the card by its caller,
// and what the room joins or declines is the invitation that card stored when it arrived. A meeting
// id or password in the controller's record is never used.

std::shared_ptr<const JPInvitationItemAdapter> JMRoomControllerLinkHost::incomingInvitation(
    const us::dova::virodizazare::IncomingVideoCallInfo& call) const {
  const JMIncomingCallViewController* cards = hub_.incomingCallController();
  // Presence is tested because protobuf returns the field's default for an unset caller jid, and a
  // lookup with that would not be a real choice of card. Null is returned both for such a record
  // and when there is no card controller.
  if (!cards || !call.has_callerjid()) return nullptr;
  return cards->invitaionItem(call.callerjid());
}

// Expects the invitation that incomingInvitation returned. One built from the controller's record
// would break the rule above that only an invitation stored by a card is joined or declined.
void JMRoomControllerLinkHost::acceptMeetingCall(const std::shared_ptr<const JPInvitationItemAdapter>& invitation) {
  if (JMIncomingCallViewController* cards = hub_.incomingCallController()) cards->acceptInvitation(invitation);
}

void JMRoomControllerLinkHost::declineMeetingCall(const std::shared_ptr<const JPInvitationItemAdapter>& invitation) {
  if (JMIncomingCallViewController* cards = hub_.incomingCallController()) cards->declineInvitation(invitation);
}

void JMRoomControllerLinkHost::setMeetingType(int32_t meetingType) {
  // Without a meeting window the type is dropped, and nothing here applies it once a window
  // exists.
  if (JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction()) common->setMeetingType(meetingType);
}

void JMRoomControllerLinkHost::reportControllerPowerLevel(int32_t level, bool isCharging, int32_t type,
                                                          const std::string& deviceId) {
  if (JMRHealthReportHelper* health = hub_.healthReportHelper()) {
    health->reportControllerPowerLevel(level, isCharging, type, deviceId);
  }
}
