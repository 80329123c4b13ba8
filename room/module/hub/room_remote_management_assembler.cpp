/*
 * Builds the remote management helper, enters it in the room's event list, and serves as its host.
 * Requests that come from the web side reach the helper, which calls back here, and each call goes
 * on to the object that can act on it: the context's helpers, the meeting window bridge, the
 * loader or the shared utility helper. Most targets may be absent; then an action is dropped and a
 * question gets false or empty text. Creating and releasing must keep the event list and the
 * helper in step, since the list is given a plain pointer.
 */
#include "room/module/hub/room_remote_management_assembler.h"
#include "room/module/hub/controller_link_parts.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "platform/appkit/application.h"
#include "platform/commonkit/logging.h"
#include "platform/distnotify/distributed_notification_center.h"
#include "room/controller/compose_cmd_helper.h"
#include "room/controller/meeting_window_bridge.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_control_util_helper.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/core/util/pt_util_helper.h"
#include "room/controller/room_data_helper.h"
#include "room/daemonlink/daemon_helper.h"
#include "room/daemonlink/jaapi_helper.h"
#include "room/daemonlink/problem_report_helper.h"
#include "room/daemonlink/recycling_use_helper.h"
#include "room/devices/room_device_helper.h"
#include "room/meetings/calendar_util_helper.h"
#include "room/meetings/conference_status.h"
#include "room/meetings/meeting_schedule.h"
#include "room/meetings/meeting_status_helper.h"
#include "room/messaging/dova_im_data_mgr.h"
#include "room/module/hub/assembled_object.h"
#include "room/module/hub/meeting_window_answers.h"
#include "room/module/hub/room_event_lists.h"
#include "room/module/loader.h"
#include "room/notifications/conference_notifications.h"
#include "room/operations/operations_objects.h"
#include "room/operations/remote_management.h"
#include "room/telephony/telephony_objects.h"

namespace {

JPPTUtilHelper* util() { return JPPTUtilHelper::sharedHelper(); }

// Signage options travel as their text, or as nothing when the portal withdrew them.
platform::Value optionValue(const std::optional<std::string>& value) {
  // No value becomes an empty Value, while empty text stays a text Value, so the receiver can tell
  // a withdrawn option from a blank one.
  return value ? platform::Value(*value) : platform::Value();
}

}  // namespace

// Only a reference to the context is kept, so the context must outlive this object.
JMRoomRemoteManagementAssembler::JMRoomRemoteManagementAssembler(JMRoomRemoteManagementContext& context)
    : context_(context) {}

// Defaulted in this file, where the operations headers are included, so the helper's full type is
// known when it is destroyed.
JMRoomRemoteManagementAssembler::~JMRoomRemoteManagementAssembler() = default;

void JMRoomRemoteManagementAssembler::createRemoteManagementHelper() {
  room::hub::makeOnce(remoteManagementHelper_, *this);
  // The helper must exist before this line, because the list is handed its address. The list does
  // not share ownership, so the entry has to be taken out again before the helper goes.
  context_.roomEvents().add(JMRoomMember::remoteManagementHelper, remoteManagementHelper_.get());
}

void JMRoomRemoteManagementAssembler::releaseRemoteManagementHelper() {
  // Must come before the reset. The other way round, get() would return null, the entry would not
  // be found, and the list would keep a pointer to a destroyed helper.
  context_.roomEvents().remove(remoteManagementHelper_.get());
  remoteManagementHelper_.reset();
}

bool JMRoomRemoteManagementAssembler::isEnteringOrEnteredMeeting() const {
  return context_.meetingStatusHelper() && context_.meetingStatusHelper()->isEnteringOrEnteredMeeting();
}

bool JMRoomRemoteManagementAssembler::isAirPlayClientConnected() const { return room::hub::windowHasScreenShareClient(); }

bool JMRoomRemoteManagementAssembler::isSIPCallingOrInCall() const {
  return context_.sipCallHelper() && context_.sipCallHelper()->isCallingOrInCall();
}

// The answer comes from the loader, while isMeetingInProgress and isEnteringMeeting ask the
// context. They are different sources, so do not swap one for another.
bool JMRoomRemoteManagementAssembler::isInMeeting() const {
  JPLoader* loader = JPLoader::sharedInstance();
  return loader && loader->isInMeeting();
}

