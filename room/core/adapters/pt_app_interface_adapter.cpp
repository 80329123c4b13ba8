#include "room/core/adapters/pt_app_interface_adapter.h"

#include "room/core/adapters/pt_app_helper_adapter.h"

JPPTAppInterfaceAdapter* JPPTAppInterfaceAdapter::sharedInstance() {
  static auto* instance = new JPPTAppInterfaceAdapter();
  return instance;
}

JPPTAppHelperAdapter* JPPTAppInterfaceAdapter::sharedPTAppHelperInstance() {
  return sharedInstance()->getPTAppHelper();
}

JPPTAppInterfaceAdapter::JPPTAppInterfaceAdapter() { initialize(); }

void JPPTAppInterfaceAdapter::initialize() { m_appHelper = std::make_unique<JPPTAppHelperAdapter>(); }
