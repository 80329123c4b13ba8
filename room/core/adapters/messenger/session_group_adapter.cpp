/*
 * Copies one group chat out of the messenger engine into an object of plain values and contact
 * adapters. Once the copy is made, the accessors work from it alone and make no further calls on
 * the group, so a later change in the group needs a new copy.
 */
#include "room/core/adapters/messenger/session_group_adapter.h"

#include "engine/api/messenger_api.h"
#include "room/core/adapters/engine_text.h"
#include "room/core/adapters/messenger/buddy_adapter.h"
#include "room/core/adapters/messenger/members_without_myself.h"

using room::adapters::fromEngine;

std::shared_ptr<JMSessionGroupAdapter> JMSessionGroupAdapter::initWithSessionGroup(IDovaGroup* group) {
  auto out = std::make_shared<JMSessionGroupAdapter>();
  if (!group) return out;
  out->m_gID = fromEngine(group->GetGroupID());
  out->m_gName = fromEngine(group->GetGroupName());
  out->m_gOwner = fromEngine(group->GetOwnerJID());
  out->m_amIInGroup = group->AmIInGroup();
  const uint32_t count = group->GetMemberCount();
  for (uint32_t i = 0; i < count; ++i) {
    auto member = JMBuddyAdapter::initWithDovaBuddy(group->GetMemberAt(i));
    // The check that m_jID is set matters because two unset optionals compare equal. With owner B,
    // members A, B, C end up as B, A, C.
    if (member->m_jID && member->m_jID == out->m_gOwner) {
      out->m_buddies.insert(out->m_buddies.begin(), std::move(member));
    } else {
      out->m_buddies.push_back(std::move(member));
    }
  }
  return out;
}

std::shared_ptr<JMBuddyAdapter> JMSessionGroupAdapter::getBuddyAt(size_t index) const {
  return index < m_buddies.size() ? m_buddies[index] : nullptr;
}

std::vector<std::shared_ptr<JMBuddyAdapter>> JMSessionGroupAdapter::getBuddiesWithoutMyself() const {
  return room::adapters::membersWithoutMyself(m_buddies);
}

// The list can be shorter than m_buddies, so its positions need not match getBuddyAt.
std::vector<std::string> JMSessionGroupAdapter::getBuddyIDs() const {
  std::vector<std::string> out;
  for (const auto& member : m_buddies) {
    if (member->m_jID && !member->m_jID->empty()) out.push_back(*member->m_jID);
  }
  return out;
}