// Empty text stands both for no meeting window and for a window that has no number to give.
std::string JMRoomRemoteManagementAssembler::meetingWindowMeetingNumber() const {
  JMPMTDataProtocol* data = JRMeetingWindowBridge::meetingData();
  return data ? data->getMeetingNumber().value_or("") : std::string();
}

bool JMRoomRemoteManagementAssembler::isMeetingInProgress() const { return context_.isMeetingInProgress(); }
bool JMRoomRemoteManagementAssembler::isEnteringMeeting() const { return context_.isEnteringMeeting(); }

bool JMRoomRemoteManagementAssembler::isCalendarBusy() const {
  return context_.calendarUtilHelper() && context_.calendarUtilHelper()->isCalendarBusy();
}

// The status helper takes plain text, so the password leaves its sensitive type here as a copy.
// False means that there is no status helper or that it did not take the request.
bool JMRoomRemoteManagementAssembler::joinMeetingWithNumber(uint64_t meetingNumber, const Kit::CSensitiveString& password) {
  return context_.meetingStatusHelper() &&
         context_.meetingStatusHelper()->joinMeetingWithNumber(meetingNumber, password.copyText());
}

bool JMRoomRemoteManagementAssembler::startInstantMeeting() {
  return context_.meetingStatusHelper() && context_.meetingStatusHelper()->startInstantMeeting();
}

// Three flags of the same type are passed in the same order. The compiler cannot notice two of
// them being swapped, so check the order when changing either signature.
void JMRoomRemoteManagementAssembler::goingToBeNormalMeetingAndSwitchUI(bool switchUI, bool notifyJRC, bool isStarting) {
  util()->goingToBeNormalMeetingAndSwitchUI(switchUI, notifyJRC, isStarting);
}

void JMRoomRemoteManagementAssembler::forceLeavingCurrentConference() { util()->forceLeavingCurrentConference(); }

// A different route from startInstantMeeting: this one goes through the loader's join helper and
// gives no result, so the caller does not learn whether a meeting began.
void JMRoomRemoteManagementAssembler::startInstantMeetingForInvitation() {
  JPLoader* loader = JPLoader::sharedInstance();
  if (JPJoinConfHelper* join = loader ? loader->joinConfHelper() : nullptr) join->startInstantMeeting();
}

void JMRoomRemoteManagementAssembler::startVideoWithUserById(const std::string& userID) {
  if (JMDovaIMDataMgr* im = context_.dovaIMDataMgr()) im->startVideoWithUserById(userID);
}

// The values are passed on without conversion, so the start time and duration must already be in
// the units the scheduler expects. False is returned when there is no scheduler.
bool JMRoomRemoteManagementAssembler::startScheduleDovaMeetingFromWeb(const std::string& title, uint64_t startTime,
                                                                 int32_t duration, const std::string& meetingPassword,
                                                                 int64_t meetingOption) {
  return context_.meetingScheduler() && context_.meetingScheduler()->startScheduleDovaMeetingFromWebWithTitle(
                                        title, startTime, duration, meetingPassword, meetingOption);
}

// Cancelling takes the meeting number as well as the title. Both are text and stand next to each
// other, so take care not to exchange them.
bool JMRoomRemoteManagementAssembler::startCancelDovaMeetingFromWeb(const std::string& title,
                                                               const std::string& meetingNumber, uint64_t startTime,
                                                               int32_t duration) {
  return context_.meetingScheduler() &&
         context_.meetingScheduler()->startCancelDovaMeetingFromWebWithTitle(title, meetingNumber, startTime, duration);
}

// Reaches the meeting only through its window. With no conference receiver behind the bridge the
// request is dropped, and the caller is not told.
void JMRoomRemoteManagementAssembler::onRemoteRequestLeaveMeeting(bool endMeeting) {
  if (JMPRCConfActionProtocol* conf = JRMeetingWindowBridge::confAction())
    conf->onRemoteRequestLeaveMeeting(endMeeting);
}

void JMRoomRemoteManagementAssembler::onRemoteRequestHideConfSelfVideo(bool hide) {
  if (JMPRCConfActionProtocol* conf = JRMeetingWindowBridge::confAction()) conf->onRemoteRequestHideConfSelfVideo(hide);
}

