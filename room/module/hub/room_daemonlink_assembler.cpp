/*
 * Owns the room's daemon, recycling, system-information and log-assistant helpers, and answers
 * questions and carries out orders about the room for them. The recycling and system-information
 * helpers receive this object when they are built, so their requests come back through its
 * methods. Those methods look up the context's objects and the shared instances at the time of the
 * call, so they follow objects that appear or go away later. Where such an object may be absent,
 * the answer is false, empty or no action. Creation and release are separate calls, and the
 * recycling helper is also entered in the room's event list for as long as it exists.
 */
#include "room/module/hub/room_daemonlink_assembler.h"
#include "room/module/hub/controller_link_parts.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>

#include "engine/api/conf_api.h"
#include "engine/api/video_api.h"
#include "platform/appkit/application.h"
#include "platform/appkit/screen.h"
#include "platform/distnotify/distributed_notification_center.h"
#include "platform/foundation/workspace.h"
#include "platform/system/path_resolver.h"
#include "platform/system/task_command_runner.h"
#include "platform/system/user_accounts.h"
#include "room/controller/compose_cmd_helper.h"
#include "room/controller/remote_control_helper.h"
#include "room/controller/remote_control_util_helper.h"
#include "room/controller/room_data_helper.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/core/mx_pt_ui.h"
#include "room/core/util/pt_util_helper.h"
#include "room/daemonlink/daemon_helper.h"
#include "room/daemonlink/recycling_use_helper.h"
#include "room/devices/audio_device_tests.h"
#include "room/devices/media_event_hub.h"
#include "room/devices/room_device_helper.h"
#include "room/meetings/calendar_util_helper.h"
#include "room/module/hub/room_event_lists.h"
#include "room/telephony/sip_call_helper.h"
#include "room/telephony/sip_register.h"
#include "room/controller/meeting_window_bridge.h"
#include "room/meetings/meeting_status_helper.h"
#include "platform/foundation/user_defaults.h"
#include "room/daemonlink/log_assist_helper.h"
#include "room/daemonlink/system_info_helper.h"
#include "room/module/hub/assembled_object.h"
#include "room/operations/health_report_helper.h"
#include "room/module/loader.h"
#include "room/notifications/conference_notifications.h"
#include "room/screens/room_util_helper.h"
#include "room/usage/usage_tracking_helper.h"

// The context is kept by reference and must outlive this object. The command runner is built here,
// not in a create method, and is given the tools folder under the private frameworks path.
JMRoomDaemonLinkAssembler::JMRoomDaemonLinkAssembler(JMRoomDaemonLinkContext& context)
    : context_(context),
      runner_(std::make_unique<platform::sys::TaskCommandRunner>(platform::Workspace::privateFrameworksPath() +
                                                                 "/tools")) {}

// Defined in this file, where the helpers' headers are included, so that the owning pointers see
// complete types when they delete what they hold.
JMRoomDaemonLinkAssembler::~JMRoomDaemonLinkAssembler() = default;

void JMRoomDaemonLinkAssembler::createDaemonHelper(room::JRDaemonClientHost& client) {
  room::hub::makeOnce(daemonHelper_, client);
}
// Nightly maintenance reads the machine's uptime, but the automatic sign-in from the room's own
// system files (below its root).
void JMRoomDaemonLinkAssembler::createRecyclingHelper() {
  const auto& paths = platform::sys::PathResolver::shared();
  room::hub::makeOnce(recyclingHelper_, *this, platform::UserDefaults::standard(),
                      room::SystemInfoReader(paths.machineRoot(), paths.root()));
  // The list gets a bare pointer while recyclingHelper_ keeps ownership. The entry therefore has
  // to be taken out before the helper is destroyed, which releaseRecyclingHelper does.
  context_.roomEvents().add(JMRoomMember::recyclingHelper, recyclingHelper_.get());
}
// The system-information report, the inventory (JMRoomControlHelper::fillDeviceInfo) and the
// recycling helper read the machine the room runs on, which a trial room's root does not move.
void JMRoomDaemonLinkAssembler::createSystemInfoHelper() {
  room::hub::makeOnce(systemInfoHelper_, *this,
                      room::SystemInfoReader(platform::sys::PathResolver::shared().machineRoot()));
}
void JMRoomDaemonLinkAssembler::createLogAssistHelper() {
  room::hub::makeOnce(logAssistHelper_,
                      platform::Workspace::privateFrameworksPath() + "/" + jLogAssistantHelper::kExecutableName);
}

