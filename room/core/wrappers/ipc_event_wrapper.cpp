/*
 * Translates the engine's IPC events into app notifications by event number. Invitations and call
 * ends are queued, so their observers run after the engine's callback has returned; the other
 * handled events are posted at once, inside it. Depending on the event, the payload comes from
 * result, from the record behind content, or is left out.
 */
#include "room/core/wrappers/ipc_event_wrapper.h"

#include "engine/api/engine_records.h"
#include "platform/commonkit/logging.h"
#include "room/core/adapters/meeting_item_adapter.h"
#include "room/core/wrappers/pt_sink_event_handler.h"
#include "room/notifications/room_app_notifications.h"

void JPPTSinkIPCEventWrapper::DispatchIPCEvent(PT_IPC_EVENT event, int32_t result, void* content) {
  switch (event) {
    case 0: {
      if (!content) break;
      const auto* invite = static_cast<const PTInviteBuddyContent_s*>(content);
      LOG_INFO_LINE << "JPPTSinkIPCEventWrapper::OnEventInviteBuddy";
      LOG_INFO_LINE << "hConfHWND = " << result << " meetingId = " << invite->meetingId
                    << " meetingNum = " << invite->meetingNumber;
      // The window handle arrives in the signed result and is sent unsigned, so -1 would travel as
      // 4294967295.
      platform::Dictionary info{{kParam_InviteBuddyWindowID, platform::Value(static_cast<uint32_t>(result))},
                                {kParam_InviteBuddyMeetingNumber, platform::Value(invite->meetingNumber)}};
      // An empty meeting id is left out, so observers must expect the key to be absent.
      if (!invite->meetingId.empty()) info[kParam_InviteBuddyMeetingID] = invite->meetingId;
      JPPTSinkEventHandler::asynNotifyDict(kNoti_InviteBuddyFromConference, info);
      break;
    }
    // Both events mean the same to observers and carry a fixed 0.
    case 2:
    case 4:
      JPPTSinkEventHandler::asynNotify(kNoti_IPC_CallEnded, 0, 0);
      break;
    case 7:
      // Posted at once because the adapter borrows the engine's item, which a queued notification
      // could outlive.
      JPPTSinkEventHandler::notifyObject(
          kNoti_IPC_Web_Join,
          platform::Value::object(JPMeetingItemAdapter::initWithMeetingItem(static_cast<IMXMeetingItem*>(content))));
      break;
    case 12:
      JPPTSinkEventHandler::notifyObject(kNoti_IPC_Web_Start_No_Login, platform::Value());
      break;
    case 14:
    case 17:
      JPPTSinkEventHandler::notifyObject(kNoti_IPC_Event_WebstartNeedForceUpdate, platform::Value());
      break;
    case 18:
      JPPTSinkEventHandler::notifyObject(kNoti_IPC_ClaimHost, platform::Value(result));
      break;
    case 22:
      JPPTSinkEventHandler::notifyObject(kNoti_CalloutStatusChanged, platform::Value(result));
      break;
    default:
      break;
  }
}