// Goes to the shared utility helper and so does not need a meeting window, unlike
// onRemoteRequestHideConfSelfVideo, which is dropped without one.
void JMRoomRemoteManagementAssembler::setHideSelfVideoDuringSendingOut(bool hide) {
  util()->setHideSelfVideoDuringSendingOut(hide);
}

bool JMRoomRemoteManagementAssembler::joinDirectPresentationMeeting(const std::string& meetingNumber) {
  return util()->joinDirectPresentationMeeting(meetingNumber);
}

void JMRoomRemoteManagementAssembler::directPresentationStartedByWebNotification() {
  if (JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction()) {
    common->directPresentationStartedByWebNotification();
  }
}

void JMRoomRemoteManagementAssembler::refreshCalendarListFromPageEvent(double now) {
  if (JMCalendarUtilHelper* calendar = context_.calendarUtilHelper()) {
    calendar->refreshCalendarList();
    // The time is noted only along with a refresh. If there is no calendar helper neither happens,
    // so no refresh is recorded that was not requested.
    calendar->setLastTimePageEventRefreshCalendarList(now);
  }
}

void JMRoomRemoteManagementAssembler::notifyWebSettingsUpdated(const std::string& data, int32_t type) {
  JMRemoteControlHelper* link = context_.remoteControlHelper();
  // The composer belongs to the controller link, so both must exist for the message to be sent.
  // The two notifications that follow use the same route.
  if (JPComposeCmdHelper* composer = link ? link->cmdComposer() : nullptr)
    composer->notifyWebSettingsUpdated(data, type);
}

void JMRoomRemoteManagementAssembler::notifyPTGenericSettings() {
  JMRemoteControlHelper* link = context_.remoteControlHelper();
  if (JPComposeCmdHelper* composer = link ? link->cmdComposer() : nullptr) composer->notifyPTGenericSettings();
}

// The e-mail may be missing and is passed on that way, not replaced by empty text. The title, body
// and case ID must be supplied.
void JMRoomRemoteManagementAssembler::notifyUploadingJRLogs(const std::optional<std::string>& email,
                                                       const std::string& title, const std::string& body,
                                                       const std::string& caseID, int32_t type) {
  JMRemoteControlHelper* link = context_.remoteControlHelper();
  if (JPComposeCmdHelper* composer = link ? link->cmdComposer() : nullptr) {
    composer->notifyUploadingJRLogsNotify(email, title, body, caseID, type);
  }
}

void JMRoomRemoteManagementAssembler::adjustMediaDevice(const room::operations::JRWebDeviceSetting& s) {
  if (room::JPRoomDeviceHelper* devices = room::hub::deviceManagerOf(context_.remoteControlHelper())) {
    // The first argument, 1, and the true after the microphone count are fixed here and do not
    // come from the portal's setting. Several flags and texts stand side by side in this list, so
    // keep the order exactly as the device helper declares it.
    devices->adjustMediaDevice(1, s.deviceID, s.deviceName, s.deviceAliasName, s.deviceType, s.operationType, s.volume,
                               s.aecDisabled, s.agcDisabled, s.hrrEnabled, s.multiMicCount, true,
                               s.noiseSuppressionDisabled, s.micPickUpRange, s.deviceDisplayName);
  }
}

room::operations::JRProblemReportTexts JMRoomRemoteManagementAssembler::problemReportTexts(
    const std::optional<std::string>& problemDetail) {
  // The room's version, the controller's, the room's e-mail and short name come from the controller
  // link's room data; the portal's subject is not used.
  JMRemoteControlHelper* link = context_.remoteControlHelper();
  // May be null. The report is still made then, with the versions, e-mail and short name marked as
  // missing.
  JPRoomDataHelper* data = room::hub::roomDataOf(link);
  using Text = JPProblemReportHelperWrapper::Text;
  // Read once and used for both the body and the case ID, so the two carry the same name.
  const Text shortName = data ? data->getRoomAbbreviatedName() : std::nullopt;
  // An empty controller version counts as missing, so the body is given no version instead of a
  // blank one.
  const Text controllerVersion =
      data && !data->controllerVersionNumber().empty() ? Text(data->controllerVersionNumber()) : std::nullopt;
  // Filled by position: title, body, case ID. Only the title needs nothing from the room data.
  return {JPProblemReportHelperWrapper::generateTitle(),
          JPProblemReportHelperWrapper::generateBodyWithJpVersion(data ? data->roomVersionNumber() : std::nullopt,
                                                                  controllerVersion,
                                                                  data ? data->getRoomEmail() : std::nullopt,
                                                                  shortName, problemDetail),
          JPProblemReportHelperWrapper::generateCaseIDWithRoomName(shortName)};
}

