/*
 * Gives the room one entry point to the messenger engine for contacts, presence, group chats,
 * sessions and messages. Methods fetch the engine pointer anew on each call, convert the arguments
 * to engine strings and hand back adapters, or a neutral value such as null, false or 0 while
 * there is no messenger. The presence part also keeps state: the list last subscribed to, a
 * suspension flag and a failure count. Expiry notices and delayed retries work on that state, and
 * the delayed calls hold a bare pointer to this object, so cleanup and the destructor cancel them.
 */
#include "room/core/adapters/messenger_adapter.h"

#include "room/core/adapters/messenger/engine_messenger.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/api/messenger_api.h"
#include "engine/api/pt_app_api.h"
#include "platform/foundation/delayed_calls.h"
#include "room/core/adapters/engine_text.h"
#include "room/core/adapters/messenger/buddy_adapter.h"
#include "room/core/adapters/messenger/buddy_group_adapter.h"
#include "room/core/adapters/messenger/message_session_adapter.h"
#include "room/core/adapters/messenger/session_group_adapter.h"
#include "room/core/log_helper.h"

using room::adapters::fromEngine;
using room::adapters::toEngine;
using room::adapters::toEngineList;

namespace {

// addToFavoriteGroup and removeFromFavoriteGroup both name the group by this text, so they must go
// on sharing it. getFavoriteBuddyGroup asks the engine directly and does not depend on it.
constexpr const char* kFavoritesGroup = "Favorites";
// The second form of the temporary subscription takes this kind.
constexpr int32_t kTempPresenceKind = 3;
// A failed temporary subscription is retried at most this many times.
constexpr int64_t kMaxTempPresenceRetries = 3;
constexpr auto kResubscribeDelay = std::chrono::milliseconds(500);
// Expiry notices of the messenger.
constexpr int32_t kExpiryResume = 1;
constexpr int32_t kExpirySuspend = 2;
constexpr int32_t kExpiryRefused = 6;
constexpr int32_t kCoworkerGroupType = 1;

// Two JIDs a and b give "(a, b)", and an empty list gives "()".
std::string describeJids(const std::vector<std::string>& jids) {
  std::string out = "(";
  for (size_t i = 0; i < jids.size(); ++i) {
    if (i) out += ", ";
    out += jids[i];
  }
  return out + ")";
}

// The format must take the method and the JIDs as its first two strings; numbers it does not use
// are ignored. snprintf cuts the line to 511 characters and ends it properly, so a long JID list
// can push the numbers after it out of the log.
void logLine(const char* format, const char* method, const std::string& jids, int a = 0, int b = 0) {
  char line[512];
  std::snprintf(line, sizeof line, format, method, jids.c_str(), a, b);
  JPLogHelperImp::infoLog(line);
}

// Keeps a missing contact as null, so callers can test the result instead of receiving an adapter
// with nothing in it.
JMMessengerAdapter::Buddy wrap(IDovaBuddy* buddy) { return buddy ? JMBuddyAdapter::initWithDovaBuddy(buddy) : nullptr; }

}  // namespace

// Pending retries and resubscriptions capture this as a bare pointer, so they have to be cancelled
// before the object is gone.
JMMessengerAdapter::~JMMessengerAdapter() { platform::DelayedCalls::shared().cancelPrevious(this); }

// Brings the presence state back to its starting values. Clearing the list would not be enough,
// because a pending retry carries its own copy of the JIDs and would subscribe to them again;
// hence the cancellation.
void JMMessengerAdapter::cleanup() {
  JPLogHelperImp::infoLog("-[JMMessengerAdapter cleanup]");
  platform::DelayedCalls::shared().cancelPrevious(this);
  arrContactSubscribed_.clear();
  bSuspend_ = false;
  failTimes_ = 0;
}

// ---- Binding and connection ----

IDovaMessenger* JMMessengerAdapter::getMessenger() const { return engineMessenger(); }

bool JMMessengerAdapter::isConnectionGood() const {
  IDovaMessenger* m = getMessenger();
  return m && m->IsConnectionGood();
}

bool JMMessengerAdapter::isStreamConflict() const {
  IDovaMessenger* m = getMessenger();
  return m && m->IsStreamConflict();
}

