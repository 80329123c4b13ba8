#pragma once

// What the room tells its controllers about its messenger: the connection, the room's own presence
// and the contact list. Messaging says it through its host (messaging_host.h); the controller link's
// command composer says it to the controllers (remote_control_protocols.h). Every call arrives on
// the main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class JMBuddyAdapter;

namespace room {

class JRMessengerNotices {
 public:
  using Contacts = std::vector<std::shared_ptr<JMBuddyAdapter>>;
  virtual ~JRMessengerNotices() = default;

  // ---- The messenger's connection and the room's own presence ----
  virtual void notifyIMBeginConnect() = 0;
  virtual void notifyIMConnectResult(int32_t error) = 0;
  virtual void notifyIMMyPresenceUpdate(int32_t presence, const std::optional<std::string>& message) = 0;

  // ---- The contact list ----
  virtual void notifyIMContactUpdate(const Contacts& contacts) = 0;
  // A page of the contact list a controller pulled (dynamic mode).
  virtual void notifyInitiativeIMContactList(const std::optional<std::string>& filter, int32_t total, bool onWeb,
                                             bool sipContactsOnly, int32_t index, int32_t count,
                                             const Contacts& contacts) = 0;
  // Push mode: the group list, the contact list and the end of the lists.
  virtual void notifyRefreshContactList() = 0;
  // Dynamic mode: the sizes of the contact list.
  virtual void notifyContactListUpdated(int32_t groups, int32_t contacts, int32_t rooms) = 0;
};

}  // namespace room
