#pragma once

// Creates and owns the assistant's objects (init manager, IPC client, SIP service, CEC service) and
// pumps them from one main-queue timer: first 100 ms after start-up, then every 50 ms.

#include <memory>

#include "assistant/cec_platform.h"
#include "platform/foundation/main_queue.h"

class DovaAssistantInitMgr;
class DovaAssistantIPCClient;
class DovaSIPCallService;
class DovaCECService;

class DovaAssistantLoader {
 public:
  // The process's loader, on the machine's CEC adapters.
  static DovaAssistantLoader& sharedInstance();

  explicit DovaAssistantLoader(std::unique_ptr<CECAdapter::ICecPlatform> cecPlatform);
  ~DovaAssistantLoader();
  DovaAssistantLoader(const DovaAssistantLoader&) = delete;
  DovaAssistantLoader& operator=(const DovaAssistantLoader&) = delete;

  void initModule();
  void startIdleMessageProcessing();
  void processIdleMessages();
  void stopIdleMessageProcessing();
  void cleanUp();

  DovaAssistantIPCClient* ipcClient() const { return ipcClient_.get(); }
  DovaSIPCallService* sipService() const { return sipService_.get(); }
  DovaCECService* cecService() const { return cecService_.get(); }
  DovaAssistantInitMgr* initMgr() const { return initMgr_.get(); }

 private:
  std::unique_ptr<CECAdapter::ICecPlatform> cecPlatform_;
  std::unique_ptr<DovaAssistantInitMgr> initMgr_;
  std::unique_ptr<DovaSIPCallService> sipService_;
  std::unique_ptr<DovaAssistantIPCClient> ipcClient_;
  std::unique_ptr<DovaCECService> cecService_;
  platform::TimerHandle timer_;
};