void JMRoomDaemonLinkAssembler::releaseDaemonHelper() { daemonHelper_.reset(); }
// The order matters: the event list is told first, while the pointer still identifies the entry.
// After reset() the pointer would be null, so the removal could no longer name the helper and the
// list would be left with a dangling one.
void JMRoomDaemonLinkAssembler::releaseRecyclingHelper() {
  context_.roomEvents().remove(recyclingHelper_.get());
  recyclingHelper_.reset();
}
void JMRoomDaemonLinkAssembler::releaseSystemInfoHelper() { systemInfoHelper_.reset(); }
void JMRoomDaemonLinkAssembler::releaseLogAssistHelper() { logAssistHelper_.reset(); }

room::IUsageTrackingAPI* JMRoomDaemonLinkAssembler::usageTrackingAPI() {
  return room::JRUsageTrackingHelper::sharedInstance()->getUsageTrackingAPI();
}

bool JMRoomDaemonLinkAssembler::isSystemAutoRestartEnabled() {
  const JPUserProfileAdapter* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
  return profile && profile->isSystemAutoRestartEnabled();
}

// False has two meanings here: automatic sign-in is off, or there is no recycling helper to ask.
bool JMRoomDaemonLinkAssembler::isOSAutoLoginEnabled() {
  return recyclingHelper() && recyclingHelper()->isOSAutoLoginEnabled();
}

bool JMRoomDaemonLinkAssembler::isConnecionVerified() {
  return daemonHelper() && daemonHelper()->isConnecionVerified();
}

bool JMRoomDaemonLinkAssembler::isCurrentAdminUser() { return JPPTUtilHelper::sharedHelper()->isCurrentAdminUser(); }

// Looks the account up by the effective user id, so a process that runs with another user's rights
// reports that user and not the one who started it. An id without an account entry gives an empty
// string.
std::string JMRoomDaemonLinkAssembler::loginUserName() {
  const auto account = platform::sys::lookupUser(::geteuid());
  return account ? account->name : "";
}

// Returns false and leaves the list untouched when the conference interface, or the video or audio
// interface behind it, is not there. A caller should test the result before it reads an empty list
// as "no devices".
bool JMRoomDaemonLinkAssembler::mediaDevices(JRMediaDeviceKind kind, std::vector<MediaDevice>& out) {
  CMXPTUI* sink = CMXPTUI::GetInstance();
  IKitConfMgrAPI* conf = sink ? sink->GetConfAppApi() : nullptr;
  if (!conf) return false;
  if (kind == JRMediaDeviceKind::kCamera) {
    IKitVideoAPI* video = conf->GetVideoAPI();
    return video && video->GetCameraList(out);
  }
  // Cameras have returned by now. Speakers are picked out below and every other kind falls through
  // to the microphones, so a new device kind needs its own branch before this point.
  IKitAudioAPI* audio = conf->GetAudioAPI();
  if (!audio) return false;
  return kind == JRMediaDeviceKind::kSpeaker ? audio->GetSpeakerList(out) : audio->GetMicrophoneList(out);
}

// The values are given by position, so they must stay in the order of the description's fields;
// swapped numbers could still compile. Frame size and pixel size differ on a scaled display: a
// frame of 1920 by 1080 at scale 2 has 3840 by 2160 pixels.
std::vector<JRScreenDescription> JMRoomDaemonLinkAssembler::screens() {
  std::vector<JRScreenDescription> list;
  for (const appkit::Screen& screen : appkit::Screen::screens()) {
    list.push_back({screen.frame().size.width, screen.frame().size.height, screen.number(), screen.refreshRate(),
                    screen.pixelSize().width, screen.pixelSize().height});
  }
  return list;
}