bool JMMessengerAdapter::isForceSignout() const {
  IDovaMessenger* m = getMessenger();
  return m && m->IsForceSignout();
}

// ---- The room account itself ----

JMMessengerAdapter::Buddy JMMessengerAdapter::getMyself() const {
  // The result is a fresh adapter on each call. The presence fields set below replace whatever the
  // adapter took from the engine's contact, since the account's own presence is asked from the
  // messenger itself.
  IDovaMessenger* m = getMessenger();
  IDovaBuddy* own = m ? m->GetMyself() : nullptr;
  if (!own) return nullptr;
  Buddy myself = JMBuddyAdapter::initWithDovaBuddy(own);
  // While the connection is not good the presence is reported as 0, whatever the engine last held.
  // The status on the next line is passed on regardless of the connection.
  myself->imPresence = m->IsConnectionGood() ? m->GetMyPresence() : 0;
  myself->imPresenceStatus = m->GetMyPresenceStatus();
  // These two are fixed for the room account and do not follow the connection state.
  myself->isDesktopOnline = true;
  myself->isMobileOnline = false;
  return myself;
}

std::optional<std::string> JMMessengerAdapter::getMySelfJID() const {
  IDovaMessenger* m = getMessenger();
  IDovaBuddy* own = m ? m->GetMyself() : nullptr;
  if (!own) return std::nullopt;
  return std::string(own->GetJID());
}

// Passes on the engine's value even when the connection is not good, whereas getMyself reports 0
// then. Without a messenger the answer is 3, so the two methods can differ for the same moment.
int32_t JMMessengerAdapter::getMyPresence() const {
  IDovaMessenger* m = getMessenger();
  return m ? m->GetMyPresence() : 3;
}

bool JMMessengerAdapter::setPresence(int32_t presence) const {
  IDovaMessenger* m = getMessenger();
  return m && m->SetPresence(presence);
}

// ---- Contacts ----

uint32_t JMMessengerAdapter::getBuddyCount() const {
  IDovaMessenger* m = getMessenger();
  return m ? m->GetBuddyCount() : 0;
}

JMMessengerAdapter::Buddy JMMessengerAdapter::getBuddyAt(uint32_t index) const {
  IDovaMessenger* m = getMessenger();
  return m ? wrap(m->GetBuddyAt(index)) : nullptr;
}

// Differs from getBuddyWithJID in one point: an empty JID is turned away here, while the other
// method passes it on to the engine.
JMMessengerAdapter::Buddy JMMessengerAdapter::getBuddyByJID(const std::string& jid) const {
  if (jid.empty()) return nullptr;
  return getBuddyWithJID(jid);
}

JMMessengerAdapter::Buddy JMMessengerAdapter::getBuddyWithJID(const std::string& jid) const {
  IDovaMessenger* m = getMessenger();
  return m ? wrap(m->GetBuddyByJID(toEngine(jid), 0, 0)) : nullptr;
}

JMMessengerAdapter::Buddy JMMessengerAdapter::getBuddyByPhoneNumber(const std::string& number) const {
  if (number.empty()) return nullptr;
  IDovaMessenger* m = getMessenger();
  return m ? wrap(m->GetBuddyByPhoneNumber(toEngine(number))) : nullptr;
}

JMMessengerAdapter::Buddy JMMessengerAdapter::getBuddyByPbxNumber(const std::string& number) const {
  if (number.empty()) return nullptr;
  IDovaMessenger* m = getMessenger();
  return m ? wrap(m->GetBuddyByPbxNumber(toEngine(number))) : nullptr;
}

std::vector<JMMessengerAdapter::Buddy> JMMessengerAdapter::getBuddiesFromContacts() const {
  std::vector<Buddy> out;
  // The count is asked again on each pass, so the loop ends early if the engine's list shrinks
  // meanwhile. Indexes for which the engine gives no contact are skipped.
  for (uint32_t i = 0; i < getBuddyCount(); ++i) {
    Buddy buddy = getBuddyAt(i);
    if (buddy && isBuddyMyContact(*buddy)) out.push_back(std::move(buddy));
  }
  // Names are compared by character code, not by language rules, so "Zoe" comes before "adam". An
  // unset name counts as "" and sorts first; contacts with equal names come in no guaranteed
  // order.
  std::sort(out.begin(), out.end(),
            [](const Buddy& a, const Buddy& b) { return a->m_screenName.value_or("") < b->m_screenName.value_or(""); });
  return out;
}

