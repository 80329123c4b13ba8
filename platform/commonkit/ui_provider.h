#pragma once

#include <cstdint>

namespace Kit {

enum KitUIType : int32_t {};
enum KitShowWndFlag : int32_t {};

// The host's view of a module's user interface: the host shows it and has it torn down through this.
class IMXUIProvider {
 public:
  virtual ~IMXUIProvider() = default;
  virtual void* GetMainWnd() = 0;
  virtual int32_t CreateUI(KitUIType type, void* window) = 0;
  virtual int32_t DestroyUI(KitUIType type) = 0;
  virtual int32_t IsVisible(KitUIType type) = 0;
  virtual int32_t ShowUI(KitShowWndFlag flag, KitUIType type, void* data) = 0;
  virtual int32_t NotifySyncMessage(uint32_t id, void* a, void* b) = 0;
  virtual int32_t NotifyAsyncMessage(uint32_t id, void* a) = 0;
};

}  // namespace Kit