namespace {

const char* yesNo(bool value) { return value ? "YES" : "NO"; }

// The displays a problem report describes, at most.
constexpr int kMostDisplaysReported = 32;

JPRoomDataHelper* roomData(const JMRoomDaemonLinkContext& context) {
  return room::hub::roomDataOf(context.remoteControlHelper());
}

}  // namespace

// Builds an ordered list of name and text pairs. Missing objects still produce their entry, as NO
// or an empty text, so apart from the display lines the set of names is the same on each call.
std::vector<std::pair<std::string, std::string>> JMRoomDaemonLinkAssembler::uploadingInfo() {
  std::vector<std::pair<std::string, std::string>> info;
  info.emplace_back("isCurrentAdminUser", yesNo(isCurrentAdminUser()));
  room::JRDaemonHelper* daemon = daemonHelper();
  info.emplace_back("isDaemonRegistered", yesNo(daemon && daemon->isDaemonRegistered()));
  info.emplace_back("isConnecionVerified", yesNo(daemon && daemon->isConnecionVerified()));
  // The buffer starts zeroed and the call is told of one byte less, so a name cut at 255
  // characters still ends in a zero.
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  info.emplace_back("hostName", host);
  info.emplace_back("localizedHostName", host);
  const time_t now = ::time(nullptr);
  // Zeroed first, so tm_zone is null if the conversion fails, and the check below then yields an
  // empty text instead of building a string from null.
  tm local{};
  localtime_r(&now, &local);
  info.emplace_back("timeZone", local.tm_zone ? local.tm_zone : "");
  JPRoomDataHelper* data = roomData(context_);
  const JPUserProfileAdapter* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
  info.emplace_back("email", profile ? profile->getEmail().value_or("") : "");
  info.emplace_back("roomName", data ? data->getRoomName().value_or("") : "");
  // This count comes from another helper than the display lines below and is not capped, so with
  // more than 32 displays it can exceed the number of lines.
  info.emplace_back("screenCount", std::to_string(JMRoomUtilHelper::sharedUtilHelper()->getCountOfCurrentScreens()));
  int index = 0;
  for (const JRScreenDescription& screen : screens()) {
    // Tested before the line is built: displays 0 to 31 are written and the 33rd ends the loop.
    if (index >= kMostDisplaysReported) break;
    char line[192];
    std::snprintf(line, sizeof line,
                  "id = %d, refresh rate = %.2f, width = %.0f, pixel width = %.0f, height = %.0f, pixel height = %.0f",
                  screen.screenNumber, screen.refreshRate, screen.width, screen.pixelWidth, screen.height,
                  screen.pixelHeight);
    // The index advances only here, after its old value has gone into the name, so numbering
    // starts at "display 0" and has no gaps.
    info.emplace_back("display " + std::to_string(index++), line);
  }
  info.emplace_back("deviceInfo", context_.deviceInventoryDescription());
  info.emplace_back("isLoggedInWithVoduzo", yesNo(context_.isLoggedInWithVoduzo()));
  info.emplace_back("isLoggedInWithGoogle", yesNo(context_.isLoggedInWithGoogle()));
  info.emplace_back("isLoggedInWithOutlook", yesNo(context_.isLoggedInWithOutlook()));
  info.emplace_back("hasDovaCalendar", yesNo(context_.hasDovaCalendar()));
  info.emplace_back("dovaHasGoogleCalendar", yesNo(context_.dovaHasGoogleCalendar()));
  info.emplace_back("dovaHasOutlookCalendar", yesNo(context_.dovaHasOutlookCalendar()));
  return info;
}

std::vector<std::string> JMRoomDaemonLinkAssembler::existingLogItems(int32_t mask) {
  return JPPTUtilHelper::sharedHelper()->getExistingDovaRoomsLogsWithType(mask);
}

