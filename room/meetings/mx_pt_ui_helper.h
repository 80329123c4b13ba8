#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/dictionary.h"

namespace room {
class JRConferenceEventsHost;
}

// The loader's UI support object: turns the engine's conference failure and end events into texts
// for the touch screen and the controllers, reports a room that must be updated before it can join,
// and binds or releases the engine's conference API as the conference object comes and goes.
//
// It observes, from construction to cleanup():
//   kNoti_ConferenceObjectDidCreate / kNoti_ConferenceObjectWillDestroy: bind / release the conference
//     API of the engine sink singleton;
//   kNoti_Conf_Fail: {kNoti_Conf_Param: failure code, kNoti_Conf_ErrorNumber: the engine's detailed
//     error number, kParam_MaxParticipantCount: optional}; the touch window's warning view shows it,
//     the controllers receive its text (room-level event 8) and a meeting-dropped usage event is logged;
//   kNoti_Conf_End: {kNoti_Conf_Param: end reason}; the controllers receive the reason and its text
//     (room-level event 9) and a meeting-dropped usage event carries the text;
//   kNoti_PT_Need_Force_Update_JR: 1 s later the controllers hear that the room must be updated,
//     unless a failure with code 10 (which says the same) arrives first.
// A failure or end without its required entries is ignored. Texts come from the localised strings;
// a text filled with a number is a template whose first placeholder is replaced, never a format.
// Main thread only.
class JPMXPTUIHelper {
 public:
  explicit JPMXPTUIHelper(room::JRConferenceEventsHost& host);
  ~JPMXPTUIHelper();
  JPMXPTUIHelper(const JPMXPTUIHelper&) = delete;
  JPMXPTUIHelper& operator=(const JPMXPTUIHelper&) = delete;

  // Sends the failure's text to the controllers.
  void showWithErrorCode(int32_t errorCode, int32_t maxParticipantCount, int32_t errorNumber);
  // Sends the text to every verified controller as meeting error information (code 0).
  void showMeetingErrorViewWithString(const std::string& text);
  void onForceUpdateJRNotificationAction();
  void cleanup();

  // The controllers' text of a conference failure: digitalSignageOnly decides code 29.
  static std::string failureText(int32_t errorCode, int32_t maxParticipantCount, int32_t errorNumber,
                                 bool digitalSignageOnly);
  // The text of an end reason 1 to 4; none for any other reason.
  static std::optional<std::string> endText(int32_t reason);

 private:
  void onConferenceObjectDidCreate();
  void onConferenceObjectWillDestroy();
  void confFailedNotification(const platform::Dictionary& info);
  void confEndedNotification(const platform::Dictionary& info);
  void onForceUpdateJRNotification();

  room::JRConferenceEventsHost& host_;
};
