// jWebService.bundle: the project's stand-in web-service module, loaded by the log assistant
// (assistant/messages/stand_in_module.h).

#include "assistant/messages/stand_in_module.h"

namespace {

assistant::StandInModule g_module("com.Dovuvi.module.WebService", "[jWebService]");

}  // namespace

extern "C" __attribute__((visibility("default"))) int KitModule_Load(Kit::IKitMessageQueueService* service) {
  return g_module.load(service);
}

extern "C" __attribute__((visibility("default"))) void KitModule_Unload() { g_module.unload(); }
