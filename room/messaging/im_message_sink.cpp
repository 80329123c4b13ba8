/*
 * Takes the engine messenger's callbacks, checks and converts their arguments and calls the
 * matching method of the owner. Changes to the list or its groups all end in one whole-list
 * refresh, while a change to one contact carries its jid. Two events go to the shared messenger
 * adapter instead of, or as well as, the owner: a successful connection and presence about to
 * expire. Call events are first wrapped in an invitation adapter. Events flow only between
 * registerUISink() and unregisterUISink(), and once uninitialized() has cleared owner_ the null
 * checks stop whatever would still go to the owner.
 */
#include "room/messaging/im_message_sink.h"

#include <cstdio>
#include <memory>
#include <string>

#include "platform/commonkit/logging.h"
#include "room/core/adapters/invitation_item_adapter.h"
#include "room/core/adapters/messenger_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/log_helper.h"
#include "room/core/mx_pt_ui.h"
#include "room/messaging/im_msg_sink_wrapper.h"

namespace {

// The messenger's call action that withdraws a call invitation.
constexpr int32_t kCallActionCancelled = 54;

void infoLog(const std::string& line) { JPLogHelperImp::infoLog(line.c_str()); }
// The plain console log of the platform, for the two dropped-id lines.
void systemLog(const char* line) { LOG_INFO_LINE << line; }
// "%s " with the callback's name.
void logName(const char* callback) { infoLog(std::string(callback) + " "); }

// Keeps order and duplicates. The out parameter is taken by value so that calls can be nested to
// join lists: {"a", ""} followed by {"b"} gives {"a", "b"}.
std::vector<std::string> nonEmpty(const std::vector<Kit::CString>& jids, std::vector<std::string> out = {}) {
  for (const auto& jid : jids) {
    if (!jid.empty()) out.emplace_back(jid);
  }
  return out;
}

// The same call installs a sink and, with nullptr, withdraws it; it does not look at which sink is
// installed. Without a CMXPTUI instance it does nothing.
void setSink(ns_dova_messager::IDovaMessengerUI* sink) {
  if (CMXPTUI* ui = CMXPTUI::GetInstance()) ui->SetIMMsgSink(sink);
}

}  // namespace

// Making the sink does not register it; no callback arrives until registerUISink() is called. The
// owner is held as a plain pointer, so it must outlive the sink or be cleared through
// uninitialized().
JMIMMessageSink::JMIMMessageSink(JMIMMsgSinkWrapper* owner) : owner_(owner) {
  infoLog("[JMIMMessageSink JMIMMessageSink]");
}

JMIMMessageSink::~JMIMMessageSink() {
  infoLog("[JMIMMessageSink ~JMIMMessageSink]");
  // The messenger holds a plain pointer to this object, so it has to be withdrawn before the
  // memory goes. Running this after an earlier uninitialized() just sets the same nulls again.
  uninitialized();
}

void JMIMMessageSink::registerUISink() {
  infoLog("[JMIMMessageSink registerUISink]");
  setSink(this);
}

void JMIMMessageSink::unregisterUISink() {
  infoLog("[JMIMMessageSink unregisterUISink]");
  setSink(nullptr);
}

// The messenger is detached first and the owner forgotten second. The object itself stays usable,
// but a later registerUISink() would bring callbacks that no longer reach an owner.
void JMIMMessageSink::uninitialized() {
  infoLog("[JMIMMessageSink cleanup]");
  unregisterUISink();
  owner_ = nullptr;
}

// ---- The connection ----

void JMIMMessageSink::DataReady() {
  infoLog("JMIMMessageSink::DataReady");
  if (owner_) owner_->onDataReady();
}

void JMIMMessageSink::On_BeginConnect() {
  infoLog("JMIMMessageSink::On_BeginConnect");
  if (owner_) owner_->onBeginConnect();
}

void JMIMMessageSink::On_ConnectReturn(mvx_xmpp::XmppConnectionError error) {
  char line[96];
  std::snprintf(line, sizeof line, "JMIMMessageSink::On_ConnectReturn, err:%d", static_cast<int>(error));
  // An error of 0 means the connection succeeded. The renewal runs before the owner hears of it
  // and does not depend on owner_; for other values only the owner is told.
  infoLog(line);
  // Back online: the contacts the room watched are subscribed again.
  if (error == 0) JPPTAppInterfaceAdapter::sharedMessengerAdapter()->reSubCachedBuddiesPresence();
  if (owner_) owner_->onConnectRetrurn(error);
}

