#include "platform/commonkit/module_loader.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/commonkit/logging.h"
#include "platform/commonkit/message_queue.h"

namespace Kit {

namespace {

using LoadFn = int (*)(IKitMessageQueueService*);
using UnloadFn = void (*)();

class DlModuleLoader : public IKitModuleLoader {
 public:
  int Load(const char* bundleName) override {
    if (!validName(bundleName)) return 0;
    std::lock_guard lock(mutex_);
    if (loaded_.count(bundleName)) return 1;
    const std::string folder = ModuleFolder();
    const std::string path = folder + "/" + bundleName;
    // A module this installation does not ship (the engine's own media module, which the assistant
    // asks for) is not a fault: the program goes on without it. Only a module that is there and
    // fails to load is one.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) && !ec) {
      LOG_INFO_LINE << "[ModuleLoader] " << bundleName << " is not installed in " << folder << "; going on without it";
      return 0;
    }
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      LOG_WARNING_LINE << "[ModuleLoader] cannot load " << bundleName << ": " << ::dlerror();
      return 0;
    }
    auto load = reinterpret_cast<LoadFn>(::dlsym(handle, "KitModule_Load"));
    if (!load || !::dlsym(handle, "KitModule_Unload") || load(KitMQ_GetService()) == 0) {
      LOG_WARNING_LINE << "[ModuleLoader] " << bundleName << " did not start";
      ::dlclose(handle);
      return 0;
    }
    loaded_[bundleName] = handle;
    return 1;
  }

  int Unload(const char* bundleName) override {
    if (!validName(bundleName)) return 0;
    std::lock_guard lock(mutex_);
    auto it = loaded_.find(bundleName);
    if (it == loaded_.end()) return 0;
    if (auto unload = reinterpret_cast<UnloadFn>(::dlsym(it->second, "KitModule_Unload"))) unload();
    ::dlclose(it->second);
    loaded_.erase(it);
    return 1;
  }

 private:
  // A bundle name is a plain file name: no folder parts, so no module comes from elsewhere.
  static bool validName(const char* name) {
    if (!name || !*name) return false;
    const std::string text(name);
    return text.find('/') == std::string::npos && text != "." && text != "..";
  }

  std::mutex mutex_;
  std::map<std::string, void*> loaded_;
};

}  // namespace

IKitModuleLoader* GetModuleLoader() {
  static DlModuleLoader* loader = new DlModuleLoader();
  return loader;
}

std::string ModuleFolder() {
  if (const char* dir = std::getenv("ZEDUZAD_ROOMS_MODULE_DIR"); dir && *dir) return dir;
  char buffer[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  std::string exe(buffer, static_cast<size_t>(n));
  auto slash = exe.rfind('/');
  return slash == std::string::npos ? "." : exe.substr(0, slash);
}

}  // namespace Kit