bool JMRoomRemoteManagementAssembler::uploadDovaLogs(const std::string& email, const std::string& title,
                                                const std::string& body, const std::string& caseID, int32_t type) {
  JMRemoteControlHelper* link = context_.remoteControlHelper();
  // Without the utility object the method returns false and the callback below is not handed to
  // anyone, so no result is logged. Otherwise the returned value is the utility's immediate
  // answer, separate from the result the callback receives.
  JPRemoteControlUtilHelper* utility = room::hub::utilityOf(link);
  // The portal's report flushes the logs first, as a controller's does, so the report holds what the
  // log assistant still held; the report's own result is logged once it has run.
  return utility && utility->uploadDovaLogsForController(email, title, body, caseID, type, [](bool result) {
    LOG_INFO_LINE << "[JMRoomRemoteManagementAssembler uploadDovaLogs], the portal's problem report, result = " << result;
  });
}

bool JMRoomRemoteManagementAssembler::isDaemonConnectionVerified() const {
  return context_.daemonHelper() && context_.daemonHelper()->isConnecionVerified();
}

// Pending is a state of its own beside verified. If both answers are false, there may also be no
// daemon helper at all.
bool JMRoomRemoteManagementAssembler::isDaemonVerificationPending() const {
  return context_.daemonHelper() && context_.daemonHelper()->isVerificationPending();
}

bool JMRoomRemoteManagementAssembler::isDiskEncrypted() { return util()->isDiskEncrypted(); }

// Returns a callable and not the outcome, so the caller chooses when to run the check and must
// call it to learn the result.
std::function<bool()> JMRoomRemoteManagementAssembler::machinePasswordCheck(const std::string& userName,
                                                                            const Kit::CSensitiveString& password) {
  return JPPTUtilHelper::machinePasswordCheck(userName, password);
}

std::string JMRoomRemoteManagementAssembler::machineUserName() const {
  // Holds the text that the entry's fields point into, so it must live until the name has been
  // copied out.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r returns 0 even when the user has no entry and reports that through a null result,
  // so both have to be tested. A buffer that is too small is an error as well. In each case the
  // name is empty.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_name) {
    return {};
  }
  // The return type is a string, so the name is copied here before the buffer is destroyed.
  return found->pw_name;
}

std::optional<std::string> JMRoomRemoteManagementAssembler::applicationSupportFolder() {
  return util()->getJRApplicationSupportFolder();
}

// The daemon helper takes plain text: the password is copied out of its sensitive type and a
// missing file path is sent as empty text. False is returned without a daemon helper.
bool JMRoomRemoteManagementAssembler::enableAutoLoginByDaemon(const std::string& userName,
                                                         const Kit::CSensitiveString& password,
                                                         const std::optional<std::string>& passwordFilePath) {
  return context_.daemonHelper() &&
         context_.daemonHelper()->enableAutoLoginByDaemon(userName, password.copyText(), passwordFilePath.value_or(""));
}

bool JMRoomRemoteManagementAssembler::disableAutoLoginByDaemon() {
  return context_.daemonHelper() && context_.daemonHelper()->disableAutoLoginByDeamon();
}

void JMRoomRemoteManagementAssembler::restartJrByDaemon() {
  if (auto* daemon = context_.daemonHelper()) daemon->restartJrByDaemon();
}

// Only passes a flag to the daemon helper, whereas restartJrByDaemon asks for the restart itself.
void JMRoomRemoteManagementAssembler::setNeedRestartJR(bool need) {
  if (auto* daemon = context_.daemonHelper()) daemon->setNeedRestartJR(need);
}

// The process id travels with the notification so that receivers can tell which room sent it.
// Nothing comes back, so the sender does not know whether anyone acted on it.
void JMRoomRemoteManagementAssembler::postFastRecovery() {
  // Named as this room's, so another room's guard in the same session does not take it as its own.
  platform::DistributedNotificationCenter::defaultCenter().post(kNoti_ViroDizazare_Fast_Recovery,
                                                                {{platform::kNotificationPosterPid, ::getpid()}});
}