// The room's own account counts as a contact, and that is settled before the engine's contact list
// is asked. An account whose JID is unset matches no string, not even an empty one.
bool JMMessengerAdapter::isMyContact(const std::string& jid) const {
  Buddy myself = getMyself();
  if (myself && myself->m_jID == jid) return true;
  IDovaMessenger* m = getMessenger();
  return m && m->IsMyContact(toEngine(jid), 1, 1);
}

// As in isMyContact, the own account is answered with true before the engine is asked.
bool JMMessengerAdapter::isMyFriend(const std::string& jid) const {
  Buddy myself = getMyself();
  if (myself && myself->m_jID == jid) return true;
  IDovaMessenger* m = getMessenger();
  return m && m->IsMyFriend(toEngine(jid));
}

bool JMMessengerAdapter::canRemoveBuddy(const std::string& jid) const {
  IDovaMessenger* m = getMessenger();
  return m && m->CanRemoveBuddy(toEngine(jid));
}

bool JMMessengerAdapter::isFavoriteBuddy(const std::string& jid) const {
  // An empty JID is treated like a missing messenger: the pointer stays null and the answer is
  // false without any engine call. Several methods below use the same form.
  IDovaMessenger* m = jid.empty() ? nullptr : getMessenger();
  return m && m->IsFavoriteBuddy(toEngine(jid));
}

bool JMMessengerAdapter::isCompanyContact(const std::string& jid) const {
  IDovaMessenger* m = jid.empty() ? nullptr : getMessenger();
  return m && m->IsCompanyContact(toEngine(jid));
}

bool JMMessengerAdapter::isPhoneContact(const std::string& jid) const {
  IDovaMessenger* m = jid.empty() ? nullptr : getMessenger();
  return m && m->IsPhoneContact(toEngine(jid));
}

std::optional<std::string> JMMessengerAdapter::getAddBuddyEmail() const {
  IDovaMessenger* m = getMessenger();
  return m ? fromEngine(m->GetAddBuddyEmail()) : std::nullopt;
}

bool JMMessengerAdapter::addBuddyByJID(const std::string& jid) const {
  IDovaMessenger* m = jid.empty() ? nullptr : getMessenger();
  return m && m->AddBuddy(toEngine(jid), "", "", {"", ""});
}

// Uses the same engine call as addBuddyByJID, with the group filled in.
bool JMMessengerAdapter::addToFavoriteGroup(const std::string& jid) const {
  IDovaMessenger* m = jid.empty() ? nullptr : getMessenger();
  return m && m->AddBuddy(toEngine(jid), "", kFavoritesGroup, {"", ""});
}

bool JMMessengerAdapter::removeFromFavoriteGroup(const std::string& jid) const {
  IDovaMessenger* m = jid.empty() ? nullptr : getMessenger();
  return m && m->RemoveBuddyFromGroup(toEngine(jid), kFavoritesGroup);
}

bool JMMessengerAdapter::removeBuddy(const std::string& jid) const {
  IDovaMessenger* m = getMessenger();
  return m && m->RemoveBuddy(toEngine(jid), "");
}

bool JMMessengerAdapter::ackBuddySubscribeWithJID(const std::string& jid, bool accept) const {
  IDovaMessenger* m = jid.empty() ? nullptr : getMessenger();
  return m && m->AckBuddySubscribe(toEngine(jid), accept);
}

std::vector<JMMessengerAdapter::Buddy> JMMessengerAdapter::getPendingRequests() const {
  std::vector<Buddy> out;
  IDovaMessenger* m = getMessenger();
  // An empty list therefore stands both for no messenger and for no waiting requests.
  if (!m) return out;
  IDovaBuddyList& list = m->GetPendingRequests();
  const uint32_t count = list.GetCount();
  for (uint32_t i = 0; i < count; ++i) {
    if (IDovaBuddy* buddy = list.GetBuddyAt(i)) out.push_back(JMBuddyAdapter::initWithDovaBuddy(buddy));
  }
  return out;
}

