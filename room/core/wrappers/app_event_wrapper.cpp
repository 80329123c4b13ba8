/*
 * Translates the engine's numeric application events into app notifications by means of a table.
 * DispatchPTAppEvent handles event 0 itself, filters event 62, looks up the row for the rest,
 * writes the row's log line and hands over to post. The row tells post which notification to send,
 * whether at once or queued, and how the result is packed. A call status event with result 0 also
 * closes the room's waiting windows, after its notification has been posted. A new event that
 * needs one notification takes only a new row.
 */
#include "room/core/wrappers/app_event_wrapper.h"

#include <iterator>

#include "platform/commonkit/logging.h"
#include "room/core/pt_app_sink_wrapper_host.h"
#include "room/core/wrappers/pt_sink_event_handler.h"
#include "room/notifications/room_app_notifications.h"

namespace {

// Chooses in post between the handler's notify functions and their asynNotify counterparts.
enum class Posting { AtOnce, Queued };
// Decides the handler call as well as the content: the two WParam kinds use notify or asynNotify
// with numbers, the others notifyObject or asynNotifyObject with a Value.
enum class Payload {
  WParamResult,      // {"wparam": r}
  WParamZero,        // {"wparam": 0}
  ParamResult,       // {"param": r}
  ParamLowByteFlag,  // {"param": YES when r's low byte is not 0}
  None,              // no user info
};

// Rows that end after the payload get the defaults: no log line and no result in it.
struct Row {
  PT_EVENT code;
  // The address of the name constant, not its value, so building the table does not depend on the
  // constant being initialised first. post reads the name through it when an event arrives.
  const char* const* name;
  Posting posting;
  Payload payload;
  const char* log = nullptr;  // written before posting
  bool logResult = false;     // the result follows the log text
};

// Codes without a row are ignored.
const Row kRows[] = {
    {1, &kNoti_LogOut, Posting::AtOnce, Payload::WParamResult,
     "JPPTSinkAppEventWrapper::SinkLogout(), result = ", true},
    {6, &kNoti_Login_FB_AuthPage_Ready, Posting::AtOnce, Payload::WParamZero},
    {7, &kNoti_Login_FB_Login_Finished, Posting::AtOnce, Payload::WParamResult,
     "JPPTSinkAppEventWrapper::DispatchPTAppEvent() PT_EVENT_ON_FACEBOOK_AUTH"},
    {8, &kNoti_Login_IM, Posting::AtOnce, Payload::ParamResult},
    {9, &kNoti_MyInfoReady, Posting::AtOnce, Payload::WParamResult},
    {10, &kNoti_FB_RosterReady, Posting::AtOnce, Payload::WParamResult},
    {11, &kNoti_MX_Register, Posting::AtOnce, Payload::WParamResult},
    {12, &kNoti_MyPicReady, Posting::AtOnce, Payload::WParamZero,
     "JPPTSinkAppEventWrapper::DispatchPTAppEvent() PT_EVENT_ON_MYPICTURE_READY"},
    {14, &kNoti_FB_IM_LogOut, Posting::AtOnce, Payload::WParamResult},
    {15, &kNoti_Login_FBPage_Ready, Posting::AtOnce, Payload::WParamZero},
    {16, &kNoti_Login_FB_Cancel, Posting::AtOnce, Payload::WParamZero},
    {17, &kNoti_Setting_Changed, Posting::Queued, Payload::None},
    {21, &kNoti_FB_IM_Reconnecting, Posting::AtOnce, Payload::WParamZero},
    {22, &kNoti_IPC_CallStatusChange, Posting::Queued, Payload::ParamResult,
     "JPPTSinkAppEventWrapper::DispatchPTAppEvent(), PT_EVENT_ON_CALLSTATUSCHANGE, result=", true},
    {23, &kNoti_IPC_CallPListChange, Posting::Queued, Payload::None,
     "JPPTSinkAppEventWrapper::DispatchPTAppEvent(), PT_EVENT_ON_CALLPLISTCHANGE"},
    {24, &kNoti_Webinar_Role_Changed, Posting::Queued, Payload::ParamResult,
     "JPPTSinkAppEventWrapper::DispatchPTAppEvent(), PT_EVENT_ON_WEBINAR_ROLE_CHANGE, result:", true},
    {25, &kNoti_PT_NewVersionReady, Posting::Queued, Payload::ParamLowByteFlag,
     "JPPTSinkAppEventWrapper::DispatchPTAppEvent(), PT_EVENT_ON_NEWVERSIONREADY"},
    {26, &kNoti_PT_AutoUpdate_CheckFailed, Posting::Queued, Payload::ParamLowByteFlag},
    {27, &kNoti_PT_Download_Progress_Updated, Posting::Queued, Payload::ParamLowByteFlag},
    {28, &kNoti_PT_No_NewVersion, Posting::Queued, Payload::ParamLowByteFlag},
    {29, &kNoti_PT_OnSendFeedback, Posting::Queued, Payload::ParamResult},
    {37, &kNoti_PT_OnGoogleWebAccessFail, Posting::Queued, Payload::ParamResult},
    {38, &kNoti_PT_BringMainFrameFront, Posting::Queued, Payload::None},
    {39, &kNoti_PT_Logout_With_Browser, Posting::AtOnce, Payload::ParamResult},
    {50, &kNoti_My_Account_Updated, Posting::Queued, Payload::None},
    {62, &kNoti_Calendar_Account_Switch, Posting::Queued, Payload::None},
    {68, &kNoti_Web_Privacy_Result, Posting::AtOnce, Payload::ParamResult},
    {73, &kNoti_PT_DigitalSignage_Jak_Changed, Posting::Queued, Payload::None},
    {74, &kNoti_PT_Need_Force_Update_JR, Posting::AtOnce, Payload::None},
    {75, &kNoti_Zeduzad_APIServer_Failure, Posting::AtOnce, Payload::WParamZero},
    {76, &kNoti_Zeduzad_CountryInfo_Ready, Posting::AtOnce, Payload::WParamZero},
};

void post(const Row& row, int32_t result) {
  const char* name = *row.name;
  const bool now = row.posting == Posting::AtOnce;
  switch (row.payload) {
    case Payload::WParamResult:
    case Payload::WParamZero: {
      // WParamZero withholds the engine's result from listeners, which see 0 whatever it was.
      const int32_t w = row.payload == Payload::WParamResult ? result : 0;
      now ? JPPTSinkEventHandler::notify(name, w, 0) : JPPTSinkEventHandler::asynNotify(name, w, 0);
      break;
    }
    case Payload::ParamResult:
    case Payload::ParamLowByteFlag:
    case Payload::None: {
      // Stays empty for None, which is how a notification without user info is sent.
      platform::Value object;
      if (row.payload == Payload::ParamResult) object = platform::Value(result);
      // Only the lowest eight bits count: 1 and 257 give true, while 256 gives false although it
      // is not 0.
      if (row.payload == Payload::ParamLowByteFlag) object = platform::Value((result & 0xFF) != 0);
      now ? JPPTSinkEventHandler::notifyObject(name, object) : JPPTSinkEventHandler::asynNotifyObject(name, object);
      break;
    }
  }
}

}  // namespace

