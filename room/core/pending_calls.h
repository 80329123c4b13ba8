#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "room/core/util/pt_util_helper.h"

// Calls of the room core into subsystems that are not built yet. Each function names, in its
// comment, the subsystem and the operation it stands for; until that subsystem exists it answers
// the operation's documented default (the answer of a missing object) and does nothing else.
// Building the subsystem means replacing the body, or the call, with the real operation.
namespace room::pending {

// ---- The in-meeting link (subsystems 5 and 6): the host's meeting window behind the shared UI
// bridge. The bridge's host-side slots (jmRCCommonAction, jmpMTData) get their typed interfaces
// with the in-meeting link; until then the room talks to no meeting window. ----

// The common-action object (JMUIInterfaceBridge jmRCCommonAction).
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

// The meeting data (jmpMTData): the current meeting's number (no value without one), id ("" without
// one), and whether it is a normal video meeting, scheduled for laptop sharing or a phone call-out
// meeting (all NO without one).
std::optional<std::string> hostMeetingNumber();
std::string hostMeetingID();
bool hostIsNormalVideoMeeting();
bool hostIsScheduleForLaptopShare();
bool hostIsPSTNCalloutMeeting();

// ---- The controller link (subsystem 6) ----

// The compose object (jmpRCPTNotify and jmpRCMTNotify of the bridge): notifyGoingToBeInMeetingWithType:
// isStarting: and notifyPSTNCallOutStatus:.
void notifyGoingToBeInMeetingWithType(int32_t kind, bool isStarting);
void notifyPSTNCallOutStatus(int32_t status);
// The room data object's calendar meeting about to be started (getCalendarItemToBeStart).
std::optional<JPPTUtilHelper::CalendarMeeting> calendarMeetingToBeStarted();

}  // namespace room::pending