void JMIMMessageSink::On_MyPresenceChanged(int32_t presence, int32_t /*presenceStatus*/) {
  char line[96];
  std::snprintf(line, sizeof line, "JMIMMessageSink::On_MyPresenceChanged, presence:%d", static_cast<int>(presence));
  infoLog(line);
  if (owner_) owner_->onMyPresenceChangedWithPrescent(presence, "");
}

// ---- The contact list and presence ----

void JMIMMessageSink::refreshWholeList(const char* callback) {
  infoLog(std::string("JMIMMessageSink::") + callback + " refresh whole buddy list");
  // The ids and groups that came with the callback are not passed on: the owner learns only that
  // the list changed and has to read it anew.
  if (owner_) owner_->onBuddyListUpdated();
}

void JMIMMessageSink::Indicate_BuddyListUpdated() { refreshWholeList("Indicate_BuddyInfoUpdated"); }
void JMIMMessageSink::Indicate_OnlineBuddies(const std::vector<Kit::CString>&) {
  refreshWholeList("Indicate_OnlineBuddies");
}
void JMIMMessageSink::Indicate_BuddyGroupsRemoved(const std::vector<Kit::CString>&) {
  refreshWholeList("Indicate_BuddyGroupsRemoved");
}
void JMIMMessageSink::Indicate_BuddyGroupAdded(const Kit::CString&) { refreshWholeList("Indicate_BuddyGroupAdded"); }
void JMIMMessageSink::Indicate_BuddyGroupInfoUpdated(const Kit::CString&) {
  refreshWholeList("Indicate_BuddyGroupInfoUpdated");
}
void JMIMMessageSink::Indicate_BuddyGroupMembersAdded(const Kit::CString&, const std::vector<Kit::CString>&) {
  refreshWholeList("Indicate_BuddyGroupMembersAdded");
}
void JMIMMessageSink::Indicate_BuddyGroupMembersRemoved(const Kit::CString&, const std::vector<Kit::CString>&) {
  refreshWholeList("Indicate_BuddyGroupMembersRemoved");
}
void JMIMMessageSink::Indicate_BuddyGroupMembersChanged(const std::vector<Kit::CString>&, int32_t) {
  refreshWholeList("Indicate_BuddyGroupMembersChanged");
}
void JMIMMessageSink::Indicate_BuddyAdded(const Kit::CString&, const std::set<Kit::CString>&) {
  refreshWholeList("Indicate_BuddyAdded");
}

// Also the second half of Indicate_VCardInfoReady, so a contact whose card has arrived is handled
// like one whose details changed.
void JMIMMessageSink::Indicate_BuddyInfoUpdatedWithJID(const Kit::CString& jid) {
  infoLog("[JMIMMessageSink Indicate_BuddyInfoUpdatedWithJID]");
  if (jid.empty()) return systemLog("JMIMMessageSink::Indicate_BuddyInfoUpdated jid is empty");
  if (owner_) owner_->onBuddyInfoUpdated(jid);
}

void JMIMMessageSink::Indicate_BuddyPresenceChanged(const Kit::CString& jid) {
  if (jid.empty()) return systemLog("JMIMMessageSink::Indicate_BuddyPresenceChanged jid is empty");
  if (owner_) owner_->onBuddyPresenceChanged(jid);
}

void JMIMMessageSink::Indicate_GetContactsPresence(const std::vector<Kit::CString>& jids,
                                                   const std::vector<Kit::CString>& moreJids) {
  infoLog("[JMIMMessageSink Indicate_GetContactsPresence]");
  // The inner call runs first, so the contacts of jids come before those of moreJids. A contact in
  // both lists appears twice, and the owner is called even when nothing is left after filtering.
  const std::vector<std::string> all = nonEmpty(moreJids, nonEmpty(jids));
  if (owner_) owner_->onBatchBuddyPresenceChanged(all);
}

void JMIMMessageSink::Indicate_TPV2_WillExpirePresence(const std::vector<Kit::CString>& jids,
                                                       ns_dova_messager::TPV2PresenceExpireType type) {
  logName("Indicate_TPV2_WillExpirePresence");
  // This goes straight to the messenger adapter, so it works without an owner too. The adapter
  // gets the filtered list with the type unchanged, even when the list is empty.
  JPPTAppInterfaceAdapter::sharedMessengerAdapter()->handleWillExpireBuddies(nonEmpty(jids), type);
}

