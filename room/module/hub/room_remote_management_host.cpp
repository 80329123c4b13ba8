/*
 * Answers the remote-management object's questions about the room and carries out its commands by
 * forwarding each to the object that does the work. That object is made here and given this host,
 * so calls come in through it and go out to the hub's helpers, the loader, the shared utility
 * object or the meeting window's bridge. Targets are looked up again on each call and not cached,
 * because they can come and go while the host lives. Where a looked-up target is missing,
 * yes-or-no answers are false and commands do nothing. A false from a command therefore does not
 * tell a missing target from a refusal.
 */
#include "room/module/hub/room_remote_management_host.h"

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
#include "room/module/hub/room_control_helper.h"
#include "room/module/loader.h"
#include "room/notifications/conference_notifications.h"
#include "room/operations/operations_objects.h"
#include "room/operations/remote_management.h"
#include "room/telephony/telephony_objects.h"

namespace {

// Callers use the result directly, without the null check that the hub's objects get, so they rely
// on the shared helper existing at each call.
JPPTUtilHelper* util() { return JPPTUtilHelper::sharedHelper(); }

// Signage options travel as their text, or as nothing when the portal withdrew them.
platform::Value optionValue(const std::optional<std::string>& value) {
  // The test is on the optional's presence, not on its text: a present but empty text still goes
  // out as a text value, and only an absent one becomes the default-constructed value.
  return value ? platform::Value(*value) : platform::Value();
}

}  // namespace

// Only the reference is stored and nothing is called on the hub here, so the host can be built
// while the hub is still setting itself up. The hub must outlive this object.
JMRoomRemoteManagementHost::JMRoomRemoteManagementHost(JMRoomControlHelper& hub) : hub_(hub) {}

// Defaulted in this source file, after the includes, so that members are destroyed where their
// full types are visible. A std::unique_ptr to a type that is only forward-declared could not be
// destroyed from the header.
JMRoomRemoteManagementHost::~JMRoomRemoteManagementHost() = default;

void JMRoomRemoteManagementHost::createRemoteManagementHelper() {
  // The new object is handed this host, so the host has to stay alive and at the same address for
  // as long as that object exists.
  room::hub::makeOnce(remoteManagementHelper_, *this);
}

// The object is destroyed while this host and the hub reference are still valid. A repeated call
// finds nothing to drop and does no harm.
void JMRoomRemoteManagementHost::releaseRemoteManagementHelper() { remoteManagementHelper_.reset(); }

bool JMRoomRemoteManagementHost::isEnteringOrEnteredMeeting() const {
  return hub_.meetingStatusHelper() && hub_.meetingStatusHelper()->isEnteringOrEnteredMeeting();
}

bool JMRoomRemoteManagementHost::isAirPlayClientConnected() const { return room::hub::windowHasScreenShareClient(); }

bool JMRoomRemoteManagementHost::isSIPCallingOrInCall() const {
  return hub_.sipCallHelper() && hub_.sipCallHelper()->isCallingOrInCall();
}

// This asks the loader, while isMeetingInProgress asks the hub and isEnteringOrEnteredMeeting asks
// the meeting status helper. The three answers have separate sources and may differ for a moment,
// so one cannot stand in for another.
bool JMRoomRemoteManagementHost::isInMeeting() const {
  JPLoader* loader = JPLoader::sharedInstance();
  return loader && loader->isInMeeting();
}

std::string JMRoomRemoteManagementHost::meetingWindowMeetingNumber() const {
  JMPMTDataProtocol* data = JRMeetingWindowBridge::meetingData();
  return data ? data->getMeetingNumber().value_or("") : std::string();
}

bool JMRoomRemoteManagementHost::isMeetingInProgress() const { return hub_.isMeetingInProgress(); }
bool JMRoomRemoteManagementHost::isEnteringMeeting() const { return hub_.isEnteringMeeting(); }

