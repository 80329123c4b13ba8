#pragma once

// The engine's messenger as the room calls it (IMXPTAppAPI::GetDovaMessenger()): the room account's
// contacts and contact groups, its own and its contacts' presence, the directory search, group chats
// and chat sessions. The messenger reports back through the one UI sink the room registers
// (messenger_ui.h).
//
//   IDovaMessenger* messenger = api->GetDovaMessenger();
//   IDovaBuddy* dana = messenger->GetBuddyByJID("dana@xmpp.example.com", 0, 0);
//   messenger->SubBuddyTempPresenceV2({"dana@xmpp.example.com"}, 3);   // 0: subscribed
//
// The objects it hands out (contacts, groups, chats, sessions, messages, lists) belong to the
// messenger: the room reads them during the call that returned them and keeps copies, never the
// pointers. Texts are UTF-8; booleans answer the messenger's yes or no; a null object means "none".

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/api/engine_records.h"
#include "platform/commonkit/cstring.h"

namespace ns_dova_messager {
class IDovaMessengerUI;
}

// The cloud telephone numbers of a contact.
struct DovaBuddyCloudPbx_s {
  std::vector<Kit::CString> directNumbers;
  Kit::CString extension;
  Kit::CString companyNumber;
};

// A contact of the room account, or the account itself.
class IDovaBuddy {
 public:
  virtual ~IDovaBuddy() = default;
  virtual Kit::CString GetJID() = 0;
  virtual Kit::CString GetPhoneNumber() = 0;
  virtual Kit::CString GetSipPhoneNumber() = 0;
  // Null when the contact has no cloud telephone line.
  virtual const DovaBuddyCloudPbx_s* GetCloudPbxInfo() = 0;
  virtual Kit::CString GetScreenName() = 0;
  virtual Kit::CString GetFirstName() = 0;
  virtual Kit::CString GetLastName() = 0;
  virtual Kit::CString GetEmail() = 0;
  virtual bool IsPictureDownloaded() = 0;
  virtual Kit::CString GetLocalPicturePath() = 0;
  virtual Kit::CString GetPictureURL() = 0;
  // 0 offline, 1 away, 2 do not disturb, 3 online, 4 extended away.
  virtual int32_t GetPresence() = 0;
  // 0 none, 1 in a Dova meeting, 2 in a meeting, 3 on a phone call, 4 presenting.
  virtual int32_t GetPresenceStatus() = 0;
  virtual int32_t IsMobileOnline() = 0;
  virtual int32_t IsDesktopOnline() = 0;
  virtual bool IsPending() = 0;
  virtual bool IsAvailable() = 0;
  virtual bool IsNonFriend() = 0;
  virtual bool IsRoom() = 0;
  virtual int32_t GetAccountStatus() = 0;
};

// A contact group of the room account (type 1 co-workers, 60 rooms, ...).
class IDovaBuddyGroup {
 public:
  virtual ~IDovaBuddyGroup() = default;
  virtual Kit::CString GetGroupID() = 0;
  virtual Kit::CString GetName() = 0;
  virtual uint32_t GetMemberCount() = 0;
  virtual IDovaBuddy* GetMemberAt(uint32_t index) = 0;
  virtual int32_t GetType() = 0;
  virtual bool CanEdit() = 0;
  virtual Kit::CString GetXmppGroupID() = 0;
};

// A group chat.
class IDovaGroup {
 public:
  virtual ~IDovaGroup() = default;
  virtual Kit::CString GetGroupID() = 0;
  virtual Kit::CString GetGroupName() = 0;
  virtual Kit::CString GetOwnerJID() = 0;
  virtual uint32_t GetMemberCount() = 0;
  virtual IDovaBuddy* GetMemberAt(uint32_t index) = 0;
  virtual bool AmIInGroup() = 0;
};

// One message of a chat session.
class IDovaMessage {
 public:
  virtual ~IDovaMessage() = default;
  virtual Kit::CString GetMessageID() = 0;
  virtual int32_t GetType() = 0;
  virtual int32_t GetState() = 0;
  virtual bool IsPending() = 0;
  virtual bool IsSendingFailed() = 0;
  virtual bool IsOffline() = 0;
  virtual bool IsUnread() = 0;
  virtual bool IsPlayed() = 0;
  virtual void SetRead(bool read) = 0;
  virtual void SetPlayed() = 0;
  virtual Kit::CString GetReceiverID() = 0;
  virtual Kit::CString GetSenderID() = 0;
  virtual Kit::CString GetSenderName() = 0;
  virtual Kit::CString GetGroupID() = 0;
  virtual Kit::Time GetTimeStamp() = 0;
  virtual Kit::CString GetBody() = 0;
  virtual Kit::CString GetLocalFilePath() = 0;
  virtual Kit::CString GetPicturePreviewPath() = 0;
  virtual bool IsFileDownloaded() = 0;
  virtual bool IsPreviewPicDownloaded() = 0;
  // False when the message has no recording of that kind.
  virtual bool GetAudioLength(uint64_t& seconds) = 0;
  virtual bool GetVideoLength(uint64_t& seconds) = 0;
  // False when the message carries no file.
  virtual bool GetFileInfo(uint64_t& size, Kit::CString& name) = 0;
};

