#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/api/messenger_api.h"
#include "engine/api/messenger_ui.h"
#include "engine/sim/scenario.h"
#include "engine/sim/sim_avatar.h"
#include "platform/foundation/clock.h"

namespace engine::sim {

class SimEngine;

// A contact of the simulated messenger (or the room account itself).
class SimDovaBuddy : public IDovaBuddy {
 public:
  std::string jid, phone, sipPhone, screenName, firstName, lastName, email, picturePath, pictureUrl;
  std::optional<DovaBuddyCloudPbx_s> pbx;
  int32_t presence = 0;
  int32_t presenceStatus = 0;
  bool mobile = false;
  bool desktop = false;
  bool unnamedDevice = false;  // the service names neither device kind, online or not
  bool pending = false;
  bool nonFriend = false;
  bool room = false;
  bool favorite = false;
  int32_t accountStatus = 0;

  Kit::CString GetJID() override { return jid; }
  Kit::CString GetPhoneNumber() override { return phone; }
  Kit::CString GetSipPhoneNumber() override { return sipPhone; }
  const DovaBuddyCloudPbx_s* GetCloudPbxInfo() override { return pbx ? &*pbx : nullptr; }
  Kit::CString GetScreenName() override { return screenName; }
  Kit::CString GetFirstName() override { return firstName; }
  Kit::CString GetLastName() override { return lastName; }
  Kit::CString GetEmail() override { return email; }
  bool IsPictureDownloaded() override { return !picturePath.empty(); }
  Kit::CString GetLocalPicturePath() override { return picturePath; }
  Kit::CString GetPictureURL() override { return pictureUrl; }
  int32_t GetPresence() override { return presence; }
  int32_t GetPresenceStatus() override { return presenceStatus; }
  int32_t IsMobileOnline() override { return mobile ? 1 : 0; }
  int32_t IsDesktopOnline() override { return desktop ? 1 : 0; }
  bool IsPending() override { return pending; }
  bool IsAvailable() override { return presence != 0; }
  bool IsNonFriend() override { return nonFriend; }
  bool IsRoom() override { return room; }
  int32_t GetAccountStatus() override { return accountStatus; }
};

// A contact group.
class SimBuddyGroup : public IDovaBuddyGroup {
 public:
  std::string id, name, xmppId;
  int32_t type = 0;
  bool canEdit = false;
  std::vector<SimDovaBuddy*> members;

  Kit::CString GetGroupID() override { return id; }
  Kit::CString GetName() override { return name; }
  uint32_t GetMemberCount() override { return static_cast<uint32_t>(members.size()); }
  IDovaBuddy* GetMemberAt(uint32_t index) override { return index < members.size() ? members[index] : nullptr; }
  int32_t GetType() override { return type; }
  bool CanEdit() override { return canEdit; }
  Kit::CString GetXmppGroupID() override { return xmppId; }
};

// A group chat; the room made it, so it is always a member.
class SimChatGroup : public IDovaGroup {
 public:
  std::string id, name, owner;
  std::vector<SimDovaBuddy*> members;

  Kit::CString GetGroupID() override { return id; }
  Kit::CString GetGroupName() override { return name; }
  Kit::CString GetOwnerJID() override { return owner; }
  uint32_t GetMemberCount() override { return static_cast<uint32_t>(members.size()); }
  IDovaBuddy* GetMemberAt(uint32_t index) override { return index < members.size() ? members[index] : nullptr; }
  bool AmIInGroup() override { return true; }
};

// One message of a chat.
class SimMessage : public IDovaMessage {
 public:
  std::string id, receiver, sender, senderName, groupId, body, filePath;
  int32_t type = 0;
  int64_t time = 0;
  bool unread = false;
  bool played = false;
  bool offline = false;  // received while the account was offline, held by the service until it connected
  uint64_t seconds = 0;

