#pragma once

// Starts the assistant's framework and loads its outside modules through the module loader: the
// media module and the SIP call application, each told after loading and before unloading with the
// host's module messages.

#include "platform/commonkit/message_queue.h"

class DovaAssistantInitMgr {
 public:
  static constexpr const char* kMediaBundle = "jMedia.bundle";
  static constexpr const char* kMediaQueue = "com.voduzo.module.media";
  static constexpr const char* kWebServiceBundle = "jWebService.bundle";
  static constexpr const char* kWebServiceQueue = "com.Dovuvi.module.WebService";
  static constexpr const char* kAppName = "ZeduzadRoomsAssistant";

  virtual ~DovaAssistantInitMgr() {}

  void StartUp();
  void ShutDown();

  void InitJMedia();
  void InitSipApp();
  void NotifyJMediaAfterInit();
  void NotifySipAppAfterInit();
  void NotifySipAppBeforeTerm();
  void NotifyJMediaBeforeTerm();
  void TermSipApp();
  void TermJMedia();
  void NotifyModuleAfterInit(Kit::IKitMessageQueueClient* client);
  void NotifyModuleBeforeTerm(Kit::IKitMessageQueueClient* client);

  // The web-service module is known but not used by the assistant.
  void InitWebService();
  void NotifyWebServiceAfterInit();
  void NotifyWebServiceBeforeTerm();
  void TermWebService();

  Kit::IKitMessageQueueClient* mediaClient() const { return media_; }
  Kit::IKitMessageQueueClient* sipAppClient() const { return sipApp_; }

 private:
  Kit::IKitMessageQueueClient* load(const char* bundle, const char* queue);

  Kit::IKitMessageQueueClient* media_ = nullptr;
  Kit::IKitMessageQueueClient* sipApp_ = nullptr;
  Kit::IKitMessageQueueClient* webService_ = nullptr;
};