bool JMRoomRemoteManagementHost::isCalendarBusy() const {
  return hub_.calendarUtilHelper() && hub_.calendarUtilHelper()->isCalendarBusy();
}

bool JMRoomRemoteManagementHost::joinMeetingWithNumber(uint64_t meetingNumber, const Kit::CSensitiveString& password) {
  return hub_.meetingStatusHelper() &&
         hub_.meetingStatusHelper()->joinMeetingWithNumber(meetingNumber, password.copyText());
}

bool JMRoomRemoteManagementHost::startInstantMeeting() {
  return hub_.meetingStatusHelper() && hub_.meetingStatusHelper()->startInstantMeeting();
}

void JMRoomRemoteManagementHost::goingToBeNormalMeetingAndSwitchUI(bool switchUI, bool notifyJRC, bool isStarting) {
  util()->goingToBeNormalMeetingAndSwitchUI(switchUI, notifyJRC, isStarting);
}

// Goes through the shared utility object and so does not need the meeting window's conference
// action, unlike onRemoteRequestLeaveMeeting, which does nothing when that action is absent.
void JMRoomRemoteManagementHost::forceLeavingCurrentConference() { util()->forceLeavingCurrentConference(); }

// Takes the loader's join helper, not the meeting status helper that startInstantMeeting uses, and
// returns nothing, so the caller cannot learn whether a meeting was started.
void JMRoomRemoteManagementHost::startInstantMeetingForInvitation() {
  JPLoader* loader = JPLoader::sharedInstance();
  if (JPJoinConfHelper* join = loader ? loader->joinConfHelper() : nullptr) join->startInstantMeeting();
}

void JMRoomRemoteManagementHost::startVideoWithUserById(const std::string& userID) {
  if (JMDovaIMDataMgr* im = hub_.dovaIMDataMgr()) im->startVideoWithUserById(userID);
}

bool JMRoomRemoteManagementHost::startScheduleDovaMeetingFromWeb(const std::string& title, uint64_t startTime,
                                                                 int32_t duration, const std::string& meetingPassword,
                                                                 int64_t meetingOption) {
  return hub_.meetingScheduler() && hub_.meetingScheduler()->startScheduleDovaMeetingFromWebWithTitle(
                                        title, startTime, duration, meetingPassword, meetingOption);
}

bool JMRoomRemoteManagementHost::startCancelDovaMeetingFromWeb(const std::string& title,
                                                               const std::string& meetingNumber, uint64_t startTime,
                                                               int32_t duration) {
  return hub_.meetingScheduler() &&
         hub_.meetingScheduler()->startCancelDovaMeetingFromWebWithTitle(title, meetingNumber, startTime, duration);
}

void JMRoomRemoteManagementHost::onRemoteRequestLeaveMeeting(bool endMeeting) {
  if (JMPRCConfActionProtocol* conf = JRMeetingWindowBridge::confAction())
    conf->onRemoteRequestLeaveMeeting(endMeeting);
}

void JMRoomRemoteManagementHost::onRemoteRequestHideConfSelfVideo(bool hide) {
  if (JMPRCConfActionProtocol* conf = JRMeetingWindowBridge::confAction()) conf->onRemoteRequestHideConfSelfVideo(hide);
}

void JMRoomRemoteManagementHost::setHideSelfVideoDuringSendingOut(bool hide) {
  util()->setHideSelfVideoDuringSendingOut(hide);
}

bool JMRoomRemoteManagementHost::joinDirectPresentationMeeting(const std::string& meetingNumber) {
  return util()->joinDirectPresentationMeeting(meetingNumber);
}

void JMRoomRemoteManagementHost::directPresentationStartedByWebNotification() {
  if (JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction()) {
    common->directPresentationStartedByWebNotification();
  }
}

