// The utility object's meeting and engine queries and the meeting actions several feature objects
// share. Every operation tests the objects it needs first and answers its default without them.
#include <cstdlib>

#include "engine/api/pt_app_api.h"
#include "platform/commonkit/logging.h"
#include "platform/jcommonui/bundle_helper.h"
#include "platform/jcommonui/ui_bridge.h"
#include "room/core/adapters/messenger/buddy_adapter.h"
#include "room/core/adapters/messenger_adapter.h"
#include "room/core/adapters/objects/google_calendar_item_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"
#include "room/core/conf_data/pt_data_protocol.h"
#include "room/core/mx_pt_ui.h"
#include "room/core/pending_calls.h"
#include "room/core/util/pt_util_helper.h"
#include "room/core/util/pt_util_helper_host.h"

namespace {

JPPTAppHelperAdapter* roomFacade() { return JPPTAppInterfaceAdapter::sharedPTAppHelperInstance(); }

bool messagingAvailable() { return roomFacade() && roomFacade()->hasDovaIM(); }

bool cloudPBXEnabled() { return roomFacade() && roomFacade()->isCloudPBXEnable(); }

// The messenger's contact with that number: its cloud telephone extension while the cloud line is
// on, its phone number otherwise.
std::shared_ptr<JMBuddyAdapter> buddyByPhoneNumber(const std::string& number, bool byPbxNumber) {
  JMMessengerAdapter* messenger = JPPTAppInterfaceAdapter::sharedMessengerAdapter();
  if (!messenger) return nullptr;
  return byPbxNumber ? messenger->getBuddyByPbxNumber(number) : messenger->getBuddyByPhoneNumber(number);
}

}  // namespace

// ---- Engine access ----

IMXPTAppAPI* JPPTUtilHelper::getPTAppApi() {
  CMXPTUI* ui = CMXPTUI::GetInstance();
  return ui ? ui->GetPTAppApi() : nullptr;
}

IKitConfMgrAPI* JPPTUtilHelper::getConfAPI() {
  CMXPTUI* ui = CMXPTUI::GetInstance();
  return ui ? ui->GetConfAppApi() : nullptr;
}

IKitVideoAPI* JPPTUtilHelper::getVideoApi() { return getConfAPI() ? room::pending::videoApi() : nullptr; }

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
  if (!getPTAppApi()) return "";
  return room::pending::activeMeetingNumber();
}

int64_t JPPTUtilHelper::getActiveMeetingId() { return getPTAppApi() ? room::pending::activeMeetingId() : 0; }

std::string JPPTUtilHelper::getActiveMeetingPersonalLink() {
  if (!getPTAppApi()) return "";
  return room::pending::activeMeetingPersonalLink();
}

bool JPPTUtilHelper::isCalendarMeetItemSameAsCurrentMeeting(const JMGoogleCalendarItemAdapter* item) {
  if (!item) return false;
  if (!host_ || !host_->isMeetingInProgress()) return false;
  auto number = room::pending::hostMeetingNumber();
  if (number && !number->empty() && *number == item->getMeetingNumber()) return true;
  const std::string link = item->getPersonalLink().value_or("");
  const std::string active = getActiveMeetingPersonalLink();
  return !link.empty() && !active.empty() && link == active;
}

bool JPPTUtilHelper::isMultiMeetingInProgress() {
  return getConfContext() && room::pending::isMultiMeetingInProgress();
}

bool JPPTUtilHelper::isInSilentMode() { return getConfContext() && room::pending::isInSilentMode(); }

bool JPPTUtilHelper::canUnmuteMyVideo() { return !getConfAPI() || room::pending::canUnmuteMyVideo(); }

void JPPTUtilHelper::setMuteConfInitialSelfVideo(bool mute) {
  if (getVideoApi()) room::pending::setMuteConfInitialSelfVideo(mute);
}

bool JPPTUtilHelper::getMuteConfInitialSelfVideoFlag() {
  return getVideoApi() && room::pending::muteConfInitialSelfVideo();
}

void JPPTUtilHelper::setMuteConfInitialSelfAudio(bool mute) {
  if (getAudioApi()) room::pending::setMuteConfInitialSelfAudio(mute);
}

bool JPPTUtilHelper::getMuteConfInitialSelfAudioFlag() {
  return getAudioApi() && room::pending::muteConfInitialSelfAudio();
}

void JPPTUtilHelper::updateJRCSilentModeCapability() {
  auto* data = static_cast<JMPPTDataProtocol*>(JMUIInterfaceBridge::sharedInstance()->jmPTData());
  const bool supported = data && data->doesJRCSupportSilentMode();
  LOG_INFO_LINE << "[JPPTUtilHelper updateJRCSilentModeCapability], supported = " << (supported ? 1 : 0);
  if (getConfAPI()) room::pending::setSilentModeCapability(supported);
}

bool JPPTUtilHelper::isAble2JoinTelephoneInMeeting() {
  if (!host_ || !host_->isEnteringOrEnteredMeeting()) return false;
  return getPTAppApi() && room::pending::hasTelephoneDetails();
}

bool JPPTUtilHelper::isH323Enabled() { return getPTAppApi() && room::pending::isH323Enabled(); }

