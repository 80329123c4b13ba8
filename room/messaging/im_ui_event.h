#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class JMIMUIEvents;

// The relay between the messenger sink's owner (JMIMMsgSinkWrapper) and the room's IM logic
// (JMIMUIHelper): each connection, contact-list, contact-update and search event goes on under the
// same name, each logged with the relay's own name for it ("-[JMIMUIEvent updateUserList] "). The IM
// logic is found afresh for every event (the hub's imUIHelper, through the finder the IM manager
// gives); while there is none the event is dropped. Main thread only.
class JMIMUIEvent {
 public:
  using Finder = std::function<JMIMUIEvents*()>;

  explicit JMIMUIEvent(Finder findUIHelper) : findUIHelper_(std::move(findUIHelper)) {}

  void onBeginConnect();
  void onConnectRetrurn(int32_t error);
  void onMyPresenceChangedWithPrescent(int32_t presence, const std::optional<std::string>& customMessage);
  void updateUserList();
  void updateUserByJid(const std::string& jid);
  void onSearchResultReturn(const std::string& key, int32_t result);

 private:
  JMIMUIEvents* uiHelper() const { return findUIHelper_ ? findUIHelper_() : nullptr; }

  Finder findUIHelper_;
};
