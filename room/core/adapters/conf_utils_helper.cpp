/*
 * Starts and joins meetings by forwarding to two shared adapters: the meeting helper starts a
 * meeting by number, and the application helper handles instant meetings and joins. The adapters
 * are fetched on each call and may be null, which yields false. The only state is
 * _connectingMeetingNumber, written before the adapter is called, so it describes the latest
 * attempt by number and not its success.
 */
#include "room/core/adapters/conf_utils_helper.h"

#include "platform/jcommonui/bundle_helper.h"
#include "room/core/adapters/meeting_helper_adapter.h"
#include "room/core/adapters/pt_app_helper_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/log_helper.h"

JMRoomPTConfUtilsHelper::JMRoomPTConfUtilsHelper() { JPLogHelperImp::infoLog("[JMRoomPTConfUtilsHelper init]"); }

void JMRoomPTConfUtilsHelper::cleanup() {
  JPLogHelperImp::infoLog("[JMRoomPTConfUtilsHelper cleanup]");
  _connectingMeetingNumber = 0;
}

bool JMRoomPTConfUtilsHelper::startInstanceMeeting() {
  JPLogHelperImp::infoLog("[JMRoomPTConfUtilsHelper startInstanceMeeting]");
  // An instant meeting has no number known here, so a number left from an earlier call must not
  // stay visible.
  _connectingMeetingNumber = 0;
  JPPTAppHelperAdapter* app = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  if (!app) {
    JPLogHelperImp::infoLog("[JMRoomPTConfUtilsHelper startInstanceMeeting], JPPTAppHelperAdapter is nil");
    return false;
  }
  const std::string invitation = JPBundleHelper::sharedInstance()->localizedString("INVITE_MESSAGE");
  // A group video meeting with nobody invited.
  const int32_t result = app->startGroupVideoCallByJIDs({}, {}, invitation);
  JPLogHelperImp::infoLogWithInt("[JMRoomPTConfUtilsHelper startInstanceMeeting], result:", result);
  // The adapter answers with a code here, not a bool: 0 becomes true and any other value, such as
  // 3, becomes false.
  return result == 0;
}

bool JMRoomPTConfUtilsHelper::startMeeting(int64_t meetingNumber) {
  JPLogHelperImp::infoLogWithLongLong("[JMRoomPTConfUtilsHelper startMeeting], meetingNumber = ", meetingNumber);
  // Stored before the helper is checked, so the number stays set even when this returns false.
  _connectingMeetingNumber = meetingNumber;
  JPMeetingHelperAdapter* meetings = JPPTAppInterfaceAdapter::sharedMeetingHelperInstance();
  return meetings && meetings->startMeeting(meetingNumber);
}

bool JMRoomPTConfUtilsHelper::joinMeetingByNumber(int64_t meetingNumber, const std::string& userName) {
  return joinMeetingByNumberMeetingPassword(meetingNumber, userName, "");
}

bool JMRoomPTConfUtilsHelper::joinMeetingByNumberMeetingPassword(int64_t meetingNumber, const std::string& userName,
                                                                 const std::string& meetingPassword) {
  JPLogHelperImp::infoLogWithLongLong("[JMRoomPTConfUtilsHelper joinMeetingByNumber], meetingNumber = ", meetingNumber);
  JPLogHelperImp::infoLogWithString("[JMRoomPTConfUtilsHelper joinMeetingByNumber], userName = ", userName);
  // This test comes before the assignment, so a rejected 0 keeps the earlier number: after joining
  // 123, a call with 0 returns false and connectingMeetingNumber still gives 123.
  if (meetingNumber == 0) return false;
  _connectingMeetingNumber = meetingNumber;
  JPPTAppHelperAdapter* app = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  if (!app) {
    JPLogHelperImp::infoLog("[JMRoomPTConfUtilsHelper onStartConfButtonClicked], JPPTAppHelperAdapter is nil");
    return false;
  }
  return app->joinMeetingByNumber(meetingNumber, userName, meetingPassword);
}

// Leaves _connectingMeetingNumber as it was, since an id carries no number to remember.
bool JMRoomPTConfUtilsHelper::joinMeetingByDovaID(const std::string& dovaID, const std::string& userName, bool noAudio,
                                                  bool notTurnOnVideo, const std::string& meetingPassword) {
  JPLogHelperImp::infoLogWithString(
      "-[JMRoomPTConfUtilsHelper joinMeetingByDovaID:userName:noAudio:notTurnOnVideo:meetingPassword:], dovaID=",
      dovaID);
  JPPTAppHelperAdapter* app = JPPTAppInterfaceAdapter::sharedPTAppHelperInstance();
  if (!app) return false;
  return app->joinMeetingByDovaID(dovaID, userName, noAudio, notTurnOnVideo, meetingPassword);
}
