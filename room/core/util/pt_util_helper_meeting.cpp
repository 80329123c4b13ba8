// The utility object's meeting and engine queries and the meeting actions several feature objects
// share. Every operation tests the objects it needs first and answers its default without them.
#include <cstdlib>

#include "engine/api/meeting_helper_api.h"
#include "engine/api/pt_app_api.h"
#include "engine/api/record_api.h"
#include "engine/api/user_profile_api.h"
#include "engine/api/video_api.h"
#include "platform/commonkit/logging.h"
#include "platform/jcommonui/bundle_helper.h"
#include "platform/jcommonui/ui_bridge.h"
#include "room/core/adapters/meeting_helper_adapter.h"
#include "room/core/adapters/meeting_item_adapter.h"
#include "room/core/adapters/messenger/buddy_adapter.h"
#include "room/core/adapters/messenger_adapter.h"
#include "room/core/adapters/objects/google_calendar_item_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/core/conf_data/pt_data_protocol.h"
#include "room/core/mx_pt_ui.h"
#include "room/core/util/pt_util_helper.h"
#include "room/core/util/pt_util_helper_host.h"

namespace {

// Answers questions about the conference, the account and its contacts, and starts or joins
// presentations for the room. Engine queries walk from the UI singleton to the application or
// conference API and on to the part they need, falling back to a default at the first null link.
// Room state and window changes go through the installed host, which may be absent, and contact
// lookups through the messenger adapter when messaging is on. The two presentation actions check
// their preconditions first, then let the host do the work, and send their success notices only
// after it reports success.
constexpr const char* kShareNowTopic = "Share Now";
constexpr int32_t kLocalPresentationScheduleType = 2;

// Fetched anew on each use and possibly null, so callers test the result before calling through
// it.
JPPTAppHelperAdapter* roomFacade() { return JPPTAppInterfaceAdapter::sharedPTAppHelperInstance(); }

bool messagingAvailable() { return roomFacade() && roomFacade()->hasDovaIM(); }

bool cloudPBXEnabled() { return roomFacade() && roomFacade()->isCloudPBXEnable(); }

// The contact card picture the common framework keeps for a contact of the sign-in type, in the
// room's application-support folder. A JID that could leave that folder names no file.
std::optional<std::string> contactCardPicturePath(int32_t loginType, const std::string& jid) {
  // A slash would let a JID such as "../x" climb out of the folder, and an embedded NUL would end
  // the path early wherever it is used as a C string, losing the ".jpg" suffix.
  if (jid.empty() || jid.find('/') != std::string::npos || jid.find('\0') != std::string::npos) return std::nullopt;
  auto folder = JPPTUtilHelper::sharedHelper()->getJRApplicationSupportFolder();
  if (!folder) return std::nullopt;
  return *folder + "/VCard/" + std::to_string(loginType) + "/" + jid + ".jpg";
}

// The messenger's contact with that number: its cloud telephone extension while the cloud line is
// on, its phone number otherwise.
std::shared_ptr<JMBuddyAdapter> buddyByPhoneNumber(const std::string& number, bool byPbxNumber) {
  JMMessengerAdapter* messenger = JPPTAppInterfaceAdapter::sharedMessengerAdapter();
  if (!messenger) return nullptr;
  return byPbxNumber ? messenger->getBuddyByPbxNumber(number) : messenger->getBuddyByPhoneNumber(number);
}

std::shared_ptr<JMBuddyAdapter> buddyByJID(const std::string& jid) {
  JMMessengerAdapter* messenger = JPPTAppInterfaceAdapter::sharedMessengerAdapter();
  return messenger ? messenger->getBuddyByJID(jid) : nullptr;
}

}  // namespace

// ---- Engine access ----

IMXPTAppAPI* JPPTUtilHelper::getPTAppApi() {
  // Either the singleton or its API can be missing, and both cases give null, so callers need just
  // one test.
  CMXPTUI* ui = CMXPTUI::GetInstance();
  return ui ? ui->GetPTAppApi() : nullptr;
}

IKitConfMgrAPI* JPPTUtilHelper::getConfAPI() {
  CMXPTUI* ui = CMXPTUI::GetInstance();
  return ui ? ui->GetConfAppApi() : nullptr;
}