// Group ids are filtered out first, and the remaining contacts go to the engine in one call. A
// list made up of groups alone gives false before the messenger is asked for the refresh.
bool JMMessengerAdapter::refreshBuddyVCards(const JIDs& jids, bool rightNow) const {
  std::vector<Kit::CString> contacts;
  for (const auto& jid : jids) {
    // Each entry costs a session lookup. An id without a session counts as a contact and stays in
    // the list.
    if (!isGroupID(jid)) contacts.push_back(toEngine(jid));
  }
  if (contacts.empty()) return false;
  IDovaMessenger* m = getMessenger();
  return m && m->RefreshBuddyVCards(contacts, rightNow);
}

// ---- Contact groups ----

int32_t JMMessengerAdapter::getBuddyGroupCount() const {
  IDovaMessenger* m = getMessenger();
  return m ? m->GetBuddyGroupCount() : 0;
}

std::shared_ptr<JMBuddyGroupAdapter> JMMessengerAdapter::getBuddyGroupAt(int32_t index) const {
  IDovaMessenger* m = getMessenger();
  IDovaBuddyGroup* group = m ? m->GetBuddyGroupAt(index) : nullptr;
  return group ? JMBuddyGroupAdapter::initWithBuddyGroup(group) : nullptr;
}

std::shared_ptr<JMBuddyGroupAdapter> JMMessengerAdapter::getBuddyGroupWithID(const std::string& groupId) const {
  IDovaMessenger* m = getMessenger();
  IDovaBuddyGroup* group = m ? m->GetBuddyGroupByID(toEngine(groupId)) : nullptr;
  return group ? JMBuddyGroupAdapter::initWithBuddyGroup(group) : nullptr;
}

std::shared_ptr<JMBuddyGroupAdapter> JMMessengerAdapter::getFavoriteBuddyGroup() const {
  IDovaMessenger* m = getMessenger();
  IDovaBuddyGroup* group = m ? m->GetFavoriteBuddyGroup() : nullptr;
  return group ? JMBuddyGroupAdapter::initWithBuddyGroup(group) : nullptr;
}

bool JMMessengerAdapter::isAnyBuddyGroupLarge() const {
  IDovaMessenger* m = getMessenger();
  // The engine answers with a number, and only 1 is taken as yes; other values, nonzero ones
  // included, count as no.
  return m && m->IsAnyBuddyGroupLarge() == 1;
}

// Takes the member count of the first group of the coworker type and stops there, so a second
// group of that type would not be added in. The answer is 0 when there is no such group.
uint32_t JMMessengerAdapter::getCoworkerNumber() const {
  IDovaMessenger* m = getMessenger();
  if (!m) return 0;
  const int32_t count = m->GetBuddyGroupCount();
  for (int32_t i = 0; i < count; ++i) {
    IDovaBuddyGroup* group = m->GetBuddyGroupAt(i);
    if (group && group->GetType() == kCoworkerGroupType) return group->GetMemberCount();
  }
  return 0;
}

// ---- The directory search ----

void JMMessengerAdapter::searchBuddyByKey(const std::string& key) const {
  // Nothing comes back from this call; the matches are read through getBuddySearchData.
  JPLogHelperImp::infoLogWithString("-[JMMessengerAdapter searchBuddyByKey:] key = ", key);
  if (IDovaMessenger* m = getMessenger()) m->SearchBuddyByKey(toEngine(key));
}

std::optional<std::vector<JMMessengerAdapter::Buddy>> JMMessengerAdapter::getBuddySearchData() const {
  IDovaMessenger* m = getMessenger();
  IDovaBuddyList* found = m ? m->GetBuddySearchData() : nullptr;
  // None means that the engine has no result list at all, while an empty vector means that the
  // list holds no contacts. Callers can tell the two apart.
  if (!found) return std::nullopt;
  const uint32_t count = found->GetCount();
  JPLogHelperImp::infoLogWithInt("-[JMMessengerAdapter getBuddySearchData] count = ", count);
  std::vector<Buddy> out;
  for (uint32_t i = 0; i < count; ++i) {
    if (IDovaBuddy* buddy = found->GetBuddyAt(i)) out.push_back(JMBuddyAdapter::initWithDovaBuddy(buddy));
  }
  return out;
}

