#include "room/core/pending_calls.h"

#include "platform/jcommonui/product_build.h"

namespace room::pending {

void commonActionAdjustUIOnGoingToBeMeeting() {}
void commonActionRelayoutOtherWindows() {}
void commonActionDisplayScreenChangedOnPT() {}
void commonActionOnControllerDisconnected() {}
void commonActionOnInstallAudioDeviceResult(int32_t) {}
bool commonActionIsCurrentDirectPresentationCodeValid() { return false; }
std::string commonActionFormattedDirectPresentationCode() { return {}; }
void commonActionNotifyEnteringIdleStatusOutofOperationTime() {}
void commonActionNotifyLeavingIdleStatusOutofOperationTime() {}
void commonActionNotifyPTWillAcceptCall() {}
int32_t commonActionRemoteShareInstructionType() { return 0; }
void commonActionMeetingStartedByDirectPresentation() {}
void commonActionReadyToJoinDirectPresentationMeeting() {}
void commonActionOnRemoteRequestPresetShareInstructionType(bool, int32_t) {}
void mirrorMySharingVideo(bool, const std::string&) {}

std::optional<std::string> hostMeetingNumber() { return std::nullopt; }
void notifyGoingToBeInMeetingWithType(int32_t, bool) {}
void notifyPSTNCallOutStatus(int32_t) {}

IKitVideoAPI* videoApi() { return nullptr; }
int32_t setVideoMirrorEffect(IKitVideoAPI*, int32_t) { return 0; }
std::string activeMeetingNumber() { return {}; }
int64_t activeMeetingId() { return 0; }
std::string activeMeetingPersonalLink() { return {}; }
std::optional<JPPTUtilHelper::WaitingMeeting> waitingMeeting(IKitConfContext*) { return std::nullopt; }
std::optional<JPPTUtilHelper::CalendarMeeting> calendarMeetingToBeStarted() { return std::nullopt; }
bool isMultiMeetingInProgress() { return false; }
bool isInSilentMode() { return false; }
bool canUnmuteMyVideo() { return true; }
void setMuteConfInitialSelfVideo(bool) {}
bool muteConfInitialSelfVideo() { return false; }
void setMuteConfInitialSelfAudio(bool) {}
bool muteConfInitialSelfAudio() { return false; }
void setSilentModeCapability(bool) {}
bool hasTelephoneDetails() { return false; }
bool isH323Enabled() { return false; }
std::optional<std::string> h323Password() { return std::nullopt; }
bool isTranscoded(const std::string&, bool*) { return false; }
bool hasEnoughPerformanceForDualMonitor() { return false; }
bool isCurrentPaidUser() { return false; }
bool startShareNowMeeting(int32_t, const std::string&, bool) { return false; }

void postDistributedNotification(const std::string&) {}

std::string currentVersion() { return {}; }
std::string displayVersion() { return {}; }
std::string shareAppUrl() { return {}; }
bool shareToJoinUrl(int64_t, std::string&) { return false; }
bool isBuildForZeduzad() { return !JMProductBuildMgr::isBuildForQuarrow(); }

}  // namespace room::pending
