/*
 * Answers the controller link's questions about the room and carries out its requests, nearly all
 * by forwarding to a feature object fetched from the context at the moment of the call. An object
 * that is absent at that moment turns the call into a neutral answer (false, 0, null or an empty
 * value) or into no action, so callers need no knowledge of what the room has built so far. The
 * link itself is made here with this object as its host, entered in the room's event lists, and
 * must leave them before it is destroyed. Logic of its own is found in few places: reading the
 * port, narrowing the call status, picking the calendar event to check in and dispatching room
 * phone requests.
 */
#include "room/module/hub/room_controller_link_assembler.h"

#include <cstdlib>

#include "jovobox_control.pb.h"
#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"
#include "platform/foundation/workspace.h"
#include "room/controller/meeting_window_bridge.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_control_util_helper.h"
#include "room/core/adapters/objects/google_calendar_item_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/core/wrappers/pt_sink_event_handler.h"
#include "room/daemonlink/daemon_helper.h"
#include "room/daemonlink/jaapi_helper.h"
#include "room/daemonlink/log_assist_helper.h"
#include "room/daemonlink/recycling_use_helper.h"
#include "room/daemonlink/system_info_helper.h"
#include "room/devices/hdmi_device_plugin_helper.h"
#include "room/devices/media_event_hub.h"
#include "room/meetings/calendar_engine.h"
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
#include "room/module/hub/room_daemonlink_assembler.h"
#include "room/module/hub/room_event_lists.h"
#include "room/module/hub/room_signin_assembler.h"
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
// Used for unset, empty and malformed text alike. The text "0" is none of these, so it stays 0 and
// doesn't turn into this value.
constexpr uint16_t kDefaultControllerPort = 9091;
}  // namespace

// The environment is read once, here, so changing ROOM_CONTROLLER_PORT later has no effect on an
// assembler that already exists. Construction makes the command runner over the tools folder but
// not the controller link: that waits for createRemoteControlHelper, because the link receives
// this object as its host.
JMRoomControllerLinkAssembler::JMRoomControllerLinkAssembler(JMRoomControllerLinkContext& context)
    : context_(context),
      port_(portFromText(std::getenv("ROOM_CONTROLLER_PORT"))),
      runner_(std::make_unique<platform::sys::TaskCommandRunner>(platform::Workspace::privateFrameworksPath() +
                                                                 "/tools")) {}

// Defaulted in this file because destroying a unique_ptr needs the complete type, and the header
// only forward-declares JMRemoteControlHelper. It doesn't take the link out of the room's event
// lists; releaseRemoteControlHelper does that and has to run earlier.
JMRoomControllerLinkAssembler::~JMRoomControllerLinkAssembler() = default;

// The link gets this object as its host and is then registered by raw pointer, while ownership
// stays with remoteControlHelper_. Registration comes second because there is no pointer to hand
// over until the object is made.
void JMRoomControllerLinkAssembler::createRemoteControlHelper() {
  room::hub::makeOnce(remoteControlHelper_, *this);
  context_.roomEvents().add(JMRoomMember::remoteControlHelper, remoteControlHelper_.get());
}
// The order matters: the lists were given a raw pointer, so the entry is removed while the object
// still exists. With the two lines swapped, get() would return null, the entry would not be found,
// and the lists would keep pointing at a destroyed object.
void JMRoomControllerLinkAssembler::releaseRemoteControlHelper() {
  context_.roomEvents().remove(remoteControlHelper_.get());
  remoteControlHelper_.reset();
}

