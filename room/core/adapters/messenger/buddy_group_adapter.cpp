/*
 * Copies a contact group and its members into records that need no engine pointer afterwards, then
 * answers questions about the copy. The member list is fixed when the group is made, but two
 * answers still depend on current state: leaving out the room account asks the messenger adapter
 * for its own record, and the rooms-group test may ask for the signed-in account. Those two can
 * therefore change between calls on the same copy.
 */
#include "room/core/adapters/messenger/buddy_group_adapter.h"

#include "engine/api/messenger_api.h"
#include "room/core/adapters/engine_text.h"
#include "room/core/adapters/messenger/buddy_adapter.h"
#include "room/core/adapters/messenger/members_without_myself.h"
#include "room/core/adapters/pt_app_interface_adapter.h"
#include "room/core/adapters/user_profile_adapter.h"

using room::adapters::fromEngine;

namespace {

constexpr int32_t kRoomGroupType = 60;

}  // namespace

std::shared_ptr<JMBuddyGroupAdapter> JMBuddyGroupAdapter::initWithBuddyGroup(IDovaBuddyGroup* group) {
  auto out = std::make_shared<JMBuddyGroupAdapter>();
  if (!group) return out;
  out->m_gID = fromEngine(group->GetGroupID());
  out->m_gName = fromEngine(group->GetName());
  out->m_type = group->GetType();
  out->m_xmppGroupID = fromEngine(group->GetXmppGroupID());
  out->m_canEdit = group->CanEdit();
  const uint32_t count = group->GetMemberCount();
  out->m_buddies.reserve(count);
  // A null member becomes an empty record instead of being skipped, so positions and the count
  // match the messenger's.
  for (uint32_t i = 0; i < count; ++i)
    out->m_buddies.push_back(JMBuddyAdapter::initWithDovaBuddy(group->GetMemberAt(i)));
  return out;
}

std::shared_ptr<JMBuddyAdapter> JMBuddyGroupAdapter::getBuddyAt(size_t index) const {
  return index < m_buddies.size() ? m_buddies[index] : nullptr;
}

std::vector<std::shared_ptr<JMBuddyAdapter>> JMBuddyGroupAdapter::getBuddiesWithoutMyself() const {
  return room::adapters::membersWithoutMyself(m_buddies);
}

bool JMBuddyGroupAdapter::isDovaRoomGroup() const {
  // The type decides alone, so a group of type 60 is recognised even when no account is signed in.
  if (m_type == kRoomGroupType) return true;
  JPUserProfileAdapter* profile = JPPTAppInterfaceAdapter::sharedUserProfileInstance();
  const std::optional<std::string> account = profile ? profile->getAccountID() : std::nullopt;
  // Without this check an empty account id would make the bare prefix "jm." count as a match.
  if (!account || account->empty()) return false;
  // For account "abc" the id must be exactly "jm.abc"; an absent XMPP id equals no text, so the
  // answer is then NO.
  return m_xmppGroupID == "jm." + *account;
}
