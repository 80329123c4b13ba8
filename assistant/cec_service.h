#pragma once

// The assistant's HDMI-CEC television control: serves the room's load, unload, power-on and standby
// requests with one libcec connection per USB CEC adapter, and answers each request that arrives
// with an IPC client present with exactly one response. When the adapters do not answer as
// expected it resets them on USB, waits and connects again. Unloading is not supported: the adapters
// stay connected and the unload request is answered 0 (not done).

#include <cstdint>
#include <memory>
#include <vector>

#include "assistant/assistant_message_handler.h"
#include "assistant/cec_adapter.h"

class DovaAssistantIPCClient;

class DovaCECService : public IDovaAssistantIPCMessageHandler {
 public:
  // The platform must outlive the service.
  DovaCECService(DovaAssistantIPCClient* ipcClient, CECAdapter::ICecPlatform& platform);
  ~DovaCECService() override;
  DovaCECService(const DovaCECService&) = delete;
  DovaCECService& operator=(const DovaCECService&) = delete;

  void HandleCECLoadRequest() override;
  void HandleCECUnloadRequest() override;
  void HandleCECPowerOnRequest() override;
  void HandleCECStandByRequest() override;

  uint32_t ReinitCECIfNeeded();
  void InitCECAdapter();
  uint32_t CheckCECSupport();
  int32_t PowerOnAllDevices();
  int32_t StandbyAllDevices();

  size_t adapterCount() const { return m_cecAdapter.size(); }
  uint32_t capableCount() const { return capableCount_; }

 private:
  int32_t allDevices(bool powerOn);

  DovaAssistantIPCClient* m_ipcClient;
  CECAdapter::ICecPlatform& platform_;
  std::vector<std::unique_ptr<CECAdapter::DovaCECAdapter>> m_cecAdapter;
  uint32_t capableCount_ = 0;
};
