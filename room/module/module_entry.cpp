#include "room/module/module_entry.h"

#include "platform/commonkit/logging.h"
#include "room/module/pt_ui_module_client.h"

void* g_hResourceModule = nullptr;

Kit::IKitMessageQueueClient* InitModule() {
  LOG_INFO_LINE << "[DovuviPTUIModule.InitModule] ";
  auto* client = new CMXPTUIModuleClient();
  return client;
}

uint32_t TermModule(Kit::IKitMessageQueueClient* handle) {
  LOG_INFO_LINE << "[DovuviPTUIModule.Shutdown]";
  delete handle;
  if (g_hResourceModule) g_hResourceModule = nullptr;
  return 0xFFFFFFFF;
}

void* RoomModule_GetUIProvider(Kit::IKitMessageQueueClient* handle) {
  auto* client = dynamic_cast<CMXPTUIModuleClient*>(handle);
  return client ? static_cast<Kit::IMXUIProvider*>(client) : nullptr;
}