IKitVideoAPI* JPPTUtilHelper::getVideoApi() {
  // Builds on getConfAPI(), so a missing conference manager makes the video API null as well. The
  // audio, status and context getters below follow the same pattern.
  IKitConfMgrAPI* conf = getConfAPI();
  return conf ? conf->GetVideoAPI() : nullptr;
}

IKitAudioAPI* JPPTUtilHelper::getAudioApi() {
  IKitConfMgrAPI* conf = getConfAPI();
  return conf ? conf->GetAudioAPI() : nullptr;
}

IKitConfStatus* JPPTUtilHelper::getConfStatus() {
  IKitConfMgrAPI* conf = getConfAPI();
  return conf ? conf->GetConfStatus() : nullptr;
}

IKitConfContext* JPPTUtilHelper::getConfContext() {
  IKitConfMgrAPI* conf = getConfAPI();
  return conf ? conf->GetConfContext() : nullptr;
}

// ---- Active meeting and conference ----

std::string JPPTUtilHelper::getActiveMeetingNumber() {
  const int64_t number = getActiveMeetingId();
  // The 0 that getActiveMeetingId() gives without an engine becomes an empty text instead of "0",
  // so callers can test for a meeting with empty(); 123456789 becomes "123456789".
  return number > 0 ? std::to_string(number) : "";
}

int64_t JPPTUtilHelper::getActiveMeetingId() {
  IMXPTAppAPI* api = getPTAppApi();
  return api ? api->GetActiveMeetingNo() : 0;
}

std::string JPPTUtilHelper::getActiveMeetingPersonalLink() {
  IMXPTAppAPI* api = getPTAppApi();
  IMXMeetingItem* item = api ? api->GetActiveMeetingItem() : nullptr;
  return item ? std::string(item->GetPersonalLink()) : "";
}

bool JPPTUtilHelper::isCalendarMeetItemSameAsCurrentMeeting(const JMGoogleCalendarItemAdapter* item) {
  if (!item) return false;
  // Without a meeting in progress nothing counts as the same, whatever number the meeting window
  // still reports.
  if (!host_ || !host_->isMeetingInProgress()) return false;
  auto number = host_ ? host_->meetingWindowMeetingNumber() : std::nullopt;
  // Equal numbers settle the question, but different ones do not: the personal links are compared
  // next. A window number of "111" and an item number of "222" still match when both carry the
  // same link.
  if (number && !number->empty() && *number == item->getMeetingNumber()) return true;
  const std::string link = item->getPersonalLink().value_or("");
  const std::string active = getActiveMeetingPersonalLink();
  // A missing link reads as an empty text on either side, so without the empty() tests two
  // meetings that both lack a link would compare as equal.
  return !link.empty() && !active.empty() && link == active;
}

bool JPPTUtilHelper::isMultiMeetingInProgress() {
  IKitConfContext* context = getConfContext();
  // This asks the item the conference is waiting for, not the active meeting, so the answer is
  // false whenever it waits for none.
  IMXMeetingItem* waiting = context ? context->GetWaitingMeetingItem() : nullptr;
  return waiting && waiting->IsMultiMeetingInProgress();
}

bool JPPTUtilHelper::isInSilentMode() {
  IKitConfContext* context = getConfContext();
  return context && context->IsInSilentMode();
}

bool JPPTUtilHelper::canUnmuteMyVideo() {
  IKitConfMgrAPI* conf = getConfAPI();
  // The default is reversed compared with the neighbouring queries: without a conference manager
  // nothing forbids the video, so the answer is true.
  return !conf || conf->CanUnmuteMyVideo();
}

void JPPTUtilHelper::setMuteConfInitialSelfVideo(bool mute) {
  // Without a video API the request is dropped and not remembered for later; the getter below then
  // answers false.
  if (IKitVideoAPI* video = getVideoApi()) video->SetMuteConfInitialSelfVideo(mute);
}

bool JPPTUtilHelper::getMuteConfInitialSelfVideoFlag() {
  IKitVideoAPI* video = getVideoApi();
  return video && video->GetMuteConfInitialSelfVideo(0);
}

