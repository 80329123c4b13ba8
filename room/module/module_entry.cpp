#include "room/module/module_entry.h"

#include "platform/commonkit/logging.h"
#include "platform/foundation/user_defaults.h"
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
  // The room has made its last changes: a settings file that a full disk kept from being written is
  // written now, or the log says that its changes go with the room.
  platform::UserDefaults::saveUnsaved();
  if (g_hResourceModule) g_hResourceModule = nullptr;
  return 0xFFFFFFFF;
}

void* RoomModule_GetUIProvider(Kit::IKitMessageQueueClient* handle) {
  auto* client = dynamic_cast<CMXPTUIModuleClient*>(handle);
  return client ? static_cast<Kit::IMXUIProvider*>(client) : nullptr;
}