// Accepts plain decimal digits only, so "-1", "+80" and " 9091" all give the default, while
// leading zeros do no harm: "009091" gives 9091. The range is tested twice, before each digit is
// added and once after the last. "700000" is refused inside the loop, at its sixth digit, when
// value is already 70000; "70000" ends the loop with that same value and is refused after it.
uint16_t JMRoomControllerLinkAssembler::portFromText(const char* text) {
  // An unset or empty variable is the normal case, so it gives the default without a warning. The
  // null test must come first, since the second test reads the first character.
  if (!text || !*text) return kDefaultControllerPort;
  uint32_t value = 0;
  for (const char* c = text; *c; ++c) {
    // Testing the range before multiplying also prevents overflow: value is at most 65535 when the
    // next digit is added, so it can reach 655359 at most, far below the uint32_t limit. Without
    // this test a long run of digits could wrap around to a number that looks valid.
    if (*c < '0' || *c > '9' || value > 65535) {
      LOG_WARNING_LINE << "[JMRoomControllerLinkAssembler] ROOM_CONTROLLER_PORT is not a port, the listener uses "
                       << kDefaultControllerPort;
      return kDefaultControllerPort;
    }
    value = value * 10 + static_cast<uint32_t>(*c - '0');
  }
  // Catches the number whose last digit took it over the limit, which the loop test could only
  // notice at a further digit. "65536" goes from 6553 to 65536 on its last digit and ends up here.
  if (value > 65535) {
    LOG_WARNING_LINE << "[JMRoomControllerLinkAssembler] ROOM_CONTROLLER_PORT is not a port, the listener uses "
                     << kDefaultControllerPort;
    return kDefaultControllerPort;
  }
  // The cast loses nothing, since value is at most 65535 by now.
  return static_cast<uint16_t>(value);
}

// ---- Room state ----

bool JMRoomControllerLinkAssembler::isRoomLoggedOn() const { return context_.isRoomLoggedOn(); }
// Like the other plain state queries around it, this keeps no copy of the answer. Two calls in a
// row can differ if the room changes in between, so a caller that needs one consistent value
// should ask once and hold it.
bool JMRoomControllerLinkAssembler::isLoggedInWithVoduzo() const { return context_.isLoggedInWithVoduzo(); }
bool JMRoomControllerLinkAssembler::isJRDigitalSignageOnly() const { return context_.isJRDigitalSignageOnly(); }
bool JMRoomControllerLinkAssembler::isMeetingInProgress() const { return context_.isMeetingInProgress(); }
bool JMRoomControllerLinkAssembler::didScreensSleep() const { return context_.didScreensSleep(); }
bool JMRoomControllerLinkAssembler::dovaHasGoogleCalendar() const { return context_.dovaHasGoogleCalendar(); }
bool JMRoomControllerLinkAssembler::dovaHasOutlookCalendar() const { return context_.dovaHasOutlookCalendar(); }

// Lets only the values 0, 1 and 2 through; any other status is reported as 0, and so is a missing
// app helper. A status of 2 stays 2, while 3 becomes 0.
int32_t JMRoomControllerLinkAssembler::conferenceStatus() const {
  // Until the conference status indicator exists, its status is the engine's call status it follows.
  JPPTAppHelperAdapter* app = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  // Held as unsigned so that one upper-bound test is enough: a negative status would turn into a
  // very large number and be reported as 0 as well.
  const uint32_t status = app ? app->getCallStatus() : 0;
  return status <= 2 ? static_cast<int32_t>(status) : 0;
}

// ---- The hub ----

void JMRoomControllerLinkAssembler::onControllerConnected() { context_.onControllerConnected(); }
// The automatic meeting starter asks whether the controller shows the countdown itself, which only the
// init-connect's feature list tells: at the connection the list may still be the previous controller's.
void JMRoomControllerLinkAssembler::onControllerInitialized() {
  // The launcher's method is named for the connection but is called at this later step.
  // onControllerConnected above therefore tells only the context and leaves the launcher out.
  if (auto* launcher = context_.meetingAutoLauncher()) launcher->onControllerConnected();
}
void JMRoomControllerLinkAssembler::onControllerDisconnected() { context_.onControllerDisconnected(); }
void JMRoomControllerLinkAssembler::onEventBoardConnected() { context_.onEventBoardConnected(); }
void JMRoomControllerLinkAssembler::onEventBoardDisconnected() { context_.onEventBoardDisconnected(); }
void JMRoomControllerLinkAssembler::onJRCCommandReceived() { context_.onJRCCommandReceived(); }
void JMRoomControllerLinkAssembler::onNetworkAddrUpdated() { context_.onNetworkAddrUpdated(); }
void JMRoomControllerLinkAssembler::notifyOnControllerDeviceUpdated() { context_.notifyOnControllerDeviceUpdated(); }
void JMRoomControllerLinkAssembler::updateDirectPresentationPasscode() { context_.updateDirectPresentationPasscode(); }