// A chat with one contact or a group chat.
class IDovaChatSession {
 public:
  virtual ~IDovaChatSession() = default;
  virtual Kit::CString GetSessionID() = 0;
  virtual bool IsGroup() = 0;
  virtual IDovaBuddy* GetBuddy() = 0;
  virtual IDovaGroup* GetGroup() = 0;
  virtual IDovaMessage* GetLastMessage() = 0;
  virtual uint32_t GetMessageCount() = 0;
  virtual uint32_t GetUnreadCount() = 0;
  virtual void CleanUnreadCount() = 0;
  virtual bool HasMoreMessages() = 0;
  // Fills messages with up to count messages from start (0: the oldest); false when it cannot.
  virtual bool FetchMessages(uint32_t start, uint32_t count, std::vector<IDovaMessage*>& messages) = 0;
  virtual IDovaMessage* GetMessageByID(const Kit::CString& messageId) = 0;
  virtual bool DeleteMessage(const Kit::CString& messageId) = 0;
  virtual bool CheckAutoDownload(const Kit::CString& messageId) = 0;
  virtual bool DownloadFile(const Kit::CString& messageId, const Kit::CString& path) = 0;
  virtual bool ResendPendingMessage(const Kit::CString& messageId, const Kit::CString& text, Kit::CString& result) = 0;
  virtual void SetInputStatus(int32_t status) = 0;
};

// A list of contacts with a text each (pending subscription requests, search results).
class IDovaBuddyList {
 public:
  virtual ~IDovaBuddyList() = default;
  virtual uint32_t GetCount() = 0;
  // Null when the entry has no contact.
  virtual IDovaBuddy* GetBuddyAt(uint32_t index) = 0;
  virtual Kit::CString GetTextAt(uint32_t index) = 0;
};

// What a new group chat is made of.
struct DovaGroupCreation_s {
  std::vector<Kit::CString> members;
  Kit::CString name;
  Kit::CString text;
  int64_t groupType = 0;
};

class IDovaMessenger {
 public:
  virtual ~IDovaMessenger() = default;

  // Registers the messenger UI sink (null unregisters); one sink at a time.
  virtual void SetUISink(ns_dova_messager::IDovaMessengerUI* sink) = 0;

  // --- The connection ---
  virtual bool IsConnectionGood() = 0;
  // Another sign-in of the same account took the connection over.
  virtual bool IsStreamConflict() = 0;
  virtual bool IsForceSignout() = 0;

  // --- The room account itself ---
  virtual IDovaBuddy* GetMyself() = 0;
  virtual int32_t GetMyPresence() = 0;
  virtual int32_t GetMyPresenceStatus() = 0;
  virtual bool SetPresence(int32_t presence) = 0;

  // --- Contacts ---
  virtual uint32_t GetBuddyCount() = 0;
  virtual IDovaBuddy* GetBuddyAt(uint32_t index) = 0;
  virtual IDovaBuddy* GetBuddyByJID(const Kit::CString& jid, int32_t reserved1, int32_t reserved2) = 0;
  virtual IDovaBuddy* GetBuddyByPhoneNumber(const Kit::CString& number) = 0;
  virtual IDovaBuddy* GetBuddyByPbxNumber(const Kit::CString& number) = 0;
  virtual bool IsMyContact(const Kit::CString& jid, int32_t flag1, int32_t flag2) = 0;
  virtual bool IsMyFriend(const Kit::CString& jid) = 0;
  virtual bool CanRemoveBuddy(const Kit::CString& jid) = 0;
  virtual bool IsFavoriteBuddy(const Kit::CString& jid) = 0;
  virtual bool IsCompanyContact(const Kit::CString& jid) = 0;
  virtual bool IsPhoneContact(const Kit::CString& jid) = 0;
  virtual Kit::CString GetAddBuddyEmail() = 0;
  virtual bool AddBuddy(const Kit::CString& jid, const Kit::CString& text, const Kit::CString& groupName,
                        const std::pair<Kit::CString, Kit::CString>& extra) = 0;
  virtual bool RemoveBuddy(const Kit::CString& jid, const Kit::CString& text) = 0;
  virtual bool RemoveBuddyFromGroup(const Kit::CString& jid, const Kit::CString& groupName) = 0;
  virtual bool AckBuddySubscribe(const Kit::CString& jid, bool accept) = 0;
  // Always present.
  virtual IDovaBuddyList& GetPendingRequests() = 0;
  virtual bool RefreshBuddyVCards(const std::vector<Kit::CString>& jids, bool rightNow) = 0;