// ---- Presence subscriptions ----

void JMMessengerAdapter::getBuddiesPresence(const JIDs& jids, bool shouldSubscribe, bool shouldGetPresenceForV2) {
  constexpr const char* kMethod = "-[JMMessengerAdapter getBuddiesPresence:shouldSubscribe:shouldGetPresenceForV2:]";
  logLine("%s jids = %s bSubscribe = %d bShouldGetPresneceForV2=%d", kMethod, describeJids(jids), shouldSubscribe,
          shouldGetPresenceForV2);
  // The new list replaces the old one rather than adding to it: after [a, b] and then [c], only c
  // is renewed on expiry. It is stored before the messenger check, so a later resume can still
  // subscribe to it if no messenger exists now.
  if (shouldSubscribe) arrContactSubscribed_ = jids;
  IDovaMessenger* m = getMessenger();
  if (!m) return;
  const bool large = isAnyBuddyGroupLarge();
  JPLogHelperImp::infoLogWithBOOL("-[JMMessengerAdapter getBuddiesPresence:...] isLargeGroup = ", large);
  // The large-group request comes in addition to the temporary subscription below, not in its
  // place. Its error is only logged and does not stop the second step.
  if (large) {
    const int32_t error = m->GetBuddiesPresenceInLargeGroup(toEngineList(jids), shouldSubscribe);
    JPLogHelperImp::infoLogWithInt("-[JMMessengerAdapter getBuddiesPresence:...] error = ", error);
  }
  // Either flag leads to a temporary subscription. With shouldSubscribe false the JIDs are not
  // remembered, so an expiry notice does not renew them unless an earlier list already held them.
  if (shouldGetPresenceForV2 || shouldSubscribe) subBuddyTempPresence_v2(jids);
}

// The engine reports success as 0. This form stands apart from the presence state: it ignores a
// suspension, does not retry and leaves the failure count alone.
bool JMMessengerAdapter::subBuddyTempPresence(const JIDs& jids) const {
  logLine("%s jids = %s", "-[JMMessengerAdapter subBuddyTempPresence:]", describeJids(jids));
  IDovaMessenger* m = getMessenger();
  return m && m->SubBuddyTempPresence(toEngineList(jids)) == 0;
}

// Subscribes to a list of JIDs and, on failure, schedules itself again with its own copy of that
// list. The failure count belongs to the object, not to the list, so failures of different lists
// add up until one call succeeds.
void JMMessengerAdapter::subBuddyTempPresence_v2(const JIDs& jids) {
  constexpr const char* kMethod = "-[JMMessengerAdapter subBuddyTempPresence_v2:]";
  logLine("%s jids = %s, bSuspend = %d", kMethod, describeJids(jids), bSuspend_);
  // A request made during a suspension is dropped, not queued; the resume notice subscribes to the
  // remembered list instead. A retry that comes due while suspended ends here too.
  if (bSuspend_ || jids.empty()) return;
  IDovaMessenger* m = getMessenger();
  if (!m) return;
  const int32_t error = m->SubBuddyTempPresenceV2(toEngineList(jids), kTempPresenceKind);
  JPLogHelperImp::infoLogWithInt("-[JMMessengerAdapter subBuddyTempPresence_v2:] error = ", error);
  // A success clears the count, so the next failure starts again with the shortest delay.
  if (error == 0) {
    failTimes_ = 0;
    return;
  }
  // The count goes up before the comparison. Failures one to three give 1, 2 and 3 and each
  // schedules a retry; the fourth gives 4, which is over the limit, so the list is given up after
  // four attempts and the count is ready for the next request.
  if (++failTimes_ > kMaxTempPresenceRetries) {
    failTimes_ = 0;
    return;
  }
  // 1 s after the first failure, 2 s after the second, 3 s after the third.
  platform::DelayedCalls::shared().perform(this, "subBuddyTempPresence_v2:", std::chrono::seconds(failTimes_),
                                           [this, jids] { subBuddyTempPresence_v2(jids); });
}