// The warning is logged before the window is looked up, so the log shows the invalid account even
// when there is no main window to display it.
void JMRoomControllerLinkAssembler::showInvalidRoomAccountWarning() {
  LOG_WARNING_LINE << "[JMRoomControllerLinkAssembler showInvalidRoomAccountWarning], the room account is invalid";
  if (auto* window = context_.mainVideoController()) window->showInvalidRoomAccountWarning();
}

// ---- New-room setup ----

bool JMRoomControllerLinkAssembler::isJoinOnlyMode() const { return context_.isJoinOnlyMode(); }

// Without a setup object the answer is false, the same as for a setup that isn't signing in.
bool JMRoomControllerLinkAssembler::isLogginginInJoinOnlyMode() const {
  JRNewSetupHelper* setup = context_.setupHelper();
  return setup && setup->isLogginginInJoinOnlyMode();
}

// An empty optional has two possible causes, no setup object or a setup object without a token,
// and the caller can't tell them apart.
std::optional<Kit::CSensitiveString> JMRoomControllerLinkAssembler::pairingToken() const {
  JRNewSetupHelper* setup = context_.setupHelper();
  return setup ? setup->pairingToken() : std::nullopt;
}

// The name comes from the setup object's default room name, not from a signed-in account, and is
// absent when there is no setup object.
std::optional<std::string> JMRoomControllerLinkAssembler::joinOnlyModeRoomName() const {
  JRNewSetupHelper* setup = context_.setupHelper();
  return setup ? setup->defaultRoomName() : std::nullopt;
}

// The verified token is passed on only if a setup object exists at this moment. Otherwise it is
// dropped: nothing here stores it for a setup object made later.
void JMRoomControllerLinkAssembler::onVerifyTokenSucc(const Kit::CSensitiveString& token, int32_t type) {
  if (auto* setup = context_.setupHelper()) setup->onVerifyTokenSucc(token, type);
}

// False covers both a missing setup object and a setup object that didn't start the meeting.
bool JMRoomControllerLinkAssembler::joinTestMeeting() {
  JRNewSetupHelper* setup = context_.setupHelper();
  return setup && setup->joinTestMeeting();
}

// ---- The automation API and system information ----

bool JMRoomControllerLinkAssembler::isAutomationControllerOnline() const {
  // The context is asked twice, once for the null test and once for the call, which relies on both
  // calls returning the same object.
  return context_.jaapiHelper() && context_.jaapiHelper()->isAutomationControllerOnline();
}

void JMRoomControllerLinkAssembler::onAutomationControllerConnected() {
  // The automation object clears its online mark and tells the hub.
  if (auto* jaapi = context_.jaapiHelper()) jaapi->onAutomationControllerConnected();
}

void JMRoomControllerLinkAssembler::onAutomationControllerDisconnected() {
  if (auto* jaapi = context_.jaapiHelper()) jaapi->onAutomationControllerDisconnected();
}

// Token events aren't queued. If the automation object doesn't exist yet, this one is lost, and
// the object has to learn about the token in some other way once it is made.
void JMRoomControllerLinkAssembler::onJRTokenReady() {
  if (auto* jaapi = context_.jaapiHelper()) jaapi->onJRTokenReady();
}

void JMRoomControllerLinkAssembler::onJRTokenChange() {
  if (auto* jaapi = context_.jaapiHelper()) jaapi->onJRTokenChange();
}

void JMRoomControllerLinkAssembler::notifyOnRemoteControllerVerifyWithDeviceID(const std::string& deviceId,
                                                                               int32_t type) {
  if (auto* info = context_.systemInfoHelper()) info->notifyOnRemoteControllerVerifyWithDeviceID(deviceId, type);
}

// The address stays optional all the way through, so the system information object can tell "no
// address known" from an empty text.
void JMRoomControllerLinkAssembler::sendRemoteControllerWithType(int32_t type,
                                                                 const std::optional<std::string>& ipAddress,
                                                                 const std::string& model, const std::string& osInfo) {
  if (auto* info = context_.systemInfoHelper()) info->sendRemoteControllerWithType(type, ipAddress, model, osInfo);
}

