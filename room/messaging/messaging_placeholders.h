#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "room/core/adapters/messenger/buddy_adapter.h"
#include "room/messaging/im_ui_events.h"

namespace us::dova::virodizazare {
class IncomingVideoCallInfo;
class PTIMContactItem;
class PTIMGroupItem;
}  // namespace us::dova::virodizazare
class JMIncomingCallItem;

// The messaging objects the room already holds or calls, until messaging and contacts are built: the
// loader's favourites object, the hub's messaging data manager (with its contact updater) and
// messaging UI object, and the controller link's IM data object. Each answers what a missing object answers (no
// messenger: no groups, no contacts, no contact found) and does nothing else. Building the subsystem replaces these
// declarations with the real classes. Everything runs on the main thread.

// The controller link's IM data object: contact groups and contacts in the parts controllers get,
// 20 to a part.
class JMDovaIMDataHelper {
 public:
  void cleanup() {}
  int32_t getCountOfIMGroupParts() const { return 0; }
  // kind 0 all groups, 1 room groups, 2 other groups.
  bool getGroupPartOfIndex(int32_t, int32_t, std::vector<us::dova::virodizazare::PTIMGroupItem>*) const {
    return false;
  }
  int32_t getCountOfPartsOfGroupID(const std::string&) const { return 0; }
  bool getBuddiesPartOfGroupID(const std::string&, int32_t, int32_t,
                               std::vector<us::dova::virodizazare::PTIMContactItem>*) const {
    return false;
  }
  bool getBuddyItemFromAdapter(const JMBuddyAdapter*, us::dova::virodizazare::PTIMContactItem*) const { return false; }
  bool getIncomingInfoFrom(const JMIncomingCallItem*, us::dova::virodizazare::IncomingVideoCallInfo*) const {
    return false;
  }
};

class JMFavoriteHelper {
 public:
  void cleanup() {}
};

class JMContactUpdateHelper {
 public:
  void notifyRefreshContactList() {}
};

class JMDovaIMDataMgr {
 public:
  void cleanUp() {}
  std::shared_ptr<JMBuddyAdapter> getUserByJid(const std::string&) const { return nullptr; }
  JMContactUpdateHelper* contactUpdateHelper() { return &contacts_; }

 private:
  JMContactUpdateHelper contacts_;
};

// The room's IM logic hears the messenger's connection and contact events (im_ui_events.h), all
// ignored for now.
class JMIMUIHelper : public JMIMUIEvents {
 public:
  void cleanup() {}
  void onDovaBoxLogoutFinshed() {}
};