  Kit::CString GetMessageID() override { return id; }
  int32_t GetType() override { return type; }
  int32_t GetState() override { return 0; }
  bool IsPending() override { return false; }
  bool IsSendingFailed() override { return false; }
  bool IsOffline() override { return offline; }
  bool IsUnread() override { return unread; }
  bool IsPlayed() override { return played; }
  void SetRead(bool read) override { unread = !read; }
  void SetPlayed() override { played = true; }
  Kit::CString GetReceiverID() override { return receiver; }
  Kit::CString GetSenderID() override { return sender; }
  Kit::CString GetSenderName() override { return senderName; }
  Kit::CString GetGroupID() override { return groupId; }
  Kit::Time GetTimeStamp() override { return Kit::Time(time); }
  Kit::CString GetBody() override { return body; }
  Kit::CString GetLocalFilePath() override { return filePath; }
  Kit::CString GetPicturePreviewPath() override { return {}; }
  bool IsFileDownloaded() override { return !filePath.empty(); }
  bool IsPreviewPicDownloaded() override { return false; }
  bool GetAudioLength(uint64_t& out) override;
  bool GetVideoLength(uint64_t& out) override;
  bool GetFileInfo(uint64_t& size, Kit::CString& name) override;
};

// A chat with one contact (its id is the contact's JID) or a group chat (the group's id).
class SimChatSession : public IDovaChatSession {
 public:
  std::string id;
  SimDovaBuddy* buddy = nullptr;
  SimChatGroup* group = nullptr;
  std::vector<std::unique_ptr<SimMessage>> messages;
  int32_t inputStatus = 0;

  Kit::CString GetSessionID() override { return id; }
  bool IsGroup() override { return group != nullptr; }
  IDovaBuddy* GetBuddy() override { return buddy; }
  IDovaGroup* GetGroup() override { return group; }
  IDovaMessage* GetLastMessage() override { return messages.empty() ? nullptr : messages.back().get(); }
  uint32_t GetMessageCount() override { return static_cast<uint32_t>(messages.size()); }
  uint32_t GetUnreadCount() override;
  void CleanUnreadCount() override;
  bool HasMoreMessages() override { return false; }
  bool FetchMessages(uint32_t start, uint32_t count, std::vector<IDovaMessage*>& out) override;
  IDovaMessage* GetMessageByID(const Kit::CString& messageId) override;
  bool DeleteMessage(const Kit::CString& messageId) override;
  bool CheckAutoDownload(const Kit::CString&) override { return false; }
  bool DownloadFile(const Kit::CString&, const Kit::CString&) override { return false; }
  bool ResendPendingMessage(const Kit::CString&, const Kit::CString&, Kit::CString&) override { return false; }
  void SetInputStatus(int32_t status) override { inputStatus = status; }
};

// Contacts with a text each.
class SimBuddyList : public IDovaBuddyList {
 public:
  std::vector<SimDovaBuddy*> buddies;
  uint32_t GetCount() override { return static_cast<uint32_t>(buddies.size()); }
  IDovaBuddy* GetBuddyAt(uint32_t index) override { return index < buddies.size() ? buddies[index] : nullptr; }
  Kit::CString GetTextAt(uint32_t index) override { return index < buddies.size() ? buddies[index]->jid : ""; }
};

// The messenger of the simulated engine: the room account, its contacts and contact groups (from the
// scenario's contacts and messenger groups, or made up by the messenger.generate keys), presence,
// the directory search, temporary presence subscriptions, group chats and chat sessions. Avatars of
// contacts with one are PNG files in a private folder of the engine, removed with it.
//
// Signing the room in connects the messenger: the UI sink hears On_BeginConnect at once and,
// messenger.connectMs later, On_ConnectReturn(0), DataReady and the contact list, and messenger.rosterMs
// after that the roster-ready application event (10). Signing out
// disconnects it silently. A kick-out (another sign-in of the account) drops the connection with a
// stream conflict (On_ConnectReturn(kStreamConflict)); a forced sign-out (the service ends this
// sign-in by itself, no other sign-in taking it over) drops it with the same stream error, marked as
// forced and without a conflict; a lost connection (the server or the network
// went away) reports On_ConnectReturn(kDisconnected), and a connection the service ends with an error
// of its own reports that error, the stream staying without conflict; a reconnect begins connecting again. Every
// callback reaches the UI sink from inside the engine's idle processing; with no sink set it is
// dropped.
class SimMessenger : public IDovaMessenger {
 public:
  // The connection error of a kick-out.
  static constexpr int32_t kStreamConflict = 1;
  // The connection error of a connection lost by itself.
  static constexpr int32_t kDisconnected = 18;

  explicit SimMessenger(SimEngine& engine);
  ~SimMessenger() override;
  void reset(const Scenario& scenario);

