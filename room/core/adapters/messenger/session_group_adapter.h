#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

class IDovaGroup;
class JMBuddyAdapter;

// A group chat of the messenger with its members, copied when it is made; its owner comes first.
class JMSessionGroupAdapter {
 public:
  // A snapshot of the group chat; an empty one for null.
  static std::shared_ptr<JMSessionGroupAdapter> initWithSessionGroup(IDovaGroup* group);

  const std::optional<std::string>& getGroupID() const { return m_gID; }
  const std::optional<std::string>& getGroupName() const { return m_gName; }
  const std::optional<std::string>& getGroupOwner() const { return m_gOwner; }
  size_t getBuddyCount() const { return m_buddies.size(); }
  std::shared_ptr<JMBuddyAdapter> getBuddyAt(size_t index) const;
  const std::vector<std::shared_ptr<JMBuddyAdapter>>& getBuddies() const { return m_buddies; }
  std::vector<std::shared_ptr<JMBuddyAdapter>> getBuddiesWithoutMyself() const;
  size_t getBuddyCountWithoutMyself() const { return getBuddiesWithoutMyself().size(); }
  bool amIInGroup() const { return m_amIInGroup; }
  // The members' JIDs that are set, in member order.
  std::vector<std::string> getBuddyIDs() const;

  std::optional<std::string> m_gID;
  std::optional<std::string> m_gName;
  std::optional<std::string> m_gOwner;
  std::vector<std::shared_ptr<JMBuddyAdapter>> m_buddies;
  bool m_amIInGroup = false;
};
