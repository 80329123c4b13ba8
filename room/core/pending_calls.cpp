/*
 * Empty bodies and fixed answers for calls the room core makes towards a meeting: actions return
 * at once without logging, and queries give false, 0, an empty string or no value, so callers take
 * the path for having no meeting.
 */
#include "room/core/pending_calls.h"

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

// No value and an empty string are different answers: a caller must test this optional before
// reading it, while the string from hostMeetingID can be used directly.
std::optional<std::string> hostMeetingNumber() { return std::nullopt; }
std::string hostMeetingID() { return {}; }
bool hostIsNormalVideoMeeting() { return false; }
bool hostIsScheduleForLaptopShare() { return false; }
bool hostIsPSTNCalloutMeeting() { return false; }

void notifyGoingToBeInMeetingWithType(int32_t, bool) {}
void notifyPSTNCallOutStatus(int32_t) {}
std::optional<JPPTUtilHelper::CalendarMeeting> calendarMeetingToBeStarted() { return std::nullopt; }

}  // namespace room::pending
