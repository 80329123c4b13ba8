#pragma once

#include <memory>
#include <vector>

class JMBuddyAdapter;

namespace room::adapters {

// The members whose JID differs from the room account's own (the messenger adapter's getMyself);
// every member when the messenger has no own record. Shared by the contact-group and group-chat
// models.
std::vector<std::shared_ptr<JMBuddyAdapter>> membersWithoutMyself(
    const std::vector<std::shared_ptr<JMBuddyAdapter>>& members);

}  // namespace room::adapters
