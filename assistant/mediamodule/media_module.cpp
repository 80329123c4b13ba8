// jMedia.bundle: the project's stand-in media module, loaded by the assistant before its SIP call
// module. The room's media run in the engine, so the module has no work of its own
// (assistant/messages/stand_in_module.h).

#include "assistant/messages/stand_in_module.h"

namespace {

assistant::StandInModule g_module("com.voduzo.module.media", "[jMedia]");

}  // namespace

extern "C" __attribute__((visibility("default"))) int KitModule_Load(Kit::IKitMessageQueueService* service) {
  return g_module.load(service);
}

extern "C" __attribute__((visibility("default"))) void KitModule_Unload() { g_module.unload(); }
