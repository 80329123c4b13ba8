/*
 * Creates the one bridge on first use and never destroys it.
 */
#include "platform/jcommonui/ui_bridge.h"

JMUIInterfaceBridge* JMUIInterfaceBridge::sharedInstance() {
  static auto* instance = new JMUIInterfaceBridge();
  return instance;
}