std::optional<std::string> JPPTUtilHelper::getH323Password() {
  if (!getPTAppApi()) return std::nullopt;
  auto password = room::pending::h323Password();
  if (!password || password->empty()) return std::nullopt;
  return password;
}

bool JPPTUtilHelper::isRecordedFileTranscodedAtPath(const std::string& path) {
  if (path.empty() || !getConfAPI()) return false;
  bool audio = false;
  return room::pending::isTranscoded(path, &audio);
}

bool JPPTUtilHelper::isAudioFileAvaliableAtRecordPath(const std::string& path) {
  if (path.empty() || !getConfAPI()) return false;
  bool audio = false;
  room::pending::isTranscoded(path, &audio);
  return audio;
}

bool JPPTUtilHelper::hasEnoughPerformanceForDualMonitor() {
  return getVideoApi() && room::pending::hasEnoughPerformanceForDualMonitor();
}

// ---- Account and contacts ----

bool JPPTUtilHelper::isCurrentPaidUser() { return getPTAppApi() && room::pending::isCurrentPaidUser(); }

std::optional<std::string> JPPTUtilHelper::getPTUserName() {
  JPUserProfileAdapter* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
  return profile ? profile->getUserName() : std::nullopt;
}

std::optional<std::string> JPPTUtilHelper::getDisplayNameByPhoneNumber(const std::string& number) {
  if (!messagingAvailable()) return std::nullopt;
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
  return path;
}

std::optional<std::string> JPPTUtilHelper::getControllerDevicePlatform() {
  return host_ ? host_->controllerDevicePlatform() : std::nullopt;
}

// ---- Meeting actions ----

bool JPPTUtilHelper::startLocalPresentMeeting(int32_t minutes, const std::string& password, bool forShareLaptop,
                                              bool supportPresetShareInstructionType, int32_t shareInstructionType) {
  LOG_INFO_LINE << "[JPPTUtilHelper startLocalPresentMeeting], duration = " << minutes
                << ", forShareLaptop = " << (forShareLaptop ? 1 : 0);
  // The meeting status object refuses while a meeting is being entered or in progress.
  if (!host_ || !host_->canStartMeetingNow()) return false;
  const bool started = room::pending::startShareNowMeeting(minutes, password, forShareLaptop);
  if (started) {
    room::pending::commonActionOnRemoteRequestPresetShareInstructionType(supportPresetShareInstructionType,
                                                                         shareInstructionType);
  }
  return started;
}

void JPPTUtilHelper::goingToBeLocalShareMeetingAndSwitchUI(bool switchUI, bool notifyJRC, bool isStarting) {
  goingToBeCurrentMeetingAndSwitchUI(switchUI, notifyJRC, 1, isStarting);
}

void JPPTUtilHelper::goingToBeNormalMeetingAndSwitchUI(bool switchUI, bool notifyJRC, bool isStarting) {
  goingToBeCurrentMeetingAndSwitchUI(switchUI, notifyJRC, 0, isStarting);
}

void JPPTUtilHelper::goingToBeCurrentMeetingAndSwitchUI(bool switchUI, bool notifyJRC, int32_t meetingType,
                                                        bool isStarting) {
  if (switchUI && host_) {
    const char* key = meetingType == 1 ? "GOING_TO_MEETING_STARTING_PRESENTATION"
                      : isStarting     ? "GOING_TO_MEETING_STARTING_NORMAL_MEETING"
                                       : "GOING_TO_MEETING_JOINING_NORMAL_MEETING";
    host_->goingToMeetingWithInfo(JPBundleHelper::sharedInstance()->localizedString(key));
  }
  if (host_) host_->notifyOnEnteringMeeting();
  if (notifyJRC) room::pending::notifyGoingToBeInMeetingWithType(meetingType, isStarting);
}

bool JPPTUtilHelper::joinDirectPresentationMeeting(const std::string& meetingNumber) {
  const char* name = "-[JPPTUtilHelper joinDirectPresentationMeeting:]";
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
  if (std::strtoll(meetingNumber.c_str(), nullptr, 10) < 1) return false;
  room::pending::commonActionReadyToJoinDirectPresentationMeeting();
  const bool joined = host_ && host_->joinMeetingWithNumber(meetingNumber);
  LOG_INFO_LINE << name << " join result = " << (joined ? 1 : 0);
  if (!joined) return false;
  room::pending::commonActionMeetingStartedByDirectPresentation();
  goingToBeLocalShareMeetingAndSwitchUI(true, true, false);
  return true;
}

// ---- Room states ----

bool JPPTUtilHelper::isCurrentCameraIntelligentDoduOn() {
  bool supported = false;
  bool enabled = false;
  if (host_) host_->cameraIntelligentDodu(supported, enabled);
  LOG_INFO_LINE << "[JPPTUtilHelper isCurrentCameraIntelligentDoduOn], supported = " << (supported ? 1 : 0)
                << ", enabled = " << (enabled ? 1 : 0);
  return supported && enabled;
}

bool JPPTUtilHelper::hasAutomationControllerOnlineConnection() {
  return host_ && host_->hasAutomationControllerOnlineConnection();
}