void JPPTUtilHelper::setMuteConfInitialSelfAudio(bool mute) {
  if (IKitAudioAPI* audio = getAudioApi()) audio->SetMuteConfInitialSelfAudio(mute);
}

bool JPPTUtilHelper::getMuteConfInitialSelfAudioFlag() {
  IKitAudioAPI* audio = getAudioApi();
  return audio && audio->GetMuteConfInitialSelfAudio(0);
}

void JPPTUtilHelper::updateJRCSilentModeCapability() {
  // The cast is not checked at run time, so the bridge's data object has to be a
  // JMPPTDataProtocol.
  auto* data = static_cast<JMPPTDataProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmPTData());
  const bool supported = data && data->doesJRCSupportSilentMode();
  LOG_INFO_LINE << "[JPPTUtilHelper updateJRCSilentModeCapability], supported = " << (supported ? 1 : 0);
  // A missing data object is reported as "not supported" instead of leaving the engine with
  // whatever it was told before.
  if (IKitConfMgrAPI* conf = getConfAPI()) conf->SetSilentModeCapability(supported);
}

bool JPPTUtilHelper::getTeleConfInfo(std::string& callInNumber, std::string& h323Gateway, int32_t& phoneId,
                                     int64_t& accessCode, std::string& tollFreeNumber) {
  IMXPTAppAPI* api = getPTAppApi();
  if (!api) return false;
  // The engine writes into locals, so a failed call leaves all five of the caller's variables as
  // they were.
  Kit::CString callIn, gateway, tollFree;
  int32_t phone = 0;
  int64_t code = 0;
  if (!api->GetTeleConfInfo(callIn, gateway, phone, code, tollFree)) return false;
  // The two numbers are overwritten on every success, but an empty text keeps what the caller
  // passed in. A caller that reuses its strings must clear them first, or an old call-in number
  // can stand beside a new access code.
  phoneId = phone;
  accessCode = code;
  if (!callIn.empty()) callInNumber = callIn;
  if (!gateway.empty()) h323Gateway = gateway;
  if (!tollFree.empty()) tollFreeNumber = tollFree;
  return true;
}

bool JPPTUtilHelper::isAble2JoinTelephoneInMeeting() {
  // Outside a meeting the engine is not asked at all. Inside one, the fetched details are thrown
  // away and only the success of the call counts, even if every text comes back empty.
  if (!host_ || !host_->isEnteringOrEnteredMeeting()) return false;
  std::string callIn, gateway, tollFree;
  int32_t phoneId = 0;
  int64_t accessCode = 0;
  return getTeleConfInfo(callIn, gateway, phoneId, accessCode, tollFree);
}

bool JPPTUtilHelper::isH323Enabled() {
  IMXPTAppAPI* api = getPTAppApi();
  IMXPTSettingHelper* settings = api ? api->GetSettingHelper() : nullptr;
  return settings && settings->IsH323Enabled();
}

std::optional<std::string> JPPTUtilHelper::getH323Password() {
  IMXPTAppAPI* api = getPTAppApi();
  Kit::CSensitiveString password;
  // An empty password is answered as missing, so callers need not tell the two cases apart.
  if (!api || !api->GetH323Password(password) || password.empty()) return std::nullopt;
  // The room data provider shows it to the paired controllers; it is never logged.
  return password.copyText();
}

bool JPPTUtilHelper::isTranscodeOkWithPath(const std::string& path, bool* hasAudioFile) {
  IKitConfMgrAPI* conf = getConfAPI();
  IKitRecordAPI* record = conf ? conf->GetRecordAPI() : nullptr;
  // This early return leaves hasAudioFile unwritten, so a caller that passes it has to initialise
  // its variable.
  if (path.empty() || !record) return false;
  bool audio = false;
  const bool transcoded = record->IsTranscodeOk(path, audio);
  if (hasAudioFile) *hasAudioFile = audio;
  return transcoded;
}

bool JPPTUtilHelper::isRecordedFileTranscodedAtPath(const std::string& path) {
  return isTranscodeOkWithPath(path, nullptr);
}

