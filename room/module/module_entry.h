#pragma once

#include <cstdint>

namespace Kit {
class IKitMessageQueueClient;
}

// The room module's exported entry points, with plain names, for the host that loads it.
extern "C" {
// Creates the module client, and with it the whole room; returns it as the module handle.
__attribute__((visibility("default"))) Kit::IKitMessageQueueClient* InitModule();
// Destroys the module handle (may be null); always answers 0xFFFFFFFF.
__attribute__((visibility("default"))) uint32_t TermModule(Kit::IKitMessageQueueClient* handle);
// Set by the host if it wants; cleared by TermModule.
__attribute__((visibility("default"))) extern void* g_hResourceModule;
// Gives the host the UI-provider base of the module handle (the host's side of the handle's
// run-time type information, which C++ across a plain C entry cannot carry).
__attribute__((visibility("default"))) void* RoomModule_GetUIProvider(Kit::IKitMessageQueueClient* handle);
}
