/*
 * Builds the assistant's objects in dependency order, drives them from a repeating main-queue
 * timer and takes them down again. The two services borrow the IPC client, so it is created before
 * them and destroyed after them; the CEC service also borrows cecPlatform_, which stays alive as
 * long as the loader.
 */
#include "assistant/assistant_loader.h"

#include <chrono>

#include "assistant/assistant_init_mgr.h"
#include "assistant/assistant_ipc_client.h"
#include "assistant/cec_service.h"
#include "assistant/sip_call_service.h"
#include "platform/baseutil/base_util.h"
#include "platform/commonkit/log_ipc.h"
#include "platform/commonkit/logging.h"

DovaAssistantLoader& DovaAssistantLoader::sharedInstance() {
  // Never deleted, so this instance's destructor does not run at exit and cleanUp has to be called
  // to take the objects down.
  static DovaAssistantLoader* loader = new DovaAssistantLoader(CECAdapter::MakeLibCecPlatform());
  return *loader;
}

DovaAssistantLoader::DovaAssistantLoader(std::unique_ptr<CECAdapter::ICecPlatform> cecPlatform)
    : cecPlatform_(std::move(cecPlatform)) {}

DovaAssistantLoader::~DovaAssistantLoader() {
  LOG_INFO_LINE << "[DovaAssistantLoader dealloc]";
  cleanUp();
}

void DovaAssistantLoader::initModule() {
  initMgr_ = std::make_unique<DovaAssistantInitMgr>();
  ipcClient_ = std::make_unique<DovaAssistantIPCClient>();
  sipService_ = std::make_unique<DovaSIPCallService>(ipcClient_.get());
  cecService_ = std::make_unique<DovaCECService>(ipcClient_.get(), *cecPlatform_);
  initMgr_->StartUp();
  startIdleMessageProcessing();
}

void DovaAssistantLoader::startIdleMessageProcessing() {
  using std::chrono::milliseconds;
  // The callback captures this, so the timer has to be cancelled before the loader is gone.
  timer_ = platform::mainQueue().scheduleRepeating(milliseconds(100), milliseconds(50), milliseconds(1),
                                                   [this] { processIdleMessages(); });
  LOG_INFO_LINE << "[DovaAssistantLoader startIdleMessageProcessing], create source timer succes";
}

void DovaAssistantLoader::processIdleMessages() {
  // The null checks let a tick that finds no objects, before initModule or after cleanUp, pass
  // without effect.
  if (initMgr_) {
    mvx::main_heartbeat();
    mvx_ipc::jLogIPCClient::instance().heartbeat();
  }
  if (ipcClient_) ipcClient_->HeartBeat();
}

void DovaAssistantLoader::stopIdleMessageProcessing() { timer_.cancel(); }

void DovaAssistantLoader::cleanUp() {
  LOG_INFO_LINE << "[DovaAssistantLoader cleanUp]";
  sipService_.reset();
  if (initMgr_) {
    initMgr_->ShutDown();
    initMgr_.reset();
  }
  cecService_.reset();
  ipcClient_.reset();
  stopIdleMessageProcessing();
}