  // --- The outside world ---
  void signedIn();
  void signedOut();
  // A contact's presence changes; false, logged, for an unknown contact. An empty id names no contact:
  // while connected the messenger passes it on as it came (Indicate_BuddyPresenceChanged with it).
  bool changePresence(const std::string& jid, int32_t presence, int32_t presenceStatus);
  // Another sign-in takes the session over; forced: the service signs this one out by itself instead.
  void kickOut(bool forced = false);
  // The connection ends with that connection result: kDisconnected when it was lost by itself, or
  // the service's error (1 a stream error that is no conflict, any other code what the service said).
  void disconnect(int32_t result = kDisconnected);
  void reconnect();
  // A contact calls the room into a meeting; false when the messenger is not connected.
  bool deliverCall(const InvitationItem& invitation);
  // A contact acts on its call: the action type as the service numbers it (54: the call withdrawn).
  bool callAction(const std::string& jid, const std::string& name, int64_t meetingNumber, int32_t actionType);
  // The messenger's notice about temporary subscriptions.
  void expirePresence(const std::vector<std::string>& jids, int32_t type);
  // The room account's own presence changes by itself (another of the account's clients set it, or the
  // service did): it is reported to the UI (On_MyPresenceChanged); false offline.
  bool changeOwnPresence(int32_t presence, int32_t presenceStatus);
  // Another user asks to see the room's presence, with a note (Notify_SubscribeRequest); false offline.
  bool reportSubscribeRequest(const std::string& jid, const std::string& message);
  // The messenger reports by itself (a scenario's messengerReport, one of kMessengerReports): a message
  // of the session delivered (messageSent) or its file or preview downloaded, a group chat deleted by
  // its owner (from; it leaves the account's group chats when result is 0) or its information changed,
  // the chat-session list or one session changed, the account's messaging id updated, or the online
  // contacts (jids; none given: those online now). False, logged, while not connected.
  bool reportByItself(const ScenarioEvent& event);
  // The service changes one of the account's contacts by itself (a scenario's contactChange): a new
  // contact joins the list and the co-workers group (Indicate_BuddyAdded), a removed one leaves the
  // list and its groups (On_RemoveBuddy), an updated one takes its new name or picture address
  // (Indicate_BuddyInfoUpdatedWithJID). False, changing nothing, while not connected or for a
  // contact already listed (add) or not listed (the others).
  bool serviceAddsContact(const ScenarioContact& contact);
  bool serviceRemovesContact(const std::string& jid);
  bool serviceUpdatesContact(const std::string& jid, const std::string& name, const std::string& picURL);
  // A contact's text message arrives in the chat session with the contact (Indicate_MessageRecieved
  // with the session, the sender and the message's id), marked received while offline when the
  // service held it; false while not connected or from someone the messenger has no session for.
  bool receiveMessage(const std::string& fromJid, const std::string& text, bool offline = false);
  // A message that came while the messenger was offline: the service holds it (at most
  // kMaxHeldMessages, the oldest dropped with a log line) and delivers it, received while offline,
  // once the messenger connects again. False when the account has no messaging to hold it for.
  bool holdMessage(const std::string& fromJid, const std::string& text);
  static constexpr size_t kMaxHeldMessages = 100;
  size_t heldMessages() const { return held_.size(); }

  // --- State, for tests and the host ---
  ns_dova_messager::IDovaMessengerUI* uiSink() const { return ui_; }
  int uiSinkRegistrations() const { return registrations_; }
  bool connected() const { return connected_; }
  const std::string& myJid() const { return myself_.jid; }
  const std::string& avatarFolder() const { return avatars_.path(); }
  SimDovaBuddy* findBuddy(const std::string& jid) const;
  // A contact group's member by messaging id: a contact, or the room account itself.
  SimDovaBuddy* findMember(const std::string& jid);
  // A contact's typing state (1 typing, 0 stopped) reaches the messenger's UI.
  void reportInputState(const std::string& jid, int32_t state) {
    report(0, [jid, state](ns_dova_messager::IDovaMessengerUI& ui) { ui.Indicate_InputStateChanged(jid, state); });
  }
  // The service changes the account's contact groups by itself (another of the account's clients or
  // the directory did): "add" a group (id, name, members), "rename" one (to name), "remove" one,
  // "addMembers" or "removeMembers" (contacts, or the room account itself, by messaging id). The group
  // is named by its id or its name. While connected the change is made and reported
  // (Indicate_BuddyGroup...); false when offline, for a group or contact it does not know, or an
  // unknown action.
  bool changeGroups(const std::string& action, const std::string& group, const std::string& name,
                    const std::vector<std::string>& jids);
  struct Subscription {
    std::vector<std::string> jids;
    int32_t result = 0;
    platform::Duration at{};
  };
  // Every temporary subscription of the second form, in order.
  const std::vector<Subscription>& tempSubscriptions() const { return tempSubscriptions_; }
  const std::vector<std::vector<std::string>>& largeGroupRequests() const { return largeGroupRequests_; }
  const std::vector<std::string>& searches() const { return searches_; }
  // The contacts whose cards were asked to be refreshed, in order.
  const std::vector<std::string>& vcardRefreshes() const { return vcardRefreshes_; }

