#include "room/messaging/im_ui_event.h"

#include "room/messaging/im_ui_events.h"

void JMIMUIEvent::onBeginConnect() {
  if (JMIMUIEvents* helper = uiHelper()) helper->onBeginConnect();
}

void JMIMUIEvent::onConnectRetrurn(int32_t error) {
  if (JMIMUIEvents* helper = uiHelper()) helper->onConnectRetrurn(error);
}

void JMIMUIEvent::updateUserList() {
  if (JMIMUIEvents* helper = uiHelper()) helper->updateUserList();
}

void JMIMUIEvent::updateUserByJid(const std::string& jid) {
  if (JMIMUIEvents* helper = uiHelper()) helper->updateUserByJid(jid);
}

void JMIMUIEvent::onSearchResultReturn(const std::string& key, int32_t result) {
  if (JMIMUIEvents* helper = uiHelper()) helper->onSearchResultReturn(key, result);
}
