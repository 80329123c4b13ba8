/*
 * Translates the engine's meeting events into app notifications, one case per event number.
 * Scheduling results are reduced to a result code and a meeting number while the engine's item is
 * at hand, then queued for delivery after the callback. Calendar insertions, updates and deletions
 * are posted at once instead, so an adapter made from the engine's calendar record does not wait
 * in the queue. Events without a case are logged and dropped.
 */
#include "room/core/wrappers/schedule_event_wrapper.h"

#include "engine/api/engine_records.h"
#include "platform/commonkit/logging.h"
#include "room/core/adapters/meeting_item_adapter.h"
#include "room/core/adapters/objects/google_calendar_item_adapter.h"
#include "room/core/wrappers/pt_sink_event_handler.h"
#include "room/notifications/room_app_notifications.h"

namespace {

// The adapter is a temporary that lasts for this one read; just the number leaves the function.
int64_t meetingNumberOf(IMXMeetingItem* item) { return JPMeetingItemAdapter(item).getMeetingNumber(); }

void logHandler(const char* name, int32_t result) {
  LOG_INFO_LINE << "JPPTSinkScheduleEventWrapper::" << name << ", result = " << result;
}

// Despite the key's name, the item entry holds the 64-bit meeting number and not an item. Result 0
// with meeting 123456789 gives those two numbers, which stay valid however long the notification
// is queued.
platform::Dictionary resultAndNumber(int32_t result, int64_t meetingNumber) {
  return {{kParam_PT_Scheduler_Result, platform::Value(result)},
          {kParam_PT_Scheduler_MeetingItem, platform::Value(meetingNumber)}};
}

// Events 2, 9 and 10 carry a code and an item that counts only when the code is 0.
int64_t numberOfCodedItem(void* content) {
  const auto* coded = static_cast<const PTMeetingItemContent_s*>(content);
  // The tests run from left to right, so the item is touched only after content and code have
  // passed. A null content or a code of 3, say, gives meeting number 0, which observers have to
  // take as "no item".
  return coded && coded->code == 0 ? meetingNumberOf(coded->item) : 0;
}

// The item entry is missing when the engine sends no record, so observers should look at the
// result first.
platform::Dictionary calendarResult(int32_t result, void* content) {
  platform::Dictionary info{{kParam_Google_Calendar_Event_result, platform::Value(result)}};
  if (content) {
    info[kParam_Google_Calendar_Event_Item] = platform::Value::object(
        JMGoogleCalendarItemAdapter::initWithCalendarItem(static_cast<const GOOGCalendarEvent_s*>(content)));
  }
  return info;
}

}  // namespace

void JPPTSinkScheduleEventWrapper::DispatchScheduleEvent(PT_MEETING_EVENT event, int32_t result, void* content) {
  LOG_INFO_LINE << "JPPTSinkScheduleEventWrapper::DispatchScheduleEvent, ptEvent = " << event;
  switch (event) {
    case 1: {
      logHandler("sinkEventScheduleMeeting", result);
      // Both the meeting number and the request id come out of this record; without it nothing is
      // posted, and the log line above is the one trace of the event.
      if (!content) break;
      const auto* scheduled = static_cast<const PTScheduleMeetingContent_s*>(content);
      platform::Dictionary info = resultAndNumber(result, meetingNumberOf(scheduled->item));
      info[kParam_PT_Scheduler_Request_Id] = scheduled->requestId;
      JPPTSinkEventHandler::asynNotifyDict(kNoti_PT_Schedule_Meeting, info);
      break;
    }
    case 2:
      logHandler("sinkEventUpdateMeeting", result);
      JPPTSinkEventHandler::asynNotifyDict(kNoti_PT_Update_Meeting,
                                           resultAndNumber(result, numberOfCodedItem(content)));
      break;
    case 3:
      logHandler("sinkEventDeleteMeeting", result);
      // Here content is the meeting item itself, with no code around it as in events 2, 9 and 10.
      JPPTSinkEventHandler::asynNotifyDict(
          kNoti_PT_Delete_Meeting, resultAndNumber(result, meetingNumberOf(static_cast<IMXMeetingItem*>(content))));
      break;
    case 4:
      logHandler("sinkEventListMeeting", result);
      JPPTSinkEventHandler::asynNotifyObject(kNoti_PT_List_Meeting, platform::Value(result));
      break;
    case 5:
      logHandler("sinkEventListHistory", result);
      // The result goes to the log alone: a null value leaves the notification without user info,
      // unlike the meeting list above, which sends its result.
      JPPTSinkEventHandler::asynNotifyObject(kNoti_PT_List_History, platform::Value());
      break;
    case 8:
      LOG_INFO_LINE << "JPPTSinkScheduleEventWrapper::sinkEventRoomCallStatus, status:" << result;
      JPPTSinkEventHandler::asynNotifyObject(kNoti_H323CalloutStatusChanged, platform::Value(result));
      break;
    case 9:
      logHandler("sinkEventPersonalMeetingInfoUpdated", result);
      JPPTSinkEventHandler::asynNotifyDict(kNoti_PT_Personal_Meeting_Info_Updated,
                                           resultAndNumber(result, numberOfCodedItem(content)));
      break;
    case 10:
      logHandler("sinkEventPersonalMeetingIDUpdated", result);
      JPPTSinkEventHandler::asynNotifyDict(kNoti_PT_Personal_Meeting_ID_Updated,
                                           resultAndNumber(result, numberOfCodedItem(content)));
      break;
    case 11:
      logHandler("sinkEventListGoogleCalendar", result);
      JPPTSinkEventHandler::asynNotifyObject(kNoti_List_Google_Calendar, platform::Value(result));
      break;
    case 12:
      logHandler("sinkEventInsertGoogleCalendarEvent", result);
      // Must stay a direct post: the adapter is made from the engine's record, and a queue would
      // deliver it after the callback has ended.
      JPPTSinkEventHandler::notifyInfo(kNoti_Insert_Google_Calendar_Event, calendarResult(result, content));
      break;
    case 13:
      logHandler("sinkEventUpdateGoogleCalendarEvent", result);
      JPPTSinkEventHandler::notifyInfo(kNoti_Update_Google_Calendar_Event, calendarResult(result, content));
      break;
    case 14:
      logHandler("sinkEventDeleteGoogleCalendarEvent", result);
      JPPTSinkEventHandler::notifyInfo(kNoti_Delete_Google_Calendar_Event,
                                       {{kParam_Google_Calendar_Event_result, platform::Value(result)}});
      break;
    case 22: {
      logHandler("sinkEventH323CalloutUserInfo", result);
      // Both entries are read from the record, so an event without one is dropped.
      if (!content) break;
      const auto* user = static_cast<const PTH323CalloutUserInfo_s*>(content);
      JPPTSinkEventHandler::asynNotifyDict(kNoti_H323CalloutUserInfo,
                                           {{kParam_H323CalloutUserInfo_UserID, platform::Value(user->userId)},
                                            {kParam_H323CalloutUserInfo_UserName, user->userName}});
      break;
    }
    default:
      break;
  }
}