  // --- IDovaMessenger ---
  void SetUISink(ns_dova_messager::IDovaMessengerUI* sink) override;
  bool IsConnectionGood() override { return connected_; }
  bool IsStreamConflict() override { return streamConflict_; }
  bool IsForceSignout() override { return forceSignout_; }
  IDovaBuddy* GetMyself() override { return &myself_; }
  int32_t GetMyPresence() override { return myself_.presence; }
  int32_t GetMyPresenceStatus() override { return myself_.presenceStatus; }
  bool SetPresence(int32_t presence) override;
  uint32_t GetBuddyCount() override { return static_cast<uint32_t>(buddies_.size()); }
  IDovaBuddy* GetBuddyAt(uint32_t index) override;
  IDovaBuddy* GetBuddyByJID(const Kit::CString& jid, int32_t, int32_t) override { return findBuddy(jid); }
  IDovaBuddy* GetBuddyByPhoneNumber(const Kit::CString& number) override;
  IDovaBuddy* GetBuddyByPbxNumber(const Kit::CString& number) override;
  bool IsMyContact(const Kit::CString& jid, int32_t, int32_t) override { return findBuddy(jid) != nullptr; }
  bool IsMyFriend(const Kit::CString& jid) override;
  bool CanRemoveBuddy(const Kit::CString& jid) override { return findBuddy(jid) != nullptr; }
  bool IsFavoriteBuddy(const Kit::CString& jid) override;
  bool IsCompanyContact(const Kit::CString& jid) override;
  bool IsPhoneContact(const Kit::CString& jid) override;
  Kit::CString GetAddBuddyEmail() override { return {}; }
  bool AddBuddy(const Kit::CString& jid, const Kit::CString& text, const Kit::CString& groupName,
                const std::pair<Kit::CString, Kit::CString>& extra) override;
  bool RemoveBuddy(const Kit::CString& jid, const Kit::CString& text) override;
  bool RemoveBuddyFromGroup(const Kit::CString& jid, const Kit::CString& groupName) override;
  bool AckBuddySubscribe(const Kit::CString& jid, bool accept) override;
  IDovaBuddyList& GetPendingRequests() override { return pending_; }
  bool RefreshBuddyVCards(const std::vector<Kit::CString>& jids, bool rightNow) override;
  int32_t GetBuddyGroupCount() override { return static_cast<int32_t>(groups_.size()); }
  IDovaBuddyGroup* GetBuddyGroupAt(int32_t index) override;
  IDovaBuddyGroup* GetBuddyGroupByID(const Kit::CString& groupId) override;
  IDovaBuddyGroup* GetFavoriteBuddyGroup() override { return &favorites_; }
  int32_t IsAnyBuddyGroupLarge() override { return config_.largeGroups ? 1 : 0; }
  void SearchBuddyByKey(const Kit::CString& key) override;
  IDovaBuddyList* GetBuddySearchData() override { return searched_ ? &found_ : nullptr; }
  int32_t GetBuddiesPresenceInLargeGroup(const std::vector<Kit::CString>& jids, bool subscribe) override;
  int32_t SubBuddyTempPresence(const std::vector<Kit::CString>& jids) override;
  int32_t SubBuddyTempPresenceV2(const std::vector<Kit::CString>& jids, int32_t kind) override;
  uint32_t GetGroupCount() override { return static_cast<uint32_t>(chatGroups_.size()); }
  IDovaGroup* GetGroupAt(uint32_t index) override;
  IDovaGroup* GetGroupByID(const Kit::CString& groupId) override { return findChatGroup(groupId); }
  bool MakeGroup(const std::vector<Kit::CString>& members, const Kit::CString& name, const Kit::CString& text,
                 Kit::CString& groupId, int64_t& time) override;
  bool MakeGroupWithRecord(const DovaGroupCreation_s& group, const Kit::CString& text, Kit::CString& groupId,
                           int64_t& time) override;
  bool ModifyGroupName(const Kit::CString& groupId, const Kit::CString& name) override;
  bool DeleteGroup(const Kit::CString& groupId) override;
  bool AddBuddyToGroup(const Kit::CString& groupId, const std::vector<Kit::CString>& jids) override;
  bool RemoveBuddyFromChatGroup(const Kit::CString& groupId, const Kit::CString& jid) override;
  bool EditGroup(const Kit::CString& groupId, const Kit::CString& name, const std::vector<Kit::CString>& jids,
                 int64_t option, Kit::CString& result) override;
  uint32_t GetSessionCount() override { return static_cast<uint32_t>(sessions_.size()); }
  IDovaChatSession* GetSessionAt(uint32_t index) override;
  IDovaChatSession* GetSessionByID(const Kit::CString& sessionId) override { return findSession(sessionId); }
  bool DeleteSession(const Kit::CString& sessionId, int32_t flag) override;
  uint32_t GetTotalUnreadMessageCount() override;
  bool SendText(const Kit::CString& sessionId, const Kit::CString& receiver, const Kit::CString& body,
                const std::vector<Kit::CString>& furtherJids, int32_t reserved, Kit::CString& messageId) override;
  bool SendAudio(const Kit::CString& sessionId, const Kit::CString& receiver, const Kit::CString& path,
                 uint32_t seconds, Kit::CString& messageId) override;
  bool SendVideo(const Kit::CString& sessionId, const Kit::CString& receiver, const Kit::CString& path,
                 uint32_t seconds, Kit::CString& messageId) override;
  bool SendPicture(const Kit::CString& sessionId, const Kit::CString& receiver, const Kit::CString& path,
                   Kit::CString& messageId) override;
  bool SendFile(const Kit::CString& sessionId, const Kit::CString& receiver, const Kit::CString& path,
                Kit::CString& messageId) override;
  Kit::CString InsertSystemMessage(const Kit::CString& sessionId, const Kit::CString& jid, const Kit::CString& body,
                                   Kit::Time time, int32_t type, int32_t flag, int32_t, int32_t) override;
  Kit::CString GetSessionDataFolder(const Kit::CString&) override { return {}; }
  bool ClearAllMessages() override;
  bool IsSessionBlocked(const Kit::CString& sessionId) override { return blocked_.count(sessionId) != 0; }
  bool SetSessionBlocked(const Kit::CString& sessionId, bool blocked) override;

