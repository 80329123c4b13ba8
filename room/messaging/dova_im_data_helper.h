#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class JMBuddyAdapter;
class JMBuddyGroupAdapter;
namespace us::dova::virodizazare {
class PTIMContactItem;
class PTIMGroupItem;
}  // namespace us::dova::virodizazare

// The controller link's contact directory: turns the messenger's contacts and contact groups into
// the controller protocol's records and pages them 20 to a part. It holds no state and asks the
// shared messenger adapter afresh for every answer; without a messenger it answers NO or 0.
//
//   JMDovaIMDataHelper directory;
//   for (int32_t part = 0; part < directory.getCountOfIMGroupParts(); ++part) {
//     std::vector<pb::PTIMGroupItem> groups;
//     if (!directory.getGroupPartOfIndex(part, 0, &groups)) break;
//     ...
//   }
//
// Main thread only.
class JMDovaIMDataHelper {
 public:
  using Groups = std::vector<std::shared_ptr<JMBuddyGroupAdapter>>;
  using ContactsByJid = std::map<std::string, std::shared_ptr<JMBuddyAdapter>>;
  static constexpr int32_t kPartSize = 20;

  void cleanup() {}

  // Fills the item from the contact; NO (and nothing filled) for a contact without JID.
  bool getBuddyItemFromAdapter(const JMBuddyAdapter* contact, us::dova::virodizazare::PTIMContactItem* item) const;

  int32_t getCountOfIMGroup() const;
  int32_t getCountOfIMGroupParts() const;
  // One part of groups: type 0 all groups, 1 room groups only, any other the other groups only.
  // Groups of a type the protocol does not know are skipped. YES with nothing past the last part.
  bool getGroupPartOfIndex(int32_t part, int32_t type, std::vector<us::dova::virodizazare::PTIMGroupItem>* out) const;
  // Every group whose room-group flag equals roomGroups, in the messenger's order.
  Groups getIMGroupAdapters(bool roomGroups) const;
  // Every contact but the room itself, room groups first; the first group listing a JID wins.
  ContactsByJid getAllJRContacts() const;
  ContactsByJid getAllIMContactsByGroups(const Groups& groups) const;
  // The parts of 20 of a group's contacts without the room itself; 0 for an unknown group.
  int32_t getCountOfPartsOfGroupID(const std::string& groupId) const;
  // One part of a group's contacts, at most maxCount (and at most 20) of them.
  bool getBuddiesPartOfGroupID(const std::string& groupId, int32_t part, int32_t maxCount,
                               std::vector<us::dova::virodizazare::PTIMContactItem>* out) const;
};
