#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class IDovaBuddyGroup;
class JMBuddyAdapter;

// A contact group of the messenger with its members, copied when it is made.
class JMBuddyGroupAdapter {
 public:
  // A snapshot of the group and its members, in the messenger's order; an empty group for null.
  static std::shared_ptr<JMBuddyGroupAdapter> initWithBuddyGroup(IDovaBuddyGroup* group);

  const std::optional<std::string>& getGroupID() const { return m_gID; }
  const std::optional<std::string>& getGroupName() const { return m_gName; }
  size_t getBuddyCount() const { return m_buddies.size(); }
  // None past the last member.
  std::shared_ptr<JMBuddyAdapter> getBuddyAt(size_t index) const;
  const std::vector<std::shared_ptr<JMBuddyAdapter>>& getBuddies() const { return m_buddies; }
  // The members other than the room account itself (every member when the messenger has no own
  // record), in order.
  std::vector<std::shared_ptr<JMBuddyAdapter>> getBuddiesWithoutMyself() const;
  size_t getBuddyCountWithoutMyself() const { return getBuddiesWithoutMyself().size(); }
  bool canEdit() const { return m_canEdit; }
  int32_t getGroupType() const { return m_type; }
  // The rooms group: type 60, or the group whose XMPP id is "jm." followed by the signed-in account's
  // id.
  bool isDovaRoomGroup() const;

  std::optional<std::string> m_gID;
  std::optional<std::string> m_gName;
  int32_t m_type = 0;
  std::optional<std::string> m_xmppGroupID;
  std::vector<std::shared_ptr<JMBuddyAdapter>> m_buddies;
  bool m_canEdit = false;
};