void JMRoomRemoteManagementAssembler::terminateApplication() { appkit::Application::shared().terminate(&context_); }

void JMRoomRemoteManagementAssembler::restartOSFromWeb() {
  // Nightly maintenance keeps the meeting for rejoining and restarts when the room can come back.
  if (JRRecyclingUseHelper* maintenance = context_.recyclingHelper()) {
    // The restart is requested inside this log statement, so removing or disabling the line would
    // remove the restart along with the message.
    LOG_INFO_LINE << "[JMRoomRemoteManagementAssembler restartOSFromWeb], restart = " << maintenance->onWebRestartOS(true);
  }
}

void JMRoomRemoteManagementAssembler::onOperationTimeUpdated(std::shared_ptr<JROperationTime> time) {
  // The pointer was taken by value and is moved on, so it must not be used here after this call.
  // Without an operation time helper the new hours are dropped.
  if (JROperationTimeHelper* hours = context_.operationTimeHelper()) hours->onOperationTimeUpdated(std::move(time));
}

// This change brings its new value with it. The SSH and passcode changes below only signal that
// something changed, so the receiver has to look up the value itself.
void JMRoomRemoteManagementAssembler::onWebOptionEnableJaapiChange(bool enable) {
  if (JRJAAPIHelper* jaapi = context_.jaapiHelper()) jaapi->onWebOptionEnableJaapiChange(enable);
}

void JMRoomRemoteManagementAssembler::onWebOptionEnableSSHChange() {
  if (JRJAAPIHelper* jaapi = context_.jaapiHelper()) jaapi->onWebOptionEnableSSHChange();
}

void JMRoomRemoteManagementAssembler::onWebOptionJaapiPasscodeChange() {
  if (JRJAAPIHelper* jaapi = context_.jaapiHelper()) jaapi->onWebOptionJaapiPasscodeChange();
}

// The settings, playlist and schedule list each have their own entry in the context. All three go
// through optionValue, so a withdrawn option still arrives, as an empty Value, and can be cleared.
void JMRoomRemoteManagementAssembler::onDigitalSignageOptionUpdatedWithSettings(const std::optional<std::string>& value) {
  context_.onDigitalSignageOptionUpdatedWithSettings(optionValue(value));
}

void JMRoomRemoteManagementAssembler::onDigitalSignageOptionUpdatedWithPlaylist(const std::optional<std::string>& value) {
  context_.onDigitalSignageOptionUpdatedWithPlaylist(optionValue(value));
}

void JMRoomRemoteManagementAssembler::onDigitalSignageOptionUpdatedWithSchedulelist(
    const std::optional<std::string>& value) {
  context_.onDigitalSignageOptionUpdatedWithSchedulelist(optionValue(value));
}

// Both texts stay in their sensitive type up to the meeting window; no plain copy is made here.
void JMRoomRemoteManagementAssembler::updateSecurityKey(const Kit::CSensitiveString& code,
                                                   const Kit::CSensitiveString& characters) {
  if (JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction()) {
    common->updateSecurityKey(code, characters);
  }
}

void JMRoomRemoteManagementAssembler::updateCustomHdmi() {
  if (JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction()) common->updateCustomHdmi();
}

void JMRoomRemoteManagementAssembler::onDirectShareEncryptWebOptionChanged(bool encrypt) {
  if (JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction()) {
    common->onDirectShareEncryptWebOptionChanged(encrypt);
  }
}

void JMRoomRemoteManagementAssembler::onUpdateRoomProfile(const platform::Value& profiles) {
  context_.onUpdateRoomProfile(profiles);
}

// The configuration is passed on as it came, without a test for null. With no call helper it is
// dropped and not kept for a helper created later.
void JMRoomRemoteManagementAssembler::onPbxWebConfigurationUpdated(
    const std::shared_ptr<JRSIPConfiguration>& configuration) {
  if (JRSIPCallHelper* phone = context_.sipCallHelper()) phone->onPbxWebConfigurationUpdated(configuration);
}

// Read from the user profile, while problemReportTexts takes the short name from the controller
// link's room data. This one therefore does not depend on the controller link.
std::string JMRoomRemoteManagementAssembler::roomAbbreviatedName() const {
  JPUserProfileAdapter* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
  return profile ? profile->getRoomAbbreviatedName().value_or("") : std::string();
}