// ---- What init-connection brings up to date ----

void JMRoomControllerLinkAssembler::refreshCalendarList() {
  if (auto* calendar = context_.calendarUtilHelper()) calendar->refreshCalendarList();
}

// The connection is handed on as a borrowed pointer and not stored here, so this class places no
// demand on its lifetime beyond the call.
void JMRoomControllerLinkAssembler::incomingCallsOnControllerReconnected(const IJPControlDataSink* connection) {
  if (auto* calls = context_.incomingCallController()) calls->onControllerReconnected(connection);
}

void JMRoomControllerLinkAssembler::operationTimeOnControllerReconnected() {
  if (auto* hours = context_.operationTimeHelper()) hours->onControllerReconnected();
}

void JMRoomControllerLinkAssembler::notifySipStatus() {
  if (auto* phone = context_.sipCallHelper()) phone->notifySipStatus();
}

// Two objects can be missing here, the IM manager and the contact helper it hands out. The
// conditional expression keeps the second lookup from running on a null manager.
void JMRoomControllerLinkAssembler::notifyRefreshContactList() {
  JMDovaIMDataMgr* im = context_.dovaIMDataMgr();
  if (JRIMContactUpdateHelper* contacts = im ? im->contactUpdateHelper() : nullptr)
    contacts->notifyRefreshContactList();
}

// A null result can mean that there is no IM manager, not just that the jid is unknown, so callers
// must test it before use.
std::shared_ptr<JMBuddyAdapter> JMRoomControllerLinkAssembler::userByJid(const std::string& jid) const {
  return context_.dovaIMDataMgr() ? context_.dovaIMDataMgr()->getUserByJid(jid) : nullptr;
}

// With no handler the request ends here. As the method returns nothing, the requester isn't told
// and shouldn't wait for data on the strength of this call alone.
void JMRoomControllerLinkAssembler::requestInitiativeImData(const JRInitiativeIMRequestData& request) {
  JMDovaIMDataMgr* im = context_.dovaIMDataMgr();
  if (JRInitiativeIMHandler* handler = im ? im->initiativeImHandler() : nullptr)
    handler->requestInitiativeImData(request);
}

// The IM manager starts the meeting through the meeting status object; the controller hears whether
// it started.
bool JMRoomControllerLinkAssembler::meetWithContacts(const std::vector<std::string>& contactIds, bool isSharing) {
  JMDovaIMDataMgr* im = context_.dovaIMDataMgr();
  // The flag is inverted on the way: isSharing true reaches the IM manager as false, and false as
  // true. Passing it straight through would start the opposite kind of meeting.
  return im && im->startMeetingWithJIDArray(contactIds, !isSharing);
}

// Null stands both for a room without a phone and for a phone without a configuration.
std::shared_ptr<const JRSIPConfiguration> JMRoomControllerLinkAssembler::sipConfiguration() const {
  return context_.sipCallHelper() ? context_.sipCallHelper()->sipConfiguration() : nullptr;
}

// The CEC object belongs to the operation-time object, so both must exist before devices can be
// counted. A count of 0 therefore doesn't prove that CEC is running and found nothing.
int32_t JMRoomControllerLinkAssembler::cecDeviceCounts() const {
  JROperationTimeHelper* hours = context_.operationTimeHelper();
  JRCECHelper* cec = hours ? hours->cecHelper() : nullptr;
  return cec ? static_cast<int32_t>(cec->cecDeviceCounts()) : 0;
}

// A missing screens object gives -1, unlike the 0 used by the other numeric answers here, so the
// caller can tell "nobody handled it" from a result of 0.
int32_t JMRoomControllerLinkAssembler::handleRoomScreens(int32_t action, int32_t screen, int32_t position,
                                                         int32_t quantity) {
  JRDovaScreensHelper* screens = context_.dovaScreensHelper();
  return screens ? static_cast<int32_t>(screens->handleRoomScreens(action, screen, position, quantity)) : -1;
}

// Answered by the shared utility object instead of the context, so it depends on none of the
// feature objects the hub may lack.
int32_t JMRoomControllerLinkAssembler::countOfCurrentScreens() const {
  return JMRoomUtilHelper::sharedUtilHelper()->getCountOfCurrentScreens();
}

