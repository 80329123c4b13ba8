#pragma once

// What the conference tells the room's shell when it leaves ("Noti_ConfLeavingReasonForPT"): a bit
// set under kConfLeaveReasonKey. The host's conference window sets them; the shell tests them in
// the order below, first match wins.

#include <cstdint>

namespace room {

inline constexpr const char* kConfLeaveReasonKey = "keyVoduzoMeetingLeaveReason";

inline constexpr int64_t kConfLeaveQuit = 0x01;            // the host application is quitting
inline constexpr int64_t kConfLeaveUpdateStatus = 0x02;    // the meeting ended as usual
inline constexpr int64_t kConfLeaveEndedByHost = 0x04;     // the host ended it for everyone
inline constexpr int64_t kConfLeaveExpelled = 0x08;        // the host removed the room
inline constexpr int64_t kConfLeaveNoHost = 0x10;          // the host never came
inline constexpr int64_t kConfLeaveFreeMeetingEnd = 0x20;  // a time-limited meeting ran out
inline constexpr int64_t kConfLeaveAnotherMeeting = 0x40;  // left to start another meeting
inline constexpr int64_t kConfLeaveNoAttendee = 0x80;      // nobody else was left

}  // namespace room