// The time comes from the caller and is recorded only together with a refresh request. With no
// calendar helper neither happens, so no refresh is noted that was never asked for.
void JMRoomRemoteManagementHost::refreshCalendarListFromPageEvent(double now) {
  if (JMCalendarUtilHelper* calendar = hub_.calendarUtilHelper()) {
    calendar->refreshCalendarList();
    calendar->setLastTimePageEventRefreshCalendarList(now);
  }
}

void JMRoomRemoteManagementHost::notifyWebSettingsUpdated(const std::string& data, int32_t type) {
  JMRemoteControlHelper* link = hub_.remoteControlHelper();
  // Two links can be missing, the controller link and its composer. A null link makes the composer
  // null as well, so one test covers both cases; the notice is then dropped, not queued for a
  // later connection.
  if (JPComposeCmdHelper* composer = link ? link->cmdComposer() : nullptr)
    composer->notifyWebSettingsUpdated(data, type);
}

void JMRoomRemoteManagementHost::notifyPTGenericSettings() {
  JMRemoteControlHelper* link = hub_.remoteControlHelper();
  if (JPComposeCmdHelper* composer = link ? link->cmdComposer() : nullptr) composer->notifyPTGenericSettings();
}

void JMRoomRemoteManagementHost::notifyUploadingJRLogs(const std::optional<std::string>& email,
                                                       const std::string& title, const std::string& body,
                                                       const std::string& caseID, int32_t type) {
  JMRemoteControlHelper* link = hub_.remoteControlHelper();
  if (JPComposeCmdHelper* composer = link ? link->cmdComposer() : nullptr) {
    composer->notifyUploadingJRLogsNotify(email, title, body, caseID, type);
  }
}

void JMRoomRemoteManagementHost::adjustMediaDevice(const room::operations::JRWebDeviceSetting& s) {
  JMRemoteControlHelper* link = hub_.remoteControlHelper();
  JPRemoteControlUtilHelper* utility = link ? link->utilHelper() : nullptr;
  if (room::JPRoomDeviceHelper* devices = utility ? utility->deviceHelper() : nullptr) {
    // The arguments are matched by position, with the constants 1 and true set between the
    // setting's fields. Keep the order when adding a field, since neighbouring flags that are
    // swapped may still compile. The flags also differ in sense: the aec, agc and noise
    // suppression ones say disabled, while the hrr one says enabled.
    devices->adjustMediaDevice(1, s.deviceID, s.deviceName, s.deviceAliasName, s.deviceType, s.operationType, s.volume,
                               s.aecDisabled, s.agcDisabled, s.hrrEnabled, s.multiMicCount, true,
                               s.noiseSuppressionDisabled, s.micPickUpRange, s.deviceDisplayName);
  }
}

room::operations::JRProblemReportTexts JMRoomRemoteManagementHost::problemReportTexts(
    const std::optional<std::string>& problemDetail) {
  // The room's version, the controller's, the room's e-mail and short name come from the controller
  // link's room data; the portal's subject is not used.
  JMRemoteControlHelper* link = hub_.remoteControlHelper();
  // With no controller link, data is null and the version, e-mail and name values below are all
  // absent. The texts are still generated, and problemDetail still reaches the body.
  JPRoomDataHelper* data = link ? link->roomDataHelpler() : nullptr;
  using Text = JPProblemReportHelperWrapper::Text;
  // Read once and used for both the body and the case ID, so the two name the same room within one
  // report.
  const Text shortName = data ? data->getRoomAbbreviatedName() : std::nullopt;
  // An empty version text is turned into an absent one, so the body generator sees a single form
  // of "unknown". A version such as "5.1" passes through unchanged.
  const Text controllerVersion =
      data && !data->controllerVersionNumber().empty() ? Text(data->controllerVersionNumber()) : std::nullopt;
  return {JPProblemReportHelperWrapper::generateTitle(),
          JPProblemReportHelperWrapper::generateBodyWithJpVersion(data ? data->roomVersionNumber() : std::nullopt,
                                                                  controllerVersion,
                                                                  data ? data->getRoomEmail() : std::nullopt,
                                                                  shortName, problemDetail),
          JPProblemReportHelperWrapper::generateCaseIDWithRoomName(shortName)};
}