// Resume, suspend and refused notices concern the subscription as a whole and ignore the JIDs. Any
// other type is taken as a notice that the listed JIDs are about to expire, and those still wanted
// are renewed at once.
void JMMessengerAdapter::handleWillExpireBuddies(const JIDs& jids, int32_t type) {
  constexpr const char* kMethod = "-[JMMessengerAdapter handleWillExpireBuddies:type:]";
  logLine("%s jids = %s, type = %d", kMethod, describeJids(jids), type);
  switch (type) {
    case kExpiryResume:
      // The flag must be clear by the time the delayed resubscription runs, or
      // subBuddyTempPresence_v2 would return without subscribing.
      bSuspend_ = false;
      reSubCachedBuddiesPresence();
      return;
    case kExpirySuspend:
      // Sets the flag and nothing more: the remembered list is kept for the resume, and pending
      // calls stay scheduled but have no effect while the flag is set.
      bSuspend_ = true;
      return;
    case kExpiryRefused:
      JPLogHelperImp::infoLogWithInt("-[JMMessengerAdapter handleWillExpireBuddies:type:] type = ", type);
      return;
    default:
      break;
  }
  // JIDs that a newer subscription list has replaced are left to expire. With [a, b] remembered
  // and a notice for [b, c], only b is renewed. The order is that of the notice.
  const JIDs cached = arrContactSubscribed_;
  JIDs renew;
  for (const auto& jid : jids) {
    if (std::find(cached.begin(), cached.end(), jid) == cached.end()) continue;
    JPLogHelperImp::infoLogWithString("-[JMMessengerAdapter handleWillExpireBuddies:type:] jid = ", jid);
    renew.push_back(jid);
  }
  if (!renew.empty()) subBuddyTempPresence_v2(renew);
}

void JMMessengerAdapter::reSubCachedBuddiesPresence() {
  // The half-second wait leaves room for a change of mind: cleanup cancels the call, and a suspend
  // notice in that time makes it end without subscribing.
  JPLogHelperImp::infoLog("-[JMMessengerAdapter reSubCachedBuddiesPresence]");
  // The list as it is when the call runs.
  platform::DelayedCalls::shared().perform(this, "reSubCachedBuddiesPresence", kResubscribeDelay,
                                           [this] { subBuddyTempPresence_v2(arrContactSubscribed_); });
}

// Tells whether the JID is in the list last asked for, not whether the engine accepted it. The
// answer stays true during a suspension and after the retries have run out.
bool JMMessengerAdapter::isSubscribed(const std::string& jid) const {
  const JIDs cached = arrContactSubscribed_;
  return std::find(cached.begin(), cached.end(), jid) != cached.end();
}

// ---- Group chats ----

uint32_t JMMessengerAdapter::getGroupCount() const {
  IDovaMessenger* m = getMessenger();
  return m ? m->GetGroupCount() : 0;
}

std::shared_ptr<JMSessionGroupAdapter> JMMessengerAdapter::getGroupAt(uint32_t index) const {
  IDovaMessenger* m = getMessenger();
  IDovaGroup* group = m ? m->GetGroupAt(index) : nullptr;
  return group ? JMSessionGroupAdapter::initWithSessionGroup(group) : nullptr;
}

std::shared_ptr<JMSessionGroupAdapter> JMMessengerAdapter::getGroupByID(const std::string& groupId) const {
  if (groupId.empty()) return nullptr;
  IDovaMessenger* m = getMessenger();
  IDovaGroup* group = m ? m->GetGroupByID(toEngine(groupId)) : nullptr;
  return group ? JMSessionGroupAdapter::initWithSessionGroup(group) : nullptr;
}

// Goes through a full copy of the group, members included, to read one flag, so it is costlier
// than it looks for large groups. An unknown group gives false.
bool JMMessengerAdapter::amIInGroup(const std::optional<std::string>& groupId) const {
  if (!groupId) return false;
  auto group = getGroupByID(*groupId);
  return group && group->amIInGroup();
}

// Decides by the chat session, not by the group list: an id for which the engine gives no session
// is answered with false, even if getGroupByID would find a group.
bool JMMessengerAdapter::isGroupID(const std::string& id) const {
  auto session = getSessionByID(id);
  return session && session->isGroup();
}

bool JMMessengerAdapter::createGroup(const JIDs& members, const std::optional<std::string>& name) const {
  if (members.empty()) return false;
  IDovaMessenger* m = getMessenger();
  // The engine fills in the new group's id and a time, but neither is passed on; the caller learns
  // only whether the call succeeded.
  Kit::CString groupId;
  int64_t time = 0;
  return m && m->MakeGroup(toEngineList(members), toEngine(name), "", groupId, time);
}

