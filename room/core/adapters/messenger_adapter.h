#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/clock.h"
#include "room/core/adapters/app_adapter_base.h"

class IDovaMessenger;
class JMBuddyAdapter;
class JMBuddyGroupAdapter;
class JMSessionGroupAdapter;
class JMMessageSessionAdapter;

// The room's one door to the engine's messenger: its connection, the room account's own presence,
// contacts, contact groups and directory search, presence subscriptions, group chats and chat
// sessions. Contacts, groups, chats and sessions come back as the snapshot models of
// room/core/adapters/messenger/; texts cross as UTF-8 and a missing text crosses as "".
//
// One adapter exists per process (JPPTAppInterfaceAdapter::sharedMessengerAdapter()). Its own state
// is the list of contacts whose presence the room subscribed to last, and the retry counter and
// suspend flag of the temporary presence subscription:
//
//   auto* messenger = JPPTAppInterfaceAdapter::sharedMessengerAdapter();
//   messenger->getBuddiesPresence({"dana@xmpp.example.com"}, true, false);  // subscribes, kept
//   messenger->reSubCachedBuddiesPresence();                               // 0.5 s later again
//
// Without a bound engine or messenger every operation asks nothing and answers nil, NO or 0
// (getMyPresence answers 3). The delayed subscription calls run on the main queue; everything runs
// on the main thread.
class JMMessengerAdapter : public JPAppAdapterBase {
 public:
  using JIDs = std::vector<std::string>;
  using Buddy = std::shared_ptr<JMBuddyAdapter>;

  JMMessengerAdapter() = default;
  // The shared adapter lives until the process ends; another one (a test's) drops its pending
  // subscription calls with it.
  ~JMMessengerAdapter() override;
  JMMessengerAdapter(const JMMessengerAdapter&) = delete;
  JMMessengerAdapter& operator=(const JMMessengerAdapter&) = delete;

  // ---- Binding and connection ----
  // The messenger of the bound engine, asked afresh on every call.
  IDovaMessenger* getMessenger() const;
  bool isConnectionGood() const;
  bool isStreamConflict() const;
  bool isForceSignout() const;
  // The account signed out: the contacts it watched, a pause the service asked for and the retries
  // under way belong to that session, not to the next sign-in.
  void cleanup();

  // ---- The room account itself ----
  // The own-account record, with its presence (0 while the connection is not good), presence status,
  // desktop online and not mobile.
  Buddy getMyself() const;
  // "" when the account's JID is empty; none without an own-account record.
  std::optional<std::string> getMySelfJID() const;
  int32_t getMyPresence() const;
  bool setPresence(int32_t presence) const;

  // ---- Contacts ----
  uint32_t getBuddyCount() const;
  Buddy getBuddyAt(uint32_t index) const;
  // None for an empty JID, without asking.
  Buddy getBuddyByJID(const std::string& jid) const;
  // The same look-up, asking also for an empty JID.
  Buddy getBuddyWithJID(const std::string& jid) const;
  Buddy getBuddyByPhoneNumber(const std::string& number) const;
  Buddy getBuddyByPbxNumber(const std::string& number) const;
  bool isBuddyMyContact(const JMBuddyAdapter&) const { return false; }
  std::vector<Buddy> getBuddiesFromContacts() const;
  bool isMyContact(const std::string& jid) const;
  bool isMyFriend(const std::string& jid) const;
  bool canRemoveBuddy(const std::string& jid) const;
  bool isFavoriteBuddy(const std::string& jid) const;
  bool isCompanyContact(const std::string& jid) const;
  bool isPhoneContact(const std::string& jid) const;
  std::optional<std::string> getAddBuddyEmail() const;
  bool addBuddyByJID(const std::string& jid) const;
  bool addToFavoriteGroup(const std::string& jid) const;
  bool removeFromFavoriteGroup(const std::string& jid) const;
  bool removeBuddy(const std::string& jid) const;
  bool ackBuddySubscribeWithJID(const std::string& jid, bool accept) const;
  std::vector<Buddy> getPendingRequests() const;
  // Refreshes the contact cards of the JIDs that are not group chats; NO without asking when none is.
  bool refreshBuddyVCards(const JIDs& jids, bool rightNow) const;

  // ---- Contact groups ----
  int32_t getBuddyGroupCount() const;
  std::shared_ptr<JMBuddyGroupAdapter> getBuddyGroupAt(int32_t index) const;
  std::shared_ptr<JMBuddyGroupAdapter> getBuddyGroupWithID(const std::string& groupId) const;
  std::shared_ptr<JMBuddyGroupAdapter> getFavoriteBuddyGroup() const;
  bool isAnyBuddyGroupLarge() const;
  // The member count of the first co-worker group (type 1).
  uint32_t getCoworkerNumber() const;