bool JPPTUtilHelper::isAudioFileAvaliableAtRecordPath(const std::string& path) {
  // Must start as false, because an empty path or a missing recording API returns without writing
  // it. The conversion result is ignored on purpose of the question: the answer is the audio flag
  // alone.
  bool audio = false;
  isTranscodeOkWithPath(path, &audio);
  return audio;
}

bool JPPTUtilHelper::hasEnoughPerformanceForDualMonitor() {
  IKitVideoAPI* video = getVideoApi();
  if (!video) return false;
  int32_t level = 0;
  int32_t dualMonitor = 0;
  // The call has to come first, since it fills dualMonitor; && guarantees that order. Both a
  // non-zero return and a value of exactly 1 are needed, while level is only there to satisfy the
  // signature.
  return video->GetDualMonitorCapacity(level, dualMonitor, 0) != 0 && dualMonitor == 1;
}

// ---- Account and contacts ----

bool JPPTUtilHelper::isCurrentPaidUser() {
  IMXPTAppAPI* api = getPTAppApi();
  return api && api->IsPaidUser(1) != 0;
}

bool JPPTUtilHelper::shouldAlwaysUsePMI4Meeting() {
  IMXPTAppAPI* api = getPTAppApi();
  IMXPTMeetingHelper* meetings = api ? api->GetMeetingHelper() : nullptr;
  return meetings && meetings->IsAlwaysUsePMI();
}

void JPPTUtilHelper::enableAlwaysUsePMI4Meeting(bool enable) {
  IMXPTAppAPI* api = getPTAppApi();
  if (IMXPTMeetingHelper* meetings = api ? api->GetMeetingHelper() : nullptr) meetings->SetAlwaysUsePMI(enable);
}

bool JPPTUtilHelper::upgrade2PaidUser() {
  LOG_INFO_LINE << "[JPPTUtilHelper upgrade2PaidUser]";
  IMXPTAppAPI* api = getPTAppApi();
  return api && api->UpgradeToPaidUser();
}

void JPPTUtilHelper::retrieveAccountInfo() {
  LOG_INFO_LINE << "[JPPTUtilHelper retrieveAccountInfo]";
  if (IMXPTAppAPI* api = getPTAppApi()) api->RetrieveAccountInfo();
}

std::optional<std::string> JPPTUtilHelper::getPTUserName() {
  JPUserProfileAdapter* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
  return profile ? profile->getUserName() : std::nullopt;
}

bool JPPTUtilHelper::getProxyName(std::string& userName, Kit::CSensitiveString& password, const std::string& url) {
  IMXPTAppAPI* api = getPTAppApi();
  Kit::CString name;
  Kit::CSensitiveString secret;
  // The caller's name and password are assigned only after the engine has succeeded, so a false
  // answer leaves both untouched.
  if (!api || !api->GetProxyCredentials(url, name, secret)) return false;
  userName = name;
  password = std::move(secret);
  return true;
}

std::optional<std::string> JPPTUtilHelper::getDisplayNameByPhoneNumber(const std::string& number) {
  if (!messagingAvailable()) return std::nullopt;
  // There is one lookup only: the state of the cloud line decides which kind of number is
  // searched, and a miss is not retried with the other kind.
  const auto buddy = buddyByPhoneNumber(number, cloudPBXEnabled());
  const std::optional<std::string> name = buddy ? buddy->m_screenName : std::nullopt;
  LOG_INFO_LINE << "[JPPTUtilHelper getDisplayNameByPhoneNumber], number = " << number
                << ", name = " << name.value_or("");
  return name;
}

std::optional<std::string> JPPTUtilHelper::getAvatarImagePathByPhoneNumber(const std::string& number) {
  if (!messagingAvailable()) return std::nullopt;
  const auto buddy = buddyByPhoneNumber(number, cloudPBXEnabled());
  const std::optional<std::string> path = buddy ? buddy->m_localPicturePath : std::nullopt;
  LOG_INFO_LINE << "[JPPTUtilHelper getAvatarImagePathByPhoneNumber], number = " << number
                << ", path = " << path.value_or("");
  // An empty stored path is returned as it is, whereas getAvatarImagePath() turns it into a
  // missing answer.
  return path;
}