 private:
  using Event = std::function<void(ns_dova_messager::IDovaMessengerUI&)>;
  // Delivers to the UI sink from the idle processing afterMs from now (dropped without a sink).
  void report(int64_t afterMs, Event event);
  void beginConnecting();
  void deliverHeldMessages();
  SimDovaBuddy* addBuddy(const ScenarioContact& contact);
  // Takes the contact off the list, its groups, the pending requests and the search results.
  void dropBuddy(SimDovaBuddy* buddy);
  void generate(const Scenario& scenario);
  void buildGroups(const Scenario& scenario);
  void writeAvatar(SimDovaBuddy& buddy, int32_t size);
  SimChatGroup* findChatGroup(const std::string& id) const;
  SimChatSession* findSession(const std::string& id) const;
  // The session of a contact's JID or a group chat's id, made when missing; null for anything else.
  SimChatSession* sessionFor(const std::string& id);
  bool send(const std::string& sessionId, const std::string& receiver, int32_t type, const std::string& body,
            const std::string& path, uint64_t seconds, Kit::CString& messageId);
  SimChatGroup* makeGroup(const std::vector<Kit::CString>& members, const std::string& name);

  SimEngine& engine_;
  ScenarioMessenger config_;
  ns_dova_messager::IDovaMessengerUI* ui_ = nullptr;
  int registrations_ = 0;
  bool connected_ = false;
  bool streamConflict_ = false;
  bool forceSignout_ = false;
  uint64_t connection_ = 0;  // a newer connection attempt makes an older one's outcome stale
  SimAvatarFolder avatars_{kMessengerAvatarsFolder};
  SimDovaBuddy myself_;
  std::vector<std::unique_ptr<SimDovaBuddy>> buddies_;
  std::vector<std::unique_ptr<SimBuddyGroup>> groups_;
  SimBuddyGroup favorites_;
  SimBuddyList pending_;
  SimBuddyList found_;
  bool searched_ = false;
  int32_t failuresLeft_ = 0;
  std::vector<Subscription> tempSubscriptions_;
  std::vector<std::vector<std::string>> largeGroupRequests_;
  std::vector<std::string> searches_;
  std::vector<std::string> vcardRefreshes_;
  std::vector<std::unique_ptr<SimChatGroup>> chatGroups_;
  std::vector<std::unique_ptr<SimChatSession>> sessions_;
  std::set<std::string> blocked_;
  struct HeldMessage {
    std::string from, text;
  };
  std::deque<HeldMessage> held_;
  uint64_t nextId_ = 0;
};

}  // namespace engine::sim
