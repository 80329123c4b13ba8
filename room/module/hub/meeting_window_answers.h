#pragma once

// The answers of the host's meeting window that several of the hub's host implementations give,
// read from the shared bridge at the moment of asking; an empty slot answers as a room without the
// window (no meeting, no share instructions, no screen-share client).

#include <cstdint>
#include <optional>
#include <string>

#include "room/controller/meeting_window_bridge.h"

namespace room::hub {

inline bool meetingIsNormalVideo() {
  JMPMTDataProtocol* data = JRMeetingWindowBridge::meetingData();
  return data && data->isNormalVideoMeeting();
}

inline bool meetingIsScheduledForLaptopShare() {
  JMPMTDataProtocol* data = JRMeetingWindowBridge::meetingData();
  return data && data->isScheduleForLaptopShare();
}

inline bool meetingIsPSTNCallout() {
  JMPMTDataProtocol* data = JRMeetingWindowBridge::meetingData();
  return data && data->isPSTNCalloutMeeting();
}

inline int32_t windowShareInstructionType() {
  JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction();
  return common ? common->getRemoteShareInstructionType() : 0;
}

inline bool windowHasScreenShareClient() {
  JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction();
  return common && common->isAirPlayClientConnected();
}

inline bool windowShowsImportantRoomUI() {
  JMRCCommonActionProtocol* common = JRMeetingWindowBridge::commonAction();
  return common && common->isShowingImportantRoomUI();
}

}  // namespace room::hub