bool JMRoomControllerLinkAssembler::isAirPlayClientConnected() const { return room::hub::windowHasScreenShareClient(); }

bool JMRoomControllerLinkAssembler::isDigitalSignageEnabled() const { return context_.isDigitalSignageEnabled(); }

void JMRoomControllerLinkAssembler::clearHDMIDataReadyTimeList() {
  if (JRHdmiDevicePluginHelper* card = context_.hdmiPluginHelper()) card->clearHDMIDataReadyTimeList();
}

// Acts on all CEC devices together; there is no choice of a single television. Without a CEC
// object the command has no effect and the caller gets no sign of it.
void JMRoomControllerLinkAssembler::televisionPower(bool on) {
  JROperationTimeHelper* hours = context_.operationTimeHelper();
  JRCECHelper* cec = hours ? hours->cecHelper() : nullptr;
  if (!cec) return;
  if (on) {
    cec->powerOnAllDevices();
  } else {
    cec->standbyAllDevices();
  }
}

std::vector<std::string> JMRoomControllerLinkAssembler::numbersInCalling() const {
  return context_.pstnCallOutHelper() ? context_.pstnCallOutHelper()->numbersInCalling() : std::vector<std::string>{};
}

// Returns a copy of the list, so the caller can keep it while the helper changes its own. The list
// is tested as well as the helper, because the helper may exist before it has one; both cases give
// an empty list.
JRRoomsProfilesList JMRoomControllerLinkAssembler::roomsProfilesList() const {
  const JRRoomsProfilesHelper* profiles = context_.roomsProfilesHelper();
  return profiles && profiles->roomsProfilesList() ? *profiles->roomsProfilesList() : JRRoomsProfilesList{};
}

room::JRDevicesHost* JMRoomControllerLinkAssembler::devicesHost() { return context_.devicesHost(); }

// True means only that the request was handed to the profiles object. Whether the selected profile
// really changed is not reported back.
bool JMRoomControllerLinkAssembler::updateRoomProfile(const std::string& profileId, const std::string& profileName) {
  JRRoomsProfilesHelper* profiles = context_.roomsProfilesHelper();
  if (!profiles) return false;
  profiles->updateSelectedRoomsProfileByJRC(profileId, profileName);
  return true;
}

// Read from the shared media helper, not from the context.
bool JMRoomControllerLinkAssembler::ringInPSTNCall() const {
  JPPTMediaHelper* media = JPPTMediaHelper::sharedMediaHelper();
  return media && media->ringInPSTNCall();
}

// The daemon-link assembler serves as the report host. The implicit conversion of its pointer
// needs the complete class, which is why its header is included above; a null pointer stays null.
JRSendReportHost* JMRoomControllerLinkAssembler::sendReportHost() { return context_.daemonLinkAssembler(); }

bool JMRoomControllerLinkAssembler::isLogAssistEnabled() const {
  return context_.logAssistHelper() && context_.logAssistHelper()->isLogAssistEnabled();
}

// The caller may be waiting on done before it goes on, so done has to run even when there is no
// log object to flush. In that case it runs inside this call, before flushLog returns, and callers
// must not assume it comes later.
void JMRoomControllerLinkAssembler::flushLog(std::function<void()> done) {
  if (auto* logs = context_.logAssistHelper()) {
    logs->flushLog(done);
  } else if (done) {
    // Reached only with a callable done: invoking an empty std::function would throw
    // std::bad_function_call.
    done();
  }
}

// ---- Room-level requests of a controller ----

bool JMRoomControllerLinkAssembler::startInstantMeeting(int32_t minutes) {
  auto* calendar = context_.calendarUtilHelper();
  // The minutes go to the calendar object as received; no range is enforced at this level.
  return calendar && calendar->startInstanceMeetingWithDuraton(minutes);
}

bool JMRoomControllerLinkAssembler::startPSTNMeeting(int32_t minutes) {
  auto* calendar = context_.calendarUtilHelper();
  return calendar && calendar->startPSTNMeetingWithDuraton(minutes);
}