std::optional<std::string> JPPTUtilHelper::getAvatarImagePath(const std::string& jid) {
  std::optional<std::string> path;
  // The two sources exclude each other: with messaging on, a contact that is unknown or has no
  // picture does not fall back to the contact card file.
  if (messagingAvailable()) {
    const auto buddy = buddyByJID(jid);
    if (buddy) path = buddy->m_localPicturePath;
  } else {
    // Without the facade a fixed login type takes the place of the real one, so the card path can
    // still be composed.
    const int32_t loginType = roomFacade() ? roomFacade()->GetPTLoginType() : JPPTAppHelperAdapter::kLoginTypeNoEngine;
    path = contactCardPicturePath(loginType, jid);
  }
  // Both sources end here, so a returned path is never empty.
  if (!path || path->empty()) return std::nullopt;
  LOG_INFO_LINE << "[JPPTUtilHelper getAvatarImagePath], jid = " << jid << ", path = " << *path;
  return path;
}

std::optional<std::string> JPPTUtilHelper::getAvatarURLPath(const std::string& jid) {
  if (!messagingAvailable()) return std::nullopt;
  const auto buddy = buddyByJID(jid);
  return buddy ? buddy->m_pictureURL : std::nullopt;
}

std::optional<std::string> JPPTUtilHelper::getControllerDevicePlatform() {
  return host_ ? host_->controllerDevicePlatform() : std::nullopt;
}

// ---- Meeting actions ----

bool JPPTUtilHelper::startLocalPresentMeeting(int32_t minutes, const std::string& password, bool forShareLaptop,
                                              bool supportPresetShareInstructionType, int32_t shareInstructionType) {
  LOG_INFO_LINE << "[JPPTUtilHelper startLocalPresentMeeting], duration = " << minutes
                << ", forShareLaptop = " << (forShareLaptop ? 1 : 0);
  JPMeetingHelperAdapter* meetings = JPPTAppInterfaceAdapter::sharedMeetingHelperInstance();
  std::shared_ptr<JPMeetingItemAdapter> item = meetings ? meetings->createMeetingItem() : nullptr;
  // Both the adapter and the engine item inside it are required, because the steps below fill that
  // item and hand it to the host.
  if (!item || !item->getMeetingItem()) {
    LOG_INFO_LINE << "[JPPTUtilHelper startLocalPresentMeeting], no meeting item";
    return false;
  }
  // The item has to be complete before the host sees it, as the start uses what is set here.
  initShareNowMeetingItem(*item, minutes, password, forShareLaptop);
  const bool started = host_ && host_->startLocalPresentationMeeting(*item);
  // The engine keeps its own copy of a scheduled item; the one made here goes back to it.
  meetings->destroyMeetingItem(item.get());
  LOG_INFO_LINE << "[JPPTUtilHelper startLocalPresentMeeting], started = " << (started ? 1 : 0);
  // The share instruction goes out only after a successful start, so the window gets no preset for
  // a meeting that never began.
  if (started) {
    if (host_)
      host_->onRemoteRequestPresetShareInstructionType(supportPresetShareInstructionType, shareInstructionType);
  }
  return started;
}

// The length is tested while still signed: 45 stays 45, while 0 and -5 take the default. Cast
// directly to uint32_t, -5 would become 4294967291 minutes.
void JPPTUtilHelper::initShareNowMeetingItem(const JPMeetingItemAdapter& item, int32_t minutes,
                                             const std::string& password, bool forLaptopShare) {
  item.setMeetingTopic(kShareNowTopic);
  item.setHasPassword(true);
  item.setMeetingPassword(password);
  // Without a length the meeting would be booked to end as it starts, and the automatic end of booked
  // meetings would close it at once.
  item.setDurationInMinutes(static_cast<uint32_t>(minutes > 0 ? minutes : kDefaultLocalPresentationMinutes));
  item.setCanJoinBeforeHost(false);
  item.setScheduleType(kLocalPresentationScheduleType);
  if (forLaptopShare) {
    item.turnOffVideoForHost(true);
    // The bit is added to the options already on the item; a plain assignment would erase them.
    item.setScheduleOption(item.getScheduleOption() | room::schedule_options::kLaptopShare);
  }
}