bool JMMessengerAdapter::modifyGroupName(const std::string& groupId, const std::string& name) const {
  IDovaMessenger* m = getMessenger();
  return m && m->ModifyGroupName(toEngine(groupId), toEngine(name));
}

bool JMMessengerAdapter::deleteGroup(const std::string& groupId) const {
  IDovaMessenger* m = getMessenger();
  return m && m->DeleteGroup(toEngine(groupId));
}

bool JMMessengerAdapter::addBuddyToGroup(const std::string& groupId, const JIDs& jids) const {
  if (jids.empty()) return false;
  IDovaMessenger* m = getMessenger();
  return m && m->AddBuddyToGroup(toEngine(groupId), toEngineList(jids));
}

bool JMMessengerAdapter::removeBuddyFromGroup(const std::string& groupId, const std::string& jid) const {
  IDovaMessenger* m = getMessenger();
  return m && m->RemoveBuddyFromChatGroup(toEngine(groupId), toEngine(jid));
}

bool JMMessengerAdapter::createEditGroupChatWithId(const std::optional<std::string>& groupId,
                                                   const std::optional<std::string>& name,
                                                   const std::optional<JIDs>& buddies, bool isCreate,
                                                   int32_t groupType) const {
  // All three values must be set and the member list filled, for a creation as well as an edit. A
  // creation needs groupId to be set although it does not pass it to the engine.
  if (!groupId || !name || !buddies || buddies->empty()) return false;
  IDovaMessenger* m = getMessenger();
  if (!m) return false;
  Kit::CString result;
  // Only a creation uses groupType. An edit sends the name and member list for the existing id and
  // leaves the given type out.
  if (isCreate) {
    DovaGroupCreation_s group;
    group.members = toEngineList(*buddies);
    group.name = toEngine(name);
    group.groupType = groupType;
    int64_t value = 0;
    return m->MakeGroupWithRecord(group, "", result, value);
  }
  return m->EditGroup(toEngine(groupId), toEngine(name), toEngineList(*buddies), -1, result);
}

// ---- Chat sessions and messages ----

uint32_t JMMessengerAdapter::getMessageSessionCount() const {
  IDovaMessenger* m = getMessenger();
  return m ? m->GetSessionCount() : 0;
}

std::shared_ptr<JMMessageSessionAdapter> JMMessengerAdapter::getSessionAt(uint32_t index) const {
  IDovaMessenger* m = getMessenger();
  IDovaChatSession* session = m ? m->GetSessionAt(index) : nullptr;
  return session ? JMMessageSessionAdapter::initWithMessageSession(session) : nullptr;
}

std::shared_ptr<JMMessageSessionAdapter> JMMessengerAdapter::getSessionByID(const std::string& sessionId) const {
  IDovaMessenger* m = getMessenger();
  IDovaChatSession* session = m ? m->GetSessionByID(toEngine(sessionId)) : nullptr;
  return session ? JMMessageSessionAdapter::initWithMessageSession(session) : nullptr;
}

std::optional<std::vector<std::shared_ptr<JMMessageSessionAdapter>>> JMMessengerAdapter::getChatSessions() const {
  std::vector<std::shared_ptr<JMMessageSessionAdapter>> out;
  const uint32_t count = getMessageSessionCount();
  // The count is read once before the loop; an index that no longer has a session gives null and
  // is skipped.
  for (uint32_t i = 0; i < count; ++i) {
    if (auto session = getSessionAt(i)) out.push_back(std::move(session));
  }
  // No sessions and no messenger both come back as none, so a list that is present has at least
  // one entry.
  if (out.empty()) return std::nullopt;
  return out;
}

bool JMMessengerAdapter::deleteSession(const std::string& sessionId) const {
  IDovaMessenger* m = getMessenger();
  return m && m->DeleteSession(toEngine(sessionId), 1);
}

uint32_t JMMessengerAdapter::getTotalUnreadMessageCount() const {
  IDovaMessenger* m = getMessenger();
  return m ? m->GetTotalUnreadMessageCount() : 0;
}

