#pragma once

#include <cstdint>
#include <string>

// The small object through which the touch window starts an instant meeting, starts a scheduled
// meeting and joins a meeting by number or by id. It does no engine work of its own: it forwards to
// the shared room-application and meeting-helper adapters, and remembers the number of the meeting
// being started or joined so that the meeting-connecting view can show it.
class JMRoomPTConfUtilsHelper {
 public:
  JMRoomPTConfUtilsHelper();
  void cleanup();

  bool startInstanceMeeting();
  bool startMeeting(int64_t meetingNumber);
  bool joinMeetingByNumber(int64_t meetingNumber, const std::string& userName);
  bool joinMeetingByNumberMeetingPassword(int64_t meetingNumber, const std::string& userName,
                                          const std::string& meetingPassword);
  bool joinMeetingByDovaID(const std::string& dovaID, const std::string& userName, bool noAudio, bool notTurnOnVideo,
                           const std::string& meetingPassword);
  JMRoomPTConfUtilsHelper* getPTConfUtil() { return this; }
  // The number last started or joined by number; 0 when none.
  int64_t connectingMeetingNumber() const { return _connectingMeetingNumber; }

 private:
  int64_t _connectingMeetingNumber = 0;
};