// The returned value is what the utility answers at the time of the call, or false when the link
// or utility is missing. The report's own outcome arrives later in the callback, which captures
// nothing and so does not depend on this host still being alive.
bool JMRoomRemoteManagementHost::uploadDovaLogs(const std::string& email, const std::string& title,
                                                const std::string& body, const std::string& caseID, int32_t type) {
  JMRemoteControlHelper* link = hub_.remoteControlHelper();
  JPRemoteControlUtilHelper* utility = link ? link->utilHelper() : nullptr;
  // The portal's report flushes the logs first, as a controller's does, so the report holds what the
  // log assistant still held; the report's own result is logged once it has run.
  return utility && utility->uploadDovaLogsForController(email, title, body, caseID, type, [](bool result) {
    LOG_INFO_LINE << "[JMRoomRemoteManagementHost uploadDovaLogs], the portal's problem report, result = " << result;
  });
}

// False means either that there is no daemon helper or that its connection is not verified.
bool JMRoomRemoteManagementHost::isDaemonConnectionVerified() const {
  return hub_.daemonHelper() && hub_.daemonHelper()->isConnecionVerified();
}

bool JMRoomRemoteManagementHost::isDiskEncrypted() { return util()->isDiskEncrypted(); }

bool JMRoomRemoteManagementHost::verifyMachineUserName(const std::string& userName,
                                                       const Kit::CSensitiveString& password) {
  return util()->verifyMachineUserName(userName, password.copyText());
}

std::string JMRoomRemoteManagementHost::machineUserName() const {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // Both checks are needed: getpwuid_r returns zero with a null result when the user has no entry,
  // and a nonzero code on an error, including a buffer too small for the entry. There is no retry
  // with a larger buffer. The lookup uses the real user ID, not the effective one.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_name) {
    return {};
  }
  // The name points into the local buffer, so it must be copied into the returned string before
  // the buffer is destroyed.
  return found->pw_name;
}

std::optional<std::string> JMRoomRemoteManagementHost::applicationSupportFolder() {
  return util()->getJRApplicationSupportFolder();
}

bool JMRoomRemoteManagementHost::enableAutoLoginByDaemon(const std::string& userName,
                                                         const Kit::CSensitiveString& password,
                                                         const std::optional<std::string>& passwordFilePath) {
  return hub_.daemonHelper() &&
         hub_.daemonHelper()->enableAutoLoginByDaemon(userName, password.copyText(), passwordFilePath.value_or(""));
}

bool JMRoomRemoteManagementHost::disableAutoLoginByDaemon() {
  return hub_.daemonHelper() && hub_.daemonHelper()->disableAutoLoginByDeamon();
}

void JMRoomRemoteManagementHost::restartJrByDaemon() {
  if (auto* daemon = hub_.daemonHelper()) daemon->restartJrByDaemon();
}

void JMRoomRemoteManagementHost::setNeedRestartJR(bool need) {
  if (auto* daemon = hub_.daemonHelper()) daemon->setNeedRestartJR(need);
}

// Posted by name to the notification centre instead of being called on a hub object, so no helper
// has to exist and no result comes back.
void JMRoomRemoteManagementHost::postFastRecovery() {
  platform::DistributedNotificationCenter::defaultCenter().post(kNoti_ViroDizazare_Fast_Recovery);
}

void JMRoomRemoteManagementHost::terminateApplication() { appkit::Application::shared().terminate(&hub_); }