void JMIMMessageSink::Indicate_VCardInfoReady(const Kit::CString& jid) {
  if (jid.empty()) return;
  // Two log lines result for one event, this one with the jid and then the one of the method
  // called next.
  infoLog("Indicate_VCardInfoReady, [NSString stringWithUTF8String:jid.c_str()]=" + std::string(jid));
  Indicate_BuddyInfoUpdatedWithJID(jid);
}

// ---- Contacts and subscriptions ----

void JMIMMessageSink::On_AddLocalPendingBuddy(const Kit::CString&, int32_t, const Kit::CString&) {
  infoLog("[JMIMMessageSink On_AddLocalPendingBuddy]");
}
// Like the callback above, those down to NotifyBuddyJIDUpgrade leave only their name in the log;
// neither the owner nor the adapter hears of them.
void JMIMMessageSink::On_RemoveBuddy(const Kit::CString&, int32_t) { logName("On_RemoveBuddy"); }
void JMIMMessageSink::On_SearchBuddy(const Kit::CString&, int32_t) { logName("On_SearchBuddy"); }
void JMIMMessageSink::On_SearchBuddyPicDownloaded(const Kit::CString&) { logName("On_SearchBuddyPicDownloaded"); }
void JMIMMessageSink::Notify_SubscriptionAccepted(const Kit::CString&) { logName("Notify_SubscriptionAccepted"); }
void JMIMMessageSink::Notify_SubscriptionDenied(const Kit::CString&) { logName("Notify_SubscriptionDenied"); }
void JMIMMessageSink::Notify_UnsubscribeRequest(const Kit::CString&, const Kit::CString&) {
  logName("Notify_UnsubscribeRequest");
}
void JMIMMessageSink::Notify_SubscribeRequestUpdated(const Kit::CString&) { logName("Notify_SubscribeRequestUpdated"); }
void JMIMMessageSink::NotifyBuddyJIDUpgrade(const Kit::CString&, const Kit::CString&, const Kit::CString&) {
  logName("NotifyBuddyJIDUpgrade");
}

void JMIMMessageSink::On_SearchBuddyByKey(const Kit::CString& key, int32_t result) {
  infoLog("[JMIMMessageSink On_SearchBuddyByKey]");
  // Key and result are passed on as they came, with no check for an empty key and no reading of
  // the result, so the receiver has to tell success from failure.
  if (owner_) owner_->onSearchBuddyByKey(key, result);
}

// Neither text is checked here, so an empty jid or message reaches the owner too.
void JMIMMessageSink::Notify_SubscribeRequest(const Kit::CString& jid, const Kit::CString& message) {
  if (owner_) owner_->notifySubscribeRequest(jid, message);
}

// ---- Group chats and chat sessions ----

void JMIMMessageSink::On_DeleteGroup(int32_t result, const Kit::CString& owner, const Kit::CString& groupId,
                                     Kit::Time time) {
  infoLog("JMIMMessageSink::On_DeleteGroup Start");
  // A dropped event leaves its Start line without an End line in the log. The End line is written
  // even when there is no owner, so it does not prove delivery.
  if (groupId.empty()) return;
  // The owner takes the time as a plain count of seconds, not as a Kit::Time.
  if (owner_) owner_->onDeleteGroup(result, owner, groupId, time.seconds());
  systemLog("JMIMMessageSink::On_DeleteGroup End");
}

void JMIMMessageSink::Notify_MUCGroupInfoUpdated(const Kit::CString& groupId) {
  infoLog("JMIMMessageSink::Notify_MUCGroupInfoUpdated");
  // An empty id is not dropped here, unlike in most callbacks around it: the owner is still
  // called, with nullopt standing for the lack of an id.
  if (owner_) owner_->onGroupInfoChangedWithId(groupId.empty() ? std::nullopt : std::optional<std::string>(groupId));
}

void JMIMMessageSink::Notify_ChatSessionListUpdate() {
  infoLog("JMIMMessageSink::Notify_ChatSessionListUpdate");
  if (owner_) owner_->onChatSessionListUpdated();
}

void JMIMMessageSink::Notify_ChatSessionUpdate(const Kit::CString& sessionId) {
  infoLog("JMIMMessageSink::Notify_ChatSessionUpdate");
  // The log line above is written before this check, so it also appears for an event that is
  // dropped.
  if (!sessionId.empty() && owner_) owner_->onChatSessionUpdatedWithId(sessionId);
}

