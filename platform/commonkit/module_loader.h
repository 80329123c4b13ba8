#pragma once

// Loading the outside modules a program uses by their bundle file names.
//
// A module is a shared library in the modules folder (ModuleFolder()) under its bundle name
// ("jSipCallApp.bundle"). It exports
//   extern "C" int KitModule_Load(Kit::IKitMessageQueueService* service);   // nonzero: loaded
//   extern "C" void KitModule_Unload();
// and registers its message-queue client with the service while it is loaded, so the program
// finds it with KitMQ_GetService()->GetClient(queueName) and asks that client for interfaces.

#include <map>
#include <mutex>
#include <string>

namespace Kit {

class IKitModuleLoader {
 public:
  virtual ~IKitModuleLoader() = default;
  // Loads the bundle (once; a second load of a loaded bundle answers nonzero again). Nonzero on success.
  virtual int Load(const char* bundleName) = 0;
  // Unloads a loaded bundle; does nothing for one that is not loaded. Nonzero when one was unloaded.
  virtual int Unload(const char* bundleName) = 0;
};

// The process's module loader, loading from ModuleFolder().
IKitModuleLoader* GetModuleLoader();

// $ZEDUZAD_ROOMS_MODULE_DIR when set, else the folder of the running executable.
std::string ModuleFolder();

}  // namespace Kit