void JMRoomRemoteManagementHost::restartOSFromWeb() {
  // Nightly maintenance keeps the meeting for rejoining and restarts when the room can come back.
  if (JRRecyclingUseHelper* maintenance = hub_.recyclingHelper()) {
    // The restart request is itself part of this log statement, so removing the line would remove
    // the restart too. The result goes only to the log; the caller gets nothing back.
    LOG_INFO_LINE << "[JMRoomRemoteManagementHost restartOSFromWeb], restart = " << maintenance->onWebRestartOS(true);
  }
}

void JMRoomRemoteManagementHost::onOperationTimeUpdated(std::shared_ptr<JROperationTime> time) {
  // The caller's share of the pointer is moved on to the helper, so time must not be used after
  // this call. Without a helper the share is released on return.
  if (JROperationTimeHelper* hours = hub_.operationTimeHelper()) hours->onOperationTimeUpdated(std::move(time));
}

void JMRoomRemoteManagementHost::onWebOptionEnableJaapiChange(bool enable) {
  if (JRJAAPIHelper* jaapi = hub_.jaapiHelper()) jaapi->onWebOptionEnableJaapiChange(enable);
}

void JMRoomRemoteManagementHost::onWebOptionEnableSSHChange() {
  if (JRJAAPIHelper* jaapi = hub_.jaapiHelper()) jaapi->onWebOptionEnableSSHChange();
}

void JMRoomRemoteManagementHost::onWebOptionJaapiPasscodeChange() {
  if (JRJAAPIHelper* jaapi = hub_.jaapiHelper()) jaapi->onWebOptionJaapiPasscodeChange();
}

// The converted value is a temporary that ends with the forwarding statement, here and in the
// playlist and schedule versions, so a receiver must copy whatever it wants to keep.
void JMRoomRemoteManagementHost::onDigitalSignageOptionUpdatedWithSettings(const std::optional<std::string>& value) {
  hub_.onDigitalSignageOptionUpdatedWithSettings(optionValue(value));
}

void JMRoomRemoteManagementHost::onDigitalSignageOptionUpdatedWithPlaylist(const std::optional<std::string>& value) {
  hub_.onDigitalSignageOptionUpdatedWithPlaylist(optionValue(value));
}

void JMRoomRemoteManagementHost::onDigitalSignageOptionUpdatedWithSchedulelist(
    const std::optional<std::string>& value) {
  hub_.onDigitalSignageOptionUpdatedWithSchedulelist(optionValue(value));
}

// The key is passed straight to the meeting window's common action and not kept here. If that
// action is absent, the update is not repeated when one appears later.
void JMRoomRemoteManagementHost::updateSecurityKey(const Kit::CSensitiveString& code,
                                                   const Kit::CSensitiveString& characters) {
  if (JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction()) {
    common->updateSecurityKey(code, characters);
  }
}

void JMRoomRemoteManagementHost::updateCustomHdmi() {
  if (JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction()) common->updateCustomHdmi();
}

void JMRoomRemoteManagementHost::onDirectShareEncryptWebOptionChanged(bool encrypt) {
  if (JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction()) {
    common->onDirectShareEncryptWebOptionChanged(encrypt);
  }
}

void JMRoomRemoteManagementHost::onUpdateRoomProfile(const platform::Value& profiles) {
  hub_.onUpdateRoomProfile(profiles);
}

void JMRoomRemoteManagementHost::onPbxWebConfigurationUpdated(
    const std::shared_ptr<JRSIPConfiguration>& configuration) {
  // The configuration is passed on unexamined, a null pointer included, so interpreting it is left
  // to the telephony helper.
  if (JRSIPCallHelper* phone = hub_.sipCallHelper()) phone->onPbxWebConfigurationUpdated(configuration);
}

// Reads the user profile adapter, whereas problemReportTexts takes the short name from the
// controller link's room data. This answer is therefore available without a controller link, and
// the two may differ.
std::string JMRoomRemoteManagementHost::roomAbbreviatedName() const {
  JPUserProfileAdapter* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
  return profile ? profile->getRoomAbbreviatedName().value_or("") : std::string();
}