  // --- Contact groups ---
  virtual int32_t GetBuddyGroupCount() = 0;
  virtual IDovaBuddyGroup* GetBuddyGroupAt(int32_t index) = 0;
  virtual IDovaBuddyGroup* GetBuddyGroupByID(const Kit::CString& groupId) = 0;
  virtual IDovaBuddyGroup* GetFavoriteBuddyGroup() = 0;
  // 1 when some contact group is too large for the contacts' presence to come by itself.
  virtual int32_t IsAnyBuddyGroupLarge() = 0;

  // --- The directory search ---
  // The answer arrives later as On_SearchBuddyByKey.
  virtual void SearchBuddyByKey(const Kit::CString& key) = 0;
  // The current search result; null when there is none.
  virtual IDovaBuddyList* GetBuddySearchData() = 0;

  // --- Presence subscriptions ---
  // The presence of contacts in large groups; answers an error number (0: none).
  virtual int32_t GetBuddiesPresenceInLargeGroup(const std::vector<Kit::CString>& jids, bool subscribe) = 0;
  // Temporary subscriptions; 0 is success.
  virtual int32_t SubBuddyTempPresence(const std::vector<Kit::CString>& jids) = 0;
  virtual int32_t SubBuddyTempPresenceV2(const std::vector<Kit::CString>& jids, int32_t kind) = 0;

  // --- Group chats ---
  virtual uint32_t GetGroupCount() = 0;
  virtual IDovaGroup* GetGroupAt(uint32_t index) = 0;
  virtual IDovaGroup* GetGroupByID(const Kit::CString& groupId) = 0;
  virtual bool MakeGroup(const std::vector<Kit::CString>& members, const Kit::CString& name, const Kit::CString& text,
                         Kit::CString& groupId, int64_t& time) = 0;
  virtual bool MakeGroupWithRecord(const DovaGroupCreation_s& group, const Kit::CString& text, Kit::CString& groupId,
                                   int64_t& time) = 0;
  virtual bool ModifyGroupName(const Kit::CString& groupId, const Kit::CString& name) = 0;
  virtual bool DeleteGroup(const Kit::CString& groupId) = 0;
  virtual bool AddBuddyToGroup(const Kit::CString& groupId, const std::vector<Kit::CString>& jids) = 0;
  virtual bool RemoveBuddyFromChatGroup(const Kit::CString& groupId, const Kit::CString& jid) = 0;
  virtual bool EditGroup(const Kit::CString& groupId, const Kit::CString& name, const std::vector<Kit::CString>& jids,
                         int64_t option, Kit::CString& result) = 0;

  // --- Chat sessions and messages ---
  virtual uint32_t GetSessionCount() = 0;
  virtual IDovaChatSession* GetSessionAt(uint32_t index) = 0;
  virtual IDovaChatSession* GetSessionByID(const Kit::CString& sessionId) = 0;
  virtual bool DeleteSession(const Kit::CString& sessionId, int32_t flag) = 0;
  virtual uint32_t GetTotalUnreadMessageCount() = 0;
  // Each send fills messageId with the new message's id.
  virtual bool SendText(const Kit::CString& sessionId, const Kit::CString& receiver, const Kit::CString& body,
                        const std::vector<Kit::CString>& furtherJids, int32_t reserved, Kit::CString& messageId) = 0;
  virtual bool SendAudio(const Kit::CString& sessionId, const Kit::CString& receiver, const Kit::CString& path,
                         uint32_t seconds, Kit::CString& messageId) = 0;
  virtual bool SendVideo(const Kit::CString& sessionId, const Kit::CString& receiver, const Kit::CString& path,
                         uint32_t seconds, Kit::CString& messageId) = 0;
  virtual bool SendPicture(const Kit::CString& sessionId, const Kit::CString& receiver, const Kit::CString& path,
                           Kit::CString& messageId) = 0;
  virtual bool SendFile(const Kit::CString& sessionId, const Kit::CString& receiver, const Kit::CString& path,
                        Kit::CString& messageId) = 0;
  // Writes a message of the room's own into the session's history; answers its id ("" when none).
  virtual Kit::CString InsertSystemMessage(const Kit::CString& sessionId, const Kit::CString& jid,
                                           const Kit::CString& body, Kit::Time time, int32_t type, int32_t flag,
                                           int32_t reserved1, int32_t reserved2) = 0;
  virtual Kit::CString GetSessionDataFolder(const Kit::CString& sessionId) = 0;
  virtual bool ClearAllMessages() = 0;
  virtual bool IsSessionBlocked(const Kit::CString& sessionId) = 0;
  virtual bool SetSessionBlocked(const Kit::CString& sessionId, bool blocked) = 0;
};
