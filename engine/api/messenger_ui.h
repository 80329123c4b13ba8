#pragma once

// The messenger's one UI sink (IDovaMessenger::SetUISink): what happens on the instant-messaging
// connection, in the contact list, the directory search, subscriptions, chats and calls. Every
// callback has an empty default; the messenger calls them on the main thread, from inside the
// engine's idle processing. Callbacks the room neither acts on nor logs are left out.
//
// Arguments belong to the messenger and live for the call only: a sink copies what it keeps.

#include <cstdint>
#include <set>
#include <vector>

#include "engine/api/engine_records.h"
#include "platform/commonkit/cstring.h"

namespace mvx_xmpp {
// The outcome of a connection attempt: 0 connected, anything else the reason it failed.
using XmppConnectionError = int32_t;
}  // namespace mvx_xmpp

namespace ns_dova_messager {

// Why temporary presence subscriptions end: 1 they may resume, 2 they are suspended, 6 the server
// refused them; other values: the listed subscriptions are about to expire.
using TPV2PresenceExpireType = int32_t;

// A contact answered or withdrew a call (action type 54: the caller cancelled).
struct DovaIMCallActionInfo_s {
  Kit::CString senderJid;
  Kit::CString senderName;
  int32_t actionType = 0;
  int64_t meetingNumber = 0;
};

class IDovaMessengerUI {
 public:
  virtual ~IDovaMessengerUI() = default;

  // --- The connection and the room's own presence ---
  virtual void DataReady() {}
  virtual void On_BeginConnect() {}
  virtual void On_ConnectReturn(mvx_xmpp::XmppConnectionError /*error*/) {}
  virtual void On_MyPresenceChanged(int32_t /*presence*/, int32_t /*presenceStatus*/) {}

  // --- The contact list and presence ---
  virtual void Indicate_BuddyListUpdated() {}
  virtual void Indicate_BuddyInfoUpdatedWithJID(const Kit::CString& /*jid*/) {}
  virtual void Indicate_OnlineBuddies(const std::vector<Kit::CString>& /*jids*/) {}
  virtual void Indicate_BuddyGroupsRemoved(const std::vector<Kit::CString>& /*groupIds*/) {}
  virtual void Indicate_BuddyPresenceChanged(const Kit::CString& /*jid*/) {}
  virtual void Indicate_BuddyGroupAdded(const Kit::CString& /*groupId*/) {}
  virtual void Indicate_BuddyGroupInfoUpdated(const Kit::CString& /*groupId*/) {}
  virtual void Indicate_BuddyGroupMembersAdded(const Kit::CString& /*groupId*/,
                                               const std::vector<Kit::CString>& /*jids*/) {}
  virtual void Indicate_BuddyGroupMembersRemoved(const Kit::CString& /*groupId*/,
                                                 const std::vector<Kit::CString>& /*jids*/) {}
  virtual void Indicate_BuddyGroupMembersChanged(const std::vector<Kit::CString>& /*changes*/, int32_t /*count*/) {}
  virtual void Indicate_BuddyAdded(const Kit::CString& /*jid*/, const std::set<Kit::CString>& /*groups*/) {}
  virtual void Indicate_GetContactsPresence(const std::vector<Kit::CString>& /*jids*/,
                                            const std::vector<Kit::CString>& /*moreJids*/) {}
  virtual void Indicate_TPV2_WillExpirePresence(const std::vector<Kit::CString>& /*jids*/,
                                                TPV2PresenceExpireType /*type*/) {}
  virtual void Indicate_VCardInfoReady(const Kit::CString& /*jid*/) {}

  // --- Contacts and subscriptions ---
  virtual void On_AddLocalPendingBuddy(const Kit::CString& /*jid*/, int32_t /*result*/, const Kit::CString& /*text*/) {}
  virtual void On_RemoveBuddy(const Kit::CString& /*jid*/, int32_t /*result*/) {}
  virtual void On_SearchBuddy(const Kit::CString& /*text*/, int32_t /*result*/) {}
  virtual void On_SearchBuddyByKey(const Kit::CString& /*key*/, int32_t /*result*/) {}
  virtual void On_SearchBuddyPicDownloaded(const Kit::CString& /*jid*/) {}
  virtual void Notify_SubscribeRequest(const Kit::CString& /*jid*/, const Kit::CString& /*message*/) {}
  virtual void Notify_SubscriptionAccepted(const Kit::CString& /*jid*/) {}
  virtual void Notify_SubscriptionDenied(const Kit::CString& /*jid*/) {}
  virtual void Notify_UnsubscribeRequest(const Kit::CString& /*jid*/, const Kit::CString& /*text*/) {}
  virtual void Notify_SubscribeRequestUpdated(const Kit::CString& /*jid*/) {}
  virtual void NotifyBuddyJIDUpgrade(const Kit::CString& /*oldJid*/, const Kit::CString& /*newJid*/,
                                     const Kit::CString& /*text*/) {}

  // --- Group chats and chat sessions ---
  virtual void On_DeleteGroup(int32_t /*result*/, const Kit::CString& /*owner*/, const Kit::CString& /*groupId*/,
                              Kit::Time /*time*/) {}
  virtual void Notify_MUCGroupInfoUpdated(const Kit::CString& /*groupId*/) {}
  virtual void Notify_ChatSessionListUpdate() {}
  virtual void Notify_ChatSessionUpdate(const Kit::CString& /*sessionId*/) {}
  virtual void Notify_JIDUpdated() {}
  virtual void Confirm_MessageSent(const Kit::CString& /*sessionId*/, const Kit::CString& /*messageId*/,
                                   int32_t /*result*/) {}
  virtual void Confirm_FileDownloaded(const Kit::CString& /*sessionId*/, const Kit::CString& /*messageId*/,
                                      int32_t /*result*/) {}
  virtual void Confirm_PreviewPicFileDownloaded(const Kit::CString& /*sessionId*/, const Kit::CString& /*messageId*/,
                                                int32_t /*result*/) {}
  virtual void Indicate_MessageRecieved(const Kit::CString& /*sessionId*/, const Kit::CString& /*senderId*/,
                                        const Kit::CString& /*messageId*/) {}
  virtual void Indicate_InputStateChanged(const Kit::CString& /*jid*/, int32_t /*state*/) {}
  virtual void Indicate_IMCMD_Received(const Kit::CString& /*a*/, const Kit::CString& /*b*/, const Kit::CString& /*c*/,
                                       Kit::Time /*time*/, int32_t /*type*/) {}

  // --- Calls from contacts ---
  virtual void Indicate_CallActionResponded(const DovaIMCallActionInfo_s& /*info*/) {}
  // A contact calls the room into a meeting; the invitation lives for the call only.
  virtual void On_ReceivedCall(const Kit::CString& /*text*/, const Kit::CString& /*senderId*/,
                               const InvitationItem& /*invitation*/) {}
};

}  // namespace ns_dova_messager