void JMIMMessageSink::Notify_JIDUpdated() {
  infoLog("JMIMMessageSink::Notify_JIDUpdated");
  if (owner_) owner_->onJIDUpdated();
}

void JMIMMessageSink::Confirm_MessageSent(const Kit::CString& sessionId, const Kit::CString& messageId,
                                          int32_t result) {
  // Both ids are needed to name a message. The result is not examined, so whatever value the
  // messenger reports is passed on.
  if (sessionId.empty() || messageId.empty()) return;
  if (owner_) owner_->onMessageSentConfirm(sessionId, messageId, result);
}

void JMIMMessageSink::Confirm_FileDownloaded(const Kit::CString& sessionId, const Kit::CString& messageId,
                                             int32_t result) {
  infoLog("JMIMMessageSink::Confirm_FileDownloaded Start");
  // As with a group's deletion, Start without End in the log means that an id was empty.
  if (sessionId.empty() || messageId.empty()) return;
  if (owner_) owner_->onFileDownloadedConfirm(sessionId, messageId, result);
  infoLog("JMIMMessageSink::Confirm_FileDownloaded End");
}

void JMIMMessageSink::Confirm_PreviewPicFileDownloaded(const Kit::CString& sessionId, const Kit::CString& messageId,
                                                       int32_t result) {
  infoLog("JMIMMessageSink::Confirm_PreviewPicFileDownloaded Start");
  if (sessionId.empty() || messageId.empty()) return;
  if (owner_) owner_->onPreviewPicFileDownloadedConfirm(sessionId, messageId, result);
  infoLog("JMIMMessageSink::Confirm_PreviewPicFileDownloaded End");
}

void JMIMMessageSink::Indicate_MessageRecieved(const Kit::CString& sessionId, const Kit::CString& senderId,
                                               const Kit::CString& messageId) {
  // All three ids must be present; one empty id drops the event without a log line.
  if (sessionId.empty() || senderId.empty() || messageId.empty()) return;
  if (owner_) owner_->onMessageRecieved(sessionId, senderId, messageId);
}

void JMIMMessageSink::Indicate_InputStateChanged(const Kit::CString& jid, int32_t state) {
  // Only the jid is checked; the state goes on as the messenger gave it.
  if (jid.empty()) return;
  if (owner_) owner_->onInputStateChanged(jid, state);
}

void JMIMMessageSink::Indicate_IMCMD_Received(const Kit::CString&, const Kit::CString&, const Kit::CString&, Kit::Time,
                                              int32_t) {
  infoLog("JMIMMessageSink::Indicate_IMCMD_Received");
}

// ---- Calls from contacts ----

void JMIMMessageSink::Indicate_CallActionResponded(const ns_dova_messager::DovaIMCallActionInfo_s& info) {
  char line[512];
  // The sender's jid can have any length; snprintf cuts the line to fit the buffer. The cast to
  // long long matches %lld whatever integer type the meeting number has.
  std::snprintf(line, sizeof line,
                "JMIMMessageSink::Indicate_CallActionResponded, type[%d], meetingnumber[%lld], sender[%s]",
                static_cast<int>(info.actionType), static_cast<long long>(info.meetingNumber), info.senderJid.c_str());
  infoLog(line);
  InvitationItem item;
  // Only the sender's jid and name and the meeting number are known here, so the other texts stay
  // empty, the other numbers 0, and the time is that of arrival.
  item.Init(info.senderJid, "", "", "", "", 0, info.meetingNumber, "", "", info.senderName, 0, 0, "", Kit::Time::Now());
  auto invitation = std::make_shared<JPInvitationItemAdapter>(&item);
  // Just the action 54 goes further. For another type, say 50, the invitation is built, the event
  // is logged and nothing reaches the owner.
  if (info.actionType == kCallActionCancelled && owner_) owner_->notifyCallCancelled(invitation);
}

void JMIMMessageSink::On_ReceivedCall(const Kit::CString& text, const Kit::CString& senderId,
                                      const InvitationItem& invitation) {
  // The text and the sender's id are both required; the invitation's own fields are not looked at.
  if (text.empty() || senderId.empty()) return;
  // The messenger's record lives only during this call; the adapter keeps a copy.
  auto adapter = std::make_shared<JPInvitationItemAdapter>(&invitation);
  if (owner_) owner_->onCallReceived(text, senderId, adapter);
}
