/*
 * Passes messenger events on to the room's IM logic, each method logging its own name and then
 * making one call with the arguments unchanged. The log line is written before the helper is
 * looked up, so an event dropped for want of a helper still shows in the log. The pointer found
 * lives only for that one call and is not kept, so a helper replaced between two events is not
 * called by mistake.
 */
#include "room/messaging/im_ui_event.h"

#include "room/core/log_helper.h"
#include "room/messaging/im_ui_events.h"

namespace {

// "%s " with the relay operation's full name.
void logName(const char* operation) { JPLogHelperImp::infoLog((std::string(operation) + " ").c_str()); }

}  // namespace

void JMIMUIEvent::onBeginConnect() {
  logName("-[JMIMUIEvent onBeginConnect]");
  if (JMIMUIEvents* helper = uiHelper()) helper->onBeginConnect();
}

void JMIMUIEvent::onConnectRetrurn(int32_t error) {
  logName("-[JMIMUIEvent onConnectRetrurn:]");
  if (JMIMUIEvents* helper = uiHelper()) helper->onConnectRetrurn(error);
}

void JMIMUIEvent::onMyPresenceChangedWithPrescent(int32_t presence, const std::optional<std::string>& customMessage) {
  logName("-[JMIMUIEvent onMyPresenceChangedWithPrescent:customMessage:]");
  if (JMIMUIEvents* helper = uiHelper()) helper->onMyPresenceChangedWithPrescent(presence, customMessage);
}

void JMIMUIEvent::updateUserList() {
  logName("-[JMIMUIEvent updateUserList]");
  if (JMIMUIEvents* helper = uiHelper()) helper->updateUserList();
}

void JMIMUIEvent::updateUserByJid(const std::string& jid) {
  logName("-[JMIMUIEvent updateUserByJid:]");
  if (JMIMUIEvents* helper = uiHelper()) helper->updateUserByJid(jid);
}

void JMIMUIEvent::onSearchResultReturn(const std::string& key, int32_t result) {
  logName("-[JMIMUIEvent onSearchResultReturn:result:]");
  if (JMIMUIEvents* helper = uiHelper()) helper->onSearchResultReturn(key, result);
}