std::optional<std::string> JMMessengerAdapter::sendText(const std::string& sessionId, const std::string& receiver,
                                                        const std::string& body) const {
  IDovaMessenger* m = getMessenger();
  Kit::CString id;
  // The engine writes the new message's id into the last argument, and it is read only after the
  // call has reported success. sendPicture works the same way.
  if (!m || !m->SendText(toEngine(sessionId), toEngine(receiver), toEngine(body), {}, 0, id)) return std::nullopt;
  return std::string(id);
}

// The engine's message id is dropped here, as in sendVideo and sendFile, so the caller learns of
// success but cannot look the message up by id from this result.
bool JMMessengerAdapter::sendAudio(const std::string& sessionId, const std::string& receiver, const std::string& path,
                                   uint32_t seconds) const {
  IDovaMessenger* m = getMessenger();
  Kit::CString id;
  return m && m->SendAudio(toEngine(sessionId), toEngine(receiver), toEngine(path), seconds, id);
}

bool JMMessengerAdapter::sendVideo(const std::string& sessionId, const std::string& receiver, const std::string& path,
                                   uint32_t seconds) const {
  IDovaMessenger* m = getMessenger();
  Kit::CString id;
  return m && m->SendVideo(toEngine(sessionId), toEngine(receiver), toEngine(path), seconds, id);
}

std::optional<std::string> JMMessengerAdapter::sendPicture(const std::string& sessionId, const std::string& receiver,
                                                           const std::string& path) const {
  IDovaMessenger* m = getMessenger();
  Kit::CString id;
  if (!m || !m->SendPicture(toEngine(sessionId), toEngine(receiver), toEngine(path), id)) return std::nullopt;
  return std::string(id);
}

bool JMMessengerAdapter::sendFile(const std::string& sessionId, const std::string& receiver,
                                  const std::string& path) const {
  IDovaMessenger* m = getMessenger();
  Kit::CString id;
  return m && m->SendFile(toEngine(sessionId), toEngine(receiver), toEngine(path), id);
}

// Resending belongs to the session, so the session is looked up first; if the engine no longer has
// it, the answer is false and nothing is sent.
bool JMMessengerAdapter::resendPendingMessage(const std::string& messageId, const std::string& sessionId) const {
  IDovaMessenger* m = getMessenger();
  IDovaChatSession* session = m ? m->GetSessionByID(toEngine(sessionId)) : nullptr;
  Kit::CString result;
  return session && session->ResendPendingMessage(toEngine(messageId), "", result);
}

std::optional<std::string> JMMessengerAdapter::insertSystemMessage(const std::string& sessionId,
                                                                   const std::optional<std::string>& jid,
                                                                   const std::string& body, platform::WallTime date,
                                                                   int32_t type) const {
  IDovaMessenger* m = getMessenger();
  if (!m) return std::nullopt;
  // Whole seconds; the fraction is dropped.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(date.time_since_epoch()).count();
  // The cast cuts toward zero, so 12.9 s becomes 12. The returned text is what the engine gives
  // for the inserted message, and none also stands for a missing messenger.
  return fromEngine(
      m->InsertSystemMessage(toEngine(sessionId), toEngine(jid), toEngine(body), Kit::Time(seconds), type, 1, 0, 0));
}

std::optional<std::string> JMMessengerAdapter::getSessionDataFolder(const std::string& sessionId) const {
  IDovaMessenger* m = getMessenger();
  return m ? fromEngine(m->GetSessionDataFolder(toEngine(sessionId))) : std::nullopt;
}

bool JMMessengerAdapter::clearAllMessages() const {
  IDovaMessenger* m = getMessenger();
  return m && m->ClearAllMessages();
}

// False also covers a missing messenger, so it does not prove that the session is unblocked.
bool JMMessengerAdapter::blackListIsSessionBlocked(const std::string& sessionId) const {
  IDovaMessenger* m = getMessenger();
  return m && m->IsSessionBlocked(toEngine(sessionId));
}

bool JMMessengerAdapter::blackListSetSessionBlocked(const std::string& sessionId, bool blocked) const {
  IDovaMessenger* m = getMessenger();
  return m && m->SetSessionBlocked(toEngine(sessionId), blocked);
}
