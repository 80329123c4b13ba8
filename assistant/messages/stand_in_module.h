#pragma once

// The project's stand-in modules (jMedia.bundle beside the assistant, jWebService.bundle beside the
// log assistant): loaded through the module loader, they have no work of their own. Each registers
// its queue client while loaded and writes one line for every host message delivered to it (the
// loading program's start-up and coming end, with the program's name), so the program's log shows
// that the module was loaded, told and unloaded. A module defines one instance and its two entry
// points call load() and unload().

#include <string>

#include "assistant/messages/assistant_messages.h"
#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"
#include "platform/commonkit/message_queue.h"

namespace assistant {

class StandInModule final : public Kit::IKitMessageQueueClient {
 public:
  // queueName: the client id the loading program sends to; tag: the log lines' prefix ("[jMedia]").
  StandInModule(const char* queueName, const char* tag) : queueName_(queueName), tag_(tag) {}

  // 1 once the client is registered with the loading program's queue service, 0 otherwise.
  int load(Kit::IKitMessageQueueService* service) {
    if (!service || service_) return 0;
    if (!service->RegisterClient(this)) return 0;
    service_ = service;
    LOG_INFO_LINE << tag_ << " loaded";
    return 1;
  }
  void unload() {
    if (!service_) return;
    service_->UnregisterClient(this);
    service_ = nullptr;
    LOG_INFO_LINE << tag_ << " unloaded";
  }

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
    LOG_INFO_LINE << tag_ << " " << platform::printableText(topic)
                  << ", AppName = " << platform::printableText(appName);
    return 0;
  }
  const char* GetClientID() override { return queueName_; }
  void* QueryInterface(const char*) override { return nullptr; }

 private:
  // The program's name the message carries; empty when it has none or cannot be read.
  template <typename Message>
  static std::string appNameOf(Kit::KitMQ_Msg* message) {
    Message parsed;
    if (!message || parsed.ParseMsg(message) == 0) return "";
    return parsed.AppName();
  }

  const char* queueName_;
  const char* tag_;
  Kit::IKitMessageQueueService* service_ = nullptr;
};

}  // namespace assistant