// The meeting alert on the televisions (the screens' alert object, which the hub owns).
bool JMRoomControllerLinkAssembler::handleUpcomingMeetingAlert(int32_t phase, const std::string& title,
                                                               const std::string& startTime,
                                                               const std::string& prompt) {
  // False also covers a room that has no alert object.
  JRMeetingAlertHelper* alert = context_.meetingAlertHelper();
  return alert && alert->handleUpcomingMeetingAlert(phase, title, startTime, prompt);
}

// Matches by meeting number and times and passes true as the last argument. checkInCalendarItem
// makes the same call with false when its event id is empty, so the two can't be merged without
// carrying that flag along.
void JMRoomControllerLinkAssembler::checkInCalendar(const std::string& meetingNumber, const std::string& startTime,
                                                    const std::string& endTime) {
  if (auto* checkIn = context_.checkInHelper())
    checkIn->checkInCalendarWithItem(meetingNumber, startTime, endTime, true);
}

// Without a user profile the option counts as off.
bool JMRoomControllerLinkAssembler::isDisableBypassPasswordEnabled() const {
  JPUserProfileAdapter* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
  return profile && profile->isDisableBypassDovaPwdOptionEnabled();
}

// The password stays optional, so "none given" reaches the meeting status object as something
// different from an empty password.
bool JMRoomControllerLinkAssembler::startMeetingWithNumber(const std::string& meetingNumber,
                                                           const std::optional<std::string>& meetingPassword) {
  auto* status = context_.meetingStatusHelper();
  return status && status->startMeetingWithNumber(meetingNumber, meetingPassword);
}

void JMRoomControllerLinkAssembler::notifyStartMeetingByController(const std::string& meetingNumber,
                                                                   const std::string& startTime,
                                                                   const std::string& endTime) {
  if (auto* launcher = context_.meetingAutoLauncher()) {
    launcher->notifyStartMeetingByController(meetingNumber, startTime, endTime);
  }
}

// A missing check-in object reads as check-in switched off.
bool JMRoomControllerLinkAssembler::isCheckInEnabled() const {
  auto* checkIn = context_.checkInHelper();
  return checkIn && checkIn->isUserEnableCheckIn();
}

bool JMRoomControllerLinkAssembler::joinMeetingWithNumber(const std::string& meetingNumber) {
  auto* status = context_.meetingStatusHelper();
  return status && status->joinMeetingWithNumber(meetingNumber);
}

// Chooses between two ways of checking in. Without an event id, the meeting number and times from
// the record are used. With one, the room's calendar is searched and only an event found there is
// checked in; when the search fails there is no falling back to the number and times, so an
// unknown id checks nothing in.
void JMRoomControllerLinkAssembler::checkInCalendarItem(const std::string& meetingNumber, const std::string& eventId,
                                                        const std::string& startTime, const std::string& endTime) {
  JRCheckInHelper* checkIn = context_.checkInHelper();
  if (!checkIn) return;
  if (eventId.empty()) {
    checkIn->checkInCalendarWithItem(meetingNumber, startTime, endTime, false);
    return;
  }
  // The controller's record names the event; what is checked in, with which rights, is the room's own
  // copy of it, whatever times or rights the record carries.
  JMCalendarUtilHelper* calendars = context_.calendarUtilHelper();
  JMCalendarEngine* engine = calendars ? calendars->calendarEngine() : nullptr;
  // The list is tested separately because an engine can exist without having one yet; that case
  // falls through to the warning.
  if (engine && engine->calenderList()) {
    for (const auto& item : *engine->calenderList()) {
      // An item without an id is compared as an empty text. It can't match by accident, because an
      // empty eventId was already dealt with above.
      if (item && item->getEventID().value_or("") == eventId) {
        // Leaving right after the first match means that a list holding the same id twice still
        // leads to one check-in, and it also skips the warning below.
        checkIn->checkInCalendarWithItem(item, false);
        return;
      }
    }
  }
  // Reached in three cases: no calendar engine, no list, or a list without this id. The message is
  // the same for all of them, so it doesn't prove that the calendar was loaded.
  LOG_WARNING_LINE << "[JMRoomControllerLinkAssembler checkInCalendarItem] the room's calendar holds no event "
                   << platform::printableText(eventId, 64) << ", nothing checked in";
}