std::optional<std::string> JMRoomDaemonLinkAssembler::roomAbbreviatedName() {
  JPRoomDataHelper* data = roomData(context_);
  return data ? data->getRoomAbbreviatedName() : std::nullopt;
}

// The request id is passed by address for the facade to fill in. Without a facade the result is
// false and the caller's value stays as it was.
bool JMRoomDaemonLinkAssembler::sendReport(const JRProblemReport& report, std::optional<std::string>& requestId) {
  JPPTAppHelperAdapter* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  return facade && facade->sendReport(report.email, report.toName, report.subject, report.content, report.caseID,
                                      report.attachments, &requestId);
}

// The path resolver decides where the folder lies, so callers should use this result and not write
// /tmp themselves.
std::string JMRoomDaemonLinkAssembler::temporaryFolder() {
  return platform::sys::PathResolver::shared().resolve("/tmp");
}

// The runner stays owned by this object; the pointer must not be deleted or kept beyond its
// lifetime.
platform::sys::CommandRunner* JMRoomDaemonLinkAssembler::commandRunner() { return runner_.get(); }

bool JMRoomDaemonLinkAssembler::isInMeeting() { return JPLoader::sharedInstance()->isInMeeting(); }

bool JMRoomDaemonLinkAssembler::restartOSByDaemon() {
  return daemonHelper() && daemonHelper()->restartOSByDaemon();
}

void JMRoomDaemonLinkAssembler::setNeedRestartOS(bool need) {
  if (daemonHelper()) daemonHelper()->setNeedRestartOS(need);
}

// The payload carries this process's id, by which a receiver can tell who posted. The result
// speaks for the posting alone, not for a restart.
bool JMRoomDaemonLinkAssembler::postRestartOSNotification() {
  // Named as this room's, so another room's guard in the same session does not take it as its own.
  return platform::DistributedNotificationCenter::defaultCenter().post(
      kNoti_ViroDizazare_Restart_OS, {{platform::kNotificationPosterPid, ::getpid()}});
}

void JMRoomDaemonLinkAssembler::terminateApplication() { appkit::Application::shared().terminate(&context_); }

int64_t JMRoomDaemonLinkAssembler::activeMeetingId() { return JPPTUtilHelper::sharedHelper()->getActiveMeetingId(); }

bool JMRoomDaemonLinkAssembler::joinMeetingWithNumber(const std::string& number) {
  return context_.meetingStatusHelper() && context_.meetingStatusHelper()->joinMeetingWithNumber(number);
}

void JMRoomDaemonLinkAssembler::leaveMeeting() {
  if (auto* conf = JRMeetingWindowBridge::confAction()) conf->onRemoteRequestLeaveMeeting(false);
}

bool JMRoomDaemonLinkAssembler::userExists(const std::string& name) {
  return platform::sys::lookupUser(name).has_value();
}

bool JMRoomDaemonLinkAssembler::isDiskEncrypted() { return JPPTUtilHelper::sharedHelper()->isDiskEncrypted(); }

// Like the report methods below, this forwards only if the health helper exists at that moment.
// Otherwise the value is dropped, not stored, and has to be reported again later.
void JMRoomDaemonLinkAssembler::reportOSUpTime(int64_t seconds) {
  if (JMRHealthReportHelper* health = context_.healthReportHelper()) health->reportOSUpTime(seconds);
}

void JMRoomDaemonLinkAssembler::reportOSAutoLoginEnable(bool enabled) {
  if (JMRHealthReportHelper* health = context_.healthReportHelper()) health->reportOSAutoLoginEnable(enabled);
}

void JMRoomDaemonLinkAssembler::reportOSAutoLoginUserName(const std::string& name) {
  if (JMRHealthReportHelper* health = context_.healthReportHelper()) health->reportOSAutoLoginUserName(name);
}

void JMRoomDaemonLinkAssembler::reportOSAutoLoginSupportSet(int32_t support) {
  if (JMRHealthReportHelper* health = context_.healthReportHelper()) health->reportOSAutoLoginSupportSet(support);
}