void JPPTSinkAppEventWrapper::DispatchPTAppEvent(PT_EVENT event, int32_t result, JPPTAppSinkWrapperHost* room) {
  // This event sends two notifications, which one row cannot express, so it is finished before the
  // table is consulted.
  if (event == 0) {
    // Signed in: the room and a pending start from the web both hear it.
    JPPTSinkEventHandler::notify(kNoti_Login_MX, result, 0);
    JPPTSinkEventHandler::notifyObject(kNoti_IPC_Web_Start_LaunchCall, platform::Value());
    return;
  }
  // The calendar account changed only when the engine says so with 1.
  if (event == 62 && result != 1) return;

  const Row* row = nullptr;
  // The scan does not stop at a match, so if a code were entered twice the later row would win.
  // The codes are unique now and should stay so.
  for (const auto& candidate : kRows) {
    if (candidate.code == event) row = &candidate;
  }
  if (!row) return;
  // Logging first puts this line ahead of anything that listeners called at once may log.
  if (row->log) {
    if (row->logResult) {
      LOG_INFO_LINE << row->log << result;
    } else {
      LOG_INFO_LINE << row->log;
    }
  }
  post(*row, result);
  // The row for 22 is a queued one, so code behind closeWaitingPromoteWindow should not count on
  // listeners having heard of the change. Without a room the notification still goes out.
  if (event == 22 && result == 0) {
    // Back to idle: the webinar role-change spinners have nothing left to wait for.
    if (room) room->closeWaitingPromoteWindow();
  }
}
