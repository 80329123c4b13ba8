/*
 * Brings the assistant's outside modules up and down in a fixed order. Each module takes the same
 * path: load opens its bundle and looks up its message queue client, the pointer is kept in a
 * member, and a notification is then delivered through that pointer. Shutdown runs the path
 * backwards, telling a module first and unloading it afterwards. A module that failed to load
 * leaves a null pointer, which the notify step skips, so startup carries on without it.
 */
#include "assistant/assistant_init_mgr.h"

#include "assistant/messages/assistant_messages.h"
#include "assistant/sip_call_app.h"
#include "platform/baseutil/base_util.h"
#include "platform/commonkit/log_ipc.h"
#include "platform/commonkit/logging.h"
#include "platform/commonkit/module_loader.h"

namespace {
constexpr uint32_t kFrameworkLogLimit = 41943040;
constexpr uint32_t kFrameworkLogLevel = 99;
}  // namespace

void DovaAssistantInitMgr::StartUp() {
  LOG_INFO_LINE << "DovaAssistantInitMgr::StartUp";
  // The log assistant writes this process's lines from now on, once the loader's timer has connected
  // to its log service; until then, and whenever it is away, the process writes its own log.
  mvx_ipc::jLogIPCClient::instance().initLog(mvx_ipc::kLogGroupAssistant);
  mvx::util_init(1, 0, 0, "log", kFrameworkLogLimit, kFrameworkLogLevel);
  // Each Init call must come before its Notify call, because the notification goes through the
  // client pointer that Init stores. With the order swapped the pointer would still be null and
  // the module would hear nothing.
  InitJMedia();
  NotifyJMediaAfterInit();
  InitSipApp();
  NotifySipAppAfterInit();
}

void DovaAssistantInitMgr::ShutDown() {
  LOG_INFO_LINE << "DovaAssistantInitMgr::ShutDown";
  // The SIP application goes first, the reverse of StartUp, and each module is told while its
  // bundle is still loaded.
  NotifySipAppBeforeTerm();
  TermSipApp();
  NotifyJMediaBeforeTerm();
  TermJMedia();
  // Cleared after unloading so that mediaClient() and sipAppClient() hand out null instead of a
  // client from an unloaded bundle.
  media_ = nullptr;
  sipApp_ = nullptr;
  webService_ = nullptr;
  mvx::util_uninit();
}

// Gives null when the loader or the queue service is missing, or when Load returns 0. The queue is
// looked up only after the bundle has loaded.
Kit::IKitMessageQueueClient* DovaAssistantInitMgr::load(const char* bundle, const char* queue) {
  auto* loader = Kit::GetModuleLoader();
  auto* service = KitMQ_GetService();
  if (!loader || !service) return nullptr;
  if (loader->Load(bundle) == 0) return nullptr;
  return service->GetClient(queue);
}

void DovaAssistantInitMgr::InitJMedia() {
  LOG_INFO_LINE << "DovaAssistantInitMgr::InitJMedia";
  media_ = load(kMediaBundle, kMediaQueue);
}

void DovaAssistantInitMgr::InitSipApp() {
  LOG_INFO_LINE << "DovaAssistantInitMgr::InitSipApp";
  sipApp_ = load(dova_sipcall_app::kBundleName, dova_sipcall_app::kQueueName);
}

void DovaAssistantInitMgr::InitWebService() {
  LOG_INFO_LINE << "DovaAssistantInitMgr::InitWebService";
  webService_ = load(kWebServiceBundle, kWebServiceQueue);
}

void DovaAssistantInitMgr::NotifyJMediaAfterInit() {
  LOG_INFO_LINE << "DovaAssistantInitMgr::NotifyJMediaAfterInit";
  NotifyModuleAfterInit(media_);
}

void DovaAssistantInitMgr::NotifySipAppAfterInit() {
  LOG_INFO_LINE << "DovaAssistantInitMgr::NotifySipAppAfterInit";
  NotifyModuleAfterInit(sipApp_);
}

void DovaAssistantInitMgr::NotifyWebServiceAfterInit() {
  LOG_INFO_LINE << "DovaAssistantInitMgr::NotifyWebServiceAfterInit";
  NotifyModuleAfterInit(webService_);
}

void DovaAssistantInitMgr::NotifySipAppBeforeTerm() {
  LOG_INFO_LINE << "DovaAssistantInitMgr::NotifySipAppBeforeTerm";
  NotifyModuleBeforeTerm(sipApp_);
}

void DovaAssistantInitMgr::NotifyJMediaBeforeTerm() {
  LOG_INFO_LINE << "DovaAssistantInitMgr::NotifyJMediaBeforeTerm";
  NotifyModuleBeforeTerm(media_);
}

void DovaAssistantInitMgr::NotifyWebServiceBeforeTerm() {
  LOG_INFO_LINE << "DovaAssistantInitMgr::NotifyWebServiceBeforeTerm";
  NotifyModuleBeforeTerm(webService_);
}

void DovaAssistantInitMgr::TermSipApp() {
  LOG_INFO_LINE << "DovaAssistantInitMgr::TermSipApp";
  if (auto* loader = Kit::GetModuleLoader()) loader->Unload(dova_sipcall_app::kBundleName);
}

void DovaAssistantInitMgr::TermJMedia() {
  LOG_INFO_LINE << "DovaAssistantInitMgr::TermJMedia";
  if (auto* loader = Kit::GetModuleLoader()) loader->Unload(kMediaBundle);
}

void DovaAssistantInitMgr::TermWebService() {
  LOG_INFO_LINE << "DovaAssistantInitMgr::TermWebService";
  if (auto* loader = Kit::GetModuleLoader()) loader->Unload(kWebServiceBundle);
}

void DovaAssistantInitMgr::NotifyModuleAfterInit(Kit::IKitMessageQueueClient* client) {
  LOG_INFO_LINE << "DovaAssistantInitMgr::NotifyModuleAfterInit";
  CMXMBMessage_NotifyAfterInit message;
  message.AppName() = kAppName;
  auto made = message.MakeMsg();
  // The message stays owned by made and is freed when this method returns, so the receiver gets
  // only a borrowed pointer.
  if (made && client) client->SyncMessageReceived(CMXMBMessage_NotifyAfterInit::kPackage, nullptr, made.get(), nullptr);
}

void DovaAssistantInitMgr::NotifyModuleBeforeTerm(Kit::IKitMessageQueueClient* client) {
  LOG_INFO_LINE << "DovaAssistantInitMgr::NotifyModuleBeforeTerm";
  CMXMBMessage_NotifyBeforeTerm message;
  auto made = message.MakeMsg();
  if (made && client) {
    client->SyncMessageReceived(CMXMBMessage_NotifyBeforeTerm::kPackage, nullptr, made.get(), nullptr);
  }
}