void JPPTUtilHelper::goingToBeLocalShareMeetingAndSwitchUI(bool switchUI, bool notifyJRC, bool isStarting) {
  // The kind is 1 for a local presentation and 0 for a normal meeting. It selects the info text
  // and is also the value the controllers receive.
  goingToBeCurrentMeetingAndSwitchUI(switchUI, notifyJRC, 1, isStarting);
}

void JPPTUtilHelper::goingToBeNormalMeetingAndSwitchUI(bool switchUI, bool notifyJRC, bool isStarting) {
  goingToBeCurrentMeetingAndSwitchUI(switchUI, notifyJRC, 0, isStarting);
}

void JPPTUtilHelper::goingToBeCurrentMeetingAndSwitchUI(bool switchUI, bool notifyJRC, int32_t meetingType,
                                                        bool isStarting) {
  if (switchUI && host_) {
    // Kind 1 wins over isStarting, so a presentation shows the same text whether it is started or
    // joined. For kind 0, isStarting picks between the starting and the joining text.
    const char* key = meetingType == 1 ? "GOING_TO_MEETING_STARTING_PRESENTATION"
                      : isStarting     ? "GOING_TO_MEETING_STARTING_NORMAL_MEETING"
                                       : "GOING_TO_MEETING_JOINING_NORMAL_MEETING";
    host_->goingToMeetingWithInfo(JPBundleHelper::sharedInstance()->localizedString(key));
  }
  // Neither flag controls this step: even with switchUI and notifyJRC both false, the host still
  // hears that a meeting is being entered. It runs after the info text and before the controllers
  // are told.
  if (host_) host_->notifyOnEnteringMeeting();
  if (notifyJRC && host_) host_->notifyGoingToBeInMeetingWithType(meetingType, isStarting);
}

bool JPPTUtilHelper::joinDirectPresentationMeeting(const std::string& meetingNumber) {
  const char* name = "-[JPPTUtilHelper joinDirectPresentationMeeting:]";
  // All the refusals come before the first notice to the host, so a rejected request changes
  // nothing in the window.
  if (!roomFacade() || !roomFacade()->canAccessDovaWebservice()) {
    LOG_INFO_LINE << name << " JR is not logged on";
    return false;
  }
  if (host_ && host_->isEnteringOrEnteredMeeting()) {
    LOG_INFO_LINE << name << " JR should not have received this request while in meeting, ignore.";
    return false;
  }
  if (meetingNumber.empty()) {
    LOG_INFO_LINE << name << " invalid meeting number";
    return false;
  }
  // strtoll gives 0 for a text without leading digits, so "abc" is refused here just like "0" and
  // "-5".
  if (std::strtoll(meetingNumber.c_str(), nullptr, 10) < 1) return false;
  // The window is told before the join is attempted, while the started notice below waits for its
  // success.
  if (host_) host_->readyToJoinDirectPresentationMeeting();
  const bool joined = host_ && host_->joinMeetingWithNumber(meetingNumber);
  LOG_INFO_LINE << name << " join result = " << (joined ? 1 : 0);
  if (!joined) return false;
  // No null test is needed here, since joined can be true only when host_ is set.
  host_->meetingStartedByDirectPresentation();
  // Switches the window and tells the controllers with kind 1. The final false does not change the
  // text shown, but it is passed on to the controllers.
  goingToBeLocalShareMeetingAndSwitchUI(true, true, false);
  return true;
}

// ---- Room states ----

bool JPPTUtilHelper::isCurrentCameraIntelligentDoduOn() {
  // Both start as false because nothing writes them without a host. A camera reported as enabled
  // but not supported also counts as off.
  bool supported = false;
  bool enabled = false;
  if (host_) host_->cameraIntelligentDodu(supported, enabled);
  LOG_INFO_LINE << "[JPPTUtilHelper isCurrentCameraIntelligentDoduOn], supported = " << (supported ? 1 : 0)
                << ", enabled = " << (enabled ? 1 : 0);
  return supported && enabled;
}

// A missing host gives false, which callers cannot tell from a host that reports no such
// connection.
bool JPPTUtilHelper::hasAutomationControllerOnlineConnection() {
  return host_ && host_->hasAutomationControllerOnlineConnection();
}
