#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the room's IM connection and contact-list logic (JMIMUIHelper) hears of the messenger, as the
// relay JMIMUIEvent passes it on. Every operation has an empty default. Everything arrives on the
// main thread, from inside the engine's idle processing.
class JMIMUIEvents {
 public:
  virtual ~JMIMUIEvents() = default;

  virtual void onBeginConnect() {}
  // 0 means connected.
  virtual void onConnectRetrurn(int32_t /*error*/) {}
  // The room's own presence changed (the messenger's presence numbering), with its status message.
  virtual void onMyPresenceChangedWithPrescent(int32_t /*presence*/, const std::optional<std::string>& /*message*/) {}
  // The whole contact list changed.
  virtual void updateUserList() {}
  // One contact's card or presence changed.
  virtual void updateUserByJid(const std::string& /*jid*/) {}
  virtual void onSearchResultReturn(const std::string& /*key*/, int32_t /*result*/) {}
};
