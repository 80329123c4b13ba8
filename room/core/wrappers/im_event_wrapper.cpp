/*
 * Receives the engine's messaging events through one entry point, DispatchIMEvent, and posts those
 * it handles as app notifications through JPPTSinkEventHandler. The event number alone decides how
 * content is read: as a buddy, message, invitation, subscription or typing record, as a number
 * held in the pointer's own bits, or not at all. Records are wrapped in adapters and posted before
 * the call returns, which is as long as a borrowed engine pointer may be used. No state is kept
 * between events.
 */
#include "room/core/wrappers/im_event_wrapper.h"

#include <cstdint>
#include <memory>

#include "engine/api/contacts_api.h"
#include "engine/api/engine_records.h"
#include "platform/commonkit/logging.h"
#include "room/core/adapters/buddy_item_adapter.h"
#include "room/core/adapters/im_subscription_adapter.h"
#include "room/core/adapters/invitation_item_adapter.h"
#include "room/core/adapters/objects/im_message_adapter.h"
#include "room/core/wrappers/pt_sink_event_handler.h"
#include "room/notifications/room_app_notifications.h"

namespace {

// The cast is unchecked, so call this just for events whose content is a buddy item. The result
// borrows that item and must be posted at once, not queued.
platform::Value buddyOver(void* content) {
  return platform::Value::object(JPPTBuddyItemAdapter::initWithBuddyItem(static_cast<IMVXBuddyItem*>(content)));
}

// Numbers travel in the pointer's bits; only the low 32 bits count.
int32_t low32(void* content) { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(content)); }

}  // namespace

// The engine's result is left unnamed because no case reads it. Numbers without a case, such as 6
// or 14 to 17, reach default and post nothing.
void JPPTSinkIMEventWrapper::DispatchIMEvent(PT_IM_EVENT event, int32_t, void* content) {
  switch (event) {
    case 0:
      LOG_INFO_LINE << "JPPTSinkIMEventWrapper::onIMPresenceChanged(), content = " << content;
      if (content) JPPTSinkEventHandler::notifyObject(kNoti_Buddy_Presence, buddyOver(content));
      break;
    case 1:
      JPPTSinkEventHandler::notifyObject(kNoti_Buddy_Add, buddyOver(content));
      break;
    case 2:
      JPPTSinkEventHandler::notifyObject(kNoti_Buddy_Remove, buddyOver(content));
      break;
    case 3:
      LOG_INFO_LINE << "JPPTSinkIMEventWrapper::DispatchIMEvent(), PT_IM_ON_FRIENDLY_NAME_CHANGE";
      JPPTSinkEventHandler::notifyObject(kNoti_Buddy_Name, buddyOver(content));
      break;
    case 4:
      // Through notifyObjectLparam the adapter travels under "wparam", so parseNotify, which reads
      // "param", does not find it. Events 7 and 21 are posted the same way.
      JPPTSinkEventHandler::notifyObjectLparam(
          kNoti_IM_Received,
          platform::Value::object(std::make_shared<JPIMMessageAdapter>(static_cast<IMXIMMessage*>(content))), 0);
      break;
    case 5: {
      // Sender and state are read out of the record here, so without a record there is nothing to
      // post.
      if (!content) break;
      const auto* state = static_cast<const PTIMInputState_s*>(content);
      JPPTSinkEventHandler::notifyInfo(kNoti_IM_InputStateChange,
                                       platform::Dictionary{{kParam_IM_InputStateChange_Sender, state->sender},
                                                            {kParam_IM_InputStateChange_State, state->state}});
      break;
    }
    case 7:
      JPPTSinkEventHandler::notifyObjectLparam(kNoti_Buddy_Pic, buddyOver(content), 0);
      break;
    case 8:
      JPPTSinkEventHandler::notify(kNoti_Buddy_Sort, 0, 0);
      break;
    case 9:
      JPPTSinkEventHandler::notifyObject(
          kNoti_IMCmd_Invitation, platform::Value::object(JPInvitationItemAdapter::initWithInvitationItem(content)));
      break;
    case 10:
      // Here content is a number, not an address, and must not be dereferenced: a pointer value of
      // 0x2 is posted as {"wparam": 2}, null as 0.
      JPPTSinkEventHandler::notify(kNoti_IMCmd_Accept, low32(content), 0);
      break;
    case 11:
      JPPTSinkEventHandler::notify(kNoti_IMCmd_Decline, low32(content), 0);
      break;
    case 12:
      JPPTSinkEventHandler::notify(kNoti_IMCmd_Hangup, low32(content), 0);
      break;
    case 13:
      JPPTSinkEventHandler::notify(kNoti_ShareCall_Invitation, low32(content), 0);
      break;
    case 18:
      JPPTSinkEventHandler::notify(kNoti_IMLogin_Connecting, low32(content), 0);
      break;
    case 19:
      JPPTSinkEventHandler::notify(kNoti_IMLogin_Authenticating, low32(content), 0);
      break;
    case 20:
      JPPTSinkEventHandler::notify(kNoti_IMLogin_Negotiating, low32(content), 0);
      break;
    case 21:
      JPPTSinkEventHandler::notifyObjectLparam(kNoti_IM_SubscriptionRequst,
                                               platform::Value::object(JPIMSubscriptionAdapter::initWithIMSubscription(
                                                   static_cast<IMXIMSubscription*>(content))),
                                               0);
      break;
    case 22:
      LOG_INFO_LINE << "JPPTSinkIMEventWrapper::DispatchIMEvent(), PT_IM_ON_BUDDY_UPDATED";
      JPPTSinkEventHandler::notifyObject(kNoti_Buddy_Update, buddyOver(content));
      break;
    case 23:
      // A null value makes a notification without user info; it tells observers that something
      // changed, not what.
      JPPTSinkEventHandler::notifyObject(kNoti_IM_SubscriptionUpdate, platform::Value());
      break;
    default:
      break;
  }
}
