#pragma once

#include <set>
#include <vector>

#include "engine/api/messenger_ui.h"

class JMIMMsgSinkWrapper;

// The room's receiver of the engine messenger's callbacks. It turns the messenger's arguments into
// texts, drops events whose ids are empty, renews the presence subscriptions when the connection
// comes back and hands each event the room cares about to its owner. The callbacks it does not
// override (the room's own presence among them) change nothing.
//
// The owner makes it, registers it with the messenger (CMXPTUI::SetIMMsgSink) at each sign-in and
// destroys it at clean-up, which unregisters it. Main thread only.
class JMIMMessageSink : public ns_dova_messager::IDovaMessengerUI {
 public:
  explicit JMIMMessageSink(JMIMMsgSinkWrapper* owner);
  ~JMIMMessageSink() override;
  JMIMMessageSink(const JMIMMessageSink&) = delete;
  JMIMMessageSink& operator=(const JMIMMessageSink&) = delete;

  void registerUISink();
  void unregisterUISink();
  // Unregisters and forgets the owner.
  void uninitialized();

  void DataReady() override;
  void On_BeginConnect() override;
  void On_ConnectReturn(mvx_xmpp::XmppConnectionError error) override;
  // The room's own presence as the messenger now has it; the messenger gives no status message.
  void On_MyPresenceChanged(int32_t presence, int32_t presenceStatus) override;
  void Indicate_BuddyListUpdated() override;
  void Indicate_BuddyInfoUpdatedWithJID(const Kit::CString& jid) override;
  void Indicate_OnlineBuddies(const std::vector<Kit::CString>& jids) override;
  void Indicate_BuddyGroupsRemoved(const std::vector<Kit::CString>& groupIds) override;
  void Indicate_BuddyPresenceChanged(const Kit::CString& jid) override;
  void Indicate_BuddyGroupAdded(const Kit::CString& groupId) override;
  void Indicate_BuddyGroupInfoUpdated(const Kit::CString& groupId) override;
  void Indicate_BuddyGroupMembersAdded(const Kit::CString& groupId, const std::vector<Kit::CString>& jids) override;
  void Indicate_BuddyGroupMembersRemoved(const Kit::CString& groupId, const std::vector<Kit::CString>& jids) override;
  void Indicate_BuddyGroupMembersChanged(const std::vector<Kit::CString>& changes, int32_t count) override;
  void Indicate_BuddyAdded(const Kit::CString& jid, const std::set<Kit::CString>& groups) override;
  void Indicate_GetContactsPresence(const std::vector<Kit::CString>& jids,
                                    const std::vector<Kit::CString>& moreJids) override;
  void Indicate_TPV2_WillExpirePresence(const std::vector<Kit::CString>& jids,
                                        ns_dova_messager::TPV2PresenceExpireType type) override;
  void Indicate_VCardInfoReady(const Kit::CString& jid) override;
  void On_AddLocalPendingBuddy(const Kit::CString& jid, int32_t result, const Kit::CString& text) override;
  void On_RemoveBuddy(const Kit::CString& jid, int32_t result) override;
  void On_SearchBuddy(const Kit::CString& text, int32_t result) override;
  void On_SearchBuddyByKey(const Kit::CString& key, int32_t result) override;
  void On_SearchBuddyPicDownloaded(const Kit::CString& jid) override;
  void Notify_SubscribeRequest(const Kit::CString& jid, const Kit::CString& message) override;
  void Notify_SubscriptionAccepted(const Kit::CString& jid) override;
  void Notify_SubscriptionDenied(const Kit::CString& jid) override;
  void Notify_UnsubscribeRequest(const Kit::CString& jid, const Kit::CString& text) override;
  void Notify_SubscribeRequestUpdated(const Kit::CString& jid) override;
  void NotifyBuddyJIDUpgrade(const Kit::CString& oldJid, const Kit::CString& newJid, const Kit::CString& text) override;
  void On_DeleteGroup(int32_t result, const Kit::CString& owner, const Kit::CString& groupId, Kit::Time time) override;
  void Notify_MUCGroupInfoUpdated(const Kit::CString& groupId) override;
  void Notify_ChatSessionListUpdate() override;
  void Notify_ChatSessionUpdate(const Kit::CString& sessionId) override;
  void Notify_JIDUpdated() override;
  void Confirm_MessageSent(const Kit::CString& sessionId, const Kit::CString& messageId, int32_t result) override;
  void Confirm_FileDownloaded(const Kit::CString& sessionId, const Kit::CString& messageId, int32_t result) override;
  void Confirm_PreviewPicFileDownloaded(const Kit::CString& sessionId, const Kit::CString& messageId,
                                        int32_t result) override;
  void Indicate_MessageRecieved(const Kit::CString& sessionId, const Kit::CString& senderId,
                                const Kit::CString& messageId) override;
  void Indicate_InputStateChanged(const Kit::CString& jid, int32_t state) override;
  void Indicate_IMCMD_Received(const Kit::CString& a, const Kit::CString& b, const Kit::CString& c, Kit::Time time,
                               int32_t type) override;
  void Indicate_CallActionResponded(const ns_dova_messager::DovaIMCallActionInfo_s& info) override;
  void On_ReceivedCall(const Kit::CString& text, const Kit::CString& senderId,
                       const InvitationItem& invitation) override;

 private:
  // The whole contact list changed, as the named callback reported.
  void refreshWholeList(const char* callback);

  JMIMMsgSinkWrapper* owner_ = nullptr;
};
