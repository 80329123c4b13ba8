// jMedia.bundle: the project's stand-in media module, loaded by the assistant before its SIP call
// module. The room's media run in the engine, so the module has no work of its own: it registers its
// queue client while loaded and writes one line for every host message delivered to it (the
// assistant's start-up and coming end, with the program's name), so the assistant's log shows that
// the module was loaded, told and unloaded.

#include <string>

#include "assistant/messages/assistant_messages.h"
#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"
#include "platform/commonkit/message_queue.h"

namespace {

constexpr const char* kQueueName = "com.voduzo.module.media";

// The program's name the message carries; empty when it has none or cannot be read.
template <typename Message>
std::string appNameOf(Kit::KitMQ_Msg* message) {
  Message parsed;
  if (!message || parsed.ParseMsg(message) == 0) return "";
  return parsed.AppName();
}

class MediaQueueClient : public Kit::IKitMessageQueueClient {
 public:
  void AsyncMessageReceived(const char*, IKitMessageQueueClient*, Kit::KitMQ_Msg*) override {}
  int32_t SyncMessageReceived(const char* id, IKitMessageQueueClient*, Kit::KitMQ_Msg* message,
                              Kit::KitMQ_Msg*) override {
    const std::string topic = id ? id : "";
    std::string appName;
    if (topic == CMXMBMessage_NotifyAfterInit::kPackage) {
      appName = appNameOf<CMXMBMessage_NotifyAfterInit>(message);
    } else if (topic == CMXMBMessage_NotifyBeforeTerm::kPackage) {
      appName = appNameOf<CMXMBMessage_NotifyBeforeTerm>(message);
    }
    LOG_INFO_LINE << "[jMedia] " << platform::printableText(topic)
                  << ", AppName = " << platform::printableText(appName);
    return 0;
  }
  const char* GetClientID() override { return kQueueName; }
  void* QueryInterface(const char*) override { return nullptr; }
};

MediaQueueClient* g_client = nullptr;
Kit::IKitMessageQueueService* g_service = nullptr;

}  // namespace

extern "C" __attribute__((visibility("default"))) int KitModule_Load(Kit::IKitMessageQueueService* service) {
  if (!service || g_client) return 0;
  g_client = new MediaQueueClient();
  if (!service->RegisterClient(g_client)) {
    delete g_client;
    g_client = nullptr;
    return 0;
  }
  g_service = service;
  LOG_INFO_LINE << "[jMedia] loaded";
  return 1;
}

extern "C" __attribute__((visibility("default"))) void KitModule_Unload() {
  if (!g_client) return;
  if (g_service) g_service->UnregisterClient(g_client);
  delete g_client;
  g_client = nullptr;
  g_service = nullptr;
  LOG_INFO_LINE << "[jMedia] unloaded";
}