// Sign-out is sent as a notification through the sink event handler, not as a call on the sign-in
// assembler, so there is no result to return to the controller.
void JMRoomControllerLinkAssembler::signOut() {
  JPPTSinkEventHandler::notifyObject(JPSignOutNotification, platform::Value(false));
}

// ---- Test meetings, restarts, calendar bookings, automation and sign-in from a controller ----

// Nightly maintenance carries the controller's restart out (through the daemon or the guard), and
// rejoins the meeting after the next sign-in when asked.
bool JMRoomControllerLinkAssembler::restartOperatingSystem(bool restart, bool rejoin) {
  // False also when the maintenance object is absent, in which case neither the restart nor the
  // rejoin is arranged.
  JRRecyclingUseHelper* recycling = context_.recyclingHelper();
  return recycling && recycling->onJRCRestartOS(restart, rejoin);
}

// The caller supplies the whole item, so no search of the room's calendar takes place, and the
// flag is true where the search in checkInCalendarItem passes false.
void JMRoomControllerLinkAssembler::checkInCalendarWithItem(const std::shared_ptr<JMGoogleCalendarItemAdapter>& item) {
  if (auto* checkIn = context_.checkInHelper()) checkIn->checkInCalendarWithItem(item, true);
}

// The item and the join-before-host choice go to the scheduler unchanged; false can mean that
// there is no scheduler.
bool JMRoomControllerLinkAssembler::scheduleCalendarEvent(const std::shared_ptr<JMGoogleCalendarItemAdapter>& item,
                                                          bool canJoinBeforeHost) {
  JMMeetingSchedule* scheduler = context_.meetingScheduler();
  return scheduler && scheduler->startScheduleDovaMeetingFromJRPWithEvent(item, canJoinBeforeHost);
}

// The record is spread into ten separate arguments, so their order has to match the scheduler's
// parameter list. Two neighbours of the same type could be swapped without the compiler noticing.
bool JMRoomControllerLinkAssembler::deleteCalendarEvent(const CalendarDeletion& d) {
  JMMeetingSchedule* scheduler = context_.meetingScheduler();
  return scheduler && scheduler->startDeleteDovaMeetingCalendarItemFromJRP(
                          d.meetingName, d.meetingNumber, d.startTime, d.endTime, d.creatorEmail, d.creatorName,
                          d.isPrivate, d.scheduleFrom, d.eventId, d.changeKey);
}

void JMRoomControllerLinkAssembler::updateAutomationConnectStatus(bool connected, const std::string& appVersion,
                                                                  const std::string& deviceOS) {
  if (auto* jaapi = context_.jaapiHelper()) jaapi->requestUpdateJAAPIConnectStatus(connected, appVersion, deviceOS);
}

// The token is handed on by reference to the sign-in assembler; no copy is kept here and it isn't
// written to the log. Without an assembler the result is false.
bool JMRoomControllerLinkAssembler::loginWithToken(const Kit::CSensitiveString& token, const std::string& roomEmail,
                                                   bool isGoogleType) {
  JMRoomSignInAssembler* signIn = context_.signInAssembler();
  return signIn && signIn->loginDovaWithToken(token, roomEmail, isGoogleType);
}

bool JMRoomControllerLinkAssembler::loginWithGoogle(const Kit::CSensitiveString& token, const std::string& roomEmail,
                                                    const std::string& appId, const Kit::CSensitiveString& appSecret) {
  JMRoomSignInAssembler* signIn = context_.signInAssembler();
  return signIn && signIn->loginDovaWithGoogle(token, roomEmail, appId, appSecret);
}

// ---- Telephony: the room phone and room systems ----