  // ---- The directory search ----
  void searchBuddyByKey(const std::string& key) const;
  // None when the messenger holds no search result.
  std::optional<std::vector<Buddy>> getBuddySearchData() const;

  // ---- Presence subscriptions ----
  // Asks for the contacts' presence; with shouldSubscribe the JIDs become the cached subscription
  // list (also without a messenger) and, like shouldGetPresenceForV2, are subscribed temporarily.
  void getBuddiesPresence(const JIDs& jids, bool shouldSubscribe, bool shouldGetPresenceForV2);
  bool subBuddyTempPresence(const JIDs& jids) const;
  // Subscribes temporarily; a failure is retried after 1, 2 and 3 s, the fourth failure in a row
  // gives up. Nothing while suspended.
  void subBuddyTempPresence_v2(const JIDs& jids);
  // The messenger's notice about temporary subscriptions: type 1 resumes and subscribes the cached
  // list again, 2 suspends, 6 only logs, any other renews the cached JIDs among those given.
  void handleWillExpireBuddies(const JIDs& jids, int32_t type);
  // Subscribes the cached list again 0.5 s from now (the list as it is then).
  void reSubCachedBuddiesPresence();
  bool isSubscribed(const std::string& jid) const;

  const JIDs& arrContactSubscribed() const { return arrContactSubscribed_; }
  void setArrContactSubscribed(JIDs jids) { arrContactSubscribed_ = std::move(jids); }
  int64_t failTimes() const { return failTimes_; }
  void setFailTimes(int64_t times) { failTimes_ = times; }
  bool bSuspend() const { return bSuspend_; }
  void setBSuspend(bool suspend) { bSuspend_ = suspend; }

  // ---- Group chats ----
  uint32_t getGroupCount() const;
  std::shared_ptr<JMSessionGroupAdapter> getGroupAt(uint32_t index) const;
  std::shared_ptr<JMSessionGroupAdapter> getGroupByID(const std::string& groupId) const;
  bool amIInGroup(const std::optional<std::string>& groupId) const;
  bool isGroupID(const std::string& id) const;
  bool createGroup(const JIDs& members, const std::optional<std::string>& name) const;
  bool modifyGroupName(const std::string& groupId, const std::string& name) const;
  bool deleteGroup(const std::string& groupId) const;
  bool addBuddyToGroup(const std::string& groupId, const JIDs& jids) const;
  bool removeBuddyFromGroup(const std::string& groupId, const std::string& jid) const;
  bool createEditGroupChatWithId(const std::optional<std::string>& groupId, const std::optional<std::string>& name,
                                 const std::optional<JIDs>& buddies, bool isCreate, int32_t groupType) const;

  // ---- Chat sessions and messages ----
  uint32_t getMessageSessionCount() const;
  std::shared_ptr<JMMessageSessionAdapter> getSessionAt(uint32_t index) const;
  std::shared_ptr<JMMessageSessionAdapter> getSessionByID(const std::string& sessionId) const;
  // None instead of an empty list.
  std::optional<std::vector<std::shared_ptr<JMMessageSessionAdapter>>> getChatSessions() const;
  bool deleteSession(const std::string& sessionId) const;
  uint32_t getTotalUnreadMessageCount() const;
  // The new message's id, none when the messenger refuses.
  std::optional<std::string> sendText(const std::string& sessionId, const std::string& receiver,
                                      const std::string& body) const;
  bool sendAudio(const std::string& sessionId, const std::string& receiver, const std::string& path,
                 uint32_t seconds) const;
  bool sendVideo(const std::string& sessionId, const std::string& receiver, const std::string& path,
                 uint32_t seconds) const;
  std::optional<std::string> sendPicture(const std::string& sessionId, const std::string& receiver,
                                         const std::string& path) const;
  bool sendFile(const std::string& sessionId, const std::string& receiver, const std::string& path) const;
  bool resendPendingMessage(const std::string& messageId, const std::string& sessionId) const;
  // Writes a message of the room's own into the session; the date as whole seconds since 1970.
  std::optional<std::string> insertSystemMessage(const std::string& sessionId, const std::optional<std::string>& jid,
                                                 const std::string& body, platform::WallTime date, int32_t type) const;
  std::optional<std::string> getSessionDataFolder(const std::string& sessionId) const;
  bool clearAllMessages() const;
  bool blackListIsSessionBlocked(const std::string& sessionId) const;
  bool blackListSetSessionBlocked(const std::string& sessionId, bool blocked) const;
  bool blockAllMessageNotifications(bool) const { return false; }
  bool isBlockingAllMessageNotifications() const { return false; }

 private:
  JIDs arrContactSubscribed_;
  int64_t failTimes_ = 0;
  bool bSuspend_ = false;
};
