#include "room/module/pt_ui_module_client.h"

#include <cstring>

#include "platform/commonkit/logging.h"
#include "room/core/pt_app_sink_wrapper.h"
#include "room/module/loader.h"
#include "room/usage/usage_tracking_helper.h"

int32_t CPTUIController::DestroyUI(Kit::KitUIType) {
  JPPTAppSinkWrapper::getInstance()->destroyUI();
  return 1;
}

int32_t CPTUIController::ShowUI(Kit::KitShowWndFlag flag, Kit::KitUIType type, void*) {
  if (type != 2) return 0;
  JPPTAppSinkWrapper::getInstance()->showUI(flag, 2);
  return 1;
}

namespace {

// The loader's host in the event router. A host the router had before (a second module client's
// predecessor) is put back when this one is taken back, so the first client's room keeps its
// engine callbacks.
JMRoomSharedHostRegistration registerRouterHost() {
  JPPTAppSinkWrapper* router = JPPTAppSinkWrapper::getInstance();
  JPPTAppSinkWrapperHost* host = &JPLoader::routerHost();
  JPPTAppSinkWrapperHost* previous = router->host();
  return JMRoomSharedHostRegistration([router, host] { router->setHost(host); },
                                      [router, host, previous] {
                                        if (router->host() == host) router->setHost(previous);
                                      });
}

}  // namespace

// The engine sink's router reaches the loader through the loader's own host, registered before the
// router starts the loader.
CMXPTUIModuleClient::CMXPTUIModuleClient() : routerHost_(registerRouterHost()) {
  JPPTAppSinkWrapper::getInstance()->initPTLoader();
  LOG_INFO_LINE << "[CMXPTUIModuleClient::CMXPTUIModuleClient]";
}

CMXPTUIModuleClient::~CMXPTUIModuleClient() {
  LOG_INFO_LINE << "[CMXPTUIModuleClient::~CMXPTUIModuleClient]";
  // The usage-tracking facade holds the engine's usage log it found when it was first used; like the
  // engine sinks, it goes with the module, so nothing reaches the engine from a module that is gone.
  room::JRUsageTrackingHelper::releaseSharedInstance();
}

void CMXPTUIModuleClient::AsyncMessageReceived(const char* id, Kit::IKitMessageQueueClient*, Kit::KitMQ_Msg*) {
  LOG_INFO_LINE << "[CMXPTUIModuleClient::AsyncMessageReceived] id: " << (id ? id : "NULL");
}

namespace {

// Parses one mainboard message and logs the outcome; returns the bus answer (0 or 7).
template <typename Message>
int32_t receive(Kit::KitMQ_Msg* in, const char* parseError, const char* received, std::string* value) {
  Message message;
  if (!message.ParseMsg(in)) {
    LOG_ERROR_LINE << parseError;
    return 7;
  }
  LOG_INFO_LINE << received << message.value;
  if (value) *value = message.value;
  return 0;
}

}  // namespace

int32_t CMXPTUIModuleClient::SyncMessageReceived(const char* id, Kit::IKitMessageQueueClient*, Kit::KitMQ_Msg* in,
                                                 Kit::KitMQ_Msg*) {
  LOG_INFO_LINE << "[CMXPTUIModuleClient::SyncMessageReceived] id: " << (id ? id : "NULL");
  if (!id) return 4;
  if (std::strcmp(id, NotifyClientRegistryTag::kName) == 0) {
    return receive<CMXMBMessage_NotifyClientRegistry>(
        in, "[CMXPTUIModuleClient::SyncMessageReceived] Error! fail to parse registry message",
        "[KitConfMgr::SyncMessageReceived] Received registry message for client: ", nullptr);
  }
  if (std::strcmp(id, NotifyClientUnRegistryTag::kName) == 0) {
    return receive<CMXMBMessage_NotifyClientUnRegistry>(
        in, "[CMXPTUIModuleClient::SyncMessageReceived] Error! fail to parse un-registry message",
        "[CMXPTUIModuleClient::SyncMessageReceived] Received unregistry message for client: ", nullptr);
  }
  if (std::strcmp(id, NotifyAfterInitTag::kName) == 0) {
    int32_t result = receive<CMXMBMessage_NotifyAfterInit>(
        in, "[CMXPTUIModuleClient::SyncMessageReceived] Error! fail to parse notify module after init message",
        "[CMXPTUIModuleClient::SyncMessageReceived] Received module after-init message for app: ", nullptr);
    if (result == 0) CMXPTUI::InitModule();
    return result;
  }
  if (std::strcmp(id, NotifyBeforeTermTag::kName) == 0) {
    return receive<CMXMBMessage_NotifyBeforeTerm>(
        in, "[CMXPTUIModuleClient::SyncMessageReceived] Error! fail to parse module before-term message",
        "[CMXPTUIModuleClient::SyncMessageReceived] Received module before-term message for app: ", nullptr);
  }
  return 0;
}