bool JMRoomControllerLinkAssembler::sipCallRequest(const JRSIPCallRequest& request) {
  JRSIPCallHelper* phone = context_.sipCallHelper();
  if (!phone) return false;
  // The type decides which fields of the request count, and the rest are ignored. A request of
  // type 2 with callId and mute set, for example, goes to muteCall, whatever its action or dtmfKey
  // holds.
  switch (request.type) {
    case 1:
      return phone->responseCall(request.callId, request.action);
    case 2:
      return phone->muteCall(request.callId, request.mute);
    case 3:
      return phone->sendDTMF(request.callId, request.dtmfKey);
    // The only type that doesn't use callId: the peer is given by address, with the caller's name
    // and number beside it.
    case 4:
      return phone->callPeer(request.peerUri, request.callerName, request.callerNumber);
    default:
      // An unknown type and a call refused by the phone both return false, so this log line is
      // what tells them apart.
      LOG_INFO_LINE << "[JMRoomControllerLinkAssembler sipCallRequest] unknown request type " << request.type;
      return false;
  }
}

// True says that the names were handed over, not that any room answered or joined. The list isn't
// checked, so an empty one also returns true.
bool JMRoomControllerLinkAssembler::inviteH323Rooms(const std::vector<std::string>& roomNames) {
  JMPH323CallHelper* rooms = context_.h323CallHelper();
  if (!rooms) return false;
  rooms->onH323RoomInvited(roomNames);
  return true;
}

// A controller's audio checkup. Only verified connections get this far; a restart acts only while a
// failed result shows and the restart is allowed, and the requester is logged either way.
void JMRoomControllerLinkAssembler::audioCheckup(int32_t command, const std::string& requester) {
  JPPTMediaHelper* media = JPPTMediaHelper::sharedMediaHelper();
  switch (command) {
    case 0:
      media->manuallyStartAudioDiagTest();
      break;
    case 1:
      media->cancelAudioDiagTest();
      break;
    case 2:
      // The requester matters for this command alone; starting and cancelling ignore it.
      media->restartOnAudioDiagTestRequest(requester);
      break;
    // Unknown commands are dropped without a log entry or a reply.
    default:
      break;
  }
}

// ---- Meeting invitations answered from a controller ----
// Only a card on screen names an invitation: the controller's record picks the card by its caller,
// and what the room joins or declines is the invitation that card stored when it arrived. A meeting
// id or password in the controller's record is never used.

std::shared_ptr<const JPInvitationItemAdapter> JMRoomControllerLinkAssembler::incomingInvitation(
    const us::dova::virodizazare::IncomingVideoCallInfo& call) const {
  const JMIncomingCallViewController* cards = context_.incomingCallController();
  // The presence test is needed because protobuf returns an empty text for an unset field. Without
  // it, a record that names no caller would be looked up under an empty jid.
  if (!cards || !call.has_callerjid()) return nullptr;
  return cards->invitaionItem(call.callerjid());
}

void JMRoomControllerLinkAssembler::acceptMeetingCall(
    const std::shared_ptr<const JPInvitationItemAdapter>& invitation) {
  // Works on the invitation object itself, with no second lookup by caller, so what is accepted
  // stays the one found earlier even if the same caller has sent another since.
  if (JMIncomingCallViewController* cards = context_.incomingCallController()) cards->acceptInvitation(invitation);
}

void JMRoomControllerLinkAssembler::declineMeetingCall(
    const std::shared_ptr<const JPInvitationItemAdapter>& invitation) {
  if (JMIncomingCallViewController* cards = context_.incomingCallController()) cards->declineInvitation(invitation);
}

// Goes through the meeting window bridge, not the context. When the bridge offers no common
// action, the type is dropped and not remembered.
void JMRoomControllerLinkAssembler::setMeetingType(int32_t meetingType) {
  if (JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction()) common->setMeetingType(meetingType);
}

// Called with false as well as true, and both are forwarded, so the health report can also clear
// the condition once the port is available.
void JMRoomControllerLinkAssembler::onControllerPortUnavailable(bool unavailable) {
  if (JMRHealthReportHelper* health = context_.healthReportHelper())
    health->reportControllerPortUnavailable(unavailable);
}

// The level is passed on as received, without a range check; a reading that arrives while there is
// no health object is lost.
void JMRoomControllerLinkAssembler::reportControllerPowerLevel(int32_t level, bool isCharging, int32_t type,
                                                               const std::string& deviceId) {
  if (JMRHealthReportHelper* health = context_.healthReportHelper()) {
    health->reportControllerPowerLevel(level, isCharging, type, deviceId);
  }
}
