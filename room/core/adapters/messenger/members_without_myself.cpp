/*
 * Filters the room account out of a member list by comparing JIDs with the messenger adapter's own
 * record, asked for anew on each call. The result shares the member records with the input and
 * does not copy them.
 */
#include "room/core/adapters/messenger/members_without_myself.h"

#include "room/core/adapters/messenger/buddy_adapter.h"
#include "room/core/adapters/messenger_adapter.h"
#include "room/core/adapters/pt_app_interface_adapter.h"

namespace room::adapters {

std::vector<std::shared_ptr<JMBuddyAdapter>> membersWithoutMyself(
    const std::vector<std::shared_ptr<JMBuddyAdapter>>& members) {
  JMMessengerAdapter* messenger = JPPTAppInterfaceAdapter::sharedMessengerAdapter();
  const std::shared_ptr<JMBuddyAdapter> myself = messenger ? messenger->getMyself() : nullptr;
  // Without an own record the list goes back as it came, null entries included; the loop below
  // drops them.
  if (!myself) return members;
  std::vector<std::shared_ptr<JMBuddyAdapter>> out;
  for (const auto& member : members) {
    // Absent JIDs compare equal, so if the own record has none, members without a JID are left out
    // too.
    if (member && member->m_jID != myself->m_jID) out.push_back(member);
  }
  return out;
}

}  // namespace room::adapters