void JMRoomDaemonLinkAssembler::reportOSAudioInErrorStatus(bool error) {
  if (JMRHealthReportHelper* health = context_.healthReportHelper()) health->reportOSAudioInErrorStatus(error);
}

void JMRoomDaemonLinkAssembler::onSysteAudioFailedReportNeedsSetAutoRestart(bool needsAutoRestart, bool needsAutoLogin,
                                                                       bool needsManualRestart) {
  if (JMRHealthReportHelper* health = context_.healthReportHelper())
    health->onSysteAudioFailedReportNeedsSetAutoRestart(needsAutoRestart, needsAutoLogin, needsManualRestart);
}

// Needs both the health helper and the device object; if either is missing, nothing is sent. Past
// that check all three names go out, with an empty text for a device that has no selected name: a
// room without a camera still reports "" and then its microphone and speaker.
void JMRoomDaemonLinkAssembler::reportSelectedDeviceNames() {
  JMRHealthReportHelper* health = context_.healthReportHelper();
  JPRoomDeviceHelper* devices = room::hub::deviceManagerOf(context_.remoteControlHelper());
  if (!health || !devices) return;
  health->reportSelectedCameraName(devices->getSelectedCameraName().value_or(""));
  health->reportSelectedMicrophoneName(devices->getSelectedMicrophoneName().value_or(""));
  health->reportSelectedSpeakerName(devices->getSelectedSpeakerName().value_or(""));
}

std::unique_ptr<room::JRSystemAudioIssueDetection> JMRoomDaemonLinkAssembler::makeAudioIssueDetector() {
  // The web portal's option that turns the automatic audio test off also turns the nightly check off.
  return std::make_unique<room::JRSystemAudioIssueDetector>(*room::JPPTMediaHelper::sharedMediaHelper(), [] {
    // Runs whenever the detector asks, so a changed option counts without building a new detector.
    // It captures nothing and so does not depend on this object's lifetime. Without a profile it
    // answers false, meaning the option is not set.
    const JPUserProfileAdapter* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
    return profile && profile->isDisableAutomaticallyAudioDiagTest();
  });
}

void JMRoomDaemonLinkAssembler::notifyAudioTimestampIssue(int32_t type) {
  JPComposeCmdHelper* composer =
      context_.remoteControlHelper() ? context_.remoteControlHelper()->cmdComposer() : nullptr;
  if (composer) composer->notifyAudioTimestampIssue(type);
}

// Without a calendar the answer is false, the same as when a meeting is near, so a caller waiting
// for a free period does not take a missing calendar for one.
bool JMRoomDaemonLinkAssembler::hasNoMeetingInUpcomingMinutes(int32_t minutes) {
  JMCalendarUtilHelper* calendar = context_.calendarUtilHelper();
  return calendar && calendar->hasNoMeetingInUpcomingMinutes(minutes);
}

room::util::LogLocations JMRoomDaemonLinkAssembler::logLocations() { return room::util::LogLocations::current(); }

void JMRoomDaemonLinkAssembler::updateDirectPresentationCode() {
  if (auto* common = JRMeetingWindowBridge::commonAction()) common->updateDirectPresentationCode();
}

bool JMRoomDaemonLinkAssembler::isCallingOrInCall() {
  return context_.sipCallHelper() && context_.sipCallHelper()->isCallingOrInCall();
}

// Two steps can be missing, the phone helper and its registrar. In either case no query is sent
// and the caller is not told.
void JMRoomDaemonLinkAssembler::queryUserPbxInfo() {
  JRSIPRegisterMgr* registrar = context_.sipCallHelper() ? context_.sipCallHelper()->sipRegisteHelper() : nullptr;
  if (registrar) registrar->queryUserPbxInfo();
}

void JMRoomDaemonLinkAssembler::getWebOpJRSettings() {
  if (JPPTAppHelperAdapter* facade = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance())
    facade->getWebOpJRSettings(true);
}
