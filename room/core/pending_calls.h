#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "room/core/util/pt_util_helper.h"

class IKitVideoAPI;
class IKitConfContext;

// Calls of the room core into engine adapters, the host's meeting-window objects and framework
// queries that are not available yet. Each function names, in its comment, the operation it stands
// for; until that operation exists it answers the operation's documented default (the answer of a
// missing engine or object) and does nothing else. Connecting one means replacing its body.
namespace room::pending {

// ---- The host's common-action object (JMUIInterfaceBridge jmRCCommonAction) ----
void commonActionAdjustUIOnGoingToBeMeeting();
void commonActionRelayoutOtherWindows();
void commonActionDisplayScreenChangedOnPT();
void commonActionOnControllerDisconnected();
// onInstallAudioDeviceResult: with the daemon's answer to an audio-device installation.
void commonActionOnInstallAudioDeviceResult(int32_t result);
bool commonActionIsCurrentDirectPresentationCodeValid();  // (NO)
std::string commonActionFormattedDirectPresentationCode();
void commonActionNotifyEnteringIdleStatusOutofOperationTime();
void commonActionNotifyLeavingIdleStatusOutofOperationTime();
void commonActionNotifyPTWillAcceptCall();
int32_t commonActionRemoteShareInstructionType();  // getRemoteShareInstructionType (0)
void commonActionMeetingStartedByDirectPresentation();
void commonActionReadyToJoinDirectPresentationMeeting();
void commonActionOnRemoteRequestPresetShareInstructionType(bool supported, int32_t type);
void mirrorMySharingVideo(bool mirror, const std::string& deviceId);

// ---- The host's meeting data (jmpMTData) and the room's compose object (jmpRCPTNotify, jmpRCMTNotify) ----
std::optional<std::string> hostMeetingNumber();
void notifyGoingToBeInMeetingWithType(int32_t kind, bool isStarting);
void notifyPSTNCallOutStatus(int32_t status);

// ---- Engine interfaces and records not declared yet ----
IKitVideoAPI* videoApi();
int32_t setVideoMirrorEffect(IKitVideoAPI* video, int32_t code);  // mirror effect (0, code); not 1 = failed
std::string activeMeetingNumber();                                // call interface ("")
int64_t activeMeetingId();                                        // call interface (0)
std::string activeMeetingPersonalLink();                          // current-meeting object ("")
std::optional<JPPTUtilHelper::WaitingMeeting> waitingMeeting(IKitConfContext* context);
std::optional<JPPTUtilHelper::CalendarMeeting> calendarMeetingToBeStarted();  // room data object
bool isMultiMeetingInProgress();
bool isInSilentMode();
bool canUnmuteMyVideo();  // (YES)
void setMuteConfInitialSelfVideo(bool mute);
bool muteConfInitialSelfVideo();
void setMuteConfInitialSelfAudio(bool mute);
bool muteConfInitialSelfAudio();
void setSilentModeCapability(bool supported);
bool hasTelephoneDetails();  // getTeleConfInfoWithCallinNo:... (NO)
bool isH323Enabled();
std::optional<std::string> h323Password();
bool isTranscoded(const std::string& path, bool* hasAudioFile);
bool hasEnoughPerformanceForDualMonitor();
bool isCurrentPaidUser();
// Creates the "Share Now" item of a local presentation and hands it to the meeting status object.
bool startShareNowMeeting(int32_t minutes, const std::string& password, bool forShareLaptop);

// ---- Distributed notifications (between the room's processes) ----
void postDistributedNotification(const std::string& name);

// ---- Framework queries ----
std::string currentVersion();                                  // Kit::GetCurrentVersion
std::string displayVersion();                                  // Kit::GetDisplayVersion
std::string shareAppUrl();                                     // Kit::JMGetShareAppUrl
bool shareToJoinUrl(int64_t meetingNumber, std::string& out);  // Kit::JMGetShareToJoinUrl
// JMProductBuildMgr isBuildForZeduzad: this system's standard build is the Zeduzad partner edition.
bool isBuildForZeduzad();

}  // namespace room::pending
